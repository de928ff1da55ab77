// Times whole block downloads from the simulated gauge on a pseudo-terminal,
// in this process: a full download buffer unpaced (host time per frame), and
// a download paced at 9600 baud against the time its bytes need on the wire.
// Prints the median of several runs.
//   bench_download_transfer [full-records [paced-records [runs]]]
#include "archive/Archive.h"
#include "base/LocalZone.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "download/BlockDownload.h"
#include "sim/GaugeSim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace yltx;

namespace {

struct Run
{
    bool ok = false;
    double transferS = 0; // request to the end of the last block
    double totalS = 0;    // request to the readings stored
    int frames = 0;
    int stored = 0;
};

Run runOnce(int records, int baud, const QString &db)
{
    Run r;
    sim::SimOptions o;
    o.recordCount = records;
    o.baud = baud;
    o.quietLog = true;
    sim::GaugeSim gauge(o);
    QString error;
    if (!gauge.start(&error) || !Archive::createEmpty(db))
        return r;
    Archive archive(QStringLiteral("bench-%1").arg(db));
    DeviceLink link;
    if (!archive.open(db) || !link.openPort(gauge.devicePath()))
        return r;
    BlockDownload download(link, archive);
    BlockDownload::Timings t;
    t.stallMs = 30000;
    download.setTimings(t);
    QEventLoop loop;
    QElapsedTimer clock;
    QObject::connect(&download, &BlockDownload::transferEnded, [&] { r.transferS = clock.nsecsElapsed() / 1e9; });
    QObject::connect(&download, &BlockDownload::stored, &loop, &QEventLoop::quit);
    QObject::connect(&download, &BlockDownload::failed, &loop, &QEventLoop::quit);
    clock.start();
    if (!download.start())
        return r;
    loop.exec();
    r.totalS = clock.nsecsElapsed() / 1e9;
    r.ok = download.state() == BlockDownload::State::Stored;
    r.frames = gauge.framesSent();
    r.stored = download.result().stored;
    return r;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    // As the program starts.
    yltx::keepLocalZoneLoaded();
    QCoreApplication app(argc, argv);
    const int fullRecords = argc > 1 ? atoi(argv[1]) : 21418; // 1,595 frames: all the buffer holds
    const int pacedRecords = argc > 2 ? atoi(argv[2]) : 400;
    const int runs = argc > 3 ? atoi(argv[3]) : 5;
    QTemporaryDir dir;
    int n = 0;

    QList<double> transfer, total, perFrame;
    Run last;
    for (int i = 0; i < runs; ++i) {
        last = runOnce(fullRecords, 0, dir.filePath(QStringLiteral("f%1.db").arg(++n)));
        if (!last.ok) {
            std::fprintf(stderr, "unpaced download failed\n");
            return 1;
        }
        transfer.append(last.transferS);
        total.append(last.totalS);
        perFrame.append(last.transferS * 1000 / last.frames);
    }
    std::printf("full buffer, unpaced: %d records, %d frames: transfer median %.3f s (%.3f ms per frame); "
                "with storing %.3f s (%d runs; target < 20 s, < 12 ms per frame)\n",
                last.stored, last.frames, median(transfer), median(perFrame), median(total), runs);

    const int baud = 9600;
    QList<double> ratio, pacedTransfer;
    double wire = 0;
    for (int i = 0; i < std::max(3, runs / 2); ++i) {
        last = runOnce(pacedRecords, baud, dir.filePath(QStringLiteral("p%1.db").arg(++n)));
        if (!last.ok) {
            std::fprintf(stderr, "paced download failed\n");
            return 1;
        }
        // On the wire: every frame from the gauge, 10 bits a byte (the simulator paces its
        // own output only; the host's answers are not counted, which makes the ratio stricter).
        const double bytes = double(last.frames) * protocol::kFrameSize;
        wire = bytes * 10.0 / baud;
        pacedTransfer.append(last.transferS);
        ratio.append(last.transferS / wire);
    }
    std::printf("paced at %d baud: %d records, %d frames: transfer median %.3f s, wire time %.3f s, ratio %.3f "
                "(target <= 1.15)\n",
                baud, last.stored, last.frames, median(pacedTransfer), wire, median(ratio));
    return 0;
}

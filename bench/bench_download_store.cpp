// Times decoding and storing a full download buffer of block records
// (21,428 records of 14 bytes in 300,001 bytes) as one download.
// Prints the median of several runs.
#include "archive/Archive.h"
#include "base/LocalZone.h"
#include "download/RecordDecoders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace yltx;

// Builds one buffer of synthetic block records, then decodes and stores it several times, each
// time as a single download. The buffer is made once and shared by the runs, while each run gets
// an archive of its own. Creating and opening that archive stays outside the timed part.
int main(int argc, char *argv[])
{
    // As the program starts.
    yltx::keepLocalZoneLoaded();
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? atoi(argv[1]) : 21428;
    const int runs = 7;

    QByteArray buf(300001, '\0');
    // The second condition keeps the last record inside the buffer: 21,428 records take 299,992
    // bytes, and the remaining 9 stay zero.
    for (int i = 0; i < records && (i + 1) * kBlockRecordSize <= buf.size(); ++i) {
        char *b = buf.data() + i * kBlockRecordSize;
        // Records lie a minute apart. Record 1500 gives day 2, hour 1, minute 0; record 21427
        // gives day 15, hour 21, minute 7.
        const int minutes = i;
        b[0] = char(24);
        b[1] = char(5);
        b[2] = char(1 + minutes / 1440);
        b[3] = char((minutes / 60) % 24);
        b[4] = char(minutes % 60);
        b[5] = char(i % 60);
        b[6] = char(i % 12);
        b[7] = char(3);
        // Written lowest byte first: 100000 is 0x186A0, so record 0 holds A0 86 01 00.
        const quint32 v = quint32(100000 + i);
        for (int k = 0; k < 4; ++k)
            b[8 + k] = char((v >> (8 * k)) & 0xFF);
        b[12] = char(250 & 0xFF);
        b[13] = 0;
    }
    const qsizetype len = qsizetype(records) * kBlockRecordSize;

    QTemporaryDir dir;
    QList<double> times;
    int stored = 0;
    for (int run = 0; run < runs; ++run) {
        // A new file for each run means every store starts from an empty archive, not one grown by
        // earlier runs.
        const QString path = dir.filePath(QStringLiteral("store%1.db").arg(run));
        if (!Archive::createEmpty(path)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
            return 1;
        }
        Archive archive(QStringLiteral("bench%1").arg(run));
        if (!archive.open(path))
            return 1;
        // Started after the open, so the figure covers decoding and storing together.
        QElapsedTimer t;
        t.start();
        const BlockDecodeResult decoded = decodeBlockRecords(buf, len, len);
        int refused = 0;
        const qint64 id = archive.addDownloadWithReadings(QDateTime::currentDateTime(), decoded.readings, &refused);
        times.append(t.nsecsElapsed() / 1e9);
        if (!id) {
            std::fprintf(stderr, "storing failed\n");
            return 1;
        }
        // Refused readings are taken off, so the printed count is what the last run kept.
        stored = int(decoded.readings.size()) - refused;
    }
    std::sort(times.begin(), times.end());
    std::printf("decode + store %d block records in one transaction: median %.3f s (min %.3f, max %.3f, %d runs; "
                "target < 0.5 s)\n",
                stored, times[runs / 2], times.first(), times.last(), runs);
    return 0;
}

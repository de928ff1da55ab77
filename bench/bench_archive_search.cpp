// Times the download list with every column, and searches over it, on a large
// archive: 10,000 downloads of 200 readings plus 100 downloads of 21,428
// readings (a full gauge memory), with models, sites, operators and notes.
// Prints the median of several runs of each, in wall-clock and in CPU time
// (on a busy machine the wall clock mostly measures the others).
// bench_archive_search --archive FILE times an archive made elsewhere (a
// version-2 archive of that size) instead of filling a new one; a FILE that
// does not exist yet is filled and kept.
#include "archive/Archive.h"
#include "archive/ArchiveModels.h"
#include "base/LocalZone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace yltx;

namespace {

constexpr int kRuns = 9;

double medianMs(const std::function<void()> &run, double *minMs, double *maxMs, double *cpuMs)
{
    QList<double> ms;
    QList<double> cpu;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer t;
        const std::clock_t c0 = std::clock();
        t.start();
        run();
        ms.append(t.nsecsElapsed() / 1e6);
        cpu.append(double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    *minMs = ms.first();
    *maxMs = ms.last();
    *cpuMs = cpu[kRuns / 2];
    return ms[kRuns / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    yltx::keepLocalZoneLoaded();
    QCoreApplication app(argc, argv);
    QString given;
    if (argc > 2 && QLatin1String(argv[1]) == QLatin1String("--archive")) {
        given = QString::fromLocal8Bit(argv[2]);
        argc = 1;
    }
    const int small = argc > 1 ? atoi(argv[1]) : 10000;
    const int smallReadings = argc > 2 ? atoi(argv[2]) : 200;
    const int large = argc > 3 ? atoi(argv[3]) : 100;
    const int largeReadings = argc > 4 ? atoi(argv[4]) : 21428;

    QTemporaryDir dir;
    const QString path = given.isEmpty() ? dir.filePath(QStringLiteral("bench.db")) : given;
    // A named archive that does not exist yet is filled and kept, so later
    // runs can time it without filling it again.
    const bool filling = given.isEmpty() || !QFileInfo::exists(given);
    Archive archive;
    if ((filling && !Archive::createEmpty(path)) || !archive.open(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    const QStringList models{QStringLiteral("KV3600"), QStringLiteral("KV3610"), QStringLiteral("KV5100"),
                             QStringLiteral("365020")};
    QElapsedTimer fill;
    fill.start();
    const QDateTime t0(QDate(2024, 1, 1), QTime(0, 0));
    const int total = filling ? small + large : int(archive.listDetails().size());
    for (int d = 0; filling && d < total; ++d) {
        const int n = d < small ? smallReadings : largeReadings;
        QList<Reading> rows(n);
        const QDateTime start = t0.addSecs(qint64(d) * 3600);
        for (int i = 0; i < n; ++i) {
            rows[i].time = start.addSecs(i);
            rows[i].pressure = 100.0 + i * 0.001;
            rows[i].unit = QStringLiteral("kPa");
            rows[i].temperature = QStringLiteral("25.0");
        }
        DownloadSource source;
        source.kind = DownloadKind::Block;
        source.model = models[d % models.size()];
        source.rangeLow = QStringLiteral("0");
        source.rangeHigh = QStringLiteral("1600");
        source.rangeUnit = QStringLiteral("kPa");
        source.port = QStringLiteral("/dev/ttyUSB0");
        source.started = start;
        source.ended = start.addSecs(60);
        DownloadNotes notes{QStringLiteral("泵站 %1 号出口").arg(d % 97), QStringLiteral("操作员 %1").arg(d % 13),
                            QStringLiteral("例行校验，第 %1 次").arg(d)};
        if (archive.addDownloadWithReadings(start.addSecs(n), rows, nullptr, nullptr, source, notes) == 0) {
            std::fprintf(stderr, "storing failed\n");
            return 1;
        }
    }
    if (filling)
        std::printf("archive: %d downloads x %d readings + %d x %d, filled in %.1f s\n", small, smallReadings, large,
                    largeReadings, fill.elapsed() / 1000.0);
    else
        std::printf("archive %s: %d downloads\n", qPrintable(given), total);

    // Opening the list: every download read with every column, and every
    // cell's text made as the grid shows it.
    DownloadListModel model;
    qsizetype listed = 0;
    const auto openList = [&] {
        model.reload(archive);
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < model.columnCount(); ++c)
                model.data(model.index(r, c), Qt::DisplayRole);
        }
        listed = model.rowCount();
    };
    double lo = 0;
    double hi = 0;
    double cpu = 0;
    // The statement and the reading of its rows alone, without the cells' text.
    double med = medianMs([&] { listed = archive.listDetails({}, nullptr, Archive::ListedFields::Shown).size(); }, &lo,
                          &hi, &cpu);
    std::printf("list rows read: %lld rows, median %.1f ms over %d runs (min %.1f, max %.1f), CPU %.1f ms\n",
                qlonglong(listed), med, kRuns, lo, hi, cpu);
    med = medianMs(openList, &lo, &hi, &cpu);
    std::printf("list, every column: %lld rows, median %.1f ms over %d runs (min %.1f, max %.1f), CPU %.1f ms; "
                "target < 100 ms\n",
                qlonglong(listed), med, kRuns, lo, hi, cpu);

    const struct
    {
        const char *what;
        DownloadFilter filter;
    } searches[] = {
        {"free text \"泵站 7 号\"", {QStringLiteral("泵站 7 号"), {}, {}, {}}},
        {"free text, no match", {QStringLiteral("nowhere"), {}, {}, {}}},
        {"days 2024-06-01..2024-06-30", {{}, QDate(2024, 6, 1), QDate(2024, 6, 30), {}}},
        {"model KV5100 and text \"第 99\"", {QStringLiteral("第 99"), {}, {}, QStringLiteral("KV5100")}},
    };
    for (const auto &s : searches) {
        model.setFilter(s.filter);
        med = medianMs(openList, &lo, &hi, &cpu);
        std::printf("search %s: %lld rows, median %.1f ms over %d runs (min %.1f, max %.1f), CPU %.1f ms; target < "
                    "100 ms\n",
                    s.what, qlonglong(listed), med, kRuns, lo, hi, cpu);
    }

    // The duplicate check after a download of a full gauge memory.
    DuplicateReport report;
    med = medianMs([&] { archive.findDuplicates(total, &report); }, &lo, &hi, &cpu);
    std::printf("duplicate check of the last download (%d readings, %d repeated): median %.1f ms (min %.1f, max "
                "%.1f), CPU %.1f ms\n",
                report.total, report.repeated, med, lo, hi, cpu);
    return 0;
}

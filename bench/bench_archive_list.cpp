// Times the download list statement on a large archive: 1,000 downloads with
// 2,000 readings each. Prints the median of several runs.
#include "archive/Archive.h"
#include "base/LocalZone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace yltx;

int main(int argc, char *argv[])
{
    // As the program starts.
    yltx::keepLocalZoneLoaded();
    QCoreApplication app(argc, argv);
    const int downloads = argc > 1 ? atoi(argv[1]) : 1000;
    const int perDownload = argc > 2 ? atoi(argv[2]) : 2000;
    const int runs = 9;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    if (!Archive::createEmpty(path)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        return 1;
    }
    Archive archive;
    if (!archive.open(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    QElapsedTimer fill;
    fill.start();
    const QDateTime t0(QDate(2024, 1, 1), QTime(0, 0));
    QList<Reading> rows(perDownload);
    for (int d = 0; d < downloads; ++d) {
        const qint64 id = archive.addDownload(t0.addSecs(qint64(d) * 3600));
        for (int i = 0; i < perDownload; ++i) {
            rows[i].time = t0.addSecs(qint64(d) * 3600 + i);
            rows[i].pressure = 100.0 + i * 0.001;
            rows[i].unit = QStringLiteral("kPa");
            rows[i].temperature = QStringLiteral("25.0");
        }
        if (!archive.addReadings(id, rows)) {
            std::fprintf(stderr, "storing failed\n");
            return 1;
        }
    }
    std::printf("archive: %d downloads x %d readings, filled in %.1f s\n", downloads, perDownload,
                fill.elapsed() / 1000.0);

    QList<double> ms;
    qsizetype listed = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        const QList<DownloadRow> list = archive.listDownloads();
        ms.append(t.nsecsElapsed() / 1e6);
        listed = list.size();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("list statement: %lld rows, median %.1f ms over %d runs (min %.1f, max %.1f); target < 150 ms\n",
                qlonglong(listed), ms[runs / 2], runs, ms.first(), ms.last());
    return 0;
}

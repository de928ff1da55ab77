// The archive on a PostgreSQL server beside the same figures on an SQLite
// file: the list statement over 1,000 downloads x 2,000 readings and the list
// as the main window opens it (every column, from the stored details), storing
// one download of 21,428 readings, and the detail statement of such a download.
// Prints the median of several runs of each.
//   bench_shared_archive URL [DOWNLOADS PER_DOWNLOAD]
// URL is an empty database on a server (scripts/bench-server.sh starts a
// throwaway one and passes it).
#include "archive/Archive.h"
#include "archive/ArchiveModels.h"
#include "base/LocalZone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace yltx;

namespace {

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QList<double> times(int runs, const std::function<bool()> &what, const std::function<void()> &after = {})
{
    QList<double> ms;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        if (!what())
            return {};
        ms.append(t.nsecsElapsed() / 1e6);
        if (after)
            after();
    }
    return ms;
}

QList<Reading> blockReadings(int n)
{
    QList<Reading> rows(n);
    const QDateTime t0(QDate(2024, 5, 1), QTime(0, 0));
    for (int i = 0; i < n; ++i) {
        rows[i].time = t0.addSecs(60 * i);
        rows[i].pressure = 100.0 + i * 0.001;
        rows[i].unit = QStringLiteral("kPa");
        rows[i].temperature = QStringLiteral("25.0");
    }
    return rows;
}

// Each download's details as the program stores them beside it (model,
// range, count and span of its readings, a site and a note).
const char *const kServerDetails =
    "insert into download_info(fid,uuid,kind,model,range_low,range_high,range_unit,readings,first_rq,last_rq,site,"
    "note) select m.id, gen_random_uuid(), 'block', 'KV3600', '0', '1600', 'kPa', count(s.id), min(s.rq), "
    "max(s.rq), '泵站 ' || (m.id % 97) || ' 号出口', '例行校验，第 ' || m.id || ' 次' from main m join sub s on "
    "s.fid=m.id group by m.id";
const char *const kFileDetails =
    "insert into download_info(fid,uuid,kind,model,range_low,range_high,range_unit,readings,first_rq,last_rq,site,"
    "note) select m.id, 'bench-' || m.id, 'block', 'KV3600', '0', '1600', 'kPa', count(s.id), min(s.rq), "
    "max(s.rq), '泵站 ' || (m.id % 97) || ' 号出口', '例行校验，第 ' || m.id || ' 次' from main m join sub s on "
    "s.fid=m.id group by m.id";

// Fills the archive with downloads of perDownload readings each, by SQL on
// the engine itself (filling is not what is measured).
bool fill(Archive &a, int downloads, int perDownload)
{
    QSqlQuery q(a.database());
    if (a.isServer())
        return q.exec(QStringLiteral("insert into main(xzsj) select timestamp '2024-01-01' + d * interval '1 hour' "
                                     "from generate_series(0, %1) d")
                          .arg(downloads - 1)) &&
               q.exec(QStringLiteral("insert into sub(fid,rq,yl,dw,wd) select m.id, m.xzsj + i * interval '1 second', "
                                     "100 + i * 0.001, 'kPa', '25.0' from main m, generate_series(0, %1) i "
                                     "order by m.id, i")
                          .arg(perDownload - 1)) &&
               q.exec(QLatin1String(kServerDetails)) && q.exec(QStringLiteral("VACUUM ANALYZE"));
    return q.exec(QStringLiteral("BEGIN")) &&
           q.exec(QStringLiteral("with recursive d(n) as (select 0 union all select n+1 from d where n < %1) "
                                 "insert into main(xzsj) select datetime('2024-01-01', '+'||n||' hours') from d")
                      .arg(downloads - 1)) &&
           q.exec(QStringLiteral("with recursive i(n) as (select 0 union all select n+1 from i where n < %1) "
                                 "insert into sub(fid,rq,yl,dw,wd) select m.id, datetime(m.xzsj, '+'||i.n||' "
                                 "seconds'), 100 + i.n * 0.001, 'kPa', '25.0' from main m, i order by m.id, i.n")
                      .arg(perDownload - 1)) &&
           q.exec(QLatin1String(kFileDetails)) && q.exec(QStringLiteral("COMMIT")) && q.exec(QStringLiteral("ANALYZE"));
}

struct Figures
{
    double list = -1;
    double window = -1;
    double store = -1;
    double detail = -1;
};

Figures measure(const QString &where, const QString &name, int downloads, int perDownload)
{
    Figures f;
    Archive a(name);
    QString error;
    if (!Archive::initialize(where, &error) || !a.open(where, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
        return f;
    }
    QElapsedTimer t;
    t.start();
    if (!fill(a, downloads, perDownload)) {
        std::fprintf(stderr, "%s: filling failed\n", qPrintable(name));
        return f;
    }
    std::printf("%s: %d downloads x %d readings filled in %.1f s\n", qPrintable(name), downloads, perDownload,
                t.elapsed() / 1000.0);
    qsizetype listed = 0;
    f.list = median(times(9, [&] {
        listed = a.listDownloads(&error).size();
        return error.isEmpty();
    }));
    if (listed != downloads)
        std::fprintf(stderr, "%s: listed %lld downloads\n", qPrintable(name), qlonglong(listed));
    // The list as the main window opens it: every download with its details,
    // and every cell's text made as the grid shows it.
    DownloadListModel model;
    f.window = median(times(9, [&] {
        if (!model.reload(a, &error))
            return false;
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < model.columnCount(); ++c)
                model.data(model.index(r, c), Qt::DisplayRole);
        }
        return model.rowCount() == downloads;
    }));

    const QList<Reading> rows = blockReadings(21428);
    qint64 id = 0;
    f.store = median(times(
        7,
        [&] {
            id = a.addDownloadWithReadings(QDateTime::currentDateTime(), rows, nullptr, &error);
            return id > 0;
        },
        [&] { a.deleteDownload(id); }));
    id = a.addDownloadWithReadings(QDateTime::currentDateTime(), rows, nullptr, &error);
    qsizetype shown = 0;
    f.detail = median(times(9, [&] {
        shown = a.readings(id, &error).size();
        return shown == rows.size();
    }));
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    // As the program and yltx-cli do, before any time is converted.
    yltx::keepLocalZoneLoaded();
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_shared_archive URL [DOWNLOADS PER_DOWNLOAD]\n");
        return 2;
    }
    const QString url = QString::fromLocal8Bit(argv[1]);
    const int downloads = argc > 2 ? atoi(argv[2]) : 1000;
    const int perDownload = argc > 3 ? atoi(argv[3]) : 2000;
    QTemporaryDir dir;
    const Figures file =
        measure(dir.filePath(QStringLiteral("bench.db")), QStringLiteral("sqlite"), downloads, perDownload);
    const Figures server = measure(url, QStringLiteral("postgresql"), downloads, perDownload);
    std::printf("median ms            postgresql   sqlite   target (server)\n");
    std::printf("list %4d x %4d     %10.1f %8.1f   < 300   (the list statement, counting readings)\n", downloads,
                perDownload, server.list, file.list);
    std::printf("window's list        %10.1f %8.1f   < 300   (every column, as the main window opens it)\n",
                server.window, file.window);
    std::printf("store 21428 readings %10.1f %8.1f   < 1500\n", server.store, file.store);
    std::printf("detail 21428         %10.1f %8.1f   < 150\n", server.detail, file.detail);
    return server.list < 0 || file.list < 0 || server.window < 0 || file.window < 0 ? 1 : 0;
}

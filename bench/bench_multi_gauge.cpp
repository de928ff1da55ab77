// Several gauges recorded at once for a long while: yltx-sim --gauges N in a
// process of its own (N pseudo-terminals), connected through a GaugeBench on
// serial ports and recorded as one group into an archive file, each gauge
// read on its own schedule. Prints the readings lost (ticks of a gauge's
// schedule without a stored reading; expected 0), each gauge's schedule
// lateness (median and worst, from the logger's tick times against the
// ideal schedule), this process's CPU time and resident memory at the start
// and the end, and a projection to 24 hours (memory growth an hour, the
// archive's size). Each minute it prints the resident and the anonymous
// memory and what SQLite's page cache of the archive's connection holds of
// it: that cache fills as the file grows, up to the connection's cache_size,
// so the growth an hour is also given without it (the rest of the program).
// Its own figures are bounded: the lateness is counted per millisecond.
// --lean-cache gives the archive's connection SQLite's small default page
// cache and no memory map, to tell the memory they take as the file grows
// from the rest of the program's.
//   bench_multi_gauge [--minutes M] [--gauges N] [--interval-ms MS] [--archive FILE] [--lean-cache]
#include "archive/Archive.h"
#include "base/LocalZone.h"
#include "device/GaugeBench.h"
#include "live/GroupRecording.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <vector>

using namespace yltx;

namespace {

struct Settings
{
    double minutes = 10;
    int gauges = 8;
    int intervalMs = 100;
    QString archive; // a temporary file when empty
    bool leanCache = false;
};

bool parse(QStringList args, Settings *s)
{
    s->leanCache = args.removeAll(QStringLiteral("--lean-cache")) > 0;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        bool ok = false;
        const QString &name = args[i];
        const QString &value = args[i + 1];
        if (name == u"--minutes")
            s->minutes = value.toDouble(&ok), ok = ok && s->minutes > 0;
        else if (name == u"--gauges")
            s->gauges = value.toInt(&ok), ok = ok && s->gauges >= 1 && s->gauges <= 64;
        else if (name == u"--interval-ms")
            s->intervalMs = value.toInt(&ok), ok = ok && s->intervalMs >= 100;
        else if (name == u"--archive")
            s->archive = value, ok = true;
        if (!ok)
            return false;
    }
    return args.size() % 2 == 0;
}

// This process's CPU time (user and system) in seconds.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A figure in KiB of a /proc/self file ("VmRSS:" of status, "Anonymous:"
// of smaps_rollup); -1 when there is none.
qint64 procKiB(const char *file, QByteArrayView field)
{
    QFile f(QLatin1String("/proc/self/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// This process's resident memory in KiB (VmRSS).
qint64 rssKiB()
{
    return procKiB("status", "VmRSS:");
}

// Its anonymous memory in KiB (the heap and the like, no file's pages).
qint64 anonymousKiB()
{
    return procKiB("smaps_rollup", "Anonymous:");
}

// What SQLite's page cache of the archive's connection holds, in KiB; -1 on
// another engine.
qint64 pageCacheKiB(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return -1;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    int used = 0;
    int highest = 0;
    if (connection == nullptr || sqlite3_db_status(connection, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) != 0)
        return -1;
    return used / 1024;
}

// The memory figures of one moment, seconds into the run.
struct Memory
{
    double at = 0;
    qint64 rss = -1;
    qint64 anonymous = -1;
    qint64 pageCache = -1;
    // The anonymous memory without the page cache: the rest of the program.
    qint64 rest() const { return anonymous - qMax<qint64>(0, pageCache); }
};

Memory memoryNow(const QSqlDatabase &db, double at)
{
    return {at, rssKiB(), anonymousKiB(), pageCacheKiB(db)};
}

// Prints the memory at the start and the end and the growth an hour of the
// rest of the program (since the first minute when there was one); returns
// the resident memory's growth an hour.
double printMemory(const Memory &start, const Memory &afterMinute, const Memory &end)
{
    std::printf("RSS: %lld KiB at the start, %lld KiB at the end\n", qlonglong(start.rss), qlonglong(end.rss));
    std::printf("anonymous: %lld KiB at the start, %lld KiB at the end, of which SQLite's page cache %lld KiB and "
                "%lld KiB (it grows with the file up to the connection's cache_size)\n",
                qlonglong(start.anonymous), qlonglong(end.anonymous), qlonglong(start.pageCache),
                qlonglong(end.pageCache));
    const Memory &from = afterMinute.rss > 0 && end.at - afterMinute.at > 60 ? afterMinute : start;
    const double hours = (end.at - from.at) / 3600;
    std::printf("anonymous memory without the page cache: %lld KiB to %lld KiB, growth %.0f KiB an hour\n",
                qlonglong(from.rest()), qlonglong(end.rest()), double(end.rest() - from.rest()) / hours);
    return double(end.rss - from.rss) / hours;
}

qint64 archiveBytes(const QString &path)
{
    qint64 n = 0;
    for (const char *suffix : {"", "-wal", "-shm"})
        n += QFileInfo(path + QLatin1String(suffix)).size();
    return n;
}

// A schedule's lateness, counted per whole millisecond (the logger's times
// are whole milliseconds): as many entries as there are distinct values,
// however long the run, and its median and worst exact.
using Lateness = std::map<qint64, qint64>;

double percentile(const Lateness &counts, double p)
{
    qint64 n = 0;
    for (const auto &[ms, count] : counts)
        n += count;
    if (n == 0)
        return 0;
    // The same rank as in the sorted list of every value.
    const qint64 rank = qMin(n - 1, qint64(p * double(n - 1) + 0.5));
    qint64 below = 0;
    for (const auto &[ms, count] : counts) {
        below += count;
        if (below > rank)
            return double(ms);
    }
    return double(counts.rbegin()->first);
}

} // namespace

int main(int argc, char *argv[])
{
    yltx::keepLocalZoneLoaded();
    QCoreApplication app(argc, argv);
    Settings s;
    if (!parse(app.arguments().mid(1), &s)) {
        std::fprintf(stderr, "usage: bench_multi_gauge [--minutes M] [--gauges N (1-64)] [--interval-ms MS (>= 100)] "
                             "[--archive FILE] [--lean-cache]\n");
        return 2;
    }
    // The gauges in a process of their own: this process's CPU and memory
    // are the program's alone.
    QProcess sim;
    sim.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/yltx-sim"));
    sim.setArguments({QStringLiteral("--gauges"), QString::number(s.gauges), QStringLiteral("--quiet"),
                      QStringLiteral("--programme"), QStringLiteral("set 500; noise 0.2"), QStringLiteral("--seed"),
                      QStringLiteral("26")});
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start();
    QStringList paths;
    while (paths.size() < s.gauges && sim.waitForReadyRead(10000)) {
        while (sim.canReadLine())
            paths << QString::fromUtf8(sim.readLine()).trimmed();
    }
    if (paths.size() != s.gauges) {
        std::fprintf(stderr, "yltx-sim did not start %d gauges\n", s.gauges);
        return 1;
    }
    QTemporaryDir dir;
    const QString db = s.archive.isEmpty() ? dir.filePath(QStringLiteral("bench.db")) : s.archive;
    Archive archive;
    QString error;
    if ((!QFileInfo::exists(db) && !Archive::createEmpty(db, &error)) || !archive.open(db, &error)) {
        std::fprintf(stderr, "archive: %s\n", qPrintable(error));
        return 1;
    }
    if (s.leanCache) {
        QSqlQuery(archive.database()).exec(QStringLiteral("PRAGMA cache_size=-2000"));
        QSqlQuery(archive.database()).exec(QStringLiteral("PRAGMA mmap_size=0"));
    }
    GaugeBench bench;
    QList<GaugeBench::Gauge> gauges;
    for (const QString &p : std::as_const(paths))
        gauges.append({p, {}});
    bench.setGauges(gauges);
    QEventLoop settle;
    QObject::connect(&bench, &GaugeBench::settled, &settle, &QEventLoop::quit);
    bench.connectAll();
    if (bench.isConnecting())
        settle.exec();
    if (bench.connected().size() != s.gauges) {
        std::fprintf(stderr, "only %lld of %d gauges connected\n", qlonglong(bench.connected().size()), s.gauges);
        return 1;
    }

    live::GroupRecording recording(archive, bench);
    live::GroupRecordingRequest request;
    request.name = QStringLiteral("bench");
    request.intervalMs = s.intervalMs;
    request.durationMs = qint64(s.minutes * 60000);
    const Memory memoryStart = memoryNow(archive.database(), 0);
    const double cpuStart = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    if (!recording.start(request, &error)) {
        std::fprintf(stderr, "recording: %s\n", qPrintable(error));
        return 1;
    }
    // Every tick's lateness, per gauge, against the ideal schedule.
    std::vector<Lateness> lateness(size_t(recording.memberCount()));
    for (qsizetype m = 0; m < recording.memberCount(); ++m) {
        QObject::connect(&recording.logger(m), &live::LiveLogger::ticked, [&, m](qint64 tick, qint64 elapsedMs) {
            ++lateness[size_t(m)][elapsedMs - (tick - 1) * s.intervalMs];
        });
    }
    // Memory once the first minute has settled in, for the growth an hour.
    Memory afterMinute;
    QTimer::singleShot(60000, [&] { afterMinute = memoryNow(archive.database(), clock.elapsed() / 1000.0); });
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, [&] {
        std::fprintf(stderr,
                     "%.1f min, %lld readings stored by gauge 1, RSS %lld KiB, anonymous %lld KiB, "
                     "SQLite page cache %lld KiB\n",
                     clock.elapsed() / 60000.0, qlonglong(recording.logger(0).stored()), qlonglong(rssKiB()),
                     qlonglong(anonymousKiB()), qlonglong(pageCacheKiB(archive.database())));
    });
    progress.start(60000);
    QEventLoop done;
    QObject::connect(&recording, &live::GroupRecording::ended, &done, &QEventLoop::quit);
    done.exec();
    const double seconds = clock.elapsed() / 1000.0;
    const double cpuEnd = cpuSeconds();
    const Memory memoryEnd = memoryNow(archive.database(), seconds);
    const qint64 bytesWithJournal = archiveBytes(db);
    // The readings in the file itself: the write-ahead journal moved in and
    // emptied (while recording it is reused, not grown, once it is full).
    QSqlQuery(archive.database()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const qint64 bytes = archiveBytes(db);

    std::printf("%d gauges, one reading every %d ms each, %.1f minutes recorded as one group\n", s.gauges, s.intervalMs,
                seconds / 60);
    std::printf("gauge  ticks  stored  lost  cut by the end  in archive  lateness median  worst (ms)\n");
    qint64 lost = 0;
    qint64 stored = 0;
    qint64 ticks = 0;
    for (qsizetype m = 0; m < recording.memberCount(); ++m) {
        const live::LiveLogger &l = recording.logger(m);
        const qint64 inArchive = archive.readings(recording.recording(m).downloadId()).size();
        // A tick without a reading: skipped (a read still waiting, or the
        // gauge away), or its read ended without one. The read of the tick
        // that fell due as the duration ended is cut by the end, not lost.
        const qint64 cut = l.ticks() - l.skippedBusy() - l.skippedInGap() - l.readsEnded();
        const qint64 gaugeLost = l.ticks() - cut - l.stored();
        lost += gaugeLost;
        stored += l.stored();
        ticks += l.ticks();
        std::printf("%5lld %6lld %7lld %5lld %15lld %11lld %16.2f %6.2f\n", qlonglong(m + 1), qlonglong(l.ticks()),
                    qlonglong(l.stored()), qlonglong(gaugeLost), qlonglong(cut), qlonglong(inArchive),
                    percentile(lateness[size_t(m)], 0.5), percentile(lateness[size_t(m)], 1.0));
    }
    std::printf("readings lost: %lld of %lld ticks (expected 0)\n", qlonglong(lost), qlonglong(ticks));
    std::printf("CPU time: %.2f s at the start, %.2f s at the end: %.2f s in %.0f s (%.1f %% of one core)\n", cpuStart,
                cpuEnd, cpuEnd - cpuStart, seconds, 100 * (cpuEnd - cpuStart) / seconds);
    const double growth = printMemory(memoryStart, afterMinute, memoryEnd);
    const double hours = seconds / 3600;
    std::printf("archive: %lld bytes for %lld readings (%.1f bytes a reading; %lld bytes with its journal before "
                "the checkpoint)\n",
                qlonglong(bytes), qlonglong(stored), stored > 0 ? double(bytes) / double(stored) : 0.0,
                qlonglong(bytesWithJournal));
    std::printf("projected to 24 hours: RSS growth %.0f KiB an hour (%.1f MiB in 24 h), archive %.0f MiB, "
                "%.0f readings\n",
                growth, growth * 24 / 1024, double(bytes) / hours * 24 / (1024 * 1024), double(stored) / hours * 24);
    if (!recording.endError().isEmpty())
        std::fprintf(stderr, "the group's end was not stored: %s\n", qPrintable(recording.endError()));
    sim.terminate();
    sim.waitForFinished(3000);
    return lost == 0 ? 0 : 1;
}

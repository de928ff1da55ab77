// The archive on both engines, one table: an SQLite file and a database on a
// throwaway PostgreSQL server (tests/pgserver.h) must store, list, show and
// delete alike, keep every store all or nothing (a trigger, a constraint, a
// full disk), leave a refused reading out alone, let a read-only user browse
// and nothing else, and migrate an older layout once, also when two programs
// open it at the same moment; and what is known of each download (details,
// the user's fields and their history, the search, repeated readings,
// imports, live recordings) works alike on both.
#include "../englishmessages.h"
#include "../localzone.h"
#include "../pgserver.h"
#include "../testutil.h"
#include "../unprivileged.h"
#include "lockwait.h"
#include "rawstatements.h"

#include "archive/Archive.h"
#include "archive/ArchiveLocation.h"
#include "archive/ArchiveModels.h"
#include "archive/CsvImport.h"
#include "archive/LiveRecording.h"
#include "archive/ReadingSeries.h"
#include "archive/WallClock.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <thread>

using namespace yltx;

namespace {

const QString kSqlite = QStringLiteral("sqlite");
const QString kServer = QStringLiteral("postgresql");

// An older program's archive: the original tables and two downloads, the
// first with two block readings, the second with one text-record reading.
QStringList originalLayout(const QString &engine)
{
    QStringList s;
    if (engine == kSqlite) {
        s << QStringLiteral("create table main(id integer primary key autoincrement, xzsj datetime)")
          << QStringLiteral("create table sub(id integer primary key autoincrement, fid integer, rq datetime, "
                            "yl double, dw varchar(10), dxh varchar(15), dw1 varchar(10), wd varchar(20))");
    } else {
        s << QStringLiteral("create table main(id serial primary key, xzsj timestamp)")
          << QStringLiteral("create table sub(id serial primary key, fid integer, rq timestamp, "
                            "yl double precision, dw varchar(10), dxh varchar(15), dw1 varchar(10), "
                            "wd varchar(20))");
    }
    s << QStringLiteral("insert into main(xzsj) values('2024-05-01 14:30:00')")
      << QStringLiteral("insert into main(xzsj) values('2024-06-02 09:15:00')")
      << QStringLiteral("insert into sub(fid,rq,yl,dw,wd) values(1,'2024-05-01 14:28:00',100,'kPa','25.0')")
      << QStringLiteral("insert into sub(fid,rq,yl,dw,wd) values(1,'2024-05-01 14:29:00',100.5,'kPa','25.5')")
      << QStringLiteral("insert into sub(fid,rq,yl,dw,dxh,dw1) values(2,'2024-06-02 09:14:00',-0.25,'MPa','4.012',"
                        "'mA')");
    return s;
}

// Statements that make one reading (pressure = 2) or the deletion of a download
// ("delete") fail, in the engine's own way: on a file a trigger that raises
// ABORT, FAIL or ROLLBACK (kind "abort", "fail", "rollback"); on a server a
// constraint ("refused", the reading's own fault) or a trigger's exception
// ("failed").
QStringList fault(const QString &engine, const QString &kind)
{
    if (engine == kSqlite) {
        if (kind == QLatin1String("delete"))
            return {
                QStringLiteral("create trigger fault before delete on main begin select raise(abort,'locked'); end")};
        return {QStringLiteral("create trigger fault before insert on sub when new.yl = 2 "
                               "begin select raise(%1,'reading 2 is broken'); end")
                    .arg(kind)};
    }
    if (kind == QLatin1String("refused")) // a constraint: the reading's own fault
        return {QStringLiteral("alter table sub add constraint reading_2_is_broken check (yl <> 2)")};
    const bool onDelete = kind == QLatin1String("delete");
    return {QStringLiteral("create function fault() returns trigger language plpgsql as $$ begin "
                           "if %1 then raise exception '%2'; end if; return new; end $$")
                .arg(onDelete ? QStringLiteral("true") : QStringLiteral("new.yl = 2"),
                     onDelete ? QStringLiteral("locked") : QStringLiteral("reading 2 is broken")),
            QStringLiteral("create trigger fault before %1 for each row execute function fault()")
                .arg(onDelete ? QStringLiteral("delete on main") : QStringLiteral("insert on sub"))};
}

QStringList clearFault(const QString &engine)
{
    if (engine == kSqlite)
        return {QStringLiteral("drop trigger if exists fault")};
    return {QStringLiteral("alter table sub drop constraint if exists reading_2_is_broken"),
            QStringLiteral("drop trigger if exists fault on sub"),
            QStringLiteral("drop trigger if exists fault on main"), QStringLiteral("drop function if exists fault")};
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<Reading> numbered(int n)
{
    QList<Reading> rows(n);
    for (int i = 0; i < n; ++i) {
        rows[i].time = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(60 * i);
        rows[i].pressure = i;
        rows[i].unit = QStringLiteral("kPa");
        rows[i].temperature = QStringLiteral("21.5");
    }
    return rows;
}

} // namespace

class TstArchiveEngines : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;

    static test::PgServer &pg() { return test::PgServer::instance(); }

    // A new, empty archive of the engine; where to open it.
    QString newArchive(const QString &engine)
    {
        QString error;
        QString where;
        if (engine == kSqlite) {
            where = m_dir.filePath(QStringLiteral("a%1.db").arg(++m_n));
            if (!Archive::initialize(where, &error))
                where.clear();
        } else {
            where = pg().newArchive(&error);
        }
        if (where.isEmpty())
            qWarning().noquote() << error;
        return where;
    }

    // A new database (or file) holding what statements make; where it is.
    QString newRaw(const QString &engine, const QStringList &statements)
    {
        QString where;
        if (engine == kSqlite) {
            where = m_dir.filePath(QStringLiteral("raw%1.db").arg(++m_n));
        } else {
            const QString name = pg().newDatabase();
            if (name.isEmpty())
                return {};
            where = pg().url(name);
        }
        return raw(where, statements) ? where : QString();
    }

    // Runs statements on the archive through a connection of their own.
    static bool raw(const QString &where, const QStringList &statements)
    {
        return test::runRawStatements(where, statements);
    }

    static qint64 count(Archive &a, const QString &sql)
    {
        QSqlQuery q(a.database());
        return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
    }

    // Makes one reading fail (see fault()); "full" lets the file grow by no
    // page at all, a setting of the archive's own connection.
    bool injectFault(Archive &a, const QString &where, const QString &engine, const QString &kind)
    {
        if (kind == QLatin1String("full")) {
            const qint64 pages = count(a, QStringLiteral("PRAGMA page_count"));
            QSqlQuery q(a.database());
            return pages > 0 && q.exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
        }
        return raw(where, fault(engine, kind));
    }
    bool clearFaults(Archive &a, const QString &where, const QString &engine)
    {
        if (engine == kSqlite && !QSqlQuery(a.database()).exec(QStringLiteral("PRAGMA max_page_count=1073741823")))
            return false;
        return raw(where, clearFault(engine));
    }

    static void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << kSqlite;
        QTest::newRow("postgresql") << kServer;
    }

    // The core's messages are compared with the English yltx-cli prints.
    yltx::test::EnglishMessages m_english;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(pg().problem().isEmpty(), qPrintable(pg().problem())); }
    void cleanupTestCase() { pg().release(); }

    void storeListDetail_data() { engines(); }
    void storeListDetail()
    {
        QFETCH(QString, engine);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));
        QVERIFY(a.listDownloads().isEmpty());

        const QDateTime t1(QDate(2024, 5, 1), QTime(14, 30, 5));
        QList<Reading> rows = test::sampleReadings(t1.addSecs(-7200));
        rows[1].unit = QStringLiteral("k');drop--"); // bound, never pasted
        int refused = -1;
        const qint64 first = a.addDownloadWithReadings(t1, rows, &refused, &error);
        QVERIFY2(first > 0, qPrintable(error));
        QCOMPARE(refused, 0);
        const qint64 empty = a.addDownload(t1.addDays(1), &error);
        QVERIFY2(empty > first, qPrintable(error));
        Reading live = rows[0];
        live.time = t1.addDays(1);
        QVERIFY(a.addReading(empty, live, &error) > 0);

        const QList<DownloadRow> list = a.listDownloads(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].id, empty); // newest first
        QCOMPARE(list[0].readingCount, 1);
        QCOMPARE(list[1].id, first);
        QCOMPARE(list[1].readingCount, 3);
        QCOMPARE(list[1].downloadedAt, t1);
        QVERIFY(a.hasDownload(first));
        QVERIFY(!a.hasDownload(empty + 1000));

        const QList<Reading> back = a.readings(first, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(back.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(back[i].downloadId, first);
            QCOMPARE(back[i].time, rows[i].time);
            QCOMPARE(back[i].pressure, rows[i].pressure);
            QCOMPARE(back[i].unit, rows[i].unit);
            QCOMPARE(back[i].signal, rows[i].signal);
            QCOMPARE(back[i].signal.isNull(), rows[i].signal.isNull());
            QCOMPARE(back[i].signalUnit, rows[i].signalUnit);
            QCOMPARE(back[i].temperature, rows[i].temperature);
        }
        QVERIFY(a.readings(empty + 1000).isEmpty());
        // The server keeps times as timestamps, not as text.
        if (engine == kServer) {
            QSqlQuery q(a.database());
            QVERIFY(q.exec(QStringLiteral("select pg_typeof(xzsj)::text, pg_typeof(rq)::text from main, sub limit 1")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("timestamp without time zone"));
            QCOMPARE(q.value(1).toString(), QStringLiteral("timestamp without time zone"));
        }
    }

    // A reading's time comes back with its wall-clock fields exactly, to the
    // millisecond, read in a zone with daylight saving: a gauge's clock has
    // none, so it names times in the hour local time skips in spring and
    // twice in the hour it repeats in autumn. The grid's text and the
    // chart's time are the clock's own.
    void readingTimesKeepTheirClock_data() { engines(); }
    void readingTimesKeepTheirClock()
    {
        QFETCH(QString, engine);
        const test::LocalZoneForTest berlin("Europe/Berlin");
        QVERIFY(!QDateTime(QDate(2026, 3, 29), QTime(2, 30), Qt::LocalTime).isValid()); // in the gap here

        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));
        const QList<QPair<QDate, QTime>> clock = {
            {QDate(2026, 3, 29), QTime(1, 59, 59)},      // the last second before the gap
            {QDate(2026, 3, 29), QTime(2, 0, 0)},        // skipped by local time
            {QDate(2026, 3, 29), QTime(2, 30, 1)},       // skipped
            {QDate(2026, 3, 29), QTime(2, 59, 59, 500)}, // skipped, a live reading's milliseconds
            {QDate(2026, 3, 29), QTime(3, 0, 0)},        {QDate(2026, 10, 25), QTime(2, 30, 0)}, // the repeated hour
            {QDate(2024, 2, 29), QTime(23, 59, 59)},     {QDate(2024, 7, 1), QTime(10, 0, 0, 250)},
            {QDate(2024, 7, 1), QTime(10, 0, 0, 7)},     {QDate(2024, 7, 1), QTime(10, 0, 1, 990)},
        };
        QList<Reading> rows;
        for (const auto &[date, time] : clock) {
            Reading r;
            r.time = wallClock(date, time);
            QVERIFY(r.time.isValid());
            r.pressure = rows.size();
            r.unit = QStringLiteral("kPa");
            rows.append(r);
        }
        // Stored in one download, and one at a time as a live recording does.
        const qint64 id = a.addDownloadWithReadings(rows.first().time, rows, nullptr, &error);
        QVERIFY2(id > 0, qPrintable(error));
        const qint64 live = a.addDownload(rows.first().time, &error);
        QVERIFY2(live > 0, qPrintable(error));
        for (const Reading &r : std::as_const(rows))
            QVERIFY2(a.addReading(live, r, &error) > 0, qPrintable(error));

        // A download of skipped times only: its span as its readings have it.
        const qint64 skipped = a.addDownloadWithReadings(rows[1].time, rows.mid(1, 3), nullptr, &error);
        QVERIFY2(skipped > 0, qPrintable(error));
        DownloadDetails d;
        QVERIFY2(a.details(skipped, &d, &error), qPrintable(error));
        QCOMPARE(d.downloadedAt, rows[1].time);
        QCOMPARE(d.firstReading.time(), clock[1].second);
        QCOMPARE(d.lastReading.time(), clock[3].second);
        QCOMPARE(d.lastReading, rows[3].time);
        const QList<DownloadDetails> listed = a.listDetails({}, &error);
        QCOMPARE(listed.size(), 3);
        QCOMPARE(listed.first().firstReading, rows[1].time);

        for (const qint64 downloadId : {id, live}) {
            const QList<Reading> back = a.readings(downloadId, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(back.size(), clock.size());
            for (qsizetype i = 0; i < clock.size(); ++i) {
                const auto &[date, time] = clock[i];
                const QString at = QStringLiteral("reading %1").arg(i);
                QVERIFY2(back[i].time.isValid(), qPrintable(at));
                QCOMPARE(back[i].time.date(), date);
                QCOMPARE(back[i].time.time(), time);
                QCOMPARE(back[i].time, rows[i].time);
                QCOMPARE(RecordTableModel::displayTime(back[i].time),
                         date.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("HH:mm:ss")));
                QCOMPARE(wallClockMs(back[i].time), double(QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch()));
            }
        }
    }

    void deleteIsAllOrNothing_data() { engines(); }
    void deleteIsAllOrNothing()
    {
        QFETCH(QString, engine);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QVERIFY(a.open(where));
        const QDateTime t(QDate(2024, 1, 1), QTime(8, 0));
        const qint64 one = a.addDownloadWithReadings(t, numbered(4));
        const qint64 two = a.addDownloadWithReadings(t.addDays(1), numbered(2));
        QVERIFY(one > 0 && two > one);
        QVERIFY(a.deleteDownload(one));
        QCOMPARE(a.listDownloads().size(), 1);
        QCOMPARE(count(a, QStringLiteral("select count(*) from sub where fid=%1").arg(one)), 0);
        QCOMPARE(count(a, QStringLiteral("select count(*) from sub where fid=%1").arg(two)), 2);

        // When removing the download row fails, its readings stay too.
        QVERIFY(raw(where, fault(engine, QStringLiteral("delete"))));
        QString error;
        QVERIFY(!a.deleteDownload(two, &error));
        QVERIFY2(error.contains(QStringLiteral("locked")), qPrintable(error));
        QCOMPARE(count(a, QStringLiteral("select count(*) from sub where fid=%1").arg(two)), 2);
        QCOMPARE(a.listDownloads().size(), 1);
        // The connection is usable afterwards: no transaction was left open.
        QVERIFY(raw(where, clearFault(engine)));
        QVERIFY(a.deleteDownload(two, &error));
        QVERIFY(a.listDownloads().isEmpty());
    }

    // One reading that fails while a whole download is stored and while
    // single readings are committed, in each way the engine can fail it:
    // refused alone (the rest is kept), or a failure that leaves nothing of
    // that store (a trigger that ends the transaction, a full disk).
    void storeFaults_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("refusedAlone");
        QTest::addColumn<QString>("reason");
        QTest::newRow("sqlite, trigger raises ABORT") << kSqlite << "abort" << true << "reading 2 is broken";
        QTest::newRow("sqlite, trigger raises FAIL") << kSqlite << "fail" << true << "reading 2 is broken";
        QTest::newRow("sqlite, trigger raises ROLLBACK") << kSqlite << "rollback" << false << "reading 2 is broken";
        QTest::newRow("sqlite, disk full") << kSqlite << "full" << false << "database or disk is full";
        QTest::newRow("postgresql, refused reading") << kServer << "refused" << true << "reading_2_is_broken";
        QTest::newRow("postgresql, failing store") << kServer << "failed" << false << "reading 2 is broken";
    }
    void storeFaults()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        QFETCH(bool, refusedAlone);
        QFETCH(QString, reason);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QVERIFY(a.open(where));
        QVERIFY(injectFault(a, where, engine, kind));
        // More than one chunk of the server's multi-row insert, and a rest.
        const QList<Reading> rows = numbered(1234);

        int refused = -1;
        QString error;
        const qint64 id = a.addDownloadWithReadings(QDateTime(QDate(2024, 1, 2), QTime(8, 0)), rows, &refused, &error);
        if (refusedAlone) {
            QVERIFY2(id > 0, qPrintable(error));
            if (engine == kSqlite)
                QCOMPARE(id, 1);
            QCOMPARE(refused, 1);
            const QList<Reading> kept = a.readings(id);
            QCOMPARE(kept.size(), rows.size() - 1);
            QVERIFY(std::none_of(kept.cbegin(), kept.cend(), [](const Reading &r) { return r.pressure == 2; }));
            QCOMPARE(kept.last().pressure, double(rows.size() - 1));
            // In the order they came.
            QVERIFY(std::is_sorted(kept.cbegin(), kept.cend(),
                                   [](const Reading &x, const Reading &y) { return x.pressure < y.pressure; }));
        } else {
            QCOMPARE(id, 0);
            QCOMPARE(refused, 0);
            QVERIFY2(error.contains(reason), qPrintable(error));
            QCOMPARE(count(a, QStringLiteral("select count(*) from main")), 0);
            QCOMPARE(count(a, QStringLiteral("select count(*) from sub")), 0);
        }

        // One reading at a time, as a text-record download stores them, until
        // one fails: refused alone, or a failure that must stop a download
        // storing reading by reading. What was committed before stays.
        const qint64 target = a.addDownload(QDateTime(QDate(2024, 1, 3), QTime(8, 0)));
        QVERIFY(target > 0);
        QVERIFY2(a.addReading(target, rows[1], &error) > 0, qPrintable(error));
        StoreFault fault = StoreFault::None;
        error.clear();
        int committed = 1;
        while (committed < 2000 && a.addReading(target, rows[2], &error, &fault) > 0)
            ++committed;
        QCOMPARE(fault, refusedAlone ? StoreFault::Refused : StoreFault::Failed);
        QVERIFY2(error.contains(reason), qPrintable(error));
        if (kind == QLatin1String("full"))
            QVERIFY(committed > 1); // the pages already there took some
        else
            QCOMPARE(committed, 1);
        QCOMPARE(a.readings(target).size(), committed);

        // Once the fault is gone the next download is clean: all its readings
        // in their order, and nothing of the failed one stored under it.
        QVERIFY(clearFaults(a, where, engine));
        const qint64 before = count(a, QStringLiteral("select count(*) from sub"));
        const qint64 next =
            a.addDownloadWithReadings(QDateTime(QDate(2024, 1, 4), QTime(8, 0)), rows, &refused, &error);
        QVERIFY2(next > target, qPrintable(error));
        QCOMPARE(refused, 0);
        const QList<Reading> all = a.readings(next);
        QCOMPARE(all.size(), rows.size());
        for (qsizetype i = 0; i < all.size(); ++i) {
            QCOMPARE(all[i].pressure, rows[i].pressure);
            QCOMPARE(all[i].time, rows[i].time);
        }
        QCOMPARE(count(a, QStringLiteral("select count(*) from sub")), before + rows.size());
        QCOMPARE(count(a, QStringLiteral("select count(*) from sub where fid not in (select id from main)")), 0);
        // A file's failed download left no row and used up no id (a server's
        // sequence gives each id once, whatever becomes of its row).
        if (engine == kSqlite)
            QCOMPARE(next, refusedAlone ? 3 : 2);
    }

    // What is known of a download goes in with it and comes back whole; the
    // user's fields change with their history; the search and the model list
    // see them; deleting a download takes all of it.
    void detailsNotesAndSearch_data() { engines(); }
    void detailsNotesAndSearch()
    {
        QFETCH(QString, engine);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));
        QVERIFY(a.hasDetails());

        DownloadSource source;
        source.kind = DownloadKind::TextRecord;
        source.model = QStringLiteral("YL-2000S");
        source.rangeLow = QStringLiteral("-100");
        source.rangeHigh = QStringLiteral("1600");
        source.rangeUnit = QStringLiteral("kPa");
        source.signalModel = true;
        source.port = QStringLiteral("/dev/ttyUSB0");
        source.started = QDateTime(QDate(2024, 5, 1), QTime(14, 29, 50));
        source.ended = QDateTime(QDate(2024, 5, 1), QTime(14, 30, 20));
        const DownloadNotes notes{QStringLiteral("泵房 3 号"), QStringLiteral("王工"), QStringLiteral("50% 负荷")};
        const QDateTime t1(QDate(2024, 5, 1), QTime(14, 30, 5));
        const QList<Reading> rows = test::sampleReadings(t1.addSecs(-7200));
        const qint64 id = a.addDownloadWithReadings(t1, rows, nullptr, &error, source, notes);
        QVERIFY2(id > 0, qPrintable(error));
        DownloadSource plain;
        plain.kind = DownloadKind::Block;
        plain.model = QStringLiteral("YL-100");
        const qint64 other =
            a.addDownloadWithReadings(t1.addDays(40), numbered(3), nullptr, &error, plain, DownloadNotes{});
        QVERIFY2(other > id, qPrintable(error));

        DownloadDetails d;
        QVERIFY2(a.details(id, &d, &error), qPrintable(error));
        QCOMPARE(d.id, id);
        QCOMPARE(d.downloadedAt, t1);
        QCOMPARE(d.uuid.size(), 36);
        QCOMPARE(d.source.kind, source.kind);
        QCOMPARE(d.source.model, source.model);
        QCOMPARE(d.source.rangeLow, source.rangeLow);
        QCOMPARE(d.source.rangeHigh, source.rangeHigh);
        QCOMPARE(d.source.rangeUnit, source.rangeUnit);
        QCOMPARE(d.source.signalModel, source.signalModel);
        QCOMPARE(d.source.port, source.port);
        QCOMPARE(d.source.started, source.started);
        QCOMPARE(d.source.ended, source.ended);
        QCOMPARE(d.notes, notes);
        QCOMPARE(d.readings, 3);
        QCOMPARE(d.firstReading, rows.first().time);
        QCOMPARE(d.lastReading, rows.last().time);
        QVERIFY(!a.details(other + 100, &d, &error));
        DownloadDetails o;
        QVERIFY(a.details(other, &o));
        QVERIFY(o.uuid != d.uuid);
        QVERIFY(!o.source.signalModel.has_value());

        // The user's fields: every change kept, with its time.
        const QDateTime edited(QDate(2024, 6, 1), QTime(8, 0, 1));
        const DownloadNotes changed{QStringLiteral("泵房 4 号"), notes.operatorName, QString()};
        QVERIFY2(a.setNotes(id, changed, edited, &error), qPrintable(error));
        QVERIFY(!a.setNotes(other + 100, changed, edited, &error));
        QVERIFY2(error.contains(QString::number(other + 100)), qPrintable(error));
        QVERIFY(a.details(id, &d));
        QCOMPARE(d.notes, changed);
        const QList<NoteChange> history = a.noteHistory(id, &error);
        QCOMPARE(history.size(), 2);
        QCOMPARE(history[0].field, QStringLiteral("site"));
        QCOMPARE(history[0].oldText, notes.site);
        QCOMPARE(history[0].newText, changed.site);
        QCOMPARE(history[0].changed, edited);
        QCOMPARE(history[1].field, QStringLiteral("note"));
        QCOMPARE(history[1].oldText, notes.note);
        QVERIFY(history[1].newText.isEmpty());
        const QDateTime ended(QDate(2024, 5, 1), QTime(14, 31, 0));
        QVERIFY(a.setEnded(id, ended, &error));
        QVERIFY(a.details(id, &d));
        QCOMPARE(d.source.ended, ended);

        // The search: text anywhere (its wildcards taken as they are), days
        // the readings reach into, the model.
        error.clear();
        const auto found = [&](const DownloadFilter &f) {
            QList<qint64> ids;
            for (const DownloadDetails &x : a.listDetails(f, &error))
                ids << x.id;
            return ids;
        };
        QCOMPARE(found({}), (QList<qint64>{other, id}));
        // A list reads only the fields it shows, each the same as in the full details.
        const QList<DownloadDetails> all = a.listDetails({}, &error);
        const QList<DownloadDetails> shown = a.listDetails({}, &error, Archive::ListedFields::Shown);
        QCOMPARE(shown.size(), all.size());
        for (qsizetype i = 0; i < all.size(); ++i) {
            QCOMPARE(shown[i].id, all[i].id);
            QCOMPARE(shown[i].downloadedAt, all[i].downloadedAt);
            QCOMPARE(shown[i].readings, all[i].readings);
            QCOMPARE(shown[i].firstReading, all[i].firstReading);
            QCOMPARE(shown[i].lastReading, all[i].lastReading);
            QCOMPARE(shown[i].source.model, all[i].source.model);
            QCOMPARE(shown[i].rangeText(), all[i].rangeText());
            QCOMPARE(shown[i].notes.site, all[i].notes.site);
            QCOMPARE(shown[i].notes.note, all[i].notes.note);
        }
        QCOMPARE(found({QStringLiteral("yl-2000"), {}, {}, {}}), QList<qint64>{id});
        QCOMPARE(found({QStringLiteral("4 号"), {}, {}, {}}), QList<qint64>{id});
        QCOMPARE(found({QStringLiteral("%"), {}, {}, {}}), QList<qint64>{});
        QCOMPARE(found({{}, QDate(2024, 5, 1), QDate(2024, 5, 1), {}}), QList<qint64>{id});
        QCOMPARE(found({{}, QDate(2024, 5, 2), {}, {}}), QList<qint64>{});
        QCOMPARE(found({{}, {}, QDate(2023, 12, 31), {}}), QList<qint64>{});
        QCOMPARE(found({{}, QDate(2024, 1, 1), QDate(2024, 1, 1), {}}), QList<qint64>{other});
        QCOMPARE(found({{}, {}, {}, QStringLiteral("YL-100")}), QList<qint64>{other});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(a.models(), (QStringList{QStringLiteral("YL-100"), QStringLiteral("YL-2000S")}));

        QVERIFY(a.deleteDownload(id, &error));
        QCOMPARE(count(a, QStringLiteral("select count(*) from download_info where fid=%1").arg(id)), 0);
        QCOMPARE(count(a, QStringLiteral("select count(*) from note_history where fid=%1").arg(id)), 0);
        QCOMPARE(count(a, QStringLiteral("select count(*) from download_info")), 1);
    }

    // Readings another download of the same model holds are found and can
    // be taken out; a CSV file comes in as one download of kind import.
    void duplicatesAndImport_data() { engines(); }
    void duplicatesAndImport()
    {
        QFETCH(QString, engine);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));
        DownloadSource source;
        source.kind = DownloadKind::Block;
        source.model = QStringLiteral("YL-100");
        const QList<Reading> all = numbered(10);
        const qint64 first = a.addDownloadWithReadings(QDateTime(QDate(2024, 1, 2), QTime(8, 0)), all.mid(0, 6),
                                                       nullptr, &error, source, {});
        QVERIFY2(first > 0, qPrintable(error));
        // Another model's identical readings are no repeat.
        DownloadSource otherModel = source;
        otherModel.model = QStringLiteral("YL-200");
        QVERIFY(a.addDownloadWithReadings(QDateTime(QDate(2024, 1, 2), QTime(9, 0)), all, nullptr, &error, otherModel,
                                          {}) > 0);
        const qint64 second = a.addDownloadWithReadings(QDateTime(QDate(2024, 1, 3), QTime(8, 0)), all.mid(4), nullptr,
                                                        &error, source, {});
        QVERIFY2(second > 0, qPrintable(error));

        DuplicateReport report;
        QVERIFY2(a.findDuplicates(second, &report, &error), qPrintable(error));
        QCOMPARE(report.total, 6);
        QCOMPARE(report.repeated, 2);
        QCOMPARE(report.holders.size(), 1);
        QCOMPARE(report.holders[0].id, first);
        QCOMPARE(report.holders[0].held, 2);
        QVERIFY(report.overlaps());
        bool removedWhole = true;
        QVERIFY2(a.keepOnlyNewReadings(report, &removedWhole, &error), qPrintable(error));
        QVERIFY(!removedWhole);
        DownloadDetails d;
        QVERIFY(a.details(second, &d));
        QCOMPARE(d.readings, 4);
        QCOMPARE(d.firstReading, all[6].time);
        QCOMPARE(a.readings(second).size(), 4);

        // A repeat of a whole download goes as a whole.
        const qint64 again = a.addDownloadWithReadings(QDateTime(QDate(2024, 1, 4), QTime(8, 0)), all.mid(0, 6),
                                                       nullptr, &error, source, {});
        QVERIFY(a.findDuplicates(again, &report, &error));
        QVERIFY(report.whole());
        QVERIFY(a.keepOnlyNewReadings(report, &removedWhole, &error));
        QVERIFY(removedWhole);
        QVERIFY(!a.hasDownload(again));

        const QString csv = m_dir.filePath(QStringLiteral("import%1.csv").arg(++m_n));
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("时间,压力,单位\n2024-02-01 10:00:00,1.5,MPa\n2024-02-01 10:00:30,1.25,MPa\n");
        }
        int stored = 0;
        const DownloadNotes notes{QStringLiteral("井口"), {}, {}};
        const qint64 imported = importCsv(a, csv, notes, &stored, &error);
        QVERIFY2(imported > 0, qPrintable(error));
        QCOMPARE(stored, 2);
        QVERIFY(a.details(imported, &d));
        QCOMPARE(d.source.kind, DownloadKind::Import);
        QCOMPARE(d.notes.site, notes.site);
        QCOMPARE(d.readings, 2);
        QCOMPARE(d.lastReading, QDateTime(QDate(2024, 2, 1), QTime(10, 0, 30)));
        QCOMPARE(a.readings(imported).at(1).pressure, 1.25);
    }

    // A live recording commits reading by reading (with their milliseconds),
    // its count and span following; one that took nothing leaves nothing.
    void liveRecording_data() { engines(); }
    void liveRecording()
    {
        QFETCH(QString, engine);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));
        const QDateTime start(QDate(2024, 7, 1), QTime(10, 0, 0));
        LiveRecording rec(a);
        QVERIFY2(rec.begin({}, start, &error), qPrintable(error));
        for (int i = 0; i < 3; ++i) {
            Reading r;
            r.time = start.addMSecs(250 * (i + 1));
            r.pressure = 0.5 * i;
            r.unit = QStringLiteral("MPa");
            QVERIFY2(rec.add(r, &error), qPrintable(error));
            // Committed at once: another connection sees it.
            Archive reader(QStringLiteral("reader"));
            QVERIFY(reader.open(where, &error, Archive::OpenMode::Browse));
            QCOMPARE(reader.readings(rec.downloadId()).size(), i + 1);
        }
        rec.end();
        DownloadDetails d;
        QVERIFY(a.details(rec.downloadId(), &d));
        QCOMPARE(d.readings, 3);
        QCOMPARE(d.firstReading, start.addMSecs(250));
        QCOMPARE(d.lastReading, start.addMSecs(750));
        QCOMPARE(a.readings(rec.downloadId()).at(1).time, start.addMSecs(500));

        LiveRecording nothing(a);
        QVERIFY(nothing.begin({}, start.addDays(1), &error));
        nothing.end();
        QVERIFY(nothing.removed());
        QVERIFY(!a.hasDownload(nothing.downloadId()));
        // The connection's usual commits are back and it still stores.
        QVERIFY(a.addDownloadWithReadings(start.addDays(2), numbered(2)) > 0);
    }

    // A download deleted while it is being stored (a recording, a text-record
    // download, by this program or another) takes nothing more: the next
    // reading and the end fail, say who can have deleted it, and no reading
    // is left under no download. A download stored without details (by an
    // older program) still takes readings.
    void deletedWhileStored_data() { engines(); }
    void deletedWhileStored()
    {
        QFETCH(QString, engine);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));
        const auto deleteElsewhere = [&](qint64 id) {
            Archive other(QStringLiteral("other"));
            return other.open(where) && other.deleteDownload(id);
        };
        const QDateTime start(QDate(2024, 7, 1), QTime(10, 0));
        Reading r = numbered(1).first();
        const QString who = QStringLiteral("deleted in this or another program");

        // Deleted between two readings: the next one is refused as gone.
        LiveRecording rec(a);
        QVERIFY2(rec.begin({}, start, &error), qPrintable(error));
        QVERIFY(rec.add(r, &error));
        QVERIFY(rec.add(r, &error));
        QVERIFY(deleteElsewhere(rec.downloadId()));
        StoreFault fault = StoreFault::None;
        QVERIFY(!rec.add(r, &error, &fault));
        QCOMPARE(fault, StoreFault::Gone);
        QVERIFY2(error.contains(who), qPrintable(error));
        QVERIFY(rec.downloadGone());
        error.clear();
        QVERIFY(!rec.end(&error));
        QVERIFY2(error.contains(who), qPrintable(error));

        // Deleted after the last reading: the end finds it gone.
        LiveRecording quiet(a);
        QVERIFY(quiet.begin({}, start.addSecs(60), &error));
        QVERIFY(quiet.add(r, &error));
        QVERIFY(deleteElsewhere(quiet.downloadId()));
        error.clear();
        QVERIFY(!quiet.end(&error));
        QVERIFY2(error.contains(who), qPrintable(error));
        QVERIFY(quiet.downloadGone());
        QVERIFY(!a.setEnded(quiet.downloadId(), start, &error, &fault));
        QCOMPARE(fault, StoreFault::Gone);
        QCOMPARE(a.addReading(quiet.downloadId(), r, &error, &fault), 0);
        QCOMPARE(fault, StoreFault::Gone);
        QCOMPARE(count(a, QStringLiteral("select count(*) from sub")), 0);
        QCOMPARE(count(a, QStringLiteral("select count(*) from main")), 0);

        // An older program's download, without details: readings and its end go in.
        QVERIFY(raw(where, {QStringLiteral("insert into main(xzsj) values('2024-07-02 09:00:00')")}));
        const qint64 older = count(a, QStringLiteral("select max(id) from main"));
        QVERIFY2(a.addReading(older, r, &error, &fault) > 0, qPrintable(error));
        QCOMPARE(fault, StoreFault::None);
        QVERIFY2(a.setEnded(older, start, &error, &fault), qPrintable(error));
        QCOMPARE(count(a, QStringLiteral("select count(*) from sub where fid not in (select id from main)")), 0);
        QCOMPARE(count(a, QStringLiteral("select count(*) from sub")), 1);
    }

    // On a server two computers store and delete at the same moment: a
    // reading held up inside its transaction while another program deletes
    // its download is either deleted with it or never stored, whichever
    // goes first; no reading is ever left under no download.
    void deletionRacingAReading()
    {
        const QString where = newArchive(kServer);
        QVERIFY(!where.isEmpty());
        qint64 id = 0;
        {
            Archive a(QStringLiteral("setup"));
            QVERIFY(a.open(where));
            id = a.addDownloadWithReadings(QDateTime(QDate(2024, 7, 1), QTime(10, 0)), numbered(1));
            QVERIFY(id > 0);
        }
        constexpr int kLock = 4242;
        // Every insert into sub waits until the test lets it go on.
        QVERIFY(raw(where, {QStringLiteral("create function hold_insert() returns trigger language plpgsql as $$ "
                                           "begin perform pg_advisory_lock_shared(%1); "
                                           "perform pg_advisory_unlock_shared(%1); return new; end $$")
                                .arg(kLock),
                            QStringLiteral("create trigger hold_insert before insert on sub for each row execute "
                                           "function hold_insert()")}));
        const std::optional<ArchiveLocation> loc = ArchiveLocation::parse(where);
        QVERIFY(loc);
        const QString holder = QStringLiteral("race-holder");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), holder);
            db.setHostName(loc->host);
            db.setPort(loc->port);
            db.setUserName(loc->user);
            db.setDatabaseName(loc->database);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select pg_advisory_lock(%1)").arg(kLock)));
            const auto waiting = [&](const char *event) {
                QSqlQuery w(db);
                return w.exec(QStringLiteral("select count(*) from pg_stat_activity where datname=current_database() "
                                             "and wait_event_type='Lock' and wait_event='%1'")
                                  .arg(QLatin1String(event))) &&
                               w.next()
                           ? w.value(0).toInt()
                           : -1;
            };

            std::atomic<qint64> stored{-1};
            std::atomic<bool> deleted{false};
            std::atomic<bool> deleteDone{false};
            std::thread reading([&] {
                Archive r(QStringLiteral("racer-reading"));
                if (r.open(where))
                    stored = r.addReading(id, numbered(2).last());
            });
            // The reading waits inside its transaction, after whatever it did first.
            QTRY_COMPARE_WITH_TIMEOUT(waiting("advisory"), 1, 20000);
            std::thread deletion([&] {
                Archive d(QStringLiteral("racer-deletion"));
                deleted = d.open(where) && d.deleteDownload(id);
                deleteDone = true;
            });
            // The deletion runs until it meets the reading's transaction (or to its end).
            QTRY_VERIFY_WITH_TIMEOUT(waiting("transactionid") == 1 || deleteDone, 20000);
            QVERIFY(q.exec(QStringLiteral("select pg_advisory_unlock(%1)").arg(kLock)));
            reading.join();
            deletion.join();
            q.finish();
            db.close();
            QVERIFY(deleted);
        }
        QSqlDatabase::removeDatabase(holder);
        Archive a(QStringLiteral("check"));
        QVERIFY(a.open(where, nullptr, Archive::OpenMode::Browse));
        QCOMPARE(count(a, QStringLiteral("select count(*) from sub where fid not in (select id from main)")), 0);
        QCOMPARE(count(a, QStringLiteral("select count(*) from sub")), 0);
        QCOMPARE(count(a, QStringLiteral("select count(*) from main")), 0);
    }

    // Readings in the hour local time skips in spring (a gauge's clock has
    // no daylight saving) are told apart by their times on both engines: a
    // new download of 02:10 and 02:50 holds nothing of one of 02:20 and
    // 02:40, and keeping only the new readings keeps it whole; of 02:20 and
    // 02:30, the reading that is there already is found and taken out.
    void duplicatesInTheSkippedHour_data() { engines(); }
    void duplicatesInTheSkippedHour()
    {
        QFETCH(QString, engine);
        const test::LocalZoneForTest berlin("Europe/Berlin");
        const QDate day(2024, 3, 31);
        QVERIFY(!QDateTime(day, QTime(2, 10), Qt::LocalTime).isValid()); // in the gap here
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));
        const auto at = [&](const QList<int> &minutes) {
            QList<Reading> rows;
            for (const int m : minutes) {
                Reading r;
                r.time = wallClock(day, QTime(2, m));
                r.pressure = 5;
                r.unit = QStringLiteral("kPa");
                rows.append(r);
            }
            return rows;
        };
        DownloadSource source;
        source.kind = DownloadKind::Block;
        source.model = QStringLiteral("KV3600");
        const QDateTime when(day, QTime(9, 0));
        const qint64 held = a.addDownloadWithReadings(when, at({20, 40}), nullptr, &error, source);
        QVERIFY2(held > 0, qPrintable(error));

        const qint64 fresh = a.addDownloadWithReadings(when.addSecs(60), at({10, 50}), nullptr, &error, source);
        QVERIFY2(fresh > 0, qPrintable(error));
        DuplicateReport report;
        QVERIFY2(a.findDuplicates(fresh, &report, &error), qPrintable(error));
        QCOMPARE(report.total, 2);
        QCOMPARE(report.repeated, 0);
        QVERIFY(report.holders.isEmpty());
        bool removedWhole = true;
        QVERIFY2(a.keepOnlyNewReadings(report, &removedWhole, &error), qPrintable(error));
        QVERIFY(!removedWhole);
        QCOMPARE(a.readings(fresh).size(), 2);

        const qint64 again = a.addDownloadWithReadings(when.addSecs(120), at({20, 30}), nullptr, &error, source);
        QVERIFY(a.findDuplicates(again, &report, &error));
        QCOMPARE(report.repeated, 1);
        QCOMPARE(report.holders.size(), 1);
        QCOMPARE(report.holders.first().id, held);
        QVERIFY(a.keepOnlyNewReadings(report, &removedWhole, &error));
        QVERIFY(!removedWhole);
        const QList<Reading> kept = a.readings(again);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().time.time(), QTime(2, 30));
    }

    // Opened for a look (a connection test, list, show, export), an archive
    // of an older layout is read as it is and left as it was: no upgrade, no
    // backup, every write refused; the look says that storing will upgrade
    // it, and the next program that stores does.
    void lookingChangesNothing_data() { engines(); }
    void lookingChangesNothing()
    {
        QFETCH(QString, engine);
        const QString where = newRaw(engine, originalLayout(engine));
        QVERIFY(!where.isEmpty());
        const QString version =
            engine == kSqlite ? QStringLiteral("PRAGMA user_version")
                              : QStringLiteral("select count(*) from pg_tables where tablename='archive_version'");
        const QByteArray before = engine == kSqlite ? fileBytes(where) : QByteArray();
        {
            Archive a;
            QString error;
            QVERIFY2(a.open(where, &error, Archive::OpenMode::Inspect), qPrintable(error));
            QVERIFY(!a.upgrade().happened());
            QVERIFY(!a.isReadOnly());
            QVERIFY(a.upgradePending());
            QVERIFY(!a.hasDetails());
            const QList<DownloadDetails> list = a.listDetails({}, &error, Archive::ListedFields::Shown);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(list.size(), 2);
            QCOMPARE(list[1].readings, 2);
            QCOMPARE(a.readings(list[0].id).size(), 1);
            QCOMPARE(a.addDownload(QDateTime::currentDateTime(), &error), 0);
            QVERIFY2(error.contains(QStringLiteral("looking only")), qPrintable(error));
            QVERIFY(!a.deleteDownload(list[0].id, &error));
            QCOMPARE(count(a, version), 0);
        }
        QString summary;
        QString error;
        QVERIFY2(Archive::probe(where, &summary, &error), qPrintable(error));
        QVERIFY2(summary.contains(Archive::upgradePendingText()), qPrintable(summary));
        if (engine == kSqlite) {
            QCOMPARE(fileBytes(where), before);
            QVERIFY(!QFile::exists(where + QStringLiteral(".bak-v0")));
        }
        Archive w;
        QVERIFY2(w.open(where, &error), qPrintable(error));
        QVERIFY(w.upgrade().happened());
        QCOMPARE(w.upgrade().from, 0);
    }

    // The rights a download needs are checked one by one (a list of rights
    // in one check is true when any one of them is granted): a user who has
    // every one stores, tags, keeps only new readings and deletes; one who
    // lacks any one of them may only browse, and opening for storing names
    // what is missing.
    void serverRights_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("right");
        for (const char *table : {"main", "sub", "note_history", "group_member"}) {
            for (const char *right : {"SELECT", "INSERT", "DELETE"})
                QTest::addRow("%s %s", right, table) << QString::fromLatin1(table) << QString::fromLatin1(right);
        }
        for (const char *table : {"download_info", "download_group"}) {
            for (const char *right : {"SELECT", "INSERT", "UPDATE", "DELETE"})
                QTest::addRow("%s %s", right, table) << QString::fromLatin1(table) << QString::fromLatin1(right);
        }
        QTest::newRow("none missing") << QString() << QString();
    }
    void serverRights()
    {
        QFETCH(QString, table);
        QFETCH(QString, right);
        const QString where = newArchive(kServer);
        QVERIFY(!where.isEmpty());
        const QString role = pg().newRole();
        QVERIFY(!role.isEmpty());
        QStringList grants{QStringLiteral("grant select on archive_version to %1").arg(role)};
        for (const char *t : {"main", "sub", "download_info", "note_history", "download_group", "group_member"}) {
            QStringList rights{QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("DELETE")};
            if (QLatin1String(t) == QLatin1String("download_info") ||
                QLatin1String(t) == QLatin1String("download_group"))
                rights << QStringLiteral("UPDATE");
            for (const QString &r : std::as_const(rights)) {
                if (QLatin1String(t) != table || r != right)
                    grants << QStringLiteral("grant %1 on %2 to %3").arg(r, QLatin1String(t), role);
            }
        }
        QVERIFY(raw(where, grants));
        const QString asRole = QString(where).replace(QStringLiteral("://yltx@"), QStringLiteral("://%1@").arg(role));

        Archive a;
        QString error;
        if (!table.isEmpty()) {
            QVERIFY(!a.open(asRole, &error));
            const QString missing = QStringLiteral("%1 on %2").arg(right, table);
            QVERIFY2(error.contains(QStringLiteral("it lacks %1 (").arg(missing)), qPrintable(error));
            QVERIFY2(a.open(asRole, &error, Archive::OpenMode::Browse), qPrintable(error));
            QVERIFY(a.isReadOnly());
            QCOMPARE(a.missingRights(), missing);
            QVERIFY(!a.checkWritable(&error));
            QVERIFY2(error.contains(missing), qPrintable(error));
            a.close();
            // 测试连接 tells it too (it counts the downloads: without SELECT
            // on main it says the server's refusal).
            QString summary;
            if (Archive::probe(asRole, &summary, &error))
                QVERIFY2(summary.contains(QStringLiteral("missing rights: %1").arg(missing)), qPrintable(summary));
            else
                QVERIFY2(missing == QLatin1String("SELECT on main") && error.contains(QStringLiteral("main")),
                         qPrintable(error));
            return;
        }
        // Exactly the rights checked: everything a download does works.
        QVERIFY2(a.open(asRole, &error), qPrintable(error));
        QVERIFY(!a.isReadOnly());
        QVERIFY(a.missingRights().isEmpty());
        DownloadSource source;
        source.model = QStringLiteral("KV3600");
        const qint64 first =
            a.addDownloadWithReadings(QDateTime(QDate(2024, 1, 2), QTime(8, 0)), numbered(4), nullptr, &error, source);
        QVERIFY2(first > 0, qPrintable(error));
        const qint64 second =
            a.addDownloadWithReadings(QDateTime(QDate(2024, 1, 3), QTime(8, 0)), numbered(6), nullptr, &error, source);
        QVERIFY2(second > 0, qPrintable(error));
        LiveRecording rec(a);
        QVERIFY2(rec.begin({}, QDateTime(QDate(2024, 1, 4), QTime(8, 0)), &error), qPrintable(error));
        QVERIFY2(rec.add(numbered(1).first(), &error), qPrintable(error));
        QVERIFY2(rec.appendToNote(QStringLiteral("合格"), &error), qPrintable(error));
        QVERIFY2(rec.end(&error), qPrintable(error));
        // A group recording: the group, a member, the group's end and
        // note; deleting its one member takes the group with it.
        DownloadGroup group;
        group.started = QDateTime(QDate(2024, 1, 5), QTime(8, 0));
        const qint64 groupId = a.addGroup(group, &error);
        QVERIFY2(groupId > 0, qPrintable(error));
        LiveRecording member(a);
        QVERIFY2(member.beginInGroup(groupId, 0, {}, group.started, &error), qPrintable(error));
        QVERIFY2(member.add(numbered(1).first(), &error), qPrintable(error));
        QVERIFY2(member.end(&error), qPrintable(error));
        QVERIFY2(a.setGroupEnded(groupId, group.started.addSecs(60), &error), qPrintable(error));
        QVERIFY2(a.setGroupNotes(groupId, QStringLiteral("试压"), {}, &error), qPrintable(error));
        QVERIFY2(a.deleteDownload(member.downloadId(), &error), qPrintable(error));
        QVERIFY(a.groups(&error).isEmpty());
        DuplicateReport report;
        QVERIFY2(a.findDuplicates(second, &report, &error), qPrintable(error));
        QCOMPARE(report.repeated, 4);
        bool removedWhole = true;
        QVERIFY2(a.keepOnlyNewReadings(report, &removedWhole, &error), qPrintable(error));
        QCOMPARE(a.readings(second).size(), 2);
        QVERIFY2(a.deleteDownload(first, &error), qPrintable(error));
        QVERIFY2(a.deleteDownload(rec.downloadId(), &error), qPrintable(error));
        QCOMPARE(a.listDownloads().size(), 1);
    }

    // A user who may insert but not delete is told so by yltx-cli download
    // and log before the gauge is asked for anything, and nothing is stored.
    void insertOnlyUserToldBeforeTheTransfer()
    {
        const QString where = newArchive(kServer);
        QVERIFY(!where.isEmpty());
        const QString role = pg().newRole();
        QVERIFY(!role.isEmpty());
        QVERIFY(raw(where, {QStringLiteral("grant select, insert, update on main, sub, download_info, note_history, "
                                           "archive_version to %1")
                                .arg(role)}));
        const QString asRole = QString(where).replace(QStringLiteral("://yltx@"), QStringLiteral("://%1@").arg(role));
        const QString port = QStringLiteral("/dev/yltx-no-such-port");
        for (const char *command : {"download", "log"}) {
            const test::CliRun r =
                test::runCli({QStringLiteral("--config"), m_dir.filePath(QStringLiteral("absent.ini")),
                              QStringLiteral("--port"), port, QStringLiteral("--db"), asRole, QLatin1String(command)});
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(QStringLiteral("can only be read by this user: it lacks DELETE on main, DELETE on "
                                                   "sub, DELETE on download_info, DELETE on note_history, SELECT on "
                                                   "download_group")),
                     qPrintable(r.err));
            QVERIFY2(!r.err.contains(port), qPrintable(r.err));
        }
        Archive a;
        QVERIFY(a.open(where));
        QCOMPARE(count(a, QStringLiteral("select count(*) from main")), 0);
    }

    // An archive whose ids come from serial columns (an older layout made
    // elsewhere) also needs USAGE on their sequences, and says so.
    void serverRightsOnSerialIds()
    {
        const QString where = newRaw(kServer, originalLayout(kServer));
        QVERIFY(!where.isEmpty());
        {
            Archive owner(QStringLiteral("owner"));
            QVERIFY(owner.open(where)); // upgraded by its owner
        }
        const QString role = pg().newRole();
        QVERIFY(!role.isEmpty());
        QVERIFY(raw(
            where,
            {QStringLiteral("grant select, insert, delete on main, sub, note_history, group_member to %1").arg(role),
             QStringLiteral("grant select, insert, update, delete on download_info, download_group to %1").arg(role),
             QStringLiteral("grant select on archive_version to %1").arg(role)}));
        const QString asRole = QString(where).replace(QStringLiteral("://yltx@"), QStringLiteral("://%1@").arg(role));
        Archive a;
        QString error;
        QVERIFY(!a.open(asRole, &error));
        QVERIFY2(error.contains(QStringLiteral("USAGE on the sequence of main.id, USAGE on the sequence of sub.id")),
                 qPrintable(error));
        QVERIFY(raw(where, {QStringLiteral("grant usage on sequence main_id_seq, sub_id_seq to %1").arg(role)}));
        QVERIFY2(a.open(asRole, &error), qPrintable(error));
        QVERIFY2(a.addDownloadWithReadings(QDateTime::currentDateTime(), numbered(2), nullptr, &error) > 0,
                 qPrintable(error));
    }

    // A user who may only read: browsing works, every write is refused before
    // anything is stored, and opening for writing says why.
    void readOnlyUser_data() { engines(); }
    void readOnlyUser()
    {
        QFETCH(QString, engine);
        if (engine == kSqlite && !test::bitsApply())
            QSKIP("file permissions do not stop root");
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        qint64 id = 0;
        {
            Archive w(QStringLiteral("writer"));
            QVERIFY(w.open(where));
            id = w.addDownloadWithReadings(QDateTime(QDate(2024, 3, 1), QTime(9, 0)), numbered(5));
            QVERIFY(id > 0);
        }
        QString readerWhere = where;
        if (engine == kSqlite) {
            QVERIFY(QFile::setPermissions(where, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            const QString role = pg().newRole();
            QVERIFY(!role.isEmpty());
            QVERIFY(raw(where, {QStringLiteral("grant select on main, sub, archive_version, download_info, "
                                               "note_history to %1")
                                    .arg(role)}));
            readerWhere = where;
            readerWhere.replace(QStringLiteral("://yltx@"), QStringLiteral("://%1@").arg(role));
        }
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(m_dir.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });

        Archive a;
        QString error;
        QVERIFY(!a.open(readerWhere, &error, Archive::OpenMode::ReadWrite));
        QVERIFY2(error.contains(QStringLiteral("read")), qPrintable(error));
        QVERIFY(!a.isOpen());

        QVERIFY2(a.open(readerWhere, &error, Archive::OpenMode::Browse), qPrintable(error));
        QVERIFY(a.isReadOnly());
        QCOMPARE(a.listDownloads().size(), 1);
        QCOMPARE(a.readings(id).size(), 5);
        error.clear();
        QVERIFY(!a.checkWritable(&error));
        QVERIFY2(error.contains(QStringLiteral("read-only")), qPrintable(error));
        QCOMPARE(a.addDownloadWithReadings(QDateTime::currentDateTime(), numbered(2), nullptr, &error), 0);
        QCOMPARE(a.addReading(id, numbered(1).first(), &error), 0);
        QVERIFY(!a.deleteDownload(id, &error));
        QVERIFY(!a.setNotes(id, {QStringLiteral("x"), {}, {}}, QDateTime::currentDateTime(), &error));
        QCOMPARE(a.listDownloads().size(), 1);
        QCOMPARE(a.readings(id).size(), 5);
        DownloadDetails d;
        QVERIFY2(a.details(id, &d, &error), qPrintable(error));
        QCOMPARE(d.readings, 5);
        QVERIFY(d.notes.site.isEmpty());
        QVERIFY(a.noteHistory(id).isEmpty());
    }

    // An archive of the original layout is upgraded once, keeping every
    // download; one of a newer layout is refused in every mode.
    void migrations_data() { engines(); }
    void migrations()
    {
        QFETCH(QString, engine);
        const QString where = newRaw(engine, originalLayout(engine));
        QVERIFY(!where.isEmpty());
        {
            Archive a;
            QString error;
            QVERIFY2(a.open(where, &error), qPrintable(error));
            QVERIFY(a.upgrade().happened());
            QCOMPARE(a.upgrade().from, 0);
            QCOMPARE(a.upgrade().to, Archive::kSchemaVersion);
            const QList<DownloadRow> list = a.listDownloads();
            QCOMPARE(list.size(), 2);
            QCOMPARE(list[0].readingCount, 1);
            QCOMPARE(list[1].readingCount, 2);
            QCOMPARE(list[1].downloadedAt, QDateTime(QDate(2024, 5, 1), QTime(14, 30)));
            const QList<Reading> rows = a.readings(list[0].id);
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].pressure, -0.25);
            QCOMPARE(rows[0].signalUnit, QStringLiteral("mA"));
            QVERIFY(rows[0].temperature.isNull());
            const QString version = engine == kSqlite ? QStringLiteral("PRAGMA user_version")
                                                      : QStringLiteral("select version from archive_version");
            QCOMPARE(count(a, version), Archive::kSchemaVersion);
            const QString index = engine == kSqlite
                                      ? QStringLiteral("select count(*) from sqlite_master where name='sub_fid'")
                                      : QStringLiteral("select count(*) from pg_indexes where indexname='sub_fid'");
            QCOMPARE(count(a, index), 1);
            // The downloads stored before get their details from their readings.
            DownloadDetails d;
            QVERIFY(a.details(list[1].id, &d));
            QCOMPARE(d.uuid.size(), 36);
            QCOMPARE(d.source.kind, DownloadKind::Block);
            QCOMPARE(d.readings, 2);
            QCOMPARE(d.firstReading, QDateTime(QDate(2024, 5, 1), QTime(14, 28)));
            QCOMPARE(d.lastReading, QDateTime(QDate(2024, 5, 1), QTime(14, 29)));
            QCOMPARE(d.source.started, list[1].downloadedAt);
            QVERIFY(a.details(list[0].id, &d));
            QCOMPARE(d.source.kind, DownloadKind::TextRecord);
            QCOMPARE(d.readings, 1);
            QVERIFY(a.setNotes(list[0].id, {QStringLiteral("site"), {}, {}}, QDateTime::currentDateTime()));
            QCOMPARE(a.noteHistory(list[0].id).size(), 1);
            // New ids continue after the old ones.
            QCOMPARE(a.addDownloadWithReadings(QDateTime::currentDateTime(), numbered(1)), 3);
        }
        Archive again;
        QVERIFY(again.open(where));
        QVERIFY(!again.upgrade().happened());
        again.close();

        // A newer layout: refused whatever the mode, and left alone.
        QVERIFY(raw(where, {engine == kSqlite ? QStringLiteral("PRAGMA user_version=99")
                                              : QStringLiteral("update archive_version set version=99")}));
        for (const Archive::OpenMode mode : {Archive::OpenMode::ReadWrite, Archive::OpenMode::Browse}) {
            Archive newer;
            QString error;
            QVERIFY(!newer.open(where, &error, mode));
            QVERIFY2(error.contains(QStringLiteral("use a newer yltx")), qPrintable(error));
        }
    }

    // Two programs open an older archive at the same moment while a third
    // holds the lock of layout changes: both wait, both open it, and exactly
    // one upgrades it.
    void upgradeOnceWhenTwoOpen_data() { engines(); }
    void upgradeOnceWhenTwoOpen()
    {
        QFETCH(QString, engine);
        const QString where = newRaw(engine, originalLayout(engine));
        QVERIFY(!where.isEmpty());
        const QString holder = QStringLiteral("lock-holder");
        {
            QSqlDatabase db;
            if (engine == kSqlite) {
                db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
                db.setDatabaseName(where);
            } else {
                const std::optional<ArchiveLocation> loc = ArchiveLocation::parse(where);
                QVERIFY(loc);
                db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), holder);
                db.setHostName(loc->host);
                db.setPort(loc->port);
                db.setUserName(loc->user);
                db.setDatabaseName(loc->database);
            }
            QVERIFY(db.open());
            QSqlQuery lock(db);
            QVERIFY(lock.exec(engine == kSqlite
                                  ? QStringLiteral("BEGIN IMMEDIATE")
                                  : QStringLiteral("select pg_advisory_lock(%1)").arg(schema::kServerLayoutLock)));

            std::atomic<int> opened{0};
            std::atomic<int> upgraded{0};
            std::atomic<int> finished{0};
            std::atomic<long> openers[2] = {0, 0};
            QStringList errors[2];
            const auto openOne = [&](int i) {
                openers[i] = test::threadId();
                {
                    Archive a(QStringLiteral("opener%1").arg(i));
                    QString error;
                    if (a.open(where, &error)) {
                        ++opened;
                        if (a.upgrade().happened())
                            ++upgraded;
                    } else {
                        errors[i] << error;
                    }
                }
                ++finished;
            };
            std::thread one(openOne, 0);
            std::thread two(openOne, 1);
            // Both wait for the lock: on a file in the busy handler, on a
            // server in the queue of the advisory lock.
            const auto waiting = [&] {
                if (finished > 0) // one did not wait
                    return true;
                if (engine == kSqlite)
                    return test::sleepsNow(openers[0]) && test::sleepsNow(openers[1]);
                QSqlQuery q(db);
                return q.exec(QStringLiteral("select count(*) from pg_locks where locktype='advisory' and "
                                             "not granted and database=(select oid from pg_database where "
                                             "datname=current_database())")) &&
                       q.next() && q.value(0).toInt() == 2;
            };
            const bool bothWaited = test::waitUntil(waiting);
            const int whileLocked = finished;
            // Checked once the openers are joined (a check that fails returns).
            const bool unlocked = lock.exec(
                engine == kSqlite ? QStringLiteral("ROLLBACK")
                                  : QStringLiteral("select pg_advisory_unlock(%1)").arg(schema::kServerLayoutLock));
            one.join();
            two.join();
            lock.finish();
            db.close();
            QVERIFY(unlocked);
            QVERIFY(bothWaited);
            QCOMPARE(whileLocked, 0);
            QVERIFY2(opened == 2, qPrintable(errors[0].join(u' ') + errors[1].join(u' ')));
            QCOMPARE(upgraded.load(), 1);
        }
        QSqlDatabase::removeDatabase(holder);
    }

    // A server database is never made an archive by opening it: init-archive
    // creates the tables once, and refuses to touch an existing archive.
    void serverNeedsInit()
    {
        const QString name = pg().newDatabase();
        QVERIFY(!name.isEmpty());
        const QString where = pg().url(name);
        Archive a;
        QString error;
        QVERIFY(!a.open(where, &error));
        QVERIFY2(error.contains(QStringLiteral("init-archive")), qPrintable(error));
        QVERIFY2(error.contains(name), qPrintable(error));
        test::CliRun r = test::runCli({QStringLiteral("--db"), where, QStringLiteral("list")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("init-archive")), qPrintable(r.err));

        r = test::runCli({QStringLiteral("init-archive"), where});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(name), qPrintable(r.out));
        QVERIFY(a.open(where, &error));
        QVERIFY(a.addDownloadWithReadings(QDateTime::currentDateTime(), numbered(2)) > 0);
        a.close();

        r = test::runCli({QStringLiteral("init-archive"), where});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("already")), qPrintable(r.err));
        r = test::runCli({QStringLiteral("--db"), where, QStringLiteral("list")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.count(u'\n'), 1); // the download is still there
    }

    // A connection that fails names the database and the host, and the
    // server's (or the system's) reason; a bad setting is refused before any
    // connection is tried.
    void connectionFailures_data()
    {
        QTest::addColumn<QString>("where"); // %1: the test server's URL of a database
        QTest::addColumn<QStringList>("named");
        QTest::newRow("no server on that port")
            << "postgresql://yltx@127.0.0.1:1/archive" << QStringList{"127.0.0.1:1", "archive", "refused"};
        QTest::newRow("no such database") << "%1_missing" << QStringList{"does not exist", "on 127.0.0.1"};
        QTest::newRow("no such host") << "postgresql://yltx@no-such-host.invalid/archive"
                                      << QStringList{"no-such-host.invalid", "archive"};
        QTest::newRow("password in the URL")
            << "postgresql://yltx:secret@127.0.0.1/archive" << QStringList{".pgpass", "PGPASSWORD"};
        QTest::newRow("password as a parameter")
            << "postgresql://yltx@127.0.0.1/archive?password=secret" << QStringList{".pgpass"};
        QTest::newRow("port not a number") << "postgresql://yltx@127.0.0.1:54x/archive" << QStringList{"port"};
        QTest::newRow("unknown service") << "service=no_such_service" << QStringList{"no_such_service"};
    }
    void connectionFailures()
    {
        QFETCH(QString, where);
        QFETCH(QStringList, named);
        if (where.contains(QLatin1String("%1")))
            where = where.arg(pg().url(QStringLiteral("yltx")));
        Archive a;
        QString error;
        QVERIFY(!a.open(where, &error));
        QVERIFY(!a.isOpen());
        for (const QString &n : named)
            QVERIFY2(error.contains(n), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("secret")), qPrintable(error));
    }

    // How a setting is read: a file, or the parts of a server's address.
    void locations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("options");
        QTest::newRow("file") << "bb.db" << false << "" << -1 << ""
                              << ""
                              << "";
        QTest::newRow("file with a colon") << "C:/data/postgresql.db" << false << "" << -1 << ""
                                           << ""
                                           << "";
        QTest::newRow("full URL") << "postgresql://lab@db.example.com:5433/archive?sslmode=require" << true
                                  << "db.example.com" << 5433 << "archive"
                                  << "lab"
                                  << "sslmode=require;connect_timeout=10";
        QTest::newRow("short scheme, no user, no port")
            << "postgres://10.0.0.5/yltx" << true << "10.0.0.5" << -1 << "yltx"
            << ""
            << "connect_timeout=10";
        QTest::newRow("IPv6") << "postgresql://lab@[::1]:6000/a" << true << "::1" << 6000 << "a"
                              << "lab"
                              << "connect_timeout=10";
        QTest::newRow("socket folder") << "postgresql://lab@%2Fvar%2Frun%2Fpostgresql/a?connect_timeout=3" << true
                                       << "/var/run/postgresql" << -1 << "a"
                                       << "lab"
                                       << "connect_timeout=3";
        QTest::newRow("host as parameter")
            << "postgresql:///a?host=/tmp/pg&port=5999" << true << "/tmp/pg" << 5999 << "a"
            << ""
            << "connect_timeout=10";
        QTest::newRow("service") << "service=lab" << true << "" << -1 << ""
                                 << ""
                                 << "service=lab";
    }
    void locations()
    {
        QFETCH(QString, text);
        QFETCH(bool, server);
        QString error;
        const std::optional<ArchiveLocation> loc = ArchiveLocation::parse(text, &error);
        QVERIFY2(loc, qPrintable(error));
        QCOMPARE(loc->isServer(), server);
        if (!server) {
            QCOMPARE(loc->file, text);
            return;
        }
        QTEST(loc->host, "host");
        QTEST(loc->port, "port");
        QTEST(loc->database, "database");
        QTEST(loc->user, "user");
        QTEST(loc->options, "options");
    }
};

int main(int argc, char *argv[])
{
    // Read-only files need a user that permission bits stop.
    yltx::test::reexecUnprivileged(argv);
    QCoreApplication app(argc, argv);
    TstArchiveEngines t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_archive_engines.moc"

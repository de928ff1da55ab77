// The archive file: what it accepts, the three statements, stores that are all
// or nothing (locks held elsewhere; the faults of a store on both engines are
// in tst_archive_engines), and times that local time skips.
#include "../englishmessages.h"
#include "../localzone.h"
#include "../testutil.h"
#include "lockwait.h"

#include "archive/Archive.h"
#include "archive/ArchiveModels.h"
#include "archive/ReadingSeries.h"

#include "archive/WallClock.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <thread>

using namespace yltx;

class TstArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;

    // Only names a file and does not create it. The missing file case and createEmpty, which
    // refuses an existing file, count on that.
    QString newPath() { return m_dir.filePath(QStringLiteral("a%1.db").arg(++m_n)); }

    // Runs SQL on a file through a connection of its own.
    static bool exec(const QString &path, const QStringList &statements)
    {
        bool ok = true;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            db.setDatabaseName(path);
            ok = db.open();
            QSqlQuery q(db);
            // After the first failure ok stays false and the remaining statements are skipped, so
            // false can mean a file that is only partly set up.
            for (const QString &s : statements)
                ok = ok && q.exec(s);
            db.close();
        }
        // removeDatabase wants no query or connection object left that uses the name, hence the
        // inner block around them.
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        return ok;
    }
    // Runs on the archive's own connection. A failed statement and a result without rows both give
    // an invalid QVariant, which toInt turns into 0.
    static QVariant scalar(Archive &a, const QString &sql)
    {
        QSqlQuery q(a.database());
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }
    static int count(Archive &a, const QString &sql) { return scalar(a, sql).toInt(); }

    // Readings 0..n-1 of one minute each; reading i has pressure = i.
    static QList<Reading> numbered(int n)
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

private Q_SLOTS:
    void refusesWhatIsNotAnArchive_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("text file") << "text";
        QTest::newRow("empty sqlite") << "empty";
        QTest::newRow("sub lacks wd") << "nowd";
        QTest::newRow("no main table") << "nomain";
        QTest::newRow("folder") << "folder";
    }
    void refusesWhatIsNotAnArchive()
    {
        QFETCH(QString, kind);
        const QString path = newPath();
        // The missing kind matches none of the branches, so nothing is created at its path.
        if (kind == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Standard Jet DB, not really\n");
        } else if (kind == QLatin1String("empty")) {
            // A proper SQLite file, but with neither main nor sub.
            QVERIFY(exec(path, {QStringLiteral("create table x(a)")}));
        } else if (kind == QLatin1String("nowd")) {
            // Only wd is absent; one column short is enough to be refused.
            QVERIFY(exec(path, {QStringLiteral("create table main(id integer primary key, xzsj datetime)"),
                                QStringLiteral("create table sub(id integer primary key, fid integer, rq datetime, "
                                               "yl double, dw varchar(10), dxh varchar(15), dw1 varchar(10))")}));
        } else if (kind == QLatin1String("nomain")) {
            // Here sub has the columns it needs and main alone is missing.
            QVERIFY(exec(path, {QStringLiteral("create table sub(id integer primary key, fid integer, rq datetime, "
                                               "yl double, dw varchar(10), dxh varchar(15), dw1 varchar(10), "
                                               "wd varchar(20))")}));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        }
        // Read inside a lambda so that the file is closed again before the archive tries it. A
        // folder or a missing path gives an empty array.
        const QByteArray before = QFileInfo(path).isFile() ? [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }() : QByteArray();

        Archive a;
        QString error;
        QVERIFY(!a.open(path, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!a.isOpen());
        // A refused file is left as it was, and a missing one is not created.
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFileInfo::exists(path));
        if (kind == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
    }

    void acceptsArchiveWithExtraColumns()
    {
        // Columns in another order and extra columns are fine: fields go by name.
        const QString path = newPath();
        QVERIFY(exec(
            path,
            {QStringLiteral("create table main(xzsj datetime, id integer primary key autoincrement, note text)"),
             QStringLiteral("create table sub(wd varchar(20), dw1 varchar(10), dxh varchar(15), "
                            "dw varchar(10), yl double, rq datetime, fid integer, "
                            "id integer primary key autoincrement, extra int)"),
             QStringLiteral("insert into main(xzsj) values('2024-05-01 14:30:00')"),
             QStringLiteral("insert into sub(fid,rq,yl,dw,wd) values(1,'2024-05-01 10:00:00',1.5,'MPa','21.5')")}));
        Archive a;
        QVERIFY(a.open(path));
        const auto list = a.listDownloads();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].readingCount, 1);
        const auto rows = a.readings(list[0].id);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].unit, QStringLiteral("MPa"));
        QCOMPARE(rows[0].pressure, 1.5);
        QCOMPARE(rows[0].temperature, QStringLiteral("21.5"));
        QVERIFY(rows[0].signal.isNull());
        QCOMPARE(rows[0].time, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        // Opening gives an older archive the index the list needs.
        QCOMPARE(scalar(a, QStringLiteral("select count(*) from sqlite_master where type='index' and tbl_name='sub'"))
                     .toInt(),
                 1);
    }

    void emptyArchiveFromSchema()
    {
        const QString path = newPath();
        QVERIFY(Archive::createEmpty(path));
        QVERIFY(!Archive::createEmpty(path)); // never over an existing file
        Archive a;
        QVERIFY(a.open(path));
        QVERIFY(a.listDownloads().isEmpty());
        QCOMPARE(scalar(a, QStringLiteral("PRAGMA user_version")).toInt(), Archive::kSchemaVersion);
        // In this mode a writer does not block readers; lockHeldElsewhere checks that reading goes
        // on under a lock.
        QCOMPARE(scalar(a, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(scalar(a, QStringLiteral("select count(*) from sqlite_master where name='sub_fid'")).toInt(), 1);
    }

    void listDetailAndStoredText()
    {
        const QString path = newPath();
        QList<qint64> ids;
        const QDateTime t1(QDate(2024, 5, 1), QTime(14, 30, 5));
        const QDateTime t2(QDate(2024, 6, 2), QTime(9, 15));
        QVERIFY(test::makeArchive(path, {{t1, 3}, {t2, 0}}, &ids));
        Archive a;
        QVERIFY(a.open(path));
        const auto list = a.listDownloads();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].id, ids[1]);      // newest first
        QCOMPARE(list[0].readingCount, 0); // a download without readings is listed with 0
        QCOMPARE(list[1].readingCount, 3);
        QCOMPARE(list[1].downloadedAt, t1);
        // Date-times are stored as plain text that SQLite's own functions read.
        QCOMPARE(scalar(a, QStringLiteral("select xzsj from main where id=%1").arg(ids[0])).toString(),
                 QStringLiteral("2024-05-01 14:30:05"));
        QCOMPARE(scalar(a, QStringLiteral("select strftime('%H', xzsj) from main where id=%1").arg(ids[0])).toString(),
                 QStringLiteral("14"));
        const auto rows = a.readings(ids[0]);
        QCOMPARE(rows.size(), 3);
        for (const Reading &r : rows)
            QCOMPARE(r.downloadId, ids[0]);
        QVERIFY(a.readings(ids[1]).isEmpty());
        QVERIFY(a.readings(0).isEmpty());

        DownloadListModel m;
        QVERIFY(m.reload(a));
        QCOMPARE(m.data(m.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("2024-05-01 14:30:05"));
        QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("下载时间"));
        QCOMPARE(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("记录数"));
        RecordTableModel r;
        QVERIFY(r.load(a, ids[0]));
        const QStringList titles{QStringLiteral("时间"),   QStringLiteral("压力"), QStringLiteral("单位"),
                                 QStringLiteral("电信号"), QStringLiteral("单位"), QStringLiteral("温度 ℃")};
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(r.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
        QVERIFY(!r.data(r.index(0, RecordTableModel::ColSignal), Qt::EditRole).isValid()); // empty field
    }

    void valuesAreBoundNotPasted()
    {
        const QString path = newPath();
        QVERIFY(Archive::createEmpty(path));
        Archive a;
        QVERIFY(a.open(path));
        const qint64 id = a.addDownload(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
        QVERIFY(id > 0);
        Reading r;
        r.time = QDateTime(QDate(2025, 1, 2), QTime(3, 0));
        r.pressure = -0.25;
        r.unit = QStringLiteral("kPa'); drop table sub; --");
        r.signal = QStringLiteral("12.3450");
        r.signalUnit = QStringLiteral("0通1断");
        QVERIFY(a.addReadings(id, {r}));
        const auto rows = a.readings(id);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].unit, r.unit);
        QCOMPARE(rows[0].signalUnit, r.signalUnit);
        QVERIFY(rows[0].temperature.isNull());
        QCOMPARE(rows[0].pressure, -0.25);
    }

    // First a plain deletion, which must leave the other download's readings alone, then one that
    // the database refuses halfway.
    void deleteIsAllOrNothing()
    {
        const QString path = newPath();
        QList<qint64> ids;
        const QDateTime t(QDate(2024, 1, 1), QTime(8, 0));
        QVERIFY(test::makeArchive(path, {{t, 4}, {t.addDays(1), 2}}, &ids));
        Archive a;
        QVERIFY(a.open(path));
        QVERIFY(a.deleteDownload(ids[0]));
        QCOMPARE(a.listDownloads().size(), 1);
        QCOMPARE(scalar(a, QStringLiteral("select count(*) from sub where fid=%1").arg(ids[0])).toInt(), 0);
        QCOMPARE(scalar(a, QStringLiteral("select count(*) from sub where fid=%1").arg(ids[1])).toInt(), 2);

        // When removing the download row fails, its readings stay too.
        QSqlQuery q(a.database());
        // The trigger guards main only, so deleting from sub would succeed by itself. That the two
        // readings are still there afterwards shows that neither part goes through without the
        // other.
        QVERIFY(q.exec(
            QStringLiteral("create trigger keep before delete on main begin select raise(abort,'locked'); end")));
        QString error;
        QVERIFY(!a.deleteDownload(ids[1], &error));
        // The text raised by the trigger has to reach the caller.
        QVERIFY(error.contains(QStringLiteral("locked")));
        QCOMPARE(scalar(a, QStringLiteral("select count(*) from sub where fid=%1").arg(ids[1])).toInt(), 2);
        QCOMPARE(a.listDownloads().size(), 1);
    }

    // Another connection holds the write lock longer than the busy timeout:
    // every write fails with the database's reason and stores nothing.
    void lockHeldElsewhere()
    {
        // The reason in the English yltx-cli prints (tst_download_cli compares the same).
        const test::EnglishMessages english;
        const QString path = newPath();
        QList<qint64> ids;
        QVERIFY(test::makeArchive(path, {{QDateTime(QDate(2024, 1, 1), QTime(8, 0)), 2}}, &ids));
        Archive a;
        QVERIFY(a.open(path));
        QCOMPARE(a.busyTimeoutMs(), Archive::kDefaultBusyTimeoutMs);
        a.setBusyTimeoutMs(100);
        QVERIFY(a.checkWritable());
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery lock(other);
            QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));

            const QString locked = QStringLiteral("database is locked (another program is writing to the archive; "
                                                  "try again once it has finished)");
            QString error;
            QVERIFY(!a.checkWritable(&error));
            QCOMPARE(error, locked);
            error.clear();
            QCOMPARE(a.addDownloadWithReadings(QDateTime::currentDateTime(), numbered(3), nullptr, &error), 0);
            QCOMPARE(error, locked);
            error.clear();
            QCOMPARE(a.addDownload(QDateTime::currentDateTime(), &error), 0);
            QCOMPARE(error, locked);
            error.clear();
            QVERIFY(!a.addReadings(ids[0], numbered(2), &error));
            QCOMPARE(error, locked);
            error.clear();
            StoreFault fault = StoreFault::None;
            QCOMPARE(a.addReading(ids[0], numbered(1).first(), &error, &fault), 0);
            QCOMPARE(fault, StoreFault::Failed);
            QCOMPARE(error, locked);
            error.clear();
            QVERIFY(!a.deleteDownload(ids[0], &error));
            QCOMPARE(error, locked);
            // Reading goes on meanwhile.
            QCOMPARE(a.listDownloads().size(), 1);
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("locker"));
        QVERIFY(a.checkWritable());
        QCOMPARE(count(a, QStringLiteral("select count(*) from main")), 1);
        QCOMPARE(count(a, QStringLiteral("select count(*) from sub")), 2);
        QVERIFY(a.addDownloadWithReadings(QDateTime::currentDateTime(), numbered(3)) > 0);
    }

    // A lock given back within the busy timeout is waited for: the store goes in.
    void lockGivenBackInTime()
    {
        const QString path = newPath();
        QVERIFY(Archive::createEmpty(path));
        Archive a;
        QVERIFY(a.open(path));
        std::atomic<bool> locked{false};
        std::atomic<bool> lockOk{false};
        std::atomic<bool> waitedFor{false};
        std::atomic<bool> stored{false};
        const long storer = test::threadId();
        std::thread holder([&] {
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
                other.setDatabaseName(path);
                QSqlQuery q(other);
                lockOk = other.open() && q.exec(QStringLiteral("BEGIN IMMEDIATE"));
                locked = true;
                // Given back once the store waits for it (a store that gave up
                // at once did not).
                test::waitUntil([&] { return stored || test::sleepsNow(storer); });
                waitedFor = !stored;
                q.exec(QStringLiteral("ROLLBACK"));
                q.finish();
                other.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        });
        while (!locked)
            std::this_thread::yield();
        QString error;
        const qint64 id = a.addDownloadWithReadings(QDateTime::currentDateTime(), numbered(3), nullptr, &error);
        stored = true;
        holder.join();
        QVERIFY(lockOk);
        QVERIFY(waitedFor);
        QVERIFY2(id > 0, qPrintable(error));
        QCOMPARE(a.readings(id).size(), 3);
    }

    // A gauge's clock has no daylight saving: a reading in the hour that local
    // time skips in spring keeps its clock time when read back.
    void timeLocalTimeSkips()
    {
        const test::LocalZoneForTest berlin("Europe/Berlin");
        QVERIFY(!QDateTime(QDate(2026, 3, 29), QTime(2, 30), Qt::LocalTime).isValid()); // in the gap here

        const QString path = newPath();
        QVERIFY(Archive::createEmpty(path));
        Archive a;
        QVERIFY(a.open(path));
        const QDateTime gap = wallClock(QDate(2026, 3, 29), QTime(2, 30));
        const QDateTime before = wallClock(QDate(2026, 3, 29), QTime(1, 59, 59));
        QVERIFY(gap.isValid());
        Reading r;
        r.time = gap;
        r.pressure = 1.5;
        Reading s = r;
        s.time = before;
        const qint64 id = a.addDownloadWithReadings(gap, {s, r});
        QVERIFY(id > 0);
        QCOMPARE(scalar(a, QStringLiteral("select rq from sub where yl=1.5 and rq like '%02:30%'")).toString(),
                 QStringLiteral("2026-03-29 02:30:00"));

        const QList<Reading> rows = a.readings(id);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].time.date(), QDate(2026, 3, 29));
        QCOMPARE(rows[0].time.time(), QTime(1, 59, 59));
        QCOMPARE(rows[1].time.date(), QDate(2026, 3, 29));
        QCOMPARE(rows[1].time.time(), QTime(2, 30));
        QCOMPARE(RecordTableModel::displayTime(rows[1].time), QStringLiteral("2026-03-29 02:30:00"));
        QCOMPARE(Archive::toDbText(rows[1].time), QStringLiteral("2026-03-29 02:30:00"));
        QCOMPARE(Archive::toDbText(a.listDownloads().first().downloadedAt), QStringLiteral("2026-03-29 02:30:00"));
        const DownloadDetails listed = a.listDetails({}, nullptr, Archive::ListedFields::Shown).first();
        QCOMPARE(Archive::toDbText(listed.downloadedAt), QStringLiteral("2026-03-29 02:30:00"));
        QCOMPARE(listed.spanText(), QStringLiteral("2026-03-29 01:59:59 – 2026-03-29 02:30:00"));
    }

    // Stored texts read back field by field.
    void readsStoredTimes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("readBack"); // empty: no time
        QTest::newRow("date and time") << "2024-05-01 14:30:05"
                                       << "2024-05-01 14:30:05";
        QTest::newRow("ISO with T") << "2024-05-01T14:30:05"
                                    << "2024-05-01 14:30:05";
        QTest::newRow("without seconds") << "2024-05-01 14:30"
                                         << "2024-05-01 14:30:00";
        QTest::newRow("with milliseconds") << "2024-05-01 14:30:05.250"
                                           << "2024-05-01 14:30:05";
        QTest::newRow("date only") << "2024-05-01"
                                   << "2024-05-01 00:00:00";
        QTest::newRow("no such day") << "2024-02-30 10:00:00"
                                     << "";
        QTest::newRow("leap day, last second") << "2024-02-29 23:59:59"
                                               << "2024-02-29 23:59:59";
        QTest::newRow("year before 1000") << "0999-01-02 03:04:05"
                                          << "0999-01-02 03:04:05";
        QTest::newRow("hour 24 is the end of the day, as in ISO") << "2024-05-01 24:00:00"
                                                                  << "2024-05-02 00:00:00";
        QTest::newRow("month 13") << "2024-13-01 10:00:00"
                                  << "";
        QTest::newRow("a letter in the hour") << "2024-05-01 1x:30:05"
                                              << "";
        QTest::newRow("seconds 60") << "2024-05-01 10:00:60"
                                    << "";
        QTest::newRow("not a time") << "gestern"
                                    << "";
    }
    // The temperature and signal texts of readings as the chart's numbers.
    void seriesReadStoredNumbers_data()
    {
        QTest::addColumn<QString>("storedTemperature");
        QTest::addColumn<QString>("storedSignal");
        QTest::addColumn<QString>("storedSignalUnit");
        QTest::addColumn<double>("temperature"); // NaN: none
        QTest::addColumn<double>("signal");
        const double none = kNoValue;
        QTest::newRow("plain") << "21.5"
                               << "12.25"
                               << "mA" << 21.5 << 12.25;
        QTest::newRow("with their units") << "21.5℃"
                                          << "12.25 mA"
                                          << "mA" << 21.5 << 12.25;
        QTest::newRow("degrees written out, spaces") << " -3.0 °C "
                                                     << "+4"
                                                     << "mA" << -3.0 << 4.0;
        QTest::newRow("a point at either end") << "20."
                                               << ".5"
                                               << "V" << 20.0 << 0.5;
        QTest::newRow("exponent") << "2.5e1"
                                  << "1E-3"
                                  << "V" << 25.0 << 0.001;
        QTest::newRow("not numbers") << "--"
                                     << "1,5"
                                     << "mA" << none << none;
        QTest::newRow("two numbers, infinity") << "21 22"
                                               << "inf"
                                               << "mA" << none << none;
        QTest::newRow("full-width digits") << "２１"
                                           << "nan"
                                           << "mA" << none << none;
    }
    void seriesReadStoredNumbers()
    {
        QFETCH(QString, storedTemperature);
        QFETCH(QString, storedSignal);
        QFETCH(QString, storedSignalUnit);
        QFETCH(double, temperature);
        QFETCH(double, signal);
        Reading r;
        r.time = QDateTime(QDate(2024, 5, 1), QTime(8, 0));
        r.pressure = 100;
        r.unit = QStringLiteral("kPa");
        r.temperature = storedTemperature;
        r.signal = storedSignal;
        r.signalUnit = storedSignalUnit;
        const SeriesSet s = seriesFromReadings({r});
        QCOMPARE(s.size(), size_t(1));
        const auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
        QVERIFY2(same(s.temperature().v[0], temperature), qPrintable(QString::number(s.temperature().v[0])));
        QVERIFY2(same(s.signal().v[0], signal), qPrintable(QString::number(s.signal().v[0])));
    }

    void readsStoredTimes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, readBack);
        const QDateTime dt = Archive::fromDbValue(stored);
        QCOMPARE(dt.isValid() ? Archive::toDbText(dt) : QString(), readBack);
        // The same text read as the UTF-8 bytes a file stores (as a list reads it).
        const QDateTime fromBytes = Archive::fromDbValue(stored.toUtf8());
        QCOMPARE(fromBytes.isValid() ? Archive::toDbText(fromBytes) : QString(), readBack);
    }

    // A stored fraction of a second is read as a fraction, however many of
    // its three digits are written (a server leaves trailing zeros out).
    void readsFractionsOfSeconds_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("msec");
        QTest::newRow("none") << "2024-05-01 14:30:05" << 0;
        QTest::newRow("three digits") << "2024-05-01 14:30:05.250" << 250;
        // The digits count from the point: .25 is 250 ms and .2 is 200 ms. Read as whole numbers
        // they would wrongly give 25 and 2.
        QTest::newRow("two digits") << "2024-05-01 14:30:05.25" << 250;
        QTest::newRow("one digit") << "2024-05-01 14:30:05.2" << 200;
        // The zeros in front count: .007 is 7 ms and not 700.
        QTest::newRow("leading zeros") << "2024-05-01 14:30:05.007" << 7;
        // Digits beyond the third do not make the text invalid: .123456 gives 123 ms.
        QTest::newRow("microseconds") << "2024-05-01 14:30:05.123456" << 123;
    }
    void readsFractionsOfSeconds()
    {
        QFETCH(QString, stored);
        QFETCH(int, msec);
        const QDateTime dt = Archive::fromDbValue(stored);
        QVERIFY(dt.isValid());
        QCOMPARE(dt.date(), QDate(2024, 5, 1));
        QCOMPARE(dt.time(), QTime(14, 30, 5, msec));
    }

    // Every time a user types or a CSV file holds is read by one parser: its
    // fields as written, in any zone; an hour local time skips (Berlin, the
    // last Sunday of March) reads like any other.
    void readsTypedTimes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("read"); // wallClockText with milliseconds; empty: refused
        QTest::addColumn<bool>("hasTime");
        const QString gap = QStringLiteral("2024-03-31 02:30:00.000");
        QTest::newRow("dash form") << "2024-05-01 14:30:05"
                                   << "2024-05-01 14:30:05.000" << true;
        QTest::newRow("dash form in the skipped hour") << "2024-03-31 02:30:00" << gap << true;
        QTest::newRow("slash form in the skipped hour") << "2024/3/31 2:30:00" << gap << true;
        QTest::newRow("slash form, two-digit fields") << "2024/03/31 02:30:00" << gap << true;
        QTest::newRow("T before the time") << "2024-03-31T02:30:00" << gap << true;
        QTest::newRow("without seconds") << "2024/3/31 2:30" << gap << true;
        QTest::newRow("spaces around and between") << "  2024-03-31   2:30 " << gap << true;
        QTest::newRow("milliseconds") << "2024-03-31 02:30:00.250"
                                      << "2024-03-31 02:30:00.250" << true;
        QTest::newRow("one digit of fraction") << "2024/3/31 2:30:00.5"
                                               << "2024-03-31 02:30:00.500" << true;
        QTest::newRow("leading zeros of fraction") << "2024-05-01 14:30:05.007"
                                                   << "2024-05-01 14:30:05.007" << true;
        QTest::newRow("microseconds dropped") << "2024-05-01 14:30:05.123999"
                                              << "2024-05-01 14:30:05.123" << true;
        QTest::newRow("a day alone") << "2024/3/31"
                                     << "2024-03-31 00:00:00.000" << false;
        QTest::newRow("no such day") << "2024-02-30 10:00:00"
                                     << "" << false;
        QTest::newRow("hour 24") << "2024-05-01 24:00:00"
                                 << "" << false;
        QTest::newRow("minute of one digit") << "2024-05-01 14:3"
                                             << "" << false;
        QTest::newRow("separators mixed") << "2024/05-01 14:30"
                                          << "" << false;
        QTest::newRow("seven digits of fraction") << "2024-05-01 14:30:05.1234567"
                                                  << "" << false;
        QTest::newRow("empty fraction") << "2024-05-01 14:30:05."
                                        << "" << false;
        QTest::newRow("a zone after it") << "2024-05-01 14:30:05+02:00"
                                         << "" << false;
        QTest::newRow("two-digit year") << "24-05-01 14:30:05"
                                        << "" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void readsTypedTimes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, read);
        QFETCH(bool, hasTime);
        const test::LocalZoneForTest berlin("Europe/Berlin");
        const std::optional<TypedWallClock> t = readWallClock(typed);
        QCOMPARE(t.has_value(), !read.isEmpty());
        if (!t)
            return;
        QCOMPARE(t->hasTime, hasTime);
        QVERIFY(t->dateTime().isValid());
        QCOMPARE(wallClockText(t->dateTime(), true), read);
        QCOMPARE(wallClockText(t->dateTime()), read.left(19));
    }

    // The days a search names are the gauge's wall clock: a day whose midnight
    // local time skips (Santiago, the second Sunday of September) still starts
    // there, and the last day holds its last fraction of a second.
    void searchedDaysAreWallClockDays()
    {
        const test::LocalZoneForTest santiago("America/Santiago");
        QVERIFY(!QDateTime(QDate(2022, 9, 11), QTime(0, 0), Qt::LocalTime).isValid()); // skipped here
        const QString path = newPath();
        QVERIFY(Archive::createEmpty(path));
        Archive a;
        QVERIFY(a.open(path));
        // One download a day around the skipped midnight, one reading each at
        // the last moment of its day.
        QList<qint64> ids;
        for (int day = 9; day <= 12; ++day) {
            Reading r;
            r.time = wallClock(QDate(2022, 9, day), QTime(23, 59, 59, 500));
            r.pressure = day;
            r.unit = QStringLiteral("kPa");
            ids << a.addDownloadWithReadings(wallClock(QDate(2022, 9, 13), QTime(8, 0)), {r});
            QVERIFY(ids.last() > 0);
        }
        const auto found = [&a](const QDate &from, const QDate &to) {
            DownloadFilter f;
            f.from = from;
            f.to = to;
            QList<qint64> out;
            for (const DownloadDetails &d : a.listDetails(f))
                out.prepend(d.id);
            return out;
        };
        QCOMPARE(found(QDate(2022, 9, 11), QDate()), (QList<qint64>{ids[2], ids[3]}));
        QCOMPARE(found(QDate(2022, 9, 11), QDate(2022, 9, 11)), QList<qint64>{ids[2]});
        QCOMPARE(found(QDate(), QDate(2022, 9, 10)), (QList<qint64>{ids[0], ids[1]}));
    }

    // The record grid shows a download's times to the millisecond where they
    // have fractions of a second, and to the second otherwise; a live
    // recording's first fraction turns the rows above to milliseconds too.
    void gridShowsMillisecondsOfItsDownload()
    {
        const QString path = newPath();
        QVERIFY(Archive::createEmpty(path));
        Archive a;
        QVERIFY(a.open(path));
        const QDateTime t0 = wallClock(QDate(2024, 5, 1), QTime(14, 30, 5));
        QList<Reading> whole = test::sampleReadings(t0);
        QList<Reading> live = whole;
        live[1].time = live[0].time.addMSecs(250); // two readings in one second
        const qint64 wholeId = a.addDownloadWithReadings(t0, whole);
        const qint64 liveId = a.addDownloadWithReadings(t0, live);
        QVERIFY(wholeId > 0 && liveId > 0);

        RecordTableModel m;
        QVERIFY(m.load(a, wholeId));
        QVERIFY(!m.showsMilliseconds());
        QCOMPARE(m.index(0, RecordTableModel::ColTime).data().toString(), QStringLiteral("2024-05-01 14:30:05"));
        QVERIFY(m.load(a, liveId));
        QVERIFY(m.showsMilliseconds());
        QCOMPARE(m.index(0, RecordTableModel::ColTime).data().toString(), QStringLiteral("2024-05-01 14:30:05.000"));
        QCOMPARE(m.index(1, RecordTableModel::ColTime).data().toString(), QStringLiteral("2024-05-01 14:30:05.250"));
        QCOMPARE(m.index(1, RecordTableModel::ColTime).data(Qt::EditRole).toDateTime().time().msec(), 250);

        // Readings arriving one by one, as a recording's do.
        RecordTableModel grown;
        QVERIFY(grown.load(a, wholeId));
        QSignalSpy changed(&grown, &QAbstractItemModel::dataChanged);
        Reading next = whole.last();
        next.time = next.time.addSecs(1);
        grown.append(next);
        QCOMPARE(changed.size(), 0);
        next.time = next.time.addMSecs(100);
        grown.append(next);
        QVERIFY(grown.showsMilliseconds());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 3);
        QCOMPARE(grown.index(0, RecordTableModel::ColTime).data().toString(),
                 QStringLiteral("2024-05-01 14:30:05.000"));
        QCOMPARE(grown.index(4, RecordTableModel::ColTime).data().toString(),
                 QStringLiteral("2024-05-01 15:30:06.100"));
    }

    void storingIsAllOrNothing()
    {
        const QString path = newPath();
        QVERIFY(Archive::createEmpty(path));
        Archive a;
        QVERIFY(a.open(path));
        const qint64 id = a.addDownload(QDateTime::currentDateTime());
        QSqlQuery q(a.database());
        QVERIFY(q.exec(QStringLiteral("create trigger nope before insert on sub when new.yl < 0 "
                                      "begin select raise(abort,'negative'); end")));
        QList<Reading> rows(3);
        for (int i = 0; i < 3; ++i) {
            rows[i].time = QDateTime(QDate(2024, 1, 1), QTime(0, i));
            rows[i].pressure = i == 2 ? -1 : i;
            rows[i].unit = QStringLiteral("kPa");
        }
        QVERIFY(!a.addReadings(id, rows));
        QCOMPARE(a.readings(id).size(), 0);
    }
};

// Nothing here needs a widget, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TstArchive)
#include "tst_archive.moc"

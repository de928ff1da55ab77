// The archive's layout versions: an older archive is upgraded once after a
// backup copy and keeps every reading; a current one is opened without a byte
// changed; a newer one is refused in every mode; an upgrade that cannot be
// made leaves the file as it was; a read-only archive is read as it is. Also
// what yltx-cli says about it. Runs as the unprivileged user nobody, so that
// read-only files are read-only (see unprivileged.h).
#include "../englishmessages.h"
#include "../testutil.h"
#include "../unprivileged.h"
#include "lockwait.h"

#include "archive/Archive.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace yltx;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// SQLite's file header says which journal the file uses: 1 rollback, 2 WAL.
int journalInHeader(const QString &path)
{
    const QByteArray b = fileBytes(path);
    return b.size() > 19 && b[18] == b[19] ? int(b[18]) : -1;
}

// A connection of the test's own (a writer, a reader, another program).
class Conn
{
public:
    Conn(const QString &name, const QString &path) : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
    }
    ~Conn()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql);
    }
    QVariant value(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

private:
    QString m_name;
};

// One value read from a file through a connection of its own.
QVariant valueIn(const QString &path, const QString &sql)
{
    Conn c(QStringLiteral("peek"), path);
    return c.value(sql);
}

QVariant valueIn(const Archive &a, const QString &sql)
{
    QSqlQuery q(a.database());
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// The tables a version-2 archive has beside main and sub, as another copy of
// the program makes them.
bool createDetailsTables(Conn &c)
{
    return c.exec(QStringLiteral(
               "CREATE TABLE download_info(fid INTEGER NOT NULL PRIMARY KEY, uuid VARCHAR(36) NOT NULL UNIQUE, "
               "kind VARCHAR(10), model VARCHAR(40), range_low VARCHAR(20), range_high VARCHAR(20), "
               "range_unit VARCHAR(10), signal_model INTEGER, port VARCHAR(255), started TIMESTAMP, ended TIMESTAMP, "
               "first_rq TIMESTAMP, last_rq TIMESTAMP, readings INTEGER NOT NULL DEFAULT 0, site VARCHAR(200), "
               "operator_name VARCHAR(100), note VARCHAR(4000))")) &&
           c.exec(QStringLiteral("CREATE TABLE note_history(fid INTEGER NOT NULL, seq INTEGER NOT NULL, field "
                                 "VARCHAR(20) NOT NULL, old_text VARCHAR(4000), new_text VARCHAR(4000), changed "
                                 "TIMESTAMP NOT NULL, PRIMARY KEY (fid, seq))"));
}

// The tables a version-3 archive adds, as another copy of the program makes them.
bool createCalibrationTables(Conn &c)
{
    return c.exec(QStringLiteral(
               "CREATE TABLE calibration(id INTEGER PRIMARY KEY AUTOINCREMENT, uuid VARCHAR(36) NOT NULL UNIQUE, "
               "certificate VARCHAR(100) NOT NULL UNIQUE, calibrated_on DATE NOT NULL, due_months INTEGER NOT NULL, "
               "due_date DATE NOT NULL, started TIMESTAMP, finished TIMESTAMP, operator_name VARCHAR(100), "
               "temperature DOUBLE, humidity DOUBLE, verdict VARCHAR(12) NOT NULL, failure_criterion VARCHAR(12), "
               "failure_cycle INTEGER, failure_point INTEGER, failure_direction VARCHAR(4), failure_pressure DOUBLE, "
               "failure_value DOUBLE, failure_limit DOUBLE, gauge_kind VARCHAR(12) NOT NULL, gauge_maker "
               "VARCHAR(100), gauge_model VARCHAR(100), gauge_serial VARCHAR(100), gauge_low DOUBLE NOT NULL, "
               "gauge_high DOUBLE NOT NULL, gauge_unit VARCHAR(10) NOT NULL, gauge_resolution DOUBLE NOT NULL, "
               "class_family VARCHAR(12) NOT NULL, class_name VARCHAR(100), class_percent DOUBLE NOT NULL, "
               "class_percent_middle DOUBLE, class_percent_last DOUBLE, standard_model VARCHAR(100), standard_serial "
               "VARCHAR(100), standard_low DOUBLE NOT NULL, standard_high DOUBLE NOT NULL, standard_unit VARCHAR(10) "
               "NOT NULL, standard_accuracy_kind VARCHAR(10) NOT NULL, standard_accuracy DOUBLE NOT NULL, "
               "standard_accuracy_unit VARCHAR(10), points VARCHAR(4000) NOT NULL, cycles INTEGER NOT NULL, tapped "
               "INTEGER NOT NULL, stable_change DOUBLE NOT NULL, stable_ms INTEGER NOT NULL)")) &&
           c.exec(QStringLiteral("CREATE INDEX calibration_gauge ON calibration(gauge_model, gauge_serial)")) &&
           c.exec(QStringLiteral("CREATE TABLE calibration_run(calibration_id INTEGER NOT NULL, kind VARCHAR(10) NOT "
                                 "NULL, started TIMESTAMP, ended TIMESTAMP, records INTEGER NOT NULL, replaced "
                                 "INTEGER NOT NULL, PRIMARY KEY (calibration_id, kind))")) &&
           c.exec(QStringLiteral(
               "CREATE TABLE calibration_record(calibration_id INTEGER NOT NULL, run VARCHAR(10) NOT NULL, seq "
               "INTEGER NOT NULL, cycle INTEGER NOT NULL, point INTEGER NOT NULL, pressure DOUBLE NOT NULL, direction "
               "VARCHAR(4) NOT NULL, standard DOUBLE, standard_spread DOUBLE NOT NULL, standard_count INTEGER NOT "
               "NULL, reading DOUBLE, reading_after_tap DOUBLE, recorded TIMESTAMP, replaced INTEGER NOT NULL, "
               "PRIMARY KEY (calibration_id, run, seq))")) &&
           c.exec(QStringLiteral("CREATE TABLE standard_accuracy(model VARCHAR(100) NOT NULL, serial VARCHAR(100) NOT "
                                 "NULL, kind VARCHAR(10) NOT NULL, accuracy DOUBLE NOT NULL, unit VARCHAR(10), entered "
                                 "TIMESTAMP, PRIMARY KEY (model, serial))"));
}

// The tables of groups of downloads, as another copy of the program makes them.
bool createGroupTables(Conn &c)
{
    return c.exec(QStringLiteral("CREATE TABLE download_group(id INTEGER PRIMARY KEY AUTOINCREMENT, uuid VARCHAR(36) "
                                 "NOT NULL UNIQUE, started TIMESTAMP, ended TIMESTAMP, name VARCHAR(200), site "
                                 "VARCHAR(200), operator_name VARCHAR(100), note VARCHAR(4000))")) &&
           c.exec(QStringLiteral("CREATE TABLE group_member(group_id INTEGER NOT NULL, fid INTEGER NOT NULL UNIQUE, "
                                 "seq INTEGER NOT NULL, PRIMARY KEY (group_id, seq))"));
}

constexpr QFile::Permissions kReadOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kWritableFile = kReadOnlyFile | QFile::WriteOwner;
constexpr QFile::Permissions kReadOnlyFolder = kReadOnlyFile | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
constexpr QFile::Permissions kWritableFolder = kReadOnlyFolder | QFile::WriteOwner;

} // namespace

class TstMigrations : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    int m_n = 0;
    QStringList m_lockedFolders; // made writable again at the end, so that they can be removed

    // A folder of its own for each archive, so that every file an open
    // leaves behind shows.
    QString newArchivePath()
    {
        const QString dir = m_root.filePath(QString::number(++m_n));
        QDir().mkpath(dir);
        return dir + QStringLiteral("/bb.db");
    }
    static QStringList folderOf(const QString &path)
    {
        return QDir(QFileInfo(path).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    bool makeReadOnly(const QString &path)
    {
        const QString dir = QFileInfo(path).absolutePath();
        m_lockedFolders << dir;
        return QFile::setPermissions(path, kReadOnlyFile) && QFile::setPermissions(dir, kReadOnlyFolder);
    }

    // The readings of the original archive (testutil.h) are all there, through
    // the list and detail statements.
    static void originalReadingsKept(const Archive &a)
    {
        const QList<DownloadRow> list = a.listDownloads();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].id, 2);
        QCOMPARE(list[0].readingCount, 1);
        QCOMPARE(list[1].readingCount, 2);
        QCOMPARE(list[1].downloadedAt, QDateTime(QDate(2024, 5, 1), QTime(14, 30)));
        const QList<Reading> block = a.readings(1);
        QCOMPARE(block.size(), 2);
        QCOMPARE(block[0].pressure, 100.0);
        QCOMPARE(block[1].pressure, 100.5);
        QCOMPARE(block[1].temperature, QStringLiteral("25.5"));
        QVERIFY(block[1].signal.isNull());
        const QList<Reading> text = a.readings(2);
        QCOMPARE(text.size(), 1);
        QCOMPARE(text[0].time, QDateTime(QDate(2024, 6, 2), QTime(9, 14)));
        QCOMPARE(text[0].pressure, -0.25);
        QCOMPARE(text[0].signal, QStringLiteral("4.012"));
        QCOMPARE(text[0].signalUnit, QStringLiteral("mA"));
        QVERIFY(text[0].temperature.isNull());
    }

    // The core's messages are compared with the English yltx-cli prints.
    yltx::test::EnglishMessages m_english;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_root.isValid()); }
    void cleanupTestCase()
    {
        for (const QString &dir : std::as_const(m_lockedFolders))
            QFile::setPermissions(dir, kWritableFolder);
    }

    // An original archive opened for writing (also for browsing, when it can
    // be written) becomes version 1 with its backup, keeps every reading, and
    // the statements work on it. Opened again, nothing more happens.
    void upgradesTheOriginalLayout_data()
    {
        QTest::addColumn<Archive::OpenMode>("mode");
        QTest::addColumn<bool>("touchedBefore"); // an older yltx gave it WAL and the index, not the version
        QTest::newRow("read-write") << Archive::OpenMode::ReadWrite << false;
        QTest::newRow("browse, writable") << Archive::OpenMode::Browse << false;
        QTest::newRow("read-write, WAL and index already there") << Archive::OpenMode::ReadWrite << true;
    }
    void upgradesTheOriginalLayout()
    {
        QFETCH(Archive::OpenMode, mode);
        QFETCH(bool, touchedBefore);
        const QString path = newArchivePath();
        QVERIFY(test::makeOriginalArchive(path));
        if (touchedBefore) {
            Conn older(QStringLiteral("older"), path);
            QVERIFY(older.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            QVERIFY(older.exec(QStringLiteral("CREATE INDEX sub_fid ON sub(fid)")));
        }
        QCOMPARE(journalInHeader(path), touchedBefore ? 2 : 1);
        const QByteArray before = fileBytes(path);
        const QString backup = path + QStringLiteral(".bak-v0");
        {
            Archive a;
            QString error;
            QVERIFY2(a.open(path, &error, mode), qPrintable(error));
            QVERIFY(!a.isReadOnly());
            QVERIFY(a.upgrade().happened());
            QCOMPARE(a.upgrade().from, 0);
            QCOMPARE(a.upgrade().to, Archive::kSchemaVersion);
            QCOMPARE(a.upgrade().backupPath, backup);
            QCOMPARE(a.upgrade().message(), QStringLiteral("archive upgraded from version 0 to %1; backup at %2")
                                                .arg(Archive::kSchemaVersion)
                                                .arg(backup));
            QCOMPARE(fileBytes(backup), before);

            QCOMPARE(valueIn(a, QStringLiteral("PRAGMA user_version")).toInt(), Archive::kSchemaVersion);
            QCOMPARE(valueIn(a, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
            QCOMPARE(
                valueIn(a, QStringLiteral("select count(*) from sqlite_master where type='index' and name='sub_fid'"))
                    .toInt(),
                1);
            // The list statement counts through the index.
            QSqlQuery plan(a.database());
            QVERIFY(plan.exec(QStringLiteral("explain query plan ") + QLatin1String(Archive::kListStatement)));
            QString steps;
            while (plan.next())
                steps += plan.value(3).toString() + u'\n';
            QVERIFY2(steps.contains(QStringLiteral("USING COVERING INDEX sub_fid")), qPrintable(steps));

            originalReadingsKept(a);
            QVERIFY(a.deleteDownload(1));
            QCOMPARE(a.listDownloads().size(), 1);
            QVERIFY(a.readings(1).isEmpty());
            const qint64 id =
                a.addDownloadWithReadings(QDateTime(QDate(2025, 1, 1), QTime(8, 0)),
                                          test::sampleReadings(QDateTime(QDate(2025, 1, 1), QTime(7, 0))));
            QVERIFY(id > 0);
            QCOMPARE(a.readings(id).size(), 3);
        }
        QCOMPARE(folderOf(path), (QStringList{QStringLiteral("bb.db"), QStringLiteral("bb.db.bak-v0")}));
        // The backup is the original archive, readable as such.
        QCOMPARE(valueIn(backup, QStringLiteral("PRAGMA user_version")).toInt(), 0);
        QCOMPARE(valueIn(backup, QStringLiteral("select count(*) from sub")).toInt(), 3);

        const QByteArray upgraded = fileBytes(path);
        Archive again;
        QVERIFY(again.open(path, nullptr, mode));
        QVERIFY(!again.upgrade().happened());
        QCOMPARE(again.upgrade().from, Archive::kSchemaVersion);
        QVERIFY(again.upgrade().message().isEmpty());
        QCOMPARE(again.listDownloads().size(), 2);
        again.close();
        QCOMPARE(fileBytes(path), upgraded);
        QCOMPARE(fileBytes(backup), before);
    }

    // An original archive in WAL mode whose last changes are still in its
    // -wal file (the program that made them is still running): the backup
    // holds them too.
    void backupHoldsChangesStillInTheWal()
    {
        const QString path = newArchivePath();
        QVERIFY(test::makeOriginalArchive(path));
        Conn writer(QStringLiteral("writer"), path);
        QVERIFY(writer.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        QVERIFY(writer.exec(QStringLiteral("insert into main(xzsj) values('2025-01-01 00:00:00')")));
        QVERIFY(writer.exec(QStringLiteral("insert into sub(fid,rq,yl,dw) values(3,'2024-12-31 23:59:00',7.5,'MPa')")));
        QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);

        Archive a;
        QString error;
        QVERIFY2(a.open(path, &error), qPrintable(error));
        QVERIFY(a.upgrade().happened());
        QCOMPARE(a.listDownloads().size(), 3);
        const QString backup = a.upgrade().backupPath;
        a.close();

        // Read from a copy: the backup itself stays as it was written.
        const QString copy = path + QStringLiteral(".copy");
        QVERIFY(QFile::copy(backup, copy));
        QCOMPARE(valueIn(copy, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(valueIn(copy, QStringLiteral("PRAGMA user_version")).toInt(), 0);
        QCOMPARE(valueIn(copy, QStringLiteral("select count(*) from main")).toInt(), 3);
        QCOMPARE(valueIn(copy, QStringLiteral("select yl from sub where fid=3")).toDouble(), 7.5);
    }

    // A current archive, with either journal, in either mode: not a byte of
    // the file changes and nothing is left beside it.
    void currentArchiveOpensUnchanged_data()
    {
        QTest::addColumn<Archive::OpenMode>("mode");
        QTest::addColumn<bool>("rollbackJournal");
        QTest::newRow("read-write, WAL") << Archive::OpenMode::ReadWrite << false;
        QTest::newRow("browse, WAL") << Archive::OpenMode::Browse << false;
        QTest::newRow("read-write, rollback journal") << Archive::OpenMode::ReadWrite << true;
        QTest::newRow("browse, rollback journal") << Archive::OpenMode::Browse << true;
    }
    void currentArchiveOpensUnchanged()
    {
        QFETCH(Archive::OpenMode, mode);
        QFETCH(bool, rollbackJournal);
        const QString path = newArchivePath();
        QVERIFY(test::makeArchive(path, {{QDateTime(QDate(2024, 5, 1), QTime(14, 30)), 3}}));
        if (rollbackJournal)
            QVERIFY(Conn(QStringLiteral("setup"), path).exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
        QCOMPARE(journalInHeader(path), rollbackJournal ? 1 : 2);
        const QByteArray before = fileBytes(path);
        const QStringList files = folderOf(path);
        {
            Archive a;
            QString error;
            QVERIFY2(a.open(path, &error, mode), qPrintable(error));
            QVERIFY(!a.upgrade().happened());
            QCOMPARE(a.upgrade().from, Archive::kSchemaVersion);
            QCOMPARE(a.listDownloads().size(), 1);
            QCOMPARE(a.readings(1).size(), 3);
            QVERIFY(a.checkWritable());
        }
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(folderOf(path), files);
    }

    // A version this program does not know: refused with what to do, in every
    // mode, and nothing written, not even a -wal file.
    void unknownVersionRefused_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<Archive::OpenMode>("mode");
        QTest::addColumn<bool>("readOnlyFile");
        QTest::addColumn<QString>("message"); // %1: the path
        const QString newer = QStringLiteral("archive %1 is version 99; this program reads archives up to version ") +
                              QString::number(Archive::kSchemaVersion) + QStringLiteral(": use a newer yltx");
        QTest::newRow("newer, read-write") << 99 << Archive::OpenMode::ReadWrite << false << newer;
        QTest::newRow("newer, browse") << 99 << Archive::OpenMode::Browse << false << newer;
        QTest::newRow("newer, browse read-only file") << 99 << Archive::OpenMode::Browse << true << newer;
        QTest::newRow("negative") << -3 << Archive::OpenMode::Browse << false
                                  << QStringLiteral("archive %1 claims version -3, which no archive has: it is "
                                                    "damaged or was not written by yltx");
    }
    void unknownVersionRefused()
    {
        QFETCH(int, version);
        QFETCH(Archive::OpenMode, mode);
        QFETCH(bool, readOnlyFile);
        QFETCH(QString, message);
        if (readOnlyFile && !test::bitsApply())
            QSKIP("runs as root and could not become nobody (setpriv): permission bits would not apply");
        const QString path = newArchivePath();
        QVERIFY(test::makeArchive(path, {{QDateTime(QDate(2024, 5, 1), QTime(14, 30)), 2}}));
        QVERIFY(Conn(QStringLiteral("setup"), path).exec(QStringLiteral("PRAGMA user_version=%1").arg(version)));
        if (readOnlyFile)
            QVERIFY(makeReadOnly(path));
        const QByteArray before = fileBytes(path);
        const QStringList files = folderOf(path);

        Archive a;
        QString error;
        QVERIFY(!a.open(path, &error, mode));
        QCOMPARE(error, message.arg(path));
        QVERIFY(!a.isOpen());
        QVERIFY(!a.upgrade().happened());
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(folderOf(path), files);
    }

    // What stops an upgrade leaves the archive at version 0 with nothing of
    // the upgrade in it and no backup of its own; once the cause is gone the
    // upgrade goes through.
    void failedUpgradeChangesNothing_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("message"); // %1: the path
        const QString failed = QStringLiteral("cannot upgrade archive %1 from version 0 to ") +
                               QString::number(Archive::kSchemaVersion) + QStringLiteral(": ");
        QTest::newRow("a table has the index's name")
            << "table"
            << failed + QStringLiteral("step 0 to 1 (index sub_fid on sub(fid), WAL journal) failed: "
                                       "there is already a table named sub_fid; the archive is unchanged "
                                       "(still version 0)");
        QTest::newRow("another file has the backup's name")
            << "backup"
            << failed + QStringLiteral("%1.bak-v0 is already there and is not a copy of the archive as it "
                                       "is; move it elsewhere (it may be an older copy worth keeping) and "
                                       "open the archive again");
        QTest::newRow("another program holds the write lock")
            << "lock"
            << QStringLiteral("cannot upgrade archive %1: database is locked (another program is writing to "
                              "the archive; try again once it has finished)");
        QTest::newRow("another program reads an older state (WAL)")
            << "snapshot"
            << failed + QStringLiteral("another program is reading it just now; close that program and "
                                       "open the archive again");
    }
    void failedUpgradeChangesNothing()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, message);
        const QString path = newArchivePath();
        const QString backup = path + QStringLiteral(".bak-v0");
        QVERIFY(test::makeOriginalArchive(path));
        std::unique_ptr<Conn> other;
        if (obstacle == QLatin1String("table")) {
            QVERIFY(Conn(QStringLiteral("setup"), path).exec(QStringLiteral("create table sub_fid(x)")));
        } else if (obstacle == QLatin1String("backup")) {
            QFile f(backup);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("an archive from last year");
        } else if (obstacle == QLatin1String("lock")) {
            other = std::make_unique<Conn>(QStringLiteral("other"), path);
            QVERIFY(other->exec(QStringLiteral("BEGIN IMMEDIATE")));
        } else if (obstacle == QLatin1String("snapshot")) {
            // A writer in WAL mode, and a reader still on the state before the
            // writer's last change: that change cannot reach the file yet.
            other = std::make_unique<Conn>(QStringLiteral("other"), path);
            QVERIFY(other->exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            QVERIFY(other->exec(QStringLiteral("insert into main(xzsj) values('2025-01-01 00:00:00')")));
            QVERIFY(QSqlDatabase::cloneDatabase(QStringLiteral("other"), QStringLiteral("reader")).open());
            QSqlQuery read(QSqlDatabase::database(QStringLiteral("reader"), false));
            QVERIFY(read.exec(QStringLiteral("BEGIN")));
            QVERIFY(read.exec(QStringLiteral("select count(*) from main")) && read.next());
            QVERIFY(other->exec(QStringLiteral("insert into main(xzsj) values('2025-01-02 00:00:00')")));
        }
        const int journal = journalInHeader(path);
        const QByteArray before = fileBytes(path);
        const QByteArray backupBefore = fileBytes(backup);
        const QStringList files = folderOf(path);
        const auto endOthers = [&] {
            if (QSqlDatabase::contains(QStringLiteral("reader"))) {
                QSqlDatabase::database(QStringLiteral("reader"), false).close();
                QSqlDatabase::removeDatabase(QStringLiteral("reader"));
            }
            other.reset();
        };

        {
            Archive a;
            a.setBusyTimeoutMs(100);
            QString error;
            QVERIFY(!a.open(path, &error));
            QCOMPARE(error, message.arg(path));
            QVERIFY(!a.isOpen());
            QVERIFY(!a.upgrade().happened());
        }
        QCOMPARE(folderOf(path), files);
        QCOMPARE(fileBytes(backup), backupBefore);
        QCOMPARE(journalInHeader(path), journal);
        if (obstacle != QLatin1String("snapshot")) // a checkpoint may have moved pages, not changed them
            QCOMPARE(fileBytes(path), before);
        endOthers();
        QCOMPARE(valueIn(path, QStringLiteral("PRAGMA user_version")).toInt(), 0);
        QCOMPARE(valueIn(path, QStringLiteral("select count(*) from sqlite_master where type='index'")).toInt(), 0);
        QCOMPARE(valueIn(path, QStringLiteral("select count(*) from sub")).toInt(), 3);

        // The cause gone, the same file upgrades.
        if (obstacle == QLatin1String("table"))
            QVERIFY(Conn(QStringLiteral("setup"), path).exec(QStringLiteral("drop table sub_fid")));
        if (obstacle == QLatin1String("backup"))
            QVERIFY(QFile::rename(backup, backup + QStringLiteral(".last-year")));
        Archive a;
        QString error;
        QVERIFY2(a.open(path, &error), qPrintable(error));
        QVERIFY(a.upgrade().happened());
        QCOMPARE(a.readings(1).size(), 2);
    }

    // A backup of that name that holds the archive's very bytes is the backup
    // (an upgrade stopped before its commit, or the archive was put back from
    // it): the upgrade goes on and the backup stays as it is.
    void identicalBackupServes()
    {
        const QString path = newArchivePath();
        const QString backup = path + QStringLiteral(".bak-v0");
        QVERIFY(test::makeOriginalArchive(path));
        const QByteArray original = fileBytes(path);
        {
            Archive a;
            QVERIFY(a.open(path));
            QVERIFY(a.upgrade().happened());
        }
        // Put back from the backup, as a user would who wants the old file.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(backup, path));
        QVERIFY(QFile::setPermissions(path, kWritableFile));
        QCOMPARE(fileBytes(path), original);

        Archive a;
        QString error;
        QVERIFY2(a.open(path, &error), qPrintable(error));
        QVERIFY(a.upgrade().happened());
        QCOMPARE(a.upgrade().backupPath, backup);
        QCOMPARE(fileBytes(backup), original);
        originalReadingsKept(a);
    }

    // Two programs open an original archive at once: the second waits for
    // the first one's upgrade and then finds nothing left to do.
    void upgradeMadeMeanwhileByAnother()
    {
        const QString path = newArchivePath();
        QVERIFY(test::makeOriginalArchive(path));
        std::atomic<bool> locked{false};
        std::atomic<bool> upgradedOk{false};
        std::atomic<bool> waitedFor{false};
        std::atomic<bool> returned{false};
        const long second = test::threadId();
        std::thread first([&] {
            {
                Conn c(QStringLiteral("first"), path);
                bool ok = c.exec(QStringLiteral("BEGIN IMMEDIATE"));
                locked = true;
                // Holds the lock until the other program, having read the
                // version, waits for the lock to upgrade the archive itself.
                test::waitUntil([&] { return returned || test::sleepsNow(second); });
                waitedFor = !returned;
                ok = ok && c.exec(QStringLiteral("CREATE INDEX sub_fid ON sub(fid)")) && createDetailsTables(c) &&
                     createCalibrationTables(c) && createGroupTables(c) &&
                     c.exec(QStringLiteral("PRAGMA user_version=%1").arg(Archive::kSchemaVersion)) &&
                     c.exec(QStringLiteral("COMMIT"));
                upgradedOk = ok;
            }
        });
        while (!locked)
            std::this_thread::yield();
        Archive a;
        QString error;
        const bool opened = a.open(path, &error);
        returned = true;
        first.join();
        QVERIFY(waitedFor);
        QVERIFY(upgradedOk);
        QVERIFY2(opened, qPrintable(error));
        QVERIFY(!a.upgrade().happened());
        QCOMPARE(a.upgrade().from, Archive::kSchemaVersion);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".bak-v0")));
        originalReadingsKept(a);
    }

    // An original archive that cannot be written is read as it is: no
    // upgrade, no backup, no -wal or -shm.
    void readOnlyOriginalReadAsItIs()
    {
        if (!test::bitsApply())
            QSKIP("runs as root and could not become nobody (setpriv): permission bits would not apply");
        const QString path = newArchivePath();
        QVERIFY(test::makeOriginalArchive(path));
        QVERIFY(makeReadOnly(path));
        const QByteArray before = fileBytes(path);
        const QStringList files = folderOf(path);
        {
            Archive a;
            QString error;
            QVERIFY2(a.open(path, &error, Archive::OpenMode::Browse), qPrintable(error));
            QVERIFY(a.isReadOnly());
            QVERIFY(!a.upgrade().happened());
            QCOMPARE(a.upgrade().from, 0);
            originalReadingsKept(a);
            QCOMPARE(folderOf(path), files);
        }
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(folderOf(path), files);
    }

    // A version-1 archive as the program stored it (three downloads: block
    // readings with temperatures, text-record readings with signals, one
    // without readings) becomes the current version after its backup: every reading is
    // kept, each download gets a uuid and the count and span of its readings,
    // how it came where its readings tell, and no gauge fields. Read as it is
    // (read-only), the same details are computed from its readings. The list,
    // detail and delete statements work on the migrated file.
    void versionOneArchiveGetsDetails_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("upgraded") << false;
        QTest::newRow("read-only, read as it is") << true;
    }
    void versionOneArchiveGetsDetails()
    {
        QFETCH(bool, readOnly);
        if (readOnly && !test::bitsApply())
            QSKIP("runs as root and could not become nobody (setpriv): permission bits would not apply");
        const QString fixture = QStringLiteral(YLTX_SOURCE_DIR "/tests/data/archive-v1.db");
        const QString path = newArchivePath();
        QVERIFY(QFile::copy(fixture, path));
        QVERIFY(QFile::setPermissions(path, kWritableFile));
        QCOMPARE(valueIn(path, QStringLiteral("PRAGMA user_version")).toInt(), 1);
        if (readOnly)
            QVERIFY(makeReadOnly(path));
        const QByteArray before = fileBytes(path);

        Archive a;
        QString error;
        QVERIFY2(a.open(path, &error, readOnly ? Archive::OpenMode::Browse : Archive::OpenMode::ReadWrite),
                 qPrintable(error));
        QCOMPARE(a.upgrade().happened(), !readOnly);
        QCOMPARE(a.hasDetails(), !readOnly);
        if (!readOnly) {
            QCOMPARE(a.upgrade().message(), QStringLiteral("archive upgraded from version 1 to %1; backup at %2.bak-v1")
                                                .arg(Archive::kSchemaVersion)
                                                .arg(path));
            QCOMPARE(fileBytes(path + QStringLiteral(".bak-v1")), before);
        }

        const QList<DownloadDetails> list = a.listDetails();
        QCOMPARE(list.size(), 3);
        struct Expected
        {
            qint64 id;
            qint64 readings;
            QString first;
            QString last;
            DownloadKind kind;
        };
        const Expected expected[] = {
            {3, 0, {}, {}, DownloadKind::Unknown},
            {2, 10, QStringLiteral("2025-03-05 15:30:30"), QStringLiteral("2025-03-05 15:39:30"),
             DownloadKind::TextRecord},
            {1, 20, QStringLiteral("2025-03-04 09:00:00"), QStringLiteral("2025-03-04 09:19:00"), DownloadKind::Block}};
        QStringList uuids;
        for (int i = 0; i < 3; ++i) {
            const DownloadDetails &d = list[i];
            QCOMPARE(d.id, expected[i].id);
            QCOMPARE(d.readings, expected[i].readings);
            QCOMPARE(Archive::toDbText(d.firstReading), expected[i].first);
            QCOMPARE(Archive::toDbText(d.lastReading), expected[i].last);
            QCOMPARE(d.source.kind, readOnly ? DownloadKind::Unknown : expected[i].kind);
            QVERIFY(d.source.model.isEmpty());
            QVERIFY(d.rangeText().isEmpty());
            QVERIFY(!d.source.signalModel.has_value());
            QVERIFY(d.notes == DownloadNotes{});
            if (!readOnly) {
                QCOMPARE(d.uuid.size(), 36);
                QCOMPARE(d.source.started, d.downloadedAt);
            }
            uuids << d.uuid;
            DownloadDetails one;
            QVERIFY(a.details(d.id, &one));
            QCOMPARE(one.readings, d.readings);
            QCOMPARE(one.uuid, d.uuid);
        }
        if (!readOnly)
            QCOMPARE(QSet<QString>(uuids.begin(), uuids.end()).size(), 3);
        QCOMPARE(list[1].spanText(), QStringLiteral("2025-03-05 15:30:30 – 2025-03-05 15:39:30"));
        QCOMPARE(a.readings(1).size(), 20);
        QCOMPARE(a.readings(1).at(19).temperature, QStringLiteral("22.9"));
        QCOMPARE(a.readings(2).at(9).signal, QStringLiteral("18.4000"));
        if (readOnly) {
            QVERIFY(!a.setNotes(1, {QStringLiteral("A"), {}, {}}, QDateTime::currentDateTime(), &error));
            a.close();
            QCOMPARE(fileBytes(path), before);
            return;
        }

        // The statements every copy of the program issues, on the migrated file.
        QSqlQuery q(a.database());
        QVERIFY(q.exec(QLatin1String(Archive::kListStatement)));
        QList<QPair<qint64, qint64>> counted;
        while (q.next())
            counted.append({q.value(QStringLiteral("id")).toLongLong(), q.value(QStringLiteral("sl")).toLongLong()});
        QCOMPARE(counted, (QList<QPair<qint64, qint64>>{{3, 0}, {2, 10}, {1, 20}}));
        QVERIFY(q.exec(QStringLiteral("select * from sub where fid=2")));
        int n = 0;
        while (q.next())
            ++n;
        QCOMPARE(n, 10);
        QVERIFY(q.exec(QStringLiteral("delete from sub where fid=1")));
        QVERIFY(q.exec(QStringLiteral("delete from main where id=1")));
        q.finish();
        QCOMPARE(a.listDetails().size(), 2);
        // A new download after the upgrade keeps its details from the start.
        DownloadSource source;
        source.kind = DownloadKind::Block;
        source.model = QStringLiteral("KV3600");
        const qint64 id = a.addDownloadWithReadings(QDateTime(QDate(2025, 4, 1), QTime(8, 0)),
                                                    test::sampleReadings(QDateTime(QDate(2025, 4, 1), QTime(7, 0))),
                                                    nullptr, &error, source);
        QVERIFY2(id == 4, qPrintable(error));
        DownloadDetails d;
        QVERIFY(a.details(id, &d));
        QCOMPARE(d.readings, 3);
        QCOMPARE(d.source.model, QStringLiteral("KV3600"));
        QCOMPARE(Archive::toDbText(d.lastReading), QStringLiteral("2025-04-01 08:00:00"));
    }

    // yltx-cli's commands that only read leave an older archive as it is and
    // say, on stderr, that storing will upgrade it; the first command that
    // stores upgrades it and says so once, on stderr, and does its work; a
    // newer archive ends it with the reason and exit code 1.
    void cliTellsTheUpgradeOnce()
    {
        const QString path = newArchivePath();
        QVERIFY(test::makeOriginalArchive(path));
        const QByteArray before = fileBytes(path);
        const QString list = QStringLiteral("2\t2024-06-02 09:15:00\t1\t\t\t\n1\t2024-05-01 14:30:00\t2\t\t\t\n");
        const QString pending =
            QStringLiteral("this archive is of an older version; it will be upgraded when something is stored\n");
        test::CliRun r;
        for (int run = 0; run < 2; ++run) {
            r = test::runCli({QStringLiteral("--db"), path, QStringLiteral("list")});
            QCOMPARE(r.err, pending);
            QCOMPARE(r.out, list);
            QCOMPARE(r.code, 0);
        }
        QCOMPARE(fileBytes(path), before);
        QVERIFY(!QFile::exists(path + QStringLiteral(".bak-v0")));
        r = test::runCli({QStringLiteral("--db"), path, QStringLiteral("tag"), QStringLiteral("1"),
                          QStringLiteral("--note"), QStringLiteral("checked")});
        QCOMPARE(r.err, QStringLiteral("archive upgraded from version 0 to %1; backup at %2.bak-v0\n")
                            .arg(Archive::kSchemaVersion)
                            .arg(path));
        QCOMPARE(r.code, 0);
        QCOMPARE(fileBytes(path + QStringLiteral(".bak-v0")), before);
        r = test::runCli({QStringLiteral("--db"), path, QStringLiteral("list")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, list.left(list.indexOf(u'\n')) + QStringLiteral("\n1\t2024-05-01 14:30:00\t2\t\t\tchecked\n"));
        QCOMPARE(r.code, 0);

        QVERIFY(Conn(QStringLiteral("setup"), path).exec(QStringLiteral("PRAGMA user_version=99")));
        r = test::runCli({QStringLiteral("--db"), path, QStringLiteral("list")});
        QCOMPARE(r.err, QStringLiteral("cannot open archive %1: archive %1 is version 99; this program reads archives "
                                       "up to version %2: use a newer yltx\n")
                            .arg(path)
                            .arg(Archive::kSchemaVersion));
        QCOMPARE(r.out, QString());
        QCOMPARE(r.code, 1);
    }
};

int main(int argc, char *argv[])
{
    yltx::test::reexecUnprivileged(argv);
    QCoreApplication app(argc, argv);
    TstMigrations test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_migrations.moc"

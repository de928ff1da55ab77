// yltx-cli download, list, show and delete against the simulated gauge on a
// real pseudo-terminal, with the archive rows checked exactly.
#include "../localzone.h"
#include "../testutil.h"
#include "downloadcases.h"
#include "simprocess.h"

#include "archive/Archive.h"
#include "download/RecordDecoders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <ctime>

using namespace yltx;

class TstDownloadCli : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Number behind the archive, log and folder names made here. It grows and is never reset,
    // because Qt Test runs the test functions and their data rows on one object and so in one
    // folder.
    int m_n = 0;

    QString newDb() { return m_dir.filePath(QStringLiteral("d%1.db").arg(++m_n)); }
    QStringList base(const QString &db, const QString &dev = {}) const
    {
        return test::cliArchiveArgs(m_dir.path(), db, dev);
    }

    // The rows `show` prints for the simulator's generated records.
    static int count(const QString &db, const char *sql)
    {
        Archive a(QStringLiteral("tst-count"));
        if (!a.open(db))
            return -1;
        // Declared after the archive object, the query is destroyed before it and so does not
        // outlive the object whose connection it uses.
        QSqlQuery q(a.database());
        if (!q.exec(QLatin1String(sql)) || !q.next())
            return -2;
        return q.value(0).toInt();
    }

private Q_SLOTS:
    void downloads_data()
    {
        test::addDownloadRows();
        QTest::newRow("no stored readings") << QStringList{"--signal", "--record-count", "0"} << 0 << true;
    }
    void downloads()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(int, records);
        QFETCH(bool, signal);
        yltx::test::SimProcess sim;
        const QString dev = sim.start(test::simArgsOfRow(simArgs));
        QVERIFY(!dev.isEmpty());
        const QString db = newDb();
        const yltx::test::CliRun r = yltx::test::runCli(base(db, dev) << QStringLiteral("download"));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("download 1: %1 readings\n").arg(records));

        const yltx::test::CliRun list = yltx::test::runCli(base(db) << QStringLiteral("list"));
        QCOMPARE(list.code, 0);
        const QRegularExpression line(
            QStringLiteral("^1\\t\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\t%1\\t[^\\t\\n]*\\t\\t\\n$").arg(records));
        QVERIFY2(line.match(list.out).hasMatch(), qPrintable(list.out));
        const QDateTime when =
            QDateTime::fromString(list.out.section(u'\t', 1, 1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 180);

        const yltx::test::CliRun show = yltx::test::runCli(base(db) << QStringLiteral("show") << QStringLiteral("1"));
        QCOMPARE(show.code, 0);
        const QStringList want = test::generatedShow(records, signal);
        QCOMPARE(show.out, want.isEmpty() ? QString() : want.join(u'\n') + u'\n');
        QCOMPARE(count(db, "select count(*) from main"), 1);
        QCOMPARE(count(db, "select count(*) from sub where fid<>1"), 0);
    }

    // A text reply damaged on the line is not sent again by the gauge: the
    // download keeps the others, says which is missing and exits 4.
    void damagedTextReply()
    {
        yltx::test::SimProcess sim;
        const QString dev = sim.start({"--signal", "--record-count", "12", "--drop-byte", "5"});
        QVERIFY(!dev.isEmpty());
        const QString db = newDb();
        const yltx::test::CliRun r = yltx::test::runCli(base(db, dev) << QStringLiteral("download"));
        QCOMPARE(r.code, 4);
        QCOMPARE(r.out, QStringLiteral("download 1: 11 readings\n"));
        QCOMPARE(r.err, QStringLiteral("record 5: damaged on the line; not stored\n"
                                       "1 of the gauge's records were left out of download 1\n"
                                       "1 records were damaged on the line; download again to get them\n"));
        const yltx::test::CliRun show = yltx::test::runCli(base(db) << QStringLiteral("show") << QStringLiteral("1"));
        QStringList want = test::generatedShow(12, true);
        want.removeAt(4);
        QCOMPARE(show.out, want.join(u'\n') + u'\n');
    }

    // Records the download leaves out while it stores the rest: each named on
    // stderr by its number and why, and exit 4 (a script must not take the
    // download for whole). The archive refuses readings through a trigger,
    // as a constraint would.
    void leftOutRecordsNamed_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("refuse"); // the times the archive refuses, as SQL texts
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString twoRefused = QStringLiteral("'2024-05-01 08:04:00','2024-05-01 08:11:00'");
        const QString refusedLines = QStringLiteral("record 5: refused by the archive (not this one); not stored\n"
                                                    "record 12: refused by the archive (not this one); not stored\n"
                                                    "2 of the gauge's records were left out of download 1\n");
        QTest::newRow("block download, refused readings")
            << QStringList{"--record-count", "20"} << twoRefused << "download 1: 18 readings\n"
            << refusedLines;
        QTest::newRow("text records, refused readings")
            << QStringList{"--signal", "--record-count", "20"} << twoRefused << "download 1: 18 readings\n"
            << refusedLines;
        // 1597 blocks do not fit the 300001-byte buffer: 21418 records do.
        QTest::newRow("block download, past the buffer")
            << QStringList{"--record-count", "21440"} << QString() << "download 1: 21418 readings\n"
            << "records 21419 to 21440: past the end of the download buffer; not stored\n"
               "22 of the gauge's records were left out of download 1\n";
    }
    void leftOutRecordsNamed()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, refuse);
        QFETCH(QString, out);
        QFETCH(QString, err);
        yltx::test::SimProcess sim;
        const QString dev = sim.start(simArgs);
        QVERIFY(!dev.isEmpty());
        const QString db = newDb();
        QVERIFY(Archive::createEmpty(db));
        if (!refuse.isEmpty()) {
            Archive a(QStringLiteral("tst-refuse"));
            QVERIFY(a.open(db));
            QSqlQuery q(a.database());
            QVERIFY(q.exec(QStringLiteral("create trigger picky before insert on sub when new.rq in (%1) "
                                          "begin select raise(abort, 'not this one'); end")
                               .arg(refuse)));
        }
        const yltx::test::CliRun r = yltx::test::runCli(base(db, dev) << QStringLiteral("download"), 180000);
        QCOMPARE(r.err, err);
        QCOMPARE(r.out, out);
        QCOMPARE(r.code, 4);
        const int stored = out.section(u' ', 2, 2).toInt();
        QCOMPARE(count(db, "select count(*) from sub"), stored);
        QCOMPARE(count(db, "select readings from download_info"), stored);
    }

    // The counters of the link after a download over a line that damages
    // frames: what the trace of the CLI reports matches what the gauge did.
    void traceOfADownload()
    {
        yltx::test::SimProcess sim;
        const QString dev = sim.start({"--record-count", "60", "--corrupt-every", "3", "--send-twice", "2"});
        QVERIFY(!dev.isEmpty());
        const QString db = newDb();
        const yltx::test::CliRun r =
            yltx::test::runCli(QStringList{QStringLiteral("--trace")} + base(db, dev) << QStringLiteral("download"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("download 1: 60 readings\n"));
        // Both directions, in hex, with times: the request, frames, answers.
        QVERIFY2(
            r.err.contains(QRegularExpression(QStringLiteral(
                R"(yltx\.link: +\d+\.\d{3} ms >  15 \| 31 3a 52 3a 4d 44 41 54 41 3a 30 3a 30 0a 0d \| 1:R:MDATA:0:0\.\.)"))),
            qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("| 1:E:0:0:..")));
        QVERIFY(r.err.contains(QStringLiteral("| 1:F:MDATA:OK:..")));
        // A frame as it came in (bytes 0, 5 and 10 the simulator's A5 5A 3C).
        QVERIFY(r.err.contains(QRegularExpression(QStringLiteral(R"(ms < +\d+ \| a5 00 00 00 00 5a 48 03 00 00 )"))));
    }

    // Downloads that break off: exit 1 with a message, no reading without
    // its download, and for a block download nothing at all.
    void brokenOff_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QByteArray>("stopWhen"); // freeze the gauge once it has seen this twice
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("mainRows");
        QTest::addColumn<int>("subRows");
        // The identify and range replies count too: the gauge drops the line after one or two
        // blocks (paced, so that the frames it still answers by then are few).
        QTest::newRow("block: hang-up") << QStringList{"--record-count", "200", "--baud", "9600", "--hangup-after", "3"}
                                        << QByteArray() << "the connection to the gauge was lost after" << 0 << 0;
        QTest::newRow("block: stalls") << QStringList{"--record-count", "2000", "--baud", "9600"}
                                       << QByteArray("1:F:MDATA:OK:") << "the gauge stopped sending after" << 0 << 0;
        QTest::newRow("text: hang-up") << QStringList{"--signal", "--record-count", "10", "--baud",
                                                      "9600",     "--hangup-after", "5"}
                                       << QByteArray()
                                       << "the connection to the gauge was lost; download 1 keeps the 3 readings that "
                                          "arrived"
                                       << 1 << 3;
        QTest::newRow("text: stalls") << QStringList{"--signal", "--record-count", "2000", "--baud", "9600"}
                                      << QByteArray("1:R:MDATA")
                                      << "the gauge stopped sending before the end of its records; download 1 keeps"
                                      << 1 << -1;
    }
    void brokenOff()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QByteArray, stopWhen);
        const bool stopSim = !stopWhen.isEmpty();
        QFETCH(QString, message);
        QFETCH(int, mainRows);
        QFETCH(int, subRows);
        yltx::test::SimProcess sim;
        const QString log = m_dir.filePath(QStringLiteral("host%1.log").arg(m_n));
        const QString dev = sim.start(simArgs << QStringLiteral("--log") << log);
        QVERIFY(!dev.isEmpty());
        const QString db = newDb();
        std::function<void()> meanwhile;
        if (stopSim) {
            // The gauge freezes mid-transfer: it keeps the line but sends nothing
            // more. Part of the scenario: it goes on sending for 800 ms first.
            meanwhile = [&sim, log, stopWhen] { sim.freezeWhen(log, stopWhen, stopWhen == "1:R:MDATA" ? 1 : 3, 800); };
        }
        const yltx::test::CliRun r = yltx::test::runCli(base(db, dev) << QStringLiteral("download"), 60000, meanwhile);
        if (stopSim)
            sim.resume();
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        // The last line says why the download ended; a reply the freeze cut
        // in two may be told before it.
        const QStringList lines = r.err.trimmed().split(u'\n');
        QVERIFY2(lines.last().startsWith(message), qPrintable(r.err));
        static const QRegularExpression damaged(QStringLiteral("^record \\d+: damaged on the line; not stored$"));
        for (const QString &l : lines.first(lines.size() - 1))
            QVERIFY2(damaged.match(l).hasMatch(), qPrintable(l));
        QCOMPARE(count(db, "select count(*) from main"), mainRows);
        if (subRows >= 0)
            QCOMPARE(count(db, "select count(*) from sub"), subRows);
        else
            QVERIFY(count(db, "select count(*) from sub") > 0);
        QCOMPARE(count(db, "select count(*) from sub where fid not in (select id from main)"), 0);
    }

    // A gauge that answers who it is but then sends no data at all.
    void silentAfterIdentify()
    {
        yltx::test::SimProcess sim;
        const QString log = m_dir.filePath(QStringLiteral("silent.log"));
        const QString dev =
            sim.start({QStringLiteral("--record-count"), QStringLiteral("20"), QStringLiteral("--log"), log});
        QVERIFY(!dev.isEmpty());
        const QString db = newDb();
        // Frozen once the range is asked for: the identify reply is out by
        // then (the range request waits for it), the download request not yet.
        const yltx::test::CliRun r = yltx::test::runCli(base(db, dev) << QStringLiteral("download"), 60000,
                                                        [&sim, log] { sim.freezeWhen(log, "1:R:ORAN", 1); });
        sim.resume();
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("the gauge sent no data; nothing stored\n"));
        QCOMPARE(count(db, "select count(*) from main"), 0);
    }

    // Here the gauge does not even say who it is, unlike in silentAfterIdentify(). The run ends at
    // an earlier stage with a message of its own, but again with exit code 1 and no download row.
    void silentGauge()
    {
        yltx::test::SimProcess sim;
        const QString dev = sim.start({QStringLiteral("--silent")});
        const QString db = newDb();
        const yltx::test::CliRun r = yltx::test::runCli(base(db, dev) << QStringLiteral("download"));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("no answer from the gauge")), qPrintable(r.err));
        // A result of 0 also requires that the archive opens and has its main table, since count()
        // returns negative values otherwise.
        QCOMPARE(count(db, "select count(*) from main"), 0);
    }

    // list, show and delete on an archive with several downloads.
    void browse()
    {
        const QString db = newDb();
        QVERIFY(Archive::createEmpty(db));
        {
            Archive a(QStringLiteral("tst-browse"));
            QVERIFY(a.open(db));
            const qint64 first = a.addDownload(QDateTime(QDate(2024, 5, 1), QTime(14, 30, 59)));
            const qint64 second = a.addDownload(QDateTime(QDate(2024, 12, 31), QTime(9, 5)));
            Reading r1;
            r1.time = QDateTime(QDate(2024, 4, 30), QTime(23, 59, 59));
            r1.pressure = -0.5;
            r1.unit = QStringLiteral("MPa");
            r1.temperature = QStringLiteral("6553.5");
            Reading r2;
            r2.time = QDateTime(QDate(2024, 5, 1), QTime(0, 0, 1));
            r2.pressure = 0.00001234;
            r2.unit = QStringLiteral("kPa");
            r2.signal = QStringLiteral("12.3450");
            r2.signalUnit = QStringLiteral("V");
            QVERIFY(a.addReadings(first, {r1, r2}));
            QCOMPARE(second, first + 1);
        }
        yltx::test::CliRun r = yltx::test::runCli(base(db) << QStringLiteral("list"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("2\t2024-12-31 09:05:00\t0\t\t\t\n1\t2024-05-01 14:30:59\t2\t\t\t\n"));
        r = yltx::test::runCli(base(db) << QStringLiteral("show") << QStringLiteral("1"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("2024-04-30 23:59:59\t-0.5\tMPa\t\t\t6553.5\n"
                                       "2024-05-01 00:00:01\t1.234e-05\tkPa\t12.3450\tV\t\n"));
        r = yltx::test::runCli(base(db) << QStringLiteral("show") << QStringLiteral("2"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString());
        r = yltx::test::runCli(base(db) << QStringLiteral("show") << QStringLiteral("3"));
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("no download 3\n"));
        r = yltx::test::runCli(base(db) << QStringLiteral("show") << QStringLiteral("x"));
        QCOMPARE(r.code, 2);
        r = yltx::test::runCli(base(db) << QStringLiteral("delete") << QStringLiteral("1"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("deleted download 1\n"));
        QCOMPARE(count(db, "select count(*) from sub"), 0);
        r = yltx::test::runCli(base(db) << QStringLiteral("delete") << QStringLiteral("1"));
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("no download 1\n"));
        r = yltx::test::runCli(base(db) << QStringLiteral("list"));
        QCOMPARE(r.out, QStringLiteral("2\t2024-12-31 09:05:00\t0\t\t\t\n"));
    }

    // Only download creates an archive; every other command on a missing
    // file or on a folder says so, exits 1 and leaves nothing behind.
    void missingArchive_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<bool>("folder");
        // Four commands for each of the two states give eight rows. The prefix keeps their names
        // distinct.
        for (const bool folder : {false, true}) {
            const char *what = folder ? "folder: " : "missing: ";
            QTest::addRow("%slist", what) << QStringList{"list"} << folder;
            QTest::addRow("%sshow", what) << QStringList{"show", "1"} << folder;
            QTest::addRow("%sdelete", what) << QStringList{"delete", "1"} << folder;
            // The export target lies in the folder whose entries are compared before and after, so
            // a CSV file created in spite of the error would be noticed.
            QTest::addRow("%sexport", what) << QStringList{"export", "1", m_dir.filePath("x.csv")} << folder;
        }
    }
    void missingArchive()
    {
        QFETCH(QStringList, command);
        QFETCH(bool, folder);
        const QString db = newDb();
        if (folder)
            QVERIFY(QDir().mkdir(db));
        // Taken after mkdir, so that the folder standing in for the archive is already part of the
        // list. The comparison at the end then shows just what the command added or removed.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const yltx::test::CliRun r = yltx::test::runCli(base(db) << command);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err,
                 folder ? QStringLiteral("%1 is a directory, not an archive\n").arg(db)
                        : QStringLiteral("no archive at %1 (download creates one; --db names another file)\n").arg(db));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // download creates the archive it stores into, named by --db or by the
    // configuration (relative to the configuration file).
    void downloadCreatesTheArchive_data()
    {
        QTest::addColumn<bool>("fromConfig");
        QTest::newRow("--db") << false;
        QTest::newRow("configuration") << true;
    }
    void downloadCreatesTheArchive()
    {
        QFETCH(bool, fromConfig);
        yltx::test::SimProcess sim;
        const QString dev = sim.start({QStringLiteral("--record-count"), QStringLiteral("5")});
        QVERIFY(!dev.isEmpty());
        // Each row has a folder of its own because the file names inside it are fixed. In a shared
        // folder the second row would find the archive of the first.
        const QString dir = m_dir.filePath(QStringLiteral("created%1").arg(++m_n));
        QVERIFY(QDir().mkpath(dir));
        // The name is not plain ASCII, so it has to survive both ways in: as a command-line
        // argument and as UTF-8 text in the configuration.
        const QString db = dir + QStringLiteral("/归档.db");
        QStringList args;
        if (fromConfig) {
            QFile ini(dir + QStringLiteral("/sysfile.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            // The archive is named without a folder. Finding it beside this file afterwards proves
            // that the name is resolved against the configuration's folder and not the working
            // directory.
            ini.write("[系统]\n串口号=1\n数据库=归档.db\n");
            // Closing writes out buffered data before the child process reads the file.
            ini.close();
            args << QStringLiteral("--config") << ini.fileName();
        } else {
            args << QStringLiteral("--config") << m_dir.filePath(QStringLiteral("absent.ini")) << QStringLiteral("--db")
                 << db;
        }
        QVERIFY(!QFile::exists(db));
        const yltx::test::CliRun r =
            yltx::test::runCli(args << QStringLiteral("--port") << dev << QStringLiteral("download"));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("download 1: 5 readings\n"));
        QCOMPARE(count(db, "select count(*) from sub where fid=1"), 5);
    }

    // download cannot create an archive in a folder that does not exist.
    void downloadIntoMissingFolder()
    {
        const QString db = m_dir.filePath(QStringLiteral("no such folder/bb.db"));
        // No gauge is needed here: the run is expected to fail over the archive's folder, and the
        // message compared below says nothing about the port.
        const yltx::test::CliRun r =
            yltx::test::runCli(base(db, QStringLiteral("/dev/null")) << QStringLiteral("download"));
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        // arg() with two strings fills both places in one pass, so a percent sign in the first
        // path could not be taken for the second place.
        QCOMPARE(r.err, QStringLiteral("cannot create archive %1: its folder %2 does not exist\n")
                            .arg(db, m_dir.filePath(QStringLiteral("no such folder"))));
        QVERIFY(!QFileInfo::exists(QFileInfo(db).absolutePath()));
    }

    // The disk fills up during a download (no file may grow past a limit).
    // A block download stores nothing; a text-record download keeps what it
    // committed, says how many, and stops at the first failure.
    void diskFull_data()
    {
        QTest::addColumn<bool>("signal");
        QTest::newRow("block download") << false;
        QTest::newRow("text-record download") << true;
    }
    void diskFull()
    {
        QFETCH(bool, signal);
        yltx::test::SimProcess sim;
        QStringList simArgs{QStringLiteral("--record-count"), QStringLiteral("2000")};
        if (signal)
            simArgs << QStringLiteral("--signal");
        const QString dev = sim.start(simArgs);
        QVERIFY(!dev.isEmpty());
        const QString db = newDb();
        // Created without the file limit, so that the limit acts on the download alone and not on
        // setting up the tables.
        QVERIFY(Archive::createEmpty(db));
        // Room for the archive's shared-memory file (32 KiB) and a few pages more.
        const yltx::test::CliRun r = yltx::test::runCliWithFileLimit(64, base(db, dev) << QStringLiteral("download"));
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        // A failure to store must not be reported as a damaged reply, which has a notice of its
        // own for each record.
        QVERIFY2(!r.err.contains(QStringLiteral("record not stored")), qPrintable(r.err));
        // One line in all: after the first failure the download stops instead of repeating the
        // message for each of the remaining records.
        QCOMPARE(r.err.count(u'\n'), 1);
        const int kept = count(db, "select count(*) from sub");
        if (!signal) {
            QCOMPARE(kept, 0);
            QCOMPARE(count(db, "select count(*) from main"), 0);
            return;
        }
        const QRegularExpression message(QStringLiteral("^the archive cannot store more readings \\((.+)\\); download "
                                                        "1 keeps the (\\d+) readings that arrived\n$"));
        const QRegularExpressionMatch m = message.match(r.err);
        QVERIFY2(m.hasMatch(), qPrintable(r.err));
        // Both are SQLite's own texts, one for a failed file operation and one for a full
        // database. Either is accepted, as the limit can be met in different file operations.
        QVERIFY2(m.captured(1) == QLatin1String("disk I/O error") ||
                     m.captured(1) == QLatin1String("database or disk is full"),
                 qPrintable(m.captured(1)));
        // 0 would mean that the limit struck before the first reading was committed, and 2000 that
        // it never struck. Either way the case would not have been tested.
        QVERIFY(kept > 0 && kept < 2000);
        // The number told to the user has to match the rows really in the file, counted over a
        // separate connection.
        QCOMPARE(m.captured(2).toInt(), kept);
        QCOMPARE(count(db, "select count(*) from sub where fid=1"), kept);
        QCOMPARE(count(db, "select count(*) from main"), 1);
    }

    // Another program holds the archive's write lock: download finds out
    // before it asks the gauge for anything, delete after the busy timeout;
    // both exit 1 and change nothing.
    void archiveLockedElsewhere()
    {
        const QString db = newDb();
        QVERIFY(yltx::test::makeArchive(db, {{QDateTime(QDate(2024, 5, 1), QTime(8, 0)), 2}}));
        yltx::test::SimProcess sim;
        const QString log = m_dir.filePath(QStringLiteral("locked.log"));
        const QString dev = sim.start({QStringLiteral("--log"), log});
        QVERIFY(!dev.isEmpty());
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
            other.setDatabaseName(db);
            QVERIFY(other.open());
            QSqlQuery lock(other);
            QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
            const QString path = QFileInfo(db).absoluteFilePath();
            yltx::test::CliRun r = yltx::test::runCli(base(db, dev) << QStringLiteral("download"));
            QCOMPARE(r.code, 1);
            QCOMPARE(r.out, QString());
            const QString locked = QStringLiteral("database is locked (another program is writing to the archive; "
                                                  "try again once it has finished)\n");
            QCOMPARE(r.err, QStringLiteral("cannot store into archive %1: ").arg(path) + locked);
            r = yltx::test::runCli(base(db) << QStringLiteral("delete") << QStringLiteral("1"));
            QCOMPARE(r.code, 1);
            QCOMPARE(r.err, QStringLiteral("cannot delete download 1: ") + locked);
            // Reading is not held up.
            r = yltx::test::runCli(base(db) << QStringLiteral("list"));
            QCOMPARE(r.code, 0);
            QCOMPARE(r.out, QStringLiteral("1\t2024-05-01 08:00:00\t2\t\t\t\n"));
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("locker"));
        QFile hostBytes(log);
        QVERIFY(hostBytes.open(QIODevice::ReadOnly));
        QCOMPARE(hostBytes.readAll(), QByteArray()); // the gauge was never asked
        QCOMPARE(count(db, "select count(*) from main"), 1);
        QCOMPARE(count(db, "select count(*) from sub"), 2);
    }

    // A reading in the hour that local time skips in spring (the gauge's
    // clock has no daylight saving) keeps its time in show and in a CSV export.
    void timeLocalTimeSkips()
    {
        const test::LocalZoneForTest berlin("Europe/Berlin"); // also for the yltx-cli processes started here
        const QString db = newDb();
        QVERIFY(Archive::createEmpty(db));
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            raw.setDatabaseName(db);
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            QVERIFY(q.exec(QStringLiteral("insert into main(xzsj) values('2026-03-29 02:10:00')")));
            QVERIFY(q.exec(QStringLiteral("insert into sub(fid,rq,yl,dw) values(1,'2026-03-29 01:59:59',1.25,'kPa'),"
                                          "(1,'2026-03-29 02:30:00',1.5,'kPa'),(1,'2026-03-29 03:00:00',1.75,'kPa')")));
            raw.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        yltx::test::CliRun r = yltx::test::runCli(base(db) << QStringLiteral("list"));
        QCOMPARE(r.out, QStringLiteral("1\t2026-03-29 02:10:00\t3\t\t\t\n"));
        r = yltx::test::runCli(base(db) << QStringLiteral("show") << QStringLiteral("1"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("2026-03-29 01:59:59\t1.25\tkPa\t\t\t\n"
                                       "2026-03-29 02:30:00\t1.5\tkPa\t\t\t\n"
                                       "2026-03-29 03:00:00\t1.75\tkPa\t\t\t\n"));
        const QString csv = m_dir.filePath(QStringLiteral("gap.csv"));
        r = yltx::test::runCli(base(db) << QStringLiteral("export") << QStringLiteral("1") << csv);
        QCOMPARE(r.code, 0);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Neither signals nor temperatures in these readings: three columns.
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF"
                                         "时间,压力,单位\r\n"
                                         "2026-03-29 01:59:59,1.25,kPa\r\n"
                                         "2026-03-29 02:30:00,1.5,kPa\r\n"
                                         "2026-03-29 03:00:00,1.75,kPa\r\n"));
    }
};

// The tests need no window, so the variant with a QCoreApplication is enough. The moc file is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TstDownloadCli)
#include "tst_download_cli.moc"

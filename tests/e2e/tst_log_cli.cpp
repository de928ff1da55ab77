// yltx-cli log against the simulated gauge on a real pseudo-terminal: the
// readings stored for a duration, a clean end on SIGTERM, a CSV file that is
// whole up to its last line after SIGKILL, and the arguments it refuses.
#include "../testutil.h"
#include "echoport.h"
#include "simprocess.h"

#include "archive/Archive.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>

namespace {

// Readings and integrity of an archive file, read with a connection of its own.
struct ArchiveFacts
{
    int downloads = -1;
    int readings = -1;
    QString integrity;
    QList<double> values;
    QStringList units;
    // The download's details row: kind, model, port, site, readings, and whether it has its end time.
    QString kind, model, port, site;
    int infoReadings = -1;
    bool ended = false;
    qint64 started = 0; // ms since the epoch
};

ArchiveFacts facts(const QString &path)
{
    ArchiveFacts f;
    const QString conn = QStringLiteral("facts");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                f.integrity = q.value(0).toString();
            if (q.exec(QStringLiteral("select count(*) from main")) && q.next())
                f.downloads = q.value(0).toInt();
            if (q.exec(QStringLiteral("select count(*) from sub")) && q.next())
                f.readings = q.value(0).toInt();
            if (q.exec(QStringLiteral("select yl, dw from sub order by id"))) {
                while (q.next()) {
                    f.values << q.value(0).toDouble();
                    f.units << q.value(1).toString();
                }
            }
            if (q.exec(QStringLiteral("select kind, model, port, site, readings, ended, started from download_info")) &&
                q.next()) {
                f.kind = q.value(0).toString();
                f.model = q.value(1).toString();
                f.port = q.value(2).toString();
                f.site = q.value(3).toString();
                f.infoReadings = q.value(4).toInt();
                f.ended = !q.value(5).isNull();
                f.started = yltx::Archive::fromDbValue(q.value(6)).toMSecsSinceEpoch();
            }
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return f;
}

// The stored reading times of an archive file, in ms, in stored order.
QList<qint64> readingTimes(const QString &path)
{
    QList<qint64> times;
    const QString conn = QStringLiteral("times");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select rq from sub order by id"))) {
                while (q.next())
                    times << yltx::Archive::fromDbValue(q.value(0)).toMSecsSinceEpoch();
            }
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return times;
}

// Lines of reading output ("date time<TAB>value unit").
int readingLines(const QByteArray &out)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\t"),
                                       QRegularExpression::MultilineOption);
    int n = 0;
    auto it = re.globalMatch(QString::fromUtf8(out));
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

} // namespace

class TstLogCli : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_n = 0;

    QStringList base(const QString &port, const QString &db)
    {
        return yltx::test::cliArchiveArgs(m_dir.path(), db, port) << QStringLiteral("log");
    }
    QString newDb() { return m_dir.filePath(QStringLiteral("log%1.db").arg(++m_n)); }

    // Starts yltx-cli log and waits until it has printed `lines` readings.
    bool startUntil(QProcess &p, const QStringList &args, int lines, QByteArray *out)
    {
        p.start(QStringLiteral(YLTX_BINARY_DIR "/yltx-cli"), args);
        if (!p.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        while (readingLines(*out) < lines && t.elapsed() < 20000) {
            p.waitForReadyRead(200);
            *out += p.readAllStandardOutput();
        }
        return readingLines(*out) >= lines;
    }

private Q_SLOTS:
    // Five seconds at 0.6 s: a reading at the start and at most one per
    // interval after it (a tick that falls due while a read waits, or while
    // a loaded machine keeps the logger from running, is skipped), each
    // stored, the download closed and summed up.
    void durationStoresTheExpectedReadings()
    {
        yltx::test::SimProcess sim;
        const QString port = sim.start({"--range", "0:100", "--pressure", "42.5"});
        QVERIFY(!port.isEmpty());
        const QString db = newDb();
        const yltx::test::CliRun r = yltx::test::runCli(
            base(port, db) + QStringList{"--duration", "5s", "--interval", "0.6", "--site", "泵站 3"}, 30000);
        QCOMPARE(r.code, 0);
        const ArchiveFacts f = facts(db);
        QCOMPARE(f.integrity, QStringLiteral("ok"));
        QCOMPARE(f.downloads, 1);
        // No more readings than the run's time holds ticks, and more than the first.
        static const QRegularExpression summary(
            QStringLiteral("download 1: (\\d+) readings in (\\d+\\.\\d) s at 0\\.6 s"));
        const QRegularExpressionMatch m = summary.match(r.out);
        QVERIFY2(m.hasMatch(), qPrintable(r.out));
        QCOMPARE(m.captured(1).toInt(), f.readings);
        const double elapsedMs = m.captured(2).toDouble() * 1000 + 50; // shown to a tenth of a second
        const int ticks = int(elapsedMs / 600) + 1;
        QVERIFY2(f.readings >= 2 && f.readings <= ticks,
                 qPrintable(QStringLiteral("%1 readings in %2 ms").arg(f.readings).arg(elapsedMs)));
        // The k-th reading comes from the k-th tick or a later one: k
        // intervals after the recording began (its start kept to the second).
        const QList<qint64> times = readingTimes(db);
        QCOMPARE(times.size(), f.readings);
        for (qsizetype k = 0; k < times.size(); ++k)
            QVERIFY2(times[k] >= f.started + k * 600,
                     qPrintable(QStringLiteral("reading %1 %2 ms after the start").arg(k).arg(times[k] - f.started)));
        for (const double v : f.values)
            QCOMPARE(v, 42.5);
        QCOMPARE(readingLines(r.out.toUtf8()), f.readings);
        QVERIFY(r.out.contains(QStringLiteral("the duration is over")));
        // Stored as a live recording with the gauge, the port, the site and its end.
        QCOMPARE(f.kind, QStringLiteral("live"));
        QVERIFY(!f.model.isEmpty());
        QCOMPARE(f.port, port);
        QCOMPARE(f.site, QStringLiteral("泵站 3"));
        QCOMPARE(f.infoReadings, f.readings);
        QVERIFY(f.ended);
    }

    // SIGTERM (and Ctrl-C) end the run cleanly: exit 0, the summary, and
    // exactly the readings it printed in the archive.
    void signalEndsCleanly_data()
    {
        QTest::addColumn<int>("sig");
        QTest::addColumn<QString>("said");
        QTest::newRow("SIGTERM") << int(SIGTERM) << "stopped (SIGTERM)";
        QTest::newRow("Ctrl-C") << int(SIGINT) << "stopped (Ctrl-C)";
    }
    void signalEndsCleanly()
    {
        QFETCH(int, sig);
        QFETCH(QString, said);
        yltx::test::SimProcess sim;
        const QString port = sim.start({});
        QVERIFY(!port.isEmpty());
        const QString db = newDb();
        QProcess p;
        QByteArray out;
        QVERIFY(startUntil(p, base(port, db) + QStringList{"--interval", "0.2"}, 4, &out));
        ::kill(pid_t(p.processId()), sig);
        QVERIFY(p.waitForFinished(10000));
        out += p.readAllStandardOutput();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const ArchiveFacts f = facts(db);
        QCOMPARE(f.integrity, QStringLiteral("ok"));
        QCOMPARE(f.readings, readingLines(out));
        QVERIFY2(out.contains(QStringLiteral("download 1: %1 readings").arg(f.readings).toUtf8()), out.constData());
        QVERIFY(out.contains(said.toUtf8()));
    }

    // Killed outright: the CSV file holds whole lines only, each of them a
    // reading the archive committed (the archive may hold the one in flight),
    // as the archive has it: the gauge's 1500 kPa, not the 1.5000 MPa a
    // window would show for the range.
    void csvWholeAfterSigkill()
    {
        yltx::test::SimProcess sim;
        const QString port = sim.start({"--range", "0:1600", "--pressure", "1500"});
        QVERIFY(!port.isEmpty());
        const QString db = newDb();
        const QString csvPath = m_dir.filePath(QStringLiteral("killed.csv"));
        QProcess p;
        QByteArray out;
        QVERIFY(startUntil(p, base(port, db) + QStringList{"--interval", "0.1", "--csv", csvPath}, 12, &out));
        p.kill();
        QVERIFY(p.waitForFinished(5000));
        QFile f(csvPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray csv = f.readAll();
        QVERIFY(csv.endsWith("\r\n"));
        const QList<QByteArray> lines = csv.trimmed().split('\n');
        QCOMPARE(lines.first().trimmed(), QByteArray("time,pressure,unit,signal,signal unit"));
        static const QRegularExpression line(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3},1500,kPa,,$"));
        for (qsizetype i = 1; i < lines.size(); ++i)
            QVERIFY2(line.match(QString::fromUtf8(lines[i].trimmed())).hasMatch(), lines[i].constData());
        const int csvReadings = int(lines.size() - 1);
        QVERIFY(csvReadings >= 12);
        const ArchiveFacts a = facts(db);
        QCOMPARE(a.integrity, QStringLiteral("ok"));
        QVERIFY2(a.readings >= csvReadings && a.readings <= csvReadings + 1,
                 qPrintable(QStringLiteral("%1 in the archive, %2 in the CSV").arg(a.readings).arg(csvReadings)));
        // The details count what is stored although the recording never ended.
        QCOMPARE(a.kind, QStringLiteral("live"));
        QCOMPARE(a.infoReadings, a.readings);
        QVERIFY(!a.ended);
    }

    // The recording, the CSV file and the lines printed hold what the gauge
    // sent, in its unit, whatever a window would show for the range (MPa
    // for one over 1000 kPa, with the range's four decimals).
    void storesWhatTheGaugeSent_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("pressure");
        QTest::addColumn<QString>("unit");
        QTest::newRow("101.325 kPa, a range shown in MPa")
            << QStringList{"--range", "0:1600", "--pressure", "101.325", "--unit", "kPa"} << "101.325"
            << "kPa";
        QTest::newRow("14.69595 psi") << QStringList{"--range", "0:100", "--pressure", "14.69595", "--unit", "psi"}
                                      << "14.69595"
                                      << "psi";
    }
    void storesWhatTheGaugeSent()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, pressure);
        QFETCH(QString, unit);
        yltx::test::SimProcess sim;
        const QString port = sim.start(simArgs);
        QVERIFY(!port.isEmpty());
        const QString db = newDb();
        const QString csvPath = m_dir.filePath(QStringLiteral("sent%1.csv").arg(m_n));
        const yltx::test::CliRun r = yltx::test::runCli(
            base(port, db) + QStringList{"--duration", "2s", "--interval", "0.25", "--csv", csvPath}, 30000);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const ArchiveFacts f = facts(db);
        QVERIFY(f.readings >= 2);
        QCOMPARE(f.values, QList<double>(f.readings, pressure.toDouble()));
        QCOMPARE(f.units, QStringList(f.readings, unit));
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + f.readings);
        for (qsizetype i = 1; i < lines.size(); ++i)
            QVERIFY2(lines[i].endsWith(u',' + pressure + u',' + unit + QStringLiteral(",,")), qPrintable(lines[i]));
        QCOMPARE(readingLines(r.out.toUtf8()), f.readings);
        QCOMPARE(r.out.count(u'\t' + pressure + u' ' + unit + u'\n'), f.readings);
    }

    // The log's own CSV imports as the recording it was written beside:
    // reading for reading, times to the millisecond (several a second).
    void csvImportsAsTheRecording()
    {
        yltx::test::SimProcess sim;
        const QString port = sim.start({"--range", "0:100", "--pressure", "42.5"});
        QVERIFY(!port.isEmpty());
        const QString db = newDb();
        const QString csvPath = m_dir.filePath(QStringLiteral("round.csv"));
        yltx::test::CliRun r = yltx::test::runCli(
            base(port, db) + QStringList{"--duration", "3s", "--interval", "0.25", "--csv", csvPath}, 30000);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList common{"--config", m_dir.filePath("absent.ini"), "--db"};
        const QString other = newDb();
        r = yltx::test::runCli(common + QStringList{other, "import", csvPath});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString logged = yltx::test::runCli(common + QStringList{db, "show", "1"}).out;
        const QString imported = yltx::test::runCli(common + QStringList{other, "show", "1"}).out;
        const QStringList lines = logged.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 8, qPrintable(logged));
        QCOMPARE(imported, logged);
        // Shown to the millisecond, and two readings share a second.
        static const QRegularExpression line(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\t42\\.5\\t"));
        QSet<QString> seconds;
        for (const QString &l : lines) {
            QVERIFY2(line.match(l).hasMatch(), qPrintable(l));
            seconds.insert(l.left(19));
        }
        QVERIFY(seconds.size() < lines.size());
    }

    // The recording's download deleted by another program (yltx-cli delete)
    // while it runs: the logger stops at its next reading, says who can
    // have deleted it, claims no readings, exits 1, and leaves no reading
    // under no download.
    void deletedDuringTheRecording()
    {
        yltx::test::SimProcess sim;
        const QString port = sim.start({"--pressure", "42.5"});
        QVERIFY(!port.isEmpty());
        const QString db = newDb();
        QProcess p;
        QByteArray out;
        QVERIFY(startUntil(p, base(port, db) + QStringList{"--interval", "0.2"}, 3, &out));
        const yltx::test::CliRun del = yltx::test::runCli({"--db", db, "delete", "1"});
        QVERIFY2(del.code == 0, qPrintable(del.err));
        QVERIFY(p.waitForFinished(15000));
        out += p.readAllStandardOutput();
        const QByteArray err = p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains("deleted in this or another program"), err.constData());
        QVERIFY2(out.contains("download 1 was deleted in this or another program during the recording: none of its"),
                 out.constData());
        QVERIFY2(!out.contains("download 1: "), out.constData());
        const ArchiveFacts f = facts(db);
        QCOMPARE(f.integrity, QStringLiteral("ok"));
        QCOMPARE(f.downloads, 0);
        QCOMPARE(f.readings, 0);
    }

    // Arguments it refuses, before anything is opened or created.
    void refusedArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("interval too short") << QStringList{"--interval", "0.05"} << "invalid interval 0.05";
        QTest::newRow("interval not a number") << QStringList{"--interval", "fast"} << "invalid interval fast";
        QTest::newRow("duration with an unknown unit") << QStringList{"--duration", "5x"} << "invalid duration 5x";
        QTest::newRow("negative duration") << QStringList{"--duration", "-5s"} << "invalid duration -5s";
        QTest::newRow("longer than 366 days")
            << QStringList{"--duration", "367d"} << "duration 367d is too long: give at most 366 days (366d)";
        QTest::newRow("beyond any clock")
            << QStringList{"--duration", "99999999999999999999d"} << "invalid duration 99999999999999999999d";
        QTest::newRow("option without its value") << QStringList{"--site"} << "option --site needs a value";
        QTest::newRow("unknown option") << QStringList{"--fast"} << "unknown option --fast; usage: yltx-cli log";
        QTest::newRow("an argument it does not take") << QStringList{"fast"} << "unexpected argument: fast";
    }
    void refusedArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString db = newDb();
        const yltx::test::CliRun r = yltx::test::runCli(base(QStringLiteral("/dev/null-port"), db) + args, 30000);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(db));
    }

    // A gauge that does not answer: a failure, and no empty download left.
    void silentGaugeStoresNothing()
    {
        yltx::test::SimProcess sim;
        const QString port = sim.start({"--silent"});
        QVERIFY(!port.isEmpty());
        const QString db = newDb();
        const yltx::test::CliRun r = yltx::test::runCli(base(port, db) + QStringList{"--duration", "2s"}, 30000);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("no answer")), qPrintable(r.err));
        const ArchiveFacts f = facts(db);
        QVERIFY(f.downloads <= 0);
    }

    // The gauge goes away for good after one reading (silent on an open
    // line, or the line gone): the readings missed at the end are a failure,
    // said with how many, and only the reading taken is stored.
    void gaugeGoneAtTheEnd_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        // identify, range and one reading are answered
        QTest::newRow("silent, the line kept") << QStringList{"--silent-after", "3"};
        QTest::newRow("the line gone") << QStringList{"--hangup-after", "3"};
    }
    void gaugeGoneAtTheEnd()
    {
        QFETCH(QStringList, simArgs);
        yltx::test::SimProcess sim;
        const QString port = sim.start(simArgs);
        QVERIFY(!port.isEmpty());
        const QString db = newDb();
        const yltx::test::CliRun r =
            yltx::test::runCli(base(port, db) + QStringList{"--interval", "0.5", "--duration", "4s"}, 60000);
        QCOMPARE(r.code, 1);
        QCOMPARE(readingLines(r.out.toUtf8()), 1);
        static const QRegularExpression missed(
            QStringLiteral("the gauge was not answering at the end: (\\d+) of (\\d+) readings missed"));
        const QRegularExpressionMatch m = missed.match(r.err);
        QVERIFY2(m.hasMatch(), qPrintable(r.err));
        // Every reading due after the one taken was missed.
        QCOMPARE(m.captured(1).toInt(), m.captured(2).toInt() - 1);
        QVERIFY2(m.captured(2).toInt() >= 7, qPrintable(r.err));
        const ArchiveFacts f = facts(db);
        QCOMPARE(f.readings, 1);
        QVERIFY(f.ended);
    }

    // A port that only echoes is no gauge: exit 1, said so, nothing stored.
    void echoPortStoresNothing()
    {
        const QString port = m_dir.filePath(QStringLiteral("ttyECHO"));
        yltx::test::EchoPort echo;
        QVERIFY(echo.start(port));
        const QString db = newDb();
        const yltx::test::CliRun r = yltx::test::runCli(base(port, db) + QStringList{"--duration", "2s"}, 30000);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("port %1 only echoes what is sent; it is not a gauge").arg(port)),
                 qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QVERIFY(facts(db).downloads <= 0);
    }

    // The gauge's pseudo-terminal goes away and a new one comes up under the
    // same name (a symlink, as udev names a USB adapter): the logger says the
    // connection is lost, opens the name again, and records on after a gap,
    // with no reading made up for it.
    void reconnectsThroughARecreatedName()
    {
        const QString name = m_dir.filePath(QStringLiteral("ttyGAUGE"));
        auto sim = std::make_unique<yltx::test::SimProcess>();
        const QString first = sim->start({"--pressure", "42.5"});
        QVERIFY(!first.isEmpty());
        QVERIFY(QFile::link(first, name));
        const QString db = newDb();
        QProcess p;
        QByteArray out;
        QVERIFY(startUntil(p, base(name, db) + QStringList{"--interval", "0.3"}, 4, &out));

        sim.reset(); // the device goes away
        QFile::remove(name);
        QByteArray err;
        QElapsedTimer t;
        t.start();
        while (!err.contains("connection lost") && t.elapsed() < 10000) {
            p.waitForReadyRead(200);
            err += p.readAllStandardError();
        }
        QVERIFY2(err.contains("connection lost"), err.constData());
        out += p.readAllStandardOutput();
        const int before = readingLines(out);
        // Part of the scenario: the device stays away a while.
        QTest::qWait(1500);
        sim = std::make_unique<yltx::test::SimProcess>();
        const QString second = sim->start({"--pressure", "42.5"});
        QVERIFY(!second.isEmpty());
        QVERIFY(QFile::link(second, name));

        t.restart();
        while (readingLines(out) < before + 4 && t.elapsed() < 20000) {
            p.waitForReadyRead(200);
            out += p.readAllStandardOutput();
            err += p.readAllStandardError();
        }
        QVERIFY2(readingLines(out) >= before + 4, (out + err).constData());
        QVERIFY2(err.contains("the gauge answers again"), err.constData());
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(10000));
        out += p.readAllStandardOutput();
        QCOMPARE(p.exitCode(), 0);

        const ArchiveFacts f = facts(db);
        QCOMPARE(f.integrity, QStringLiteral("ok"));
        QCOMPARE(f.downloads, 1);
        QCOMPARE(f.readings, readingLines(out)); // every reading printed, none invented
        QCOMPARE(f.infoReadings, f.readings);
        // The stored times show the gap: one step far longer than the interval.
        const QList<qint64> times = readingTimes(db);
        QCOMPARE(times.size(), f.readings);
        qint64 longest = 0;
        for (qsizetype i = 1; i < times.size(); ++i)
            longest = std::max(longest, times[i] - times[i - 1]);
        QVERIFY2(longest >= 1500, qPrintable(QString::number(longest)));
    }
};

QTEST_GUILESS_MAIN(TstLogCli)
#include "tst_log_cli.moc"

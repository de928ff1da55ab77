// yltx-cli read, battery, zero and the settings commands against the
// simulated gauge on a real pseudo-terminal; the simulator's log of the
// host's bytes shows exactly what went out.
#include "../testutil.h"
#include "echoport.h"
#include "simprocess.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TstLiveCli : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Counts up over the whole run, not per row, since one test object serves all rows. The first
    // log is host1.log; a reused name could bring bytes of an earlier row into a comparison.
    int m_logNo = 0;

    yltx::test::CliRun cli(const QStringList &args)
    {
        // Nothing in this class creates absent.ini, so a configuration on the machine running the
        // test should not influence the result. The global option goes first; the port and the
        // command follow it.
        return yltx::test::runCli(QStringList{"--config", m_dir.filePath("absent.ini")} + args, 30000);
    }

    // Starts the simulator with a host byte log; returns the device path.
    QString startSim(yltx::test::SimProcess &sim, const QStringList &args, QString *logPath)
    {
        *logPath = m_dir.filePath(QStringLiteral("host%1.log").arg(++m_logNo));
        // The log option is appended to the row's own simulator options. Callers treat an empty
        // returned path as a failed start.
        return sim.start(args + QStringList{"--log", *logPath});
    }
    // What the host sent after connecting (identify and range request).
    static QByteArray sentAfterConnect(yltx::test::SimProcess &sim, const QString &logPath)
    {
        sim.stop(); // the log is complete once the simulator has ended
        QFile f(logPath);
        // The helper is no test slot, so it returns a readable text instead of failing. It equals
        // no expected byte line, so the caller's comparison fails and shows the reason.
        if (!f.open(QIODevice::ReadOnly))
            return "(no log)";
        const QByteArray all = f.readAll();
        // Both requests end in line feed then carriage return, in that order. The match is exact:
        // a missing, reordered or additional request before them makes the test fail.
        const QByteArray connect = "1:R:OTYPE:0:0\n\r1:R:ORAN:0:0\n\r";
        if (!all.startsWith(connect))
            return "(unexpected start) " + all;
        // For one plain read the log holds the two connect requests and then 1:R:MRMD:0:0, and
        // just that last request is returned. If nothing followed connecting, the result is empty.
        return all.mid(connect.size());
    }

private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QByteArray>("sent");
        // p asks for the pressure, s for the signal value. Unlike p, s has a colon before its line
        // end, and the bytes are compared exactly.
        const QByteArray p = "1:R:MRMD:0:0\n\r";
        const QByteArray s = "1:R:MRMDD:0:0:\n\r";
        QTest::newRow("range 0~100: kPa, two decimals")
            << QStringList{"--range", "0:100", "--pressure", "100"} << QStringList{"read"} << "100.00 kPa\n"
            << p;
        // The expected unit and decimals follow the range: 1500 with an upper limit of 1600
        // becomes 1.5000 MPa, while 100 with a limit of 100 stays in kPa.
        QTest::newRow("range 0~1600: MPa")
            << QStringList{"--range", "0:1600", "--pressure", "1500"} << QStringList{"read"} << "1.5000 MPa\n"
            << p;
        // Three decimals, rounded and not cut: -12.3456 becomes -12.346, where cutting would give
        // -12.345.
        QTest::newRow("negative, range 0~60")
            << QStringList{"--range", "-60:60", "--pressure", "-12.3456"} << QStringList{"read"} << "-12.346 kPa\n"
            << p;
        // A signal gauge is asked twice per reading, pressure first, and the two values share a
        // line with a tab between them.
        QTest::newRow("signal gauge, current")
            << QStringList{"--signal", "--range", "0:100", "--pressure", "55.5", "--signal-value", "4.012"}
            << QStringList{"read"} << "55.50 kPa\t4.012 mA\n"
            << p + s;
        // The requests must alternate, p s p s p s, so each printed line pairs values asked for
        // together. Connecting happens once, before the first reading.
        QTest::newRow("signal gauge, voltage, three reads")
            << QStringList{"--signal",       "--range", "0:100",         "--pressure", "1",
                           "--signal-value", "2.5",     "--signal-kind", "2"}
            << QStringList{"read", "-n", "3", "--interval-ms", "0"}
            << "1.00 kPa\t2.5 V\n1.00 kPa\t2.5 V\n1.00 kPa\t2.5 V\n"
            << p + s + p + s + p + s;
        // For this kind the value is followed by the contact legend (0 closed, 1 open) in place of
        // a unit.
        QTest::newRow("signal gauge, switch contact")
            << QStringList{"--signal",       "--range", "0:100",         "--pressure", "1",
                           "--signal-value", "1",       "--signal-kind", "9"}
            << QStringList{"read"} << "1.00 kPa\t1 0通1断\n"
            << p + s;
        QTest::newRow("two reads at an interval")
            << QStringList{"--range", "0:100", "--pressure", "7"}
            << QStringList{"read", "--interval-ms", "50", "-n", "2"} << "7.00 kPa\n7.00 kPa\n"
            << p + p;
    }
    void read()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QStringList, args);
        yltx::test::SimProcess sim;
        QString log;
        const QString dev = startSim(sim, simArgs, &log);
        QVERIFY(!dev.isEmpty());
        const yltx::test::CliRun r = cli(QStringList{"--port", dev} + args);
        // Compared before the exit code because a failed QCOMPARE leaves the function: the
        // command's own message then appears in the test report.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QTEST(r.out, "out");
        QTEST(sentAfterConnect(sim, log), "sent");
    }

    void readFailures_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("reading not a number") << QStringList{"--pressure", "OL"} << ""
                                              << "the reading \"OL\" is not a number\n";
        QTest::newRow("silent gauge") << QStringList{"--silent"} << ""
                                      << "no answer from the gauge";
        QTest::newRow("gauge hung up after identifying") << QStringList{"--hangup-after", "1"} << ""
                                                         << "cannot write to the port (got 0 of 2 readings)\n";
    }
    void readFailures()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, err);
        yltx::test::SimProcess sim;
        const QString dev = sim.start(simArgs);
        QVERIFY(!dev.isEmpty());
        const yltx::test::CliRun r = cli({"--port", dev, "read", "-n", "2"});
        QCOMPARE(r.code, 1);
        QTEST(r.out, "out");
        QVERIFY2(r.err.startsWith(err) && r.err.count(u'\n') == 1, qPrintable(r.err));
    }

    // A gauge that stops answering after its third reading (the line stays
    // open): the three readings, then no more taken from what the last reply
    // left; stderr says how many of the eight came, and the exit code is 1.
    // A gauge that answers each request after 700 ms is read in full.
    void readsWithoutReplies_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("errEnd");
        // identify and range, then three readings
        QTest::newRow("silent after three readings")
            << QStringList{"--silent-after", "5", "--range", "0:100", "--pressure", "7"} << 1
            << "7.00 kPa\n7.00 kPa\n7.00 kPa\n"
            << "the gauge stopped answering; got 3 of 8 readings\n";
        QTest::newRow("silent for the last one")
            << QStringList{"--silent-after", "9", "--range", "0:100", "--pressure", "7"} << 1
            << "7.00 kPa\n7.00 kPa\n7.00 kPa\n7.00 kPa\n7.00 kPa\n7.00 kPa\n7.00 kPa\n"
            << "reading 8: the gauge did not answer (no reply within 2 s)\ngot 7 of 8 readings\n";
        QTest::newRow("every reply after 700 ms")
            << QStringList{"--reply-delay", "700", "--range", "0:100", "--pressure", "7"} << 0
            << "7.00 kPa\n7.00 kPa\n7.00 kPa\n7.00 kPa\n7.00 kPa\n7.00 kPa\n7.00 kPa\n7.00 kPa\n"
            << "";
    }
    void readsWithoutReplies()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, errEnd);
        yltx::test::SimProcess sim;
        const QString dev = sim.start(simArgs);
        QVERIFY(!dev.isEmpty());
        const yltx::test::CliRun r = cli({"--port", dev, "read", "-n", "8", "--interval-ms", "300"});
        QTEST(r.code, "code");
        QTEST(r.out, "out");
        if (errEnd.isEmpty())
            QCOMPARE(r.err, QString());
        else
            QVERIFY2(r.err.endsWith(errEnd), qPrintable(r.err));
    }

    // A port that only echoes: no reading, no settings line, exit 1.
    void echoPort()
    {
        const QString dev = m_dir.filePath(QStringLiteral("ttyECHO"));
        yltx::test::EchoPort echo;
        QVERIFY(echo.start(dev));
        for (const QStringList &args : {QStringList{"read"}, QStringList{"battery"}, QStringList{"set-power", "5"}}) {
            const yltx::test::CliRun r = cli(QStringList{"--port", dev} + args);
            QCOMPARE(r.code, 1);
            QCOMPARE(r.out, QString());
            QCOMPARE(r.err, QStringLiteral("port %1 only echoes what is sent; it is not a gauge\n").arg(dev));
        }
    }

    void settings_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("said"); // what the command prints; empty: "sent" and the line
        // The argument is two digits each of year, month, day, hour, minute and second:
        // 240305090702 is 2024-03-05 09:07:02. It goes out unchanged.
        QTest::newRow("clock") << QStringList{"set-clock", "240305090702"} << QByteArray("1:W:TIME:240305090702:0\n\r")
                               << "clock set to 2024-03-05 09:07:02\n";
        // Day 00 is accepted and sent as it stands, so the check is looser than a calendar; a
        // strict date conversion in the command would break this row.
        QTest::newRow("clock, year 2000, day 0")
            << QStringList{"set-clock", "000100000000"} << QByteArray("1:W:TIME:000100000000:0\n\r")
            << "clock set to 2000-01-00 00:00:00\n";
        QTest::newRow("power 0") << QStringList{"set-power", "0"} << QByteArray("1:W:POWER:0:0\n\r") << QString();
        // 100 is the highest value accepted; the usage rows have 101 refused.
        QTest::newRow("power 100") << QStringList{"set-power", "100"} << QByteArray("1:W:POWER:100:0\n\r") << QString();
        QTest::newRow("filter 8") << QStringList{"set-filter", "8"} << QByteArray("1:W:AVERG:8:0\n\r") << QString();
        QTest::newRow("filter 0") << QStringList{"set-filter", "0"} << QByteArray("1:W:AVERG:0:0\n\r") << QString();
        QTest::newRow("filter 15") << QStringList{"set-filter", "15"} << QByteArray("1:W:AVERG:15:0\n\r") << QString();
        // This row and the next hold the two ends of the accepted range, 1 and 5000; 0 and 5001
        // are refused in the usage rows.
        QTest::newRow("backlight 5000") << QStringList{"set-backlight", "5000"} << QByteArray("1:W:LTIME:5000:0\n\r")
                                        << QString();
        QTest::newRow("backlight 1") << QStringList{"set-backlight", "1"} << QByteArray("1:W:LTIME:1:0\n\r")
                                     << QString();
        // The one line in this table with a colon right before its line end.
        QTest::newRow("zero") << QStringList{"zero"} << QByteArray("1:W:WZERO:0:0:\n\r") << QString();
        QTest::newRow("bluetooth off") << QStringList{"bluetooth-off"} << QByteArray("1:W:BLUE:0:0\n\r") << QString();
    }
    void settings()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, line);
        yltx::test::SimProcess sim;
        QString log;
        const QString dev = startSim(sim, {}, &log);
        QVERIFY(!dev.isEmpty());
        const yltx::test::CliRun r = cli(QStringList{"--port", dev} + args);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QFETCH(QString, said);
        // chopped(2) drops the two line-end bytes, so 1:W:POWER:0:0 is expected as "sent
        // 1:W:POWER:0:0" and a plain newline.
        QCOMPARE(r.out, said.isEmpty()
                            ? QStringLiteral("sent ") + QString::fromLatin1(line.chopped(2)) + QLatin1Char('\n')
                            : said);
        // Equality, not a search: the setting goes out once, with nothing else after connecting.
        QCOMPARE(sentAfterConnect(sim, log), line);
    }

    void clockFromTheComputer()
    {
        yltx::test::SimProcess sim;
        QString log;
        const QString dev = startSim(sim, {"--signal"}, &log);
        QVERIFY(!dev.isEmpty());
        // The bounds are widened by a second on each side, as the command reads the clock
        // somewhere between the two calls.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const yltx::test::CliRun r = cli({"--port", dev, "set-clock"});
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QCOMPARE(r.code, 0);
        const QByteArray sent = sentAfterConnect(sim, log);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^1:W:TIME:(\\d{12}):0\n\r$")).match(QString::fromLatin1(sent));
        QVERIFY2(m.hasMatch(), sent.constData());
        // The gauge gets a two-digit year, so the century is put in front before parsing:
        // 240305090702 becomes 20240305090702. The result is local time, like the bounds.
        const QDateTime sentTime =
            QDateTime::fromString(QStringLiteral("20") + m.captured(1), QStringLiteral("yyyyMMddHHmmss"));
        QVERIFY(sentTime.isValid());
        // The sent time has whole seconds, so the lower bound loses its milliseconds: a start at
        // 09:07:02.800 gives 09:07:01.800, then 09:07:01.000, and a sent 09:07:02 lies inside.
        QVERIFY2(sentTime >= before.addMSecs(-before.time().msec()) && sentTime <= after, qPrintable(m.captured(1)));
        // Said as people read it, the time that was sent.
        QCOMPARE(r.out,
                 QStringLiteral("clock set to %1\n").arg(sentTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    }

    void battery_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("battery text") << QStringList{"--battery", "4.1V"} << 0 << "4.1V\n"
                                      << "";
        QTest::newRow("gauge hung up after identifying") << QStringList{"--hangup-after", "1"} << 1 << ""
                                                         << "cannot write to the port\n";
        // Never the text an earlier reply left: the reply to this request or nothing.
        QTest::newRow("silent after identifying") << QStringList{"--silent-after", "2"} << 1 << ""
                                                  << "no battery reply from the gauge (no reply within 2 s)\n";
        QTest::newRow("reply after 700 ms") << QStringList{"--reply-delay", "700", "--battery", "3.9V"} << 0 << "3.9V\n"
                                            << "";
    }
    void battery()
    {
        QFETCH(QStringList, simArgs);
        yltx::test::SimProcess sim;
        const QString dev = sim.start(simArgs);
        QVERIFY(!dev.isEmpty());
        const yltx::test::CliRun r = cli({"--port", dev, "battery"});
        QTEST(r.code, "code");
        QTEST(r.out, "out");
        QTEST(r.err, "err");
    }

    // Exit code 2 means the arguments were refused, 1 that the port could not be opened. The
    // expected texts are beginnings of messages.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");
        QTest::newRow("read -n 0") << QStringList{"read", "-n", "0"} << 2 << "invalid value for -n: 0";
        // With nothing after it, -n is reported as an unexpected argument, not as a missing value.
        QTest::newRow("read -n without value") << QStringList{"read", "-n"} << 2 << "unexpected argument: -n";
        QTest::newRow("read negative interval") << QStringList{"read", "--interval-ms", "-5"} << 2 << "invalid value";
        QTest::newRow("read extra") << QStringList{"read", "x"} << 2 << "unexpected argument: x";
        QTest::newRow("power above 100") << QStringList{"set-power", "101"} << 2 << "invalid power-off time: 101";
        // Trailing characters make the number invalid; it is not read as 3.
        QTest::newRow("power not a number") << QStringList{"set-power", "3a"} << 2 << "invalid power-off time";
        QTest::newRow("power missing") << QStringList{"set-power"} << 2 << "set-power takes one argument";
        QTest::newRow("backlight 0") << QStringList{"set-backlight", "0"} << 2 << "invalid backlight time: 0";
        QTest::newRow("backlight 5001") << QStringList{"set-backlight", "5001"} << 2 << "invalid backlight time";
        QTest::newRow("backlight with group separator")
            << QStringList{"set-backlight", "5,000"} << 2 << "invalid backlight";
        QTest::newRow("clock month 13") << QStringList{"set-clock", "241305090702"} << 2 << "invalid clock value";
        QTest::newRow("clock too short") << QStringList{"set-clock", "2403050907"} << 2 << "invalid clock value";
        QTest::newRow("clock second 60") << QStringList{"set-clock", "240305090760"} << 2 << "invalid clock value";
        // Only the values the window offers.
        QTest::newRow("filter with a colon") << QStringList{"set-filter", "1:2"} << 2 << "invalid filter text";
        QTest::newRow("filter empty") << QStringList{"set-filter", ""} << 2 << "invalid filter text:  (one of 0, 3,";
        QTest::newRow("filter 1") << QStringList{"set-filter", "1"} << 2 << "invalid filter text: 1";
        QTest::newRow("filter 2") << QStringList{"set-filter", "2"} << 2 << "invalid filter text: 2";
        QTest::newRow("filter 16") << QStringList{"set-filter", "16"} << 2 << "invalid filter text: 16";
        // 8 is accepted but 08 is not: the text itself must match an offered value, not just its
        // number.
        QTest::newRow("filter 08") << QStringList{"set-filter", "08"} << 2 << "invalid filter text: 08";
        QTest::newRow("battery extra") << QStringList{"battery", "x"} << 2 << "battery takes no arguments";
        QTest::newRow("zero extra") << QStringList{"zero", "x"} << 2 << "zero takes no arguments";
        QTest::newRow("bluetooth extra") << QStringList{"bluetooth-off", "x"} << 2 << "bluetooth-off takes";
        QTest::newRow("port 0") << QStringList{"--port", "0", "zero"} << 2 << "invalid port";
        // The arguments are valid here, so the command gets as far as opening the port.
        QTest::newRow("no such port") << QStringList{"--port", "/dev/yltx-no-such-port", "read"} << 1
                                      << "cannot open port /dev/yltx-no-such-port";
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        // A row with its own --port is used as it is. The others get /dev/null, where no gauge
        // answers, so their complaint about the arguments must come without a working connection.
        const QStringList full = args.contains("--port") ? args : QStringList{"--port", "/dev/null"} + args;
        const yltx::test::CliRun r = cli(full);
        QTEST(r.code, "code");
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
    }
};

// Runs without a GUI application, so no display is needed; the commands and simulators are
// separate programs.
QTEST_GUILESS_MAIN(TstLiveCli)
#include "tst_live_cli.moc"

// yltx-cli identify against the simulated gauge on a real pseudo-terminal.
#include "../testutil.h"
#include "echoport.h"
#include "simprocess.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TstCliIdentify : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void gauges_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("ordinary") << QStringList{"--model", "KV3640", "--range", "0:1600"} << 0
                                  << "model: KV3640\nsignal-capable: no\nrange: 0~1600 kPa\n"
                                  << "";
        QTest::newRow("signal-capable") << QStringList{"--signal", "--model", "3650A", "--range", "-100:60"} << 0
                                        << "model: 3650A\nsignal-capable: yes\nrange: -100~60 kPa\n"
                                        << "";
        QTest::newRow("code with spaces as received")
            << QStringList{"--model", " KV5 "} << 0 << "model:  KV5 \nsignal-capable: no\nrange: 0~1600 kPa\n"
            << "";
        QTest::newRow("at 9600 baud") << QStringList{"--baud", "9600", "--model", "KV5200"} << 0
                                      << "model: KV5200\nsignal-capable: yes\nrange: 0~1600 kPa\n"
                                      << "";
        QTest::newRow("silent") << QStringList{"--silent"} << 1 << ""
                                << "no answer from the gauge";
        QTest::newRow("only spaces for a code") << QStringList{"--model", "   "} << 1 << ""
                                                << "no answer from the gauge";
        QTest::newRow("garbage between replies")
            << QStringList{"--garbage", "40"} << 0 << "model: KV3640\nsignal-capable: no\nrange: 0~1600 kPa\n"
            << "";
        QTest::newRow("left in cooked mode")
            << QStringList{"--cooked"} << 0 << "model: KV3640\nsignal-capable: no\nrange: 0~1600 kPa\n"
            << "";
        // A slow Bluetooth link: the reply after 700 ms is waited for, no retry.
        QTest::newRow("answers after 700 ms")
            << QStringList{"--reply-delay", "700"} << 0 << "model: KV3640\nsignal-capable: no\nrange: 0~1600 kPa\n"
            << "";
        QTest::newRow("behind a half-duplex adapter")
            << QStringList{"--echo"} << 0 << "model: KV3640\nsignal-capable: no\nrange: 0~1600 kPa\n"
            << "";
        QTest::newRow("silent after identifying")
            << QStringList{"--silent-after", "1"} << 0 << "model: KV3640\nsignal-capable: no\nrange: (no reply)\n"
            << "";
        QTest::newRow("range never comes")
            << QStringList{"--hangup-after", "1"} << 0 << "model: KV3640\nsignal-capable: no\nrange: (no reply)\n"
            << "";
    }
    void gauges()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        yltx::test::SimProcess sim;
        const QString dev = sim.start(simArgs);
        QVERIFY(!dev.isEmpty());
        // No configuration file and no archive: identify needs neither.
        const yltx::test::CliRun r =
            yltx::test::runCli({"--config", m_dir.filePath("absent.ini"), "--port", dev, "identify"});
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, out);
        if (err.isEmpty())
            QCOMPARE(r.err, QString());
        else
            QVERIFY2(r.err.startsWith(err) && r.err.count(u'\n') == 1, qPrintable(r.err));
        QVERIFY(!QFile::exists(m_dir.filePath("absent.ini")));
    }

    // A port that gives back what it is sent (socat joined to cat) is no
    // gauge: said so, exit 1, no model taken from the echo.
    void echoPortIsNoGauge()
    {
        const QString dev = m_dir.filePath(QStringLiteral("ttyECHO"));
        yltx::test::EchoPort echo;
        QVERIFY(echo.start(dev));
        const yltx::test::CliRun r =
            yltx::test::runCli({"--config", m_dir.filePath("absent.ini"), "--port", dev, "identify"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, QStringLiteral("port %1 only echoes what is sent; it is not a gauge\n").arg(dev));
    }

    void portFromConfiguration()
    {
        yltx::test::SimProcess sim;
        const QString dev = sim.start({"--model", "KV3660"});
        QVERIFY(!dev.isEmpty());
        const QString ini = m_dir.filePath("sysfile.ini");
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[系统]\n串口号=%1\n数据库=missing.db\n").arg(dev).toUtf8());
        // Closing flushes the file, which the other process is about to read.
        f.close();
        // No --port is given, so the device path can only come from the file.
        const yltx::test::CliRun r = yltx::test::runCli({"--config", ini, "identify"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith("model: KV3660\n"));
        // The archive named there is never touched.
        QVERIFY(!QFile::exists(m_dir.filePath("missing.db")));
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");
        QTest::newRow("no such device") << QStringList{"--port", "/dev/yltx-no-such-port", "identify"} << 1
                                        << "cannot open port /dev/yltx-no-such-port";
        QTest::newRow("extra argument") << QStringList{"--port", "/dev/null", "identify", "x"} << 2 << "identify takes";
        // Port 0 is rejected as a bad argument with code 2, not as a device that fails to open,
        // which gives 1.
        QTest::newRow("port 0") << QStringList{"--port", "0", "identify"} << 2 << "invalid port";
        QTest::newRow("option without value") << QStringList{"identify", "--port"} << 2 << "";
    }
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, err);
        // Naming an absent file keeps the result independent of any configuration on the machine.
        const yltx::test::CliRun r = yltx::test::runCli(QStringList{"--config", m_dir.filePath("absent.ini")} + args);
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(err) && r.err.count(u'\n') == 1, qPrintable(r.err));
    }

    // --trace: both directions on stderr, in hex and as text, with the time
    // on a monotonic clock; the answer on stdout is unchanged.
    void traceShowsTheBytes()
    {
        yltx::test::SimProcess sim;
        const QString dev = sim.start({});
        QVERIFY(!dev.isEmpty());
        const yltx::test::CliRun r =
            yltx::test::runCli({"--trace", "--config", m_dir.filePath("absent.ini"), "--port", dev, "identify"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith(QStringLiteral("model: KV3640\n")));
        const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        // The opening message carries no time or bytes, so it is checked here and left out of the
        // loop below.
        QCOMPARE(lines.first(), QStringLiteral("yltx.link: port %1 opened").arg(dev));
        // The groups are the time in milliseconds, the direction (> towards the gauge, < from it),
        // the byte count, the hex bytes and the text.
        const QRegularExpression line(
            QStringLiteral(R"(^yltx\.link: +(\d+\.\d{3}) ms ([<>]) +(\d+) \| ([0-9a-f ]+) \| (.*)$)"));
        QStringList seen;
        // Starting below zero lets a first time of 0.000 pass.
        double last = -1;
        for (const QString &l : lines.mid(1)) {
            const QRegularExpressionMatch m = line.match(l);
            // Other messages of the link may stand between the traced bytes and are passed over.
            if (!m.hasMatch())
                continue;
            const double ms = m.captured(1).toDouble();
            QVERIFY2(ms >= last, "times never go back");
            last = ms;
            // The bytes are rebuilt from the hex column, so the stated count is checked against
            // them and the list below does not depend on how the text column shows control
            // characters. Trimming drops the line ends of the requests.
            const QByteArray bytes = QByteArray::fromHex(m.captured(4).remove(u' ').toLatin1());
            QCOMPARE(bytes.size(), m.captured(3).toInt());
            seen << m.captured(2) + u' ' + QString::fromLatin1(bytes).trimmed();
        }
        // The whole exchange is fixed: the range is asked for only after the type has been
        // answered, each request goes out once, and each message takes one trace line. A repeated
        // request or a reply traced in two parts would fail here.
        QCOMPARE(seen,
                 (QStringList{"> 1:R:OTYPE:0:0", "< 1:F:OTYPE:KV3640:0:", "> 1:R:ORAN:0:0", "< 1:F:ORAN:0:1600:"}));
    }

    void helpListsIdentify()
    {
        // Help needs neither a port nor a configuration option, and it goes to stdout.
        const yltx::test::CliRun r = yltx::test::runCli({"--help"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("identify"));
    }
};

QTEST_GUILESS_MAIN(TstCliIdentify)
#include "tst_cli_identify.moc"

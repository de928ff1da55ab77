// Several simulated gauges in one process: the command line that gives each
// gauge its own options and seed (and what it refuses), yltx-sim --gauges on
// pseudo-terminals, each gauge answering as its own options say, and a
// gauge's cable pulled and plugged back in on the in-process ports, the
// gauge keeping what it is.
#include "../e2e/simprocess.h"
#include "../testseed.h"
#include "device/DeviceLink.h"
#include "device/LoopbackPorts.h"
#include "device/Protocol.h"
#include "sim/SimGauges.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace yltx;

Q_DECLARE_METATYPE(QList<bool>)

class TstSimGauges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each gauge's options: the common ones, then its own.
    void perGaugeOptions()
    {
        QString error;
        const auto o = sim::SimGauges::parse({"--gauges", "3", "--programme", "set 500", "--model", "KV9000", "--seed",
                                              "77", "--gauge", "2", "--silent", "--range", "0:60", "--gauge", "3",
                                              "--programme-file", "/tmp/p.txt", "--seed", "5"},
                                             &error);
        QVERIFY2(o, qPrintable(error));
        QCOMPARE(o->size(), 3);
        QCOMPARE((QList<bool>{o->at(0).silent, o->at(1).silent, o->at(2).silent}), (QList<bool>{false, true, false}));
        // The common programme, except where a gauge gives its own.
        QCOMPARE(o->at(0).programme, QStringLiteral("set 500"));
        QCOMPARE(o->at(1).programme, QStringLiteral("set 500"));
        QVERIFY(o->at(2).programme.isEmpty());
        QCOMPARE(o->at(2).programmeFile, QStringLiteral("/tmp/p.txt"));
        QCOMPARE(o->at(1).rangeHigh, QStringLiteral("60"));
        QCOMPARE(o->at(0).rangeHigh, QStringLiteral("1600"));
        for (const sim::SimOptions &g : *o)
            QCOMPARE(g.model, QStringLiteral("KV9000"));
        // Seeds: derived from the common one (the same every run), or the
        // gauge's own.
        QCOMPARE(*o->at(0).seed, sim::SimGauges::gaugeSeed(77, 1));
        QCOMPARE(*o->at(1).seed, sim::SimGauges::gaugeSeed(77, 2));
        QCOMPARE(*o->at(2).seed, quint64(5));
        QVERIFY(*o->at(0).seed != *o->at(1).seed);
        QCOMPARE(o->at(1).name, QStringLiteral("gauge 2"));
        // A value that looks like the option is a value.
        const auto v = sim::SimGauges::parse({"--gauges", "2", "--pressure", "--gauge", "--gauge", "1"}, &error);
        QVERIFY2(v, qPrintable(error));
        QCOMPARE(v->at(1).pressure, QStringLiteral("--gauge"));
        // A --signal on one gauge gives it the signal model by default.
        const auto s = sim::SimGauges::parse({"--gauges", "2", "--gauge", "2", "--signal"}, &error);
        QVERIFY2(s, qPrintable(error));
        QCOMPARE(s->at(0).model, QStringLiteral("KV3640"));
        QCOMPARE(s->at(1).model, QStringLiteral("KV5100"));
    }

    void refusedCommandLines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no --gauges") << QStringList{"--gauge", "1"} << "give --gauges N before --gauge K";
        QTest::newRow("no number") << QStringList{"--gauges"} << "--gauges needs a number of gauges from 1 to 64";
        QTest::newRow("too many") << QStringList{"--gauges", "65"} << "--gauges needs a number of gauges from 1 to 64";
        QTest::newRow("twice") << QStringList{"--gauges", "2", "--gauges", "2"} << "give --gauges N once";
        QTest::newRow("gauge out of range")
            << QStringList{"--gauges", "2", "--gauge", "3"} << "--gauge needs a gauge number from 1 to 2";
        QTest::newRow("gauge twice") << QStringList{"--gauges", "2", "--gauge", "1", "--silent", "--gauge", "1"}
                                     << "--gauge 1 is given twice";
        QTest::newRow("one pipe for all")
            << QStringList{"--gauges", "2", "--control", "/tmp/x"} << "--control names one file: give it to one gauge";
        QTest::newRow("one log for all") << QStringList{"--gauges", "2", "--log", "/tmp/x"}
                                         << "--log names one file: give it to one gauge";
        QTest::newRow("a gauge's bad option named") << QStringList{"--gauges", "3", "--gauge", "2", "--baud", "x"}
                                                    << "gauge 2: option --baud needs a valid value";
        QTest::newRow("a programme that cannot run")
            << QStringList{"--gauges", "2", "--gauge", "2", "--programme", "ramp"} << "gauge 2: --programme:";
    }
    void refusedCommandLines()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QString error;
        QVERIFY(!sim::SimGauges::parse(args, &error));
        QVERIFY2(error.startsWith(message), qPrintable(error));
        // yltx-sim says the same and exits 2.
        QProcess p;
        p.start(QStringLiteral(YLTX_BINARY_DIR "/yltx-sim"), args);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(QString::fromUtf8(p.readAllStandardError()).contains(message), qPrintable(message));
    }

    // yltx-sim --gauges 3: a device path a line, each gauge answering as
    // its own options say, each seed printed.
    void severalGaugesOnPseudoTerminals()
    {
        const quint64 seed = test::testSeed();
        test::SimProcess sim;
        const QStringList paths = sim.startSeveral(
            {"--gauges", "3",           "--programme", "set 250", "--decimals", "1", "--seed",   QString::number(seed),
             "--gauge",  "1",           "--model",     "KV1111",  "--gauge",    "2", "--silent", "--gauge",
             "3",        "--programme", "set 700",     "--range", "0:2500"},
            3);
        QCOMPARE(paths.size(), 3);
        QCOMPARE(QSet<QString>(paths.begin(), paths.end()).size(), 3);
        struct Expected
        {
            DeviceLink::Answer identify;
            QString model;
            QString high;
            QString pressure;
        };
        const Expected expected[] = {
            {DeviceLink::Answer::Replied, QStringLiteral("KV1111"), QStringLiteral("1600"), QStringLiteral("250.0")},
            {DeviceLink::Answer::NoReply, {}, {}, {}},
            {DeviceLink::Answer::Replied, QStringLiteral("KV3640"), QStringLiteral("2500"), QStringLiteral("700.0")},
        };
        for (int i = 0; i < 3; ++i) {
            DeviceLink link;
            QString why;
            QVERIFY2(link.openPort(paths[i], &why), qPrintable(why));
            QCOMPARE(link.ask(protocol::kIdentify, QStringLiteral("OTYPE"), 1500), expected[i].identify);
            if (expected[i].identify != DeviceLink::Answer::Replied)
                continue;
            QCOMPARE(protocol::stripControl(link.state().modelCode), expected[i].model);
            QCOMPARE(link.ask(protocol::kReadRange, QStringLiteral("ORAN")), DeviceLink::Answer::Replied);
            QCOMPARE(link.state().rangeHighText, expected[i].high);
            QCOMPARE(link.ask(protocol::kReadPressure, QStringLiteral("MRMD")), DeviceLink::Answer::Replied);
            QCOMPARE(link.state().pressureText, expected[i].pressure);
        }
        sim.stop();
        const QString err = QString::fromUtf8(sim.process().readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("yltx-sim: seed %1").arg(seed)), qPrintable(err));
        for (int k = 1; k <= 3; ++k)
            QVERIFY2(err.contains(QStringLiteral("gauge %1 seed %2").arg(k).arg(sim::SimGauges::gaugeSeed(seed, k))),
                     qPrintable(err));
    }

    // In-process: each gauge on a named port; a pulled cable is a port
    // that is gone (the host loses it, cannot open it again), and the same
    // gauge answers once it is plugged back in.
    void pulledAndPluggedBack()
    {
        QString error;
        auto options = sim::SimGauges::parse({"--gauges", "2", "--quiet", "--gauge", "2", "--model", "KV2222"}, &error);
        QVERIFY2(options, qPrintable(error));
        sim::SimGauges sims(*options);
        LoopbackPorts ports;
        QVERIFY2(sims.plugInto(ports, {QStringLiteral("g1"), QStringLiteral("g2")}, &error), qPrintable(error));
        DeviceLink one(nullptr, ports.create());
        DeviceLink two(nullptr, ports.create());
        QVERIFY(one.openPort(QStringLiteral("g1")));
        QVERIFY(two.openPort(QStringLiteral("g2")));
        QCOMPARE(two.ask(protocol::kIdentify, QStringLiteral("OTYPE")), DeviceLink::Answer::Replied);
        QCOMPARE(protocol::stripControl(two.state().modelCode), QStringLiteral("KV2222"));

        QSignalSpy lost(&two, &DeviceLink::portLost);
        sims.pull(1);
        QVERIFY(lost.wait(5000) || lost.size() == 1);
        QVERIFY(!two.openPort(QStringLiteral("g2"), &error));
        // The other gauge is not touched.
        QCOMPARE(one.ask(protocol::kIdentify, QStringLiteral("OTYPE")), DeviceLink::Answer::Replied);

        const QByteArray heardBefore = sims.gauge(1).received();
        sims.plugBack(1);
        QVERIFY2(two.openPort(QStringLiteral("g2"), &error), qPrintable(error));
        QCOMPARE(two.ask(protocol::kIdentify, QStringLiteral("OTYPE")), DeviceLink::Answer::Replied);
        // The same gauge: it heard the first session too.
        QVERIFY(sims.gauge(1).received().startsWith(heardBefore));
        QCOMPARE(sims.gauge(1).received().count("OTYPE"), 2);
    }
};

QTEST_GUILESS_MAIN(TstSimGauges)
#include "tst_simgauges.moc"

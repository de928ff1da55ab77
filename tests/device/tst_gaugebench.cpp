// Several gauges connected at once, each on its own link: a silent gauge is
// told and holds nobody up (the order of the events shows it), every other
// state a port can be in is told as its own, a lost gauge is followed
// through its reconnect, and the search for more gauges asks only the
// ports that are none of the bench's and only with consent.
#include "../e2e/simprocess.h"
#include "../testseed.h"
#include "device/DeviceLink.h"
#include "device/GaugeBench.h"
#include "device/LoopbackPorts.h"
#include "device/Reconnector.h"
#include "sim/SimGauges.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

namespace {

// Simulated gauges on named in-process ports "g1".."gN", from a yltx-sim
// command line after --gauges N.
struct LoopGauges
{
    LoopbackPorts ports;
    std::unique_ptr<sim::SimGauges> sims;
    QStringList names;

    // The ports' names: g1..gN unless given.
    bool start(int n, const QStringList &args, QString *error, const QStringList &portNames = {})
    {
        const auto options = sim::SimGauges::parse(
            QStringList{"--gauges", QString::number(n), "--quiet", "--seed", QString::number(test::testSeed())} + args,
            error);
        if (!options)
            return false;
        sims = std::make_unique<sim::SimGauges>(*options);
        names = portNames;
        for (int i = int(names.size()) + 1; i <= n; ++i)
            names << QStringLiteral("g%1").arg(i);
        return sims->plugInto(ports, names, error);
    }
    QList<GaugeBench::Gauge> gauges() const
    {
        QList<GaugeBench::Gauge> out;
        for (const QString &n : names)
            out.append({n, {}});
        return out;
    }
};

// Every event of the bench as a line, in the order it came.
void recordEvents(GaugeBench &bench, QStringList &events)
{
    QObject::connect(&bench, &GaugeBench::stateChanged, [&events](qsizetype i, GaugeBench::State s) {
        events << QStringLiteral("%1 %2").arg(i + 1).arg(
            QString::fromLatin1(QMetaEnum::fromType<GaugeBench::State>().valueToKey(int(s))));
    });
    QObject::connect(&bench, &GaugeBench::identified, [&events](qsizetype i, const QString &model) {
        events << QStringLiteral("%1 model %2").arg(i + 1).arg(model);
    });
    QObject::connect(&bench, &GaugeBench::rangeReceived, [&events](qsizetype i, const QString &l, const QString &h) {
        events << QStringLiteral("%1 range %2-%3").arg(i + 1).arg(l, h);
    });
    QObject::connect(&bench, &GaugeBench::batteryReceived, [&events](qsizetype i, const QString &b) {
        events << QStringLiteral("%1 battery %2").arg(i + 1).arg(b);
    });
    QObject::connect(&bench, &GaugeBench::settled, [&events] { events << QStringLiteral("settled"); });
}

PortEntry entry(const QString &name, bool usb, const QString &serial = {})
{
    PortEntry e;
    e.name = name;
    e.usb = usb;
    e.serialNumber = serial;
    return e;
}

} // namespace

class TstGaugeBench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three gauges, the second silent: the two others are connected, each
    // identified with its own model, range and battery, before the silent
    // one's deadline tells it is silent; settled comes last.
    void silentGaugeHoldsNobodyUp()
    {
        LoopGauges g;
        QString error;
        QVERIFY2(g.start(3,
                         {"--gauge", "1", "--model", "KV1111", "--range", "0:100", "--battery", "3.9V", "--gauge", "2",
                          "--silent", "--gauge", "3", "--model", "KV3333", "--range", "-100:2500", "--battery", "3.1V"},
                         &error),
                 qPrintable(error));
        GaugeBench bench;
        bench.setTransportFactory([&g](QObject *p) { return g.ports.create(p); });
        bench.setPortLister([] { return QList<PortEntry>{}; });
        bench.setGauges(g.gauges());
        QStringList events;
        recordEvents(bench, events);
        bench.connectAll();
        QVERIFY(bench.isConnecting());
        QTRY_VERIFY_WITH_TIMEOUT(events.contains(QStringLiteral("settled")), 20000);

        QCOMPARE(bench.state(0), GaugeBench::State::Connected);
        QCOMPARE(bench.state(1), GaugeBench::State::Silent);
        QCOMPARE(bench.state(2), GaugeBench::State::Connected);
        QCOMPARE(bench.connected(), (QList<qsizetype>{0, 2}));
        QCOMPARE(bench.model(2), QStringLiteral("KV3333"));
        QCOMPARE(bench.battery(0), QStringLiteral("3.9V"));
        QCOMPARE(bench.link(2).state().rangeLowText, QStringLiteral("-100"));
        // Each gauge's own events in its own order.
        const auto of = [&](const QString &gauge) {
            QStringList mine;
            for (const QString &e : std::as_const(events)) {
                if (e.startsWith(gauge + u' '))
                    mine << e;
            }
            return mine;
        };
        QCOMPARE(of(QStringLiteral("1")),
                 (QStringList{"1 Connecting", "1 model KV1111", "1 range 0-100", "1 battery 3.9V", "1 Connected"}));
        QCOMPARE(of(QStringLiteral("2")), (QStringList{"2 Connecting", "2 Silent"}));
        QCOMPARE(of(QStringLiteral("3")),
                 (QStringList{"3 Connecting", "3 model KV3333", "3 range -100-2500", "3 battery 3.1V", "3 Connected"}));
        // The two that answer were connected before the silent one was told:
        // nobody waited for it.
        const qsizetype silent = events.indexOf(QStringLiteral("2 Silent"));
        QVERIFY2(events.indexOf(QStringLiteral("1 Connected")) < silent &&
                     events.indexOf(QStringLiteral("3 Connected")) < silent,
                 qPrintable(events.join(QStringLiteral(", "))));
        QCOMPARE(events.last(), QStringLiteral("settled"));
        QCOMPARE(events.count(QStringLiteral("settled")), 1);
        // The silent gauge's port was closed again; the others stay open.
        QVERIFY(!bench.link(1).isPortOpen());
        QVERIFY(bench.link(0).isPortOpen() && bench.link(2).isPortOpen());

        bench.disconnectAll();
        for (qsizetype i = 0; i < bench.count(); ++i) {
            QCOMPARE(bench.state(i), GaugeBench::State::Disconnected);
            QVERIFY(!bench.link(i).isPortOpen());
        }
    }

    // yltx-sim --gauges on pseudo-terminals: a gauge, a port that only
    // echoes, a port another program holds and a device that is not there,
    // each told as what it is.
    void everyPortStateOnPseudoTerminals()
    {
        test::SimProcess sim;
        const QStringList paths =
            sim.startSeveral(test::seeded({"--gauges", "3", "--gauge", "2", "--echo", "--silent"}), 3);
        QCOMPARE(paths.size(), 3);
        DeviceLink holder; // another program holds the third gauge's port
        QVERIFY(holder.openPort(paths[2]));
        GaugeBench bench;
        bench.setDeadlineMs(1000);
        bench.setGauges(
            {{paths[0], {}}, {paths[1], {}}, {paths[2], {}}, {QStringLiteral("/dev/yltx-no-such-port"), {}}});
        QSignalSpy settled(&bench, &GaugeBench::settled);
        bench.connectAll();
        QVERIFY(settled.wait(20000) || settled.size() == 1);
        QCOMPARE(bench.state(0), GaugeBench::State::Connected);
        QCOMPARE(bench.state(1), GaugeBench::State::EchoOnly);
        QCOMPARE(bench.state(2), GaugeBench::State::PortHeld);
        QCOMPARE(bench.state(3), GaugeBench::State::PortMissing);
        QVERIFY(!bench.reason(3).isEmpty());
        QCOMPARE(bench.connected(), QList<qsizetype>{0});
        // The texts the panel shows.
        QCOMPARE(GaugeBench::stateText(bench.state(1)), QStringLiteral("只有回显，不是仪表"));
        QCOMPARE(GaugeBench::stateText(bench.state(2)), QStringLiteral("端口被占用"));
        QCOMPARE(GaugeBench::stateText(bench.state(3)), QStringLiteral("端口不存在"));
    }

    // Gauges that fail the moment their port is opened — the first one's
    // device missing, another a plain file — settle the bench only once
    // every attempt has ended: settled comes once, after the gauges that
    // answer are connected; nothing is sent to a port that did not open.
    void settledAfterEveryAttempt()
    {
        test::SimProcess sim;
        const QStringList paths = sim.startSeveral(test::seeded({"--gauges", "2"}), 2);
        QCOMPARE(paths.size(), 2);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("not-a-port"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        GaugeBench bench;
        bench.setPortLister([] { return QList<PortEntry>{}; });
        bench.setGauges({{QStringLiteral("/dev/yltx-no-such-port"), {}}, {paths[0], {}}, {file, {}}, {paths[1], {}}});
        QStringList events;
        recordEvents(bench, events);
        bench.connectAll();
        QTRY_VERIFY_WITH_TIMEOUT(!bench.isConnecting(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(events.contains(QStringLiteral("settled")), 5000);
        QCOMPARE(events.count(QStringLiteral("settled")), 1);
        QCOMPARE(events.last(), QStringLiteral("settled"));
        QCOMPARE(bench.state(0), GaugeBench::State::PortMissing);
        QCOMPARE(bench.state(1), GaugeBench::State::Connected);
        QCOMPARE(bench.state(2), GaugeBench::State::PortMissing);
        QCOMPARE(bench.state(3), GaugeBench::State::Connected);
        QVERIFY(!bench.reason(2).isEmpty());
        QCOMPARE(bench.link(2).counters().bytesOut, qint64(0));
        QCOMPARE(QFileInfo(file).size(), qint64(0));
    }

    // A connected gauge whose cable is pulled: Lost at once, then
    // Reconnecting while the reconnect of its schedule tries, and
    // Connected again once it is back; the other gauge is not touched.
    void lostGaugeFollowedThroughItsReconnect()
    {
        LoopGauges g;
        QString error;
        QVERIFY2(g.start(2, {}, &error), qPrintable(error));
        GaugeBench bench;
        bench.setTransportFactory([&g](QObject *p) { return g.ports.create(p); });
        bench.setPortLister([] { return QList<PortEntry>{}; });
        bench.setGauges(g.gauges());
        QSignalSpy settled(&bench, &GaugeBench::settled);
        bench.connectAll();
        QVERIFY(settled.wait(10000) || settled.size() == 1);
        QCOMPARE(bench.connected(), (QList<qsizetype>{0, 1}));

        Reconnector reconnector(bench.link(1));
        reconnector.setRetryMs(50);
        reconnector.setPortLister(bench.portLister());
        reconnector.watch(bench.link(1).portName(), bench.link(1).state().modelCode);
        bench.follow(1, reconnector);
        QStringList events;
        recordEvents(bench, events);
        g.sims->pull(1);
        QTRY_COMPARE_WITH_TIMEOUT(bench.state(1), GaugeBench::State::Reconnecting, 10000);
        QCOMPARE(events, (QStringList{"2 Lost", "2 Reconnecting"}));
        QVERIFY(!bench.reason(1).isEmpty());
        QSignalSpy retried(&reconnector, &Reconnector::retrying);
        QVERIFY(retried.wait(10000)); // it tries while the cable is out
        g.sims->plugBack(1);
        QTRY_COMPARE_WITH_TIMEOUT(bench.state(1), GaugeBench::State::Connected, 10000);
        QCOMPARE(events.last(), QStringLiteral("2 Connected"));
        QCOMPARE(bench.state(0), GaugeBench::State::Connected);
    }

    // Finding more gauges: only ports that are none of the bench's (by name
    // or by their adapter's serial number), each stage only with consent,
    // asked once per stage however many gauges answer; every gauge found.
    void findMoreAsksOnlyOtherPortsWithConsent_data()
    {
        QTest::addColumn<bool>("builtInToo");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("adapters only") << false << QStringList{"usbA"};
        QTest::newRow("every stage") << true << QStringList{"usbA", "ttyS0"};
    }
    void findMoreAsksOnlyOtherPortsWithConsent()
    {
        QFETCH(bool, builtInToo);
        QFETCH(QStringList, found);
        // g1, g2: the bench's; usbA: a gauge; usbB: silent; usbC: the bench's
        // second gauge's adapter under another name; ttyS0: a built-in port
        // with a gauge.
        LoopGauges g;
        QString error;
        QVERIFY2(g.start(6, {"--gauge", "4", "--silent"}, &error, {"g1", "g2", "usbA", "usbB", "usbC", "ttyS0"}),
                 qPrintable(error));
        GaugeBench bench;
        bench.setTransportFactory([&g](QObject *p) { return g.ports.create(p); });
        bench.setDeadlineMs(500);
        bench.setPortLister([] {
            return QList<PortEntry>{entry("g1", true),   entry("g2", true, "SN2"),   entry("usbA", true),
                                    entry("usbB", true), entry("usbC", true, "SN2"), entry("ttyS0", false)};
        });
        bench.setGauges({{QStringLiteral("g1"), {}}, {QStringLiteral("g2"), QStringLiteral("SN2")}});
        QStringList asked;
        QList<GaugeSearch::PassedPort> passed;
        const QList<GaugeBench::Found> more = bench.findMore(
            [&](GaugeSearch::Stage stage, const QStringList &ports) {
                asked << QStringLiteral("%1: %2").arg(int(stage)).arg(ports.join(u' '));
                return stage == GaugeSearch::Stage::Adapters || builtInToo;
            },
            &passed);
        QStringList ports;
        for (const GaugeBench::Found &f : more)
            ports << f.port;
        QCOMPARE(ports, found);
        // Each stage asked once, naming the ports it would write to.
        QCOMPARE(asked, (QStringList{"1: usbA usbB", "2: ttyS0"}));
        QCOMPARE(passed.size(), 1);
        QCOMPARE(passed.first().port, QStringLiteral("usbB"));
        // Nothing was written to the bench's ports, its adapter under
        // another name, or a stage without consent.
        QVERIFY(g.sims->gauge(0).received().isEmpty());
        QVERIFY(g.sims->gauge(1).received().isEmpty());
        QVERIFY(g.sims->gauge(4).received().isEmpty());
        QCOMPARE(g.sims->gauge(5).received().isEmpty(), !builtInToo);
        QVERIFY(!g.sims->gauge(2).received().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstGaugeBench)
#include "tst_gaugebench.moc"

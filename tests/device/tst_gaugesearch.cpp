// The search for the gauge on the other serial devices, without a window:
// the remembered adapter first and without a question, then the adapters
// and the computer's own ports each only once their consent says yes, and
// nothing written to a port before that. Simulated gauges and plain devices
// on named in-process ports, each logging when it is opened and what it hears.
#include "device/GaugeSearch.h"
#include "device/LoopbackPorts.h"
#include "sim/GaugeSim.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace yltx;

namespace {

// What happened on the ports: which were opened, in order, and what each heard.
struct PortLog
{
    QStringList opened;
    QHash<QString, QByteArray> heard;
};

enum class Device
{
    Gauge,  // a simulated gauge of model KV3660
    Silent, // plugged in, never answers
    Echo,   // gives back every byte (a loopback plug, a modem)
};

// A device on the named port that logs its opening and the host's bytes.
LoopbackPorts::Attach device(const QString &name, Device kind, PortLog &log)
{
    return [=, &log](LoopbackTransport &line) -> QObject * {
        log.opened << name;
        auto *far = new QObject;
        QObject::connect(&line, &LoopbackTransport::hostWrote, far, [=, &log, &line](const QByteArray &b) {
            log.heard[name] += b;
            if (kind == Device::Echo)
                line.deliver(b);
        });
        if (kind == Device::Gauge) {
            sim::SimOptions o;
            o.model = QStringLiteral("KV3660");
            o.quietLog = true;
            auto *g = new sim::GaugeSim(o, far);
            g->start(line, nullptr);
        }
        return far;
    };
}

PortEntry entry(const QString &name, bool usb, bool bluetooth = false, const QString &serial = {})
{
    PortEntry e;
    e.name = name;
    e.usb = usb;
    e.bluetooth = bluetooth;
    e.serialNumber = serial;
    return e;
}

const QString kConfigured = QStringLiteral("/dev/ttyUSB0");

} // namespace

class TstGaugeSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each case: the devices plugged in (besides the silent configured
    // port), the answers to the questions in turn, and what follows.
    void stages_data()
    {
        QTest::addColumn<QStringList>("devices"); // "name kind usb|bt|builtin [serial]"
        QTest::addColumn<QList<bool>>("consents");
        QTest::addColumn<QStringList>("asked");  // "stage: ports" of each question
        QTest::addColumn<QStringList>("opened"); // the ports opened, in order
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("declined"); // "" / "Adapters" / "BuiltIn"
        QTest::addColumn<bool>("searchedOthers");

        QTest::newRow("the remembered adapter, without a question")
            << QStringList{"/dev/ttyUSB1 gauge usb", "/dev/ttyACM0 gauge usb A9X7"} << QList<bool>{} << QStringList{}
            << QStringList{"/dev/ttyACM0"} << "/dev/ttyACM0"
            << "" << false;
        QTest::newRow("the adapters declined: nothing opened")
            << QStringList{"/dev/ttyUSB1 gauge usb", "/dev/ttyS0 gauge builtin"} << QList<bool>{false}
            << QStringList{"Adapters: /dev/ttyUSB1"} << QStringList{} << ""
            << "Adapters" << false;
        QTest::newRow("the second adapter answers; the computer's ports never asked")
            << QStringList{"/dev/ttyUSB2 gauge usb", "/dev/ttyUSB1 silent usb", "/dev/ttyS0 gauge builtin"}
            << QList<bool>{true} << QStringList{"Adapters: /dev/ttyUSB1 /dev/ttyUSB2"}
            << QStringList{"/dev/ttyUSB1", "/dev/ttyUSB2"} << "/dev/ttyUSB2"
            << "" << true;
        QTest::newRow("silent adapters, the computer's ports declined")
            << QStringList{"/dev/rfcomm0 silent bt", "/dev/ttyS0 gauge builtin"} << QList<bool>{true, false}
            << QStringList{"Adapters: /dev/rfcomm0", "BuiltIn: /dev/ttyS0"} << QStringList{"/dev/rfcomm0"} << ""
            << "BuiltIn" << true;
        QTest::newRow("an echo and a missing adapter passed over, the gauge on a built-in port")
            << QStringList{"/dev/ttyACM1 echo usb", "/dev/ttyUSB9 missing usb", "/dev/ttyS1 gauge builtin"}
            << QList<bool>{true, true} << QStringList{"Adapters: /dev/ttyACM1 /dev/ttyUSB9", "BuiltIn: /dev/ttyS1"}
            << QStringList{"/dev/ttyACM1", "/dev/ttyS1"} << "/dev/ttyS1"
            << "" << true;
        QTest::newRow("nothing else present") << QStringList{} << QList<bool>{} << QStringList{} << QStringList{} << ""
                                              << "" << false;
        QTest::newRow("only the remembered adapter, silent")
            << QStringList{"/dev/ttyACM0 silent usb A9X7"} << QList<bool>{} << QStringList{}
            << QStringList{"/dev/ttyACM0"} << ""
            << "" << false;
    }
    void stages()
    {
        QFETCH(QStringList, devices);
        QFETCH(QList<bool>, consents);
        QFETCH(QString, found);
        QFETCH(QString, declined);
        QFETCH(bool, searchedOthers);

        PortLog log;
        LoopbackPorts ports;
        QList<PortEntry> present{entry(kConfigured, true)};
        ports.plug(kConfigured, device(kConfigured, Device::Silent, log));
        for (const QString &d : devices) {
            const QStringList f = d.split(u' ');
            const QString &name = f.at(0);
            if (f.at(1) != QLatin1String("missing")) // listed, but gone when opened
                ports.plug(name, device(name,
                                        f.at(1) == QLatin1String("gauge")    ? Device::Gauge
                                        : f.at(1) == QLatin1String("silent") ? Device::Silent
                                                                             : Device::Echo,
                                        log));
            present << entry(name, f.at(2) == QLatin1String("usb"), f.at(2) == QLatin1String("bt"), f.value(3));
        }

        GaugeSearch search;
        search.setTransportFactory([&ports](QObject *p) { return ports.create(p); });
        search.setDeadlineMs(400);
        QStringList asked;
        QStringList reachedBeforeAsked;
        search.setConsent([&](GaugeSearch::Stage stage, const QStringList &stagePorts) {
            asked << QLatin1String(QMetaEnum::fromType<GaugeSearch::Stage>().valueToKey(int(stage))) +
                         QStringLiteral(": ") + stagePorts.join(u' ');
            // Asked before any of them is opened or hears a byte.
            for (const QString &p : stagePorts) {
                if (log.opened.contains(p) || log.heard.contains(p))
                    reachedBeforeAsked << p;
            }
            return consents.isEmpty() ? false : consents.takeFirst();
        });
        QSignalSpy searching(&search, &GaugeSearch::searching);
        QSignalSpy searched(&search, &GaugeSearch::searched);
        const GaugeSearch::Outcome outcome = search.run(present, kConfigured, QStringLiteral("A9X7"));

        QVERIFY2(reachedBeforeAsked.isEmpty(), qPrintable(reachedBeforeAsked.join(u' ')));
        QTEST(asked, "asked");
        QTEST(log.opened, "opened");
        QCOMPARE(outcome.port, found);
        QCOMPARE(outcome.found(), !found.isEmpty());
        if (!found.isEmpty())
            QCOMPARE(outcome.model, QStringLiteral("KV3660"));
        QCOMPARE(outcome.declined.has_value(), !declined.isEmpty());
        if (outcome.declined)
            QCOMPARE(QLatin1String(QMetaEnum::fromType<GaugeSearch::Stage>().valueToKey(int(*outcome.declined))),
                     declined);
        QCOMPARE(outcome.searchedOthers, searchedOthers);
        QVERIFY(consents.isEmpty()); // every answer given was asked for
        // The configured port is never asked again here.
        QVERIFY(!log.opened.contains(kConfigured));
        // Every port opened heard the identify line and nothing else.
        for (const QString &p : std::as_const(log.opened))
            QCOMPARE(log.heard.value(p), QByteArray("1:R:OTYPE:0:0\n\r"));
        // The wait around each stage asked: as many ends as beginnings.
        QCOMPARE(searched.size(), searching.size());
    }

    // Why each port asked was passed over, as the window tells it; the
    // serial number of the adapter found.
    void passedOverAndSerial()
    {
        PortLog log;
        LoopbackPorts ports;
        ports.plug(QStringLiteral("/dev/ttyACM1"), device(QStringLiteral("/dev/ttyACM1"), Device::Echo, log));
        ports.plug(QStringLiteral("/dev/ttyUSB3"), device(QStringLiteral("/dev/ttyUSB3"), Device::Silent, log));
        ports.plug(QStringLiteral("/dev/ttyUSB4"), device(QStringLiteral("/dev/ttyUSB4"), Device::Gauge, log));
        const QList<PortEntry> present{entry(QStringLiteral("/dev/ttyUSB4"), true, false, QStringLiteral("FT77")),
                                       entry(QStringLiteral("/dev/ttyUSB3"), true),
                                       entry(QStringLiteral("/dev/ttyUSB2"), true), // listed, gone
                                       entry(QStringLiteral("/dev/ttyACM1"), true)};
        GaugeSearch search; // no consent: every stage, as yltx-cli --find-port
        search.setTransportFactory([&ports](QObject *p) { return ports.create(p); });
        search.setDeadlineMs(400);
        QSignalSpy trying(&search, &GaugeSearch::trying);
        const GaugeSearch::Outcome outcome = search.run(present, kConfigured, {});
        QCOMPARE(outcome.port, QStringLiteral("/dev/ttyUSB4"));
        QCOMPARE(outcome.serialNumber, QStringLiteral("FT77"));
        QCOMPARE(trying.size(), 4);
        QCOMPARE(outcome.passedOver.size(), 3);
        const QList<std::pair<QString, GaugeFinder::PassedOver>> expected{
            {QStringLiteral("/dev/ttyACM1"), GaugeFinder::PassedOver::EchoOnly},
            {QStringLiteral("/dev/ttyUSB2"), GaugeFinder::PassedOver::NotOpened},
            {QStringLiteral("/dev/ttyUSB3"), GaugeFinder::PassedOver::NoAnswer}};
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(outcome.passedOver.at(i).port, expected.at(i).first);
            QCOMPARE(outcome.passedOver.at(i).why, expected.at(i).second);
        }
    }
};

QTEST_GUILESS_MAIN(TstGaugeSearch)
#include "tst_gaugesearch.moc"

// Finding the gauge on other ports and keeping a session through a cable
// that drops, with simulated gauges on named in-process ports.
#include "../loopbackgauge.h"
#include "device/DeviceLink.h"
#include "device/GaugeFinder.h"
#include "device/LoopbackPorts.h"
#include "device/Protocol.h"
#include "device/Reconnector.h"
#include "sim/GaugeSim.h"

#include <QSignalSpy>
#include <QTest>

using namespace yltx;

namespace {

// A simulated gauge of this model on the line the host opens; a silent one
// is plugged in but never answers.
LoopbackPorts::Attach gauge(const QString &model, bool silent = false)
{
    // Leaving out the flag gives a gauge that answers, so a test passes true only where it wants
    // silence.
    return test::loopbackGauge(model, {}, nullptr, silent ? test::Answers::Never : test::Answers::Yes);
}

// A gauge of this model and range (as it sends them).
LoopbackPorts::Attach gaugeWithRange(const QString &model, const QString &high)
{
    return test::loopbackGauge(model, {}, nullptr, test::Answers::Yes, high);
}

// A device that gives back every byte it is sent: a loopback plug, a modem.
LoopbackPorts::Attach echoDevice()
{
    return [](LoopbackTransport &line) -> QObject * {
        auto *far = new QObject;
        QObject::connect(&line, &LoopbackTransport::hostWrote, far, [&line](const QByteArray &b) { line.deliver(b); });
        return far;
    };
}

PortEntry port(const char *name, bool usb, bool bluetooth = false, const char *serial = "")
{
    PortEntry e;
    e.name = QString::fromLatin1(name);
    e.usb = usb;
    e.bluetooth = bluetooth;
    e.serialNumber = QString::fromLatin1(serial);
    return e;
}

} // namespace

Q_DECLARE_METATYPE(QList<yltx::PortEntry>)

class TstReconnect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Which ports are offered, in which order: the remembered adapter apart
    // (it is the configured one under a new name), USB adapters before
    // Bluetooth ones, each by name, the computer's own ports only in their
    // own group; the configured port never; whatever order the system lists.
    void searchPlan_data()
    {
        QTest::addColumn<QList<PortEntry>>("present");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QStringList>("adapters");
        QTest::addColumn<QStringList>("builtIn");
        const QList<PortEntry> mixed{port("/dev/ttyS1", false),       port("/dev/rfcomm0", false, true),
                                     port("/dev/ttyUSB1", true),      port("/dev/ttyS0", false),
                                     port("/dev/ttyUSB0", true),      port("/dev/ttyACM0", true, false, "A9X7"),
                                     port("/dev/rfcomm1", true, true)}; // a USB Bluetooth dongle counts as USB
        QTest::newRow("adapters first, by kind and name")
            << mixed << "/dev/ttyUSB0"
            << ""
            << "" << QStringList{"/dev/rfcomm1", "/dev/ttyACM0", "/dev/ttyUSB1", "/dev/rfcomm0"}
            << QStringList{"/dev/ttyS0", "/dev/ttyS1"};
        QTest::newRow("the remembered adapter apart")
            << mixed << "/dev/ttyUSB0"
            << "A9X7"
            << "/dev/ttyACM0" << QStringList{"/dev/rfcomm1", "/dev/ttyUSB1", "/dev/rfcomm0"}
            << QStringList{"/dev/ttyS0", "/dev/ttyS1"};
        QTest::newRow("the remembered adapter is the configured port")
            << mixed << "/dev/ttyACM0"
            << "A9X7"
            << "" << QStringList{"/dev/rfcomm1", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/rfcomm0"}
            << QStringList{"/dev/ttyS0", "/dev/ttyS1"};
        QTest::newRow("only built-in ports")
            << QList<PortEntry>{port("/dev/ttyS3", false), port("/dev/ttyS0", false)} << "/dev/ttyS0"
            << ""
            << "" << QStringList{} << QStringList{"/dev/ttyS3"};
        QTest::newRow("nothing else") << QList<PortEntry>{port("/dev/ttyUSB0", true)} << "/dev/ttyUSB0"
                                      << ""
                                      << "" << QStringList{} << QStringList{};
    }
    void searchPlan()
    {
        QFETCH(QList<PortEntry>, present);
        QFETCH(QString, configured);
        QFETCH(QString, serial);
        const PortSearchPlan plan = planPortSearch(present, configured, serial);
        QTEST(plan.remembered, "remembered");
        QTEST(plan.adapters, "adapters");
        QTEST(plan.builtIn, "builtIn");
    }

    // The finder tries each candidate once and takes the first that answers.
    void findsTheGaugeOnAnotherPort_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QStringList>("tried");
        QTest::newRow("second of three") << QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS0"} << "/dev/ttyUSB1"
                                         << QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"};
        QTest::newRow("a missing device is passed over")
            << QStringList{"/dev/gone", "/dev/ttyUSB1"} << "/dev/ttyUSB1" << QStringList{"/dev/gone", "/dev/ttyUSB1"};
        QTest::newRow("none answers") << QStringList{"/dev/ttyUSB0", "/dev/ttyS0"} << ""
                                      << QStringList{"/dev/ttyUSB0", "/dev/ttyS0"};
        QTest::newRow("no candidates") << QStringList{} << "" << QStringList{};
        // A device that only echoes the identify line is passed over, never found.
        QTest::newRow("an echo before the gauge") << QStringList{"/dev/ttyACM0", "/dev/ttyUSB1"} << "/dev/ttyUSB1"
                                                  << QStringList{"/dev/ttyACM0", "/dev/ttyUSB1"};
        QTest::newRow("only an echo") << QStringList{"/dev/ttyACM0"} << "" << QStringList{"/dev/ttyACM0"};
    }
    void findsTheGaugeOnAnotherPort()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QString, found);
        QFETCH(QStringList, tried);
        LoopbackPorts ports;
        ports.plug(QStringLiteral("/dev/ttyUSB0"), gauge(QStringLiteral("KV3640"), true)); // silent
        ports.plug(QStringLiteral("/dev/ttyUSB1"), gauge(QStringLiteral("KV3650")));
        ports.plug(QStringLiteral("/dev/ttyS0"), gauge(QStringLiteral("KV3500"), true));
        ports.plug(QStringLiteral("/dev/ttyACM0"), echoDevice());
        GaugeFinder finder;
        finder.setTransportFactory([&ports](QObject *p) { return ports.create(p); });
        finder.setDeadlineMs(500);
        QSignalSpy passed(&finder, &GaugeFinder::passedOver);
        QSignalSpy trying(&finder, &GaugeFinder::trying);
        QSignalSpy foundSpy(&finder, &GaugeFinder::found);
        QSignalSpy notFound(&finder, &GaugeFinder::notFound);
        finder.find(candidates);
        QTRY_VERIFY_WITH_TIMEOUT(!finder.isRunning(), 5000);
        QStringList seen;
        for (const QList<QVariant> &a : trying)
            seen << a.first().toString();
        QCOMPARE(seen, tried);
        if (found.isEmpty()) {
            QCOMPARE(foundSpy.size(), 0);
            QCOMPARE(notFound.size(), 1);
        } else {
            QCOMPARE(foundSpy.size(), 1);
            QCOMPARE(foundSpy.first().at(0).toString(), found);
            QCOMPARE(foundSpy.first().at(1).toString(), QStringLiteral("KV3650"));
        }
        // Why each one before was passed over.
        for (const QList<QVariant> &a : passed) {
            const QString p = a.at(0).toString();
            const auto why = a.at(1).value<GaugeFinder::PassedOver>();
            QCOMPARE(why, p == QLatin1String("/dev/gone")      ? GaugeFinder::PassedOver::NotOpened
                          : p == QLatin1String("/dev/ttyACM0") ? GaugeFinder::PassedOver::EchoOnly
                                                               : GaugeFinder::PassedOver::NoAnswer);
        }
        QCOMPARE(passed.size(), tried.size() - (found.isEmpty() ? 0 : 1));
    }

    // The cable drops and comes back: the same gauge resumes the session
    // after the gap; another gauge on the port ends it.
    void cableDropsAndComesBack_data()
    {
        QTest::addColumn<QString>("modelBack");
        QTest::addColumn<QString>("rangeBack");
        QTest::addColumn<bool>("resumes");
        QTest::newRow("the same gauge") << "KV3640"
                                        << "100" << true;
        QTest::newRow("another gauge") << "KV3500"
                                       << "100" << false;
        QTest::newRow("the same model, another range") << "KV3640"
                                                       << "1600" << false;
    }
    void cableDropsAndComesBack()
    {
        QFETCH(QString, modelBack);
        QFETCH(QString, rangeBack);
        QFETCH(bool, resumes);
        const QString port = QStringLiteral("/dev/ttyUSB0");
        LoopbackPorts ports;
        ports.plug(port, gaugeWithRange(QStringLiteral("KV3640"), QStringLiteral("100")));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(link.openPort(port));
        QCOMPARE(link.ask(protocol::kIdentify, QStringLiteral("OTYPE")), DeviceLink::Answer::Replied);
        QCOMPARE(link.ask(protocol::kReadRange, QStringLiteral("ORAN")), DeviceLink::Answer::Replied);

        Reconnector reconnector(link);
        reconnector.setRetryMs(100);
        reconnector.watch(port, link.state().modelCode);
        QSignalSpy lost(&reconnector, &Reconnector::connectionLost);
        QSignalSpy retrying(&reconnector, &Reconnector::retrying);
        QSignalSpy back(&reconnector, &Reconnector::reconnected);
        QSignalSpy other(&reconnector, &Reconnector::otherGauge);

        ports.unplug(port);
        QTRY_COMPARE(lost.size(), 1);
        QVERIFY(reconnector.isReconnecting());
        QTRY_VERIFY(retrying.size() >= 2); // tried while the cable was out
        QCOMPARE(back.size(), 0);
        ports.plug(port, gaugeWithRange(modelBack, rangeBack));
        if (resumes) {
            QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, 5000);
            QVERIFY(back.first().first().toLongLong() >= 200);
            QVERIFY(!reconnector.isReconnecting());
            QVERIFY(link.isPortOpen());
            // The session goes on: a reading is answered.
            QVERIFY(link.sendCommand(protocol::kReadPressure));
            QTRY_COMPARE(link.state().pressureText, QStringLiteral("101.325"));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(other.size(), 1, 5000);
            QCOMPARE(other.first().first().toString(), modelBack);
            // The range is named when it is what differs.
            QCOMPARE(other.first().at(1).toString(),
                     modelBack == QLatin1String("KV3640") ? QStringLiteral("0～1600") : QString());
            QCOMPARE(reconnector.watchedRange(), QStringLiteral("0～100"));
            QVERIFY(!reconnector.isWatching());
            QCOMPARE(back.size(), 0);
        }
    }

    // A gauge that stops answering on an open port (the reader says so) is
    // treated as a lost one.
    void silentGaugeIsALoss()
    {
        const QString port = QStringLiteral("/dev/rfcomm0");
        LoopbackPorts ports;
        ports.plug(port, gauge(QStringLiteral("KV3640")));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(link.openPort(port));
        Reconnector reconnector(link);
        reconnector.setRetryMs(50);
        reconnector.watch(port, QStringLiteral("KV3640"));
        QSignalSpy lost(&reconnector, &Reconnector::connectionLost);
        QSignalSpy back(&reconnector, &Reconnector::reconnected);
        reconnector.gaugeSilent();
        QCOMPARE(lost.size(), 1);
        QVERIFY(!link.isPortOpen());
        QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, 5000);
    }

    // A USB adapter that comes back under another name is found by its
    // serial number.
    void renamedAdapterFoundBySerialNumber()
    {
        LoopbackPorts ports;
        ports.plug(QStringLiteral("/dev/ttyUSB0"), gauge(QStringLiteral("KV3640")));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(link.openPort(QStringLiteral("/dev/ttyUSB0")));
        Reconnector reconnector(link);
        reconnector.setRetryMs(50);
        reconnector.setPortLister([&ports] {
            QList<PortEntry> list;
            for (const QString &name : ports.names()) {
                PortEntry e;
                e.name = name;
                e.serialNumber = name == QLatin1String("/dev/ttyUSB3") ? QStringLiteral("A9X7") : QString();
                e.usb = true;
                list << e;
            }
            return list;
        });
        reconnector.watch(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("KV3640"), QStringLiteral("A9X7"));
        QSignalSpy back(&reconnector, &Reconnector::reconnected);
        QSignalSpy retrying(&reconnector, &Reconnector::retrying);
        ports.unplug(QStringLiteral("/dev/ttyUSB0"));
        // The adapter is away for a few attempts before it comes back under another name.
        QTRY_VERIFY_WITH_TIMEOUT(retrying.size() >= 2, 10000);
        QVERIFY(back.isEmpty());
        ports.plug(QStringLiteral("/dev/ttyUSB3"), gauge(QStringLiteral("KV3640")));
        QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, 5000);
        QCOMPARE(reconnector.portName(), QStringLiteral("/dev/ttyUSB3"));
    }
};

// The tests need an event loop but no GUI. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TstReconnect)
#include "tst_reconnect.moc"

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

} // namespace

// Each test declares its LoopbackPorts before the finder, link or reconnector that uses it. Locals
// are destroyed in reverse order, so the ports outlive the lambdas that hold them by reference.
class TstReconnect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The finder tries each candidate once and takes the first that answers.
    void findsTheGaugeOnAnotherPort_data()
    {
        QTest::addColumn<QStringList>("candidates");
        // An empty name means that no gauge is expected, and the test then checks for notFound
        // instead of found.
        QTest::addColumn<QString>("found");
        QTest::addColumn<QStringList>("tried");
        // The search stops at the second name, so /dev/ttyS0 must be missing from the tried list.
        QTest::newRow("second of three") << QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS0"} << "/dev/ttyUSB1"
                                         << QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"};
        // /dev/gone is never plugged in, yet it is still expected among the tried names: a port
        // that fails to open is announced like the others.
        QTest::newRow("a missing device is passed over")
            << QStringList{"/dev/gone", "/dev/ttyUSB1"} << "/dev/ttyUSB1" << QStringList{"/dev/gone", "/dev/ttyUSB1"};
        QTest::newRow("none answers") << QStringList{"/dev/ttyUSB0", "/dev/ttyS0"} << ""
                                      << QStringList{"/dev/ttyUSB0", "/dev/ttyS0"};
        QTest::newRow("no candidates") << QStringList{} << "" << QStringList{};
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
        GaugeFinder finder;
        finder.setTransportFactory([&ports](QObject *p) { return ports.create(p); });
        // The spies are attached before find(), so that signals sent during the call itself are
        // counted too.
        QSignalSpy trying(&finder, &GaugeFinder::trying);
        QSignalSpy foundSpy(&finder, &GaugeFinder::found);
        QSignalSpy notFound(&finder, &GaugeFinder::notFound);
        finder.find(candidates);
        // The limit has to cover the wait on every silent candidate in a row, two of them in the
        // "none answers" row.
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
            // The model can be fixed here because /dev/ttyUSB1 is the one port with an answering
            // gauge, whichever row is running.
            QCOMPARE(foundSpy.first().at(1).toString(), QStringLiteral("KV3650"));
        }
    }

    // The cable drops and comes back: the same gauge resumes the session
    // after the gap; another gauge on the port ends it.
    void cableDropsAndComesBack_data()
    {
        QTest::addColumn<QString>("modelBack");
        QTest::addColumn<bool>("resumes");
        QTest::newRow("the same gauge") << "KV3640" << true;
        QTest::newRow("another gauge") << "KV3500" << false;
    }
    void cableDropsAndComesBack()
    {
        QFETCH(QString, modelBack);
        QFETCH(bool, resumes);
        const QString port = QStringLiteral("/dev/ttyUSB0");
        LoopbackPorts ports;
        ports.plug(port, gauge(QStringLiteral("KV3640")));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(link.OpenPort(0, port));
        QVERIFY(link.SendCommand(protocol::kIdentify));
        // The reply arrives through the event loop, so it is polled for. It must be in before
        // watch() below, which takes the model from the link's state as the one to expect back.
        QTRY_COMPARE(link.state().model_code, QStringLiteral("KV3640"));

        Reconnector reconnector(link);
        reconnector.setRetryMs(100);
        reconnector.watch(port, link.state().model_code);
        QSignalSpy lost(&reconnector, &Reconnector::connectionLost);
        QSignalSpy retrying(&reconnector, &Reconnector::retrying);
        QSignalSpy back(&reconnector, &Reconnector::reconnected);
        QSignalSpy other(&reconnector, &Reconnector::otherGauge);

        ports.unplug(port);
        QTRY_COMPARE(lost.size(), 1);
        QVERIFY(reconnector.isReconnecting());
        // Waiting for a second retry shows that one failed attempt does not end the search, and it
        // keeps the cable out for a while before the replug.
        QTRY_VERIFY(retrying.size() >= 2); // tried while the cable was out
        QCOMPARE(back.size(), 0);
        ports.plug(port, gauge(modelBack));
        if (resumes) {
            QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, 5000);
            // The bound corresponds to two retry intervals, 2 x 100 = 200, which the wait for two
            // retries above is meant to let pass.
            QVERIFY(back.first().first().toLongLong() >= 200);
            QVERIFY(!reconnector.isReconnecting());
            QVERIFY(link.IsPortOpen());
            // The session goes on: a reading is answered.
            QVERIFY(link.SendCommand(protocol::kReadPressure));
            QTRY_COMPARE(link.state().cur_value, QStringLiteral("101.325"));
        } else {
            // A different model is reported once, with its name, and also stops the watching, so
            // no later retry can turn it into a reconnection.
            QTRY_COMPARE_WITH_TIMEOUT(other.size(), 1, 5000);
            QCOMPARE(other.first().first().toString(), modelBack);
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
        QVERIFY(link.OpenPort(0, port));
        Reconnector reconnector(link);
        reconnector.setRetryMs(50);
        reconnector.watch(port, QStringLiteral("KV3640"));
        QSignalSpy lost(&reconnector, &Reconnector::connectionLost);
        QSignalSpy back(&reconnector, &Reconnector::reconnected);
        reconnector.gaugeSilent();
        // Compared without waiting: the loss must be signalled, and the port closed, before
        // gaugeSilent() returns. The gauge stays plugged in and answering, so a later retry can
        // succeed on the same port.
        QCOMPARE(lost.size(), 1);
        QVERIFY(!link.IsPortOpen());
        QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, 5000);
    }

    // A USB adapter that comes back under another name is found by its
    // serial number.
    void renamedAdapterFoundBySerialNumber()
    {
        LoopbackPorts ports;
        ports.plug(QStringLiteral("/dev/ttyUSB0"), gauge(QStringLiteral("KV3640")));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(link.OpenPort(0, QStringLiteral("/dev/ttyUSB0")));
        Reconnector reconnector(link);
        reconnector.setRetryMs(50);
        // The lister reads the ports anew at each call, so a gauge plugged in later shows up in
        // the next listing.
        reconnector.setPortLister([&ports] {
            QList<PortEntry> list;
            for (const QString &name : ports.names()) {
                PortEntry e;
                e.name = name;
                // Only /dev/ttyUSB3 carries the serial number being watched; any other port gets
                // an empty one and cannot match by it.
                e.serialNumber = name == QLatin1String("/dev/ttyUSB3") ? QStringLiteral("A9X7") : QString();
                e.usb = true;
                list << e;
            }
            return list;
        });
        reconnector.watch(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("KV3640"), QStringLiteral("A9X7"));
        QSignalSpy back(&reconnector, &Reconnector::reconnected);
        ports.unplug(QStringLiteral("/dev/ttyUSB0"));
        // Three retry intervals of 50 ms go by with nothing plugged in, while qWait keeps the
        // event loop running, so the adapter has to be found by a later attempt.
        QTest::qWait(150);
        ports.plug(QStringLiteral("/dev/ttyUSB3"), gauge(QStringLiteral("KV3640")));
        QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, 5000);
        // The reconnector must have taken over the new name, not just reopened the link.
        QCOMPARE(reconnector.portName(), QStringLiteral("/dev/ttyUSB3"));
    }
};

// The tests need an event loop but no GUI. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TstReconnect)
#include "tst_reconnect.moc"

// A request on the link waits for the gauge's own reply to it, up to a
// deadline: a slow gauge is waited for, silence and a line that only echoes
// are told apart, a reply of another name never answers it, and the port
// going away ends the wait. The simulated gauge on an in-process line, with
// its reply delay; an echoing line is a far side that gives back every byte.
#include "device/DeviceLink.h"
#include "device/LoopbackTransport.h"
#include "device/Protocol.h"
#include "sim/GaugeSim.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace yltx;
using Answer = DeviceLink::Answer;

namespace {

// The link on an in-process line; the far side is a simulated gauge with
// these options, or a plain echo when echoOnly.
struct Rig
{
    LoopbackTransport *line = new LoopbackTransport; // owned by the link
    DeviceLink link{nullptr, line};
    std::unique_ptr<sim::GaugeSim> gauge;

    explicit Rig(const QStringList &simArgs, bool echoOnly = false)
    {
        if (echoOnly) {
            QObject::connect(line, &LoopbackTransport::hostWrote, line, &LoopbackTransport::deliver);
        } else {
            auto options = sim::SimOptions::parse(simArgs + QStringList{QStringLiteral("--quiet")}, nullptr);
            if (options) {
                gauge = std::make_unique<sim::GaugeSim>(*options);
                gauge->start(*line, nullptr);
            }
        }
        link.openPort(QStringLiteral("/dev/ttyUSB0"));
    }
};

} // namespace

class TstLinkRequest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What each kind of far side gives one identify request.
    void answers_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<bool>("echoOnly");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("model");
        QTest::newRow("a gauge") << QStringList{} << false << int(Answer::Replied) << "KV3640";
        QTest::newRow("a gauge behind a half-duplex adapter")
            << QStringList{"--echo", "--model", "KV3650"} << false << int(Answer::Replied) << "KV3650";
        QTest::newRow("a silent gauge") << QStringList{"--silent"} << false << int(Answer::NoReply) << "";
        QTest::newRow("a line that only echoes") << QStringList{} << true << int(Answer::EchoOnly) << "";
    }
    void answers()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(bool, echoOnly);
        QFETCH(int, answer);
        QFETCH(QString, model);
        Rig r(simArgs, echoOnly);
        QCOMPARE(int(r.link.ask(protocol::kIdentify, QStringLiteral("OTYPE"), 800)), answer);
        QCOMPARE(r.link.state().modelCode, model);
    }

    // A gauge that answers after 700 ms (a slow Bluetooth link) is waited
    // for with the default deadline, and the wait ends as its reply is in,
    // not at the deadline.
    void slowGaugeIsWaitedFor()
    {
        Rig r({"--reply-delay", "700", "--battery", "3.1V"});
        QElapsedTimer t;
        t.start();
        QCOMPARE(r.link.ask(protocol::kReadBattery, QStringLiteral("BATER")), Answer::Replied);
        QVERIFY2(t.elapsed() >= 700, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(r.link.state().battery, QStringLiteral("3.1V"));
        // With a deadline far away the wait still ends with the reply.
        constexpr int kFarDeadlineMs = 60000;
        t.restart();
        QCOMPARE(r.link.ask(protocol::kReadBattery, QStringLiteral("BATER"), kFarDeadlineMs), Answer::Replied);
        QVERIFY2(t.elapsed() < kFarDeadlineMs / 2, qPrintable(QString::number(t.elapsed())));
    }

    // A reply that comes after its request gave up does not answer a later
    // request of another name: that one waits for its own reply. A late
    // reply of the same name is taken by the request of that name waiting
    // then (the gauge's state of the moment).
    void lateRepliesKeepTheirNames()
    {
        Rig r({"--reply-delay", "400", "--pressure", "5.5", "--battery", "3.3V"});
        QStringList replies; // the names of the replies, in the order they came
        connect(&r.link, &DeviceLink::replied, this, [&](const QString &name) { replies << name; });
        QCOMPARE(r.link.ask(protocol::kReadPressure, QStringLiteral("MRMD"), 100), Answer::NoReply);
        QCOMPARE(r.link.ask(protocol::kReadBattery, QStringLiteral("BATER")), Answer::Replied);
        // The late pressure reply came while the battery request waited, and did not end it.
        QCOMPARE(replies, (QStringList{"MRMD", "BATER"}));
        QCOMPARE(r.link.state().pressureText, QStringLiteral("5.5"));
        QCOMPARE(r.link.state().battery, QStringLiteral("3.3V"));

        replies.clear();
        QCOMPARE(r.link.ask(protocol::kReadPressure, QStringLiteral("MRMD"), 100), Answer::NoReply);
        QCOMPARE(r.link.ask(protocol::kReadPressure, QStringLiteral("MRMD")), Answer::Replied);
        // Answered by the first one's reply; its own was still on its way.
        QCOMPARE(replies, QStringList{"MRMD"});
        QTRY_COMPARE_WITH_TIMEOUT(replies, (QStringList{"MRMD", "MRMD"}), 10000);
    }

    // Two requests waiting at once each get the reply of their own name.
    void concurrentRequests()
    {
        Rig r({"--reply-delay", "100"});
        QStringList events; // replies and the requests' ends, in order
        connect(&r.link, &DeviceLink::replied, this, [&](const QString &name) { events << name; });
        const std::unique_ptr<LinkRequest> pressure = r.link.request(protocol::kReadPressure, QStringLiteral("MRMD"));
        const std::unique_ptr<LinkRequest> battery = r.link.request(protocol::kReadBattery, QStringLiteral("BATER"));
        connect(pressure.get(), &LinkRequest::finished, this, [&] { events << QStringLiteral("pressure done"); });
        connect(battery.get(), &LinkRequest::finished, this, [&] { events << QStringLiteral("battery done"); });
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 4, 10000);
        QCOMPARE(pressure->answer(), Answer::Replied);
        QCOMPARE(battery->answer(), Answer::Replied);
        // Each request ended with the reply of its own name, not with the other's.
        QCOMPARE(events, (QStringList{"pressure done", "MRMD", "battery done", "BATER"}));
    }

    // A line that cannot be written, and a port that goes while a request
    // waits: told from the event loop, at once, not at the deadline.
    void portFaults()
    {
        Rig closed({});
        closed.link.closePort();
        const std::unique_ptr<LinkRequest> unwritten =
            closed.link.request(protocol::kIdentify, QStringLiteral("OTYPE"));
        QSignalSpy told(unwritten.get(), &LinkRequest::finished);
        QCOMPARE(unwritten->answer(), Answer::WriteFailed);
        QCOMPARE(told.size(), 0); // not inside the call
        QTRY_COMPARE(told.size(), 1);

        Rig lost({"--silent"});
        QTimer::singleShot(50, lost.line, [&] { lost.line->hangUp(); });
        QElapsedTimer t;
        t.start();
        QCOMPARE(lost.link.ask(protocol::kIdentify, QStringLiteral("OTYPE")), Answer::PortLost);
        QVERIFY(t.elapsed() < DeviceLink::kReplyDeadlineMs);
    }
};

QTEST_GUILESS_MAIN(TstLinkRequest)
#include "tst_linkrequest.moc"

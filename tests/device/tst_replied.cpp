// The receive path tells which replies a request may take as its answer, so
// that a reader goes on the moment its answer is in: a reply is a line whose
// second field is F; a pressure reply without its unit is no reading, a reply
// the rules cannot read tells nothing, and a line of our own that comes back
// (an echoing port, a half-duplex adapter) is an echo, never a reply.
#include "device/Protocol.h"
#include "device/ReceiveHandler.h"

#include <QSignalSpy>
#include <QTest>

using namespace yltx;

class TstReplied : public QObject
{
    Q_OBJECT

    static QStringList names(const QSignalSpy &spy)
    {
        QStringList got;
        for (const QList<QVariant> &args : spy)
            got << args.first().toString();
        return got;
    }

private Q_SLOTS:
    void replied_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("a reading") << QByteArray("1:F:MRMD:101.325:kPa:") << QStringList{"MRMD"};
        QTest::newRow("a reading without its unit") << QByteArray("1:F:MRMD:101.325: :") << QStringList{};
        QTest::newRow("reading and signal in one chunk")
            << QByteArray("1:F:MRMD:1.5:kPa:1:F:MRMDD:4.012:3:") << QStringList{"MRMD", "MRMDD"};
        QTest::newRow("reading and signal on two lines")
            << QByteArray("1:F:MRMD:1.5:kPa:\r\n1:F:MRMDD:4.012:3:\r\n") << QStringList{"MRMD", "MRMDD"};
        QTest::newRow("identify, range, battery")
            << QByteArray("1:F:OTYPE:KV3640:1:F:ORAN:0:1600:1:F:BATER:3.7V:") << QStringList{"OTYPE", "ORAN", "BATER"};
        QTest::newRow("a range that does not convert") << QByteArray("1:F:ORAN:0:x.y.z:") << QStringList{};
        // A settings line's acknowledgement carries no state, and answers its request.
        QTest::newRow("an acknowledgement") << QByteArray("1:F:WZERO:OK:") << QStringList{"WZERO"};
        QTest::newRow("a reply cut short") << QByteArray("1:F:MRMD:101.3") << QStringList{};
    }
    void replied()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(QStringList, names);
        ReceiveHandler rx;
        QSignalSpy spy(&rx, &ReceiveHandler::replied);
        rx.handleText(chunk);
        QCOMPARE(TstReplied::names(spy), names);
    }

    // Echoes of our own lines: never a reply, whatever name they carry, and
    // the gauge's answer behind an echo in the same chunk is still read.
    void echoes_data()
    {
        QTest::addColumn<QByteArray>("sent"); // the line the host wrote before
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QStringList>("replied");
        QTest::addColumn<QStringList>("echoed");
        QTest::addColumn<QString>("model");
        QTest::newRow("echo alone") << protocol::kIdentify << protocol::kIdentify << QStringList{}
                                    << QStringList{"1:R:OTYPE:0:0"} << "";
        QTest::newRow("echo then reply in one chunk")
            << protocol::kIdentify << protocol::kIdentify + "1:F:OTYPE:KV3640:0:" << QStringList{"OTYPE"}
            << QStringList{"1:R:OTYPE:0:0"} << "KV3640";
        // A terminal in cooked mode turns each line end into CR LF.
        QTest::newRow("cooked echo then reply")
            << protocol::kIdentify << QByteArray("1:R:OTYPE:0:0\r\n\r\n1:F:OTYPE:KV3650:0:\r\n") << QStringList{"OTYPE"}
            << QStringList{"1:R:OTYPE:0:0"} << "KV3650";
        QTest::newRow("echo of a settings line") << QByteArray("1:W:POWER:10:0\n\r") << QByteArray("1:W:POWER:10:0\n\r")
                                                 << QStringList{} << QStringList{"1:W:POWER:10:0"} << "";
        QTest::newRow("echo of a settings line, then its acknowledgement")
            << QByteArray("1:W:POWER:10:0\n\r") << QByteArray("1:W:POWER:10:0\n\r1:F:POWER:OK:") << QStringList{"POWER"}
            << QStringList{"1:W:POWER:10:0"} << "";
        // Our answer to a download frame reads like a reply; only its bytes tell.
        QTest::newRow("our acknowledgement echoed")
            << protocol::kBlockAck << protocol::kBlockAck << QStringList{} << QStringList{"1:F:MDATA:OK:"} << "";
        QTest::newRow("a request line is never a reply") << protocol::kReadPressure << QByteArray("1:R:OTYPE:0:0\n\r")
                                                         << QStringList{} << QStringList{"1:R:OTYPE:0:0"} << "";
        QTest::newRow("a reply whose second field is not F")
            << protocol::kIdentify << QByteArray("1:E:OTYPE:KV3640:0:\n\r1:f:OTYPE:KV3500:0:\n\r0:X:OTYPE:A:0:")
            << QStringList{} << QStringList{} << "";
        QTest::newRow("field 0 is not examined") << protocol::kIdentify << QByteArray("7:F:OTYPE:KV3660:0:")
                                                 << QStringList{"OTYPE"} << QStringList{} << "KV3660";
    }
    void echoes()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, chunk);
        QFETCH(QStringList, replied);
        QFETCH(QStringList, echoed);
        QFETCH(QString, model);
        ReceiveHandler rx;
        rx.noteSent(sent);
        QSignalSpy repliedSpy(&rx, &ReceiveHandler::replied);
        QSignalSpy echoedSpy(&rx, &ReceiveHandler::echoed);
        rx.feed(chunk);
        rx.quiet();
        QCOMPARE(names(repliedSpy), replied);
        QCOMPARE(names(echoedSpy), echoed);
        QCOMPARE(rx.state().modelCode, model);
        QCOMPARE(rx.counters().echoLines, qint64(echoed.size()));
    }
};

QTEST_GUILESS_MAIN(TstReplied)
#include "tst_replied.moc"

// The in-process line: bytes both ways through the event loop, pacing and
// pieces, a far end that goes away or refuses opening; and the device link
// working over it as over a serial port.
#include "device/DeviceLink.h"
#include "device/LoopbackTransport.h"
#include "device/Protocol.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace yltx;

class TstTransport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bytesGoThroughTheEventLoop()
    {
        LoopbackTransport t;
        QSignalSpy toHost(&t, &Transport::bytesArrived);
        QSignalSpy toFar(&t, &LoopbackTransport::hostWrote);
        // The refused byte must also leave no trace: toFar later holds one entry, the request
        // line.
        QVERIFY(!t.write("x")); // not open
        QString error;
        QVERIFY(t.open(QStringLiteral("/dev/ttyUSB7"), &error));
        QCOMPARE(t.openedName(), QStringLiteral("/dev/ttyUSB7"));
        QVERIFY(t.write("1:R:OTYPE:0:0\n\r"));
        t.deliver("1:F:OTYPE:KV3640:0:");
        // Nothing arrives inside the calls themselves.
        QCOMPARE(toHost.size(), 0);
        QCOMPARE(toFar.size(), 0);
        // This wait is the first point where the event loop runs, so both directions are still
        // pending until here.
        QTRY_COMPARE(toHost.size(), 1);
        QTRY_COMPARE(toFar.size(), 1);
        QCOMPARE(toHost.first().first().toByteArray(), QByteArray("1:F:OTYPE:KV3640:0:"));
        QCOMPARE(toFar.first().first().toByteArray(), QByteArray("1:R:OTYPE:0:0\n\r"));
    }

    void pacedInPieces_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("maxPiece");
        QTest::newRow("unpaced, in 8-byte pieces") << 0 << 8 << 8;
        QTest::newRow("9600 baud, 8-byte pieces") << 9600 << 8 << 8;
        // Piece 0 skips the count check below, so this row rests on content and duration.
        QTest::newRow("9600 baud") << 9600 << 0 << 256;
    }
    void pacedInPieces()
    {
        QFETCH(int, baud);
        QFETCH(int, piece);
        QFETCH(int, maxPiece);
        LoopbackTransport t;
        QVERIFY(t.open(QStringLiteral("x"), nullptr));
        t.setPacing(baud, piece);
        QByteArray sent;
        // The bytes run from 0 to 199, all different and including zero, so a lost, repeated or
        // swapped byte shows in the comparison.
        for (int i = 0; i < 200; ++i)
            sent.append(char(i));
        QByteArray got;
        int pieces = 0;
        int largest = 0;
        connect(&t, &Transport::bytesArrived, this, [&](const QByteArray &b) {
            got += b;
            ++pieces;
            largest = std::max(largest, int(b.size()));
        });
        QElapsedTimer clock;
        clock.start();
        t.deliver(sent.left(150));
        // The second delivery is queued while the first is still pending, and order must hold
        // across the two. In 8-byte pieces, 150 and 50 bytes make 19 + 7 = 26 pieces if kept apart
        // and 25 if joined; both satisfy 200 / 8 = 25.
        t.deliver(sent.mid(150));
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), sent.size(), 5000);
        QCOMPARE(got, sent);
        QVERIFY(largest <= maxPiece);
        if (piece > 0)
            QVERIFY(pieces >= 200 / piece);
        // With start and stop bits a byte takes 10 bits, so 9600 baud carries 960 bytes a second.
        if (baud > 0)
            QVERIFY2(clock.elapsed() >= 150, "200 bytes take about 208 ms at 9600 baud");
    }

    void hangUpAndOpenError()
    {
        LoopbackTransport t;
        QSignalSpy lost(&t, &Transport::lost);
        QVERIFY(t.open(QStringLiteral("x"), nullptr));
        t.hangUp(QStringLiteral("unplugged"));
        QTRY_COMPARE(lost.size(), 1);
        QCOMPARE(lost.first().first().toString(), QStringLiteral("unplugged"));
        QVERIFY(!t.isOpen());
        QVERIFY(!t.write("x"));
        t.setOpenError(QStringLiteral("Permission denied"));
        QString error;
        QVERIFY(!t.open(QStringLiteral("x"), &error));
        QCOMPARE(error, QStringLiteral("Permission denied"));
        // The same object must open again once the error is cleared, even after a hang-up.
        t.setOpenError({});
        QVERIFY(t.open(QStringLiteral("x"), &error));
    }

    void deviceLinkOverLoopback()
    {
        auto *t = new LoopbackTransport;
        DeviceLink link(nullptr, t);
        // A far end that answers the identify line.
        connect(t, &LoopbackTransport::hostWrote, t, [t](const QByteArray &line) {
            if (line == protocol::kIdentify)
                t->deliver("1:F:OTYPE:KV3650:0:");
        });
        QString error;
        QVERIFY(link.openPort(QStringLiteral("/dev/ttyS2"), &error));
        QCOMPARE(t->openedName(), QStringLiteral("/dev/ttyS2"));
        QVERIFY(link.sendCommand(protocol::kIdentify));
        QTRY_COMPARE(link.state().modelCode, QStringLiteral("KV3650"));
        QCOMPARE(link.counters().bytesIn, qint64(QByteArray("1:F:OTYPE:KV3650:0:").size()));
        QSignalSpy lost(&link, &DeviceLink::portLost);
        t->hangUp();
        QTRY_COMPARE(lost.size(), 1);
        QVERIFY(!link.isPortOpen());
        QVERIFY(!link.sendCommand(protocol::kIdentify));
    }
};

QTEST_GUILESS_MAIN(TstTransport)
#include "tst_transport.moc"

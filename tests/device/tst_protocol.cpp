// The wire forms: command bytes, reply and field cutting, checksum,
// little-endian fields, range rules, gauge kind, port names.
#include "device/Protocol.h"

#include <QTest>

using namespace yltx;
using namespace yltx::protocol;

class TstProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected bytes are spelled out instead of being built from the constants, so a slip in a
    // constant can't hide in both columns.
    void commandBytes_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("identify") << kIdentify << QByteArray("1:R:OTYPE:0:0\x0A\x0D");
        QTest::newRow("range") << kReadRange << QByteArray("1:R:ORAN:0:0\x0A\x0D");
        // The pressure command ends in 0 and the signal command in 0 and a colon. The two forms
        // differ on the wire, so don't unify them.
        QTest::newRow("pressure, no colon") << kReadPressure << QByteArray("1:R:MRMD:0:0\x0A\x0D");
        QTest::newRow("signal, colon") << kReadSignal << QByteArray("1:R:MRMDD:0:0:\x0A\x0D");
        QTest::newRow("battery") << kReadBattery << QByteArray("1:R:BATER:0:0\x0A\x0D");
        QTest::newRow("bluetooth") << kBluetoothOff << QByteArray("1:W:BLUE:0:0\x0A\x0D");
        QTest::newRow("zero, colon") << kZero << QByteArray("1:W:WZERO:0:0:\x0A\x0D");
        QTest::newRow("download") << kDownload << QByteArray("1:R:MDATA:0:0\x0A\x0D");
        QTest::newRow("ack") << kBlockAck << QByteArray("1:F:MDATA:OK:\x0A\x0D");
        QTest::newRow("refusal") << kBlockRefusal << QByteArray("1:E:0:0:\x0A\x0D");
        // From here on the lines come from writeCommand, which puts name and value into
        // 1:W:name:value:0 and adds the line end. The value goes in as text, unchanged.
        QTest::newRow("clock") << writeCommand(QString::fromLatin1(kSetClock), QStringLiteral("20240102030405"))
                               << QByteArray("1:W:TIME:20240102030405:0\x0A\x0D");
        QTest::newRow("filter") << writeCommand(QString::fromLatin1(kSetFilter), QStringLiteral("3"))
                                << QByteArray("1:W:AVERG:3:0\x0A\x0D");
        QTest::newRow("backlight") << writeCommand(QString::fromLatin1(kSetBacklight), QStringLiteral("30"))
                                   << QByteArray("1:W:LTIME:30:0\x0A\x0D");
        QTest::newRow("power-off") << writeCommand(QString::fromLatin1(kSetPowerOff), QStringLiteral("10"))
                                   << QByteArray("1:W:POWER:10:0\x0A\x0D");
    }
    void commandBytes()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, expected);
        QCOMPARE(line, expected);
        // Line feed comes before carriage return, the reverse of the usual order. This checks it
        // on its own for each row, the two block answers included.
        QCOMPARE(line.right(2), QByteArray("\n\r"));
    }
    void answerLengths()
    {
        // 1:F:MDATA:OK: has 13 bytes and the line end 2, which gives 15; 1:E:0:0: has 8 and gives
        // 10.
        QCOMPARE(kBlockAck.size(), 15);
        QCOMPARE(kBlockRefusal.size(), 10);
    }

    void splitting_data()
    {
        QTest::addColumn<bool>("replies");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one reply") << true << "1:F:OTYPE:KV3640:0:" << QStringList{"1:F:OTYPE:KV3640:0:"};
        QTest::newRow("two replies") << true << "1:F:MRMD:1.5:kPa:1:F:MRMDD:4.0:3:"
                                     << QStringList{"1:F:MRMD:1.5:kPa", "1:F:MRMDD:4.0:3:"};
        QTest::newRow("leading separator") << true << ":1:F:BATER:3.6V:" << QStringList{"", "1:F:BATER:3.6V:"};
        QTest::newRow("separator at end") << true << "1:F:OTYPE:A:1:F" << QStringList{"1:F:OTYPE:A"};
        QTest::newRow("record with separator bytes")
            << true << "1:F:MDATA:ab:1:Fcd:" << QStringList{"1:F:MDATA:ab", "1:Fcd:"};
        QTest::newRow("fields") << false << "1:F:ORAN:-100:1600" << QStringList{"1", "F", "ORAN", "-100", "1600"};
        QTest::newRow("trailing colon") << false << "1:F:OTYPE:KV5:" << QStringList{"1", "F", "OTYPE", "KV5"};
        QTest::newRow("double colon") << false << "1:F::x" << QStringList{"1", "F", "", "x"};
        QTest::newRow("leading colon") << false << ":a" << QStringList{"", "a"};
        QTest::newRow("no colon") << false << "hello" << QStringList{"hello"};
        QTest::newRow("empty") << false << "" << QStringList{};
        QTest::newRow("only colons") << false << "::" << QStringList{"", ""};
    }
    void splitting()
    {
        QFETCH(bool, replies);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QStringList target{QStringLiteral("stale")};
        if (replies)
            splitReplies(text, kReplySeparator, target);
        else
            splitText(text, kFieldSeparator, target);
        QCOMPARE(target, expected);
    }

    void checksum()
    {
        // Bytes 0 to 198 summing to 0x1234.
        QByteArray frame(200, '\0');
        int sum = 0;
        for (int i = 0; i < 199 && sum < 0x1234; ++i) {
            const int b = qMin(0xFF, 0x1234 - sum);
            frame[i] = char(b);
            sum += b;
        }
        QCOMPARE(sum, 0x1234);
        frame[199] = char(0x34);
        QVERIFY(blockChecksumOk(frame));
        for (int wrong : {0x33, 0x35, 0x12, 0x00}) {
            frame[199] = char(wrong);
            QVERIFY2(!blockChecksumOk(frame), qPrintable(QString::number(wrong)));
        }
        frame[199] = char(0x34);
        frame[100] = char(quint8(frame[100]) ^ 0x01);
        QVERIFY(!blockChecksumOk(frame));
        QVERIFY(!blockChecksumOk(QByteArray()));
        QVERIFY(blockChecksumOk(QByteArray(1, '\0')));
    }
    void madeFrames()
    {
        const QByteArray payload(188, 'x');
        const QByteArray f = makeFrame(10000, -1, payload, {0xA5, 0x5A, 0x3C});
        QCOMPARE(f.size(), 200);
        QVERIFY(blockChecksumOk(f));
        QCOMPARE(hexBytesToInt(1, 4, f), 10000);
        QCOMPARE(hexBytesToInt(6, 4, f), -1);
        QCOMPARE(f.mid(11, 188), payload);
        QCOMPARE(quint8(f.at(0)), 0xA5);
        QCOMPARE(quint8(f.at(5)), 0x5A);
        QCOMPARE(quint8(f.at(10)), 0x3C);
        // Other marks change the checksum and nothing else.
        const QByteArray g = makeFrame(10000, -1, payload, {0x02, ':', ':'});
        QVERIFY(blockChecksumOk(g));
        QCOMPARE(g.mid(1, 4), f.mid(1, 4));
        QCOMPARE(g.mid(6, 4), f.mid(6, 4));
        QCOMPARE(g.mid(11, 188), payload);
        QCOMPARE(g.left(1) + g.mid(5, 1) + g.mid(10, 1), QByteArray("\x02::"));
    }

    void littleEndian_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("value");
        QTest::newRow("10000") << QByteArray::fromHex("10270000") << 0 << 10000;
        QTest::newRow("-1") << QByteArray::fromHex("ffffffff") << 0 << -1;
        QTest::newRow("offset 1") << QByteArray::fromHex("aa10270000") << 1 << 10000;
        QTest::newRow("min") << QByteArray::fromHex("00000080") << 0 << int(-2147483647 - 1);
        QTest::newRow("end marker") << QByteArray::fromHex("01000080") << 0 << -2147483647;
        QTest::newRow("-200") << QByteArray::fromHex("38ffffff") << 0 << -200;
        QTest::newRow("past the end reads 0") << QByteArray::fromHex("1027") << 0 << 10000;
    }
    void littleEndian()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, first);
        QFETCH(int, value);
        QCOMPARE(hexBytesToInt(first, 4, bytes), value);
    }

    void range_data()
    {
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<bool>("lowOk");
        QTest::addColumn<bool>("highOk");
        QTest::addColumn<double>("rangeLow");
        QTest::addColumn<double>("rangeHigh");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("format");
        QTest::newRow("0/1600") << "0"
                                << "1600" << true << true << 0.0 << 1600.0 << 1000.0 << "0.0000";
        QTest::newRow("0/60") << "0"
                              << "60" << true << true << 0.0 << 60.0 << 1.0 << "0.000";
        QTest::newRow("0/100") << "0"
                               << "100" << true << true << 0.0 << 100.0 << 1.0 << "0.00";
        QTest::newRow("0/1000 keeps scale 1") << "0"
                                              << "1000" << true << true << 0.0 << 1000.0 << 1.0 << "0.00";
        QTest::newRow("-100/50") << "-100"
                                 << "50" << true << true << 100.0 << 50.0 << 1.0 << "0.00";
        QTest::newRow("0/6") << "0"
                             << "6" << true << true << 0.0 << 6.0 << 1.0 << "0.0000";
        QTest::newRow("0/10") << "0"
                              << "10" << true << true << 0.0 << 10.0 << 1.0 << "0.000";
        QTest::newRow("0/60000") << "0"
                                 << "60000" << true << true << 0.0 << 60000.0 << 1000.0 << "0.000";
        QTest::newRow("units dropped") << "-0.1MPa"
                                       << "2.5MPa" << true << true << 0.1 << 2.5 << 1.0 << "0.0000";
        QTest::newRow("empty low") << ""
                                   << "100" << false << false << 0.0 << 0.0 << 1.0 << "";
        QTest::newRow("slash low") << "1/2"
                                   << "100" << false << false << 0.0 << 0.0 << 1.0 << "";
        QTest::newRow("two points high") << "0"
                                         << "1.0.0" << true << false << 0.0 << 0.0 << 1.0 << "";
        QTest::newRow("letters high") << "5"
                                      << "abc" << true << false << 5.0 << 0.0 << 1.0 << "";
        QTest::newRow("lone point") << "."
                                    << "1" << false << false << 0.0 << 0.0 << 1.0 << "";
    }
    void range()
    {
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(bool, lowOk);
        QFETCH(bool, highOk);
        const RangeResult r = computeRange(low, high);
        QCOMPARE(r.lowOk, lowOk);
        QCOMPARE(r.highOk, highOk);
        if (lowOk) {
            QFETCH(double, rangeLow);
            QCOMPARE(r.info.low, rangeLow);
        }
        if (highOk) {
            QFETCH(double, rangeHigh);
            QFETCH(double, scale);
            QFETCH(QString, format);
            QCOMPARE(r.info.high, rangeHigh);
            QCOMPARE(r.info.scale, scale);
            QCOMPARE(r.info.format, format);
        }
    }
    void titleAndNumeric()
    {
        QCOMPARE(rangeTitle(QStringLiteral("-100"), QStringLiteral("50")),
                 QStringLiteral("KV36 数据下载软件   量程：-100～50 kPa"));
        QCOMPARE(keepNumeric(QStringLiteral("-1,600.5 kPa/x")), QStringLiteral("1600.5/"));
        QCOMPARE(stripControl(QStringLiteral("\r\n  KV 36\x01 \t")), QStringLiteral("KV 36"));
    }

    void signalModel_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("signal");
        // The rows fit a match on the beginning of the code, KV5 or 3650, with whatever follows
        // ignored. Case and leading spaces count, so a code must be cleaned before the call if it
        // may carry them.
        QTest::newRow("KV5") << "KV5" << true;
        QTest::newRow("KV5100") << "KV5100" << true;
        QTest::newRow("3650") << "3650" << true;
        QTest::newRow("3650A") << "3650A" << true;
        QTest::newRow("KV3640") << "KV3640" << false;
        QTest::newRow("KV36") << "KV36" << false;
        QTest::newRow("short") << "KV" << false;
        QTest::newRow("365") << "365" << false;
        QTest::newRow("leading space") << " KV5" << false;
        QTest::newRow("lower case") << "kv5" << false;
    }
    void signalModel()
    {
        QFETCH(QString, code);
        QFETCH(bool, signal);
        QCOMPARE(isSignalModel(code), signal);
    }

    void mdataLayout()
    {
        // The 17 bytes all differ, so a record shifted or cut by one byte would show.
        const QByteArray rec = QByteArray::fromHex("0102030405060708090a0b0c0d0e0f1011");
        const QByteArray r = makeMdataReply(rec);
        QCOMPARE(r.size(), kMdataReplySize);
        QCOMPARE(r.left(10), QByteArray("1:F:MDATA:"));
        QCOMPARE(r.mid(10, 17), rec);
        QCOMPARE(r.back(), ':');
        QVERIFY(isMdataEndMarker(mdataEndMarker()));
        // These bytes are the smallest int, one below the marker value in the littleEndian table,
        // and must not pass for it.
        QVERIFY(!isMdataEndMarker(QByteArray::fromHex("00000080")));
    }
};

QTEST_GUILESS_MAIN(TstProtocol)
#include "tst_protocol.moc"

// The decoders of the two record formats: block records (14 bytes, joined
// block payloads) and MDATA records (17 bytes, one per reply line).
#include "../localzone.h"
#include "download/RecordDecoders.h"

#include <QTest>

#include <ctime>

using namespace yltx;

namespace {

QByteArray le32(qint32 v)
{
    const quint32 u = quint32(v);
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((u >> (8 * i)) & 0xFF));
    return b;
}

QByteArray le16(quint16 v)
{
    return QByteArray{1, char(v & 0xFF)} + QByteArray{1, char(v >> 8)};
}

// A 14-byte block record.
QByteArray blockRecord(int year, int month, int day, int hour, int minute, int second, int unit, int decimals,
                       qint32 raw, quint16 tenths)
{
    QByteArray r;
    for (int b : {year, month, day, hour, minute, second, unit, decimals})
        r.append(char(b));
    r += le32(raw);
    r += le16(tenths);
    Q_ASSERT(r.size() == kBlockRecordSize);
    return r;
}

// A 17-byte MDATA record.
QByteArray mdataRecord(qint32 timeOffset, qint32 signalRaw, qint32 pressureRaw, int unitIndex, int pressureDecimals,
                       int signalType, int signalDecimals, int spare = 0x5A)
{
    QByteArray r = le32(timeOffset) + le32(signalRaw) + le32(pressureRaw);
    for (int b : {unitIndex, pressureDecimals, signalType, signalDecimals, spare})
        r.append(char(b));
    Q_ASSERT(r.size() == kMdataRecordSize);
    return r;
}

QString text(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("invalid");
}

} // namespace

class TstRecordDecoders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- block records -----------------------------------------------------

    void blockValue_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("decimals 0 unscaled") << 0 << le32(1234) << "1234";
        QTest::newRow("12345 with 2") << 2 << le32(12345) << "123.45";
        QTest::newRow("-500 with 1") << 1 << le32(-500) << "-50";
        QTest::newRow("38 FF FF FF with 1") << 1 << QByteArray::fromHex("38ffffff") << "-20";
        QTest::newRow("FF FF FF FF is -1") << 0 << QByteArray::fromHex("ffffffff") << "-1";
        QTest::newRow("1 with 5: exponent form") << 5 << le32(1) << "1E-5";
        QTest::newRow("1 with 4: still fixed") << 4 << le32(1) << "0.0001";
        QTest::newRow("15 with 1") << 1 << le32(15) << "1.5";
        QTest::newRow("zero with 3") << 3 << le32(0) << "0";
        QTest::newRow("int32 max") << 0 << le32(2147483647) << "2147483647";
        QTest::newRow("int32 min") << 0 << le32(qint32(0x80000000u)) << "-2147483648";
        QTest::newRow("int32 max with 3") << 3 << le32(2147483647) << "2147483.647";
        QTest::newRow("tiny: 15 digits then exponent") << 20 << le32(12345678) << "1.2345678E-13";
        QTest::newRow("255 decimals") << 255 << le32(1) << "1.00000000000001E-255";
    }
    void blockValue()
    {
        QFETCH(int, decimals);
        QFETCH(QByteArray, raw);
        QFETCH(QString, expected);
        QByteArray buf = QByteArray(7, '\x11') + char(decimals) + raw;
        QCOMPARE(yltx::blockValue(buf, 7, 8, 4), expected);
    }

    void blockValueFailsAsZero()
    {
        const QByteArray buf = QByteArray::fromHex("0205000000");
        QCOMPARE(yltx::blockValue(buf, 0, 1, 4), QStringLiteral("0.05"));
        // Bytes missing: the conversion fails and gives "0.00".
        QCOMPARE(yltx::blockValue(buf, 0, 2, 4), QStringLiteral("0.00"));
        QCOMPARE(yltx::blockValue(buf, 9, 1, 4), QStringLiteral("0.00"));
        QCOMPARE(yltx::blockValue(buf, 0, 1, 5), QStringLiteral("0.00"));
    }

    void blockTemp_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("FA 00") << QByteArray::fromHex("fa00") << "25";
        QTest::newRow("FD 00") << QByteArray::fromHex("fd00") << "25.3";
        QTest::newRow("FF FF never negative") << QByteArray::fromHex("ffff") << "6553.5";
        QTest::newRow("zero") << QByteArray::fromHex("0000") << "0";
        QTest::newRow("one tenth") << QByteArray::fromHex("0100") << "0.1";
        QTest::newRow("high byte second") << QByteArray::fromHex("0001") << "25.6";
    }
    void blockTemp()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(blockTemperature(bytes, 0), expected);
    }

    void blockUnit_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        const char *names[] = {"kPa",     "MPa",   "psi",   "bar",   "mbar", "kgf/cm2",
                               "ozf/in2", "fth2o", "mmh2o", "inh2o", "mmhg", "inhg"};
        for (int c = 0; c < 12; ++c)
            QTest::addRow("code %d", c) << c << QString::fromLatin1(names[c]);
        QTest::newRow("code 12") << 12 << "kPa";
        QTest::newRow("code 255") << 255 << "kPa";
    }
    void blockUnit()
    {
        QFETCH(int, code);
        QFETCH(QString, expected);
        QCOMPARE(yltx::blockUnit(QByteArray(1, char(code)), 0), expected);
    }

    void blockTime_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ordinary") << QByteArray::fromHex("180305090702") << "2024-03-05 09:07:02";
        QTest::newRow("end of a year") << QByteArray::fromHex("0a0c1f173b3b") << "2010-12-31 23:59:59";
        QTest::newRow("year byte 255") << QByteArray::fromHex("ff0101000000") << "2255-01-01 00:00:00";
        QTest::newRow("29 February 2024") << QByteArray::fromHex("18021d000000") << "2024-02-29 00:00:00";
        QTest::newRow("29 February 2023") << QByteArray::fromHex("17021d000000") << "invalid";
        QTest::newRow("31 February") << QByteArray::fromHex("18021f000000") << "invalid";
        QTest::newRow("month 13") << QByteArray::fromHex("180d01000000") << "invalid";
        QTest::newRow("month 0") << QByteArray::fromHex("180001000000") << "invalid";
        QTest::newRow("day 0") << QByteArray::fromHex("180100000000") << "invalid";
        QTest::newRow("31 April") << QByteArray::fromHex("18041f000000") << "invalid";
        QTest::newRow("hour 24") << QByteArray::fromHex("180101180000") << "invalid";
        QTest::newRow("minute 60") << QByteArray::fromHex("1801010a3c00") << "invalid";
        QTest::newRow("second 60") << QByteArray::fromHex("1801010a003c") << "invalid";
        QTest::newRow("cut short") << QByteArray::fromHex("1801010a00") << "invalid";
    }
    void blockTime()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QString, expected);
        QCOMPARE(text(yltx::blockTime(fields, 0)), expected);
    }

    void blockRecordToReading()
    {
        const QByteArray buf = QByteArray(3, '\0') + blockRecord(24, 3, 5, 9, 7, 2, 1, 2, 12345, 253);
        const std::optional<Reading> r = decodeBlockRecord(buf, 3);
        QVERIFY(r.has_value());
        QCOMPARE(text(r->time), QStringLiteral("2024-03-05 09:07:02"));
        QCOMPARE(r->pressure, 123.45);
        QCOMPARE(r->unit, QStringLiteral("MPa"));
        QCOMPARE(r->temperature, QStringLiteral("25.3"));
        QVERIFY(r->signal.isNull());
        QVERIFY(r->signalUnit.isNull());

        // Year 0 marks an empty record, whatever else it holds.
        QVERIFY(!decodeBlockRecord(blockRecord(0, 3, 5, 9, 7, 2, 1, 2, 12345, 253), 0));
        QVERIFY(!decodeBlockRecord(blockRecord(24, 13, 5, 9, 7, 2, 1, 2, 12345, 253), 0));
        QVERIFY(!decodeBlockRecord(buf.left(16), 3));
    }

    // Record k starts at 14k of the joined payloads: one block is 13 records
    // and 6 bytes that are never looked at.
    void oneBlockIsThirteenRecords()
    {
        QByteArray buf;
        for (int k = 0; k < 13; ++k)
            buf += blockRecord(21, 6, 1 + k, 12, 0, 0, 0, 0, 100 + k, 200);
        buf += QByteArray::fromHex("150601010101"); // a would-be record start
        QCOMPARE(buf.size(), kBlockPayloadSize);
        const BlockDecodeResult res = decodeBlockRecords(buf, buf.size(), buf.size());
        QCOMPARE(res.examined, 13);
        QCOMPARE(res.readings.size(), 13);
        for (int k = 0; k < 13; ++k) {
            QCOMPARE(res.readings[k].pressure, double(100 + k));
            QCOMPARE(text(res.readings[k].time),
                     QStringLiteral("2021-06-%1 12:00:00").arg(1 + k, 2, 10, QLatin1Char('0')));
        }
    }

    void recordsRunAcrossBlocks()
    {
        // Two blocks' payloads: record 13 starts at 182 and ends in the second
        // block.
        QByteArray buf;
        for (int k = 0; k < 26; ++k)
            buf += blockRecord(22, 1, 1, 0, k, 0, 3, 1, -k, 0);
        buf += QByteArray(2 * kBlockPayloadSize - buf.size(), '\0');
        QCOMPARE(buf.size(), 2 * kBlockPayloadSize);
        const BlockDecodeResult res = decodeBlockRecords(buf, buf.size(), buf.size());
        QCOMPARE(res.examined, 26);
        QCOMPARE(res.readings.size(), 26);
        QCOMPARE(text(res.readings[13].time), QStringLiteral("2022-01-01 00:13:00"));
        QCOMPARE(res.readings[13].pressure, -1.3);
        QCOMPARE(res.readings[13].unit, QStringLiteral("bar"));
    }

    void skipRules_data()
    {
        QTest::addColumn<int>("dataEnd");
        QTest::addColumn<QList<int>>("storedDays");
        QTest::addColumn<int>("beyondEnd");
        // Records: days 1..6; record 2 has year 0, record 4 is 31 February.
        QTest::newRow("all stored data") << 6 * 14 << QList<int>{1, 2, 4, 6} << 0;
        QTest::newRow("end inside record 3") << 3 * 14 + 5 << QList<int>{1, 2, 4} << 2;
        QTest::newRow("end at record 3") << 3 * 14 << QList<int>{1, 2} << 3;
        QTest::newRow("end 0") << 0 << QList<int>{} << 6;
        QTest::newRow("negative end") << -188 << QList<int>{} << 6;
    }
    void skipRules()
    {
        QFETCH(int, dataEnd);
        QFETCH(QList<int>, storedDays);
        QFETCH(int, beyondEnd);
        QByteArray buf;
        buf += blockRecord(23, 1, 1, 0, 0, 0, 0, 0, 1, 0);
        buf += blockRecord(23, 1, 2, 0, 0, 0, 0, 0, 2, 0);
        buf += blockRecord(0, 1, 3, 0, 0, 0, 0, 0, 3, 0); // empty
        buf += blockRecord(23, 1, 4, 0, 0, 0, 0, 0, 4, 0);
        buf += blockRecord(23, 2, 31, 0, 0, 0, 0, 0, 5, 0); // invalid date
        buf += blockRecord(23, 1, 6, 0, 0, 0, 0, 0, 6, 0);
        buf += QByteArray(10, '\x17'); // trailing part
        const BlockDecodeResult res = decodeBlockRecords(buf, buf.size(), dataEnd);
        QCOMPARE(res.examined, 6);
        QList<int> days;
        for (const Reading &r : res.readings)
            days << r.time.date().day();
        QCOMPARE(days, storedDays);
        QCOMPARE(res.beyondEnd, beyondEnd);
        QCOMPARE(res.examined, int(res.readings.size()) + res.beyondEnd + res.empty + res.invalidTime);
    }

    void lengthBeyondBufferIsClamped()
    {
        const QByteArray buf = blockRecord(23, 1, 1, 0, 0, 0, 0, 0, 1, 0);
        const BlockDecodeResult res = decodeBlockRecords(buf, 300001, 300001);
        QCOMPARE(res.examined, 1);
        QCOMPARE(res.readings.size(), 1);
    }

    // A gauge clock knows no daylight saving: a reading in the hour that local
    // time skips is kept with its own wall-clock time, not dropped.
    void wallClockTimeInSkippedHourIsKept()
    {
        bool zoneKnown = false;
        QDateTime t;
        QDateTime m;
        {
            const test::LocalZoneForTest berlin("Europe/Berlin");
            zoneKnown = !QDateTime(QDate(2021, 3, 28), QTime(2, 30), Qt::LocalTime).isValid();
            t = yltx::blockTime(QByteArray::fromHex("15031c021e00"), 0);
            m = mdataTime(int((QDate(2020, 1, 1).daysTo(QDate(2021, 3, 28))) * 86400 + 9000));
        }
        if (!zoneKnown)
            QSKIP("no time-zone data for Europe/Berlin here");
        QVERIFY(t.isValid());
        QCOMPARE(text(t), QStringLiteral("2021-03-28 02:30:00"));
        QVERIFY(m.isValid());
        QCOMPARE(text(m), QStringLiteral("2021-03-28 02:30:00"));
    }

    // ---- MDATA records -------------------------------------------------------

    void padDigits_data()
    {
        QTest::addColumn<int>("v");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1234") << 1234 << "00001234";
        QTest::newRow("-5") << -5 << "-00000005";
        QTest::newRow("0") << 0 << "00000000";
        QTest::newRow("8 digits") << 12345678 << "12345678";
        QTest::newRow("9 digits") << -123456789 << "-123456789";
        QTest::newRow("int32 max") << 2147483647 << "2147483647";
        QTest::newRow("int32 min") << int(0x80000000u) << "-2147483648";
    }
    void padDigits()
    {
        QFETCH(int, v);
        QFETCH(QString, expected);
        QCOMPARE(yltx::padDigits(v), expected);
    }

    void insertPoint_data()
    {
        QTest::addColumn<QString>("t");
        QTest::addColumn<int>("places");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        QTest::newRow("00012345, 2") << "00012345" << 2 << true << 123.45;
        QTest::newRow("-00000005, 1") << "-00000005" << 1 << true << -0.5;
        QTest::newRow("00001234, 0") << "00001234" << 0 << true << 1234.0;
        QTest::newRow("00001234, 8") << "00001234" << 8 << true << 0.00001234;
        QTest::newRow("00001234, 10") << "00001234" << 10 << true << 0.00001234;
        QTest::newRow("-00001234, 8") << "-00001234" << 8 << true << -0.00001234;
        QTest::newRow("-00001234, 9") << "-00001234" << 9 << false << 0.0;
        QTest::newRow("-00001234, 200") << "-00001234" << 200 << false << 0.0;
        QTest::newRow("-2147483648, 3") << "-2147483648" << 3 << true << -2147483.648;
        QTest::newRow("letters") << "0000x234" << 2 << false << 0.0;
        QTest::newRow("empty") << "" << 0 << false << 0.0;
    }
    void insertPoint()
    {
        QFETCH(QString, t);
        QFETCH(int, places);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        const std::optional<double> v = yltx::insertPoint(t, places);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, expected);
    }

    void mdataTimes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << le32(0) << "2020-01-01 00:00:00";
        QTest::newRow("86400") << le32(86400) << "2020-01-02 00:00:00";
        QTest::newRow("-1") << le32(-1) << "2019-12-31 23:59:59";
        QTest::newRow("00 00 00 80") << QByteArray::fromHex("00000080") << "1951-12-13 20:45:52";
        QTest::newRow("int32 max") << le32(2147483647) << "2088-01-19 03:14:07";
    }
    void mdataTimes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const QByteArray rec = bytes + le32(0) + le32(100) + QByteArray::fromHex("0100000000");
        const MdataDecode d = decodeMdataRecord(rec);
        QCOMPARE(d.kind, MdataDecode::Stored);
        QCOMPARE(text(d.reading.time), expected);
        QCOMPARE(
            text(QDateTime::fromString(QString::fromLatin1(kMdataEpochText), QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
            QStringLiteral("2020-01-01 00:00:00"));
    }

    void endMarker_data()
    {
        QTest::addColumn<QByteArray>("rec");
        QTest::addColumn<bool>("isEnd");
        QTest::newRow("01 00 00 80, rest zero") << QByteArray::fromHex("01000080") + QByteArray(13, '\0') << true;
        // The other bytes are not looked at, even when they would not decode.
        QTest::newRow("01 00 00 80, rest junk") << QByteArray::fromHex("01000080") + QByteArray(13, '\xFF') << true;
        QTest::newRow("only its four bytes") << QByteArray::fromHex("01000080") << true;
        QTest::newRow("00 00 00 80 is a reading") << mdataRecord(qint32(0x80000000u), 0, 1, 1, 0, 2, 0) << false;
        QTest::newRow("01 00 00 00") << mdataRecord(1, 0, 1, 1, 0, 2, 0) << false;
        QTest::newRow("02 00 00 80") << mdataRecord(qint32(0x80000002u), 0, 1, 1, 0, 2, 0) << false;
    }
    void endMarker()
    {
        QFETCH(QByteArray, rec);
        QFETCH(bool, isEnd);
        QCOMPARE(isMdataEndMarker(rec), isEnd);
        QCOMPARE(decodeMdataRecord(rec).kind == MdataDecode::EndMarker, isEnd);
    }

    void mdataRecords_data()
    {
        QTest::addColumn<QByteArray>("rec");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("pressure");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("signalUnit");
        // Pressure with its decimals.
        QTest::newRow("12345 / 2") << mdataRecord(0, 0, 12345, 1, 2, 0, 0) << true << 123.45 << "kPa"
                                   << "0"
                                   << "0通1断";
        QTest::newRow("-5 / 1") << mdataRecord(0, 0, -5, 1, 1, 0, 0) << true << -0.5 << "kPa"
                                << "0"
                                << "0通1断";
        QTest::newRow("1234 / 0") << mdataRecord(0, 0, 1234, 1, 0, 0, 0) << true << 1234.0 << "kPa"
                                  << "0"
                                  << "0通1断";
        QTest::newRow("-1234 / 9: not a number") << mdataRecord(0, 0, -1234, 1, 9, 0, 0) << false << 0.0 << ""
                                                 << ""
                                                 << "";
        // Signal columns by type.
        QTest::newRow("type 2: 12345 / 3") << mdataRecord(0, 12345, 100, 2, 0, 2, 3) << true << 100.0 << "MPa"
                                           << "12.3450"
                                           << "V";
        QTest::newRow("type 3: -1 / 5 no minus zero") << mdataRecord(0, -1, 100, 2, 0, 3, 5) << true << 100.0 << "MPa"
                                                      << "0.0000"
                                                      << "mA";
        QTest::newRow("type 3: -1234567 / 4") << mdataRecord(0, -1234567, 100, 2, 0, 3, 4) << true << 100.0 << "MPa"
                                              << "-123.4567"
                                              << "mA";
        QTest::newRow("type 2: half rounds up") << mdataRecord(0, 200005, 100, 2, 0, 2, 5) << true << 100.0 << "MPa"
                                                << "2.0001"
                                                << "V";
        QTest::newRow("type 2: -5 / 5 rounds away") << mdataRecord(0, -5, 100, 2, 0, 2, 5) << true << 100.0 << "MPa"
                                                    << "-0.0001"
                                                    << "V";
        QTest::newRow("type 2: 4 / 0") << mdataRecord(0, 4, 100, 2, 0, 2, 0) << true << 100.0 << "MPa"
                                       << "4.0000"
                                       << "V";
        QTest::newRow("type 3: -1 / 9 not a number") << mdataRecord(0, -1, 100, 2, 0, 3, 9) << false << 0.0 << ""
                                                     << ""
                                                     << "";
        QTest::newRow("type 0: raw 1, decimals ignored") << mdataRecord(0, 1, 100, 2, 0, 0, 7) << true << 100.0 << "MPa"
                                                         << "1"
                                                         << "0通1断";
        QTest::newRow("type 7: raw -42") << mdataRecord(0, -42, 100, 2, 0, 7, 9) << true << 100.0 << "MPa"
                                         << "-42"
                                         << "0通1断";
        // Unit by index.
        QTest::newRow("unit index 0") << mdataRecord(0, 0, 1, 0, 0, 0, 0) << true << 1.0 << "Pa"
                                      << "0"
                                      << "0通1断";
        QTest::newRow("unit index 10") << mdataRecord(0, 0, 1, 10, 0, 0, 0) << true << 1.0 << "inHg"
                                       << "0"
                                       << "0通1断";
        QTest::newRow("unit index 11: not stored") << mdataRecord(0, 0, 1, 11, 0, 0, 0) << false << 0.0 << ""
                                                   << ""
                                                   << "";
        QTest::newRow("16 bytes: not stored") << mdataRecord(0, 0, 1, 1, 0, 0, 0).left(16) << false << 0.0 << ""
                                              << ""
                                              << "";
    }
    void mdataRecords()
    {
        QFETCH(QByteArray, rec);
        QFETCH(bool, stored);
        const MdataDecode d = decodeMdataRecord(rec);
        if (!stored) {
            QCOMPARE(d.kind, MdataDecode::Rejected);
            QVERIFY(!d.reason.isEmpty());
            return;
        }
        QFETCH(double, pressure);
        QFETCH(QString, unit);
        QFETCH(QString, signal);
        QFETCH(QString, signalUnit);
        QCOMPARE(d.kind, MdataDecode::Stored);
        QCOMPARE(d.reading.pressure, pressure);
        QCOMPARE(d.reading.unit, unit);
        QCOMPARE(d.reading.signal, signal);
        QCOMPARE(d.reading.signalUnit, signalUnit);
        QVERIFY(d.reading.temperature.isNull());
    }

    void mdataFields()
    {
        const QByteArray rec = mdataRecord(-7, 0x01020304, -2, 9, 200, 3, 4, 0xEE);
        const std::optional<MdataRecord> m = parseMdataRecord(rec);
        QVERIFY(m.has_value());
        QCOMPARE(m->timeOffset, -7);
        QCOMPARE(m->signalRaw, 0x01020304);
        QCOMPARE(m->pressureRaw, -2);
        QCOMPARE(int(m->unitIndex), 9);
        QCOMPARE(int(m->pressureDecimals), 200);
        QCOMPARE(int(m->signalType), 3);
        QCOMPARE(int(m->signalDecimals), 4);
        QVERIFY(!parseMdataRecord(rec.left(16)));
        QCOMPARE(pressureUnitByIndex(10).value_or(QString()), QStringLiteral("inHg"));
        QVERIFY(!pressureUnitByIndex(11));
        QVERIFY(!pressureUnitByIndex(-1));
    }
};

QTEST_GUILESS_MAIN(TstRecordDecoders)
#include "tst_recorddecoders.moc"

// The live measurement rules: reading display, conversion of a shown
// pressure, and the settings lines byte for byte.
#include "live/LiveRules.h"

#include "convert/NumericText.h"
#include "device/Protocol.h"

#include <QtTest>

using namespace yltx;
using namespace yltx::live;

class TstLiveRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reading_data()
    {
        QTest::addColumn<QString>("cur");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::newRow("kPa two decimals") << "100" << 1.0 << "0.00"
                                          << "100.00"
                                          << "kPa";
        QTest::newRow("MPa by scale 1000") << "1500" << 1000.0 << "0.000"
                                           << "1.500"
                                           << "MPa";
        QTest::newRow("no range reply yet: kPa unscaled") << "1500" << 0.0 << "0.000"
                                                          << "1500.000"
                                                          << "kPa";
        QTest::newRow("scale near 1000 is not MPa") << "1500" << 999.999 << "0.0"
                                                    << "1500.0"
                                                    << "kPa";
        QTest::newRow("rounded half away from zero") << "101.325" << 1.0 << "0.00"
                                                     << "101.33"
                                                     << "kPa";
        QTest::newRow("negative") << "-12.345" << 1.0 << "0.0"
                                  << "-12.3"
                                  << "kPa";
        QTest::newRow("negative MPa") << "-100" << 1000.0 << "0.0000"
                                      << "-0.1000"
                                      << "MPa";
        QTest::newRow("tiny negative rounds to plain zero") << "-0.001" << 1.0 << "0.00"
                                                            << "0.00"
                                                            << "kPa";
        QTest::newRow("five decimals") << "1.5" << 1.0 << "0.00000"
                                       << "1.50000"
                                       << "kPa";
        QTest::newRow("no decimals") << "99.6" << 1.0 << "0"
                                     << "100"
                                     << "kPa";
        QTest::newRow("empty format: general form") << "101.3250" << 1.0 << ""
                                                    << "101.325"
                                                    << "kPa";
        QTest::newRow("empty format, whole number") << "100.000" << 1.0 << ""
                                                    << "100"
                                                    << "kPa";
        QTest::newRow("empty format, MPa") << "1234.5" << 1000.0 << ""
                                           << "1.2345"
                                           << "MPa";
        QTest::newRow("empty format, 15 significant digits") << "0.1234567890123456789" << 1.0 << ""
                                                             << "0.123456789012346"
                                                             << "kPa";
        QTest::newRow("blanks around the gauge text") << " 7.5 " << 1.0 << "0.0"
                                                      << "7.5"
                                                      << "kPa";
        QTest::newRow("exponent") << "1.5E2" << 1.0 << "0.0"
                                  << "150.0"
                                  << "kPa";
    }
    void reading()
    {
        QFETCH(QString, cur);
        QFETCH(double, scale);
        QFETCH(QString, format);
        DeviceState s;
        s.pressureText = cur;
        s.rangeScale = scale;
        s.valueFormat = format;
        s.signalText = QStringLiteral("12.000");
        s.signalUnit = QStringLiteral("mA");
        const LiveReading r = formatReading(s);
        QVERIFY(r.ok);
        QTEST(r.pressureText, "text");
        QTEST(r.unit, "unit");
        QCOMPARE(r.signalText, QStringLiteral("12.000"));
        QCOMPARE(r.signalUnit, QStringLiteral("mA"));
    }

    void notANumber_data()
    {
        QTest::addColumn<QString>("cur");
        QTest::newRow("empty (no reply yet)") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("lone minus") << "-";
        QTest::newRow("overload text") << "OL";
        QTest::newRow("two points") << "1.2.3";
        QTest::newRow("group separator") << "1,000";
        QTest::newRow("infinity") << "inf";
        QTest::newRow("not a number") << "nan";
        QTest::newRow("too large") << "1e999";
    }
    void notANumber()
    {
        QFETCH(QString, cur);
        DeviceState s;
        s.pressureText = cur;
        s.rangeScale = 1;
        s.valueFormat = QStringLiteral("0.00");
        const LiveReading r = formatReading(s);
        QVERIFY(!r.ok);
        QCOMPARE(r.failedText, cur);
        QVERIFY(r.pressureText.isEmpty());
        QVERIFY(!convertShownPressure(cur, 1.0));
    }

    void decimalSeparatorOfTheSystem()
    {
        DeviceState s;
        s.pressureText = QStringLiteral("12.5"); // the gauge writes a point
        s.rangeScale = 1;
        s.valueFormat = QStringLiteral("0.00");
        const LiveReading r = formatReading(s, QLatin1Char(','));
        QVERIFY(r.ok);
        QCOMPARE(r.pressureText, QStringLiteral("12,50"));
        const auto c = convertShownPressure(r.pressureText, 1.0, QLatin1Char(','));
        QVERIFY(c);
        QCOMPARE(formatFixed((*c)[1], 6), QStringLiteral("12500.000000"));
        QVERIFY(!parseDecimal(QStringLiteral("1,2.5"), QLatin1Char(',')));
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QStringList>("expected"); // units 1..14, kPa included
        QTest::newRow("100 kPa") << "100.00" << 1.0
                                 << QStringList{"100000.000000", "750.060000", "1.000000",   "14.504000",
                                                "1000.000000",   "0.100000",   "100.000000", "750.060000",
                                                "10197.000000",  "29.530000",  "401.463076", "0.986920",
                                                "2088.500000",   "1.019700"};
        QTest::newRow("1.5 MPa") << "1.500" << 1000.0
                                 << QStringList{"1500000.000000", "11250.900000", "15.000000",   "217.560000",
                                                "15000.000000",   "1.500000",     "1500.000000", "11250.900000",
                                                "152955.000000",  "442.950000",   "6021.946140", "14.803800",
                                                "31327.500000",   "15.295500"};
        QTest::newRow("scale 0 is kPa") << "1" << 0.0 << QStringList{"1000.000000", "7.500600", "0.010000", "0.145040",
                                                                     "10.000000",   "0.001000", "1.000000", "7.500600",
                                                                     "101.970000",  "0.295300", "4.014631", "0.009869",
                                                                     "20.885000",   "0.010197"};
        QTest::newRow("negative typed value")
            << "-12.5" << 1.0
            << QStringList{"-12500.000000", "-93.757500", "-0.125000",   "-1.813000",    "-125.000000",
                           "-0.012500",     "-12.500000", "-93.757500",  "-1274.625000", "-3.691250",
                           "-50.182884",    "-0.123365",  "-261.062500", "-0.127463"};
    }
    void conversions()
    {
        QFETCH(QString, text);
        QFETCH(double, scale);
        QFETCH(QStringList, expected);
        const auto c = convertShownPressure(text, scale);
        QVERIFY(c);
        QStringList got;
        for (int n = 1; n <= kPressureUnitCount; ++n)
            got << formatFixed((*c)[std::size_t(n)], 6);
        QCOMPARE(got, expected);
    }

    void settingsLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("clock 24 3 5 9 7 2") << clockCommand(clockValue(QStringList{"24", "3", "5", "9", "7", "2"}))
                                            << QByteArray("1:W:TIME:240305090702:0\n\r");
        QTest::newRow("year 2000 and day 0") << clockCommand(clockValue(QStringList{"0", "1", "0", "0", "0", "0"}))
                                             << QByteArray("1:W:TIME:000100000000:0\n\r");
        QTest::newRow("clock from a date and time")
            << clockCommand(clockValue(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2))))
            << QByteArray("1:W:TIME:240305090702:0\n\r");
        QTest::newRow("clock of the year 2000")
            << clockCommand(clockValue(QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59))))
            << QByteArray("1:W:TIME:001231235959:0\n\r");
        QTest::newRow("power 0") << powerOffCommand(0) << QByteArray("1:W:POWER:0:0\n\r");
        QTest::newRow("power 30") << powerOffCommand(30) << QByteArray("1:W:POWER:30:0\n\r");
        QTest::newRow("power 100") << powerOffCommand(100) << QByteArray("1:W:POWER:100:0\n\r");
        QTest::newRow("filter 8") << filterCommand("8") << QByteArray("1:W:AVERG:8:0\n\r");
        QTest::newRow("filter emptied") << filterCommand("") << QByteArray("1:W:AVERG::0\n\r");
        QTest::newRow("filter typed, unchanged") << filterCommand(" 2a") << QByteArray("1:W:AVERG: 2a:0\n\r");
        QTest::newRow("backlight 1") << backlightCommand(1) << QByteArray("1:W:LTIME:1:0\n\r");
        QTest::newRow("backlight 5000, no group separator")
            << backlightCommand(5000) << QByteArray("1:W:LTIME:5000:0\n\r");
    }
    void settingsLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, expected);
        QCOMPARE(line, expected);
    }

    void lineLengths()
    {
        QCOMPARE(clockCommand(clockValue(QStringList{"24", "3", "5", "9", "7", "2"})).size(), 25);
        QCOMPARE(backlightCommand(5000).size(), 18);
        QCOMPARE(powerOffCommand(30).size(), 16);
    }

    void clockPartsFromOneReading()
    {
        const auto p = clockParts(QDateTime(QDate(2099, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(p, (std::array<int, 6>{99, 1, 2, 3, 4, 5}));
    }

    // A clock value as people read it; anything else as it is.
    void clockText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("a time") << "261216024810"
                                << "2026-12-16 02:48:10";
        QTest::newRow("year 2000, day 0") << "000100000000"
                                          << "2000-01-00 00:00:00";
        QTest::newRow("too short") << "2612160248"
                                   << "2612160248";
        QTest::newRow("not digits") << "26121602481x"
                                    << "26121602481x";
    }
    void clockText()
    {
        QFETCH(QString, value);
        QTEST(live::clockText(value), "text");
    }

    // The filter values the window offers, and only those.
    void filterChoices()
    {
        QCOMPARE(live::filterChoices(),
                 (QStringList{"0", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}));
        for (const char *bad : {"", "1", "2", "16", "08", " 8", "8 ", "-0", "x"})
            QVERIFY2(!live::isFilterChoice(QString::fromLatin1(bad)), bad);
        QVERIFY(live::isFilterChoice(QStringLiteral("15")));
    }
};

QTEST_GUILESS_MAIN(TstLiveRules)
#include "tst_liverules.moc"

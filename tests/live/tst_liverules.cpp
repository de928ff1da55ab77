// The live measurement rules: reading display, conversion of a shown
// pressure, and the settings lines byte for byte.
#include "live/LiveRules.h"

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
        s.pressureUnit = QStringLiteral("kPa");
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

    // The display rule is for a gauge reading in kPa; what the gauge sent,
    // value and unit, is what a reading keeps for a recording whatever is shown.
    void gaugeUnit_data()
    {
        QTest::addColumn<QString>("cur");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("shownUnit");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("storedUnit");
        QTest::newRow("kPa, range over 1000: shown in MPa, kept in kPa") << "101.325"
                                                                         << "kPa" << 1000.0 << "0.1013"
                                                                         << "MPa" << 101.325 << "kPa";
        QTest::newRow("kPa, small range") << "101.325"
                                          << "kPa" << 1.0 << "101.3250"
                                          << "kPa" << 101.325 << "kPa";
        QTest::newRow("the gauge's spelling of kPa") << "1500"
                                                     << "KPA" << 1000.0 << "1.5000"
                                                     << "MPa" << 1500.0 << "KPA";
        QTest::newRow("psi is shown in psi, unscaled") << "14.6959"
                                                       << "psi" << 1000.0 << "14.6959"
                                                       << "psi" << 14.6959 << "psi";
        QTest::newRow("MPa as the gauge sent it") << "0.101325"
                                                  << "MPa" << 1.0 << "0.1013"
                                                  << "MPa" << 0.101325 << "MPa";
        QTest::newRow("a unit outside the 14 as it is") << "12.5"
                                                        << "Bq" << 1000.0 << "12.5000"
                                                        << "Bq" << 12.5 << "Bq";
        QTest::newRow("no unit named yet: kPa") << "12.5"
                                                << "" << 1.0 << "12.5000"
                                                << "kPa" << 12.5 << "kPa";
    }
    void gaugeUnit()
    {
        QFETCH(QString, cur);
        QFETCH(QString, unit);
        QFETCH(double, scale);
        DeviceState s;
        s.pressureText = cur;
        s.pressureUnit = unit;
        s.rangeScale = scale;
        const StampedReading r = takeReading(s, QStringLiteral("0.0000"));
        QVERIFY(r.shown.ok);
        QTEST(r.shown.pressureText, "shown");
        QTEST(r.shown.unit, "shownUnit");
        QTEST(r.gaugeValue, "stored");
        QTEST(r.gaugeUnit, "storedUnit");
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
        QVERIFY(!convertShownPressure(cur, QStringLiteral("kPa")));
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
        const auto c = convertShownPressure(r.pressureText, r.unit, QLatin1Char(','));
        QVERIFY(c);
        QCOMPARE((*c)[1], QStringLiteral("12500"));
        QCOMPARE((*c)[3], QStringLiteral("0,1250"));
        QVERIFY(!parseDecimal(QStringLiteral("1,2.5"), QLatin1Char(',')));
    }

    // A shown pressure in every unit, each to the decimal at which a step of
    // the shown text's last digit shows there (worked out apart from the
    // program, with exact arithmetic): no conversion claims digits the
    // reading as shown does not have.
    void conversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("expected"); // units 1..14, the shown one included
        QTest::newRow("100.00 kPa") << "100.00"
                                    << "kPa" << QStringList{"100000",  "750.06",  "1.0000", "14.504", "1000.0",
                                                            "0.10000", "100.00",  "750.06", "10197",  "29.530",
                                                            "401.46",  "0.98692", "2088.5", "1.0197"};
        QTest::newRow("1.500 MPa") << "1.500"
                                   << "MPa"
                                   << QStringList{"1500000", "11251",  "15.00", "217.6", "15000",  "1.500", "1500",
                                                  "11251",   "152957", "442.9", "6022",  "14.804", "31328", "15.30"};
        QTest::newRow("14.696 psi") << "14.696"
                                    << "psi" << QStringList{"101325",   "760.00",  "1.01325", "14.696",  "1013.25",
                                                            "0.101325", "101.325", "760.00",  "10332.3", "29.921",
                                                            "406.78",   "1.00000", "2116.2",  "1.03323"};
        QTest::newRow("negative") << "-12.5"
                                  << "kPa"
                                  << QStringList{"-12500", "-93.8", "-0.125", "-1.81", "-125",    "-0.0125", "-12.5",
                                                 "-93.8",  "-1275", "-3.69",  "-50.2", "-0.1234", "-261",    "-0.127"};
    }
    void conversions()
    {
        QFETCH(QString, text);
        QFETCH(QString, unit);
        QFETCH(QStringList, expected);
        const auto c = convertShownPressure(text, unit);
        QVERIFY(c);
        QCOMPARE(QStringList(c->begin() + 1, c->end()), expected);
    }

    void conversionsNeedAUnitOfTheTable()
    {
        QVERIFY(!convertShownPressure(QStringLiteral("12.5"), QStringLiteral("Bq")));
        QVERIFY(convertShownPressure(QStringLiteral("12.5"), QStringLiteral("mmHG"))); // an earlier spelling
    }

    // The command builders run here, while the table is filled; settingsLines then only compares
    // bytes. Every line has the form 1:W:name:value:0 and ends in \n\r, line feed first.
    void settingsLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("expected");
        // Each part is padded to two digits, so 3 becomes 03; without that the twelve digits could
        // not be split back into parts.
        QTest::newRow("clock 24 3 5 9 7 2") << clockCommand(clockValue(QStringList{"24", "3", "5", "9", "7", "2"}))
                                            << QByteArray("1:W:TIME:240305090702:0\n\r");
        QTest::newRow("year 2000 and day 0") << clockCommand(clockValue(QStringList{"0", "1", "0", "0", "0", "0"}))
                                             << QByteArray("1:W:TIME:000100000000:0\n\r");
        QTest::newRow("clock from a date and time")
            << clockCommand(clockValue(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2))))
            << QByteArray("1:W:TIME:240305090702:0\n\r");
        // Only the last two digits of the year are sent, and 2000 must give 00, not a single 0 or
        // nothing.
        QTest::newRow("clock of the year 2000")
            << clockCommand(clockValue(QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59))))
            << QByteArray("1:W:TIME:001231235959:0\n\r");
        QTest::newRow("power 0") << powerOffCommand(0) << QByteArray("1:W:POWER:0:0\n\r");
        QTest::newRow("power 30") << powerOffCommand(30) << QByteArray("1:W:POWER:30:0\n\r");
        QTest::newRow("power 100") << powerOffCommand(100) << QByteArray("1:W:POWER:100:0\n\r");
        QTest::newRow("filter 8") << filterCommand("8") << QByteArray("1:W:AVERG:8:0\n\r");
        // The filter text is sent as typed: an empty one leaves two colons side by side, and the
        // blank and letter of the next row stay in. Limiting the values is the task of
        // isFilterChoice.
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

    // The counts include the two end bytes. For the clock: 9 for 1:W:TIME:, 12 digits, 2 for :0
    // and 2 for \n\r make 25.
    void lineLengths()
    {
        QCOMPARE(clockCommand(clockValue(QStringList{"24", "3", "5", "9", "7", "2"})).size(), 25);
        QCOMPARE(backlightCommand(5000).size(), 18);
        QCOMPARE(powerOffCommand(30).size(), 16);
    }

    void clockPartsFromOneReading()
    {
        // All six parts come from one QDateTime, so they cannot straddle a change of second or
        // day. The year is cut to two digits, 2099 to 99.
        const auto p = clockParts(QDateTime(QDate(2099, 1, 2), QTime(3, 4, 5)));
        // The outer parentheses keep the commas of the array from being taken as separators
        // between macro arguments.
        QCOMPARE(p, (std::array<int, 6>{99, 1, 2, 3, 4, 5}));
    }

    // A clock value as people read it; anything else as it is.
    void clockText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("a time") << "261216024810"
                                << "2026-12-16 02:48:10";
        // The digits are only regrouped with 20 put in front, not checked as a calendar date, so
        // day 00 is shown as it is.
        QTest::newRow("year 2000, day 0") << "000100000000"
                                          << "2000-01-00 00:00:00";
        QTest::newRow("too short") << "2612160248"
                                   << "2612160248";
        // Twelve characters long, so the length alone would let it through; the letter is what
        // makes it come back unchanged.
        QTest::newRow("not digits") << "26121602481x"
                                    << "26121602481x";
    }
    void clockText()
    {
        QFETCH(QString, value);
        // The live:: is needed: inside this class the plain name clockText means the test slot
        // itself.
        QTEST(live::clockText(value), "text");
    }

    // The filter values the window offers, and only those.
    void filterChoices()
    {
        QCOMPARE(live::filterChoices(),
                 (QStringList{"0", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}));
        // The match is by exact text. Parsed as numbers, 08, -0 and 8 with a blank would equal
        // offered values, yet they must be refused; 1 and 2 lie in the gap between 0 and 3.
        for (const char *bad : {"", "1", "2", "16", "08", " 8", "8 ", "-0", "x"})
            QVERIFY2(!live::isFilterChoice(QString::fromLatin1(bad)), bad);
        QVERIFY(live::isFilterChoice(QStringLiteral("15")));
    }
};

// Runs under a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TstLiveRules)
#include "tst_liverules.moc"

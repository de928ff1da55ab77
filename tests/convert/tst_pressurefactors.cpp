// The unit factor table, the conversion through pascals, and the number texts
// that the numeric edits read and show.
#include "../pressureunits.h"

#include "convert/NumericText.h"
#include "convert/PressureFactors.h"

#include <QTest>

#include <limits>

using namespace yltx;

namespace {

// What the fourteen edits show for `value` typed in unit `from`; the source
// unit shows the value itself in the display format.
QStringList converted(double value, int from)
{
    const double pa = toPascal(value, from);
    QStringList out;
    for (int k = 1; k <= kPressureUnitCount; ++k)
        out << formatFixed(k == from ? static_cast<long double>(value) : fromPascal(pa, k), 6);
    return out;
}

} // namespace

class TstPressureFactors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void table_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("factor");
        for (const test::TestUnit &u : test::kTestUnits)
            QTest::addRow("%d", u.number)
                << u.number << QString::fromUtf8(u.symbol) << QString::fromUtf8(u.label) << u.perPa;
    }
    void table()
    {
        QFETCH(int, n);
        QFETCH(QString, symbol);
        QFETCH(QString, label);
        QFETCH(double, factor);
        QCOMPARE(pressureUnits()[std::size_t(n - 1)].number, n);
        QCOMPARE(pressureSymbol(n), symbol);
        QCOMPARE(pressureLabel(n), label);
        // Exactly the double nearest to the decimal factor.
        QVERIFY(pressureFactor(n) == factor);
        QCOMPARE(pressureUnitBySymbol(symbol), n);
    }

    void outOfRange()
    {
        QCOMPARE(pressureFactor(0), 0.0);
        QCOMPARE(pressureFactor(15), 0.0);
        QVERIFY(pressureLabel(15).isEmpty());
        QCOMPARE(pressureSymbols().size(), kPressureUnitCount);
    }

    void symbolLookup_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("n");
        QTest::newRow("exact kPa") << "kPa" << 7;
        QTest::newRow("exact MPa") << "MPa" << 6;
        QTest::newRow("case: mmHg") << "mmHg" << 8;
        QTest::newRow("case: KPA") << "KPA" << 7;
        QTest::newRow("case: mpa") << "mpa" << 6;
        QTest::newRow("case: MMH2O") << "MMH2O" << 9;
        // The names the archive and the gauge give units.
        QTest::newRow("archive: mbar") << "mbar" << 5;
        QTest::newRow("archive: MBAR") << "MBAR" << 5;
        QTest::newRow("earlier label: mba") << "mba" << 5;
        QTest::newRow("archive: kgf/cm2") << "kgf/cm2" << 14;
        QTest::newRow("case: KGF/CM2") << "KGF/CM2" << 14;
        QTest::newRow("kg/cm2") << "kg/cm2" << 14;
        QTest::newRow("archive: mmH2O") << "mmH2O" << 9;
        QTest::newRow("gauge: mmh2o") << "mmh2o" << 9;
        QTest::newRow("gauge: inhg") << "inhg" << 10;
        QTest::newRow("inh2o") << "inh2o" << 11;
        QTest::newRow("unknown") << "hPa" << 0;
        QTest::newRow("alias prefix is not a name") << "kgf" << 0;
        QTest::newRow("label is not a symbol") << "Pa 帕" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void symbolLookup()
    {
        QFETCH(QString, symbol);
        QFETCH(int, n);
        QCOMPARE(pressureUnitBySymbol(symbol), n);
    }

    // What the converter shows: value in Pa held as a double, each product at
    // extended precision, six decimals.
    void workedValues_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("from");
        QTest::addColumn<QStringList>("expected");
        for (const test::WorkedConversion &w : test::kWorkedConversions)
            QTest::newRow(w.name) << QString::fromLatin1(w.typed).toDouble() << w.from << test::shownTexts(w);
    }
    void workedValues()
    {
        QFETCH(double, value);
        QFETCH(int, from);
        QFETCH(QStringList, expected);
        QCOMPARE(converted(value, from), expected);
    }

    void formatFixed_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << 6 << "." << 18 << "0.000000";
        QTest::newRow("minus zero") << -0.0 << 6 << "." << 18 << "0.000000";
        QTest::newRow("negative rounds to zero") << -0.0000004 << 6 << "." << 18 << "0.000000";
        QTest::newRow("half rounds away") << -0.0000005 << 6 << "." << 15 << "-0.000001";
        QTest::newRow("carry through nines") << 9.9999996 << 6 << "." << 18 << "10.000000";
        QTest::newRow("negative") << -1.5 << 6 << "." << 18 << "-1.500000";
        QTest::newRow("no decimals") << 2.5 << 0 << "." << 15 << "3";
        QTest::newRow("comma separator") << 12.5 << 4 << "," << 15 << "12,5000";
        QTest::newRow("large") << 1e20 << 6 << "." << 18 << "100000000000000000000.000000";
        QTest::newRow("small") << 1.5e-12 << 6 << "." << 18 << "0.000000";
        // The binary neighbour of 2.00005 lies below it; 15 digits see the decimal.
        QTest::newRow("decimal half, 15 digits") << 2.00005 << 4 << "." << 15 << "2.0001";
        QTest::newRow("decimal half, 17 digits") << 2.00005 << 4 << "." << 17 << "2.0000";
    }
    void formatFixed()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, sep);
        QFETCH(int, digits);
        QFETCH(QString, expected);
        QCOMPARE(yltx::formatFixed(value, decimals, sep.at(0), digits), expected);
    }

    // One number of decimals for a column: the fewest that show every value in full.
    void commonDecimals_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("decimals");
        QTest::newRow("none") << QList<double>{} << 0;
        QTest::newRow("whole numbers") << QList<double>{100, -3, 0} << 0;
        QTest::newRow("the most of any value") << QList<double>{100, 100.5, 101.325} << 3;
        QTest::newRow("binary neighbours read as written") << QList<double>{0.1 + 0.2, 25.3} << 1;
        QTest::newRow("capped") << QList<double>{1.123456789} << 6;
        QTest::newRow("negative") << QList<double>{-0.05} << 2;
        QTest::newRow("not finite left out")
            << QList<double>{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 2.5}
            << 1;
    }
    void commonDecimals()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, decimals);
        QCOMPARE(yltx::commonDecimals(values), decimals);
    }

    void formatFixedNotFinite()
    {
        QVERIFY(yltx::formatFixed(std::numeric_limits<long double>::infinity(), 6).isEmpty());
        QVERIFY(yltx::formatFixed(std::numeric_limits<long double>::quiet_NaN(), 6).isEmpty());
    }

    void formatGeneral_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << 1234.0 << "1234";
        QTest::newRow("fifteen nines") << 999999999999999.0 << "999999999999999";
        QTest::newRow("1E15") << 1e15 << "1E15";
        QTest::newRow("negative big") << -1.5e20 << "-1.5E20";
        QTest::newRow("rounded to 15 digits") << 123456789012345678.0 << "1.23456789012346E17";
        QTest::newRow("0.0001 fixed") << 0.0001 << "0.0001";
        QTest::newRow("9E-5") << 0.00009 << "9E-5";
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void formatGeneral()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(formatGeneral15(value), expected);
    }

    // How a numeric edit reads its text.
    void readingRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("malformed");
        QTest::newRow("plain") << "12.5"
                               << "." << 12.5 << false;
        QTest::newRow("minus") << "-12.5"
                               << "." << -12.5 << false;
        QTest::newRow("minus anywhere") << "12-"
                                        << "." << -12.0 << false;
        QTest::newRow("parenthesis") << "(12.5)"
                                     << "." << -12.5 << false;
        QTest::newRow("opening parenthesis alone") << "(3"
                                                   << "." << -3.0 << false;
        QTest::newRow("empty") << ""
                               << "." << 0.0 << false;
        QTest::newRow("lone minus") << "-"
                                    << "." << 0.0 << false;
        QTest::newRow("lone separator") << "."
                                        << "." << 0.0 << false;
        QTest::newRow("letters only") << "abc"
                                      << "." << 0.0 << false;
        QTest::newRow("letters dropped") << "1a2b"
                                         << "." << 12.0 << false;
        QTest::newRow("exponent letter dropped") << "1e5"
                                                 << "." << 15.0 << false;
        QTest::newRow("thousands separator dropped") << "1,234.5"
                                                     << "." << 1234.5 << false;
        QTest::newRow("spaces") << " 7 "
                                << "." << 7.0 << false;
        QTest::newRow("trailing separator") << "5."
                                            << "." << 5.0 << false;
        QTest::newRow("leading separator") << ".5"
                                           << "." << 0.5 << false;
        QTest::newRow("two separators") << "1.2.3"
                                        << "." << 0.0 << true;
        QTest::newRow("two separators, negative") << "-1..2"
                                                  << "." << 0.0 << true;
        QTest::newRow("too large for a double") << QString(400, QLatin1Char('9')) << "." << 0.0 << true;
        QTest::newRow("comma locale") << "12,5"
                                      << "," << 12.5 << false;
        QTest::newRow("comma locale drops point") << "1.234,5"
                                                  << "," << 1234.5 << false;
    }
    void readingRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, sep);
        QFETCH(double, value);
        QFETCH(bool, malformed);
        const NumericReading r = readNumericText(text, sep.at(0));
        QCOMPARE(r.value, value);
        QCOMPARE(r.malformed, malformed);
    }
};

QTEST_GUILESS_MAIN(TstPressureFactors)
#include "tst_pressurefactors.moc"

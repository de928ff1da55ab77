// The unit factor table against the units' definitions, the conversion
// through pascals with the digits of the number rule, and the number texts
// that the numeric edits read and show.
#include "../pressureunits.h"

#include "convert/NumericText.h"
#include "convert/PressureConversion.h"
#include "convert/PressureFactors.h"
#include "convert/Significant.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace yltx;

namespace {

// What the fourteen units show for `typed` in unit `from`, as the converter
// and yltx-cli convert show them.
QStringList converted(const QString &typed, int from)
{
    const NumericReading r = readNumericText(typed);
    const std::optional<PressureTexts> texts = typedPressureInAllUnits(r.value, from, r.decimals);
    if (!texts)
        return {};
    return QStringList(texts->begin() + 1, texts->end());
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
        QTest::addColumn<QString>("pascals");
        for (const test::TestUnit &u : test::kTestUnits)
            QTest::addRow("%d %s", u.number, u.definition)
                << u.number << QString::fromUtf8(u.symbol) << QString::fromUtf8(u.label)
                << QString::fromLatin1(u.pascals);
    }
    void table()
    {
        QFETCH(int, n);
        QFETCH(QString, symbol);
        QFETCH(QString, label);
        QFETCH(QString, pascals);
        QCOMPARE(pressureUnits()[std::size_t(n - 1)].number, n);
        QCOMPARE(pressureSymbol(n), symbol);
        QCOMPARE(pressureLabel(n), label);
        // Exactly the double nearest to the definition's decimal.
        bool ok = false;
        const double exact = pascals.toDouble(&ok);
        QVERIFY(ok);
        QVERIFY2(pascalsPerUnit(n) == exact, qPrintable(QString::number(pascalsPerUnit(n), 'g', 17)));
        // And the factor per pascal its reciprocal, to the last bit but one.
        QVERIFY(std::fabs(pressureFactor(n) * exact - 1.0) < 3e-16);
        QCOMPARE(pressureUnitBySymbol(symbol), n);
        // One pascal of the unit goes there and back.
        QCOMPARE(double(fromPascal(toPascal(1.0, n), n)), 1.0);
    }

    void outOfRange()
    {
        // 0 and 15 lie just outside 1 to 14. They give a factor of 0 instead of reading past the
        // table, so a caller that divides by a factor has to check the number first.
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
        QTest::newRow("exact mmHg") << "mmHg" << 8;
        QTest::newRow("earlier spelling: mmHG") << "mmHG" << 8;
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

    // What the converter shows: the value in Pa held as a double, each
    // quotient at extended precision, the digits of the number rule.
    void workedValues_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("from");
        QTest::addColumn<QStringList>("expected");
        for (const test::WorkedConversion &w : test::kWorkedConversions)
            QTest::newRow(w.name) << QString::fromLatin1(w.typed) << w.from << test::shownTexts(w);
    }
    void workedValues()
    {
        QFETCH(QString, typed);
        QFETCH(int, from);
        QFETCH(QStringList, expected);
        QCOMPARE(converted(typed, from), expected);
    }

    // How the number rule counts the digits of a value: a reading's own,
    // a typed value's, a scaled value's.
    void digitRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        // A reading's decimals: its shortest form, at most six.
        QTest::newRow("reading 101.325") << "reading" << 101.325 << "" << 3;
        QTest::newRow("reading whole") << "reading" << 1500.0 << "" << 0;
        QTest::newRow("reading, binary neighbour") << "reading" << 0.1 + 0.2 << "" << 1;
        QTest::newRow("reading, at most six") << "reading" << 1.0 / 3 << "" << 6;
        QTest::newRow("reading, rounds away at six") << "reading" << 1.0000001 << "" << 0;
        QTest::newRow("reading, negative") << "reading" << -0.0125 << "" << 4;
        // A text's decimals, as written.
        QTest::newRow("text 1.250") << "text" << 0.0 << "1.250" << 3;
        QTest::newRow("text 5") << "text" << 0.0 << "5" << 0;
        QTest::newRow("text exponent") << "text" << 0.0 << "1E-5" << 5;
        QTest::newRow("text exponent, whole") << "text" << 0.0 << "1.5e3" << -2;
        // A typed value: its own decimals, or those of its sixth figure.
        QTest::newRow("typed 1") << "typed" << 1.0 << "1" << 5;
        QTest::newRow("typed 0.001") << "typed" << 0.001 << "0.001" << 8;
        QTest::newRow("typed 1234567") << "typed" << 1234567.0 << "1234567" << 0;
        QTest::newRow("typed, more than six figures") << "typed" << 101.32501 << "101.32501" << 5;
        QTest::newRow("typed 0") << "typed" << 0.0 << "0.00" << 2;
        // A scaled value: where a step of the source's last digit shows.
        QTest::newRow("scaled: 0.001 kPa in mbar, an exact power of ten") << "scaled" << 10.0 << "3" << 2;
        QTest::newRow("scaled: 0.001 kPa in psi") << "scaled" << 0.1450377 << "3" << 4;
        QTest::newRow("scaled: 0.01 kPa in Pa") << "scaled" << 1000.0 << "2" << 0;
        QTest::newRow("scaled: per minute over an hour") << "scaled" << 1.0 / 60 << "3" << 5;
        QTest::newRow("scaled: per minute over 10 s") << "scaled" << 6.0 << "3" << 3;
    }
    void digitRules()
    {
        QFETCH(QString, rule);
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(int, decimals);
        if (rule == QLatin1String("reading"))
            QCOMPARE(decimalsOf(value), decimals);
        else if (rule == QLatin1String("text"))
            QCOMPARE(textDecimals(text), decimals);
        else if (rule == QLatin1String("typed"))
            QCOMPARE(typedDecimals(value, textDecimals(text)), decimals);
        else
            QCOMPARE(scaledDecimals(text.toInt(), value), decimals);
    }

    void numberTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("reading as stored") << "reading" << 101.325 << "101.325";
        QTest::newRow("reading, 15 figures") << "reading" << 0.1234567890123456789 << "0.123456789012346";
        QTest::newRow("reading, never -0") << "reading" << -0.0 << "0";
        QTest::newRow("reading, small, fixed notation") << "reading" << 0.00005 << "0.00005";
        QTest::newRow("reading not finite") << "reading" << qQNaN() << "-";
        QTest::newRow("limit, six figures") << "limit" << 2.0265 << "2.0265";
        QTest::newRow("limit, a converted one") << "limit" << 6.894757293168361 << "6.89476";
        QTest::newRow("limit, whole") << "limit" << 1234567.0 << "1234567";
    }
    void numberTexts()
    {
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(kind == QLatin1String("reading") ? readingText(value) : limitText(value), expected);
    }

    void formatFixed_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("sep");
        // The number of significant digits to which the value is taken before it is rounded to the
        // decimals. It decides the cases that lie on a half.
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << 6 << "." << 18 << "0.000000";
        QTest::newRow("minus zero") << -0.0 << 6 << "." << 18 << "0.000000";
        // The sign is dropped when nothing but zeros is left after rounding, so no "-0.000000"
        // appears.
        QTest::newRow("negative rounds to zero") << -0.0000004 << 6 << "." << 18 << "0.000000";
        // At 15 digits the value is exactly half of the last decimal and goes away from zero, here
        // to the more negative side.
        QTest::newRow("half rounds away") << -0.0000005 << 6 << "." << 15 << "-0.000001";
        // The seventh decimal is a 6, so rounding runs through all the nines and adds a digit
        // before the separator.
        QTest::newRow("carry through nines") << 9.9999996 << 6 << "." << 18 << "10.000000";
        QTest::newRow("negative") << -1.5 << 6 << "." << 18 << "-1.500000";
        // A half goes up to 3; rounding to the even neighbour would give 2.
        QTest::newRow("no decimals") << 2.5 << 0 << "." << 15 << "3";
        QTest::newRow("comma separator") << 12.5 << 4 << "," << 15 << "12,5000";
        // The number has 21 digits before the separator, more than the 18 significant ones, and
        // the places beyond them are filled with zeros.
        QTest::newRow("large") << 1e20 << 6 << "." << 18 << "100000000000000000000.000000";
        QTest::newRow("small") << 1.5e-12 << 6 << "." << 18 << "0.000000";
        // The binary neighbour of 2.00005 lies below it; 15 digits see the decimal.
        QTest::newRow("decimal half, 15 digits") << 2.00005 << 4 << "." << 15 << "2.0001";
        // With 17 digits the value shows as slightly less than the half and is rounded down,
        // whereas 15 digits restore the 2.00005 that was written.
        QTest::newRow("decimal half, 17 digits") << 2.00005 << 4 << "." << 17 << "2.0000";
    }
    void formatFixed()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, sep);
        QFETCH(int, digits);
        QFETCH(QString, expected);
        // The namespace is needed here: inside the class the plain name means this test function,
        // which hides the library's. The same goes for commonDecimals().
        QCOMPARE(yltx::formatFixed(value, decimals, sep.at(0), digits), expected);
    }

    // One number of decimals for a column: the fewest that show every value in full.
    void commonDecimals_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("decimals");
        QTest::newRow("none") << QList<double>{} << 0;
        QTest::newRow("whole numbers") << QList<double>{100, -3, 0} << 0;
        // The values need 0, 1 and 3 decimals, and the largest need wins.
        QTest::newRow("the most of any value") << QList<double>{100, 100.5, 101.325} << 3;
        // The sum is stored as 0.30000000000000004, but has to count as 0.3 with one decimal and
        // not run up to the limit.
        QTest::newRow("binary neighbours read as written") << QList<double>{0.1 + 0.2, 25.3} << 1;
        // Nine decimals would be needed to show this value in full; the result stops at six.
        QTest::newRow("capped") << QList<double>{1.123456789} << 6;
        QTest::newRow("negative") << QList<double>{-0.05} << 2;
        // Infinity and NaN have no decimals to count, so 2.5 alone decides the result.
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

    // Values that are not finite give an empty text, so no "inf" or "nan" can reach an edit.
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
        // The largest whole number that fits into 15 digits is still written out; the next one,
        // 1e15, switches to the exponent form.
        QTest::newRow("fifteen nines") << 999999999999999.0 << "999999999999999";
        QTest::newRow("1E15") << 1e15 << "1E15";
        QTest::newRow("negative big") << -1.5e20 << "-1.5E20";
        // The value has 18 digits. The first 15 are kept and the last of them is rounded up, from
        // 345 to 346, before the exponent is added.
        QTest::newRow("rounded to 15 digits") << 123456789012345678.0 << "1.23456789012346E17";
        QTest::newRow("0.0001 fixed") << 0.0001 << "0.0001";
        // Just below 0.0001 the exponent form begins, with a capital E and no padding zero in the
        // exponent.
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
        // Tells input that cannot be read apart from input that merely holds no digits; both give
        // the value 0.
        QTest::addColumn<bool>("malformed");
        QTest::newRow("plain") << "12.5"
                               << "." << 12.5 << false;
        QTest::newRow("minus") << "-12.5"
                               << "." << -12.5 << false;
        // A minus sign counts wherever it stands, not only in front.
        QTest::newRow("minus anywhere") << "12-"
                                        << "." << -12.0 << false;
        QTest::newRow("parenthesis") << "(12.5)"
                                     << "." << -12.5 << false;
        // The opening parenthesis alone makes the number negative, so a half-typed "(3" already
        // reads as -3.
        QTest::newRow("opening parenthesis alone") << "(3"
                                                   << "." << -3.0 << false;
        QTest::newRow("empty") << ""
                               << "." << 0.0 << false;
        QTest::newRow("lone minus") << "-"
                                    << "." << 0.0 << false;
        QTest::newRow("lone separator") << "."
                                        << "." << 0.0 << false;
        // Characters that do not belong to a number are dropped; when nothing is left the result
        // is 0 and not an error.
        QTest::newRow("letters only") << "abc"
                                      << "." << 0.0 << false;
        QTest::newRow("letters dropped") << "1a2b"
                                         << "." << 12.0 << false;
        // Exponents are not understood: the letter is dropped like any other and the digits close
        // up, giving 15 and not 100000.
        QTest::newRow("exponent letter dropped") << "1e5"
                                                 << "." << 15.0 << false;
        // The comma is dropped because the point is the separator here. With a comma as separator
        // the roles change, as the last rows show.
        QTest::newRow("thousands separator dropped") << "1,234.5"
                                                     << "." << 1234.5 << false;
        QTest::newRow("spaces") << " 7 "
                                << "." << 7.0 << false;
        QTest::newRow("trailing separator") << "5."
                                            << "." << 5.0 << false;
        QTest::newRow("leading separator") << ".5"
                                           << "." << 0.5 << false;
        // Two separators cannot be resolved by dropping characters, so the text is malformed and
        // the value is 0, not the part read so far.
        QTest::newRow("two separators") << "1.2.3"
                                        << "." << 0.0 << true;
        QTest::newRow("two separators, negative") << "-1..2"
                                                  << "." << 0.0 << true;
        // Four hundred nines exceed the largest double, about 1.8e308. The overflow is reported as
        // malformed with the value 0, and no infinity gets out.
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
        // Value and flag are both checked in every row, so a malformed text has to deliver 0 as
        // well as set the flag.
        QCOMPARE(r.value, value);
        QCOMPARE(r.malformed, malformed);
    }

    // The decimals a text was typed with: what a converted value is shown from.
    void typedDecimalsRead()
    {
        QCOMPARE(readNumericText(QStringLiteral("12.50")).decimals, 2);
        QCOMPARE(readNumericText(QStringLiteral("12")).decimals, 0);
        QCOMPARE(readNumericText(QStringLiteral("5.")).decimals, 0);
        QCOMPARE(readNumericText(QStringLiteral("1,234.5")).decimals, 1);
        QCOMPARE(readNumericText(QStringLiteral("-0.0010"), QLatin1Char('.')).decimals, 4);
        QCOMPARE(readNumericText(QStringLiteral("12,500"), QLatin1Char(',')).decimals, 3);
    }
};

QTEST_GUILESS_MAIN(TstPressureFactors)
#include "tst_pressurefactors.moc"

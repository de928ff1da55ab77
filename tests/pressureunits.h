#pragma once
// The fourteen pressure units of the converter, written out for the tests
// from their definitions rather than taken from the program: each unit's
// number (its edit), its symbol and label as the program spells them, and the
// pascals in one of it as the exact decimal its definition gives. And worked
// conversions: what the fourteen units show for a value typed in one of them.

#include <QString>
#include <QStringList>

#include <array>

namespace yltx::test {

struct TestUnit
{
    int number;         // 1..14, the converter's edit
    const char *symbol; // as a label starts and yltx-cli convert prints it
    const char *label;  // beside the edit (UTF-8)
    // Pascals in one of the unit, the exact decimal of its definition (to 30
    // digits where it does not end): standard gravity 9.80665 m/s², the pound
    // 0.45359237 kg, the inch 0.0254 m, the foot 0.3048 m, the conventional
    // mercury 13 595.1 kg/m³ and water 1 000 kg/m³, the atmosphere 101 325 Pa.
    const char *pascals;
    const char *definition;
};

inline constexpr int kTestUnitCount = 14;

inline constexpr std::array<TestUnit, kTestUnitCount> kTestUnits{{
    {1, "Pa", "Pa 帕", "1", "the pascal"},
    {2, "Torr", "Torr 托", "133.322368421052631578947368421", "101325/760 Pa"},
    {3, "bar", "bar 巴", "100000", "10^5 Pa"},
    {4, "psi", "psi 磅", "6894.75729316836133672267344535", "0.45359237 kg × 9.80665 m/s² / 0.0254² m²"},
    {5, "mbar", "mbar 毫巴", "100", "100 Pa"},
    {6, "MPa", "MPa 兆帕", "1000000", "10^6 Pa"},
    {7, "kPa", "kPa 千帕", "1000", "10^3 Pa"},
    {8, "mmHg", "mmHg 毫米汞柱", "133.322387415", "13595.1 kg/m³ × 9.80665 m/s² × 0.001 m"},
    {9, "mmH2O", "mmH2O 毫米水柱", "9.80665", "1000 kg/m³ × 9.80665 m/s² × 0.001 m"},
    {10, "inHg", "inHg  英寸汞柱", "3386.388640341", "13595.1 kg/m³ × 9.80665 m/s² × 0.0254 m"},
    {11, "inH2O", "inH2O 英寸水柱", "249.08891", "1000 kg/m³ × 9.80665 m/s² × 0.0254 m"},
    {12, "atm", "atm  标准大气压", "101325", "the standard atmosphere"},
    {13, "lb/ft2", "lb/ft2 磅每平方英尺", "47.8802589803358426161296767038",
     "0.45359237 kg × 9.80665 m/s² / 0.3048² m²"},
    {14, "kg/cm2", "kg/cm2 公斤每平方厘米", "98066.5", "1 kg × 9.80665 m/s² / 0.0001 m²"},
}};

// The symbols in the converter's order.
inline QStringList testUnitSymbols()
{
    QStringList symbols;
    for (const TestUnit &u : kTestUnits)
        symbols << QString::fromUtf8(u.symbol);
    return symbols;
}

// A value in unit `from`, as it is typed, and what the fourteen units show
// for it: the unit itself as typed, every other unit with the digits a typed
// value justifies (its own, and at least six significant figures; the
// first decimal at which that last digit shows in the other unit), rounded
// half away from zero from the exact product. Worked out with exact
// arithmetic, apart from the program; some are checks of their own: 1 psi
// is 144 lb/ft2, 1 kg/cm2 10 000 mmH2O, 1 atm 760 Torr.
struct WorkedConversion
{
    const char *name;
    const char *typed;
    int from;
    std::array<const char *, kTestUnitCount> shown;
};

inline const std::array<WorkedConversion, 10> kWorkedConversions{{
    {"1 Pa",
     "1",
     1,
     {"1", "0.00750062", "0.0000100000", "0.000145038", "0.0100000", "0.00000100000", "0.00100000", "0.00750062",
      "0.101972", "0.000295300", "0.00401463", "0.00000986923", "0.0208854", "0.0000101972"}},
    {"1 bar",
     "1",
     3,
     {"100000", "750.062", "1", "14.5038", "1000.00", "0.100000", "100.000", "750.062", "10197.2", "29.5300", "401.463",
      "0.986923", "2088.54", "1.01972"}},
    {"1 atm",
     "1",
     12,
     {"101325", "760.000", "1.01325", "14.6959", "1013.25", "0.101325", "101.325", "760.000", "10332.3", "29.9213",
      "406.782", "1", "2116.22", "1.03323"}},
    {"760 Torr",
     "760",
     2,
     {"101325.0", "760", "1.013250", "14.69595", "1013.250", "0.1013250", "101.3250", "759.9999", "10332.27",
      "29.92126", "406.7825", "1.000000", "2116.217", "1.033227"}},
    {"1 kg/cm2",
     "1",
     14,
     {"98066.5", "735.559", "0.980665", "14.2233", "980.665", "0.0980665", "98.0665", "735.559", "10000.0", "28.9590",
      "393.701", "0.967841", "2048.16", "1"}},
    {"1 psi",
     "1",
     4,
     {"6894.76", "51.7149", "0.0689476", "1", "68.9476", "0.00689476", "6.89476", "51.7149", "703.070", "2.03602",
      "27.6799", "0.0680460", "144.000", "0.0703070"}},
    {"0.001 Pa",
     "0.001",
     1,
     {"0.001", "0.00000750062", "0.0000000100000", "0.000000145038", "0.0000100000", "0.00000000100000",
      "0.00000100000", "0.00000750062", "0.000101972", "0.000000295300", "0.00000401463", "0.00000000986923",
      "0.0000208854", "0.0000000101972"}},
    {"-1 Pa",
     "-1",
     1,
     {"-1", "-0.00750062", "-0.0000100000", "-0.000145038", "-0.0100000", "-0.00000100000", "-0.00100000",
      "-0.00750062", "-0.101972", "-0.000295300", "-0.00401463", "-0.00000986923", "-0.0208854", "-0.0000101972"}},
    {"0 psi", "0", 4, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
    {"101.325 kPa",
     "101.325",
     7,
     {"101325", "760.000", "1.01325", "14.6959", "1013.25", "0.101325", "101.325", "760.000", "10332.3", "29.9213",
      "406.782", "1.000000", "2116.22", "1.03323"}},
}};

// What the units show for a worked conversion, in the converter's order.
inline QStringList shownTexts(const WorkedConversion &w)
{
    QStringList texts;
    for (const char *t : w.shown)
        texts << QString::fromLatin1(t);
    return texts;
}

} // namespace yltx::test

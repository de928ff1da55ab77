#pragma once
// The fourteen pressure units of the converter, written out for the tests
// from their definitions rather than taken from the program: each unit's
// number (its edit), its symbol and label as the program spells them, and its
// factor in units per pascal. And worked conversions: what the fourteen units
// show, to six decimals, for a value in one of them.

#include <QString>
#include <QStringList>

#include <array>

namespace yltx::test {

struct TestUnit
{
    int number;         // 1..14, the converter's edit
    const char *symbol; // as a label starts and yltx-cli convert prints it
    const char *label;  // beside the edit (UTF-8)
    double perPa;       // units per pascal: the double nearest to the decimal
};

inline constexpr int kTestUnitCount = 14;

inline constexpr std::array<TestUnit, kTestUnitCount> kTestUnits{{
    {1, "Pa", "Pa 帕", 1.0},
    {2, "Torr", "Torr 托", 0.0075006},
    {3, "bar", "bar 巴", 0.00001},
    {4, "psi", "psi 磅", 0.00014504},
    {5, "mbar", "mbar 毫巴", 0.01},
    {6, "MPa", "MPa 兆帕", 0.000001},
    {7, "kPa", "kPa 千帕", 0.001},
    {8, "mmHG", "mmHG 毫米汞柱", 0.0075006},
    {9, "mmH2O", "mmH2O 毫米水柱", 0.10197},
    {10, "inHg", "inHg  英寸汞柱", 0.0002953},
    {11, "inH2O", "inH2O 英寸水柱", 1.0 / 249.08891}, // the conventional inch of water, 249.08891 Pa
    {12, "atm", "atm  标准大气压", 0.0000098692},
    {13, "lb/ft2", "lb/ft2 磅每平方英尺", 0.020885},
    {14, "kg/cm2", "kg/cm2 公斤每平方厘米", 0.000010197},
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
// for it (the unit itself too, in the display form).
struct WorkedConversion
{
    const char *name;
    const char *typed;
    int from;
    std::array<const char *, kTestUnitCount> shown;
};

inline const std::array<WorkedConversion, 7> kWorkedConversions{{
    {"1 Pa",
     "1",
     1,
     {"1.000000", "0.007501", "0.000010", "0.000145", "0.010000", "0.000001", "0.001000", "0.007501", "0.101970",
      "0.000295", "0.004015", "0.000010", "0.020885", "0.000010"}},
    {"1 bar",
     "1",
     3,
     {"100000.000000", "750.060000", "1.000000", "14.504000", "1000.000000", "0.100000", "100.000000", "750.060000",
      "10197.000000", "29.530000", "401.463076", "0.986920", "2088.500000", "1.019700"}},
    {"1 atm",
     "1",
     12,
     {"101325.335387", "760.000811", "1.013253", "14.696227", "1013.253354", "0.101325", "101.325335", "760.000811",
      "10332.144449", "29.921372", "406.783808", "1.000000", "2116.179630", "1.033214"}},
    {"760 Torr",
     "760",
     2,
     {"101325.227315", "760.000000", "1.013252", "14.696211", "1013.252273", "0.101325", "101.325227", "760.000000",
      "10332.133429", "29.921340", "406.783374", "0.999999", "2116.177372", "1.033213"}},
    {"1 kg/cm2",
     "1",
     14,
     {"98068.059233", "735.569285", "0.980681", "14.223791", "980.680592", "0.098068", "98.068059", "735.569285",
      "10000.000000", "28.959498", "393.707047", "0.967853", "2048.151417", "1.000000"}},
    {"-1 Pa",
     "-1",
     1,
     {"-1.000000", "-0.007501", "-0.000010", "-0.000145", "-0.010000", "-0.000001", "-0.001000", "-0.007501",
      "-0.101970", "-0.000295", "-0.004015", "-0.000010", "-0.020885", "-0.000010"}},
    {"0 psi",
     "0",
     4,
     {"0.000000", "0.000000", "0.000000", "0.000000", "0.000000", "0.000000", "0.000000", "0.000000", "0.000000",
      "0.000000", "0.000000", "0.000000", "0.000000", "0.000000"}},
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

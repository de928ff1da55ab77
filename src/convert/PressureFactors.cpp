// The 14 pressure units, exact from their definitions.
#include "convert/PressureFactors.h"

#include <QCoreApplication>

namespace yltx {

namespace {

// The definitions the units are made of, exact: standard gravity, the
// avoirdupois pound, the inch and the foot, the conventional densities of
// mercury (13 595.1 kg/m³) and water (1 000 kg/m³) that the manometric
// units are defined with, and the standard atmosphere.
constexpr long double kGravity = 9.80665L;             // m/s²
constexpr long double kPound = 0.45359237L;            // kg
constexpr long double kPoundForce = kPound * kGravity; // N
constexpr long double kInch = 0.0254L;                 // m
constexpr long double kFoot = 0.3048L;                 // m
constexpr long double kMercury = 13595.1L * kGravity;  // Pa per metre of mercury
constexpr long double kWater = 1000.0L * kGravity;     // Pa per metre of water
constexpr long double kAtmosphere = 101325.0L;         // Pa

// Both column units of water are the conventional ones (1 000 kg/m³, standard
// gravity), so that 1 inH2O is exactly 25.4 mmH2O: 249.08891 Pa. The
// inch of water of a 60 °F column (248.84 Pa) is a different unit that the
// gauges do not name. The inch of mercury likewise is 25.4 conventional
// millimetres of mercury (3 386.388640341 Pa, 3 386.389 to seven figures).
constexpr std::array<PressureUnit, kPressureUnitCount> kUnits{{
    {1, "Pa", QT_TRANSLATE_NOOP("yltx::PressureFactors", "Pa 帕"), 1.0},
    {2, "Torr", QT_TRANSLATE_NOOP("yltx::PressureFactors", "Torr 托"), double(kAtmosphere / 760.0L)},
    {3, "bar", QT_TRANSLATE_NOOP("yltx::PressureFactors", "bar 巴"), 100000.0},
    {4, "psi", QT_TRANSLATE_NOOP("yltx::PressureFactors", "psi 磅"), double(kPoundForce / (kInch * kInch))},
    {5, "mbar", QT_TRANSLATE_NOOP("yltx::PressureFactors", "mbar 毫巴"), 100.0},
    {6, "MPa", QT_TRANSLATE_NOOP("yltx::PressureFactors", "MPa 兆帕"), 1000000.0},
    {7, "kPa", QT_TRANSLATE_NOOP("yltx::PressureFactors", "kPa 千帕"), 1000.0},
    {8, "mmHg", QT_TRANSLATE_NOOP("yltx::PressureFactors", "mmHg 毫米汞柱"), double(kMercury / 1000.0L)},
    {9, "mmH2O", QT_TRANSLATE_NOOP("yltx::PressureFactors", "mmH2O 毫米水柱"), double(kWater / 1000.0L)},
    {10, "inHg", QT_TRANSLATE_NOOP("yltx::PressureFactors", "inHg  英寸汞柱"), double(kMercury *kInch)},
    {11, "inH2O", QT_TRANSLATE_NOOP("yltx::PressureFactors", "inH2O 英寸水柱"), double(kWater *kInch)},
    {12, "atm", QT_TRANSLATE_NOOP("yltx::PressureFactors", "atm  标准大气压"), double(kAtmosphere)},
    {13, "lb/ft2", QT_TRANSLATE_NOOP("yltx::PressureFactors", "lb/ft2 磅每平方英尺"),
     double(kPoundForce / (kFoot * kFoot))},
    {14, "kg/cm2", QT_TRANSLATE_NOOP("yltx::PressureFactors", "kg/cm2 公斤每平方厘米"), double(kGravity * 10000.0L)},
}};

// Other names of the converter's units: those the archive and the gauge use
// ("kgf/cm2", "mbar" as stored with a reading) and the short "mba" that
// earlier versions showed. Matched ignoring case, like the symbols (so
// "mmHG", the spelling of earlier versions, is still read).
struct UnitAlias
{
    const char *name;
    int number;
    bool listed; // named to a user who gave an unknown unit
};
constexpr UnitAlias kAliases[] = {{"kgf/cm2", 14, true}, {"mba", 5, false}};

bool inRange(int n)
{
    return n >= 1 && n <= kPressureUnitCount;
}

} // namespace

const std::array<PressureUnit, kPressureUnitCount> &pressureUnits()
{
    return kUnits;
}

double pascalsPerUnit(int n)
{
    return inRange(n) ? kUnits[std::size_t(n - 1)].pascals : 0.0;
}

double pressureFactor(int n)
{
    return inRange(n) ? double(1.0L / static_cast<long double>(kUnits[std::size_t(n - 1)].pascals)) : 0.0;
}

long double unitRatio(int from, int to)
{
    if (!inRange(from) || !inRange(to))
        return 0.0L;
    if (from == to)
        return 1.0L;
    return static_cast<long double>(pascalsPerUnit(from)) / static_cast<long double>(pascalsPerUnit(to));
}

QString pressureLabel(int n)
{
    return inRange(n) ? QCoreApplication::translate("yltx::PressureFactors", kUnits[std::size_t(n - 1)].label)
                      : QString();
}

QString pressureSymbol(int n)
{
    return inRange(n) ? QString::fromUtf8(kUnits[std::size_t(n - 1)].symbol) : QString();
}

QStringList pressureSymbols()
{
    QStringList out;
    for (const PressureUnit &u : kUnits)
        out << QString::fromUtf8(u.symbol);
    return out;
}

int pressureUnitBySymbol(const QString &symbol)
{
    for (const PressureUnit &u : kUnits) {
        if (symbol == QString::fromUtf8(u.symbol))
            return u.number;
    }
    for (const PressureUnit &u : kUnits) {
        if (symbol.compare(QString::fromUtf8(u.symbol), Qt::CaseInsensitive) == 0)
            return u.number;
    }
    for (const UnitAlias &a : kAliases) {
        if (symbol.compare(QLatin1String(a.name), Qt::CaseInsensitive) == 0)
            return a.number;
    }
    return 0;
}

QStringList acceptedUnitNames()
{
    QStringList out = pressureSymbols();
    for (const UnitAlias &a : kAliases) {
        if (a.listed)
            out << QString::fromLatin1(a.name);
    }
    return out;
}

double toPascal(double value, int n)
{
    if (n == kUnitPa)
        return value;
    return inRange(n) ? value * pascalsPerUnit(n) : 0.0;
}

long double fromPascal(double pa, int k)
{
    if (k == kUnitPa)
        return static_cast<long double>(pa);
    return inRange(k) ? static_cast<long double>(pa) / static_cast<long double>(pascalsPerUnit(k)) : 0.0L;
}

} // namespace yltx

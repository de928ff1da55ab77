// The factors of the 14 pressure units and the conversions between them.
#include "convert/PressureFactors.h"

#include <QCoreApplication>

namespace yltx {

namespace {

// The conventional inch of water (4 °C column): 249.08891 Pa.
constexpr double kPaPerInH2O = 249.08891;

// Rounded factors: Torr and mmHG share one, and 1 atm comes out slightly above
// the standard atmosphere. Conversions are as accurate as these values; the
// inch of water is exact to the conventional value.
constexpr std::array<PressureUnit, kPressureUnitCount> kUnits{{
    {1, "Pa", QT_TRANSLATE_NOOP("yltx::PressureFactors", "Pa 帕"), 1},
    {2, "Torr", QT_TRANSLATE_NOOP("yltx::PressureFactors", "Torr 托"), 0.0075006},
    {3, "bar", QT_TRANSLATE_NOOP("yltx::PressureFactors", "bar 巴"), 0.00001},
    {4, "psi", QT_TRANSLATE_NOOP("yltx::PressureFactors", "psi 磅"), 0.00014504},
    {5, "mbar", QT_TRANSLATE_NOOP("yltx::PressureFactors", "mbar 毫巴"), 0.01},
    {6, "MPa", QT_TRANSLATE_NOOP("yltx::PressureFactors", "MPa 兆帕"), 0.000001},
    {7, "kPa", QT_TRANSLATE_NOOP("yltx::PressureFactors", "kPa 千帕"), 0.001},
    {8, "mmHG", QT_TRANSLATE_NOOP("yltx::PressureFactors", "mmHG 毫米汞柱"), 0.0075006},
    {9, "mmH2O", QT_TRANSLATE_NOOP("yltx::PressureFactors", "mmH2O 毫米水柱"), 0.10197},
    {10, "inHg", QT_TRANSLATE_NOOP("yltx::PressureFactors", "inHg  英寸汞柱"), 0.0002953},
    {11, "inH2O", QT_TRANSLATE_NOOP("yltx::PressureFactors", "inH2O 英寸水柱"), 1.0 / kPaPerInH2O},
    {12, "atm", QT_TRANSLATE_NOOP("yltx::PressureFactors", "atm  标准大气压"), 0.0000098692},
    {13, "lb/ft2", QT_TRANSLATE_NOOP("yltx::PressureFactors", "lb/ft2 磅每平方英尺"), 0.020885},
    {14, "kg/cm2", QT_TRANSLATE_NOOP("yltx::PressureFactors", "kg/cm2 公斤每平方厘米"), 0.000010197},
}};

// Other names of the converter's units: those the archive and the gauge use
// ("kgf/cm2", "mbar" as stored with a reading) and the short "mba" that
// earlier versions showed. Matched ignoring case, like the symbols.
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

double pressureFactor(int n)
{
    return inRange(n) ? kUnits[std::size_t(n - 1)].perPa : 0.0;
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
    const double f = pressureFactor(n);
    return f != 0.0 ? value / f : 0.0;
}

long double fromPascal(double pa, int k)
{
    return static_cast<long double>(pa) * static_cast<long double>(pressureFactor(k));
}

} // namespace yltx

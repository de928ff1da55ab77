#pragma once
// The 14 pressure units and their conversions.

#include <QString>
#include <QStringList>

#include <array>

namespace yltx {

// The program's one table of pressure units: 14 units, numbered 1 to 14 as the
// converter's edits are, each with its factor in units per pascal. The
// converter, the live window and the command line all convert through it.
struct PressureUnit
{
    int number;         // 1..14
    const char *symbol; // as the label starts: "kPa", "mmH2O", "kg/cm2"
    const char *label;  // the label shown beside the unit's edit (UTF-8)
    double perPa;       // units per pascal
};

inline constexpr int kPressureUnitCount = 14;
inline constexpr int kUnitPa = 1;
inline constexpr int kUnitKpa = 7;

const std::array<PressureUnit, kPressureUnitCount> &pressureUnits();

// Factor of unit n (1..14) in units per pascal; 0 for a number out of range.
double pressureFactor(int n);
// The label of unit n (1..14), e.g. "inHg  英寸汞柱"; empty out of range.
QString pressureLabel(int n);
QString pressureSymbol(int n);
QStringList pressureSymbols();

// The unit whose symbol is `symbol`: an exact match first, otherwise a match
// ignoring case ("mmHg" finds "mmHG"), then the other names the archive and
// the gauge give a unit ("kgf/cm2"). 0 when there is none.
int pressureUnitBySymbol(const QString &symbol);
// The names pressureUnitBySymbol accepts, to tell a user who gave another.
QStringList acceptedUnitNames();

// A value of unit n in pascals, held as a double: the value itself for Pa,
// otherwise the value divided by the unit's factor.
double toPascal(double value, int n);
// Pascals in unit k, formed at extended precision and not rounded to a double;
// the caller rounds it for display.
long double fromPascal(double pa, int k);

} // namespace yltx

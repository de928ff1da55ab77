#pragma once
// One pressure in all 14 units, with the digits the number rule gives each:
// what the converter window, yltx-cli convert and the live window show.

#include "convert/PressureFactors.h"

#include <QChar>
#include <QString>

#include <array>
#include <optional>

namespace yltx {

// The texts of the 14 units, indexed by unit number 1..14 (0 unused).
using PressureTexts = std::array<QString, kPressureUnitCount + 1>;

// `value` in unit `unit` in every unit: the value itself in its own unit
// with the decimals it was given with (givenDecimals), every other unit
// through pascals (a double, as the value is held) and a quotient formed at
// extended precision, with the decimals at which the last digit of a source
// known to sourceDecimals shows in that unit (scaledDecimals). Zero is "0" in
// every unit. nullopt when the unit is not one of the 14 or the value in
// pascals is not finite.
std::optional<PressureTexts> pressureInAllUnits(double value, int unit, int givenDecimals, int sourceDecimals,
                                                QChar decimalPoint = QLatin1Char('.'));

// The same for a value a person typed with `decimalsTyped` decimals: given to
// at least kTypedFigures significant figures (typedDecimals).
std::optional<PressureTexts> typedPressureInAllUnits(double value, int unit, int decimalsTyped,
                                                     QChar decimalPoint = QLatin1Char('.'));

} // namespace yltx

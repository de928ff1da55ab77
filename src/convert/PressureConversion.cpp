// One pressure in all 14 units, with the digits the number rule gives each.
#include "convert/PressureConversion.h"

#include "convert/Significant.h"

#include <cmath>

namespace yltx {

std::optional<PressureTexts> pressureInAllUnits(double value, int unit, int givenDecimals, int sourceDecimals,
                                                QChar decimalPoint)
{
    if (unit < 1 || unit > kPressureUnitCount)
        return std::nullopt;
    const double pa = toPascal(value, unit);
    if (!std::isfinite(pa) || !std::isfinite(value))
        return std::nullopt;
    PressureTexts out;
    for (int k = 1; k <= kPressureUnitCount; ++k) {
        if (value == 0) {
            out[std::size_t(k)] = QStringLiteral("0");
            continue;
        }
        out[std::size_t(k)] =
            k == unit ? fixedText(value, givenDecimals, decimalPoint)
                      : fixedText(fromPascal(pa, k), scaledDecimals(sourceDecimals, unitRatio(unit, k)), decimalPoint);
    }
    return out;
}

std::optional<PressureTexts> typedPressureInAllUnits(double value, int unit, int decimalsTyped, QChar decimalPoint)
{
    return pressureInAllUnits(value, unit, decimalsTyped, typedDecimals(value, decimalsTyped), decimalPoint);
}

} // namespace yltx

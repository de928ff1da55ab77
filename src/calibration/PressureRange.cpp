// The range of a gauge in a calibration and the unit conversions between the
// gauge under test and the standard.
#include "calibration/PressureRange.h"

#include "convert/PressureFactors.h"

#include <QCoreApplication>
#include <cmath>

namespace yltx {

double PressureRange::samePressureTolerance() const
{
    return 1e-9 * std::max({std::fabs(span()), std::fabs(low), std::fabs(high)});
}

bool PressureRange::contains(double pressure) const
{
    const double tol = samePressureTolerance();
    return pressure >= low - tol && pressure <= high + tol;
}

QString PressureRange::validate() const
{
    if (unit < 1 || unit > kPressureUnitCount)
        return QCoreApplication::translate("yltx::PressureRange", "量程单位无效：请选择 14 个压力单位之一。");
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low))
        return QCoreApplication::translate("yltx::PressureRange", "量程无效：上限须大于下限，请重新输入量程。");
    return {};
}

QString PressureRange::describe() const
{
    return QStringLiteral("%1 ~ %2 %3")
        .arg(QString::number(low, 'g', 10), QString::number(high, 'g', 10), pressureSymbol(unit));
}

double convertPressure(double value, int from, int to)
{
    if (from == to)
        return value;
    const long double fromFactor = pressureFactor(from);
    const long double toFactor = pressureFactor(to);
    if (fromFactor == 0 || toFactor == 0)
        return std::nan("");
    return double(static_cast<long double>(value) * (toFactor / fromFactor));
}

double transmitterPressure(double milliamps, const PressureRange &range)
{
    return range.low + (milliamps - kTransmitterLowMa) / (kTransmitterHighMa - kTransmitterLowMa) * range.span();
}

double roundedPressure(double value)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    return QString::number(value, 'g', 10).toDouble();
}

} // namespace yltx

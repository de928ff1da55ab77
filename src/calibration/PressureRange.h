#pragma once
// A measuring range in one of the 14 pressure units, and the conversions a
// calibration needs between two gauges' units and from a transmitter's
// current to pressure.

#include <QString>

namespace yltx {

struct PressureRange
{
    double low = 0;
    double high = 0;
    int unit = 0; // PressureFactors numbering, 1..14

    double span() const { return high - low; }
    // A tolerance for "the same pressure" on this range: a point typed twice,
    // a point on a zone boundary, a point at an end of the range.
    double samePressureTolerance() const;
    bool contains(double pressure) const;
    // Empty when the range is usable, otherwise what is wrong and what to do.
    QString validate() const;
    // "0 ~ 1.6 MPa".
    QString describe() const;

    bool operator==(const PressureRange &) const = default;
};

// value in unit `from` expressed in unit `to` (both 1..14), through the
// factor table at extended precision so that a conversion between decimal
// units (bar to kPa, MPa to kPa) comes out as the decimal figure; the value
// itself when the units are the same; NaN for an unknown unit.
double convertPressure(double value, int from, int to);

// The pressure a 4-20 mA transmitter of `range` indicates with `milliamps`.
double transmitterPressure(double milliamps, const PressureRange &range);
inline constexpr double kTransmitterLowMa = 4.0;
inline constexpr double kTransmitterHighMa = 20.0;

// A pressure as a person reads it: at most 10 significant digits, so that a
// point worked out from a range shows as the decimal a user would type.
double roundedPressure(double value);

} // namespace yltx

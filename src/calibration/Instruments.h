#pragma once
// The two instruments of a calibration: the gauge under test, judged by its
// accuracy class, and the standard (the connected gauge) with its own
// accuracy, entered once per gauge.

#include "calibration/AccuracyClass.h"
#include "calibration/PressureRange.h"

#include <QString>

#include <optional>

namespace yltx {

enum class GaugeKind
{
    Pointer,    // read before and after tapping; the reading after counts
    Digital,    // its display read once
    Transmitter // a 4-20 mA output, read as pressure (transmitterPressure)
};

struct GaugeUnderTest
{
    GaugeKind kind = GaugeKind::Pointer;
    QString maker;
    QString model;
    QString serial; // 编号
    PressureRange range;
    double resolution = 0; // 分度值, in the range's unit
    AccuracyClass accuracy;

    // Whether its readings are taken before and after tapping.
    bool isTapped() const { return kind == GaugeKind::Pointer; }
    // Empty when the gauge can be calibrated, otherwise what is wrong.
    QString validate() const;

    static QString kindName(GaugeKind kind);
    static QString kindKey(GaugeKind kind); // "pointer", "digital", "transmitter"
    static std::optional<GaugeKind> kindFromKey(const QString &key);
};

// The standard's permissible error: a % of its span, a % of its reading, or
// an absolute value in a unit.
struct StandardAccuracy
{
    enum class Kind
    {
        PercentOfSpan,
        PercentOfReading,
        Absolute
    };
    Kind kind = Kind::PercentOfSpan;
    double value = 0;
    int unit = 0; // for Absolute: the unit of value, 1..14

    // The permissible error (a magnitude) at `pressure` (in standardRange's
    // unit), in standardRange's unit.
    double permissibleError(double pressure, const PressureRange &standardRange) const;
    QString validate() const;
    // "±0.05 % 量程", "±0.02 % 读数", "±0.1 kPa".
    QString describe() const;

    bool operator==(const StandardAccuracy &) const = default;
};

struct StandardGauge
{
    QString model;
    QString serial;
    PressureRange range;
    StandardAccuracy accuracy;

    // The standard's permissible error at `pressure`, both in `unit`
    // (the tested gauge's range unit).
    double permissibleErrorIn(double pressure, int unit) const;
    QString validate() const;
};

} // namespace yltx

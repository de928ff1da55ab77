#pragma once
// How a gauge is taken through its test points: which points, how many
// cycles, whether it is tapped. A cycle goes up through the points from the
// lowest to the highest and then down from the highest to the lowest; every
// point, the two ends included, is read once each way.

#include "calibration/PressureRange.h"

#include <QList>
#include <QString>

namespace yltx {

enum class Direction
{
    Up,
    Down
};

QString directionName(Direction direction); // 上行 / 下行
QString directionKey(Direction direction);  // "up" / "down", as a run's CSV file writes it

inline constexpr int kMinCycles = 1;
inline constexpr int kMaxCycles = 3;
inline constexpr int kDefaultPointCount = 5;

struct Procedure
{
    QList<double> points; // in the tested gauge's unit, ascending
    int cycles = 1;       // kMinCycles..kMaxCycles
    bool tapped = false;  // read before and after tapping (pointer gauges)

    // Empty when the procedure can be run on a gauge of `range`, otherwise
    // what is wrong and what to do.
    QString validate(const PressureRange &range) const;
};

// `count` points evenly over the range, both ends included, each as the
// decimal a person would type (roundedPressure).
QList<double> evenTestPoints(const PressureRange &range, int count = kDefaultPointCount);

// Empty when the points are usable on `range`: at least one, each within the
// range, ascending, no two the same (within the range's tolerance).
QString validateTestPoints(const QList<double> &points, const PressureRange &range);

// The position of `pressure` among `points` (within the range's tolerance), or -1.
int indexOfPoint(const QList<double> &points, double pressure, const PressureRange &range);

} // namespace yltx

#pragma once
// Round ticks for the charts' axes: time steps from a second to days, and value steps of 1, 2 and 5.

#include <QList>
#include <QString>

namespace yltx {

// Round steps of a time axis in milliseconds: 1, 2, 5, 10, 15, 30 s; 1, 2, 5,
// 10, 15, 30 min; 1, 2, 3, 6, 12 h; then whole days (1, 2, 5, 10, 15, 30, 60,
// ...). The smallest step that gives at most maxTicks ticks over spanMs.
qint64 timeTickStep(double spanMs, int maxTicks);

struct TimeTick
{
    double t = 0; // wall-clock milliseconds (see SeriesSet)
    QString label;
};

// The ticks between from and to (wall-clock ms) at multiples of the step
// (so at round clock times: whole minutes, whole hours, midnight). Labels
// show seconds while the step is under a minute and the date (MM-dd) on
// day steps; when the span crosses midnight the first tick of each day
// carries its date as well.
QList<TimeTick> timeTicks(double from, double to, int maxTicks);

} // namespace yltx

namespace yltx {

// A value axis with round ticks (1, 2, 5 times a power of ten) that covers
// lo..hi; a flat range is widened so that it has a height.
struct ValueAxisTicks
{
    double min = 0;
    double max = 1;
    double step = 1;
    QList<double> ticks;
};
ValueAxisTicks niceValueTicks(double lo, double hi, int maxTicks);

// The decimals every label of a value axis is written with: the fewest that
// show the step and each tick without losing a digit, the same for all of them,
// so the labels of an axis read as one column (0.1000, 0.1005, 0.1010).
int tickDecimals(const ValueAxisTicks &axis);
// A tick's label with those decimals ("0" never "-0").
QString tickLabel(double value, int decimals);

} // namespace yltx

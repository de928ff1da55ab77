#pragma once
// A download's readings prepared for analysis: sorted times and one value array per quantity.

#include <QString>

#include <cmath>
#include <limits>
#include <vector>

namespace yltx {

// The readings of one download prepared for analysis: times in ascending
// order and one value array per quantity. A time is the wall clock of the
// gauge in milliseconds, counted as if that clock were UTC, so that a
// download across a daylight saving change keeps the gauge's own times, one
// step apart, instead of a skipped or repeated hour. A quantity a reading
// lacks is NaN there.
struct Channel
{
    QString name;          // 压力, 温度, 电信号
    QString unit;          // the unit of the values ("kPa", "°C", "mA"); empty when unknown
    std::vector<double> v; // as many as SeriesSet::t, NaN where missing
    bool present = false;  // at least one value is known
};

struct SeriesSet
{
    enum Which
    {
        Pressure,
        Temperature,
        Signal,
        ChannelCount
    };

    std::vector<double> t; // wall-clock milliseconds, ascending
    Channel channels[ChannelCount];

    Channel &pressure() { return channels[Pressure]; }
    const Channel &pressure() const { return channels[Pressure]; }
    Channel &temperature() { return channels[Temperature]; }
    const Channel &temperature() const { return channels[Temperature]; }
    Channel &signal() { return channels[Signal]; }
    const Channel &signal() const { return channels[Signal]; }

    size_t size() const { return t.size(); }
    bool isEmpty() const { return t.empty(); }
    double firstTime() const { return t.empty() ? 0.0 : t.front(); }
    double lastTime() const { return t.empty() ? 0.0 : t.back(); }

    // The index range of the readings with from <= t <= to: [*begin, *end).
    void span(double from, double to, size_t *begin, size_t *end) const;
};

inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

inline bool hasValue(double v)
{
    return !std::isnan(v);
}

} // namespace yltx

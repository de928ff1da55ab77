#pragma once
// Whether the standard's reading has settled: fed the live readings as they
// come (a monotonic time in milliseconds and the value), it is stable when
// the readings over the last `windowMs` moved less than `maxChange` (largest
// minus smallest). The window is the readings since the last one at or
// before (newest - windowMs), so readings every 600 ms cover a 5 s window
// exactly; until the readings cover the whole window it is not stable. The
// window's mean is the value a point records for the standard, with the
// standard deviation of its readings and their number.
//
// A missing reading (NaN) or a time that goes backwards starts the window
// anew: a gap in the readings is not evidence of stability.

#include <QString>

#include <limits>
#include <vector>

namespace yltx {

struct StabilityRule
{
    double maxChange = 0; // in the standard's unit, > 0
    qint64 windowMs = 10000;

    // Empty when usable, otherwise what to change.
    QString validate() const;
    bool operator==(const StabilityRule &) const = default;
};

struct StableWindow
{
    bool stable = false;
    int count = 0; // readings in the window
    double mean = std::numeric_limits<double>::quiet_NaN();
    double stddev = std::numeric_limits<double>::quiet_NaN(); // sample (n - 1); 0 for one reading
    double change = std::numeric_limits<double>::quiet_NaN(); // largest - smallest
    qint64 fromMs = 0;
    qint64 toMs = 0;

    // The standard deviation of the mean, stddev / sqrt(count); 0 below two readings.
    double standardDeviationOfMean() const;
};

class StabilityMonitor
{
public:
    explicit StabilityMonitor(const StabilityRule &rule = {});

    // A new rule applies from the readings kept: a longer window needs more
    // readings before it is stable again.
    void setRule(const StabilityRule &rule);
    const StabilityRule &rule() const { return m_rule; }

    void add(qint64 ms, double value);
    void reset();

    bool isStable() const { return window().stable; }
    // The window's figures, stable or not.
    StableWindow window() const;

private:
    void trim();

    StabilityRule m_rule;
    std::vector<double> m_t; // ms, ascending
    std::vector<double> m_v;
};

} // namespace yltx

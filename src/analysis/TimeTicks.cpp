// Round ticks for a time axis and a value axis (see TimeTicks.h).
#include "analysis/TimeTicks.h"

#include "convert/Significant.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace yltx {

namespace {

constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// The milliseconds already hold wall-clock time, so reading them as UTC adds no zone or
// daylight-saving shift, and multiples of a day fall on midnight.
QDateTime wallClockOf(double ms)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)), Qt::UTC);
}

} // namespace

qint64 timeTickStep(double spanMs, int maxTicks)
{
    static const qint64 kSteps[] = {kSecond,  2 * kSecond, 5 * kSecond, 10 * kSecond, 15 * kSecond, 30 * kSecond,
                                    kMinute,  2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute,
                                    kHour,    2 * kHour,   3 * kHour,   6 * kHour,    12 * kHour,   kDay,
                                    2 * kDay, 5 * kDay,    10 * kDay,   15 * kDay,    30 * kDay};
    maxTicks = std::max(maxTicks, 1);
    for (qint64 s : kSteps) {
        if (spanMs / double(s) <= maxTicks)
            return s;
    }
    // Beyond: 60, 150, 300, 600 ... days.
    qint64 s = 30 * kDay;
    const int mult[] = {2, 5, 10};
    for (qint64 decade = 30 * kDay;; decade *= 10) {
        for (int m : mult) {
            s = decade * m;
            if (spanMs / double(s) <= maxTicks)
                return s;
        }
    }
}

QList<TimeTick> timeTicks(double from, double to, int maxTicks)
{
    QList<TimeTick> ticks;
    // Written as a negation so that NaN ends here too, with no ticks.
    if (!(to > from))
        return ticks;
    const qint64 step = timeTickStep(to - from, maxTicks);
    const bool crossesMidnight = wallClockOf(from).date() != wallClockOf(to).date();
    QString format;
    if (step >= kDay)
        format = wallClockOf(from).date().year() != wallClockOf(to).date().year() ? QStringLiteral("yyyy-MM-dd")
                                                                                  : QStringLiteral("MM-dd");
    else if (step < kMinute)
        format = QStringLiteral("HH:mm:ss");
    else
        format = QStringLiteral("HH:mm");
    const QString dated = QStringLiteral("MM-dd ") + format;
    // Rounds up to the first multiple inside the span: from 10:07 with a 15 minute step it is
    // 10:15.
    qint64 t = qint64(std::ceil(from / double(step))) * step;
    QDate previous;
    for (; double(t) <= to; t += step) {
        const QDateTime at = wallClockOf(double(t));
        TimeTick tick;
        tick.t = double(t);
        // previous starts as a null date, which differs from any real one, so the first tick is
        // dated as well.
        const bool showDate = step < kDay && crossesMidnight && at.date() != previous;
        tick.label = at.toString(showDate ? dated : format);
        previous = at.date();
        ticks.append(tick);
    }
    return ticks;
}

} // namespace yltx

namespace yltx {

ValueAxisTicks niceValueTicks(double lo, double hi, int maxTicks)
{
    ValueAxisTicks a;
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi)
        return a;
    // A flat range would make raw 0 and its logarithm infinite. 50..50 becomes 49.5..50.5.
    if (hi - lo < 1e-12 * std::max(1.0, std::fabs(hi))) {
        const double pad = std::max(std::fabs(hi) * 0.01, 1e-6);
        lo -= pad;
        hi += pad;
    }
    maxTicks = std::max(maxTicks, 2);
    const double raw = (hi - lo) / maxTicks;
    // For 0..23 with maxTicks 5, raw is 4.6 and magnitude 1, so the step is 5 and the axis 0..25.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude * 10;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (magnitude * m >= raw) {
            step = magnitude * m;
            break;
        }
    }
    a.step = step;
    a.min = std::floor(lo / step) * step;
    a.max = std::ceil(hi / step) * step;
    // Repeated adding drifts a little: the margin keeps the last tick, and a near-zero sum becomes
    // exactly 0.
    for (double v = a.min; v <= a.max + step * 1e-6; v += step)
        a.ticks.append(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    return a;
}

int tickDecimals(const ValueAxisTicks &axis)
{
    int decimals = decimalsOf(axis.step, kMaxShownDecimals);
    for (double v : axis.ticks)
        decimals = std::max(decimals, decimalsOf(v, kMaxShownDecimals));
    return decimals;
}

QString tickLabel(double value, int decimals)
{
    return fixedText(value, decimals);
}

} // namespace yltx

#pragma once
// A live session's trend in bounded memory.

#include <QList>

#include <cmath>
#include <deque>
#include <limits>

namespace yltx::live {

// One point of the trend: a reading, or the low and high of several
// readings merged into one (lo == hi for a single reading). Signal values
// are NaN for a gauge without a signal.
struct TrendPoint
{
    qint64 t = 0; // ms since the epoch (the middle of a merged span)
    double lo = 0;
    double hi = 0;
    double sigLo = std::numeric_limits<double>::quiet_NaN();
    double sigHi = std::numeric_limits<double>::quiet_NaN();
    bool gapBefore = false; // the connection was lost before this point
};

// The readings of a live session for its trend, in bounded memory whatever
// its length: the last hour at full resolution, and the whole session as a
// copy that halves its resolution each time it fills (every extreme kept as
// the low and high of its span). Gaps in the connection are kept as marks so
// that the trend never draws a line through them. No window: the real-time
// window draws what views() gives.
class TrendBuffer
{
public:
    static constexpr qint64 kRecentMs = 3600000;
    static constexpr int kOverviewPoints = 2000;

    void clear();
    void add(qint64 t, double value, double signal = std::numeric_limits<double>::quiet_NaN());
    // The next reading comes after a gap.
    void markGap() { m_gapPending = true; }

    // The points of the last spanMs before now (spanMs 0: the whole
    // session), merged down to at most maxPoints.
    QList<TrendPoint> view(qint64 spanMs, qint64 now, int maxPoints = kOverviewPoints) const;

    qint64 count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    double min() const { return m_min; }
    double max() const { return m_max; }
    double last() const { return m_last; }
    qint64 firstTime() const { return m_first; }
    // Points held (both copies): bounded, whatever count() is.
    qsizetype held() const { return qsizetype(m_recent.size()) + m_overview.size(); }

private:
    static TrendPoint merged(const TrendPoint &a, const TrendPoint &b);
    static QList<TrendPoint> thin(const QList<TrendPoint> &points, int maxPoints);

    std::deque<TrendPoint> m_recent;
    QList<TrendPoint> m_overview;
    // Readings per overview point now (doubles at each halving) and the
    // readings merged into the overview's last point so far.
    qint64 m_perPoint = 1;
    qint64 m_inLast = 0;
    bool m_gapPending = false;
    qint64 m_count = 0;
    qint64 m_first = 0;
    double m_min = 0;
    double m_max = 0;
    double m_last = 0;
};

} // namespace yltx::live

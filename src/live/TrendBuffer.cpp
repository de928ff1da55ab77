// A live session's trend in bounded memory.
#include "live/TrendBuffer.h"

#include <algorithm>

namespace yltx::live {

namespace {

double lower(double a, double b)
{
    return std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b);
}

double higher(double a, double b)
{
    return std::isnan(a) ? b : std::isnan(b) ? a : std::max(a, b);
}

} // namespace

void TrendBuffer::clear()
{
    *this = TrendBuffer();
}

TrendPoint TrendBuffer::merged(const TrendPoint &a, const TrendPoint &b)
{
    TrendPoint m;
    m.t = a.t + (b.t - a.t) / 2;
    m.lo = std::min(a.lo, b.lo);
    m.hi = std::max(a.hi, b.hi);
    m.sigLo = lower(a.sigLo, b.sigLo);
    m.sigHi = higher(a.sigHi, b.sigHi);
    // Callers never merge across a gap: b starts none.
    m.gapBefore = a.gapBefore;
    return m;
}

void TrendBuffer::add(qint64 t, double value, double signal)
{
    TrendPoint p;
    p.t = t;
    p.lo = p.hi = value;
    p.sigLo = p.sigHi = signal;
    p.gapBefore = m_gapPending && m_count > 0;
    m_gapPending = false;

    if (m_count == 0) {
        m_first = t;
        m_min = m_max = value;
    }
    m_min = std::min(m_min, value);
    m_max = std::max(m_max, value);
    m_last = value;
    ++m_count;

    m_recent.push_back(p);
    while (!m_recent.empty() && m_recent.front().t < t - kRecentMs)
        m_recent.pop_front();

    // The overview: a new point when the last one holds its share, or when a
    // gap must stay visible; halved when full.
    if (m_overview.isEmpty() || m_inLast >= m_perPoint || p.gapBefore) {
        m_overview.append(p);
        m_inLast = 1;
    } else {
        m_overview.last() = merged(m_overview.last(), p);
        ++m_inLast;
    }
    if (m_overview.size() >= 2 * kOverviewPoints) {
        QList<TrendPoint> half;
        half.reserve(kOverviewPoints);
        // Pairs are merged, but never across a gap.
        for (qsizetype i = 0; i < m_overview.size();) {
            if (i + 1 < m_overview.size() && !m_overview[i + 1].gapBefore) {
                half.append(merged(m_overview[i], m_overview[i + 1]));
                i += 2;
            } else {
                half.append(m_overview[i]);
                ++i;
            }
        }
        m_overview = half;
        m_perPoint *= 2;
        m_inLast = m_perPoint; // the last point is full: the next reading starts one
    }
}

QList<TrendPoint> TrendBuffer::thin(const QList<TrendPoint> &points, int maxPoints)
{
    if (maxPoints < 1 || points.size() <= maxPoints)
        return points;
    const qsizetype per = (points.size() + maxPoints - 1) / maxPoints;
    QList<TrendPoint> out;
    out.reserve(maxPoints);
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i % per == 0 || points[i].gapBefore)
            out.append(points[i]);
        else
            out.last() = merged(out.last(), points[i]);
    }
    return out;
}

QList<TrendPoint> TrendBuffer::view(qint64 spanMs, qint64 now, int maxPoints) const
{
    QList<TrendPoint> points;
    // The full-resolution copy serves every span it covers, the whole of a
    // session younger than an hour included.
    const bool recentCovers = spanMs > 0 ? spanMs <= kRecentMs : (m_recent.empty() || m_recent.front().t == m_first);
    if (recentCovers) {
        const qint64 from = spanMs > 0 ? now - spanMs : m_first;
        for (const TrendPoint &p : m_recent) {
            if (p.t >= from)
                points.append(p);
        }
        // The first point shown has nothing to its left to join.
        if (!points.isEmpty())
            points.first().gapBefore = false;
    } else {
        points = m_overview;
        if (spanMs > 0) {
            const qint64 from = now - spanMs;
            points.removeIf([from](const TrendPoint &p) { return p.t < from; });
        }
    }
    return thin(points, maxPoints);
}

} // namespace yltx::live

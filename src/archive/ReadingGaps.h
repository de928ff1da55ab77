#pragma once
// Where a download's readings break off, for the charts.

#include <QList>
#include <QPointF>

#include <cstddef>

namespace yltx {

// Where the readings of a download break off: a recording that lost its
// gauge for a while simply has no readings for that time, and a chart must
// not draw a line across it. A break is a step between neighbours (times in
// ms, ascending) longer than kGapFactor times the usual step (the median)
// and than kMinGapMs. Returns the indices that start a new run (never 0).
inline constexpr int kGapFactor = 3;
inline constexpr qint64 kMinGapMs = 2000;
QList<qsizetype> readingGaps(const QList<qint64> &sortedMs);
QList<qsizetype> readingGaps(const double *sortedMs, size_t n);

// A time without readings: between the last reading before a break and the
// first one after it.
struct GapSpan
{
    double from = 0;
    double to = 0;
    bool operator==(const GapSpan &) const = default;
};
// The breaks of times t (ms, ascending) as spans of time.
QList<GapSpan> gapSpans(const double *t, size_t n);

// Points to draw (x in ms, ascending, each at a reading's time) cut into runs
// where a break falls between neighbours; a line is drawn along each run,
// never across a break.
QList<QList<QPointF>> splitAtGaps(const QList<QPointF> &points, const QList<GapSpan> &gaps);

} // namespace yltx

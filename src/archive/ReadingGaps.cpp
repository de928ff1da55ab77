// Finding the breaks in a download's readings (see ReadingGaps.h).
#include "archive/ReadingGaps.h"

#include <algorithm>
#include <vector>

namespace yltx {

namespace {

template <typename T> QList<qsizetype> gapsOf(const T *t, size_t n)
{
    QList<qsizetype> gaps;
    if (n < 3)
        return gaps;
    std::vector<double> steps;
    steps.reserve(n - 1);
    for (size_t i = 1; i < n; ++i)
        steps.push_back(double(t[i]) - double(t[i - 1]));
    std::vector<double> sorted = steps;
    const auto mid = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
    std::nth_element(sorted.begin(), mid, sorted.end());
    const double usual = *mid;
    const double limit = std::max(double(kMinGapMs), usual * kGapFactor);
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] > limit)
            gaps.append(qsizetype(i + 1));
    }
    return gaps;
}

} // namespace

QList<qsizetype> readingGaps(const QList<qint64> &sortedMs)
{
    return gapsOf(sortedMs.constData(), size_t(sortedMs.size()));
}

QList<qsizetype> readingGaps(const double *sortedMs, size_t n)
{
    return gapsOf(sortedMs, n);
}

QList<GapSpan> gapSpans(const double *t, size_t n)
{
    QList<GapSpan> spans;
    for (const qsizetype i : gapsOf(t, n))
        spans.append(GapSpan{t[i - 1], t[i]});
    return spans;
}

QList<QList<QPointF>> splitAtGaps(const QList<QPointF> &points, const QList<GapSpan> &gaps)
{
    QList<QList<QPointF>> runs;
    if (points.isEmpty())
        return runs;
    runs.append(QList<QPointF>());
    qsizetype g = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i > 0) {
            const double before = points[i - 1].x();
            const double after = points[i].x();
            // The first break that ends after the previous point.
            while (g < gaps.size() && gaps[g].to <= before)
                ++g;
            if (g < gaps.size() && gaps[g].from >= before && gaps[g].to <= after)
                runs.append(QList<QPointF>());
        }
        runs.last().append(points[i]);
    }
    return runs;
}

} // namespace yltx

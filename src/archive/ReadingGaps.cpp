/*
 * Finds the breaks in a series of times by comparing each step between neighbours with a limit
 * taken from the median step.
 */
#include "archive/ReadingGaps.h"

#include <algorithm>
#include <vector>

namespace yltx {

QList<qsizetype> readingGaps(const QList<qint64> &sortedMs)
{
    QList<qsizetype> gaps;
    if (sortedMs.size() < 3)
        return gaps;
    std::vector<qint64> steps;
    steps.reserve(std::size_t(sortedMs.size() - 1));
    for (qsizetype i = 1; i < sortedMs.size(); ++i)
        steps.push_back(sortedMs[i] - sortedMs[i - 1]);
    // nth_element reorders its input, but the steps must keep their order to give indices.
    std::vector<qint64> sorted = steps;
    const auto mid = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
    std::nth_element(sorted.begin(), mid, sorted.end());
    const qint64 usual = *mid;
    // Times 0, 1000, 2000, 7000 have a usual step of 1000 and a limit of 3000, so index 3 is
    // returned.
    const qint64 limit = std::max(kMinGapMs, usual * kGapFactor);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] > limit)
            gaps.append(qsizetype(i + 1));
    }
    return gaps;
}

} // namespace yltx

#pragma once

#include <QList>

namespace yltx {

// Where the readings of a download break off: a recording that lost its
// gauge for a while simply has no readings for that time, and a chart must
// not draw a line across it. A break is a step between neighbours (times in
// ms, ascending) longer than kGapFactor times the usual step (the median)
// and than kMinGapMs. Returns the indices that start a new run (never 0).
inline constexpr int kGapFactor = 3;
inline constexpr qint64 kMinGapMs = 2000;
QList<qsizetype> readingGaps(const QList<qint64> &sortedMs);

} // namespace yltx

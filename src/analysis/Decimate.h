#pragma once

#include <QList>
#include <QPointF>

#include <cstddef>

namespace yltx {

// The points to draw of values v at times t (ascending) between from and to
// on a plot `columns` pixels wide. While the span holds few readings they are
// all drawn; otherwise each pixel column keeps its first, lowest, highest and
// last reading in time order, so a line through them looks as the whole
// series would and no spike is lost, whatever the number of readings. The
// nearest reading on either side of the span is kept too, so the line runs to
// the edges. Missing values (NaN) are left out. Cost: a binary search, then
// one pass over the readings inside the span.
QList<QPointF> decimateMinMax(const double *t, const double *v, size_t n, double from, double to, int columns);

} // namespace yltx

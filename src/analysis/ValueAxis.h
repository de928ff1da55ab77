// The value axis of a chart over a span of time: which values it covers.
// One rule for every chart of readings (the analysis window's and the
// report's), so that both show a span the same way.
#pragma once

#include "analysis/TimeTicks.h"

#include <QList>
#include <QPointF>

namespace yltx {

// The value axis for the points of one line (time, value), as decimateMinMax
// gives them for the span from..to: the nearest reading on either side of the
// span included, so that the line runs to the edges.
//  - It covers the values of the points inside the span: a spike outside it
//    does not squeeze what is shown.
//  - A span between two readings, holding none, covers those two neighbours
//    (the line that runs through the span between them), and a span beyond
//    the last reading the last one.
//  - Without any points, or with a value too large to draw, it is 0..1.
// The range is then padded out to round ticks (niceValueTicks, at most about
// maxTicks of them); a flat line (one reading, or all alike) is widened so
// that it has a height, its value in the middle.
ValueAxisTicks chartValueAxis(const QList<QPointF> &points, double from, double to, int maxTicks);

} // namespace yltx

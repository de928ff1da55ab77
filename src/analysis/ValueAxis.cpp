// The one value-axis rule of the charts (see ValueAxis.h).
#include "analysis/ValueAxis.h"

#include <algorithm>
#include <cmath>

namespace yltx {

ValueAxisTicks chartValueAxis(const QList<QPointF> &points, double from, double to, int maxTicks)
{
    double lo = INFINITY, hi = -INFINITY;
    for (const QPointF &p : points) {
        if (p.x() < from || p.x() > to)
            continue;
        lo = std::min(lo, p.y());
        hi = std::max(hi, p.y());
    }
    // Between two readings with nothing inside, the line through them still shows.
    if (!std::isfinite(lo)) {
        for (const QPointF &p : points) {
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
    }
    const ValueAxisTicks axis = niceValueTicks(lo, hi, maxTicks);
    // Nothing to show (or nothing that can be drawn): the default range.
    return axis.ticks.isEmpty() ? niceValueTicks(0, 1, maxTicks) : axis;
}

} // namespace yltx

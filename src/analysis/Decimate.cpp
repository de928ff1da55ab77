#include "analysis/Decimate.h"

#include "analysis/Series.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace yltx {

QList<QPointF> decimateMinMax(const double *t, const double *v, size_t n, double from, double to, int columns)
{
    QList<QPointF> out;
    if (n == 0 || !(to >= from))
        return out;
    columns = std::max(columns, 1);
    size_t b = size_t(std::lower_bound(t, t + n, from) - t);
    size_t e = size_t(std::upper_bound(t + b, t + n, to) - t);
    // One known reading beyond each edge.
    while (b > 0) {
        --b;
        if (hasValue(v[b]))
            break;
    }
    while (e < n) {
        ++e;
        if (hasValue(v[e - 1]))
            break;
    }
    const size_t inside = e - b;
    if (inside <= size_t(columns) * 4) {
        out.reserve(qsizetype(inside));
        for (size_t i = b; i < e; ++i) {
            if (hasValue(v[i]))
                out.append(QPointF(t[i], v[i]));
        }
        return out;
    }
    out.reserve(qsizetype(columns) * 4 + 4);
    const double width = to > from ? (to - from) / columns : 1.0;
    const auto columnOf = [&](double x) -> long long {
        if (x < from)
            return -1;
        if (x > to)
            return columns;
        return std::min<long long>(columns - 1, (long long)std::floor((x - from) / width));
    };
    // Times are in order, so each column's readings lie together: its end is
    // found by a binary search with the same column rule, and only the
    // extremes are looked for inside (no division per reading).
    for (size_t i = b; i < e;) {
        const long long col = columnOf(t[i]);
        const size_t end = size_t(std::partition_point(t + i, t + e, [&](double x) { return columnOf(x) <= col; }) - t);
        size_t first = end, last = 0, lo = 0, hi = 0;
        for (size_t k = i; k < end; ++k) {
            const double y = v[k];
            if (!hasValue(y))
                continue;
            if (first == end) {
                first = last = lo = hi = k;
                continue;
            }
            last = k;
            if (y < v[lo])
                lo = k;
            if (y > v[hi])
                hi = k;
        }
        if (first != end) {
            std::array<size_t, 4> idx = {first, lo, hi, last};
            std::sort(idx.begin(), idx.end());
            size_t prev = size_t(-1);
            for (size_t k : idx) {
                if (k != prev)
                    out.append(QPointF(t[k], v[k]));
                prev = k;
            }
        }
        i = end;
    }
    return out;
}

} // namespace yltx

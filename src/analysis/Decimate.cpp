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
    long long col = LLONG_MIN;
    size_t first = 0, last = 0, lo = 0, hi = 0;
    bool open = false;
    const auto flush = [&] {
        if (!open)
            return;
        std::array<size_t, 4> idx = {first, lo, hi, last};
        std::sort(idx.begin(), idx.end());
        size_t prev = size_t(-1);
        for (size_t i : idx) {
            if (i != prev)
                out.append(QPointF(t[i], v[i]));
            prev = i;
        }
        open = false;
    };
    for (size_t i = b; i < e; ++i) {
        const double y = v[i];
        if (!hasValue(y))
            continue;
        const long long c = columnOf(t[i]);
        if (c != col || !open) {
            flush();
            col = c;
            first = last = lo = hi = i;
            open = true;
            continue;
        }
        last = i;
        if (y < v[lo])
            lo = i;
        if (y > v[hi])
            hi = i;
    }
    flush();
    return out;
}

} // namespace yltx

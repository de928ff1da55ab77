// Decimating a series for a chart: the lowest and highest value per pixel
// column, and the kept extremes by block (see Decimate.h).
#include "analysis/Decimate.h"

#include "analysis/Series.h"

#include <algorithm>
#include <cmath>

namespace yltx {

namespace {

constexpr size_t kFan = 16; // values (or blocks) summarised by one block

// Takes index k as the lowest and/or highest so far when its value is below
// or above them, or equal and earlier.
inline void consider(const double *v, size_t k, size_t *lo, size_t *hi)
{
    if (k == MinMaxIndex::kNone || !hasValue(v[k]))
        return;
    if (*lo == MinMaxIndex::kNone) {
        *lo = *hi = k;
        return;
    }
    if (v[k] < v[*lo] || (v[k] == v[*lo] && k < *lo))
        *lo = k;
    if (v[k] > v[*hi] || (v[k] == v[*hi] && k < *hi))
        *hi = k;
}

} // namespace

MinMaxIndex::MinMaxIndex(const double *v, size_t n) : m_n(n)
{
    if (n <= kFan)
        return;
    std::vector<Extremes> level((n + kFan - 1) / kFan, Extremes{kNone, kNone});
    for (size_t b = 0; b < level.size(); ++b) {
        const size_t end = std::min(n, (b + 1) * kFan);
        for (size_t k = b * kFan; k < end; ++k)
            consider(v, k, &level[b].lo, &level[b].hi);
    }
    m_levels.push_back(std::move(level));
    while (m_levels.back().size() > kFan) {
        const std::vector<Extremes> &below = m_levels.back();
        std::vector<Extremes> up((below.size() + kFan - 1) / kFan, Extremes{kNone, kNone});
        for (size_t b = 0; b < up.size(); ++b) {
            const size_t end = std::min(below.size(), (b + 1) * kFan);
            for (size_t k = b * kFan; k < end; ++k) {
                consider(v, below[k].lo, &up[b].lo, &up[b].hi);
                consider(v, below[k].hi, &up[b].lo, &up[b].hi);
            }
        }
        m_levels.push_back(std::move(up));
    }
}

void MinMaxIndex::find(const double *v, size_t b, size_t e, size_t *lo, size_t *hi) const
{
    *lo = *hi = kNone;
    e = std::min(e, m_n);
    // The values up to the first whole block and after the last one ...
    while (b < e && (b % kFan != 0 || m_levels.empty()))
        consider(v, b++, lo, hi);
    while (e > b && e % kFan != 0)
        consider(v, --e, lo, hi);
    // ... then, level by level, the blocks outside the whole blocks of the
    // level above; of the top level all that are left.
    b /= kFan;
    e /= kFan;
    for (size_t level = 0; level < m_levels.size() && b < e; ++level) {
        const std::vector<Extremes> &blocks = m_levels[level];
        const bool top = level + 1 == m_levels.size();
        while (b < e && (top || b % kFan != 0)) {
            consider(v, blocks[b].lo, lo, hi);
            consider(v, blocks[b].hi, lo, hi);
            ++b;
        }
        while (e > b && e % kFan != 0) {
            --e;
            consider(v, blocks[e].lo, lo, hi);
            consider(v, blocks[e].hi, lo, hi);
        }
        b /= kFan;
        e /= kFan;
    }
}

QList<QPointF> decimateMinMax(const double *t, const double *v, size_t n, double from, double to, int columns,
                              const MinMaxIndex *index)
{
    QList<QPointF> out;
    if (n == 0 || !(to >= from))
        return out;
    if (index && index->size() != n)
        index = nullptr; // built for other values: not to be trusted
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
    if (inside <= size_t(columns) * 2) {
        out.reserve(qsizetype(inside));
        for (size_t i = b; i < e; ++i) {
            if (hasValue(v[i]))
                out.append(QPointF(t[i], v[i]));
        }
        return out;
    }
    out.reserve(qsizetype(columns) * 2 + 4);
    const double width = to > from ? (to - from) / columns : 1.0;
    const auto columnOf = [&](double x) -> long long {
        if (x < from)
            return -1;
        if (x > to)
            return columns;
        return std::min<long long>(columns - 1, (long long)std::floor((x - from) / width));
    };
    // Times are in order, so each column's readings lie together: its end is
    // found by a binary search with the same column rule (no division per
    // reading), and only its extremes are looked for inside.
    for (size_t i = b; i < e;) {
        const long long col = columnOf(t[i]);
        const size_t end = size_t(std::partition_point(t + i, t + e, [&](double x) { return columnOf(x) <= col; }) - t);
        size_t lo = MinMaxIndex::kNone, hi = MinMaxIndex::kNone;
        if (index) {
            index->find(v, i, end, &lo, &hi);
        } else {
            for (size_t k = i; k < end; ++k)
                consider(v, k, &lo, &hi);
        }
        if (lo != MinMaxIndex::kNone) {
            const size_t a = std::min(lo, hi);
            const size_t z = std::max(lo, hi);
            out.append(QPointF(t[a], v[a]));
            if (z != a)
                out.append(QPointF(t[z], v[z]));
        }
        i = end;
    }
    return out;
}

} // namespace yltx

#pragma once
// Min/max decimation of a series for drawing: per pixel column, and through an index of block extremes for many spans.

#include <QList>
#include <QPointF>

#include <cstddef>
#include <vector>

namespace yltx {

// Where the lowest and the highest of any run of values lie, found without
// visiting every value: for each block of 16 values, of 16 such blocks, and
// so on, the index of its lowest and of its highest value. Built in one pass
// over a series; a chart then asks it once per pixel column, so a zoom step
// on a million readings does not read them all again. Missing values (NaN)
// are never an extreme; of equal values the earliest counts.
class MinMaxIndex
{
public:
    static constexpr size_t kNone = size_t(-1);

    MinMaxIndex() = default;
    MinMaxIndex(const double *v, size_t n);

    // The lowest and the highest of v[b..e) (v as given when built); kNone
    // for both when none of them has a value.
    void find(const double *v, size_t b, size_t e, size_t *lo, size_t *hi) const;
    size_t size() const { return m_n; }

private:
    struct Extremes
    {
        size_t lo;
        size_t hi;
    };
    size_t m_n = 0;
    // m_levels[0] summarises blocks of 16 values, m_levels[1] blocks of 256 ...
    std::vector<std::vector<Extremes>> m_levels;
};

// The points to draw of values v at times t (ascending) between from and to
// on a plot `columns` pixels wide. While the span holds few readings they are
// all drawn; otherwise each pixel column keeps its lowest and its highest
// reading in time order — at most two points a column, so what is handed to
// the drawing stays near the width of the plot, and no spike is lost, whatever
// the number of readings. The nearest reading on either side of the span is
// kept too, so the line runs to the edges. Missing values (NaN) are left out.
// Cost: a binary search per column, then either one pass over the readings
// inside the span or, with the index of v, a few steps per column.
QList<QPointF> decimateMinMax(const double *t, const double *v, size_t n, double from, double to, int columns,
                              const MinMaxIndex *index = nullptr);

} // namespace yltx

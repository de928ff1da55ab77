// A download's readings as sorted times and value arrays: finding a span, the values known (see Series.h).
#include "analysis/Series.h"

#include <algorithm>

namespace yltx {

void SeriesSet::span(double from, double to, size_t *begin, size_t *end) const
{
    const auto b = std::lower_bound(t.begin(), t.end(), from);
    const auto e = std::upper_bound(b, t.end(), to);
    *begin = size_t(b - t.begin());
    *end = std::max(*begin, size_t(e - t.begin()));
}

} // namespace yltx

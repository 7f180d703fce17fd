#pragma once
// A double as a 64-bit integer, truncated toward zero. The plain conversion
// is undefined for NaN, the infinities and values past the 64-bit limits
// (a float of a million digits converts to infinity): those give 0 and the
// nearest limit.

#include <cmath>
#include <cstdint>
#include <limits>

namespace xstd {

inline int64_t truncatedInt64(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (d < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

}  // namespace xstd

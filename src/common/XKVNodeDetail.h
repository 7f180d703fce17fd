#pragma once
// Internal helpers of the key/value tree and its readers.

#include <cstdint>
#include <string>

namespace xstd {
namespace detail {

// The number of segments of a path text, counting stops at `limit`.
int pathSegmentCount(const std::string& path, int limit);

// The text form of a time point given as 100-ns ticks since 1970.
std::string timeText(int64_t ticks);

} // namespace detail
} // namespace xstd

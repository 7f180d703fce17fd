#pragma once
// Internal helpers of the key/value tree and its readers.

#include <cstdint>
#include <string>

namespace xstd {

class XKVNode;

namespace detail {

// How many Array elements the indexes in the keys of one text may add,
// beyond those the text writes out: a text of N bytes builds at most a small
// multiple of N nodes, whatever indexes its keys name ("a[999999]").
int64_t keyIndexBudget(int64_t textBytes);

// The node at a key's path below `node`, created as XKVNode::find does. The
// elements an index adds to an Array are taken from `budget`; an index past
// XKVNode::maxCreatedIndex, or one that needs more than is left, throws
// std::length_error with the readers' message and creates nothing more.
XKVNode& createKeyPath(XKVNode& node, const std::string& path, int64_t& budget);

// The number of segments of a path text, counting stops at `limit`.
int pathSegmentCount(const std::string& path, int limit);

// The text form of a time point given as 100-ns ticks since 1970.
std::string timeText(int64_t ticks);

} // namespace detail
} // namespace xstd

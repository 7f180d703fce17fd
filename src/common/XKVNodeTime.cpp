// The Time kind of the key/value tree, built on xstd::XTime. The node keeps
// the time point as its tick count; this file converts between the two.
#include "XKVNode.h"
#include "XKVNodeDetail.h"

#if __has_include("XTime.h")
#include <cstring>
#include <type_traits>

#include "XTime.h"

namespace xstd {

static_assert(sizeof(XTime) == sizeof(int64_t) && std::is_trivially_copyable<XTime>::value,
              "a time point is one 64-bit tick count");

namespace {

int64_t ticksOf(const XTime& t) { return t.ticks(); }

XTime timeOf(int64_t ticks) { return XTime::fromTicks(ticks); }

} // namespace

XKVNode& XKVNode::operator=(const XTime& v) { return setTicks(ticksOf(v)); }

XTime XKVNode::toTime() const { return timeOf(timeTicks()); }

std::string detail::timeText(int64_t ticks) { return timeOf(ticks).toString(); }

} // namespace xstd

#else

namespace xstd {
// Until the time class is part of the build the ticks are shown as they are.
std::string detail::timeText(int64_t ticks) { return std::to_string(ticks); }
} // namespace xstd

#endif

// The Time kind of the key/value tree, built on xstd::XTime. The node keeps
// the time point as its tick count; this file converts between the two.
#include "XKVNode.h"
#include "XKVNodeDetail.h"
#include "XTime.h"

namespace xstd {

XKVNode& XKVNode::operator=(const XTime& v) { return setTicks(v.ticks()); }

XTime XKVNode::toTime() const { return XTime::fromTicks(timeTicks()); }

std::string detail::timeText(int64_t ticks) { return XTime::fromTicks(ticks).toString(); }

} // namespace xstd

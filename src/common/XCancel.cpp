#include "XCancel.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "XException.h"

namespace xstd {

namespace {

using Clock = std::chrono::steady_clock;

// UI thread only, like the count and the request in the class.
XCancel::Hook& hook()
{
    static XCancel::Hook h;
    return h;
}
XCancel::HoldHook& holdHook()
{
    static XCancel::HoldHook h;
    return h;
}
Clock::time_point lastTurn;
// The last read of the clock, which the stride is fitted to.
Clock::time_point lastRead;
// The hook paints and may format values; a tick reached from there must not
// turn the event loop again inside itself, nor stop what it paints.
bool turning = false;

}  // namespace

XCancelled::XCancelled() : std::runtime_error(XCancel::kMessage) {}

XCancel::Hook XCancel::setHook(Hook h)
{
    Hook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

XCancel::HoldHook XCancel::setHoldHook(HoldHook h)
{
    HoldHook old = std::move(holdHook());
    holdHook() = std::move(h);
    return old;
}

void XCancel::hold(int64_t units)
{
    if (holdHook() && !turning)
        holdHook()(units);
}

void XCancel::poll()
{
    if (turning) {
        s_countdown = s_stride;
        return;
    }
    if (!s_requested || s_passing)
        turn();
    if (s_requested && !s_passing) {
        s_countdown = 0;  // every further tick raises it again
        throw XCancelled();
    }
}

void XCancel::turn()
{
    if (!hook()) {
        // Nothing waits for a turn: the clock need not be read.
        s_stride = kStride;
        s_countdown = s_stride;
        return;
    }
    if (turning) {
        s_countdown = s_stride;
        return;
    }
    const Clock::time_point now = Clock::now();
    // The stride shrinks in proportion where the last one took longer than
    // planned, and doubles back where it took less than half.
    const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(now - lastRead).count();
    lastRead = now;
    if (micros > 2 * kReadMicros)
        s_stride = static_cast<int32_t>(std::max<int64_t>(1, s_stride * kReadMicros / micros));
    else if (2 * micros < kReadMicros)
        s_stride = std::min(kStride, 2 * s_stride);
    s_countdown = s_stride;
    if (now - lastTurn < std::chrono::milliseconds(kPollMillis))
        return;
    lastTurn = now;
    turning = true;
    try {
        Hook h = hook();  // the hook may replace itself while it runs
        h();
    } catch (...) {
        turning = false;
        throw;
    }
    turning = false;
    // What the hook took is no work of the calculation's.
    lastRead = Clock::now();
}

void XCancel::clear() noexcept
{
    s_requested = false;
    s_stride = kFirstStride;
    s_countdown = s_stride;
    // A new calculation turns the hook at its first poll.
    lastTurn = Clock::time_point();
    lastRead = Clock::now();
}

bool XCancel::isCancellation(const std::exception& e)
{
    if (const auto* report = dynamic_cast<const XExceptionItems*>(&e)) {
        for (const XExceptionItem& item : report->items()) {
            if (item.mess() == kMessage)
                return true;
        }
        return false;
    }
    return std::string(e.what()) == kMessage;
}

}  // namespace xstd

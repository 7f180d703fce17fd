#include "XCancel.h"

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
Clock::time_point lastTurn;
// The hook paints and may format values; a tick reached from there must not
// turn the event loop again inside itself.
bool turning = false;

}  // namespace

XCancelled::XCancelled() : std::runtime_error(XCancel::kMessage) {}

XCancel::Hook XCancel::setHook(Hook h)
{
    Hook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

void XCancel::poll()
{
    if (!s_requested)
        turn();
    if (s_requested) {
        s_countdown = 0;  // every further tick raises it again
        throw XCancelled();
    }
}

void XCancel::turn()
{
    s_countdown = kStride;
    if (!hook() || turning)
        return;
    const Clock::time_point now = Clock::now();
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
}

void XCancel::clear() noexcept
{
    s_requested = false;
    s_countdown = kStride;
    // A new calculation turns the hook at its first poll.
    lastTurn = Clock::time_point();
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

#pragma once
// A request to stop the calculation that is running.
//
// The engine calculates on the UI thread, so while it runs nothing else on
// that thread can see a key press. To let the user stop a long calculation,
// the interpreter and the number functions whose loops can run long count
// their work here (tick: one decrement and one test), and the long number
// operations (products, quotients of many limbs) add theirs (charge), so
// that the count follows the work done, not the instructions alone. When
// the count runs out, poll() reads the clock; when kPollMillis have passed
// since the last turn, it calls the hook that the user interface installed
// (the hook turns the event loop: the window repaints and a press of Escape
// reaches request()). The count between two clock reads (the stride) follows
// the time it took: where units cost more than planned (instructions over
// long texts, say) it shrinks until the clock is read about every
// kReadMicros, and it grows back to kStride where they are cheap. Once a
// stop is requested, that poll and every tick after it raise XCancelled, so
// that the cells not yet calculated fail at once with the text kMessage,
// until clear() (the calculation's end).
//
// The count, the request and the hook are global state of the UI thread
// only, like the rest of the engine: nothing here locks. Code that polls
// must be at a point where the engine's global state is consistent (between
// two number operations, never inside one), since the hook may paint values.
// A poll reached from the hook itself (painting formats values) neither
// turns it again nor raises: painting runs to its end.

#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>

namespace xstd {

// A build of a library with NORIK_NO_STOP_CHECK counts nothing: only the
// benchmarks that measure what the counting costs build one (their other
// libraries count). tick, charge and pass are always inlined, so that each
// library keeps its own kind of them.
#ifdef NORIK_NO_STOP_CHECK
inline constexpr bool kStopCheck = false;
#else
inline constexpr bool kStopCheck = true;
#endif

// Raised where a requested stop is seen; what() is XCancel::kMessage.
class XCancelled : public std::runtime_error
{
public:
    XCancelled();
};

class XCancel
{
public:
    static constexpr const char* kMessage = "calculation cancelled";
    // Most units of work between two clock reads: about 4096 interpreted
    // instructions, some tens of microseconds.
    static constexpr int32_t kStride = 4096;
    // The stride a calculation starts with: its first units may be dear.
    static constexpr int32_t kFirstStride = 64;
    // Time the stride aims at between two clock reads.
    static constexpr int64_t kReadMicros = 1000;
    // Time between two turns of the hook.
    static constexpr int64_t kPollMillis = 20;

    using Hook = std::function<void()>;
    // Installs the hook (an empty one removes it); returns the one it replaces.
    static Hook setHook(Hook hook);

    // Counts `units` of work (about one interpreted instruction each); polls
    // when the count runs out.
    [[gnu::always_inline]] static void tick(int32_t units = 1)
    {
        if constexpr (!kStopCheck)
            return;
        s_countdown -= units;
        if (s_countdown < 0)
            poll();
    }
    // Counts `units` of work done inside one number operation (about one
    // unit a limb): the count runs out sooner, and the next tick polls. It
    // polls nothing and raises nothing itself, so any code may call it,
    // also where global state is half changed.
    [[gnu::always_inline]] static void charge(int64_t units)
    {
        if constexpr (!kStopCheck)
            return;
        const int64_t left = s_countdown - units;
        s_countdown = left < 0 ? -1 : static_cast<int32_t>(left);
    }
    // Counts work that must not stop halfway (reading a document): the hook
    // turns when it is due, nothing is raised.
    [[gnu::always_inline]] static void pass(int32_t units = 1)
    {
        if constexpr (!kStopCheck)
            return;
        s_countdown -= units;
        if (s_countdown < 0)
            turn();
    }
    // Raises XCancelled when a stop was requested, else turns the hook when
    // it is due and raises XCancelled when the hook requested a stop; inside
    // a Passing scope it only turns the hook.
    static void poll();
    // While one lives, the ticks of the code it runs count as pass does:
    // code that must run to its end though a stop may have been requested
    // (the user interface painting values while a calculation ends) runs
    // inside one. Scopes nest.
    class Passing
    {
    public:
        Passing() noexcept { ++s_passing; }
        ~Passing() { --s_passing; }
        Passing(const Passing&) = delete;
        Passing& operator=(const Passing&) = delete;
    };
    // While one lives, the work runs to its end as in a Passing scope, and a
    // request, standing or new, is not seen (requested() answers false)
    // until the scope ends: a redo makes again what was made, compiles and
    // all, and the calculation after it stops.
    class Whole
    {
    public:
        Whole() noexcept { ++s_whole; }
        ~Whole() { --s_whole; }
        Whole(const Whole&) = delete;
        Whole& operator=(const Whole&) = delete;

    private:
        Passing m_passing;
    };
    // Whether a Passing scope lives: code that may run long but must not be
    // cut asks whether its ticks would turn the event loop only (a document
    // being read), and then counts its work.
    static bool passing() noexcept { return s_passing > 0; }
    // Work that holds the thread without a turn, because the page is half
    // changed until it ends (a structure edit moving cells and rewriting
    // references), tells its size first: `units` of about one cell or
    // reference each. The hook for it (the user interface shows the busy
    // cursor at once when the work is long enough to be seen) runs there,
    // before the first change; nothing turns the event loop.
    using HoldHook = std::function<void(int64_t units)>;
    static HoldHook setHoldHook(HoldHook hook);
    static void hold(int64_t units);
    // Asks the running calculation to stop at its next tick.
    static void request() noexcept
    {
        s_requested = true;
        s_countdown = 0;
    }
    static bool requested() noexcept { return s_requested && s_whole == 0; }
    // Forgets a request and starts the count again; the next poll turns the
    // hook (a calculation begins).
    static void clear() noexcept;
    // Whether the exception (an error report or a plain one) stopped for a request.
    static bool isCancellation(const std::exception& e);

private:
    // Starts the count again; reads the clock, fits the stride to the time
    // since the last read, and calls the hook when kPollMillis passed.
    static void turn();

    // Hidden: the count is read and written straight, not through the
    // global offset table, in the interpreter's tightest loops.
    [[gnu::visibility("hidden")]] static inline int32_t s_countdown = kStride;
    static inline int32_t s_stride = kStride;
    static inline int s_passing = 0;
    static inline int s_whole = 0;
    static inline bool s_requested = false;
};

}  // namespace xstd

#pragma once
// Whether the engine is calculating cells right now. The engine runs on the
// UI thread; while it calculates, the event loop still turns now and then (to
// repaint and to take a request to stop, see XCalcProgress), so a timer can
// fire in the middle of a calculation. Work that a timer starts and that
// touches the engine or the pages (deferred tables, cache writes) asks
// running() first and waits for a later turn when it answers true.
//
// Every calculation the user starts (an edit, a paste, undo and redo, a
// recalculation, opening a document, the pages loaded at start-up) runs
// inside a Scope. The outermost scope starts with no stop requested and
// tells the listener (the progress display) when it begins and ends.
//
// A scope names what it calculates (the cell table; none where several or
// unknown ones may change): the page cache, which keeps writing pages while
// a calculation runs, then knows which page's texts the calculation may
// still change and that it must write that page again once it began.

#include <cstdint>

#include "XCancel.h"

class XCalcState
{
public:
    static bool running() { return s_depth > 0; }
    // Counts the calculations begun (outermost scopes), from 1.
    static uint64_t serial() { return s_serial; }
    // Whether the running calculation may change what `subject` names (a
    // scope that named nothing may change anything); false when none runs.
    static bool touches(const void* subject) { return running() && (!s_subject || s_subject == subject); }

    // Told true when the outermost scope begins, false when it ends.
    using Listener = void (*)(bool begins);
    static void setListener(Listener listener) { s_listener = listener; }

    // Marks a calculation for its lifetime; scopes may nest (an edit that
    // recalculates inside an open, say).
    class Scope
    {
    public:
        explicit Scope(const void* subject = nullptr)
        {
            if (s_depth++ == 0) {
                ++s_serial;
                s_subject = subject;
                xstd::XCancel::clear();
                if (s_listener)
                    s_listener(true);
            }
        }
        ~Scope()
        {
            // The listener is told while running() still holds: input it
            // takes in at the end is the calculation's, and timers that
            // touch the engine still wait.
            if (s_depth == 1) {
                if (s_listener)
                    s_listener(false);
                // A request that came after the last check ends with the calculation.
                xstd::XCancel::clear();
            }
            --s_depth;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    // UI thread only, like the engine itself.
    static inline int s_depth = 0;
    static inline uint64_t s_serial = 0;
    static inline const void* s_subject = nullptr;
    static inline Listener s_listener = nullptr;
};

#pragma once
// Whether the engine is calculating cells right now. The engine runs on the
// UI thread; while it calculates, the event loop still turns now and then (to
// repaint and to take a request to stop), so a timer can fire in the middle
// of a calculation. Work that a timer starts and that touches the engine or
// the pages (deferred tables, cache writes) asks running() first and waits
// for a later turn when it answers true.

class XCalcState
{
public:
    static bool running() { return s_depth > 0; }

    // Marks a calculation for its lifetime; scopes may nest (an edit that
    // recalculates inside an open, say).
    class Scope
    {
    public:
        Scope() { ++s_depth; }
        ~Scope() { --s_depth; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    // UI thread only, like the engine itself.
    static inline int s_depth = 0;
};

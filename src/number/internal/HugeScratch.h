#pragma once
// Temporary limb space for the number code's own use (not part of the
// number classes' interface).

#include <cstdint>

namespace huge {

// Scratch space is taken from a per-thread stack that grows to the largest
// need seen and is kept: allocating and freeing large blocks on every
// product would go to the system each time (large heap blocks are mapped
// and unmapped, and their pages faulted in again). Requests are released in
// reverse order by the RAII holder; a request that does not fit while the
// stack is in use falls back to the heap, and the stack remembers how deep
// it would have had to be, so that it grows to that depth the next time it
// is empty.
struct HugeScratchStack
{
    uint64_t* base = nullptr;
    uint64_t cap = 0;
    uint64_t top = 0;
    uint64_t peak = 0;  // deepest need seen, requests that did not fit included
    ~HugeScratchStack() { delete[] base; }
};

extern thread_local HugeScratchStack hugeScratchStack;

class HugeScratch
{
public:
    explicit HugeScratch(uint64_t n) : m_n(n ? n : 1), m_heap(false)
    {
        HugeScratchStack& s = hugeScratchStack;
#if defined(__SANITIZE_ADDRESS__)
        // Separate heap blocks let the address checker see every overrun.
        m_p = new uint64_t[m_n];
        m_heap = true;
        (void)s;
        return;
#endif
        if (s.top == 0 && (s.cap < m_n || s.cap < s.peak)) {
            // Room for this request and the nested ones below it.
            uint64_t want = 2 * m_n > 2 * s.cap ? 2 * m_n : 2 * s.cap;
            if (want < s.peak)
                want = s.peak;
            uint64_t* p = new uint64_t[want];
            delete[] s.base;
            s.base = p;
            s.cap = want;
        }
        if (s.cap - s.top >= m_n) {
            m_p = s.base + s.top;
            s.top += m_n;
        } else {
            m_p = new uint64_t[m_n];
            m_heap = true;
        }
        if (s.top + (m_heap ? m_n : 0) > s.peak)
            s.peak = s.top + (m_heap ? m_n : 0);
    }
    ~HugeScratch()
    {
        if (m_heap)
            delete[] m_p;
        else
            hugeScratchStack.top -= m_n;
    }
    HugeScratch(const HugeScratch&) = delete;
    HugeScratch& operator=(const HugeScratch&) = delete;
    uint64_t* get() const noexcept { return m_p; }

private:
    uint64_t* m_p;
    uint64_t m_n;
    bool m_heap;
};

}  // namespace huge

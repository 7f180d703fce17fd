#pragma once
// The trigonometric table: sine and cosine at equal steps of the full turn,
// so that the trigonometric functions of floats up to the table precision
// reduce their argument below one step and sum only short series.

#include <cstdint>
#include <vector>

#include "HugeFloat.h"

namespace huge {

class HugeTrigTable
{
public:
    int32_t count = 0;              // steps in the full turn
    int32_t prec = 0;               // precision of every entry in limbs; 0 until built
    HugeFloat step;                 // 2 pi / count
    std::vector<HugeFloat> sin;     // sin[k] = sin(k * step)
    std::vector<HugeFloat> cos;     // cos[k] = cos(k * step)
    uint32_t pendingPrec = 0;       // what deferHugeTables left to build; 0 when none
    uint32_t pendingCount = 0;

    HugeTrigTable() = default;
    HugeTrigTable(const HugeTrigTable&) = delete;
    HugeTrigTable& operator=(const HugeTrigTable&) = delete;

    void build(uint32_t prec, uint32_t count);
    // Every reader calls this first: it builds what deferHugeTables left
    // pending, so a deferred table is never read before it is filled.
    void ready()
    {
        if (pendingPrec)
            build(pendingPrec, pendingCount);
    }
};

// Built once at start-up (initHugeTables, or at the first read after
// deferHugeTables), read by the engine's one thread.
extern HugeTrigTable hugeTrigTable;

}  // namespace huge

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

    HugeTrigTable() = default;
    HugeTrigTable(const HugeTrigTable&) = delete;
    HugeTrigTable& operator=(const HugeTrigTable&) = delete;

    void build(uint32_t prec, uint32_t count);
};

// Built once at start-up (initHugeTables), read by the engine's one thread.
extern HugeTrigTable hugeTrigTable;

}  // namespace huge

#pragma once
// The working scope of the number code: while one is open, intermediate
// values may take blocks beyond the pool's limit (kHugeWorkLimbLimit), so
// that a float function of the largest floats still has its guard limbs.
// Only values the code keeps to itself may grow so; what it returns has the
// size of an ordinary number.

#include "HugeLimbs.h"

namespace huge {

class HugeWorkLimbs
{
public:
    HugeWorkLimbs() noexcept { hugeLimbPool.openWork(); }
    ~HugeWorkLimbs() { hugeLimbPool.closeWork(); }
    HugeWorkLimbs(const HugeWorkLimbs&) = delete;
    HugeWorkLimbs& operator=(const HugeWorkLimbs&) = delete;
};

}  // namespace huge

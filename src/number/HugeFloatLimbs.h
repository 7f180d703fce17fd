#pragma once
// Small helpers shared by the float sources: checked exponents and the few
// limb-kernel calls the float code makes, under names that read well at the
// call sites.

#include <cstdint>
#include <stdexcept>

#include "HugeKernels.h"
#include "HugeLimbs.h"

namespace huge {
namespace floatdetail {

// A binary exponent must stay a signed 32-bit number.
inline int32_t checkedExponent(int64_t e)
{
    if (e > INT32_MAX || e < INT32_MIN)
        throw std::runtime_error("exponent overflow");
    return static_cast<int32_t>(e);
}

// A fresh pooled block of n limbs, all zero, owned by the returned holder.
inline HugeLimbs zeroBlock(uint64_t n)
{
    HugeLimbs h;
    h.resize(n, false);
    if (n)
        limbZero(h.limbs(), n);
    return h;
}

}  // namespace floatdetail
}  // namespace huge

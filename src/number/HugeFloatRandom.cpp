// Random float mantissas (the random engines live with the integers).

#include "HugeFloat.h"

namespace huge {

// Fills the mantissa with 64n random bits, the top bit forced so that the
// value stays normalised; exponent and sign are kept.
void HugeFloat::randomize(int n)
{
    uint64_t cnt = n > 0 ? static_cast<uint64_t>(n) : size();
    if (cnt == 0)
        return;
    int32_t e = exponent();
    uint8_t s = signByte();
    HugeLimbs::random(static_cast<int64_t>(64 * cnt), true);
    setExponent(e);
    setSignByte(s);
}

}  // namespace huge

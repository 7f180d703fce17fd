#pragma once
// Whole powers by repeated squaring, for any number type with * and /.

#include <cstdint>

#include "HugeInteger.h"
#include "XCancel.h"

namespace huge {

// x^n from the low bit up (one = the type's 1 at x's precision); a negative
// n gives one / x^-n. No square is taken beyond the top bit, where it could
// only overflow for nothing.
template <class T>
T wholePower(const T& x, const HugeInteger& n, const T& one)
{
    const uint64_t bits = static_cast<uint64_t>(n.bitLength());
    if (bits == 0)
        return one;
    T r = one;
    T b = x;
    const uint64_t* l = n.limbs();
    for (uint64_t i = 0; i < bits; ++i) {
        // The long products count their limbs themselves.
        xstd::XCancel::tick();
        if ((l[i / 64] >> (i % 64)) & 1)
            r = r * b;
        if (i + 1 < bits)
            b = b * b;
    }
    return n.isNegative() ? one / r : r;
}

}  // namespace huge

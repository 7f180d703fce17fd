#pragma once
// Small helpers shared by the float sources: checked exponents, the
// mantissa as an integer with the weight of its lowest bit, and the few
// limb-kernel calls the float code makes, under names that read well at the
// call sites.

#include <cassert>
#include <cstdint>
#include <stdexcept>

#include "HugeFloat.h"
#include "HugeInteger.h"
#include "HugeKernels.h"
#include "HugeLimbs.h"
#include "XCancel.h"

namespace huge {
namespace floatdetail {

// A binary exponent must stay a signed 32-bit number.
inline int32_t checkedExponent(int64_t e)
{
    if (e > INT32_MAX || e < INT32_MIN)
        throw std::runtime_error("exponent overflow");
    return static_cast<int32_t>(e);
}

// x * 2^k, the exponent checked: a value below the smallest float truncates
// to 0 (at x's precision), one above the largest fails; 0 stays 0.
inline HugeFloat scaleBy2(HugeFloat x, int64_t k)
{
    if (x.isZero())
        return x;
    const int64_t e = static_cast<int64_t>(x.exponent()) + k;
    if (e < INT32_MIN)
        return HugeFloat(0, x.precision());
    x.setExponentChecked(e);
    return x;
}

// The weight of x's lowest mantissa bit: x = M * 2^lastPlace(x) for its
// mantissa M read as an integer (mantissaOf).
inline int64_t lastPlace(const HugeFloat& x)
{
    return static_cast<int64_t>(x.exponent()) + 1 - 64 * static_cast<int64_t>(x.precision());
}

// |n| modulo 2^bits (bits < 64) for a whole float n: the low bits of its
// integer, which lie in the mantissa or, below its last place, are 0. The
// residue of an n far beyond any integer's size (2^(2^30)) is read without
// forming that integer.
inline uint64_t wholeLowBits(const HugeFloat& n, unsigned bits)
{
    assert(bits < 64 && n.isInteger());
    if (n.isZero())
        return 0;
    const int64_t low = lastPlace(n);  // the weight of mantissa bit 0
    const int64_t top = 64 * static_cast<int64_t>(n.precision());
    uint64_t r = 0;
    for (unsigned k = 0; k < bits; ++k) {
        const int64_t at = static_cast<int64_t>(k) - low;
        if (at >= 0 && at < top && ((n.mantissa()[at / 64] >> (at % 64)) & 1))
            r |= uint64_t(1) << k;
    }
    return r;
}

// The mantissa as a non-negative integer of the float's limb count.
inline HugeInteger mantissaOf(const HugeFloat& x)
{
    const uint64_t p = static_cast<uint64_t>(x.precision());
    HugeInteger m;
    m.assignLimbs(x.mantissa(), p, p);
    return m;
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

// The odd series sum over k >= 0 of t_k / (2k + 1) at w limbs, with t_0 =
// first and t_k = next(t_(k-1)) (next changes its argument in place),
// stopped once a term falls below the sum's last place (the atanh series
// behind ln 2 and small logarithms).
template <class Next>
HugeFloat oddSeries(const HugeFloat& first, int w, Next next)
{
    HugeFloat sum(first), t(first);
    const int64_t span = 64 * static_cast<int64_t>(w) + 1;
    for (int64_t k = 1;; ++k) {
        xstd::XCancel::tick(w);
        next(t);
        if (t.isZero())
            break;
        HugeFloat term = t / HugeFloat(2 * k + 1, 1);
        if (static_cast<int64_t>(sum.exponent()) - term.exponent() > span)
            break;
        sum += term;
    }
    return sum;
}

// The precisions of Newton's steps toward w limbs, each about half the next
// (every step doubles the correct bits): steps[0] = w down to 1 at
// steps[n - 1]. Returns n; a loop runs them from the last to the first.
inline int newtonLimbs(int w, int (&steps)[40]) noexcept
{
    int n = 0;
    for (int l = w; n < 40; l = (l + 1) / 2) {
        steps[n++] = l;
        if (l <= 1)
            break;
    }
    return n;
}

}  // namespace floatdetail
}  // namespace huge

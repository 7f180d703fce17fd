// One-limb fast paths through quadruple precision.

#include "HugeFloatQuad.h"

#include <cstring>
#include <utility>

#ifdef NORIK_HAVE_QUADMATH
#include <quadmath.h>
#endif

namespace huge {
namespace quad {

#ifdef NORIK_HAVE_QUADMATH

namespace {

// Exponents that keep every value and result well inside the quadruple
// range (about 2^-16382 .. 2^16383).
constexpr int32_t kMaxExponent = 16000;

// Units of 113 bits a result keeps from a 64-bit cut to be truncated there.
constexpr uint64_t kCutMargin = uint64_t(1) << 12;

bool toQuad(const HugeFloat& x, __float128& q)
{
    if (x.precision() != 1 || x.isZero())
        return false;
    int32_t e = x.exponent();
    if (e > kMaxExponent || e < -kMaxExponent)
        return false;
    q = ldexpq(static_cast<__float128>(x.mantissa()[0]), e - 63);
    if (x.isNegative())
        q = -q;
    return true;
}

// v truncated to one limb; false for a value outside the range above.
// The 113-bit significand is read from v's bits: its top 64 are the limb,
// and the 49 below must keep the cut clear of the result's error (a few
// units of 113 bits, up to 2^10 after the trigonometric reduction): an
// exact or nearly exact 64-bit value, such as a sine that quadruple
// precision cannot tell from its tiny argument, goes the general way.
bool fromQuad(__float128 v, HugeFloat& out)
{
    if (v == 0) {
        out = HugeFloat(0, 1);
        return true;
    }
    static_assert(sizeof(__float128) == 16 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "binary128 layout");
    uint64_t bits[2];
    std::memcpy(bits, &v, sizeof bits);  // little-endian: bits[1] holds sign, exponent, top fraction
    const bool negative = (bits[1] >> 63) != 0;
    const int32_t biased = static_cast<int32_t>((bits[1] >> 48) & 0x7fff);
    if (biased == 0 || biased == 0x7fff)
        return false;  // subnormal, infinite or not a number
    const int32_t ex = biased - 16383;
    if (ex > kMaxExponent || ex < -kMaxExponent)
        return false;
    const uint64_t guard = bits[0] & ((uint64_t(1) << 49) - 1);
    if (guard < kCutMargin || guard > (uint64_t(1) << 49) - kCutMargin)
        return false;
    const uint64_t m = (uint64_t(1) << 63) | ((bits[1] & ((uint64_t(1) << 48) - 1)) << 15) | (bits[0] >> 49);
    HugeFloat r(1, 1);
    r.mantissa()[0] = m;
    r.setExponent(ex);
    r.setSign(negative);
    out = std::move(r);
    return true;
}

// ln v, from log1p near 1, where v - 1 is exact in quadruple precision (v
// has 64 bits) and the logarithm keeps its relative error.
__float128 lnOf(__float128 v)
{
    return v > static_cast<__float128>(0.5) && v < 2 ? log1pq(v - 1) : logq(v);
}

}  // namespace

bool exp(const HugeFloat& x, HugeFloat& out)
{
    __float128 q;
    // |x| < 2^13 keeps e^x inside the range
    return toQuad(x, q) && x.exponent() < 13 && fromQuad(expq(q), out);
}

bool exp2(const HugeFloat& y, HugeFloat& out)
{
    __float128 q;
    return toQuad(y, q) && y.exponent() < 13 && fromQuad(exp2q(q), out);
}

bool log(const HugeFloat& x, bool base2, HugeFloat& out)
{
    __float128 q;
    if (!toQuad(x, q) || q < 0)
        return false;
    return fromQuad(base2 ? log2q(q) : logq(q), out);
}

// (A logarithm of 0 or of a negative number, and the base 1, are the
// caller's errors: they take the general path.)
bool logRatio(const HugeFloat& x, const HugeFloat& b, HugeFloat& out)
{
    __float128 qx, qb;
    if (!toQuad(x, qx) || !toQuad(b, qb) || qx < 0 || qb < 0)
        return false;
    static const __float128 ln10 = logq(static_cast<__float128>(10));
    const __float128 lb = qb == 10 ? ln10 : lnOf(qb);
    return lb != 0 && fromQuad(lnOf(qx) / lb, out);
}

bool hypot(const HugeFloat& a, const HugeFloat& b, HugeFloat& out)
{
    __float128 qa, qb;
    return toQuad(a, qa) && toQuad(b, qb) && fromQuad(hypotq(qa, qb), out);
}

bool trig(const HugeFloat& x, int which, HugeFloat& out)
{
    __float128 q;
    // The quadruple functions reduce by their own 113-bit pi; below 2^10
    // that costs at most 10 of the 49 guard bits.
    if (!toQuad(x, q) || x.exponent() >= 10)
        return false;
    __float128 r = which == 0 ? sinq(q) : which == 1 ? cosq(q) : tanq(q);
    return fromQuad(r, out);
}

bool atan(const HugeFloat& x, HugeFloat& out)
{
    __float128 q;
    return toQuad(x, q) && fromQuad(atanq(q), out);
}

// x has 64 bits, so 1 - |x| and 1 + |x| are exact in quadruple precision:
// the functions keep their relative error next to +-1.
bool asin(const HugeFloat& x, HugeFloat& out)
{
    __float128 q;
    return toQuad(x, q) && fromQuad(asinq(q), out);
}

// Beyond +-0.5 the arccosine is twice the arctangent of
// sqrt((1 - |x|) / (1 + |x|)) (from pi for a negative x), which takes a
// third less time than acosq there; between, pi/2 - asin x, at least pi/3.
bool acos(const HugeFloat& x, HugeFloat& out)
{
    __float128 q;
    if (!toQuad(x, q))
        return false;
    static const __float128 pi = 4 * atanq(static_cast<__float128>(1));
    const __float128 a = fabsq(q);
    if (a <= static_cast<__float128>(0.5))
        return fromQuad(pi / 2 - asinq(q), out);
    const __float128 r = 2 * atanq(sqrtq((1 - a) / (1 + a)));
    return fromQuad(q < 0 ? pi - r : r, out);
}

#else

bool exp(const HugeFloat&, HugeFloat&) { return false; }
bool exp2(const HugeFloat&, HugeFloat&) { return false; }
bool log(const HugeFloat&, bool, HugeFloat&) { return false; }
bool logRatio(const HugeFloat&, const HugeFloat&, HugeFloat&) { return false; }
bool hypot(const HugeFloat&, const HugeFloat&, HugeFloat&) { return false; }
bool trig(const HugeFloat&, int, HugeFloat&) { return false; }
bool atan(const HugeFloat&, HugeFloat&) { return false; }
bool asin(const HugeFloat&, HugeFloat&) { return false; }
bool acos(const HugeFloat&, HugeFloat&) { return false; }

#endif

}  // namespace quad
}  // namespace huge

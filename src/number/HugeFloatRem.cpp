// The float remainder of a truncating division.
//
// x % y = x - trunc(x / y) * y is always a float of max(px, py) limbs: it is
// a multiple of the smaller of the two operands' last places and lies below
// |y| and not above |x|, so it needs no more bits than the operand whose last
// place it counts in. It is therefore computed exactly, on the mantissas as
// integers, never through a rounded quotient, whose error grows with the
// quotient (2^100 % 3 would lose every bit of the answer).

#include <algorithm>
#include <stdexcept>

#include "HugeFloat.h"
#include "HugeFloatLimbs.h"
#include "HugeInteger.h"
#include "HugeWorkLimbs.h"

namespace huge {

using namespace floatdetail;

namespace {

// M * 2^d mod Y for M, Y > 0. A short shift divides the shifted mantissa
// (in the caller's working scope, beyond a block for the largest floats);
// a long one (the exponent may lie 2^32 places apart) reduces the power of
// two first, so no intermediate grows beyond twice Y's length.
HugeInteger shiftedRemainder(const HugeInteger& M, uint64_t d, const HugeInteger& Y)
{
    const uint64_t shiftedLimbs = M.size() + d / 64 + 1;
    if (shiftedLimbs <= 2 * static_cast<uint64_t>(Y.size()) + 64 && shiftedLimbs < kHugeWorkLimbLimit)
        return (M << d) % Y;
    const HugeInteger p = HugeInteger(2, 1).powMod(HugeInteger(static_cast<int64_t>(d), 1), Y);
    return (M % Y) * p % Y;
}

// The float R * 2^e at n limbs (R >= 0 with at most n significant limbs).
HugeFloat floatOf(const HugeInteger& R, int64_t e, int n, bool negative)
{
    if (R.isZero())
        return HugeFloat(0, n);
    HugeFloat r(R.trimmedCopy());
    r.setExponentChecked(static_cast<int64_t>(r.exponent()) + e);
    r = r.asPrec(n);
    r.setSign(negative);
    return r;
}

}  // namespace

HugeFloat HugeFloat::operator%(const HugeFloat& b) const
{
    if (b.isZero())
        throw std::runtime_error("div by zero");
    if (isZero())
        return *this;
    // The integers of the largest mantissas and their products pass a
    // block's size; the remainder has the operands'.
    const HugeWorkLimbs work;
    const int n = std::max(precision(), b.precision());
    const HugeFloat ax = abs(), ay = b.abs();
    if (ax < ay)
        return asPrec(n);
    const int64_t ex = lastPlace(*this), ey = lastPlace(b);
    const HugeInteger M = mantissaOf(*this), Y = mantissaOf(b);
    // The remainder counts in the finer of the two last places.
    if (ex >= ey)
        return floatOf(shiftedRemainder(M, static_cast<uint64_t>(ex - ey), Y), ey, n, isNegative());
    // |y| <= |x| with y's last place the coarser: y scaled to x's last place
    // is below 2^(64 px), no longer than x's mantissa.
    return floatOf(M % (Y << static_cast<uint64_t>(ey - ex)), ex, n, isNegative());
}

HugeFloat& HugeFloat::operator%=(const HugeFloat& b)
{
    HugeFloat r = *this % b;
    swapLimbs(r);
    return *this;
}

}  // namespace huge

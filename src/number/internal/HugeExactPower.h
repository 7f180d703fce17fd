#pragma once
// Whole powers worked exactly on integers: x = M 2^k with M an odd integer,
// so x^n = M^n 2^(kn) and x^-n = 2^(-kn) / M^n. The squaring chains with
// guard limbs decide almost every power; these settle one that stays at a
// cut through all the guard limbs, where only the exact value can tell
// whether it lies on the cut, just below it or just above.

#include <algorithm>
#include <cstdint>

#include "HugeFloat.h"
#include "HugeFloatLimbs.h"
#include "HugeInteger.h"
#include "HugeKernels.h"

namespace huge {
namespace floatdetail {

// The longest exact power worked (in bits): beyond it a value at a cut
// through the guard is taken to lie on it.
constexpr uint64_t kExactPowerBits = 64 * 20000;

// x as an odd integer m times 2^place (x not zero).
struct OddScaled
{
    HugeInteger m;
    int64_t place;
};

inline OddScaled oddScaled(const HugeFloat& x)
{
    const uint64_t zeros = limbCountTrailingZeros(x.mantissa(), static_cast<uint64_t>(x.precision()));
    HugeInteger m = mantissaOf(x);
    m.shiftRight(zeros);
    m = m.trimmedCopy();
    return OddScaled{std::move(m), lastPlace(x) + static_cast<int64_t>(zeros)};
}

// Whether n whole powers of an integer of `bits` bits stay within
// kExactPowerBits.
inline bool exactPowerFits(uint64_t bits, const HugeInteger& n)
{
    const int32_t nb = n.bitLength();
    if (nb > 40)
        return false;
    uint64_t q = static_cast<uint64_t>(n.toInt64() < 0 ? -n.toInt64() : n.toInt64());
    return q <= kExactPowerBits / std::max<uint64_t>(bits, 1);
}

// num / den * 2^k truncated toward zero to p limbs (den > 0): the quotient
// is taken with at least 64p + 1 bits above its unit, so that dropping its
// fraction drops nothing the cut keeps.
inline HugeFloat truncatedQuotient(const HugeInteger& num, const HugeInteger& den, int64_t k, int p)
{
    if (num.isZero())
        return HugeFloat(0, p);
    const int64_t shift = std::max<int64_t>(0, int64_t(den.bitLength()) - num.bitLength() + 64 * int64_t(p) + 1);
    HugeInteger q = den.isOne() ? num : (num << static_cast<uint64_t>(shift)) / den;
    const int64_t scale = den.isOne() ? k : k - shift;
    return scaleBy2(HugeFloat(std::move(q)).asPrec(p), scale);
}

}  // namespace floatdetail
}  // namespace huge

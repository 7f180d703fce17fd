#pragma once
// The guarded logarithms behind the float logarithms, shared with the
// complex functions (built in HugeFloatExp.cpp), and what is known of a
// logarithm to a base that can be exact.

#include "HugeFloat.h"
#include "HugeFloatCut.h"

namespace huge {
namespace floatdetail {

// The logarithm of x > 0 (natural, or base 2) at w >= p + 2 limbs, uncut,
// within a few units of its last place.
HugeFloat logGuarded(const HugeFloat& x, int p, bool base2);

// ln(1 + d) at w limbs for d > -1, d != 0, uncut, within a few units of the
// w-limb last place of the result however small d is (1 + d is never
// rounded to a float).
HugeFloat lnOnePlus(const HugeFloat& d, int w);

// Whether log_b x (x, b > 0, b != 1) is exactly the float c. A logarithm
// to a base is a rational number m / n only where x = a^m and b = a^n for
// one a, and a float only where n is a power of two; the odd parts of the
// mantissas and the exponents show whether they are.
bool isExactLog(const HugeFloat& x, const HugeFloat& b, const HugeFloat& c);

// Whether r = M 2^E (M odd) can be a square: most floats fail this before
// any square root.
bool mayBeSquare(const HugeFloat& r);

// The side of log_b(x) / 2^halvings at a boundary it cannot be told from:
// on it when the boundary is its exact value, else not known.
struct ExactLogSide {
    const HugeFloat& x;
    const HugeFloat& b;
    uint32_t halvings;
    Side operator()(const HugeFloat& c) const
    {
        return isExactLog(x, b, c.mulPow2(halvings)) ? Side::AtLeast : Side::Unknown;
    }
};

}  // namespace floatdetail
}  // namespace huge

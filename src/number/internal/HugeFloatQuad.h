#pragma once
// One-limb fast paths of the float functions through the compiler's 113-bit
// quadruple precision: a one-limb float is exact there, and the quadruple
// functions are good to about one unit of 113 bits, so the result cut to
// 64 bits carries 49 guard bits, as many as the general methods give, at a
// fraction of their cost. Each function answers false when it does not
// apply (more than one limb, an argument or result out of the quadruple
// range, a result within a few thousand units of 113 bits of a 64-bit cut,
// where its error could decide the truncation, or no quadruple type on this
// compiler); the caller then takes the general path.

#include "HugeFloat.h"

namespace huge {
namespace quad {

bool exp(const HugeFloat& x, HugeFloat& out);
bool exp2(const HugeFloat& y, HugeFloat& out);
// Natural or base-2 logarithm of a positive x.
bool log(const HugeFloat& x, bool base2, HugeFloat& out);
// log_b x = ln x / ln b for positive one-limb x and b (b != 1); a value at
// a cut, such as an exact one (log(4, 8) = 1.5), is left to the caller.
bool logRatio(const HugeFloat& x, const HugeFloat& b, HugeFloat& out);
// sqrt(a^2 + b^2) for nonzero one-limb a and b.
bool hypot(const HugeFloat& a, const HugeFloat& b, HugeFloat& out);
// which: 0 sine, 1 cosine, 2 tangent.
bool trig(const HugeFloat& x, int which, HugeFloat& out);
bool atan(const HugeFloat& x, HugeFloat& out);
// For -1 < x < 1 (the caller answers +-1 and refuses the rest).
bool asin(const HugeFloat& x, HugeFloat& out);
bool acos(const HugeFloat& x, HugeFloat& out);

}  // namespace quad
}  // namespace huge

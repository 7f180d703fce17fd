// One-limb fast paths through quadruple precision.

#include "HugeFloatQuad.h"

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
bool fromQuad(__float128 v, HugeFloat& out)
{
    if (v == 0) {
        out = HugeFloat(0, 1);
        return true;
    }
    if (!finiteq(v))
        return false;
    const bool negative = v < 0;
    int ex = 0;
    __float128 f = frexpq(negative ? -v : v, &ex);  // f in [0.5, 1)
    if (ex - 1 > kMaxExponent || ex - 1 < -kMaxExponent)
        return false;
    // f has 113 bits; f 2^64 converts to its top 64, truncated.
    uint64_t m = static_cast<uint64_t>(ldexpq(f, 64));
    HugeFloat r(1, 1);
    r.mantissa()[0] = m;
    r.setExponent(ex - 1);
    r.setSign(negative);
    out = std::move(r);
    return true;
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

#else

bool exp(const HugeFloat&, HugeFloat&) { return false; }
bool exp2(const HugeFloat&, HugeFloat&) { return false; }
bool log(const HugeFloat&, bool, HugeFloat&) { return false; }
bool trig(const HugeFloat&, int, HugeFloat&) { return false; }

#endif

}  // namespace quad
}  // namespace huge

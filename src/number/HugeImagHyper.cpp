// Complex hyperbolic functions, their inverses and the inverse sine and
// cosine.
//
// Each is put together from real functions of the parts (sinh, cosh, sin,
// cos, atan2, asinh) or from logarithms whose arguments are formed without
// a difference of near-equal numbers, so that results near the axes and
// near zero keep every bit; they are computed with guard limbs and both
// parts truncated exactly.

#include <algorithm>

#include "HugeFloatCut.h"
#include "HugeImag.h"

namespace huge {

using namespace floatdetail;

namespace {

int limbsOf(const HugeImag& z)
{
    return std::max(1, std::max(z.re.precision(), z.im.precision()));
}

HugeImag at(const HugeImag& z, int w)
{
    return HugeImag(z.re.asPrec(w), z.im.asPrec(w));
}

// Extra limbs for a result about as small as the larger part of z, against
// the numbers near 1 it is made of.
int smallExtra(const HugeImag& z)
{
    int64_t e = INT32_MIN;
    if (!z.re.isZero())
        e = z.re.exponent();
    if (!z.im.isZero())
        e = std::max<int64_t>(e, z.im.exponent());
    return e < 0 ? static_cast<int>((-e + 63) / 64) + 1 : 0;
}

HugeImag negated(const HugeImag& z)
{
    return HugeImag(-z.re, -z.im);
}

// For the inverse functions that vanish at zero and stay about as small as
// z near it: zero gives zero, any other z is worked with guard limbs for its
// size and the result cut exactly; body gets z and 1 at the working limbs.
template <class F>
HugeImag smallNearZero(const HugeImag& x, F body)
{
    const int p = limbsOf(x);
    if (x.isZero())
        return HugeImag(HugeFloat(0, p), HugeFloat(0, p));
    const int extra = smallExtra(x);
    return cutExactlyImag(p, [&](int w) {
        const int W = w + extra;
        return body(at(x, W), HugeFloat(1, W));
    });
}

}  // namespace

HugeImag HugeImag::sinh() const
{
    const int p = limbsOf(*this);
    return cutExactlyImag(p, [&](int w) {
        HugeFloat a = re.asPrec(w), b = im.asPrec(w);
        return HugeImag(huge::sinh(a) * cos(b), huge::cosh(a) * sin(b));
    });
}

HugeImag HugeImag::cosh() const
{
    const int p = limbsOf(*this);
    return cutExactlyImag(p, [&](int w) {
        HugeFloat a = re.asPrec(w), b = im.asPrec(w);
        return HugeImag(huge::cosh(a) * cos(b), huge::sinh(a) * sin(b));
    });
}

// tanh(a + bi) = (sinh 2a + i sin 2b) / (cosh 2a + cos 2b)
HugeImag HugeImag::tanh() const
{
    const int p = limbsOf(*this);
    return cutExactlyImag(p, [&](int w) {
        HugeFloat a = re.asPrec(w).mulPow2(1), b = im.asPrec(w).mulPow2(1);
        HugeFloat d = huge::cosh(a) + cos(b);
        return HugeImag(huge::sinh(a) / d, sin(b) / d);
    });
}

// asinh z = ln(z + sqrt(z^2 + 1)) for Re z >= 0, odd otherwise; z^2 + 1 is
// formed as (1 + iz)(1 - iz), whose factors are exact differences.
HugeImag HugeImag::asinh() const
{
    if (re.isNegative())
        return negated(negated(*this).asinh());
    return smallNearZero(*this, [](const HugeImag& z, const HugeFloat& one) {
        HugeFloat sre = (one - z.im) * (one + z.im) + z.re * z.re;
        HugeFloat sim = (z.re * z.im).mulPow2(1);
        HugeImag root = HugeImag(sre, sim).sqrt();
        return (z + root).ln();
    });
}

// The principal value ln(z + sqrt(z + 1) sqrt(z - 1)), real part >= 0.
HugeImag HugeImag::acosh() const
{
    const int p = limbsOf(*this);
    HugeImag d(re.asPrec(p + 1) - HugeFloat(1, 1), im);  // z - 1, exact
    const int extra = d.isZero() ? 0 : smallExtra(d) / 2 + 1;
    return cutExactlyImag(p, [&](int w) {
        const int W = w + extra;
        HugeImag z = at(*this, W);
        const HugeFloat one(1, W);
        HugeImag r = (z + (z + one).sqrt() * (z - one).sqrt()).ln();
        return r;
    });
}

// atanh z = (ln(1 + z) - ln(1 - z)) / 2: near 0 the two logarithms have
// opposite signs, so nothing cancels.
HugeImag HugeImag::atanh() const
{
    return smallNearZero(*this, [](const HugeImag& z, const HugeFloat& one) {
        HugeImag r = (z + one).ln() - (negated(z) + one).ln();
        return HugeImag(r.re.divPow2(1), r.im.divPow2(1));
    });
}

// With s1 = sqrt(1 - z) and s2 = sqrt(1 + z) (principal roots):
// asin z = atan2(Re z, Re(s1 s2)) + i asinh(Im(conj(s1) s2)). Both parts
// are well conditioned near the real axis beyond 1 and near zero, where
// the logarithm of i z + sqrt(1 - z^2) loses its bits.
HugeImag HugeImag::asin() const
{
    return smallNearZero(*this, [](const HugeImag& z, const HugeFloat& one) {
        HugeImag s1 = (negated(z) + one).sqrt(), s2 = (z + one).sqrt();
        HugeFloat r = s1.re * s2.re - s1.im * s2.im;
        HugeFloat i = s1.re * s2.im - s1.im * s2.re;
        return HugeImag(atan2(z.re, r), huge::asinh(i));
    });
}

// acos z = 2 atan2(Re s1, Re s2) + i asinh(Im(conj(s2) s1)).
HugeImag HugeImag::acos() const
{
    const int p = limbsOf(*this);
    return cutExactlyImag(p, [&](int w) {
        HugeImag z = at(*this, w);
        const HugeFloat one(1, w);
        HugeImag s1 = (negated(z) + one).sqrt(), s2 = (z + one).sqrt();
        HugeFloat i = s2.re * s1.im - s2.im * s1.re;
        return HugeImag(atan2(s1.re, s2.re).mulPow2(1), huge::asinh(i));
    });
}

}  // namespace huge

// Complex hyperbolic functions, their inverses and the inverse sine and
// cosine.
//
// Each is put together from real functions of the parts (sinh, cosh, sin,
// cos, atan2, asinh) or from logarithms whose arguments are formed without
// a difference of near-equal numbers, so that results near the axes and
// near zero keep every bit; they are computed with guard limbs and both
// parts truncated exactly.

#include <algorithm>
#include <stdexcept>

#include "HugeFloatCut.h"
#include "HugeFloatLog.h"
#include "HugeImag.h"
#include "HugeImagParts.h"
#include "HugeWorkLimbs.h"

namespace huge {

using namespace floatdetail;
using namespace imagdetail;

namespace {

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
    return cutNeverExactImag(p, [&](int w) {
        const int W = w + extra;
        return body(at(x, W), HugeFloat(1, W));
    });
}

}  // namespace

// The hyperbolic functions of z = a + bi are products (and a quotient) of
// real functions of a and of b; on either axis they are real functions.
HugeImag HugeImag::sinh() const
{
    const HugeWorkLimbs work;
    const int p = limbsOf(*this);
    if (im.isZero())
        return HugeImag(huge::sinh(re.asPrec(p)), HugeFloat(0, p));
    if (re.isZero())
        return HugeImag(HugeFloat(0, p), huge::sin(im.asPrec(p)));
    return cutNeverExactImag(p, [&](int w) {
        HugeFloat a = re.asPrec(w), b = im.asPrec(w);
        return HugeImag(huge::sinh(a) * huge::cos(b), huge::cosh(a) * huge::sin(b));
    });
}

HugeImag HugeImag::cosh() const
{
    const HugeWorkLimbs work;
    const int p = limbsOf(*this);
    if (im.isZero())
        return HugeImag(huge::cosh(re.asPrec(p)), HugeFloat(0, p));
    if (re.isZero())
        return HugeImag(huge::cos(im.asPrec(p)), HugeFloat(0, p));
    return cutNeverExactImag(p, [&](int w) {
        HugeFloat a = re.asPrec(w), b = im.asPrec(w);
        return HugeImag(huge::cosh(a) * huge::cos(b), huge::sinh(a) * huge::sin(b));
    });
}

// tanh(a + bi) = (sinh a cosh a + i sin b cos b) / (sinh^2 a + cos^2 b): the
// denominator is a sum of squares (cosh 2a + cos 2b cancels near the poles).
// Once e^-2|a| is below the last place the real part is +-1 off by about
// 2 cos 2b e^-2|a|, so cos 2b tells its side.
HugeImag HugeImag::tanh() const
{
    const HugeWorkLimbs work;
    const int p = limbsOf(*this);
    if (im.isZero())
        return HugeImag(huge::tanh(re.asPrec(p)), HugeFloat(0, p));
    if (re.isZero())
        return HugeImag(HugeFloat(0, p), huge::tan(im.asPrec(p)));
    auto parts = [&](int w) {
        HugeFloat a = re.asPrec(w), b = im.asPrec(w);
        HugeFloat sa = huge::sinh(a), sb = huge::sin(b), cb = huge::cos(b);
        HugeFloat d = sa * sa + cb * cb;
        return HugeImag(sa * huge::cosh(a) / d, sb * cb / d);
    };
    const double far = 0.34657359027997264 * (64.0 * p + 8) + 1;  // ln 2 / 2 per bit
    if (re.exponent() > 30 || re.abs().toDouble() > far) {
        const HugeFloat c2 = huge::cos(im.asPrec(p + 1).mulPow2(1));
        // |cos 2b| well above 4 e^-2|a| (whose binary exponent is below -64p - 8)
        if (static_cast<int64_t>(c2.exponent()) > -64 * static_cast<int64_t>(p) - 4) {
            HugeFloat one(1, p);
            HugeFloat r = c2.isNegative() ? one : nextTowardZero(one, p);
            HugeFloat i = cutNeverExact(p, [&](int w) { return parts(w).im; });
            return HugeImag(re.isNegative() ? -r : r, std::move(i));
        }
    }
    return cutNeverExactImag(p, parts);
}

// The trigonometric functions by their hyperbolic twins at iz = -b + ai,
// which only swaps and negates parts: sin z = -i sinh iz, cos z = cosh iz,
// tan z = -i tanh iz, atan z = -i atanh iz.
namespace {

HugeImag timesI(const HugeImag& z)
{
    return HugeImag(-z.im, z.re);
}

HugeImag timesMinusI(const HugeImag& z)
{
    return HugeImag(z.im, -z.re);
}

}  // namespace

HugeImag HugeImag::sin() const
{
    return timesMinusI(timesI(*this).sinh());
}

HugeImag HugeImag::cos() const
{
    return timesI(*this).cosh();
}

HugeImag HugeImag::tan() const
{
    return timesMinusI(timesI(*this).tanh());
}

HugeImag HugeImag::atan() const
{
    return timesMinusI(timesI(*this).atanh());
}

// asinh z = -i asin iz.
HugeImag HugeImag::asinh() const
{
    return timesMinusI(timesI(*this).asin());
}

// With s1 = sqrt(z - 1) and s2 = sqrt(z + 1) (principal roots):
// acosh z = asinh(Re(conj(s1) s2)) + 2i atan2(Im s1, Re s2), the principal
// value (real part >= 0), without the logarithm of a sum that cancels.
HugeImag HugeImag::acosh() const
{
    const HugeWorkLimbs work;
    const int p = limbsOf(*this);
    HugeImag d(re.asPrec(p + 1) - HugeFloat(1, 1), im);  // z - 1, exact
    if (d.isZero())
        return HugeImag(HugeFloat(0, p), HugeFloat(0, p));
    const int extra = smallExtra(d) / 2 + 1;
    return cutNeverExactImag(p, [&](int w) {
        const int W = w + extra;
        HugeImag z = at(*this, W);
        const HugeFloat one(1, W);
        HugeImag s1 = (z - one).sqrt(), s2 = (z + one).sqrt();
        HugeFloat r = s1.re * s2.re + s1.im * s2.im;
        return HugeImag(huge::asinh(r), atan2(s1.im, s2.re).mulPow2(1));
    });
}

// atanh z = (ln(1 + z) - ln(1 - z)) / 2. Its real part is
// ln(|1 + z|^2 / |1 - z|^2) / 4: with N = (1 + a)^2 + b^2 and
// D = (1 - a)^2 + b^2, sums of squares of exact differences, it is
// log1p(4a / D) / 4 where N / D is near 1 (no cancellation for a small
// against b) and ln(N / D) / 4 elsewhere, where N or D may be tiny (z next
// to -1 or 1, atanh(-1 + 2^-300 i) has the real part ln(2^-602) / 4). The
// angles of 1 + z and 1 - z have opposite signs, so their difference does
// not cancel either. At +-1 the function has its poles: "div by zero".
HugeImag HugeImag::atanh() const
{
    const HugeWorkLimbs work;
    const int p = limbsOf(*this);
    if (re.isZero())
        return HugeImag(HugeFloat(0, p), huge::atan(im.asPrec(p)));
    if (im.isZero() && re.abs() < HugeFloat(1, 1))
        return HugeImag(huge::atanh(re.asPrec(p)), HugeFloat(0, p));
    if (im.isZero() && re.abs().isOne())
        throw std::runtime_error("div by zero");
    return smallNearZero(*this, [](const HugeImag& z, const HugeFloat&) {
        const int w = z.re.precision();
        // 1 + a and 1 - a exact: one more limb than a where |a| >= 1/2,
        // and where a is smaller nothing cancels
        const int e = z.re.exponent() < 0 ? 1 : static_cast<int>(z.re.exponent() / 64) + 2;
        const HugeFloat up = HugeFloat(1, 1) + z.re.asPrec(w + e), um = HugeFloat(1, 1) - z.re.asPrec(w + e);
        const HugeFloat b2 = z.im * z.im;
        const HugeFloat d = um * um + b2;
        const HugeFloat q = z.re.mulPow2(2) / d;
        const HugeFloat r = q.exponent() < -1 ? lnOnePlus(q, w) : logGuarded((up * up + b2) / d, w, false);
        const HugeFloat i = atan2(z.im, up) - atan2(-z.im, um);
        return HugeImag(r.divPow2(2).asPrec(w), i.divPow2(1).asPrec(w));
    });
}

// With s1 = sqrt(1 - z) and s2 = sqrt(1 + z) (principal roots):
// asin z = atan2(Re z, Re(s1 s2)) + i asinh(Im(conj(s1) s2)). Both parts
// are well conditioned near the real axis beyond 1 and near zero, where
// the logarithm of i z + sqrt(1 - z^2) loses its bits.
HugeImag HugeImag::asin() const
{
    const HugeWorkLimbs work;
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
    const HugeWorkLimbs work;
    const int p = limbsOf(*this);
    return cutNeverExactImag(p, [&](int w) {
        HugeImag z = at(*this, w);
        const HugeFloat one(1, w);
        HugeImag s1 = (negated(z) + one).sqrt(), s2 = (z + one).sqrt();
        HugeFloat i = s2.re * s1.im - s2.im * s1.re;
        return HugeImag(atan2(s1.re, s2.re).mulPow2(1), huge::asinh(i));
    });
}

}  // namespace huge

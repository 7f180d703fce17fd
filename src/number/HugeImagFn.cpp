// Complex argument, logarithms, powers and exponential.

#include <algorithm>
#include <stdexcept>

#include "HugeFloatCut.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugePower.h"

namespace huge {

namespace {

// ln |z| at w limbs. |z|^2 = a^2 + b^2 is formed with the squares exact and
// the sum with as many limbs as |z|^2 - 1 lies below 1, so that ln |z| keeps
// its bits when |z| is near 1 (the logarithm itself works exactly near 1).
HugeFloat lnModulus(const HugeFloat& a, const HugeFloat& b, int w)
{
    const int p = std::max(a.precision(), b.precision());
    int extra = 0;
    for (;;) {
        const int W = w + extra + 2 * p + 2;
        HugeFloat aw = a.asPrec(W), bw = b.asPrec(W);
        HugeFloat s = aw * aw + bw * bw;
        HugeFloat d = s - HugeFloat(1, 1);
        if (d.isZero())
            return HugeFloat(0, w);
        int need = d.exponent() < 0 ? static_cast<int>((-static_cast<int64_t>(d.exponent()) + 63) / 64) + 1 : 0;
        if (need <= extra || need <= 2 * p + 2)
            return s.asPrec(w + need).ln().divPow2(1);
        extra = need;
    }
}

}  // namespace

// arg z = atan2(b, a) for a >= 0 and pi - atan2(b, |a|) for a < 0: the angle
// from an arctangent of the smaller part over the larger, never from an
// arcsine near 1.
HugeFloat HugeImag::arg() const
{
    if (isZero())
        return HugeFloat(0, 1);  // the angle of 0 + 0i is taken as 0
    const int p = std::max(1, std::max(re.precision(), im.precision()));
    if (!re.isNegative() || re.isZero())
        return atan2(im, re).asPrec(p);
    return floatdetail::cutExactly(p, [&](int w) {
        HugeFloat t = atan2(im.asPrec(w), re.abs().asPrec(w));
        return HugeFloat::pi(w).asPrec(w) - t;
    });
}

HugeImag HugeImag::ln() const
{
    if (isZero())
        throw std::runtime_error("Zero can't be log");
    const int p = std::max(1, std::max(re.precision(), im.precision()));
    HugeFloat theta = atan2(im, re).asPrec(p);
    HugeFloat m = floatdetail::cutExactly(p, [&](int w) { return lnModulus(re, im, w); });
    return HugeImag(std::move(m), std::move(theta));
}

HugeImag HugeImag::log(const HugeImag& base) const
{
    return ln() / base.ln();
}

HugeImag HugeImag::pow(const HugeImag& w) const
{
    if (w.im.isZero() && w.re.isInteger())
        return pow(w.re.toInteger());  // whole powers multiply
    HugeImag t = ln() * w;
    HugeFloat g = huge::exp(t.re);
    return HugeImag(g * cos(t.im), g * sin(t.im));
}

HugeImag HugeImag::pow(const HugeFloat& p) const
{
    if (p.isInteger())
        return pow(p.toInteger());
    HugeImag t = ln() * p;
    HugeFloat g = huge::exp(t.re);
    return HugeImag(g * cos(t.im), g * sin(t.im));
}

HugeImag HugeImag::pow(const HugeInteger& n) const
{
    const int p = std::max(1, std::max(re.precision(), im.precision()));
    return wholePower(HugeImag(re.asPrec(p), im.asPrec(p)), n, HugeImag(HugeFloat(1, p), HugeFloat(0, p)));
}

// Halves of the modulus: t = sqrt((|z| + |re|) / 2) is the part on the side
// of the larger real magnitude and the other part is |im| / 2t, so no
// difference of near-equal numbers is ever taken. One guard limb.
HugeImag HugeImag::sqrt() const
{
    const int p = std::max(1, std::max(re.precision(), im.precision()));
    if (im.isZero()) {
        if (!re.isNegative() || re.isZero())
            return HugeImag(re.isZero() ? HugeFloat(0, p) : re.asPrec(p).sqrt(), HugeFloat(0, p));
        return HugeImag(HugeFloat(0, p), (-re).asPrec(p).sqrt());
    }
    const HugeFloat a = re.asPrec(p + 1), b = im.asPrec(p + 1);
    const HugeFloat m = (a * a + b * b).sqrt();
    const HugeFloat t = (m + a.abs()).divPow2(1).sqrt();
    const HugeFloat other = b.abs() / t.mulPow2(1);
    const bool below = b.isNegative();
    if (!re.isNegative())
        return HugeImag(t.asPrec(p), (below ? -other : other).asPrec(p));
    return HugeImag(other.asPrec(p), (below ? -t : t).asPrec(p));
}

HugeImag HugeImag::exp() const
{
    HugeFloat g = huge::exp(re);
    return HugeImag(g * cos(im), g * sin(im));
}

HugeImag log(const HugeImag& a, const HugeImag& b)
{
    return b.ln() / a.ln();
}

HugeImag pow(const HugeImag& z, const HugeImag& w)
{
    return z.pow(w);
}

}  // namespace huge

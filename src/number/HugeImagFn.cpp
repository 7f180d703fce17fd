// Complex argument, logarithms, powers and exponential.

#include <algorithm>
#include <stdexcept>

#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugePower.h"

namespace huge {

HugeFloat HugeImag::arg() const
{
    if (isZero())
        return HugeFloat(0, 1);  // the angle of 0 + 0i is taken as 0
    HugeFloat m = (re * re + im * im).sqrt();
    HugeFloat t = asin(im / m);
    if (re.isNegative())
        return HugeFloat::pi(im.precision()).asPrec(im.precision()) - t;
    return t;
}

HugeImag HugeImag::ln() const
{
    HugeFloat m = (re * re + im * im).sqrt();
    if (m.isZero())
        throw std::runtime_error("Zero can't be log");
    int p = std::max(re.precision(), im.precision());
    HugeFloat P = HugeFloat::pi(p).asPrec(p);
    HugeFloat theta(0, 1);
    if (!im.isZero()) {
        if (re.isZero()) {
            theta = P.divPow2(1);
            if (im.isNegative())
                theta.negate();
        } else {
            HugeFloat t = asin(im / m);
            if (!re.isNegative())
                theta = std::move(t);
            else if (!im.isNegative())
                theta = P - t;
            else
                theta = -t - P;
        }
    } else {
        theta = re.isNegative() ? P : HugeFloat(0, p);
    }
    return HugeImag(m.ln(), std::move(theta));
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

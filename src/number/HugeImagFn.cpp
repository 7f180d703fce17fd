// Complex argument, logarithms, powers and exponential.

#include <algorithm>
#include <climits>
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

// a b exactly: the product at the limbs of both factors.
HugeFloat exactProduct(const HugeFloat& a, const HugeFloat& b)
{
    const int n = a.precision() + b.precision();
    return a.asPrec(n) * b.asPrec(n);
}

// The sign of a + b - c for exact floats a, b, c >= 0 at a precision that
// spans all their bits; 2 where that would pass the largest float.
int signOfSum(const HugeFloat& a, const HugeFloat& b, const HugeFloat& c)
{
    int64_t top = INT64_MIN, low = INT64_MAX;
    for (const HugeFloat* x : {&a, &b, &c}) {
        if (x->isZero())
            continue;
        top = std::max<int64_t>(top, x->exponent());
        const int64_t last = static_cast<int64_t>(x->exponent()) + 1 - 64 * static_cast<int64_t>(x->precision());
        low = std::min(low, last);
    }
    if (top == INT64_MIN)
        return 0;
    const int64_t limbs = (top - low) / 64 + 3;
    if (limbs > kMaxFloatLimbs)
        return 2;
    const int n = static_cast<int>(limbs);
    const HugeFloat d = a.asPrec(n) + b.asPrec(n) - c.asPrec(n);
    return d.isZero() ? 0 : d.isNegative() ? -1 : 1;
}

// Whether a part of sqrt(z), z = +-A +- Bi (B > 0), reaches the p-limb
// value c in magnitude: with r = |z|, the larger part t has t^2 = (r + A) / 2
// and the other o has o^2 = (r - A) / 2, so t >= c when B^2 + 4c^2 A >= 4c^4
// and o >= c when B^2 >= 4c^4 + 4c^2 A (squaring both sides of r >= 2c^2 -+ A).
struct RootSide {
    const HugeFloat& A;
    const HugeFloat& B;
    bool larger;
    floatdetail::Side operator()(const HugeFloat& c) const
    {
        const HugeFloat m = c.abs();
        const HugeFloat c2 = exactProduct(m, m);
        const HugeFloat c4 = exactProduct(c2, c2).mulPow2(2);
        const HugeFloat c2a = exactProduct(c2, A).mulPow2(2);
        const HugeFloat b2 = exactProduct(B, B);
        const int sign = larger ? signOfSum(b2, c2a, c4) : -signOfSum(c4, c2a, b2);
        if (sign == 2 || sign == -2)
            return floatdetail::Side::Unknown;
        return sign >= 0 ? floatdetail::Side::AtLeast : floatdetail::Side::Below;
    }
};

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
    return floatdetail::cutNeverExact(p, [&](int w) {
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
    // ln |z| is 0 for |z| = 1 (lnModulus sees that exactly) and no p-limb
    // number otherwise
    HugeFloat m = floatdetail::cutNeverExact(p, [&](int w) { return lnModulus(re, im, w); });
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
    return HugeImag(g * huge::cos(t.im), g * huge::sin(t.im));
}

HugeImag HugeImag::pow(const HugeFloat& p) const
{
    if (p.isInteger())
        return pow(p.toInteger());
    HugeImag t = ln() * p;
    HugeFloat g = huge::exp(t.re);
    return HugeImag(g * huge::cos(t.im), g * huge::sin(t.im));
}

HugeImag HugeImag::pow(const HugeInteger& n) const
{
    const int p = std::max(1, std::max(re.precision(), im.precision()));
    return wholePower(HugeImag(re.asPrec(p), im.asPrec(p)), n, HugeImag(HugeFloat(1, p), HugeFloat(0, p)));
}

// Halves of the modulus: t = sqrt((|z| + |re|) / 2) is the part on the side
// of the larger real magnitude and the other part is |im| / 2t, so no
// difference of near-equal numbers is ever taken. Either part can be a
// p-limb number (sqrt(3 + 4i) = 2 + i), so a part the guard limbs cannot
// place is settled against its boundary exactly (RootSide).
HugeImag HugeImag::sqrt() const
{
    const int p = std::max(1, std::max(re.precision(), im.precision()));
    if (im.isZero()) {
        if (!re.isNegative() || re.isZero())
            return HugeImag(re.isZero() ? HugeFloat(0, p) : re.asPrec(p).sqrt(), HugeFloat(0, p));
        return HugeImag(HugeFloat(0, p), (-re).asPrec(p).sqrt());
    }
    const HugeFloat A = re.abs(), B = im.abs();
    auto parts = [&](int w, HugeFloat& t, HugeFloat& other) {
        const HugeFloat a = A.asPrec(w), b = B.asPrec(w);
        const HugeFloat m = (a * a + b * b).sqrt();
        t = (m + a).divPow2(1).sqrt();
        other = b / t.mulPow2(1);
    };
    const bool below = im.isNegative();
    if (!re.isNegative()) {
        return floatdetail::cutNeverExactImag(p, [&](int w) {
            HugeFloat t, other;
            parts(w, t, other);
            return HugeImag(std::move(t), below ? -other : other);
        }, RootSide{A, B, true}, RootSide{A, B, false});
    }
    return floatdetail::cutNeverExactImag(p, [&](int w) {
        HugeFloat t, other;
        parts(w, t, other);
        return HugeImag(std::move(other), below ? -t : t);
    }, RootSide{A, B, false}, RootSide{A, B, true});
}

// e^(a + bi) = e^a cos b + i e^a sin b: products, nothing cancels.
HugeImag HugeImag::exp() const
{
    const int p = std::max(1, std::max(re.precision(), im.precision()));
    if (im.isZero())
        return HugeImag(huge::exp(re.asPrec(p)), HugeFloat(0, p));
    if (re.isZero()) {
        const HugeFloat b = im.asPrec(p);
        return HugeImag(huge::cos(b), huge::sin(b));
    }
    return floatdetail::cutNeverExactImag(p, [&](int w) {
        const HugeFloat g = huge::exp(re.asPrec(w)), b = im.asPrec(w);
        return HugeImag(g * huge::cos(b), g * huge::sin(b));
    });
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

// Complex argument, logarithms, square root, modulus and exponential, and
// the pieces the complex functions share (internal/HugeImagParts.h).
//
// Each value is put together from real functions of the parts with guard
// limbs and both parts are cut exactly; on an axis the real functions
// themselves answer. Where a part can be a float (a logarithm to a base
// whose value is a float, the angle of a point on a diagonal) it is found
// before anything is approximated.

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "HugeFloatConst.h"
#include "HugeFloatCut.h"
#include "HugeFloatLimbs.h"
#include "HugeFloatLog.h"
#include "HugeFloatQuad.h"
#include "HugeImag.h"
#include "HugeImagParts.h"
#include "HugeInteger.h"
#include "HugePower.h"
#include "HugeWorkLimbs.h"

namespace huge {

using namespace floatdetail;
using namespace imagdetail;

// ---- shared pieces --------------------------------------------------------------

int imagdetail::limbsOf(const HugeImag& z)
{
    return std::max(1, std::max(z.re.precision(), z.im.precision()));
}

HugeImag imagdetail::at(const HugeImag& z, int w)
{
    return HugeImag(z.re.asPrec(w), z.im.asPrec(w));
}

HugeFloat imagdetail::exactProduct(const HugeFloat& a, const HugeFloat& b)
{
    const int n = a.precision() + b.precision();
    return a.asPrec(n) * b.asPrec(n);
}

namespace {

// Limbs that hold every bit of x and y (and a carry above).
int64_t spanLimbs(const HugeFloat& x, const HugeFloat& y)
{
    const int64_t top = std::max<int64_t>(x.exponent(), y.exponent()) + 1;
    return (top - std::min(lastPlace(x), lastPlace(y))) / 64 + 2;
}

}  // namespace

HugeFloat imagdetail::sumWithin(const HugeFloat& x, const HugeFloat& y, int cap)
{
    if (x.isZero())
        return y;
    if (y.isZero())
        return x;
    const int n = static_cast<int>(std::min<int64_t>(spanLimbs(x, y), cap));
    return x.asPrec(n) + y.asPrec(n);
}

// |z|^2 - 1 = (a^2 - 1) + b^2, each piece exact, the sum exact wherever it
// can cancel: the pieces then lie within a few limbs of each other.
HugeFloat imagdetail::lnModulusGuarded(const HugeFloat& a, const HugeFloat& b, int w)
{
    // Squares of parts beyond 2^(2^30) in either direction leave the
    // exponent range: then ln |z| = ln |z 2^-k| + k ln 2, k the larger
    // part's exponent. A part that the scaling takes below 2^-(2^29)
    // weighs less against 1 than any guard limb could show, and is dropped.
    const int64_t ea = a.isZero() ? INT32_MIN : a.exponent(), eb = b.isZero() ? INT32_MIN : b.exponent();
    const int64_t top = std::max(ea, eb);
    constexpr int64_t kFar = int64_t(1) << 30;
    if (std::min(ea, eb) > INT32_MIN && top - std::min(ea, eb) > kFar / 2) {
        // the smaller part's square lies below the larger's by more than
        // any guard limbs show (and may lie below the smallest float)
        const HugeFloat zero(0, std::max(1, std::min(a.precision(), b.precision())));
        return ea < eb ? lnModulusGuarded(zero, b, w) : lnModulusGuarded(a, zero, w);
    }
    if (top > kFar || (top < -kFar && top > INT32_MIN)) {
        const auto scaled = [top](const HugeFloat& x) {
            const HugeFloat y = scaleBy2(x, -top);
            return y.isZero() || y.exponent() < -kFar / 2 ? HugeFloat(0, std::max(1, x.precision())) : y;
        };
        const HugeFloat k(top, 1);
        return lnModulusGuarded(scaled(a), scaled(b), w + 1).asPrec(w + 1) + ln2(w + 1).asPrec(w + 1) * k;
    }
    const int p = std::max(1, std::max(a.precision(), b.precision()));
    const HugeFloat a2 = exactProduct(a, a), b2 = exactProduct(b, b);
    // |z|^2 - 1 is small only where the larger part lies in [1/2, 2): any
    // other |z|^2 is below 1/2 or at least 4, and its logarithm is taken
    // at once (the exact sum of a part far beyond 1 and -1 could need more
    // limbs than a block holds).
    if (top >= 1 || top <= -2)
        return logGuarded(a2.asPrec(w + 2) + b2.asPrec(w + 2), w, false).divPow2(1);
    // The exact sum holds the 2p + 1 limbs of a^2 - 1 and w below a
    // cancellation, within what a working block holds at the largest p.
    const int cap = std::min(w + 4 * p + 8, 2 * kMaxWorkLimbs + 8);
    // The square nearer 1 takes the -1: a tiny one would keep only its cut
    // at cap limbs, and the other square could not add itself back.
    const bool aFirst = !(a2 < b2);
    const HugeFloat d = sumWithin(sumWithin(aFirst ? a2 : b2, HugeFloat(-1, 1), cap), aFirst ? b2 : a2, cap);
    if (d.isZero())
        return HugeFloat(0, w);
    if (d.exponent() < -1)
        return lnOnePlus(d, w).divPow2(1);
    return logGuarded(a2.asPrec(w + 2) + b2.asPrec(w + 2), w, false).divPow2(1);
}

bool imagdetail::exactSum(const HugeFloat& x, const HugeFloat& y, int cap, HugeFloat& out)
{
    if (!x.isZero() && !y.isZero() && spanLimbs(x, y) > cap)
        return false;
    out = sumWithin(x, y, cap);
    return true;
}

bool imagdetail::exactNorm(const HugeImag& z, int cap, HugeFloat& out)
{
    return exactSum(exactProduct(z.re, z.re), exactProduct(z.im, z.im), cap, out);
}

HugeFloat imagdetail::eighthsOfPiAt(int k, int w)
{
    return (HugeFloat::pi(w).asPrec(w) * HugeFloat(k, 1)).divPow2(2);
}

bool imagdetail::eighthTurns(const HugeImag& z, int& k)
{
    const bool a0 = z.re.isZero(), b0 = z.im.isZero();
    if (a0 && b0)
        return false;
    const bool aNeg = z.re.isNegative() && !a0, bNeg = z.im.isNegative() && !b0;
    if (b0) {
        k = aNeg ? 4 : 0;
        return true;
    }
    if (a0) {
        k = bNeg ? -2 : 2;
        return true;
    }
    if (!(z.re.abs() == z.im.abs()))
        return false;
    k = aNeg ? (bNeg ? -3 : 3) : (bNeg ? -1 : 1);
    return true;
}

namespace {

// The sign of a + b - c for exact floats a, b, c >= 0 at a precision that
// spans all their bits; 2 where that would pass the largest float.
int signOfSum(const HugeFloat& a, const HugeFloat& b, const HugeFloat& c)
{
    int64_t top = INT64_MIN, low = INT64_MAX;
    for (const HugeFloat* x : {&a, &b, &c}) {
        if (x->isZero())
            continue;
        top = std::max<int64_t>(top, x->exponent());
        low = std::min(low, lastPlace(*x));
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


// pi k / 4 cut to p limbs, for a whole k (pi cut, then the exact multiple).
HugeFloat eighthsOfPi(int k, int p)
{
    if (k == 0)
        return HugeFloat(0, p);
    return cutNeverExact(p, [&](int w) { return eighthsOfPiAt(k, w); });
}

}  // namespace

// arg z = atan2(b, a) for a >= 0 and pi - atan2(b, |a|) for a < 0: the angle
// from an arctangent of the smaller part over the larger, never from an
// arcsine near 1. It runs from -pi/2 to 3pi/2.
HugeFloat HugeImag::arg() const
{
    const HugeWorkLimbs work;
    if (isZero())
        return HugeFloat(0, 1);  // the angle of 0 + 0i is taken as 0
    const int p = limbsOf(*this);
    if (!re.isNegative() || re.isZero())
        return atan2(im, re).asPrec(p);
    int k;
    if (eighthTurns(*this, k))
        return eighthsOfPi(k < 0 ? k + 8 : k, p);
    return cutNeverExact(p, [&](int w) {
        HugeFloat t = atan2(im.asPrec(w), re.abs().asPrec(w));
        return HugeFloat::pi(w).asPrec(w) - t;
    });
}

// On an axis ln z is the real logarithm of the nonzero part with the angle
// 0, pi or +-pi/2; elsewhere ln |z| is never 0 (no point off the axes with
// float parts has |z| = 1) nor a float.
HugeImag HugeImag::ln() const
{
    const HugeWorkLimbs work;
    if (isZero())
        throw std::runtime_error("Zero can't be log");
    const int p = limbsOf(*this);
    int k;
    if (eighthTurns(*this, k) && k % 2 == 0) {
        const HugeFloat& part = im.isZero() ? re : im;
        return HugeImag(part.abs().asPrec(p).ln(), eighthsOfPi(k, p));
    }
    HugeFloat theta = atan2(im, re).asPrec(p);
    HugeFloat m = cutNeverExact(p, [&](int w) { return lnModulusGuarded(re, im, w); });
    return HugeImag(std::move(m), std::move(theta));
}

// Halves of the modulus: t = sqrt((|z| + |re|) / 2) is the part on the side
// of the larger real magnitude and the other part is |im| / 2t, so no
// difference of near-equal numbers is ever taken. Either part can be a
// p-limb number (sqrt(3 + 4i) = 2 + i), so a part the guard limbs cannot
// place is settled against its boundary exactly (RootSide).
HugeImag HugeImag::sqrt() const
{
    const HugeWorkLimbs work;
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

// |z| = sqrt(a^2 + b^2). At p + 2 limbs every step truncates, so the root
// lies at most a few units of its last place below |z|: its cut is |z|'s
// unless its top guard limb is all ones. Then the squares are exact and the
// sum cut at 2p + 1 limbs: a root that is a p-limb float has a square of
// at most 2p limbs, which that sum holds exactly, and no other p-limb float
// can lie between the roots of the sum and of its cut. On an axis it is
// the other part.
HugeFloat HugeImag::abs() const
{
    const HugeWorkLimbs work;
    const int p = limbsOf(*this);
    if (im.isZero())
        return re.abs().asPrec(p);
    if (re.isZero())
        return im.abs().asPrec(p);
    HugeFloat fast;
    if (p == 1 && quad::hypot(re, im, fast))
        return fast;
    const HugeFloat a = re.asPrec(p + 2), b = im.asPrec(p + 2);
    const HugeFloat near = (a * a + b * b).sqrt();
    if (cutState(near, p) != CutState::NearAbove)
        return near.asPrec(p);
    const int n = 2 * p + 1;
    const HugeFloat s = exactProduct(re, re).asPrec(n) + exactProduct(im, im).asPrec(n);
    return s.sqrt().asPrec(p);
}

// e^(a + bi) = e^a cos b + i e^a sin b: products, nothing cancels.
HugeImag HugeImag::exp() const
{
    const HugeWorkLimbs work;
    const int p = limbsOf(*this);
    if (im.isZero())
        return HugeImag(huge::exp(re.asPrec(p)), HugeFloat(0, p));
    if (re.isZero()) {
        const HugeFloat b = im.asPrec(p);
        return HugeImag(huge::cos(b), huge::sin(b));
    }
    return cutNeverExactImag(p, [&](int w) {
        const HugeFloat g = huge::exp(re.asPrec(w)), b = im.asPrec(w);
        return HugeImag(g * huge::cos(b), g * huge::sin(b));
    });
}

}  // namespace huge

// Hyperbolic functions and their inverses, and the two-argument arctangent.
//
// Each is written in exponentials and logarithms, which lose bits where
// the result is much smaller than the numbers it is made of: sinh x and
// tanh x near 0 are differences of two numbers near 1, and the inverses
// near their zeros are logarithms of numbers near 1. Those bits are won
// back by working with as many more limbs as the argument's exponent lies
// below 0, and the result is truncated exactly (cutNeverExact: none of them
// is a p-limb number for a nonzero argument). Arguments so
// small that the series' second term falls below the last place give x or
// the next float toward zero directly; no working precision could tell
// those from an exact x.

#include <algorithm>
#include <stdexcept>

#include "HugeFloatCut.h"
#include "HugeFloatLimbs.h"
#include "HugeFloatSeries.h"
#include "HugeTuning.h"
#include "HugeWorkLimbs.h"
#include "XCancel.h"

namespace huge {

using namespace floatdetail;

namespace {

int limbsOf(const HugeFloat& x)
{
    return std::max(1, x.precision());
}

// Limbs that a result of about 2^e (e < 0) loses against numbers near 1.
int smallExtra(int64_t e)
{
    return e < 0 ? static_cast<int>((-e + 63) / 64) + 1 : 0;
}

HugeFloat one(int w)
{
    return HugeFloat(1, w);
}

// sinh |x| = |x| (1 + x^2 / 3! + x^4 / 5! + ...) at w limbs, for a small x
// whose terms fall by 2 |e| bits each: nothing cancels, so no limbs for
// x's size are worked (e^x - e^-x would need them, and at the largest
// precisions its series' integers would pass what a block can hold).
HugeFloat sinhSeries(const HugeFloat& x, int w)
{
    const HugeFloat a = x.abs().asPrec(w);
    const HugeFloat a2 = a * a;
    HugeFloat sum(a), t(a);
    const int64_t span = 64 * static_cast<int64_t>(w) + 1;
    for (uint64_t k = 1;; ++k) {
        xstd::XCancel::tick(w);
        t = mulShortDiv(t, a2, w, 2 * k * (2 * k + 1));
        if (t.isZero() || static_cast<int64_t>(sum.exponent()) - t.exponent() > span)
            break;
        sum += t;
    }
    return sum;
}

}  // namespace

HugeFloat sinh(const HugeFloat& x)
{
    const int p = limbsOf(x);
    if (x.isZero())
        return HugeFloat(0, p);
    if (tinyForSeries(x, p))
        return x.asPrec(p);
    // sinh is odd: worked at |x|, e^|x| is at least 1, so a large negative x
    // overflows as a large positive one does instead of dividing by an e^x
    // that truncated to 0
    const int extra = smallExtra(x.exponent());
    HugeFloat r = cutNeverExact(p, [&](int w) {
        if (extra >= kHyperSeriesLimbs)
            return sinhSeries(x, w);
        const int W = w + extra;
        HugeFloat e = exp(x.abs().asPrec(W));
        return (e - one(W) / e).divPow2(1);
    });
    return x.isNegative() ? r.negate() : r;
}

HugeFloat cosh(const HugeFloat& x)
{
    const int p = limbsOf(x);
    // cosh x = 1 + x^2/2 + ...: below the last place it truncates to 1
    if (x.isZero() || static_cast<int64_t>(x.exponent()) < -32 * static_cast<int64_t>(p) - 2)
        return HugeFloat(1, p);
    // cosh is even: at |x|, as sinh
    return cutNeverExact(p, [&](int w) {
        HugeFloat e = exp(x.abs().asPrec(w));
        return (e + one(w) / e).divPow2(1);
    }, OffOne{true});
}

HugeFloat tanh(const HugeFloat& x)
{
    const int p = limbsOf(x);
    if (x.isZero())
        return HugeFloat(0, p);
    if (tinyForSeries(x, p))
        return nextTowardZero(x, p);
    // 1 - tanh|x| is about 2 e^(-2|x|): once that is below 2^-(64p + 3) the
    // truncation is the float just below 1. (Nearer the bound the guard
    // limbs see the distance, so the bound itself need not be sharp.)
    if (x.exponent() > 30 || x.abs().toDouble() > 0.34657359027997264 * (64.0 * p + 3) + 1) {
        HugeFloat r = nextTowardZero(HugeFloat(1, p), p);
        return x.isNegative() ? -r : r;
    }
    const int extra = smallExtra(x.exponent());
    return cutNeverExact(p, [&](int w) {
        HugeFloat t;
        if (extra >= kHyperSeriesLimbs) {
            // sinh / cosh with cosh = sqrt(1 + sinh^2): no cancellation
            const HugeFloat s = sinhSeries(x, w + 1);
            t = s / (one(w + 1) + s * s).sqrt();
        } else {
            const int W = w + extra;
            HugeFloat e2 = exp(x.abs().asPrec(W).mulPow2(1));
            t = (e2 - one(W)) / (e2 + one(W));
        }
        return x.isNegative() ? -t : t;
    }, InsideOne());
}

HugeFloat asinh(const HugeFloat& x)
{
    const int p = limbsOf(x);
    if (x.isZero())
        return HugeFloat(0, p);
    if (tinyForSeries(x, p))
        return nextTowardZero(x, p);
    const int extra = smallExtra(x.exponent());
    return cutNeverExact(p, [&](int w) {
        const int W = w + extra;
        HugeFloat a = x.abs().asPrec(W);
        HugeFloat r = a.exponent() > 32 * W + 2
                          ? a.mulPow2(1).ln()  // x^2 + 1 is x^2 to the last place
                          : (a + (a * a + one(W)).sqrt()).ln();
        return x.isNegative() ? -r : r;
    });
}

HugeFloat acosh(const HugeFloat& x)
{
    const int p = limbsOf(x);
    if (x.isZero() || x < HugeFloat(1, 1))
        throw std::runtime_error("arcosh(x) only valid for x>=1");
    if (x.isOne())
        return HugeFloat(0, p);
    // x = 1 + d, d exact; ln(1 + d + sqrt(d (2 + d))) is about sqrt(2d). d
    // takes a limb more than x, beyond a block at the largest precision.
    const HugeWorkLimbs work;
    const HugeFloat d = x.asPrec(p + 1) - HugeFloat(1, 1);
    const int extra = smallExtra(d.exponent() / 2);
    return cutNeverExact(p, [&](int w) {
        const int W = w + extra;
        HugeFloat a = x.asPrec(W);
        if (a.exponent() > 32 * W + 2)
            return a.mulPow2(1).ln();
        HugeFloat dw = d.asPrec(W);
        return (a + (dw * (a + one(W))).sqrt()).ln();
    });
}

HugeFloat atanh(const HugeFloat& x)
{
    const int p = limbsOf(x);
    if (x.isZero())
        return HugeFloat(0, p);
    if (!(x.abs() < HugeFloat(1, 1)))
        throw std::runtime_error("artanh(x) only valid for -1<x<1");
    if (tinyForSeries(x, p))
        return x.asPrec(p);
    const int extra = smallExtra(x.exponent());
    return cutNeverExact(p, [&](int w) {
        const int W = w + extra;
        HugeFloat a = x.abs().asPrec(W);
        // 1 - a is exact at W limbs (W > p), so nothing is lost near 1
        HugeFloat r = ((one(W) + a) / (one(W) - a)).ln().divPow2(1);
        return x.isNegative() ? -r : r;
    });
}

// The angle is taken from an arctangent of a quotient of at most 1, where
// it is well conditioned, instead of an arcsine near 1.
HugeFloat atan2(const HugeFloat& y, const HugeFloat& x)
{
    const int p = std::max(limbsOf(x), limbsOf(y));
    if (y.isZero()) {
        if (x.isZero() || !x.isNegative())
            return HugeFloat(0, p);
        return HugeFloat::pi(p).asPrec(p);
    }
    return cutNeverExact(p, [&](int w) {
        HugeFloat ax = x.abs().asPrec(w), ay = y.abs().asPrec(w);
        const HugeFloat& pi = HugeFloat::pi(w + 1);
        HugeFloat t;
        if (ax.isZero())
            t = pi.asPrec(w + 1).divPow2(1);
        else if (ay <= ax)
            t = atan(ay / ax);
        else
            t = pi.asPrec(w + 1).divPow2(1) - atan(ax / ay);
        if (x.isNegative())
            t = pi.asPrec(w + 1) - t;
        return (y.isNegative() ? -t : t).asPrec(w);
    });
}

}  // namespace huge

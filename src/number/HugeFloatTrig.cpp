// Trigonometric and inverse trigonometric functions.
//
// Up to the precision of the trigonometric table the argument is split into
// a whole number of table steps and a remainder below one step; the table's
// sine and cosine are combined with short series of the remainder by angle
// addition. Above it the argument is reduced by pi/2, halved until a short
// series gives 1 - cos, and the halvings undone by doubling formulas; the
// result is truncated exactly. (The plain series of sinBySeries and
// cosBySeries stays for the table's tiny step.) The arctangent takes
// Newton's iteration on sine and cosine, and the arcsine and the arccosine
// take it on the sine; one-limb arctangents take an arcsine that halves the
// angle until the argument is at most 0.1 and then sums its series.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "HugeFloatLimbs.h"
#include "HugeFloatCut.h"
#include "HugeFloatQuad.h"
#include "HugeFloatSeries.h"
#include "HugeTrigTable.h"
#include "HugeTuning.h"
#include "XCancel.h"

namespace huge {

namespace {

bool useSeries(const HugeFloat& x)
{
    hugeTrigTable.ready();
    int32_t t = hugeTrigTable.prec;
    return t <= 0 || x.size() > static_cast<uint32_t>(t) || x.size() >= static_cast<uint32_t>(kTrigTableMaxLimbs);
}

// Pi cut to p limbs.
HugeFloat piAt(int p)
{
    return HugeFloat::pi(p).asPrec(p);
}

// x - q unit(v) for a whole q, the unit (pi / 2, or the table's step) formed
// at v limbs first, with at least keep limbs of the remainder correct: a
// remainder far below x has lost as many bits to the difference, which the
// unit then takes as more limbs. (A remainder of 0 only says that the unit
// was too short: x is rational, and no whole multiple of pi is, so sin x of
// x = pi(n) * k is small, never 0.)
template <class Unit>
HugeFloat reduceBy(const HugeFloat& x, const HugeFloat& q, int v, int keep, Unit unit)
{
    for (;;) {
        xstd::XCancel::tick(v);
        HugeFloat r = x.asPrec(v) - q * unit(v);
        if (r.isZero()) {
            v *= 2;
            continue;
        }
        const int64_t lost = std::max<int64_t>(0, static_cast<int64_t>(x.exponent()) - r.exponent()) + 8;
        const int need = keep + static_cast<int>((lost + 63) / 64);
        if (need <= v)
            return r;
        v = need;
    }
}

// x = k pi + r with |r| < pi; returns r and whether k is odd.
HugeFloat reduceByPi(const HugeFloat& x, bool& odd)
{
    HugeFloat pi = piAt(x.precision());
    // Below pi the quotient truncates to 0 and r is x itself: no division.
    if (x.abs() < pi) {
        odd = false;
        return x;
    }
    HugeFloat k = (x / pi).trunc();
    odd = (k.toInt64() & 1) != 0;
    return x - k * pi;
}

// The alternating series shared by sine and cosine:
// t = t r^2 / ((n + 1)(n + 2)); stop on a zero or negligible term;
// n = n + 2; S = S -+ t.
// The counter and the divisor hold small whole numbers, exact at any limb
// count; kept in one limb, the division by them is a single pass over t.
// A term is formed only to the limbs that still reach the sum's last
// place: the product of a term that lies g bits below the sum is cut by
// g / 64 limbs, so the late, small terms are short products.
void sumSeriesOfSquare(const HugeFloat& r2, HugeFloat& S, HugeFloat& t, int64_t n, int p)
{
    const int64_t span = 64 * static_cast<int64_t>(p);
    bool subtract = true;
    for (;;) {
        xstd::XCancel::tick(p);
        int64_t below = static_cast<int64_t>(S.exponent()) - t.exponent();
        int lt = static_cast<int>(std::max<int64_t>(1, p - std::max<int64_t>(0, below) / 64));
        t = floatdetail::mulShortDiv(t, r2, std::min(lt, t.precision()), static_cast<uint64_t>((n + 1) * (n + 2)));
        if (t.isZero())
            break;
        int32_t gap = static_cast<int32_t>(static_cast<uint32_t>(S.exponent()) - static_cast<uint32_t>(t.exponent()));
        if (gap > span)
            break;
        n += 2;
        if (subtract)
            S -= t;
        else
            S += t;
        subtract = !subtract;
    }
}

void sumSeries(const HugeFloat& r, HugeFloat& S, HugeFloat& t, int64_t n, int p)
{
    sumSeriesOfSquare(r * r, S, t, n, p);
}

// Limbs to work with for an argument of p limbs: one guard limb, and one
// more per 64 bits of the argument's integer part, which the reduction
// multiplies the error of pi or of the step by.
int guardedLimbs(const HugeFloat& x)
{
    int64_t e = x.exponent();
    return x.precision() + 1 + (e > 0 ? static_cast<int>((e + 63) / 64) : 0);
}

// The table entry k with q = trunc(x / step), r = x - q step, all at
// w = guardedLimbs(x) limbs. The step is formed afresh from the cached pi
// at w limbs; the entries are cut to w limbs, or have all their T limbs
// when w exceeds T.
struct TableSplit {
    int w;
    HugeFloat r;
    HugeFloat sK;
    HugeFloat cK;
};

TableSplit splitByTable(const HugeFloat& x)
{
    TableSplit out;
    const int w = guardedLimbs(x);
    out.w = w;
    const int64_t count = hugeTrigTable.count;
    auto step = [count](int v) { return HugeFloat::pi(v).asPrec(v).mulPow2(1) / HugeFloat(count, 1); };
    HugeFloat xw = x.asPrec(w);
    HugeFloat q = (xw / step(w)).trunc();
    out.r = q.isZero() ? xw : reduceBy(x, q, w, x.precision(), step).asPrec(w);
    // q modulo count, taken into 0 .. count - 1; count divides 2^64, so the
    // lowest limb of |q| decides.
    uint64_t low = static_cast<uint64_t>(q.toInt64());
    bool negative = q.isNegative() && !q.isZero();
    uint64_t mag = negative ? 0 - low : low;
    uint64_t k = mag % static_cast<uint64_t>(count);
    if (negative && k)
        k = static_cast<uint64_t>(count) - k;
    const int e = std::min(w, static_cast<int>(hugeTrigTable.prec));
    out.sK = hugeTrigTable.sin[k].asPrec(e);
    out.cK = hugeTrigTable.cos[k].asPrec(e);
    return out;
}

HugeFloat halfPi(int p)
{
    HugeFloat h = piAt(p);
    h.setExponent(h.exponent() - 1);
    return h;
}

// True when x lies within 2^-32 of a nonzero whole multiple of pi / 2. The
// table's angle sum cancels there to the small sine, cosine or tangent (or
// the tangent's small denominator), which the reduction by pi / 2 of the
// series keeps instead.
bool nearQuarterTurn(const HugeFloat& x)
{
    const int v = x.precision() + 2;
    const HugeFloat hp = halfPi(v);
    const HugeFloat xv = x.asPrec(v);
    const HugeFloat q = (xv / hp + HugeFloat(x.isNegative() ? -0.5 : 0.5, 1)).trunc();
    if (q.isZero())
        return false;
    const HugeFloat r = xv - q * hp;
    return r.isZero() || r.exponent() < -32;
}

// Which of sin x and cos x a caller of sinCosReduced takes.
enum TrigWant : unsigned { kWantSin = 1, kWantCos = 2, kWantBoth = 3 };

// sin x and cos x together at w limbs for the precisions beyond the table:
// x = q pi/2 + r with |r| <= pi/4, r halved s times to about 2^-S, where
// c = 1 - cos is a short series; s doublings c <- 2c (2 - c) undo the
// halvings without a difference of near-equal numbers, and then
// cos r = 1 - c, sin r = sqrt(c (2 - c)) (c stays below 0.3 there).
// Only the parts that want asks for are formed (the square root of sin r
// costs as much as a fifth of the rest); the others are left as they are.
void sinCosReduced(const HugeFloat& x, int w, HugeFloat& sinOut, HugeFloat& cosOut, unsigned want = kWantBoth)
{
    const int64_t ex = x.exponent();
    // Below pi/4 nothing is reduced and r = x carries no error of pi: the
    // guard limb of the reduction is not needed, nor the division by pi/2
    // (a quotient q that rounds to 0 and one that rounds to +-1 just past
    // pi/4 both leave |r| about pi/4).
    HugeFloat hp = halfPi(w + 2);
    HugeFloat quarter(hp);
    quarter.setExponent(quarter.exponent() - 1);
    const bool small = x.abs() < quarter;
    const int W = small ? w : w + 1 + (ex > 0 ? static_cast<int>((ex + 63) / 64) : 0);
    HugeFloat xw = x.asPrec(W);
    HugeFloat q, r;
    if (small) {
        q = HugeFloat(0, 1);
        r = std::move(xw);
    } else {
        hp = halfPi(W + 1);
        q = (xw / hp + HugeFloat(0.5, 1)).trunc();
        if (xw.isNegative())
            q = (xw / hp - HugeFloat(0.5, 1)).trunc();
        r = q.isZero() ? xw : reduceBy(x, q, W + 1, w + 1, halfPi).asPrec(W);
    }
    const uint64_t low = static_cast<uint64_t>(q.toInt64());
    const unsigned k = static_cast<unsigned>((q.isNegative() ? 0 - low : low) & 3);
    // An odd quadrant swaps the roles of sin r and cos r.
    const unsigned needs = (k & 1) ? ((want & kWantSin) ? kWantCos : 0u) | ((want & kWantCos) ? kWantSin : 0u) : want;
    HugeFloat sr, cr;
    if (r.isZero()) {
        sr = HugeFloat(0, W);
        cr = HugeFloat(1, W);
    } else if (W >= kTrigBurstLimbs) {
        floatdetail::sinCosBitBurst(r, W, sr, cr);
    } else {
        const int64_t S = std::max<int64_t>(kExpMinHalvings, static_cast<int64_t>(std::sqrt(kTrigHalvingScale * W)));
        const int64_t re = r.exponent();
        const int halvings = re > -S ? static_cast<int>(S + re) : 0;
        const int V = W + (halvings + 63) / 64;
        HugeFloat a = r.asPrec(V);
        a.setExponentChecked(re - halvings);
        const HugeFloat a2 = a * a;
        HugeFloat c = a2.divPow2(1);
        HugeFloat t(c);
        sumSeriesOfSquare(a2, c, t, 2, V);
        const HugeFloat two(2, 1);
        for (int i = 0; i < halvings; ++i) {
            xstd::XCancel::tick(V);
            // c < 0.3 here: doubling it cannot leave the exponent range
            c = floatdetail::mulShort(c, two - c);
            c.setExponent(c.exponent() + 1);
        }
        if (needs & kWantCos)
            cr = (HugeFloat(1, V) - c).asPrec(W);
        if (needs & kWantSin) {
            sr = (c * (two - c)).sqrt().asPrec(W);
            if (r.isNegative())
                sr.negate();
        }
    }
    switch (k) {
    case 0: sinOut = std::move(sr); cosOut = std::move(cr); break;
    case 1: sinOut = cr; cosOut = -sr; break;
    case 2: sinOut = -sr; cosOut = -cr; break;
    default: sinOut = -cr; cosOut = sr; break;
    }
    if (q.isNegative() && (k & 1)) {
        // q = -k' with k' = 4 - k mod 4: the odd quadrants swap their signs
        sinOut.negate();
        cosOut.negate();
    }
}

}  // namespace

// ---- series ------------------------------------------------------------------------

HugeFloat sinBySeries(const HugeFloat& x)
{
    const int p = x.precision();
    if (x.isZero())
        return HugeFloat(0, p);
    bool odd;
    HugeFloat r = reduceByPi(x, odd);
    if (r.isZero())
        return HugeFloat(0, p);
    HugeFloat S(r), t(r);
    sumSeries(r, S, t, 1, p);
    return odd ? -S : S;
}

HugeFloat cosBySeries(const HugeFloat& x)
{
    const int p = x.precision();
    if (x.isZero())
        return HugeFloat(1, p);
    bool odd;
    HugeFloat r = reduceByPi(x, odd);
    if (r.isZero())
        return HugeFloat(odd ? -1 : 1, p);
    HugeFloat S(1, p), t(S);
    sumSeries(r, S, t, 0, p);
    return odd ? -S : S;
}

HugeFloat tanBySeries(const HugeFloat& x)
{
    return sinBySeries(x) / cosBySeries(x);
}

// ---- table ---------------------------------------------------------------------------

HugeFloat sinByTable(const HugeFloat& x)
{
    const int p = x.precision();
    if (x.isZero())
        return HugeFloat(0, p);
    TableSplit s = splitByTable(x);
    if (s.r.isZero())
        return s.sK.asPrec(p);
    return (sinBySeries(s.r) * s.cK + cosBySeries(s.r) * s.sK).asPrec(p);
}

HugeFloat cosByTable(const HugeFloat& x)
{
    const int p = x.precision();
    if (x.isZero())
        return HugeFloat(1, p);
    TableSplit s = splitByTable(x);
    if (s.r.isZero())
        return s.cK.asPrec(p);
    return (cosBySeries(s.r) * s.cK - sinBySeries(s.r) * s.sK).asPrec(p);
}

HugeFloat tanByTable(const HugeFloat& x)
{
    const int p = x.precision();
    if (x.isZero())
        return HugeFloat(0, p);
    TableSplit s = splitByTable(x);
    if (s.r.isZero())
        return (s.sK / s.cK).asPrec(p);
    HugeFloat sr = sinBySeries(s.r);
    HugeFloat cr = cosBySeries(s.r);
    return ((sr * s.cK + cr * s.sK) / (cr * s.cK - sr * s.sK)).asPrec(p);
}

// ---- dispatch: the table up to its precision, the series with guard limbs above ----

namespace {

// The table's sum carries one guard limb, and a value just past a cut can
// land on either side of it there: the sum at more limbs, cut exactly.
template <class S = floatdetail::NoSide>
HugeFloat cutByTable(const HugeFloat& x, HugeFloat (*byTable)(const HugeFloat&), S side = S())
{
    if (x.isZero())
        return byTable(x);
    return floatdetail::cutNeverExact(x.precision(), [&](int w) { return byTable(x.asPrec(w)); }, side);
}

}  // namespace

// A tiny argument is answered before the one-limb and table paths too:
// their approximations cannot tell sin x from x, nor cos x from 1, once x^2
// lies below all their guard bits.
// Sine and cosine lie inside (-1, 1) for every nonzero argument (no whole
// multiple of pi / 2 but 0 is rational), so a value at +-1 is cut just inside.
HugeFloat sin(const HugeFloat& x)
{
    const int p = x.precision();
    if (!x.isZero() && floatdetail::tinyForSeries(x, p))
        return floatdetail::nextTowardZero(x, p);
    HugeFloat fast;
    if (quad::trig(x, 0, fast))
        return fast;
    if (!useSeries(x) && !nearQuarterTurn(x))
        return cutByTable(x, sinByTable, floatdetail::InsideOne());
    return floatdetail::cutNeverExact(p, [&](int w) {
        HugeFloat sv, cv;
        sinCosReduced(x, w, sv, cv, kWantSin);
        return sv;
    }, floatdetail::InsideOne());
}

HugeFloat cos(const HugeFloat& x)
{
    const int p = x.precision();
    if (x.isZero())
        return HugeFloat(1, std::max(1, p));
    if (floatdetail::tinyForSeries(x, p))
        return floatdetail::nextTowardZero(HugeFloat(1, p), p);
    HugeFloat fast;
    if (quad::trig(x, 1, fast))
        return fast;
    if (!useSeries(x) && !nearQuarterTurn(x))
        return cutByTable(x, cosByTable, floatdetail::InsideOne());
    return floatdetail::cutNeverExact(p, [&](int w) {
        HugeFloat sv, cv;
        sinCosReduced(x, w, sv, cv, kWantCos);
        return cv;
    }, floatdetail::InsideOne());
}

HugeFloat tan(const HugeFloat& x)
{
    const int p = x.precision();
    if (!x.isZero() && floatdetail::tinyForSeries(x, p))
        return x.asPrec(p);
    HugeFloat fast;
    if (quad::trig(x, 2, fast))
        return fast;
    if (!useSeries(x) && !nearQuarterTurn(x))
        return cutByTable(x, tanByTable);
    return floatdetail::cutNeverExact(p, [&](int w) {
        HugeFloat sv, cv;
        sinCosReduced(x, w, sv, cv);
        return sv / cv;
    });
}

// ---- inverse functions -------------------------------------------------------------------

namespace {

// asin a at w limbs for 0 <= a <= 0.71: half-angle steps bring a to 0.1 or
// below, the series sums there and the result is scaled back.
HugeFloat asinCore(HugeFloat a, int w)
{
    if (a.isZero())
        return a;
    const HugeFloat one(1, w), two(2, w);
    a = a.asPrec(w);
    HugeFloat m(1, 1);
    const HugeFloat tenth(0.1, 1);
    while (a > tenth) {
        xstd::XCancel::tick(w);
        m.setExponent(floatdetail::checkedExponent(static_cast<int64_t>(m.exponent()) + 1));
        a = ((one - (one - a * a).sqrt()) / two).sqrt();
    }

    // asin a = a + sum of c_k a^(2k+1) / (2k+1), c_k = (1 3 ... (2k-1)) / (2 4 ... 2k)
    HugeFloat S(a), P(a);
    const HugeFloat a2 = a * a;
    HugeFloat c = one / two;
    // n is a small odd number: one limb holds it exactly, and products and
    // quotients with it come out as with a padded n.
    int64_t n = 3;
    const int64_t span = 64 * static_cast<int64_t>(w);
    for (;;) {
        xstd::XCancel::tick(w);
        P *= a2;
        HugeFloat t = c * P / HugeFloat(n, 1);
        if (t.isZero() || static_cast<int64_t>(S.exponent()) - t.exponent() > span)
            break;
        S += t;
        c = c * HugeFloat(n, 1) / HugeFloat(n + 1, 1);
        n += 2;
    }
    return S * m;
}

// 2 asin(sqrt((1 - a) / 2)) = acos a at w limbs, for 0.5 <= a <= 1: 1 - a
// is exact there, so a close to 1 loses nothing.
HugeFloat acosNearOne(const HugeFloat& a, int w)
{
    HugeFloat h = (HugeFloat(1, w) - a.asPrec(w)).divPow2(1).sqrt();
    return asinCore(h, w).mulPow2(1);
}

// asin |x| at w limbs for |x| <= 1.
HugeFloat asinGuarded(const HugeFloat& ax, int w)
{
    if (ax > HugeFloat(0.5, 1))
        return halfPi(w) - acosNearOne(ax, w);
    return asinCore(ax, w);
}

}  // namespace

// The arcsine and the arccosine take Newton's iteration on the sine, as
// the arctangent does on sine and cosine (one-limb arctangents take the
// arcsine's halvings and series above instead).
namespace {

// asin a for 0 <= a <= 0.5 at w limbs by Newton's iteration on the sine,
// t <- t + (a - sin t) / cos t, from a double's start, each step at twice
// the limbs of the one before (one sine and cosine pair a step, as the
// arctangent's). a - sin t is known to about the half of its limbs that t
// was correct to, and is divided at those.
HugeFloat asinNewton(const HugeFloat& a, int w)
{
    // asin a = a (1 + a^2 / 6 + ...): a^2 below the last place would also
    // pass the exponent range in the sine's series
    if (a.isZero() || floatdetail::tinyForSeries(a, w))
        return a.asPrec(w);
    int steps[40];
    int n = floatdetail::newtonLimbs(w, steps);
    const double d = a.toDouble();
    HugeFloat t = d > 1e-300 ? HugeFloat(std::asin(d), 1) : a.asPrec(1);
    while (n > 0) {
        const int l = steps[--n];
        xstd::XCancel::tick(l);
        HugeFloat tl = t.asPrec(l);
        HugeFloat sv, cv;
        sinCosReduced(tl, l, sv, cv);
        HugeFloat num = (a.precision() > l ? a.asPrec(l) : a) - sv;
        if (num.isZero()) {
            t = std::move(tl);
            continue;
        }
        const int h = std::min(l, l / 2 + 2);
        t = tl + num.asPrec(h) / cv.asPrec(h);
    }
    return t;
}

// asin a for 0 <= a <= 0.5 at w limbs from t = asin a at a sixteenth of
// the limbs: asin a = t + asin u, u = a cos t - sin t sqrt(1 - a^2) (the
// difference of two arcsines), u below 2^(-64 w / 16) a. Sine and cosine
// of the short t at w limbs leave out the bit-burst's longest chunks, and
// asin u = u + u^3 / 6 + ... needs about eight terms: together about 0.6
// of the cost of Newton's steps at w / 2 and w limbs. Every error is
// relative to a, the difference u included.
HugeFloat asinSmall(const HugeFloat& a, int w)
{
    const int m = w / 16 + 2;
    if (2 * m > w || a.isZero() || floatdetail::tinyForSeries(a, w))
        return asinNewton(a, w);
    const HugeFloat t = asinNewton(a, m).asPrec(w);
    HugeFloat sv, cv;
    sinCosReduced(t, w, sv, cv);
    const HugeFloat one(1, w);
    const HugeFloat aw = a.asPrec(w);
    const HugeFloat u = aw * cv - sv * ((one - aw) * (one + aw)).sqrt();
    if (u.isZero())
        return t;
    // term k = term k-1 u^2 (2k - 1)^2 / (2k (2k + 1)); the small factors
    // are one-limb numbers, exact at any precision
    const HugeFloat u2 = u * u;
    HugeFloat S(u), P(u);
    const int64_t span = 64 * static_cast<int64_t>(w) + 64;
    for (int64_t k = 1;; ++k) {
        xstd::XCancel::tick(w);
        P = P * u2 * HugeFloat((2 * k - 1) * (2 * k - 1), 1) / HugeFloat(2 * k * (2 * k + 1), 1);
        if (P.isZero() || static_cast<int64_t>(t.exponent()) - P.exponent() > span)
            break;
        S += P;
    }
    return t + S;
}

// acos a = 2 asin(sqrt((1 - a) / 2)) at w limbs for 0.5 <= a <= 1: 1 - a
// is exact there (a has no bit below its last place that 1 - a would
// need), so a close to 1 keeps all of its distance from 1, and the
// arcsine's argument is at most 0.5.
HugeFloat acosNewton(const HugeFloat& a, int w)
{
    return asinSmall((HugeFloat(1, w) - a.asPrec(w)).divPow2(1).sqrt(), w).mulPow2(1);
}

// asin a at w limbs for 0 < a < 1: Newton's iteration on the sine up to
// 0.5, where the cosine it divides by is at least 0.86, and pi/2 - acos a
// above, at least pi/6, so the difference costs at most two bits.
HugeFloat asinAt(const HugeFloat& a, int w)
{
    return a > HugeFloat(0.5, 1) ? halfPi(w) - acosNewton(a, w) : asinSmall(a, w);
}

}  // namespace

// The inverse functions work with guard limbs and cut them off exactly.
HugeFloat asin(const HugeFloat& x)
{
    if (x.isZero())
        return HugeFloat(0, std::max(1, x.precision()));  // the zero of the argument's precision, as sin 0
    const int p = x.precision();
    if (x.isOne())
        return halfPi(p);
    if (x.isMinusOne())
        return -halfPi(p);
    if (x > HugeFloat(1, 1) || x < HugeFloat(-1, 1))
        throw std::runtime_error("arcsin(x) only valid for -1<=x<=1");
    // asin x = x (1 + x^2 / 6 + ...): below the last place it truncates to x
    if (floatdetail::tinyForSeries(x, p))
        return x.asPrec(p);
    HugeFloat fast;
    if (quad::asin(x, fast))
        return fast;
    const HugeFloat ax = x.abs();
    HugeFloat r = floatdetail::cutNeverExact(p, [&](int w) { return asinAt(ax, w); });
    return x.isNegative() ? r.negate() : r;
}

// acos x = 2 asin(sqrt((1 - x) / 2)) above 0.5, where the result is small
// and 1 - x is exact; pi minus that of |x| below -0.5; and pi/2 - asin x
// between, at least pi/3.
HugeFloat acos(const HugeFloat& x)
{
    const int p = x.precision();
    if (x > HugeFloat(1, 1) || x < HugeFloat(-1, 1))
        throw std::runtime_error("arcsin(x) only valid for -1<=x<=1");
    if (x.isZero())
        return halfPi(p);
    if (x.isOne())
        return HugeFloat(0, p);
    HugeFloat fast;
    if (quad::acos(x, fast))
        return fast;
    const HugeFloat ax = x.abs();
    const bool nearOne = ax > HugeFloat(0.5, 1);
    return floatdetail::cutNeverExact(p, [&](int w) {
        if (nearOne) {
            HugeFloat r = acosNewton(ax, w);
            return x.isNegative() ? HugeFloat::pi(w).asPrec(w) - r : r;
        }
        HugeFloat r = asinSmall(ax, w);
        return x.isNegative() ? halfPi(w) + r : halfPi(w) - r;
    });
}

// atan x = asin(x / sqrt(1 + x^2)); above 1 it is pi/2 - atan(1/x), which
// keeps the arcsine's argument at most 0.71, away from where it is steep.
namespace {

// atan a for 0 < a <= 1 at w limbs by Newton's iteration on the tangent,
// t <- t + (a cos t - sin t) / (cos t + a sin t), from a double's start,
// each step at twice the limbs of the one before: the last costs one sine
// and cosine pair at w limbs (one reduction gives both), cheaper than
// halving the angle bit by bit.
HugeFloat atanNewton(const HugeFloat& a, int w)
{
    int steps[40];
    int n = floatdetail::newtonLimbs(w, steps);
    const double d = a.toDouble();
    HugeFloat t = d > 1e-300 ? HugeFloat(std::atan(d), 1) : a.asPrec(1);
    while (n > 0) {
        const int l = steps[--n];
        xstd::XCancel::tick(l);
        HugeFloat tl = t.asPrec(l);
        HugeFloat al = a.precision() > l ? a.asPrec(l) : a;
        HugeFloat sv, cv;
        sinCosReduced(tl, l, sv, cv);
        HugeFloat num = al * cv - sv;
        if (num.isZero()) {
            t = std::move(tl);
            continue;
        }
        t = tl + num / (cv + al * sv);
    }
    return t;
}

}  // namespace

// atan x = -atan(-x), and pi/2 - atan(1/x) above 1. A tiny x has the
// float next to it toward zero as its truncated arctangent.
HugeFloat atan(const HugeFloat& x)
{
    const int p = x.precision();
    if (x.isZero())
        return HugeFloat(0, std::max(1, p));
    if (floatdetail::tinyForSeries(x, p))
        return floatdetail::nextTowardZero(x, p);
    HugeFloat fast;
    if (quad::atan(x, fast))
        return fast;
    // Short numbers take the arcsine of a / sqrt(1 + a^2), whose few halving
    // steps cost less there than the sines and cosines of Newton's steps.
    const bool newton = p >= kAtanNewtonLimbs;
    HugeFloat r = floatdetail::cutNeverExact(p, [&](int w) {
        HugeFloat ax = x.abs().asPrec(w);
        const bool large = ax > HugeFloat(1, 1);
        if (large)
            ax = HugeFloat(1, w + 1) / ax;
        const int v = large ? w + 1 : w;
        // 1 / x of a huge x is tiny, and its arctangent is itself at v limbs
        // (its square may lie below the smallest float)
        HugeFloat t = floatdetail::tinyForSeries(ax, v) ? ax
                      : newton             ? atanNewton(ax, v)
                                           : asinGuarded(ax.asPrec(v) / (HugeFloat(1, v) + ax * ax).sqrt(), v);
        return large ? (halfPi(w + 1) - t).asPrec(w) : t.asPrec(w);
    });
    return x.isNegative() ? r.negate() : r;
}

// ---- co-functions and relations ------------------------------------------------------------

HugeFloat csc(const HugeFloat& x) { return HugeFloat(1, 1) / sin(x); }
HugeFloat sec(const HugeFloat& x) { return HugeFloat(1, 1) / cos(x); }
HugeFloat cot(const HugeFloat& x) { return HugeFloat(1, 1) / tan(x); }

int quadrant(const HugeFloat& x)
{
    if (x.isZero())
        return 0;
    HugeFloat h = halfPi(x.precision());
    HugeFloat q = (x / h).trunc();
    HugeFloat r = x - q * h;
    int64_t qi = q.toInt64();
    int n = static_cast<int>((qi < 0 ? 0 - static_cast<uint64_t>(qi) : static_cast<uint64_t>(qi)) % 4);
    return r.isNegative() ? 3 - n : n;
}

HugeFloat cosFromSin(const HugeFloat& x) { return (HugeFloat(1, 1) - x * x).sqrt(); }
HugeFloat sinFromCos(const HugeFloat& x) { return (HugeFloat(1, 1) - x * x).sqrt(); }
HugeFloat tanFromSin(const HugeFloat& x) { return x / (HugeFloat(1, 1) - x * x).sqrt(); }
HugeFloat sinFromTan(const HugeFloat& x) { return x / (HugeFloat(1, 1) + x * x).sqrt(); }
HugeFloat tanFromCos(const HugeFloat& x) { return (HugeFloat(1, 1) - x * x).sqrt() / x; }
HugeFloat cosFromTan(const HugeFloat& x) { return HugeFloat(1, 1) / (HugeFloat(1, 1) + x * x).sqrt(); }

}  // namespace huge

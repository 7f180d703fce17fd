// Logarithms, exponentials and powers.
//
// Everything rests on the base-2 pair. Up to the precision of the logarithm
// table the logarithm decides its result bits by comparing with the table's
// roots 2^(2^-i) and the exponential multiplies the roots of the set bits of
// its argument. Above the table the logarithm squares its way through the
// bits, and the exponentials reduce their argument by ln 2 and sum a Taylor
// series with guard limbs, so every bit of the argument counts.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "HugeFloatConst.h"
#include "HugeFloatCut.h"
#include "HugeFloatLimbs.h"
#include "HugeFloatLog.h"
#include "HugeFloatQuad.h"
#include "HugeFloatSeries.h"
#include "HugeInteger.h"
#include "HugeLogTable.h"
#include "HugeTuning.h"
#include "HugeWorkLimbs.h"
#include "XCancel.h"

namespace huge {

using namespace floatdetail;

namespace {

constexpr uint64_t kTopBit = 0x8000000000000000ull;

void checkLogArgument(const HugeFloat& x)
{
    if (x.isNegative() && !x.isZero())
        throw std::runtime_error("NegNumber can't be log");
    if (x.isZero())
        throw std::runtime_error("Zero can't be log");
}

// True when the q-limb mantissa m with exponent e is exactly 1.
bool isExactOne(const uint64_t* m, uint64_t q, int64_t e)
{
    return e == 0 && m[q - 1] == kTopBit && limbIsZero(m, q - 1);
}

// m = m * b over q limbs (both normalised), truncated; scratch holds 2q limbs.
// Returns 1 when the product of the mantissas reached 2.
int mulMantissa(uint64_t* m, const uint64_t* b, uint64_t q, uint64_t* scratch)
{
    limbMul(scratch, m, q, b, q);
    if (scratch[2 * q - 1] & kTopBit) {
        limbCopy(m, scratch + q, q);
        return 1;
    }
    limbShlSmall(scratch, 2 * q, 1);
    limbCopy(m, scratch + q, q);
    return 0;
}

int sqrMantissa(uint64_t* m, uint64_t q, uint64_t* scratch)
{
    limbSqr(scratch, m, q);
    if (scratch[2 * q - 1] & kTopBit) {
        limbCopy(m, scratch + q, q);
        return 1;
    }
    limbShlSmall(scratch, 2 * q, 1);
    limbCopy(m, scratch + q, q);
    return 0;
}

// Sets the fraction bit of weight 2^-i (i >= 1) in a top-aligned p-limb array.
void setFractionBit(uint64_t* f, uint64_t p, uint64_t i)
{
    uint64_t j = i - 1;
    f[p - 1 - j / 64] |= kTopBit >> (j % 64);
}

// Number of fraction bits a logarithm decides: 64p, less what the integer
// part e takes beyond one bit.
uint64_t fractionBits(uint64_t p, int64_t e)
{
    uint64_t mag = e < 0 ? static_cast<uint64_t>(-e) : static_cast<uint64_t>(e);
    uint64_t len = mag ? 64 - static_cast<uint64_t>(__builtin_clzll(mag)) : 0;
    return std::min(64 * p, 64 * p + 1 - len);
}

// The fraction bits F and the integer part e put together as F + e.
HugeFloat logResult(HugeLimbs& frac, uint64_t p, int64_t e)
{
    HugeFloat f;
    uint64_t z = limbCountLeadingZeros(frac.limbs(), p);
    if (z < 64 * p) {
        limbShl(frac.limbs(), p, z);
        frac.setExponent(checkedExponent(-static_cast<int64_t>(z) - 1));
        frac.setSignByte(0);
    } else {
        frac.setExponent(0);
    }
    f.swapLimbs(frac);
    return f + HugeFloat(e, 1);
}

// ---- guarded exponential and logarithm ---------------------------------------
//
// The functions below work at w limbs, two or more beyond the result, and
// their callers cut the value to the result's precision: the truncations
// of the series, the squarings and the Newton steps stay in the guard limbs.

// ln 2 cut to w limbs (the cache may hold more).
HugeFloat ln2At(int w)
{
    const HugeFloat& l = ln2(w);
    return static_cast<int>(l.size()) > w ? l.asPrec(w) : l;
}

// e^r at w limbs for |r| < 1: r is scaled down by 2^s to about 2^-S, the
// Taylor series summed and the sum squared s times. S grows with the square
// root of the precision, which balances the squarings against the terms;
// the s bits that the squarings cost stay inside the callers' guard limbs.
// Each term is formed only to the limbs that still reach the sum's last
// place, so the late, small terms are short products.
HugeFloat expSmall(const HugeFloat& arg, int w)
{
    if (arg.isZero())
        return HugeFloat(1, w);
    if (w >= kExpBurstLimbs)
        return expBitBurst(arg, w);
    HugeFloat r = arg.asPrec(w);
    const int64_t re = r.exponent();
    const int64_t S = std::max<int64_t>(kExpMinHalvings, static_cast<int64_t>(std::sqrt(kExpHalvingScale * w)));
    const int s = re > -S ? static_cast<int>(S + re) : 0;
    // every squaring doubles the error: s more bits, kept in extra limbs
    const int caller = w;
    w += (s + 63) / 64;
    r = arg.asPrec(w);
    r.setExponent(checkedExponent(re - s));
    const int64_t span = 64 * static_cast<int64_t>(w) + 1;
    HugeFloat sum(1, w);
    HugeFloat t(1, w);
    for (int64_t k = 1;; ++k) {
        xstd::XCancel::tick(w);
        // t <= 1, so its limbs below the sum's last place are the ones under
        // 64 w bits from the top of 1.
        int64_t drop = -static_cast<int64_t>(t.exponent()) / 64;
        int lt = static_cast<int>(std::max<int64_t>(1, w - drop));
        if (lt < w) {
            t = mulShort(t.asPrec(lt), r.asPrec(lt));
        } else {
            t = mulShort(t, r);
        }
        t /= HugeFloat(k, 1);
        if (t.isZero() || static_cast<int64_t>(sum.exponent()) - t.exponent() > span)
            break;
        sum += t;
    }
    for (int i = 0; i < s; ++i) {
        xstd::XCancel::tick(w);
        sum = mulShort(sum, sum);
    }
    return sum.asPrec(caller);
}

// 2^y at w limbs, uncut, for a y that is no integer, |y| < 2^31:
// 2^y = 2^k e^(f ln 2) with k = trunc(y) and the exact fraction f.
HugeFloat exp2Guarded(const HugeFloat& y, int w)
{
    int64_t k = y.toInt64();
    HugeFloat f = k ? y - HugeFloat(k, 1) : y;
    HugeFloat r = f.asPrec(std::max(f.precision(), w)) * ln2At(w);
    return scaleBy2(expSmall(r, w), k);
}

// e^x at w limbs, uncut: x = k ln 2 + r with |r| < ln 2. ln 2 carries one
// limb more than the rest, for the up to 31 bits that k multiplies its
// error by.
HugeFloat expGuarded(const HugeFloat& x, int w)
{
    if (x.isZero())
        return HugeFloat(1, w);
    const HugeFloat l2 = ln2At(w + 1);
    HugeFloat t = x / l2;
    if (t.exponent() >= 31) {
        if (x.isNegative())
            return HugeFloat(0, w);  // below the smallest float
        throw std::runtime_error("exponent overflow");
    }
    int64_t k = t.toInt64();
    HugeFloat r = x.asPrec(std::max(x.precision(), w + 1));
    if (k)
        r -= HugeFloat(k, 1) * l2;
    return scaleBy2(expSmall(r, w), k);
}

// ln(1 + d) = 2 atanh(d / (2 + d)) at w limbs, for a tiny d (|d| < 2^-32):
// each term gains at least 64 bits.
HugeFloat lnOnePlusTiny(const HugeFloat& d, int w)
{
    HugeFloat u = d.asPrec(w) / (HugeFloat(2, w) + d);
    const HugeFloat u2 = u * u;
    return floatdetail::oddSeries(u, w, [&u2](HugeFloat& t) { t *= u2; }).mulPow2(1);
}

// ln m at w limbs for m in [0.7, 1.42), m != 1, by the arithmetic-geometric
// mean: for s = m 2^k with s^2 far beyond 2^(64v), ln s = pi / (2 AGM(1, 4/s))
// to within 2^-(64v), and ln m = ln s - k ln 2. Each step of the mean is a
// product and a square root, and the steps double the agreeing bits of a
// and b, so about log2 of the bits of steps in all: far fewer full-width
// operations than the exponentials of Newton's iteration. ln s is some
// 2^15 times larger than ln m, which one more limb absorbs; the error is a
// few units of 2^-64w, absolute, like lnNearOne's.
HugeFloat lnByAgm(const HugeFloat& m, int w)
{
    const int v = w + 1;
    const int64_t bits = 64 * static_cast<int64_t>(v);
    const int64_t k = bits / 2 + 16;
    HugeFloat b = HugeFloat(4, v) / m.asPrec(v);
    b.setExponentChecked(static_cast<int64_t>(b.exponent()) - k);
    HugeFloat a(1, v);
    for (;;) {
        xstd::XCancel::tick(v);
        const HugeFloat d = a - b;
        const bool close = d.isZero() || static_cast<int64_t>(d.exponent()) < static_cast<int64_t>(a.exponent()) - bits / 2 - 2;
        HugeFloat next = (a + b).divPow2(1);
        if (close) {
            a = std::move(next);
            break;
        }
        b = (a * b).sqrt();
        a = std::move(next);
    }
    const HugeFloat& pi = HugeFloat::pi(v);
    HugeFloat lnS = (pi.asPrec(v) / a).divPow2(1);
    return (lnS - HugeFloat(k, 1) * ln2At(v + 1)).asPrec(w);
}

// ln m at w limbs for m in [0.7, 1.42), m != 1, by Newton's iteration
// y <- y + m e^-y - 1 on a double's start. Each step doubles the correct
// bits, so the steps run at limb counts that double up to w and only the
// last one costs a full exponential. Its error is a few units of 2^-64w,
// absolute.
HugeFloat lnNearOne(const HugeFloat& m, int w)
{
    // m - 1 is exact with one more limb: a difference keeps the limbs of
    // its operands from the place of the larger one, here 1, and m < 1
    // has its lowest bit one place further down.
    HugeFloat d = m.asPrec(m.precision() + 1) - HugeFloat(1, 1);
    if (d.exponent() < kLnSeriesExponent)
        return lnOnePlusTiny(d, w);
    if (w >= kLnAgmLimbs)
        return lnByAgm(m, w);
    int steps[40];
    int n = floatdetail::newtonLimbs(w, steps);
    const HugeFloat one(1, 1);
    HugeFloat y(std::log1p(d.toDouble()), 1);
    while (n > 0) {
        int l = steps[--n];
        xstd::XCancel::tick(l);
        HugeFloat yl = y.asPrec(l);
        HugeFloat ml = m.precision() > l ? m.asPrec(l) : m;
        HugeFloat c = ml * expSmall(-yl, l) - one;
        y = (yl + c).asPrec(l);
    }
    return y;
}

}  // namespace

// x = m 2^e with m in [0.7, 1.42). When e is 0 the result is about m - 1
// and the guard grows by the leading zero bits of m - 1, since the Newton
// steps are exact to a fixed absolute place; the series that takes a tiny
// m - 1 (below 2^kLnSeriesExponent) is exact to its own last place and
// needs no more (a guard of p limbs more for an m - 1 of 2^-64p would
// take the largest floats' work beyond what a block holds).
HugeFloat floatdetail::logGuarded(const HugeFloat& x, int p, bool base2)
{
    checkLogArgument(x);
    int64_t e = x.exponent();
    HugeFloat m(x);
    m.setExponent(0);
    if (m.isOne()) {
        if (base2 || e == 0)
            return HugeFloat(base2 ? e : 0, p);
        return HugeFloat(e, 1) * ln2At(p + 2);
    }
    if (m > HugeFloat(1.4142135623730951, 1)) {
        m.setExponent(-1);
        ++e;
    }
    int w = p + 2;
    if (e == 0) {
        HugeFloat d = m - HugeFloat(1, 1);
        if (d.exponent() >= kLnSeriesExponent)
            w += static_cast<int>((-static_cast<int64_t>(d.exponent()) + 63) / 64);
    }
    HugeFloat l = lnNearOne(m, w);
    if (base2) {
        l = l / ln2At(w);
        return e ? HugeFloat(e, 1) + l : l;
    }
    return e ? HugeFloat(e, 1) * ln2At(w + 1) + l : l;
}

// 1 + d is exact at the limbs from 1 (or d's top) down to d's last bit, so
// a d near -1 keeps every bit of 1 + d.
HugeFloat floatdetail::lnOnePlus(const HugeFloat& d, int w)
{
    // ln(1 + d) = d - d^2/2 + ...: with d^2 below d's last place the value
    // lies just below d, which a positive d shows as the place below it (its
    // series would form d^3, which may fall below the smallest float). d
    // keeps its own limbs: the caller's cut reads them.
    if (tinyForSeries(d, d.precision()))
        return d.isNegative() ? d : nextTowardZero(d, d.precision());
    if (d.exponent() < kLnSeriesExponent)
        return lnOnePlusTiny(d, w);
    const int below = d.exponent() < 0 ? static_cast<int>((-static_cast<int64_t>(d.exponent()) + 63) / 64) : 0;
    const HugeFloat s = HugeFloat(1, 1) + d.asPrec(std::max(d.precision(), w + 1) + below + 1);
    return logGuarded(s, w, false);
}

// ---- exact logarithms to a base ---------------------------------------------------

namespace {

// x = odd 2^exp, odd an odd integer (or 1).
struct OddPart {
    HugeInteger odd;
    int64_t exp;
};

OddPart oddPart(const HugeFloat& x)
{
    const uint64_t n = static_cast<uint64_t>(x.precision());
    const uint64_t tz = limbCountTrailingZeros(x.mantissa(), n);
    OddPart r;
    r.odd = mantissaOf(x);
    r.odd.shiftRight(tz);
    r.odd.trim();
    r.exp = lastPlace(x) + static_cast<int64_t>(tz);
    return r;
}

// The float c as m / 2^k with a whole m and k >= 0 (m holds c's powers of
// two when c is a whole number); false beyond 62 bits of m or 2^-40,
// which no exact logarithm reaches.
bool asFraction(const HugeFloat& c, int64_t& m, int64_t& k)
{
    const OddPart f = oddPart(c);
    if (f.odd.bitLength() > 62 || f.exp < -40 || f.exp > 62 - f.odd.bitLength())
        return false;
    m = f.odd.toInt64();
    k = 0;
    if (f.exp >= 0)
        m <<= f.exp;
    else
        k = -f.exp;
    if (c.isNegative())
        m = -m;
    return true;
}

}  // namespace

// x = X 2^u, b = B 2^v with X, B odd. With m / n in lowest terms
// (n = 2^k), x^n = b^m holds when both are powers of two and u n = v m, or
// when X = C^m and B = C^n for one odd C > 1 and again u n = v m.
bool floatdetail::isExactLog(const HugeFloat& x, const HugeFloat& b, const HugeFloat& c)
{
    if (c.isZero())
        return x.isOne();
    int64_t m, k;
    if (!asFraction(c, m, k))
        return false;
    const OddPart X = oddPart(x), B = oddPart(b);
    const bool xTwo = X.odd.isOne(), bTwo = B.odd.isOne();
    if (xTwo != bTwo)
        return false;
    const __int128 n = static_cast<__int128>(1) << k;
    if (static_cast<__int128>(X.exp) * n != static_cast<__int128>(B.exp) * m)
        return false;
    if (xTwo)
        return true;
    // X, B > 1: m > 0, and X = C^m >= 3^m
    if (m <= 0 || m > X.odd.bitLength() || k > 30 || (int64_t(1) << k) > B.odd.bitLength())
        return false;
    HugeInteger C = B.odd;
    for (int64_t i = 0; i < k; ++i) {
        HugeInteger r = C.sqrt();
        r.trim();
        if (!(r * r == C))
            return false;
        C = std::move(r);
    }
    // C^m has from m (bits(C) - 1) + 1 to m bits(C) bits
    const int64_t bc = C.bitLength(), bx = X.odd.bitLength();
    if (m * (bc - 1) + 1 > bx || m * bc < bx)
        return false;
    return C.pow(HugeInteger(m, 1)) == X.odd;
}

// ---- base-2 logarithm ---------------------------------------------------------

namespace {

uint64_t lastTableIndex()
{
    return hugeLogTable.count ? hugeLogTable.count - 1 : 0;
}

HugeFloat log2ByTableAt(const HugeFloat& x)
{
    const uint64_t p = x.size();
    const int64_t e = x.exponent();
    HugeFloat m(x);
    m.setExponent(0);
    if (m.isOne())
        return HugeFloat(e, static_cast<int>(p));
    const uint64_t T = static_cast<uint64_t>(hugeLogTable.prec);
    // The table holds the indexes 0 .. count - 1 and is never read beyond.
    const uint64_t N = std::min(fractionBits(p, e), lastTableIndex());
    HugeLimbs frac = zeroBlock(p);
    HugeLimbs scratch;
    scratch.resize(2 * p, false);
    uint64_t* mm = m.mantissa();
    int64_t me = 0;
    for (uint64_t i = 1; i <= N; ++i) {
        xstd::XCancel::tick(static_cast<int32_t>(p));
        const HugeFloat& root = hugeLogTable.root[i];
        int64_t re = root.exponent();
        int c = me != re ? (me < re ? -1 : 1) : limbCompare(mm, root.limbs() + (T - p), p);
        if (c < 0)
            continue;
        setFractionBit(frac.limbs(), p, i);
        if (c == 0)
            break;
        const HugeFloat& inv = hugeLogTable.invRoot[i];
        me += inv.exponent() + mulMantissa(mm, inv.limbs() + (T - p), p, scratch.limbs());
        if (isExactOne(mm, p, me))
            break;
    }
    return logResult(frac, p, e);
}

HugeFloat log2BySquaringAt(const HugeFloat& x)
{
    const uint64_t p = x.size();
    const int64_t e = x.exponent();
    HugeFloat m(x);
    m.setExponent(0);
    if (m.isOne())
        return HugeFloat(e, static_cast<int>(p));
    const uint64_t N = fractionBits(p, e);
    HugeLimbs frac = zeroBlock(p);
    HugeLimbs scratch;
    scratch.resize(2 * p, false);
    uint64_t* mm = m.mantissa();
    for (uint64_t i = 1; i <= N; ++i) {
        xstd::XCancel::tick(static_cast<int32_t>(p));
        // m stays in [1, 2): a square of 2 or more is halved back.
        if (sqrMantissa(mm, p, scratch.limbs()))
            setFractionBit(frac.limbs(), p, i);
        if (isExactOne(mm, p, 0))
            break;
    }
    return logResult(frac, p, e);
}

}  // namespace

// The two bit-by-bit methods make one truncated product per bit, and their
// errors add up to some thousands of units of the working precision; they
// work with one guard limb and cut it off (the table method only below the
// table's precision, where the table holds that limb).
HugeFloat log2ByTable(const HugeFloat& x)
{
    checkLogArgument(x);
    const int p = x.precision();
    hugeLogTable.ready();
    const int T = hugeLogTable.prec;
    if (p > T)  // the table has no entries that long
        return log2BySquaring(x);
    return log2ByTableAt(x.asPrec(std::min(p + 1, T))).asPrec(p);
}

HugeFloat log2BySquaring(const HugeFloat& x)
{
    checkLogArgument(x);
    const int p = x.precision();
    const HugeWorkLimbs work;  // the guard limb, beyond a block at the largest precision
    return log2BySquaringAt(x.asPrec(p + 1)).asPrec(p);
}

// The logarithms themselves take neither: Newton's iteration on the
// exponential is both faster and exact to the guard limbs. logGuarded(x, q)
// works at q + 2 limbs, so asked for w - 2 it gives a w-limb value.
// Away from 1 and the powers of two, which give whole numbers, neither
// logarithm is ever a p-limb number.
HugeFloat HugeFloat::log2() const
{
    const int p = precision();
    checkLogArgument(*this);
    HugeFloat m(*this);
    m.setExponent(0);
    if (m.isOne())
        return HugeFloat(static_cast<int64_t>(exponent()), p);
    HugeFloat fast;
    if (quad::log(*this, true, fast))
        return fast;
    return cutNeverExact(p, [&](int w) { return logGuarded(*this, w - 2, true); });
}

HugeFloat HugeFloat::ln() const
{
    const int p = precision();
    checkLogArgument(*this);
    if (isOne())
        return HugeFloat(0, p);
    HugeFloat fast;
    if (quad::log(*this, false, fast))
        return fast;
    return cutNeverExact(p, [&](int w) { return logGuarded(*this, w - 2, false); });
}

HugeFloat ln(const HugeFloat& x)
{
    return x.ln();
}

namespace {

// log_b x where it is known without approximating it: 0 for x = 1, and the
// quotient of the exponents for two powers of two (a fraction such as 1/3
// is truncated by the division). A base of 1 has the logarithm 0 and fails
// as the division by it would.
bool logAnsweredFirst(const HugeFloat& x, const HugeFloat& b, int p, HugeFloat& out)
{
    checkLogArgument(x);
    checkLogArgument(b);
    if (b.isOne())
        throw std::runtime_error("div by zero");
    if (x.isOne()) {
        out = HugeFloat(0, p);
        return true;
    }
    HugeFloat mx(x), mb(b);
    mx.setExponent(0);
    mb.setExponent(0);
    if (!mx.isOne() || !mb.isOne())
        return false;
    out = HugeFloat(static_cast<int64_t>(x.exponent()), p) / HugeFloat(static_cast<int64_t>(b.exponent()), 1);
    return true;
}

}  // namespace

// Logarithms to a base follow the rule of ln: truncated exactly, with the
// values that are floats (log(10, 1000) = 3, log(8, 2) is no float but
// log(4, 8) = 1.5 is) recognised at the boundary they sit on.
HugeFloat HugeFloat::log10() const
{
    const int p = precision();
    const HugeFloat ten(10, 1);
    HugeFloat first;
    if (quad::logRatio(*this, ten, first) || logAnsweredFirst(*this, ten, p, first))
        return first;
    return cutNeverExact(p, [&](int w) {
        HugeFloat l = logGuarded(*this, w - 2, true);
        return l / HugeFloat::log2Of10(w).asPrec(w);
    }, ExactLogSide{*this, ten, 0});
}

// At the larger of the two precisions, like a quotient.
HugeFloat HugeFloat::log(HugeFloat base) const
{
    const int p = std::max(precision(), base.precision());
    HugeFloat first;
    if (quad::logRatio(*this, base, first) || logAnsweredFirst(*this, base, p, first))
        return first;
    return cutNeverExact(p, [&](int w) {
        HugeFloat l = logGuarded(*this, w - 2, true);
        HugeFloat lb = logGuarded(base, w - 2, true);
        return l.asPrec(w) / lb.asPrec(w);
    }, ExactLogSide{*this, base, 0});
}

// ---- exponentials ---------------------------------------------------------------

HugeFloat exp2(HugeFloat y, uint64_t prec)
{
    const uint64_t q = prec ? prec : y.size();
    // 2^y leaves the 32-bit exponent range once |y| reaches 2^31: below the
    // smallest float it truncates to 0, above the largest it fails.
    if (!y.isZero() && y.exponent() >= 31) {
        if (!y.isNegative())
            throw std::runtime_error("exponent overflow");
        if (!(y == HugeFloat(INT32_MIN, 1)))  // 2^-2^31 is the smallest float
            return HugeFloat(0, static_cast<int>(std::max<uint64_t>(q, 1)));
    }
    if (y.isInteger())
        return pow(HugeFloat(2, 1), y.toInteger());
    HugeFloat fast;
    if (q == 1 && quad::exp2(y, fast))
        return fast;
    return cutNeverExact(static_cast<int>(q), [&](int w) { return exp2Guarded(y, w); }, OffOne{!y.isNegative()});
}

HugeFloat exp(const HugeFloat& x)
{
    if (x.isZero())
        return HugeFloat(1, std::max(1, x.precision()));
    // e^x leaves the 32-bit exponent range long before |x| reaches 2^31:
    // say so before any work at the argument's (possibly huge) precision. A
    // value below the smallest float truncates to 0.
    const int p = x.precision();
    if (x.exponent() >= 31) {
        if (x.isNegative())
            return HugeFloat(0, p);
        throw std::runtime_error("exponent overflow");
    }
    // |x| < 2^-64p: e^x lies strictly between 1 and the float next to it
    // (above 1 for x > 0, below for x < 0), beyond what any guard limbs see.
    if (static_cast<int64_t>(x.exponent()) < -64 * static_cast<int64_t>(p))
        return x.isNegative() ? nextTowardZero(HugeFloat(1, p), p) : HugeFloat(1, p);
    HugeFloat fast;
    if (quad::exp(x, fast))
        return fast;
    return cutNeverExact(p, [&](int w) { return expGuarded(x, w); }, OffOne{!x.isNegative()});
}

HugeFloat HugeFloat::exp() const
{
    return huge::exp(*this);
}

// ---- powers ---------------------------------------------------------------------------

namespace {

}  // namespace

// E even and M = 1 modulo 8, as every odd square is.
bool floatdetail::mayBeSquare(const HugeFloat& r)
{
    const uint64_t n = static_cast<uint64_t>(r.precision());
    const uint64_t tz = limbCountTrailingZeros(r.mantissa(), n);
    const int64_t e = lastPlace(r) + static_cast<int64_t>(tz);
    const uint64_t* m = r.mantissa();
    const uint64_t i = tz / 64, s = tz % 64;
    uint64_t low = m[i] >> s;  // the lowest bits of M
    if (s > 61 && i + 1 < n)
        low |= m[i + 1] << (64 - s);
    return (e & 1) == 0 && (low & 7) == 1;
}

namespace {

// x^y when it is a rational number, which is when x is a perfect 2^m-th
// power for y = k / 2^m (k odd): x^y is then (x^(1/2^m))^k, a whole power of
// a p-limb float. Each square root is exact or the chain ends; an odd
// mantissa of b bits has at most log2 b of them, a power of two at most 31.
bool rationalPower(const HugeFloat& x, const HugeFloat& y, HugeFloat& out)
{
    const int p = x.precision();
    const int64_t lowest = lastPlace(y) + static_cast<int64_t>(limbCountTrailingZeros(y.mantissa(), y.precision()));
    const int64_t m = -lowest;  // y = k 2^-m, m >= 1 for a y that is no integer
    HugeFloat r(x);
    for (int64_t i = 0; i < m; ++i) {
        if (!mayBeSquare(r))
            return false;
        HugeFloat s = r.sqrt();
        const HugeFloat wide = s.asPrec(2 * p);
        if (!(wide * wide == r))
            return false;
        r = std::move(s);
    }
    out = pow(r.asPrec(p), y.mulPow2(static_cast<uint32_t>(m)).toInteger());
    return true;
}

// x^n for a whole float n. A base other than 0 and +-1 of p limbs has
// |log2 |x|| >= 2^-64p (1 + 2^(1-64p) and 1 - 2^-64p are the nearest to 1),
// so an n of more than 64p + 34 bits puts its power beyond the exponent
// range, where the power's scale |n log2 |x|| passes 2^33: such a power
// is 0 or fails as the range rule says, and 0^n and (+-1)^n go by n's sign
// and parity, all without the integer of n, which may be far beyond any
// number's size (2.0 ** 2 ** 30). A shorter n is a whole power of its
// integer, which takes up to a limb more than a block at the largest
// precision.
HugeFloat wholePowerOf(const HugeFloat& x, const HugeFloat& n)
{
    const int p = std::max(x.precision(), 1);
    const int64_t bits = n.isZero() ? 0 : static_cast<int64_t>(n.exponent()) + 1;
    if (bits <= 64 * static_cast<int64_t>(p) + 34) {
        const HugeWorkLimbs work;
        return pow(x, n.toInteger());
    }
    if (x.isZero()) {
        if (n.isNegative())
            throw std::runtime_error("div by zero");
        return HugeFloat(0, p);
    }
    if (x.isOne() || x.isMinusOne())
        return HugeFloat(x.isMinusOne() && wholeLowBits(n, 1) ? -1 : 1, p);
    if ((x.exponent() < 0) != n.isNegative())
        return HugeFloat(0, p);  // below the smallest float
    throw std::runtime_error("exponent overflow");
}

}  // namespace

// A whole exponent goes to the repeated squaring, which needs no logarithm
// and so takes zero and negative bases; so does a power that is rational
// (9^0.5 = 3). Any other is 2^(y log2 x), never a p-limb number, above 1
// where y log2 x > 0 and below it where y log2 x < 0.
HugeFloat pow(const HugeFloat& x, const HugeFloat& y)
{
    if (y.isInteger())
        return wholePowerOf(x, y);
    const int p = x.precision();
    if (x.isZero()) {
        // 0^y is 0 for y > 0; for y < 0 it is 1 / 0
        if (y.isNegative())
            throw std::runtime_error("div by zero");
        return HugeFloat(0, std::max(p, 1));
    }
    checkLogArgument(x);
    if (x.isOne())
        return HugeFloat(1, p);
    HugeFloat exact;
    if (rationalPower(x, y, exact))
        return exact;
    const bool above = (HugeFloat(1, 1) < x) != y.isNegative();
    // The logarithm's error is multiplied by y log2 x, the result's exponent
    // of up to 31 bits: one more limb covers that.
    return cutNeverExact(p, [&](int w) {
        HugeFloat t = logGuarded(x, w - 1, true) * y;
        if (t.exponent() >= 31) {
            if (t.isNegative())
                return HugeFloat(0, w);  // below the smallest float
            throw std::runtime_error("exponent overflow");
        }
        if (t.isInteger())
            return pow(HugeFloat(2, w), t.toInteger());
        return exp2Guarded(t, w);
    }, OffOne{above});
}

HugeFloat HugeFloat::pow(const HugeFloat& y) const
{
    return huge::pow(*this, y);
}

}  // namespace huge

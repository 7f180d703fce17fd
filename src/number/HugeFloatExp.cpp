// Logarithms, exponentials and powers.
//
// Everything rests on the base-2 pair. Up to the precision of the logarithm
// table the logarithm decides its result bits by comparing with the table's
// roots 2^(2^-i) and the exponential multiplies the roots of the set bits of
// its argument. Above the table the logarithm squares its way through the
// bits, and the exponentials reduce their argument by ln 2 and sum a Taylor
// series with guard limbs, so every bit of the argument counts.

#include <algorithm>
#include <stdexcept>

#include "HugeFloatLimbs.h"
#include "HugeInteger.h"
#include "HugeLogTable.h"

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
    limbMul(m, q, b, q, scratch);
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
    limbSqr(m, q, scratch);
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

// ---- table-free exponential ------------------------------------------------

// ln 2 at prec limbs as 2 atanh(1/3) = sum of 2 / ((2k+1) 3^(2k+1)), summed
// with one guard limb; kept for later requests of no more limbs.
const HugeFloat& ln2(int prec)
{
    static HugeFloat cache;
    if (!cache.isNull() && static_cast<int>(cache.size()) >= prec)
        return cache;
    int w = prec + 1;
    const HugeFloat nine(9, 1);
    HugeFloat t = HugeFloat(2, w) / HugeFloat(3, 1);
    HugeFloat sum(t);
    for (int64_t k = 1;; ++k) {
        t /= nine;
        HugeFloat term = t / HugeFloat(2 * k + 1, 1);
        if (static_cast<int64_t>(sum.exponent()) - term.exponent() > 64 * static_cast<int64_t>(w) + 1)
            break;
        sum += term;
    }
    cache = sum.asPrec(prec);
    return cache;
}

// e^r at w limbs for |r| < 1: r is scaled down by 2^s, the Taylor series
// summed and the sum squared s times. The callers carry two guard limbs, far
// more than the s bits the squarings cost.
HugeFloat expSmall(const HugeFloat& arg, int w)
{
    if (arg.isZero())
        return HugeFloat(1, w);
    HugeFloat r = arg.asPrec(w);
    int64_t re = r.exponent();
    int s = re > -48 ? static_cast<int>(48 + re) : 0;
    r.setExponent(checkedExponent(re - s));
    const int64_t span = 64 * static_cast<int64_t>(w) + 1;
    HugeFloat sum(1, w);
    HugeFloat t(1, w);
    for (int64_t k = 1;; ++k) {
        t *= r;
        t /= HugeFloat(k, 1);
        if (t.isZero() || static_cast<int64_t>(sum.exponent()) - t.exponent() > span)
            break;
        sum += t;
    }
    for (int i = 0; i < s; ++i)
        sum *= sum;
    return sum;
}

// 2^k * m, the exponent checked.
HugeFloat scaleBy2(HugeFloat m, int64_t k)
{
    m.setExponent(checkedExponent(static_cast<int64_t>(m.exponent()) + k));
    return m;
}

// 2^y at q limbs for a y that is no integer, |y| < 2^31.
HugeFloat exp2Reduced(const HugeFloat& y, int q)
{
    int w = q + 2;
    int64_t k = y.toInt64();
    HugeFloat f = k ? y - HugeFloat(k, 1) : y;
    HugeFloat r = f.asPrec(std::max(f.precision(), w)) * ln2(w);
    return scaleBy2(expSmall(r, w), k).asPrec(q);
}

// e^x at q limbs: x = k ln 2 + r with |r| < ln 2.
HugeFloat expReduced(const HugeFloat& x, int q)
{
    if (x.isZero())
        return HugeFloat(1, q);
    int w = q + 2;
    const HugeFloat& l2 = ln2(w + 1);
    HugeFloat t = x / l2;
    if (t.exponent() >= 31)
        throw std::runtime_error("exponent overflow");
    int64_t k = t.toInt64();
    HugeFloat r = x.asPrec(w + 1);
    if (k)
        r -= HugeFloat(k, 1) * l2;
    return scaleBy2(expSmall(r, w), k).asPrec(q);
}

uint64_t tablePrecision()
{
    return hugeLogTable.prec > 0 ? static_cast<uint64_t>(hugeLogTable.prec) : 0;
}

uint64_t lastTableIndex()
{
    return hugeLogTable.count ? hugeLogTable.count - 1 : 0;
}

}  // namespace

// ---- base-2 logarithm ---------------------------------------------------------

HugeFloat log2ByTable(const HugeFloat& x)
{
    checkLogArgument(x);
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

HugeFloat log2BySquaring(const HugeFloat& x)
{
    checkLogArgument(x);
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
        // m stays in [1, 2): a square of 2 or more is halved back.
        if (sqrMantissa(mm, p, scratch.limbs()))
            setFractionBit(frac.limbs(), p, i);
        if (isExactOne(mm, p, 0))
            break;
    }
    return logResult(frac, p, e);
}

HugeFloat HugeFloat::log2() const
{
    if (size() <= tablePrecision())
        return log2ByTable(*this);
    return log2BySquaring(*this);
}

HugeFloat HugeFloat::ln() const
{
    HugeFloat l = log2();
    int p = precision();
    return l / HugeFloat::log2OfE(p).asPrec(p);
}

HugeFloat ln(const HugeFloat& x)
{
    return x.ln();
}

HugeFloat HugeFloat::log10() const
{
    HugeFloat l = log2();
    int p = precision();
    return l / HugeFloat::log2Of10(p).asPrec(p);
}

HugeFloat HugeFloat::log(HugeFloat base) const
{
    HugeFloat l = log2();
    return l / base.log2();
}

// ---- exponentials ---------------------------------------------------------------

HugeFloat exp2(HugeFloat y, uint64_t prec)
{
    // 2^y leaves the 32-bit exponent range once |y| reaches 2^31.
    if (!y.isZero() && y.exponent() >= 31)
        throw std::runtime_error("exponent overflow");
    if (y.isInteger())
        return pow(HugeFloat(2, 1), y.toInteger());
    const uint64_t q = prec ? prec : y.size();
    const uint64_t T = tablePrecision();
    if (q > T)
        return exp2Reduced(y, static_cast<int>(q));

    const bool negative = y.isNegative();
    const uint64_t n = y.size();
    const int64_t e = y.exponent();
    const uint64_t* ym = y.mantissa();
    // R = 2^floor(|y|)
    uint64_t whole = 0;
    if (e >= 0)
        whole = ym[n - 1] >> (63 - e);
    HugeFloat R(1, static_cast<int>(q));
    R.setExponent(static_cast<int32_t>(whole));

    // Mantissa bit j (0 = the leading one) has weight 2^-(j - e). The walk
    // runs from the first fraction bit to the lowest set bit, and never
    // beyond the last table entry.
    const uint64_t lowest = 64 * n - 1 - limbCountTrailingZeros(ym, n);
    const uint64_t first = e >= 0 ? 1 : static_cast<uint64_t>(-e);
    const int64_t lastIndex = static_cast<int64_t>(lowest) - e;
    const uint64_t end = std::min<uint64_t>(static_cast<uint64_t>(lastIndex), lastTableIndex());
    HugeLimbs scratch;
    scratch.resize(2 * q, false);
    uint64_t* rm = R.mantissa();
    int64_t re = R.exponent();
    for (uint64_t i = first; i <= end; ++i) {
        uint64_t j = static_cast<uint64_t>(static_cast<int64_t>(i) + e);
        if (!((ym[n - 1 - j / 64] >> (63 - j % 64)) & 1))
            continue;
        const HugeFloat& root = hugeLogTable.root[i];
        re += root.exponent() + mulMantissa(rm, root.limbs() + (T - q), q, scratch.limbs());
    }
    R.setExponent(checkedExponent(re));
    if (negative)
        return HugeFloat(1, static_cast<int>(q)) / R;
    return R;
}

HugeFloat exp(const HugeFloat& x)
{
    if (x.isZero())
        return HugeFloat(1, 1);
    const uint64_t p = x.size();
    if (p > tablePrecision())
        return expReduced(x, static_cast<int>(p));
    int ip = static_cast<int>(p);
    return exp2(x * HugeFloat::log2OfE(ip).asPrec(ip), p);
}

HugeFloat HugeFloat::exp() const
{
    return huge::exp(*this);
}

// ---- powers ---------------------------------------------------------------------------

// A whole exponent goes to the repeated squaring, which needs no logarithm
// and so takes zero and negative bases; any other exponent is 2^(y log2 x).
HugeFloat pow(const HugeFloat& x, const HugeFloat& y)
{
    if (y.isInteger())
        return pow(x, y.toInteger());
    const uint64_t p = x.size();
    if (p <= tablePrecision())
        return exp2(x.log2() * y, p);
    checkLogArgument(x);
    // One guard limb in the logarithm: its error is multiplied by y.
    HugeFloat t = log2BySquaring(x.asPrec(static_cast<int>(p + 1))) * y;
    if (t.exponent() >= 31)
        throw std::runtime_error("exponent overflow");
    if (t.isInteger())
        return pow(HugeFloat(2, static_cast<int>(p)), t.toInteger());
    return exp2Reduced(t, static_cast<int>(p));
}

HugeFloat HugeFloat::pow(const HugeFloat& y) const
{
    return huge::pow(*this, y);
}

}  // namespace huge

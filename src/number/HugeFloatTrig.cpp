// Trigonometric and inverse trigonometric functions.
//
// Up to the precision of the trigonometric table the argument is split into
// a whole number of table steps and a remainder below one step; the table's
// sine and cosine are combined with short series of the remainder by angle
// addition. Above it the argument is reduced by pi and the Taylor series
// summed in full, with one guard limb cut off at the end. The inverse
// functions rest on one arcsine that halves the angle until the argument is
// at most 0.1 and then sums its series.

#include <stdexcept>

#include "HugeFloatLimbs.h"
#include "HugeTrigTable.h"

namespace huge {

namespace {

bool useSeries(const HugeFloat& x)
{
    int32_t t = hugeTrigTable.prec;
    return t <= 0 || x.size() > static_cast<uint32_t>(t);
}

// Pi cut to p limbs.
HugeFloat piAt(int p)
{
    return HugeFloat::pi(p).asPrec(p);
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
// count; kept in one limb, the division by them is a single pass over t
// and gives the same truncated quotient as a divisor padded to p limbs.
void sumSeries(const HugeFloat& r, HugeFloat& S, HugeFloat& t, int64_t n, int p)
{
    const HugeFloat r2 = r * r;
    const int64_t span = 64 * static_cast<int64_t>(p);
    bool subtract = true;
    for (;;) {
        t = t * r2 / HugeFloat((n + 1) * (n + 2), 1);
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

// The table entry k with q = trunc(x / step), r = x - q step.
struct TableSplit {
    HugeFloat r;
    HugeFloat sK;
    HugeFloat cK;
};

TableSplit splitByTable(const HugeFloat& x)
{
    const int p = x.precision();
    HugeFloat s = hugeTrigTable.step.asPrec(p);
    HugeFloat q = (x / s).trunc();
    TableSplit out;
    out.r = x - q * s;
    // q modulo count, taken into 0 .. count - 1; count divides 2^64, so the
    // lowest limb of |q| decides.
    const uint64_t count = static_cast<uint64_t>(hugeTrigTable.count);
    uint64_t low = static_cast<uint64_t>(q.toInt64());
    bool negative = q.isNegative() && !q.isZero();
    uint64_t mag = negative ? 0 - low : low;
    uint64_t k = mag % count;
    if (negative && k)
        k = count - k;
    out.sK = hugeTrigTable.sin[k].asPrec(p);
    out.cK = hugeTrigTable.cos[k].asPrec(p);
    return out;
}

HugeFloat halfPi(int p)
{
    HugeFloat h = piAt(p);
    h.setExponent(h.exponent() - 1);
    return h;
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
    if (x.isZero())
        return HugeFloat(0, x.precision());
    TableSplit s = splitByTable(x);
    if (s.r.isZero())
        return s.sK;
    return sinBySeries(s.r) * s.cK + cosBySeries(s.r) * s.sK;
}

HugeFloat cosByTable(const HugeFloat& x)
{
    if (x.isZero())
        return HugeFloat(1, x.precision());
    TableSplit s = splitByTable(x);
    if (s.r.isZero())
        return s.cK;
    return cosBySeries(s.r) * s.cK - sinBySeries(s.r) * s.sK;
}

HugeFloat tanByTable(const HugeFloat& x)
{
    if (x.isZero())
        return HugeFloat(0, x.precision());
    TableSplit s = splitByTable(x);
    if (s.r.isZero())
        return s.sK / s.cK;
    HugeFloat sr = sinBySeries(s.r);
    HugeFloat cr = cosBySeries(s.r);
    return (sr * s.cK + cr * s.sK) / (cr * s.cK - sr * s.sK);
}

// ---- dispatch: the table up to its precision, the series with a guard limb above ----

HugeFloat sin(const HugeFloat& x)
{
    if (!useSeries(x))
        return sinByTable(x);
    const int p = x.precision();
    return sinBySeries(x.asPrec(p + 1)).asPrec(p);
}

HugeFloat cos(const HugeFloat& x)
{
    if (!useSeries(x))
        return cosByTable(x);
    const int p = x.precision();
    return cosBySeries(x.asPrec(p + 1)).asPrec(p);
}

HugeFloat tan(const HugeFloat& x)
{
    if (!useSeries(x))
        return tanByTable(x);
    const int p = x.precision();
    return tanBySeries(x.asPrec(p + 1)).asPrec(p);
}

// ---- inverse functions -------------------------------------------------------------------

HugeFloat asin(const HugeFloat& x)
{
    if (x.isZero())
        return HugeFloat(0, 1);
    const int p = x.precision();
    if (x.isOne())
        return halfPi(p);
    if (x.isMinusOne())
        return -halfPi(p);
    if (x > HugeFloat(1, 1) || x < HugeFloat(-1, 1))
        throw std::runtime_error("arcsin(x) only valid for -1<=x<=1");

    // Half-angle steps and series run with one guard limb.
    const int w = p + 1;
    const HugeFloat one(1, w), two(2, w);
    HugeFloat a = x.abs().asPrec(w);
    HugeFloat m(1, 1);
    const HugeFloat tenth(0.1, 1);
    while (a > tenth) {
        m.setExponent(floatdetail::checkedExponent(static_cast<int64_t>(m.exponent()) + 1));
        a = ((one - (one - a * a).sqrt()) / two).sqrt();
    }
    if (x.isNegative())
        a.negate();

    // asin a = a + sum of c_k a^(2k+1) / (2k+1), c_k = (1 3 ... (2k-1)) / (2 4 ... 2k)
    HugeFloat S(a), P(a);
    const HugeFloat a2 = a * a;
    HugeFloat c = one / two;
    // n is a small odd number: one limb holds it exactly, and products and
    // quotients with it come out as with a padded n.
    int64_t n = 3;
    const int64_t span = 64 * static_cast<int64_t>(w);
    for (;;) {
        P *= a2;
        HugeFloat t = c * P / HugeFloat(n, 1);
        if (t.isZero() || static_cast<int64_t>(S.exponent()) - t.exponent() > span)
            break;
        S += t;
        c = c * HugeFloat(n, 1) / HugeFloat(n + 1, 1);
        n += 2;
    }
    return S.asPrec(p) * m;
}

HugeFloat acos(const HugeFloat& x)
{
    return halfPi(x.precision()) - asin(x);
}

HugeFloat atan(const HugeFloat& x)
{
    const int p = x.precision();
    HugeFloat r = asin(x.abs() / (HugeFloat(1, p) + x * x).sqrt());
    return x.isNegative() ? -r : r;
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

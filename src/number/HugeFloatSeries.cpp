// The bit-burst exponential. A chunk c / 2^m of the argument with its top
// bit at 2^-l has a Taylor series whose terms shrink by about 2^-l each,
// and whose every ratio c / (k 2^m) is a small fraction: binary splitting
// sums it with a few big products at the top of the tree instead of one
// full-width product and division per term. The chunks double in length,
// so their series shorten as fast as their numerators grow.

#include "HugeFloatSeries.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "HugeFloatLimbs.h"
#include "HugeInteger.h"
#include "HugeKernels.h"
#include "HugeScratch.h"
#include "HugeTuning.h"
#include "XCancel.h"

namespace huge {
namespace floatdetail {

namespace {

// v without its zero top limbs.
HugeInteger trimmedInt(HugeInteger v)
{
    v.trim();
    return v;
}

// The bit-burst chunk of A = |r| 2^N holding the bits of r from 2^-lo down
// to 2^-top (top <= N), signed as r; `above` carries the bits of A above the
// chunk from one chunk to the next (0 before the first).
HugeInteger burstChunk(const HugeInteger& A, int64_t N, int64_t lo, int64_t top, HugeInteger& above, bool negative)
{
    HugeInteger upTo = A >> static_cast<uint64_t>(N - top);
    HugeInteger c = trimmedInt(upTo - (above << static_cast<uint64_t>(top - lo)));
    above = std::move(upTo);
    if (negative)
        c.negate();
    return c;
}

// The terms k in (a, b] of a series whose term k is the term k - 1 times
// c / (q(k) 2^shift), relative to the term a: their sum is
// T / (Q 2^(shift (b - a))), and the term b is P / (Q 2^(shift (b - a)))
// times the term a. q(k) is k for the exponential's series (c / 2^shift the
// argument) and 2k (2k + 1) for the sine's (c = -(chunk)^2). P (=
// c^(b - a)) is formed only where a caller needs it.
struct RatioSplit
{
    const HugeInteger& c;
    uint64_t shift;
    bool sine;

    void run(int64_t a, int64_t b, bool wantP, HugeInteger& P, HugeInteger& Q, HugeInteger& T) const
    {
        if (b - a == 1) {
            if (wantP)
                P = c;
            Q = HugeInteger(sine ? 2 * b * (2 * b + 1) : b, 1);
            T = c;
            return;
        }
        const int64_t mid = (a + b) / 2;
        HugeInteger P1, Q1, T1, P2, Q2, T2;
        run(a, mid, true, P1, Q1, T1);
        run(mid, b, wantP, P2, Q2, T2);
        xstd::XCancel::tick(static_cast<int32_t>(T1.size() + Q2.size()));
        T = trimmedInt(((T1 * Q2) << static_cast<uint64_t>(shift * static_cast<uint64_t>(b - mid))) + P1 * T2);
        Q = trimmedInt(Q1 * Q2);
        if (wantP)
            P = trimmedInt(P1 * P2);
    }

    // 1 + T / (Q 2^(shift K)) for the terms 1 .. K, at w limbs.
    HugeFloat sum(int64_t K, int w) const
    {
        HugeInteger P, Q, T;
        run(0, K, false, P, Q, T);
        HugeFloat t = HugeFloat(T).asPrec(w + 1) / HugeFloat(Q).asPrec(w + 1);
        if (!t.isZero())
            t.setExponentChecked(static_cast<int64_t>(t.exponent()) - static_cast<int64_t>(shift) * K);
        return (HugeFloat(1, w + 1) + t).asPrec(w);
    }
};

// Terms needed for e^x with |x| < 2^-l at a sum accurate to 2^-bits: the
// first k with 2^(-l k) / k! below that.
int64_t termsFor(int64_t l, int64_t bits)
{
    double size = 0;
    int64_t k = 0;
    while (size < static_cast<double>(bits)) {
        ++k;
        size += static_cast<double>(l) + std::log2(static_cast<double>(k));
    }
    return std::max<int64_t>(k, 1);
}

// e^(c / 2^m) at w limbs, for |c / 2^m| < 2^-l.
HugeFloat expOfChunk(const HugeInteger& c, uint64_t m, int64_t l, int w)
{
    const int64_t K = termsFor(l, 64 * static_cast<int64_t>(w) + 16);
    return RatioSplit{c, m, false}.sum(K, w);
}

// sin and cos of x = c / 2^m at w limbs, for |x| < 2^-l (l >= 0, so
// |x| < 1 and cos x > 0.5): sin x = x (1 - x^2 / 3! + ...) by splitting,
// cos x = sqrt(1 - sin^2 x) with no cancellation.
void sinCosOfChunk(const HugeInteger& c, uint64_t m, int64_t l, int w, HugeFloat& s, HugeFloat& co)
{
    const int64_t bits = 64 * static_cast<int64_t>(w) + 16;
    double size = 0;
    int64_t K = 0;
    while (size < static_cast<double>(bits)) {
        ++K;
        size += 2.0 * static_cast<double>(l) + std::log2(2.0 * K) + std::log2(2.0 * K + 1);
    }
    const HugeInteger c2 = trimmedInt(-(c * c));
    const HugeFloat sum = RatioSplit{c2, 2 * m, true}.sum(K, w + 1);
    s = HugeFloat(c).asPrec(w + 1) * sum;
    s.setExponentChecked(static_cast<int64_t>(s.exponent()) - static_cast<int64_t>(m));
    co = (HugeFloat(1, w + 1) - s * s).sqrt().asPrec(w);
    s = s.asPrec(w);
}

}  // namespace

HugeFloat expBitBurst(const HugeFloat& r, int w)
{
    if (r.isZero())
        return HugeFloat(1, w);
    // Every squaring doubles the error: the halvings' bits ride in one more
    // limb.
    const int64_t s = kExpBurstHalvings;
    const int v = w + 1;
    // |r| 2^-s < 2^-l0 with l0 >= s, and A = |r| 2^(N - s) holds every bit
    // of r down to 2^-N (what lies below cannot reach the result).
    const int64_t l0 = std::max<int64_t>(s, s - static_cast<int64_t>(r.exponent()) - 1);
    const int64_t N = 64 * static_cast<int64_t>(v) + s + 8;
    HugeFloat scaled = r.abs().asPrec(std::max(r.precision(), v + 1));
    scaled.setExponentChecked(static_cast<int64_t>(scaled.exponent()) + N - s);
    const HugeInteger A = scaled.toInteger();
    const bool negative = r.isNegative();
    HugeFloat result(1, v);
    HugeInteger above(0, 1);  // the bits of A above the current chunk
    for (int64_t lo = l0, hi = 2 * l0; lo < N; lo = hi, hi *= 2) {
        const int64_t top = std::min(hi, N);
        const HugeInteger c = burstChunk(A, N, lo, top, above, negative);
        if (c.isZero())
            continue;
        result = result * expOfChunk(c, static_cast<uint64_t>(top), lo, v);
    }
    for (int64_t i = 0; i < s; ++i) {
        xstd::XCancel::tick(v);
        result *= result;
    }
    return result.asPrec(w);
}

}  // namespace floatdetail
}  // namespace huge

namespace huge {
namespace floatdetail {

void sinCosBitBurst(const HugeFloat& r, int w, HugeFloat& sinOut, HugeFloat& cosOut)
{
    const int v = w + 1;
    if (r.isZero()) {
        sinOut = HugeFloat(0, w);
        cosOut = HugeFloat(1, w);
        return;
    }
    // |r| < 2^-L, and sin r, as small as r, needs r's bits 64v places below
    // r's top, not below 2^0: A = |r| 2^N holds every bit of r down to 2^-N.
    // (Counted from 2^0, a reduced argument next to a multiple of pi / 2
    // kept only its top few bits, and the guard then doubled until the
    // working limbs held r twice over, which the largest precisions cannot.)
    // The first chunk holds the bits from 2^-L down to 2^-(L + first), or
    // 2^-2L for a small r, each later one twice as many as the last.
    const int64_t L = std::max<int64_t>(0, -static_cast<int64_t>(r.exponent()) - 1);
    const int64_t N = L + 64 * static_cast<int64_t>(v) + 8;
    HugeFloat scaled = r.abs().asPrec(std::max(r.precision(), v + 1));
    scaled.setExponentChecked(static_cast<int64_t>(scaled.exponent()) + N);
    const HugeInteger A = scaled.toInteger();
    HugeFloat S, C;
    bool any = false;
    HugeInteger above(0, 1);
    for (int64_t lo = L, hi = std::max(L + kTrigBurstFirstBits, 2 * L); lo < N; lo = hi, hi *= 2) {
        xstd::XCancel::tick(v);
        const int64_t top = std::min(hi, N);
        const HugeInteger c = burstChunk(A, N, lo, top, above, r.isNegative());
        if (c.isZero())
            continue;
        HugeFloat sj, cj;
        sinCosOfChunk(c, static_cast<uint64_t>(top), lo, v, sj, cj);
        if (!any) {
            S = std::move(sj);
            C = std::move(cj);
            any = true;
            continue;
        }
        HugeFloat s2 = S * cj + C * sj;
        C = C * cj - S * sj;
        S = std::move(s2);
    }
    if (!any) {
        sinOut = HugeFloat(0, w);
        cosOut = HugeFloat(1, w);
        return;
    }
    sinOut = S.asPrec(w);
    cosOut = C.asPrec(w);
}

}  // namespace floatdetail
}  // namespace huge

namespace huge {
namespace floatdetail {

namespace {

// The top n limbs of x y (x, y of n >= 3 limbs, top bits set) into
// d[n .. 2n - 1], within two units of that limb's place below the truncated
// product; d[0 .. 2n - 1] is written. Returns 1 when the product reached the
// top bit of d[2n - 1] as it stood, 0 when the limbs were shifted up one bit
// to put it there.
unsigned shortProductTop(uint64_t* d, const uint64_t* x, const uint64_t* y, uint64_t n)
{
    // Rows of the schoolbook product keep the pairs x_i y_j with
    // i + j >= n - 2: what they drop is below n^2 B^(n-1) / 2, under one unit
    // of limb n, so the top n limbs are within two units of the product's.
    d[n - 2] = 0;
    d[n - 1] = 0;
    for (uint64_t i = 0; i < n; ++i) {
        const uint64_t j0 = i + 2 >= n ? 0 : n - 2 - i;
        d[i + n] = limbAddMul1(d + i + j0, y + j0, n - j0, x[i]);
    }
    if (d[2 * n - 1] >> 63)
        return 1;
    limbShlSmall(d + n - 1, n + 1, 1);
    return 0;
}

// The one-limb float of v > 0, all 64 bits of it (an int64_t would take
// the top bit for the sign).
HugeFloat wordFloat(uint64_t v)
{
    const unsigned z = static_cast<unsigned>(__builtin_clzll(v));
    HugeFloat r(1, 1);
    r.mantissa()[0] = v << z;
    r.setExponent(63 - static_cast<int32_t>(z));
    return r;
}

}  // namespace

HugeFloat mulShort(const HugeFloat& a, const HugeFloat& b)
{
    const uint64_t n = a.size();
    if (a.isZero() || b.isZero() || n < 3 || b.size() != n || n > static_cast<uint64_t>(kShortProductLimbs))
        return a * b;
    HugeScratch space(2 * n);
    uint64_t* d = space.get();
    int64_t e = static_cast<int64_t>(a.exponent()) + b.exponent();
    e += shortProductTop(d, a.mantissa(), b.mantissa(), n);
    HugeLimbs r;
    r.resize(n, false);
    limbCopy(r.limbs(), d + n, n);
    r.setExponent(checkedExponent(e));
    r.setSignByte(a.isNegative() != b.isNegative() ? 1 : 0);
    HugeFloat out;
    out.swapLimbs(r);
    return out;
}

HugeFloat mulShortDiv(const HugeFloat& a, const HugeFloat& b, int n, uint64_t v)
{
    assert(v != 0);
    const uint64_t m = static_cast<uint64_t>(n);
    if (a.isZero() || b.isZero() || m < 3 || m > static_cast<uint64_t>(kShortProductLimbs) || a.size() < m ||
        b.size() < m)
        return (a.asPrec(n) * b.asPrec(n)) / wordFloat(v);
    HugeScratch space(2 * m);
    uint64_t* d = space.get();
    int64_t e = static_cast<int64_t>(a.exponent()) + b.exponent();
    e += shortProductTop(d, a.mantissa() + (a.size() - m), b.mantissa() + (b.size() - m), m);
    // As the division by a one-limb float: the m product limbs over one zero
    // limb, divided by v shifted to its top bit, give a top quotient limb of
    // 0 or 1 and m limbs below it.
    const unsigned z = static_cast<unsigned>(__builtin_clzll(v));
    e -= 63 - static_cast<int64_t>(z);
    uint64_t* q = d + m - 1;
    q[0] = 0;
    limbDiv1(q, q, m + 1, v << z);
    HugeLimbs r;
    r.resize(m, false);
    if (q[m]) {
        limbShrSmall(q, m + 1, 1);
    } else {
        e -= 1;
    }
    limbCopy(r.limbs(), q, m);
    r.setExponent(checkedExponent(e));
    r.setSignByte(a.isNegative() != b.isNegative() ? 1 : 0);
    HugeFloat out;
    out.swapLimbs(r);
    return out;
}

}  // namespace floatdetail
}  // namespace huge

// The bit-burst exponential. A chunk c / 2^m of the argument with its top
// bit at 2^-l has a Taylor series whose terms shrink by about 2^-l each,
// and whose every ratio c / (k 2^m) is a small fraction: binary splitting
// sums it with a few big products at the top of the tree instead of one
// full-width product and division per term. The chunks double in length,
// so their series shorten as fast as their numerators grow.

#include "HugeFloatSeries.h"

#include <algorithm>
#include <cmath>

#include "HugeFloatLimbs.h"
#include "HugeInteger.h"
#include "HugeTuning.h"

namespace huge {
namespace floatdetail {

namespace {

// v without its zero top limbs (trimming gives a fresh block, so the sign
// is put back).
HugeInteger trimmedInt(HugeInteger v)
{
    const bool negative = v.isNegative();
    v.trim();
    v.setSign(negative);
    return v;
}

// The terms k in (a, b] of the series of e^(c / 2^m) after its first term,
// relative to the term a: their sum is T / (Q 2^(m (b - a))), and the term b
// is P / (Q 2^(m (b - a))) times the term a. P (= c^(b - a)) is formed only
// where a caller needs it.
struct ExpSplit
{
    const HugeInteger& c;
    uint64_t m;

    void run(int64_t a, int64_t b, bool wantP, HugeInteger& P, HugeInteger& Q, HugeInteger& T) const
    {
        if (b - a == 1) {
            if (wantP)
                P = c;
            Q = HugeInteger(b, 1);
            T = c;
            return;
        }
        const int64_t mid = (a + b) / 2;
        HugeInteger P1, Q1, T1, P2, Q2, T2;
        run(a, mid, true, P1, Q1, T1);
        run(mid, b, wantP, P2, Q2, T2);
        T = trimmedInt(((T1 * Q2) << static_cast<uint64_t>(m * static_cast<uint64_t>(b - mid))) + P1 * T2);
        Q = trimmedInt(Q1 * Q2);
        if (wantP)
            P = trimmedInt(P1 * P2);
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
    HugeInteger P, Q, T;
    ExpSplit{c, m}.run(0, K, false, P, Q, T);
    HugeFloat t = HugeFloat(T).asPrec(w + 1) / HugeFloat(Q).asPrec(w + 1);
    if (!t.isZero())
        t.setExponentChecked(static_cast<int64_t>(t.exponent()) - static_cast<int64_t>(m) * K);
    return (HugeFloat(1, w + 1) + t).asPrec(w);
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
        HugeInteger upTo = A >> static_cast<uint64_t>(N - top);
        HugeInteger c = trimmedInt(upTo - (above << static_cast<uint64_t>(top - lo)));
        above = std::move(upTo);
        if (c.isZero())
            continue;
        if (negative)
            c.negate();
        result = result * expOfChunk(c, static_cast<uint64_t>(top), lo, v);
    }
    for (int64_t i = 0; i < s; ++i)
        result *= result;
    return result.asPrec(w);
}

}  // namespace floatdetail
}  // namespace huge

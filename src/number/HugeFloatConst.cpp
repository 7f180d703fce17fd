// The cached constants pi, e, log2(10) and log2(e).
//
// Each constant keeps the value of its largest request so far; a request for
// no more limbs than cached returns the cached value with all its limbs.
// Every constant is a series summed by binary splitting (pi by the
// Chudnovsky series, e by 1/k!, ln 2 and log2(10) by atanh of inverse
// integers) with guard limbs, and truncated exactly.
// The caches are function statics without a lock: the engine runs on one
// thread, the user interface's.

#include <algorithm>
#include <cmath>

#include "HugeFloatConst.h"
#include "HugeFloatCut.h"
#include "HugeFloatLimbs.h"
#include "HugeInteger.h"
#include "XCancel.h"

namespace huge {

namespace {

// ---- binary splitting --------------------------------------------------------
//
// A series of rational terms is summed as one fraction of integers: each
// half of the range gives its numerator and denominator, and two halves
// join by a few products, so the big products come at the top, where the
// fast multiplications pay, instead of a full-width division per term.

// v without its zero top limbs.
HugeInteger trimmed(HugeInteger v)
{
    v.trim();
    return v;
}

HugeInteger big(int64_t v)
{
    return HugeInteger(v, 1);
}

// A one-limb integer of all 64 bits of v.
HugeInteger word(uint64_t v)
{
    HugeInteger r(0, 1);
    r.limbs()[0] = v;
    return r;
}

// P / Q = sum over k in (a, b] of a! / k!, in one word each where the
// product (a + 1) ... b fits in one: such a range is summed by Horner's
// rule, P <- P k + 1, Q <- Q k (P stays below Q). At small precisions the
// tree's leaves are most of its nodes, and one-limb integers made per term
// cost more in allocations than the products do.
void splitE(int64_t a, int64_t b, HugeInteger& P, HugeInteger& Q)
{
    const int bitsOfB = 64 - __builtin_clzll(static_cast<unsigned long long>(b));
    if ((b - a) * bitsOfB <= 64) {
        uint64_t p = 0, q = 1;
        for (int64_t k = a + 1; k <= b; ++k) {
            p = p * static_cast<uint64_t>(k) + 1;
            q *= static_cast<uint64_t>(k);
        }
        P = word(p);
        Q = word(q);
        return;
    }
    const int64_t m = (a + b) / 2;
    HugeInteger P1, Q1, P2, Q2;
    splitE(a, m, P1, Q1);
    splitE(m, b, P2, Q2);
    xstd::XCancel::tick(static_cast<int32_t>(P1.size() + Q2.size()));
    P = trimmed(P1 * Q2 + P2);
    Q = trimmed(Q1 * Q2);
}

// The float p / q at w limbs (both cut to w + 1 limbs first).
HugeFloat quotient(const HugeInteger& p, const HugeInteger& q, int w)
{
    return HugeFloat(p).asPrec(w + 1) / HugeFloat(q).asPrec(w + 1);
}

// e = 1 + sum of 1/k! for k = 1 .. N, where N! exceeds 2^(64w + 64).
HugeFloat eAt(int w)
{
    // log2 N! summed from the exponents of a running product (scaling a
    // double by a power of two is exact), not from a logarithm per term.
    const int64_t want = 64 * static_cast<int64_t>(w) + 64;
    int64_t bits = 0;
    double product = 1;
    int64_t n = 1;
    while (bits + std::ilogb(product) < want) {
        product *= static_cast<double>(++n);
        if (product > 0x1p512) {
            product = std::ldexp(product, -512);
            bits += 512;
        }
    }
    HugeInteger P, Q;
    splitE(0, n, P, Q);
    return (HugeFloat(1, 1) + quotient(P, Q, w)).asPrec(w);
}

// T / (B Q) = sum over k in [a, b) of 1 / ((2k + 1) n2^k), the P of the
// general scheme being 1 throughout.
void splitAtanh(int64_t a, int64_t b, int64_t n2, HugeInteger& Q, HugeInteger& B, HugeInteger& T)
{
    if (b - a == 1) {
        Q = big(a == 0 ? 1 : n2);
        B = big(2 * a + 1);
        T = big(1);
        return;
    }
    const int64_t m = (a + b) / 2;
    HugeInteger Q1, B1, T1, Q2, B2, T2;
    splitAtanh(a, m, n2, Q1, B1, T1);
    splitAtanh(m, b, n2, Q2, B2, T2);
    xstd::XCancel::tick(static_cast<int32_t>(T1.size() + Q2.size()));
    T = trimmed(B2 * Q2 * T1 + B1 * T2);
    Q = trimmed(Q1 * Q2);
    B = trimmed(B1 * B2);
}

// atanh(1/n) = (1/n) sum of 1 / ((2k + 1) n^2k) at w limbs.
HugeFloat atanhOfInverse(int64_t n, int w)
{
    const double bitsPerTerm = 2 * std::log2(static_cast<double>(n));
    const int64_t terms = static_cast<int64_t>((64.0 * w + 64) / bitsPerTerm) + 2;
    HugeInteger Q, B, T;
    splitAtanh(0, terms, n * n, Q, B, T);
    return quotient(T, trimmed(B * Q * big(n)), w);
}

// ln 2 = 18 atanh(1/26) - 2 atanh(1/4801) + 8 atanh(1/8749): the three
// series gain 9.4, 24.5 and 26.2 bits a term, where 2 atanh(1/3) gains 3.2,
// so their terms together are some 40 % of its, and the products of their
// odd denominators shrink alike. The weights multiply the errors by at most
// 18, which the guard limbs hold.
HugeFloat ln2At(int w)
{
    const int v = w + 1;
    HugeFloat a = atanhOfInverse(26, v) * HugeFloat(18, 1);
    HugeFloat b = atanhOfInverse(4801, v).mulPow2(1);
    HugeFloat c = atanhOfInverse(8749, v).mulPow2(3);
    return (a - b + c).asPrec(w);
}

// The Chudnovsky series: 1/pi = 12 sum of (-1)^k (6k)! (13591409 +
// 545140134 k) / ((3k)! (k!)^3 640320^(3k + 3/2)), 47 bits a term, split
// as P, Q, T with pi = 426880 sqrt(10005) Q / T.
void splitPi(int64_t a, int64_t b, HugeInteger& P, HugeInteger& Q, HugeInteger& T)
{
    if (b - a == 1) {
        if (a == 0) {
            P = big(1);
            Q = big(1);
        } else {
            P = big((6 * a - 5) * (2 * a - 1) * (6 * a - 1));
            Q = big(a) * big(a) * big(a) * big(10939058860032000LL);  // 640320^3 / 24
        }
        T = P * big(13591409 + 545140134 * a);
        if (a & 1)
            T.negate();
        return;
    }
    const int64_t m = (a + b) / 2;
    HugeInteger P1, Q1, T1, P2, Q2, T2;
    splitPi(a, m, P1, Q1, T1);
    splitPi(m, b, P2, Q2, T2);
    xstd::XCancel::tick(static_cast<int32_t>(T1.size() + Q2.size()));
    T = trimmed(Q2 * T1 + P1 * T2);
    P = trimmed(P1 * P2);
    Q = trimmed(Q1 * Q2);
}

// Beyond kMaxWorkLimbs limbs (the reduction of an argument next to a
// multiple of pi / 2 asks for twice its limbs) the integers at the top of
// the splitting, about twice w limbs, would pass what a block holds: the
// two halves of the series are split apart and joined in floats,
// T / Q = (T1 + P1 T2 / Q2) / Q1, where the second half adds a term far
// below the first and nothing cancels.
HugeFloat piAt(int w)
{
    const int64_t terms = static_cast<int64_t>(64.0 * w / 47.11) + 2;
    const int v = w + 1;
    HugeInteger P, Q, T;
    HugeFloat t;
    if (w <= floatdetail::kMaxWorkLimbs) {
        splitPi(0, terms, P, Q, T);
        t = HugeFloat(T).asPrec(v);
    } else {
        const int64_t half = terms / 2;
        HugeInteger P2, Q2, T2;
        splitPi(0, half, P, Q, T);
        splitPi(half, terms, P2, Q2, T2);
        t = HugeFloat(T).asPrec(v) + HugeFloat(P).asPrec(v) * (HugeFloat(T2).asPrec(v) / HugeFloat(Q2).asPrec(v));
    }
    HugeFloat root = HugeFloat(10005, v).sqrt();
    HugeFloat num = HugeFloat(Q).asPrec(v) * HugeFloat(426880, 1) * root;
    return (num / t).asPrec(w);
}

// Each constant is truncated exactly from guarded computations.
template <class F>
HugeFloat computeGuarded(int prec, F compute)
{
    return floatdetail::cutExactly(prec, compute);
}

bool serves(const HugeFloat& cache, int prec)
{
    return !cache.isNull() && static_cast<int>(cache.size()) >= prec;
}

}  // namespace

HugeFloat computePi(int prec)
{
    return computeGuarded(std::max(prec, 1), piAt);
}

HugeFloat computeE(int prec)
{
    return computeGuarded(std::max(prec, 1), eAt);
}

HugeFloat computeLn2(int prec)
{
    return computeGuarded(std::max(prec, 1), ln2At);
}

const HugeFloat& ln2(int prec)
{
    static HugeFloat cache;
    prec = std::max(prec, 1);
    if (!serves(cache, prec))
        cache = computeLn2(prec);
    return cache;
}

const HugeFloat& HugeFloat::pi(int prec)
{
    static HugeFloat cache;
    prec = std::max(prec, 1);
    if (!serves(cache, prec))
        cache = computePi(prec);
    return cache;
}

const HugeFloat& HugeFloat::e(int prec)
{
    static HugeFloat cache;
    prec = std::max(prec, 1);
    if (!serves(cache, prec))
        cache = computeE(prec);
    return cache;
}

const HugeFloat& HugeFloat::log2Of10(int prec)
{
    static HugeFloat cache;
    prec = std::max(prec, 1);
    if (!serves(cache, prec))
        // log2(10) = 3 + log2(1.25), and ln(1.25) = 2 atanh(1/9)
        cache = computeGuarded(prec, [](int w) {
            return HugeFloat(3, 1) + atanhOfInverse(9, w).mulPow2(1) / ln2(w);
        });
    return cache;
}

const HugeFloat& HugeFloat::log2OfE(int prec)
{
    static HugeFloat cache;
    prec = std::max(prec, 1);
    if (!serves(cache, prec)) {
        // as precise as the cached e it belongs with
        int q = std::max(prec, HugeFloat::e(prec).precision());
        cache = computeGuarded(q, [](int w) { return HugeFloat(1, 1) / ln2(w); });
    }
    return cache;
}

}  // namespace huge

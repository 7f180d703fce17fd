// The cached constants pi, e, log2(10) and log2(e).
//
// Each constant keeps the value of its largest request so far; a request for
// no more limbs than cached returns the cached value with all its limbs.
// Every constant is computed with one guard limb and cut off at the end:
// the quartic iteration for pi multiplies the truncation of its last steps
// by some thousands, and the series for e truncates one term per few bits;
// 64 guard bits absorb both, so the cut value is the truncated constant.
// The caches are function statics without a lock: the engine runs on one
// thread, the user interface's.

#include <algorithm>

#include "HugeFloatConst.h"
#include "HugeFloatLimbs.h"

namespace huge {

namespace {

// Borwein's quartic iteration for pi at prec limbs, every step truncating.
HugeFloat piAt(int prec)
{
    const HugeFloat one(1, 1);
    const HugeFloat four(4, 1);
    const HugeFloat six(6, 1);
    HugeFloat s = HugeFloat(2, prec).sqrt();
    HugeFloat y = s - one;
    HugeFloat a = six - four * s;
    for (int k = 1; k <= 10; ++k) {
        HugeFloat y4 = y * y * y * y;
        HugeFloat f = (one - y4).sqrt().sqrt();
        y = (one - f) / (one + f);
        if (y.isZero())
            break;
        HugeFloat w = one + y;
        HugeFloat p2(1, 1);
        p2.setExponent(2 * k + 1);
        a = a * w * w * w * w - (p2 * y) * ((y * y + y) + one);
    }
    return one / a;
}

// e as 1 + sum of 1/k! while 1/k! keeps an exponent of at least 2 - 64 prec.
HugeFloat eAt(int prec)
{
    const HugeFloat one(1, 1);
    HugeFloat term(1, prec);
    HugeFloat k(1, prec);
    HugeFloat sum(1, prec);
    const int32_t limit = 2 - 64 * prec;
    for (;;) {
        term *= k;
        HugeFloat t = one / term;
        if (t.exponent() < limit)
            break;
        sum += t;
        k += one;
    }
    return sum;
}

// Computes with one guard limb and cuts it off again.
template <class F>
HugeFloat computeGuarded(int prec, F compute)
{
    return compute(prec + 1).asPrec(prec);
}

// atanh(1/n) at w limbs: the sum of 1 / ((2k+1) n^(2k+1)); every divisor is
// a one-limb number, so each term costs two short divisions.
HugeFloat atanhOfInverse(int64_t n, int w)
{
    const HugeFloat n2(n * n, 1);
    return floatdetail::oddSeries(HugeFloat(1, w) / HugeFloat(n, 1), w, [&n2](HugeFloat& t) { t /= n2; });
}

// ln 2 = 2 atanh(1/3).
HugeFloat ln2At(int w)
{
    return atanhOfInverse(3, w).mulPow2(1);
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

const HugeFloat& ln2(int prec)
{
    static HugeFloat cache;
    prec = std::max(prec, 1);
    if (!serves(cache, prec))
        cache = computeGuarded(prec, ln2At);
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

// The cached constants pi, e, log2(10) and log2(e).
//
// Each constant keeps the value of its largest request so far; a request for
// no more limbs than cached returns the cached value with all its limbs.
// Up to kExactLimbs the constants are computed at the requested precision
// exactly as the table-driven functions expect them; above it one guard
// limb is carried and cut off at the end, so that the truncation of the long
// series does not reach the last limb.

#include <algorithm>

#include "HugeFloatConst.h"

namespace huge {

namespace {

constexpr int kExactLimbs = 64;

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

// Computes at prec limbs, or with one guard limb cut off again above kExactLimbs.
template <class F>
HugeFloat computeGuarded(int prec, F compute)
{
    if (prec <= kExactLimbs)
        return compute(prec);
    return compute(prec + 1).asPrec(prec);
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
        cache = HugeFloat(10, prec).log2();
    return cache;
}

const HugeFloat& HugeFloat::log2OfE(int prec)
{
    static HugeFloat cache;
    prec = std::max(prec, 1);
    if (!serves(cache, prec))
        cache = HugeFloat::e(prec).log2();
    return cache;
}

}  // namespace huge

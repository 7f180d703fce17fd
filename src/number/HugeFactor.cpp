// Factoring: trial division by the small primes, then Pollard's rho (Brent's
// walk in Montgomery form; a word-sized walk for one-limb cofactors) with a
// primality test on every part.

#include <algorithm>
#include <vector>

#include "HugeInteger.h"
#include "HugeKernels.h"
#include "HugeMontgomery.h"
#include "HugeNumberTheory.h"
#include "HugeRandom.h"
#include "HugeTuning.h"
#include "XCancel.h"

namespace huge {

using nt::magnitude;
using nt::mulModWord;
using nt::smallPrimes;

namespace {

typedef uint64_t u64;

HugeInteger wordInteger(u64 v)
{
    HugeInteger r(int64_t(0), 1);
    r[0] = v;
    return r;
}

u64 gcdWord(u64 a, u64 b)
{
    while (b) {
        u64 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// A proper factor of the odd composite n < 2^64 (Pollard's rho with Floyd's
// cycle detection and batched gcds).
u64 pollardRhoWord(u64 n)
{
    auto draw = [n] { return hugeRandom.next64() % n; };
    for (;;) {
        u64 x = draw(), c = draw();
        auto f = [n, c](u64 v) {
            u64 s = mulModWord(v, v, n) + c;
            return s >= n || s < c ? s - n : s;
        };
        u64 y = f(x), q = 1;
        unsigned k = 1;
        while (x != y) {
            u64 d = x > y ? x - y : y - x;
            u64 nq = mulModWord(q, d, n);
            if (nq == 0) {
                u64 g = gcdWord(d, n);
                if (g != 1 && g != n)
                    return g;
                break;
            }
            q = nq;
            if (k % kPollardWordBatch == 0) {
                xstd::XCancel::tick(static_cast<int32_t>(kPollardWordBatch));
                u64 g = gcdWord(q, n);
                if (g != 1 && g != n)
                    return g;
                k = 1;
            }
            x = f(x);
            y = f(f(y));
            ++k;
        }
        u64 g = gcdWord(q, n);
        if (g != 1 && g != n)
            return g;
    }
}

void addFactor(HugeFactors& map, const HugeInteger& p, int exponent)
{
    map[magnitude(p)] += exponent;
}

}  // namespace

// ---------------------------------------------------------------------------
// Factoring

void HugeInteger::factorize(HugeFactors& map) const
{
    if (isZero() || isOne())
        return;
    HugeInteger m = magnitude(*this);
    const uint64_t t = m.countTrailingZeros();
    if (t > 0) {
        map[HugeInteger(2, 1)] += static_cast<int>(t);
        m = magnitude(m >> t);
    }
    // Small prime factors by division; what is left has none below 2^12.
    const std::vector<uint32_t>& primes = smallPrimes();
    for (size_t i = 1; i < primes.size() && !m.isOne(); ++i) {
        const u64 p = primes[i];
        if (m.bitLength() <= 64 && m[0] < p * p)
            break;
        int count = 0;
        for (;;) {
            HugeInteger r;
            HugeInteger q = HugeInteger::divModWord(m, p, r);
            if (!r.isZero())
                break;
            m = magnitude(q);
            ++count;
        }
        if (count)
            map[HugeInteger(static_cast<int64_t>(p), 1)] += count;
    }
    splitFactors(m, map);
}

void HugeInteger::splitFactors(const HugeInteger& m, HugeFactors& map)
{
    if (m.isZero() || m.isOne())
        return;
    // The factors of m are those of |m| (a negative number is never prime).
    const HugeInteger n = magnitude(m);
    if (n.isPrime(20)) {
        addFactor(map, n, 1);
        return;
    }
    // A square of a large prime would cost the walk about sqrt(p) steps;
    // its root is found at once.
    HugeInteger root = n.sqrt();
    if (root * root == n) {
        HugeFactors half;
        splitFactors(root, half);
        for (const auto& entry : half)
            map[entry.first] += 2 * entry.second;
        return;
    }
    HugeInteger d = pollardRho(n);
    splitFactors(d, map);
    splitFactors(n / d, map);
}

HugeInteger HugeInteger::pollardRho(const HugeInteger& n0)
{
    HugeInteger n = magnitude(n0);
    if (n.isEven())
        return HugeInteger(2, 1);
    if (n.significantLength() == 1)
        return wordInteger(pollardRhoWord(n[0]));

    // Brent's variant of the walk v -> v^2 / R + c in Montgomery form (a
    // quadratic map modulo every prime factor, which is all the method
    // needs), differences multiplied into one product and a gcd per batch.
    HugeMontgomery mont(n);
    const size_t k = mont.size();
    const u64* mod = mont.modulus();
    const int32_t bits = n.bitLength();
    auto fromLimbs = [k](const HugeLimbs& v) {
        HugeInteger r;
        r.resize(k, false);
        limbCopy(r.limbs(), v.limbs(), k);
        return r;
    };
    auto draw = [&](HugeLimbs& v) {
        HugeInteger r;
        r.random(bits, false);
        r = r % n;
        v.resize(k, false);
        limbZero(v.limbs(), k);
        limbCopy(v.limbs(), r.limbs(), std::min<uint64_t>(r.significantLength(), k));
    };
    HugeLimbs x, y, ys, c, q, d;
    for (HugeLimbs* v : {&x, &ys, &q, &d})
        v->resize(k, false);
    auto step = [&](HugeLimbs& v) {
        // The walk has no bound of its own: a stop is looked at every step.
        xstd::XCancel::tick(static_cast<int32_t>(k));
        mont.sqr(v.limbs(), v.limbs());
        if (montgomery::addRows(v.limbs(), v.limbs(), c.limbs(), k) || limbCompare(v.limbs(), mod, k) >= 0)
            montgomery::subRows(v.limbs(), v.limbs(), mod, k);
    };
    auto difference = [&](const HugeLimbs& a, const HugeLimbs& b) {
        if (limbCompare(a.limbs(), b.limbs(), k) >= 0)
            montgomery::subRows(d.limbs(), a.limbs(), b.limbs(), k);
        else
            montgomery::subRows(d.limbs(), b.limbs(), a.limbs(), k);
    };
    auto proper = [&n](const HugeInteger& g) { return !g.isOne() && g != n; };
    const uint64_t batch = kPollardBatch;
    for (;;) {
        draw(y);
        draw(c);
        mont.one(q.limbs());
        HugeInteger g(1, 1);
        for (uint64_t r = 1; g.isOne(); r *= 2) {
            limbCopy(x.limbs(), y.limbs(), k);
            for (uint64_t i = 0; i < r; ++i)
                step(y);
            for (uint64_t done = 0; done < r && g.isOne(); done += batch) {
                limbCopy(ys.limbs(), y.limbs(), k);
                for (uint64_t i = 0; i < std::min(batch, r - done); ++i) {
                    step(y);
                    difference(x, y);
                    mont.mul(q.limbs(), q.limbs(), d.limbs());
                }
                g = huge::gcd(fromLimbs(q), n);
            }
        }
        if (!proper(g)) {
            // The batch overshot: walk it again one difference at a time.
            do {
                step(ys);
                difference(x, ys);
                g = huge::gcd(fromLimbs(d), n);
            } while (g.isOne());
        }
        if (proper(g))
            return magnitude(g);
        // The walk closed without splitting n: start over with a new constant.
    }
}

HugeFactors HugeInteger::factors() const
{
    HugeFactors map;
    factorize(map);
    return map;
}

int HugeInteger::factorCount(HugeFactors& map) const
{
    factorize(map);
    return static_cast<int>(map.size());
}

}  // namespace huge

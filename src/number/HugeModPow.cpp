// Modular powers and square roots modulo a prime.
//
// The modular power works in Montgomery form with a sliding window whenever
// the modulus is odd (the common case: primes, RSA-style moduli); an even
// modulus 2^k q splits into a power modulo 2^k and one modulo the odd q in
// Montgomery form, joined by the Chinese remainder theorem. Both give the
// same results as reducing after every product.

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "HugeInteger.h"
#include "HugeKernels.h"
#include "HugeMontgomery.h"
#include "HugeNumberTheory.h"
#include "HugeTuning.h"
#include "XCancel.h"

namespace huge {

using nt::magnitude;
using nt::reduce;

namespace {

typedef uint64_t u64;

bool bitAt(const HugeInteger& e, uint64_t bit)
{
    return (e[bit / 64] >> (bit % 64)) & 1;
}

int windowBits(uint64_t eb)
{
    int k = 1;
    for (uint64_t step : kPowerWindowSteps)
        k += eb > step ? 1 : 0;
    return k;
}

// Left-to-right sliding-window exponentiation over an abstract product.
// Ops provides: value type V, mul(V&, const V&, const V&), sqr(V&, const V&),
// and copy(V&, const V&). `base` holds b, the result receives b^e (e > 0).
// A long exponent can take hours: each step counts `limbs` units of work
// for the stop check.
template <class Ops, class V>
void slidingPower(Ops& ops, V& result, const V& base, const HugeInteger& e, int32_t limbs)
{
    const uint64_t eb = static_cast<uint64_t>(e.bitLength());
    const int k = windowBits(eb);
    std::vector<V> table(size_t(1) << (k - 1));
    ops.copy(table[0], base);
    if (k > 1) {
        V b2;
        ops.sqr(b2, base);
        // Up to 32 products of the modulus's size, each of which can take a
        // tenth of a second: each looks at the stop request, as below.
        for (size_t i = 1; i < table.size(); ++i) {
            xstd::XCancel::tick(limbs);
            ops.mul(table[i], table[i - 1], b2);
        }
    }
    bool started = false;
    int64_t i = static_cast<int64_t>(eb) - 1;
    while (i >= 0) {
        xstd::XCancel::tick(limbs);
        if (!bitAt(e, static_cast<uint64_t>(i))) {
            ops.sqr(result, result);
            --i;
            continue;
        }
        int64_t j = std::max<int64_t>(i - k + 1, 0);
        while (!bitAt(e, static_cast<uint64_t>(j)))
            ++j;
        unsigned value = 0;
        for (int64_t b = i; b >= j; --b)
            value = (value << 1) | (bitAt(e, static_cast<uint64_t>(b)) ? 1u : 0u);
        if (started) {
            for (int64_t b = i; b >= j; --b) {
                ops.sqr(result, result);
                xstd::XCancel::tick(limbs);
            }
            ops.mul(result, result, table[value >> 1]);
        } else {
            ops.copy(result, table[value >> 1]);
            started = true;
        }
        i = j - 1;
    }
}

struct MontOps
{
    HugeMontgomery& mont;
    void ensure(HugeLimbs& v) const
    {
        if (v.size() != mont.size())
            v.resize(mont.size(), false);
    }
    void mul(HugeLimbs& out, const HugeLimbs& a, const HugeLimbs& b)
    {
        ensure(out);
        mont.mul(out.limbs(), a.limbs(), b.limbs());
    }
    void sqr(HugeLimbs& out, const HugeLimbs& a)
    {
        ensure(out);
        mont.sqr(out.limbs(), a.limbs());
    }
    void copy(HugeLimbs& out, const HugeLimbs& a) { out = a; }
};

// The low k bits of |a| (a residue modulo 2^k), trimmed.
HugeInteger lowBits(const HugeInteger& a, uint64_t k)
{
    const uint64_t n = std::min<uint64_t>((k + 63) / 64, a.significantLength());
    if (n == 0)
        return HugeInteger(0, 1);
    HugeInteger r;
    r.resize(n, false);
    limbCopy(r.limbs(), a.limbs(), n);
    if (n * 64 > k)
        r[n - 1] &= (uint64_t(1) << (k % 64)) - 1;
    return magnitude(r);
}

// Products modulo 2^k.
struct PowerOfTwoOps
{
    uint64_t k;
    void mul(HugeInteger& out, const HugeInteger& a, const HugeInteger& b) { out = lowBits(a * b, k); }
    void sqr(HugeInteger& out, const HugeInteger& a) { out = lowBits(a * a, k); }
    void copy(HugeInteger& out, const HugeInteger& a) { out = a; }
};

// b^e mod q for an odd q > 1 and 0 <= b < q.
HugeInteger powModOdd(const HugeInteger& b, const HugeInteger& e, const HugeInteger& q)
{
    HugeMontgomery mont(q);
    MontOps ops{mont};
    HugeLimbs base, result;
    base.resize(mont.size(), false);
    mont.to(base.limbs(), b);
    slidingPower(ops, result, base, e, static_cast<int32_t>(mont.size()));
    return mont.from(result.limbs());
}

// b^e mod 2^k.
HugeInteger powModPowerOfTwo(const HugeInteger& b, const HugeInteger& e, uint64_t k)
{
    HugeInteger base = lowBits(b, k);
    const uint64_t zeros = base.countTrailingZeros();
    // An even base reaches 2^k as soon as e * zeros >= k.
    if (base.isZero() || (zeros > 0 && (e.bitLength() > 32 || static_cast<uint64_t>(e.toInt64()) * zeros >= k)))
        return HugeInteger(0, 1);
    PowerOfTwoOps ops{k};
    HugeInteger result;
    slidingPower(ops, result, base, e, static_cast<int32_t>(k / 64 + 1));
    return result;
}

// (a - b) mod 2^k for a, b in [0, 2^k).
HugeInteger subtractPowerOfTwo(const HugeInteger& a, const HugeInteger& b, uint64_t k)
{
    HugeInteger t = a - b;
    if (t.isNegative() && !t.isZero()) {
        HugeInteger span(1, 1);
        t += span << k;
    }
    return lowBits(t, k);
}

// q^-1 modulo 2^k for odd q, by Newton's iteration x <- x - x (q x - 1),
// which doubles the correct low bits at each step.
HugeInteger inversePowerOfTwo(const HugeInteger& q, uint64_t k)
{
    HugeInteger x(1, 1);
    for (uint64_t bits = 1; bits < k;) {
        bits = std::min(2 * bits, k);
        HugeInteger excess = lowBits(q * x, bits) - 1;  // q x = 1 to the old bits, so no sign
        x = subtractPowerOfTwo(lowBits(x, bits), lowBits(x * excess, bits), bits);
    }
    return lowBits(x, k);
}

// b^e mod m for 0 <= b < m, e > 0, m > 1 (all trimmed); the result is in
// [0, m).
HugeInteger powModPositive(const HugeInteger& b, const HugeInteger& e, const HugeInteger& m)
{
    if (!m.isEven())
        return powModOdd(b, e, m);
    // m = 2^k q with q odd: the power modulo each part, joined by the
    // Chinese remainder theorem.
    const uint64_t k = m.countTrailingZeros();
    HugeInteger q = magnitude(m >> k);
    HugeInteger r2 = powModPowerOfTwo(b, e, k);
    if (q.isOne())
        return r2;
    HugeInteger r1 = powModOdd(reduce(b, q), e, q);
    // x = r1 + q * ((r2 - r1) / q mod 2^k)
    HugeInteger t = subtractPowerOfTwo(r2, lowBits(r1, k), k);
    t = lowBits(t * inversePowerOfTwo(q, k), k);
    return magnitude(r1 + q * t);
}

}  // namespace

// ---------------------------------------------------------------------------
// Modular power and products

namespace {

// x^e mod m; see HugeInteger::powMod.
HugeInteger powModWorking(const HugeInteger& x, const HugeInteger& e, const HugeInteger& m)
{
    const int32_t eb = e.bitLength();
    if (eb == 0)
        return HugeInteger(1, 1);
    if (eb == 1) {
        if (!e.isNegative())
            return x;
        return x.modInverse(m);
    }
    if (m.isZero())
        throw std::runtime_error("div with zero");
    HugeInteger mm = magnitude(m);
    HugeInteger r;
    if (mm.isOne()) {
        r = HugeInteger(0, 1);
    } else {
        HugeInteger b = reduce(x, mm);
        HugeInteger ee = magnitude(e);
        r = b.isZero() ? HugeInteger(0, 1) : powModPositive(b, ee, mm);
        // A negative base keeps its sign through an odd power, as the
        // remainder of a negative product does.
        if (x.isNegative() && !e.isEven() && !r.isZero())
            r = r - mm;
    }
    if (e.isNegative())
        return r.modInverse(m);
    return r;
}

}  // namespace

// The powers, products and square roots modulo m work in a working scope:
// their products of two residues pass the size limit once m has more than
// half as many limbs, while every result lies below m.
HugeInteger HugeInteger::powMod(const HugeInteger& e, const HugeInteger& m) const
{
    return nt::withWorkLimbs([&] { return powModWorking(*this, e, m); });
}

HugeInteger HugeInteger::mulMod(HugeInteger b, const HugeInteger& m) const
{
    return nt::withWorkLimbs([&] { return (*this * b) % m; });
}

// ---------------------------------------------------------------------------
// Square roots modulo a prime

bool HugeInteger::canSqrtMod(const HugeInteger& p) const
{
    if (p.isZero())
        return false;
    HugeInteger pp = magnitude(p);
    HugeInteger a = reduce(*this, pp);
    return a.powMod((pp - 1) >> 1, pp).isOne();
}

namespace {

// A square root of x modulo the prime p; see HugeInteger::sqrtMod.
HugeInteger sqrtModWorking(const HugeInteger& x, const HugeInteger& p)
{
    if (p.isZero())
        return HugeInteger(int64_t(0), 1);
    HugeInteger pp = magnitude(p);
    HugeInteger a = reduce(x, pp);
    if (a.isZero())
        return HugeInteger(int64_t(0), 1);
    if (a.isOne())
        return HugeInteger(int64_t(1), 1);
    HugeInteger pm1 = pp - 1;
    if (!a.powMod(pm1 >> 1, pp).isOne())
        return HugeInteger(int64_t(0), 1);
    const u64 low = pp[0] & 7;
    if (low == 1)
        return HugeInteger::tonelliShanks(a, pp);
    if ((low & 3) == 3)
        return a.powMod((pp + 1) >> 2, pp);
    if (low == 5) {
        HugeInteger t = a.powMod(pm1 >> 2, pp);
        if (t.isOne())
            return a.powMod((pp + 3) >> 3, pp);
        if (t == pm1)
            return (a.powMod((pp + 3) >> 3, pp) * HugeInteger(2, 1).powMod(pm1 >> 2, pp)) % pp;
    }
    return HugeInteger(int64_t(0), 1);
}

}  // namespace

HugeInteger HugeInteger::sqrtMod(const HugeInteger& p) const
{
    return nt::withWorkLimbs([&] { return sqrtModWorking(*this, p); });
}

HugeInteger HugeInteger::tonelliShanks(const HugeInteger& a, const HugeInteger& p)
{
    HugeInteger pm1 = p - 1;
    const uint64_t s = pm1.countTrailingZeros();
    if (s == 0 || pm1.isZero())
        return HugeInteger(int64_t(0), 1);  // p must be an odd prime
    HugeInteger q = pm1 >> static_cast<uint64_t>(s);
    HugeInteger e = HugeInteger(1, 1) << static_cast<uint64_t>(s - 1);
    HugeInteger ai = a.modInverse(p);
    HugeInteger x = a.powMod((q + 1) >> 1, p);
    HugeInteger z;
    for (uint64_t k = s - 1; k >= 1; --k) {
        e = e >> 1;
        HugeInteger t = ai.mulMod(x, p).mulMod(x, p);
        if (t.powMod(e, p).isOne())
            continue;
        if (z.isZero()) {
            // A quadratic non-residue among small numbers. A prime p always
            // has one there; a composite p that hides it ends the search
            // without a root.
            HugeInteger half = pm1 >> 1;
            for (int tries = 0;; ++tries) {
                if (tries == 256)
                    return HugeInteger(int64_t(0), 1);
                z.random(16, false);
                z = z % p;
                if (!z.isZero() && !z.powMod(half, p).isOne())
                    break;
            }
        }
        x = x.mulMod(z.powMod(pm1 >> static_cast<uint64_t>(k + 1), p), p);
    }
    return x;
}

}  // namespace huge

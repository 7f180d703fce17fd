// Number theory on big integers: modular inverse, power and square root,
// primality, gcd and lcm, factoring with the arithmetic functions built on it,
// the factorial and random primes.
//
// The modular power works in Montgomery form with a sliding window whenever
// the modulus is odd (the common case: primes, RSA-style moduli); an even
// modulus takes plain products and remainders. Both give the same results as
// reducing after every product.

#include "HugeInteger.h"
#include "HugeKernels.h"
#include "HugeRandom.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace huge {

namespace {

typedef uint64_t u64;

// ---------------------------------------------------------------------------
// Small helpers on integers

HugeInteger wordInteger(u64 v)
{
    HugeInteger r(int64_t(0), 1);
    r[0] = v;
    return r;
}

// |a| without zero limbs at the top (at least one limb; a null a gives 0).
HugeInteger magnitude(const HugeInteger& a)
{
    uint64_t n = a.significantLength();
    if (n == 0)
        return HugeInteger(0, 1);
    HugeInteger r;
    r.resize(n, false);
    limbCopy(r.limbs(), a.limbs(), n);
    return r;
}

// a reduced into [0, m) for m > 0, sign 0, trimmed.
HugeInteger reduce(const HugeInteger& a, const HugeInteger& m)
{
    HugeInteger r = a % m;
    if (r.isNegative() && !r.isZero())
        r += m;
    return magnitude(r);
}

bool isExactlyOne(const HugeInteger& a)
{
    return a.isOne() && !a.isNegative();
}

bool bitAt(const HugeInteger& e, uint64_t bit)
{
    return (e[bit / 64] >> (bit % 64)) & 1;
}

[[noreturn]] void throwNoInverse()
{
    throw std::runtime_error("Modular inverse does not exist: value and modulus are not coprime");
}

// ---------------------------------------------------------------------------
// Row kernels of the Montgomery arithmetic besides the kernels' own
// multiply-add row (limbAddMul1, which uses mulx/adcx/adox where it can)

inline u64 mulRow(u64* d, const u64* a, size_t n, u64 k)
{
    u64 c = 0;
    for (size_t i = 0; i < n; ++i) {
        uint128_t p = static_cast<uint128_t>(a[i]) * k + c;
        d[i] = static_cast<u64>(p);
        c = static_cast<u64>(p >> 64);
    }
    return c;
}

inline unsigned char addCarry(unsigned char c, u64 a, u64 b, u64* out)
{
#if defined(__x86_64__)
    unsigned long long s;
    c = _addcarry_u64(c, a, b, &s);
    *out = s;
    return c;
#else
    uint128_t s = static_cast<uint128_t>(a) + b + c;
    *out = static_cast<u64>(s);
    return static_cast<unsigned char>(s >> 64);
#endif
}

inline unsigned char subBorrow(unsigned char c, u64 a, u64 b, u64* out)
{
#if defined(__x86_64__)
    unsigned long long s;
    c = _subborrow_u64(c, a, b, &s);
    *out = s;
    return c;
#else
    uint128_t s = static_cast<uint128_t>(a) - b - c;
    *out = static_cast<u64>(s);
    return static_cast<unsigned char>((s >> 64) & 1);
#endif
}

inline u64 addRows(u64* d, const u64* a, const u64* b, size_t n)
{
    unsigned char c = 0;
    for (size_t i = 0; i < n; ++i)
        c = addCarry(c, a[i], b[i], &d[i]);
    return c;
}

inline u64 subRows(u64* d, const u64* a, const u64* b, size_t n)
{
    unsigned char c = 0;
    for (size_t i = 0; i < n; ++i)
        c = subBorrow(c, a[i], b[i], &d[i]);
    return c;
}

// -m^-1 modulo 2^64 for odd m (Newton's iteration doubles the correct bits).
u64 negInverseWord(u64 m)
{
    u64 x = m;  // correct to 3 bits for odd m
    for (int i = 0; i < 5; ++i)
        x *= 2 - m * x;
    return ~x + 1;
}

// Montgomery arithmetic modulo an odd m of n limbs, R = 2^(64n). Values in
// Montgomery form are n-limb arrays below m.
class Montgomery
{
public:
    explicit Montgomery(const HugeInteger& m)  // m odd, trimmed, > 1
        : m_mod(m), m_n(m.significantLength()), m_inv(negInverseWord(m[0]))
    {
        m_t.resize(2 * m_n + 1, false);
        HugeInteger r2(1, 1);
        r2 = (r2 << static_cast<uint64_t>(128 * m_n)) % m_mod;
        m_r2.resize(m_n, false);
        limbZero(m_r2.limbs(), m_n);
        limbCopy(m_r2.limbs(), r2.limbs(), std::min<uint64_t>(r2.significantLength(), m_n));
    }

    size_t size() const noexcept { return m_n; }
    const u64* modulus() const noexcept { return m_mod.limbs(); }

    // out = a * b / R mod m; out may alias a or b.
    void mul(u64* out, const u64* a, const u64* b)
    {
        u64* t = m_t.limbs();
        const size_t n = m_n;
        t[n] = mulRow(t, a, n, b[0]);
        for (size_t j = 1; j < n; ++j)
            t[n + j] = limbAddMul1(t + j, a, n, b[j]);
        redc(out);
    }

    // out = a * a / R mod m; out may alias a.
    void sqr(u64* out, const u64* a)
    {
        u64* t = m_t.limbs();
        const size_t n = m_n;
        // Cross products a[i] * a[j], i < j, then doubled, then the squares.
        t[0] = 0;
        t[2 * n - 1] = 0;
        if (n > 1) {
            t[n] = mulRow(t + 1, a + 1, n - 1, a[0]);
            for (size_t i = 1; i + 1 < n; ++i)
                t[n + i] = limbAddMul1(t + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
            u64 top = 0;
            for (size_t i = 0; i < 2 * n; ++i) {
                u64 v = t[i];
                t[i] = (v << 1) | top;
                top = v >> 63;
            }
        }
        unsigned char c = 0;
        for (size_t i = 0; i < n; ++i) {
            uint128_t p = static_cast<uint128_t>(a[i]) * a[i];
            c = addCarry(c, t[2 * i], static_cast<u64>(p), &t[2 * i]);
            c = addCarry(c, t[2 * i + 1], static_cast<u64>(p >> 64), &t[2 * i + 1]);
        }
        redc(out);
    }

    // Into Montgomery form: a (any length, below m) times R mod m.
    void to(u64* out, const HugeInteger& a)
    {
        HugeLimbs tmp;
        tmp.resize(m_n, false);
        limbZero(tmp.limbs(), m_n);
        limbCopy(tmp.limbs(), a.limbs(), std::min<uint64_t>(a.significantLength(), m_n));
        mul(out, tmp.limbs(), m_r2.limbs());
    }

    // Out of Montgomery form.
    HugeInteger from(const u64* a)
    {
        u64* t = m_t.limbs();
        limbCopy(t, a, m_n);
        limbZero(t + m_n, m_n);
        HugeInteger r;
        r.resize(m_n, false);
        redc(r.limbs());
        return r;
    }

    // R mod m: the number 1 in Montgomery form.
    void one(u64* out)
    {
        HugeInteger r(1, 1);
        r = (r << static_cast<uint64_t>(64 * m_n)) % m_mod;
        limbZero(out, m_n);
        limbCopy(out, r.limbs(), std::min<uint64_t>(r.significantLength(), m_n));
    }

private:
    // out = t / R mod m for the 2n-limb t in m_t (t < m * R).
    void redc(u64* out)
    {
        u64* t = m_t.limbs();
        const u64* m = m_mod.limbs();
        const size_t n = m_n;
        for (size_t i = 0; i < n; ++i) {
            u64 q = t[i] * m_inv;
            // Row i clears t[i]; its carry belongs at t[i + n] and waits in
            // t[i] until the rows are done.
            t[i] = limbAddMul1(t + i, m, n, q);
        }
        u64 carry = addRows(out, t + n, t, n);
        if (carry || limbCompare(out, m, n) >= 0)
            subRows(out, out, m, n);
    }

    HugeInteger m_mod;
    size_t m_n;
    u64 m_inv;
    HugeLimbs m_t;
    HugeLimbs m_r2;
};

int windowBits(uint64_t eb)
{
    return eb > 671 ? 6 : eb > 239 ? 5 : eb > 79 ? 4 : eb > 23 ? 3 : eb > 7 ? 2 : 1;
}

// Left-to-right sliding-window exponentiation over an abstract product.
// Ops provides: value type V, mul(V&, const V&, const V&), sqr(V&, const V&),
// and copy(V&, const V&). `base` holds b, the result receives b^e (e > 0).
template <class Ops, class V>
void slidingPower(Ops& ops, V& result, const V& base, const HugeInteger& e)
{
    const uint64_t eb = static_cast<uint64_t>(e.bitLength());
    const int k = windowBits(eb);
    std::vector<V> table(size_t(1) << (k - 1));
    ops.copy(table[0], base);
    if (k > 1) {
        V b2;
        ops.sqr(b2, base);
        for (size_t i = 1; i < table.size(); ++i)
            ops.mul(table[i], table[i - 1], b2);
    }
    bool started = false;
    int64_t i = static_cast<int64_t>(eb) - 1;
    while (i >= 0) {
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
            for (int64_t b = i; b >= j; --b)
                ops.sqr(result, result);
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
    Montgomery& mont;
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
    Montgomery mont(q);
    MontOps ops{mont};
    HugeLimbs base, result;
    base.resize(mont.size(), false);
    mont.to(base.limbs(), b);
    slidingPower(ops, result, base, e);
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
    slidingPower(ops, result, base, e);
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

// ---------------------------------------------------------------------------
// Inverse for an even modulus: extended Euclid on integers.

HugeInteger inverseEuclid(const HugeInteger& a, const HugeInteger& m)
{
    HugeInteger r0 = a, r1 = m;
    HugeInteger s0(1, 1), s1(0, 1);
    while (!r1.isZero()) {
        HugeInteger q, r;
        HugeInteger::quotRem(r0, r1, q, r);
        HugeInteger s = s0 - q * s1;
        r0 = std::move(r1);
        r1 = std::move(r);
        s0 = std::move(s1);
        s1 = std::move(s);
    }
    if (!r0.isOne())
        throwNoInverse();
    return reduce(s0, m);
}

// ---------------------------------------------------------------------------
// Small primes for trial division

const std::vector<uint32_t>& smallPrimes()
{
    static const std::vector<uint32_t> primes = [] {
        const uint32_t limit = 1 << 12;
        std::vector<bool> composite(limit, false);
        std::vector<uint32_t> list;
        for (uint32_t i = 2; i < limit; ++i) {
            if (composite[i])
                continue;
            list.push_back(i);
            for (uint32_t j = i * i; j < limit; j += i)
                composite[j] = true;
        }
        return list;
    }();
    return primes;
}

// |a| mod d for a non-zero word d.
u64 remainderWord(const HugeInteger& a, u64 d)
{
    u64 r = 0;
    for (uint64_t i = a.significantLength(); i-- > 0;)
        divWord128(r, a[i], d, &r);
    return r;
}

// True when |n| (which must exceed every small prime) has a small prime factor
// among the first `count` primes.
bool hasSmallFactor(const HugeInteger& n, size_t count)
{
    const std::vector<uint32_t>& primes = smallPrimes();
    count = std::min(count, primes.size());
    size_t i = 1;  // 2 is the caller's business
    while (i < count) {
        // Remainder by a product of several primes in one pass over the limbs.
        u64 product = primes[i];
        size_t j = i + 1;
        while (j < count && static_cast<uint128_t>(product) * primes[j] < (uint128_t(1) << 64)) {
            product *= primes[j];
            ++j;
        }
        u64 r = remainderWord(n, product);
        for (size_t k = i; k < j; ++k)
            if (r % primes[k] == 0)
                return true;
        i = j;
    }
    return false;
}

// ---------------------------------------------------------------------------
// 64-bit helpers

u64 mulModWord(u64 a, u64 b, u64 m)
{
    uint128_t p = static_cast<uint128_t>(a) * b;
    u64 r;
    divWord128(static_cast<u64>(p >> 64), static_cast<u64>(p), m, &r);
    return r;
}

u64 powModWord(u64 b, u64 e, u64 m)
{
    u64 r = 1 % m;
    b %= m;
    while (e) {
        if (e & 1)
            r = mulModWord(r, b, m);
        b = mulModWord(b, b, m);
        e >>= 1;
    }
    return r;
}

// Deterministic Miller-Rabin for 64-bit n: these bases decide every n < 2^64.
bool isPrimeWord(u64 n)
{
    if (n < 2)
        return false;
    static const u64 bases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    for (u64 p : bases) {
        if (n % p == 0)
            return n == p;
    }
    u64 d = n - 1;
    int s = 0;
    while (!(d & 1)) {
        d >>= 1;
        ++s;
    }
    for (u64 a : bases) {
        u64 y = powModWord(a, d, n);
        if (y == 1 || y == n - 1)
            continue;
        bool passed = false;
        for (int i = 1; i < s && !passed; ++i) {
            y = mulModWord(y, y, n);
            if (y == n - 1)
                passed = true;
            else if (y == 1)
                return false;
        }
        if (!passed)
            return false;
    }
    return true;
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
            if (k % 127 == 0) {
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
// Modular inverse

void limbModInverse(uint64_t* a, uint64_t na, const uint64_t* m, uint64_t nm)
{
    const uint64_t ma = limbSignificantLength(m, nm);
    if (ma == 0)
        throw std::runtime_error("Modular inverse needs a non-zero modulus");
    const uint64_t la = limbSignificantLength(a, na);
    if (la == 0) {
        if (limbIsOne(m, nm))
            return;  // everything is 0 modulo 1
        throwNoInverse();
    }
    if (limbIsOne(a, na))
        return;
    if (!(m[0] & 1)) {
        // The binary method needs an odd modulus.
        HugeInteger av, mv;
        av.resize(la, false);
        limbCopy(av.limbs(), a, la);
        mv.resize(ma, false);
        limbCopy(mv.limbs(), m, ma);
        HugeInteger r = inverseEuclid(av, mv);
        limbZero(a, na);
        limbCopy(a, r.limbs(), std::min<uint64_t>(r.significantLength(), na));
        return;
    }
    // Working values of w limbs (one spare limb for x + m).
    const uint64_t w = std::max(la, ma) + 1;
    HugeLimbs u, v, x1, x2;
    u.resize(w, false);
    v.resize(w, false);
    x1.resize(w, false);
    x2.resize(w, false);
    limbCopyZeroExtend(u.limbs(), a, w, la);
    limbCopyZeroExtend(v.limbs(), m, w, ma);
    limbZero(x1.limbs(), w);
    limbZero(x2.limbs(), w);
    x1[0] = 1;

    // x = x / 2^t modulo m.
    auto halve = [&](HugeLimbs& x, uint64_t t) {
        while (t > 0) {
            if (x[0] & 1)
                limbAddTo(x.limbs(), m, w, ma);
            uint64_t z = std::min(limbCountTrailingZeros(x.limbs(), w), t);
            limbShr(x.limbs(), w, z);
            t -= z;
        }
    };
    // x = x - y modulo m, both in [0, m).
    auto subtractMod = [&](HugeLimbs& x, const HugeLimbs& y) {
        if (limbSubFrom(x.limbs(), y.limbs(), w, w)) {
            // x < y: the kernel left |x - y|; the residue is m - |x - y|.
            HugeLimbs t;
            t.resize(w, false);
            limbCopyZeroExtend(t.limbs(), m, w, ma);
            limbSubFrom(t.limbs(), x.limbs(), w, w);
            limbCopy(x.limbs(), t.limbs(), w);
        }
    };

    const uint64_t* result = nullptr;
    for (;;) {
        if (!(u[0] & 1)) {
            uint64_t t = limbCountTrailingZeros(u.limbs(), w);
            limbShr(u.limbs(), w, t);
            halve(x1, t);
            if (limbIsOne(u.limbs(), w)) {
                result = x1.limbs();
                break;
            }
        }
        if (!(v[0] & 1)) {
            uint64_t t = limbCountTrailingZeros(v.limbs(), w);
            limbShr(v.limbs(), w, t);
            halve(x2, t);
            if (limbIsOne(v.limbs(), w)) {
                result = x2.limbs();
                break;
            }
        }
        if (limbCompare(u.limbs(), v.limbs(), w) > 0) {
            limbSubFrom(u.limbs(), v.limbs(), w, w);
            subtractMod(x1, x2);
        } else {
            limbSubFrom(v.limbs(), u.limbs(), w, w);
            subtractMod(x2, x1);
        }
        // u and v keep the gcd of a and m; it shows as a zero when it is not 1.
        if (limbIsZero(u.limbs(), w) || limbIsZero(v.limbs(), w))
            throwNoInverse();
        if (limbIsOne(u.limbs(), w)) {
            result = x1.limbs();
            break;
        }
        if (limbIsOne(v.limbs(), w)) {
            result = x2.limbs();
            break;
        }
    }
    limbZero(a, na);
    limbCopy(a, result, std::min(na, w));
}

HugeInteger HugeInteger::modInverse(const HugeInteger& m) const
{
    if (m.isZero())
        throw std::runtime_error("Modular inverse needs a non-zero modulus");
    HugeInteger mm = magnitude(m);
    HugeInteger r = reduce(*this, mm);
    HugeInteger result;
    result.resize(std::max<uint64_t>({size(), m.size(), mm.size()}), false);
    limbCopyZeroExtend(result.limbs(), r.limbs(), result.size(), r.size());
    if (mm.isOne()) {
        result.setZero();
        return result;
    }
    limbModInverse(result.limbs(), result.size(), mm.limbs(), mm.size());
    return result;
}

// ---------------------------------------------------------------------------
// Modular power and products

HugeInteger HugeInteger::powMod(const HugeInteger& e, const HugeInteger& m) const
{
    const int32_t eb = e.bitLength();
    if (eb == 0)
        return HugeInteger(1, 1);
    if (eb == 1) {
        if (!e.isNegative())
            return *this;
        return modInverse(m);
    }
    if (m.isZero())
        throw std::runtime_error("div with zero");
    HugeInteger mm = magnitude(m);
    HugeInteger r;
    if (mm.isOne()) {
        r = HugeInteger(0, 1);
    } else {
        HugeInteger b = reduce(*this, mm);
        HugeInteger ee = magnitude(e);
        r = b.isZero() ? HugeInteger(0, 1) : powModPositive(b, ee, mm);
        // A negative base keeps its sign through an odd power, as the
        // remainder of a negative product does.
        if (isNegative() && !e.isEven() && !r.isZero())
            r = r - mm;
    }
    if (e.isNegative())
        return r.modInverse(m);
    return r;
}

HugeInteger HugeInteger::mulMod(HugeInteger b, const HugeInteger& m) const
{
    return (*this * b) % m;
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

HugeInteger HugeInteger::sqrtMod(const HugeInteger& p) const
{
    if (p.isZero())
        return HugeInteger(int64_t(0), 1);
    HugeInteger pp = magnitude(p);
    HugeInteger a = reduce(*this, pp);
    if (a.isZero())
        return HugeInteger(int64_t(0), 1);
    if (a.isOne())
        return HugeInteger(int64_t(1), 1);
    HugeInteger pm1 = pp - 1;
    if (!a.powMod(pm1 >> 1, pp).isOne())
        return HugeInteger(int64_t(0), 1);
    const u64 low = pp[0] & 7;
    if (low == 1)
        return tonelliShanks(a, pp);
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

// ---------------------------------------------------------------------------
// Primality

bool HugeInteger::isPrime(int rounds) const
{
    const int32_t b = bitLength();
    if (b == 0)
        return false;
    if (b <= 32)
        return xstd::isPrime(static_cast<int64_t>((*this)[0]));
    if (isEven())
        return false;
    if (hasSmallFactor(*this, smallPrimes().size()))
        return false;
    return millerRabin(rounds);
}

bool HugeInteger::millerRabin(int rounds) const
{
    HugeInteger n = magnitude(*this);
    HugeInteger nm1 = n - 1;
    const uint64_t s = nm1.countTrailingZeros();
    HugeInteger d = nm1 >> static_cast<uint64_t>(s);
    const int32_t bits = n.bitLength();
    for (int round = 0; round < rounds; ++round) {
        HugeInteger x;
        do {
            x.random(bits, true);
            x = x % n;
        } while (x.isZero() || x.isOne() || x == nm1);
        HugeInteger y = x.powMod(d, n);
        if (y.isOne() || y == nm1)
            continue;
        bool passed = false;
        for (uint64_t i = 1; i < s; ++i) {
            y = (y * y) % n;
            if (y.isOne())
                return false;
            if (y == nm1) {
                passed = true;
                break;
            }
        }
        if (!passed)
            return false;
    }
    return true;
}

HugeInteger HugeInteger::gcd(const HugeInteger& b) const
{
    return huge::gcd(*this, b);
}

HugeInteger HugeInteger::lcm(const HugeInteger& b) const
{
    return huge::lcm(*this, b);
}

HugeInteger gcd(const HugeInteger& a, const HugeInteger& b)
{
    HugeInteger x = a, y = b;
    while (!y.isZero()) {
        HugeInteger r = x % y;
        x = std::move(y);
        y = std::move(r);
    }
    return x;
}

HugeInteger lcm(const HugeInteger& a, const HugeInteger& b)
{
    return (a * b) / gcd(a, b);
}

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
    if (m.isPrime(20)) {
        addFactor(map, m, 1);
        return;
    }
    HugeInteger n = magnitude(m);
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
    Montgomery mont(n);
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
        mont.sqr(v.limbs(), v.limbs());
        if (addRows(v.limbs(), v.limbs(), c.limbs(), k) || limbCompare(v.limbs(), mod, k) >= 0)
            subRows(v.limbs(), v.limbs(), mod, k);
    };
    auto difference = [&](const HugeLimbs& a, const HugeLimbs& b) {
        if (limbCompare(a.limbs(), b.limbs(), k) >= 0)
            subRows(d.limbs(), a.limbs(), b.limbs(), k);
        else
            subRows(d.limbs(), b.limbs(), a.limbs(), k);
    };
    auto proper = [&n](const HugeInteger& g) { return !g.isOne() && g != n; };
    const uint64_t batch = 128;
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

HugeInteger HugeInteger::eulerFromFactors(const HugeFactors& map) const
{
    HugeInteger r = *this;
    for (const auto& entry : map) {
        r = r / entry.first;
        r = r * (entry.first - 1);
    }
    return r;
}

HugeInteger HugeInteger::euler() const
{
    // The totient counts residues, so a negative n counts as |n|.
    HugeInteger n = magnitude(*this);
    return n.eulerFromFactors(n.factors());
}

HugeInteger HugeInteger::order(const HugeInteger& a) const
{
    HugeFactors map;
    factorCount(map);
    return orderWithFactors(a, map);
}

HugeInteger HugeInteger::orderWithFactors(const HugeInteger& a, const HugeFactors& map) const
{
    // Residues modulo n and modulo |n| are the same; no order exists modulo 0
    // or for a base that shares a factor with n (0 stands for "none").
    if (isZero())
        return HugeInteger(int64_t(0), 1);
    HugeInteger n = magnitude(*this);
    if (n.isOne())
        return HugeInteger(int64_t(1), 1);
    HugeInteger b = reduce(a, n);
    if (!isExactlyOne(huge::gcd(n, b)))
        return HugeInteger(int64_t(0), 1);
    // The order divides phi: strip every prime factor of phi that the power
    // does not need.
    HugeInteger t = n.eulerFromFactors(map);
    for (const auto& entry : t.factors()) {
        for (int i = 0; i < entry.second; ++i) {
            HugeInteger smaller = t / entry.first;
            if (!isExactlyOne(b.powMod(smaller, n)))
                break;
            t = std::move(smaller);
        }
    }
    return magnitude(t);
}

HugeInteger HugeInteger::primeRoot() const
{
    HugeInteger p = magnitude(*this);
    if (p == 2)
        return HugeInteger(int64_t(1), 1);
    HugeInteger pm1 = p - 1;
    HugeFactors f = pm1.factors();
    std::vector<HugeInteger> exponents;
    for (const auto& entry : f)
        exponents.push_back(pm1 / entry.first);
    for (int64_t g = 2; g < 2147483647; ++g) {
        HugeInteger gi(g, 1);
        bool passes = true;
        for (const HugeInteger& e : exponents) {
            if (gi.powMod(e, p).isOne()) {
                passes = false;
                break;
            }
        }
        if (passes)
            return gi;
    }
    return HugeInteger(int64_t(0), 1);
}

// ---------------------------------------------------------------------------
// Factorial

namespace {

// The product lo * (lo + 1) * ... * hi, split in halves so that the large
// products meet operands of equal size.
HugeInteger rangeProduct(u64 lo, u64 hi)
{
    if (hi - lo < 16) {
        HugeInteger r(1, 1);
        u64 word = 1;
        for (u64 k = lo; k <= hi; ++k) {
            if (static_cast<uint128_t>(word) * k >= (uint128_t(1) << 63)) {
                r = r * static_cast<int64_t>(word);
                word = 1;
            }
            word *= k;
        }
        return magnitude(r * static_cast<int64_t>(word));
    }
    u64 mid = lo + (hi - lo) / 2;
    return magnitude(rangeProduct(lo, mid) * rangeProduct(mid + 1, hi));
}

}  // namespace

HugeInteger HugeInteger::factorial() const
{
    if (isZero() || isOne() || isNegative())
        return HugeInteger(1, 1);
    // Beyond 2^20 the product has far more than the pool's largest block
    // (1,331,136 bits): fail at once rather than after hours of products.
    if (bitLength() > 20)
        throw std::runtime_error("Number size must less than " + std::to_string(kHugeLimbLimit));
    return rangeProduct(2, (*this)[0]);
}

// ---------------------------------------------------------------------------
// Random primes

HugeInteger HugeInteger::randomPrime(int bits)
{
    if (bits < 2)
        throw std::runtime_error("A random prime needs at least 2 bits");
    HugeInteger x;
    do {
        x.random(bits, false);
    } while (!x.isPrime(20));
    return magnitude(x);
}

}  // namespace huge

namespace xstd {

bool isPrime(int64_t n)
{
    // Primality is a property of |n|; 0 and +-1 are units or zero, not primes.
    const uint64_t v = n < 0 ? uint64_t(0) - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    if (v <= 3)
        return v >= 2;
    if (v % 6 != 1 && v % 6 != 5)
        return false;
    if (v >= (uint64_t(1) << 32))
        return huge::isPrimeWord(v);
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    for (uint64_t k = 5; k <= r; k += 6) {
        if (v % k == 0 || v % (k + 2) == 0)
            return false;
    }
    return true;
}

}  // namespace xstd

// Products of large limb arrays by number-theoretic transforms: each limb
// is one coefficient, the cyclic convolution is computed modulo three
// primes just below 2^62 (each with 3 * 2^32 dividing p - 1, so every
// length 2^k or 3 * 2^k up to 2^32 has its roots), and the coefficients,
// below 2^160 for any of these lengths, are put together again by the
// Chinese remainder theorem and carried into the result. The lengths of
// three times a power of two keep the padding of a product below a third
// where powers of two alone would waste up to half of the transform.
//
// The butterflies multiply by their roots with a precomputed quotient
// (Shoup's method) and leave their results only partly reduced, in [0, 2p)
// or [0, 4p), which is why the primes stay below 2^62; the pointwise
// products and the final scaling use Montgomery's product with R = 2^64.

#include <cstddef>
#include <vector>

#include "HugeKernels.h"
#include "HugeScratch.h"

namespace huge {

namespace {

struct NttPrime
{
    uint64_t p;
    uint64_t generator;  // of the multiplicative group
};

// p - 1 = 2^34 3 q, 2^32 9 q' and 2^36 27 q'' (q, q', q'' odd, coprime to 3).
constexpr NttPrime kNttPrimes[3] = {
    {4611685692009873409ull, 19},
    {4611685318347718657ull, 5},
    {4611685125074190337ull, 5},
};

uint64_t powMod(uint64_t b, uint64_t e, uint64_t p) noexcept
{
    uint64_t r = 1;
    b %= p;
    while (e) {
        if (e & 1)
            r = static_cast<uint64_t>(static_cast<uint128_t>(r) * b % p);
        b = static_cast<uint64_t>(static_cast<uint128_t>(b) * b % p);
        e >>= 1;
    }
    return r;
}

// Arithmetic modulo one prime 2^62 - 2^40 < p < 2^62.
class MontField
{
public:
    explicit MontField(uint64_t p) noexcept : m_p(p)
    {
        // p^-1 mod 2^64 by Newton's iteration (p odd: p itself is right to
        // 3 bits, each step doubles that).
        uint64_t inv = p;
        for (int i = 0; i < 5; ++i)
            inv *= 2 - p * inv;
        m_pinv = inv;
        m_r2 = static_cast<uint64_t>((static_cast<uint128_t>(1) << 64) % p);
        m_r2 = static_cast<uint64_t>(static_cast<uint128_t>(m_r2) * m_r2 % p);
    }
    uint64_t p() const noexcept { return m_p; }
    // a b / 2^64 mod p in [0, p), for a b < p 2^64.
    uint64_t mul(uint64_t a, uint64_t b) const noexcept
    {
        uint128_t t = static_cast<uint128_t>(a) * b;
        uint64_t m = static_cast<uint64_t>(t) * m_pinv;
        uint64_t u = static_cast<uint64_t>((static_cast<uint128_t>(m) * m_p) >> 64);
        uint64_t h = static_cast<uint64_t>(t >> 64);
        uint64_t r = h - u;
        return h < u ? r + m_p : r;
    }
    uint64_t add(uint64_t a, uint64_t b) const noexcept
    {
        uint64_t s = a + b;
        return s >= m_p ? s - m_p : s;
    }
    uint64_t sub(uint64_t a, uint64_t b) const noexcept { return a >= b ? a - b : a + m_p - b; }
    // The Montgomery form a 2^64 mod p of a plain residue a.
    uint64_t toMont(uint64_t a) const noexcept { return mul(a, m_r2); }
    // a < 2p reduced to [0, p).
    uint64_t reduce(uint64_t a) const noexcept { return a >= m_p ? a - m_p : a; }
    // Any 64-bit word reduced to [0, p): a >> 62 is its quotient or one less,
    // as p lies within 2^40 of 2^62.
    uint64_t reduceWord(uint64_t a) const noexcept { return reduce(a - (a >> 62) * m_p); }
    // a w mod p in [0, 2p) for any 64-bit a, given wq = floor(w 2^64 / p).
    uint64_t mulShoup(uint64_t a, uint64_t w, uint64_t wq) const noexcept
    {
        uint64_t q = static_cast<uint64_t>((static_cast<uint128_t>(a) * wq) >> 64);
        return a * w - q * m_p;
    }

private:
    uint64_t m_p, m_pinv, m_r2;
};

// Roots of unity of one prime, laid out by stage: entry m + j (m a power of
// two, j < m) is w^j for a primitive 2m-th root w, beside its quotient
// floor(w^j 2^64 / p). One table serves every length up to its own.
struct NttTables
{
    std::vector<uint64_t> forward, forwardQ, inverse, inverseQ;
};

// Per thread, like the scratch space; grown to the longest transform seen.
thread_local NttTables nttTables[3];

const NttTables& tablesFor(int k, const MontField& f, uint64_t len)
{
    NttTables& t = nttTables[k];
    if (t.forward.size() >= len)
        return t;
    t.forward.assign(len, 0);
    t.forwardQ.assign(len, 0);
    t.inverse.assign(len, 0);
    t.inverseQ.assign(len, 0);
    const uint64_t p = f.p();
    auto quotient = [p](uint64_t w) { return static_cast<uint64_t>((static_cast<uint128_t>(w) << 64) / p); };
    for (uint64_t m = 1; m < len; m *= 2) {
        uint64_t w = powMod(kNttPrimes[k].generator, (p - 1) / (2 * m), p);
        uint64_t wi = powMod(w, p - 2, p);
        // Montgomery forms for the stepping, plain residues in the table.
        uint64_t wm = f.toMont(w), wim = f.toMont(wi);
        uint64_t x = 1, y = 1;
        for (uint64_t j = 0; j < m; ++j) {
            t.forward[m + j] = x;
            t.forwardQ[m + j] = quotient(x);
            t.inverse[m + j] = y;
            t.inverseQ[m + j] = quotient(y);
            x = f.mul(x, wm);
            y = f.mul(y, wim);
        }
    }
    return t;
}

// Decimation in frequency: natural order in, bit-reversed order out. The
// first stage reads the operand's n limbs (zero above them) and reduces
// them; every stage leaves values in [0, 2p). The last stage's root is 1.
void forwardTransform(uint64_t* a, uint64_t len, const uint64_t* src, uint64_t n, const MontField& f,
                      const NttTables& tab) noexcept
{
    const uint64_t p = f.p(), p2 = 2 * p;
    if (len == 1) {
        a[0] = f.reduceWord(src[0]);
        return;
    }
    {
        const uint64_t m = len / 2;
        const uint64_t* w = tab.forward.data() + m;
        const uint64_t* wq = tab.forwardQ.data() + m;
        for (uint64_t j = 0; j < m; ++j) {
            uint64_t u = j < n ? f.reduceWord(src[j]) : 0;
            uint64_t v = j + m < n ? f.reduceWord(src[j + m]) : 0;
            a[j] = u + v;
            a[j + m] = f.mulShoup(u + p - v, w[j], wq[j]);
        }
    }
    for (uint64_t m = len / 4; m >= 2; m /= 2) {
        const uint64_t* w = tab.forward.data() + m;
        const uint64_t* wq = tab.forwardQ.data() + m;
        for (uint64_t s = 0; s < len; s += 2 * m) {
            uint64_t* x = a + s;
            uint64_t* y = x + m;
            for (uint64_t j = 0; j < m; ++j) {
                uint64_t u = x[j], v = y[j];
                uint64_t t = u + v;
                x[j] = t >= p2 ? t - p2 : t;
                y[j] = f.mulShoup(u + p2 - v, w[j], wq[j]);
            }
        }
    }
    if (len >= 4) {
        for (uint64_t s = 0; s < len; s += 2) {
            uint64_t u = a[s], v = a[s + 1];
            uint64_t t = u + v, d = u + p2 - v;
            a[s] = t >= p2 ? t - p2 : t;
            a[s + 1] = d >= p2 ? d - p2 : d;
        }
    }
}

// Decimation in time: bit-reversed order in, natural order out (times len);
// values in [0, p) in (the pointwise products), [0, 4p) out. The first
// stage's root is 1.
void inverseTransform(uint64_t* a, uint64_t len, const MontField& f, const NttTables& tab) noexcept
{
    const uint64_t p = f.p(), p2 = 2 * p;
    if (len >= 2) {
        for (uint64_t s = 0; s < len; s += 2) {
            uint64_t u = a[s], v = a[s + 1];
            a[s] = u + v;
            a[s + 1] = u + p - v;
        }
    }
    for (uint64_t m = 2; m < len; m *= 2) {
        const uint64_t* w = tab.inverse.data() + m;
        const uint64_t* wq = tab.inverseQ.data() + m;
        for (uint64_t s = 0; s < len; s += 2 * m) {
            uint64_t* x = a + s;
            uint64_t* y = x + m;
            for (uint64_t j = 0; j < m; ++j) {
                uint64_t u = x[j];
                u = u >= p2 ? u - p2 : u;
                uint64_t v = f.mulShoup(y[j], w[j], wq[j]);
                x[j] = u + v;
                y[j] = u + p2 - v;
            }
        }
    }
}

// The outer stage of a transform of length 3m: the powers w^j (j < 2m) of
// a primitive 3m-th root and of its inverse with their quotients, and the
// cube roots of unity w^m and w^-m.
struct NttTables3
{
    uint64_t len = 0;
    std::vector<uint64_t> forward, forwardQ, inverse, inverseQ;
    uint64_t cube = 0, cubeQ = 0, cubeInv = 0, cubeInvQ = 0;
};

thread_local NttTables3 nttTables3[3];

const NttTables3& tables3For(int k, const MontField& f, uint64_t len)
{
    NttTables3& t = nttTables3[k];
    if (t.len == len)
        return t;
    const uint64_t p = f.p(), m = len / 3;
    auto quotient = [p](uint64_t w) { return static_cast<uint64_t>((static_cast<uint128_t>(w) << 64) / p); };
    const uint64_t w = powMod(kNttPrimes[k].generator, (p - 1) / len, p);
    const uint64_t wi = powMod(w, p - 2, p);
    const uint64_t wm = f.toMont(w), wim = f.toMont(wi);
    t.forward.assign(2 * m, 0);
    t.forwardQ.assign(2 * m, 0);
    t.inverse.assign(2 * m, 0);
    t.inverseQ.assign(2 * m, 0);
    uint64_t x = 1, y = 1;
    for (uint64_t j = 0; j < 2 * m; ++j) {
        t.forward[j] = x;
        t.forwardQ[j] = quotient(x);
        t.inverse[j] = y;
        t.inverseQ[j] = quotient(y);
        x = f.mul(x, wm);
        y = f.mul(y, wim);
    }
    t.cube = powMod(w, m, p);
    t.cubeQ = quotient(t.cube);
    t.cubeInv = powMod(wi, m, p);
    t.cubeInvQ = quotient(t.cubeInv);
    t.len = len;
    return t;
}

// The first stage of a forward transform of length 3m: the three thirds
// of the operand (n limbs, zero above) combined by the cube roots of unity
// and twisted by w^j and w^2j into three blocks of m, each then
// transformed on its own. Out of the stage the values are below 4p.
void forwardStage3(uint64_t* a, uint64_t m, const uint64_t* src, uint64_t n, const MontField& f,
                   const NttTables3& t3) noexcept
{
    const uint64_t p = f.p();
    for (uint64_t j = 0; j < m; ++j) {
        const uint64_t x0 = j < n ? f.reduceWord(src[j]) : 0;
        const uint64_t x1 = j + m < n ? f.reduceWord(src[j + m]) : 0;
        const uint64_t x2 = j + 2 * m < n ? f.reduceWord(src[j + 2 * m]) : 0;
        // x0 + c x1 + c^2 x2 = (x0 - x2) + c (x1 - x2), and with c^2 for c
        // (c^2 = -1 - c): (x0 - x1) - c (x1 - x2).
        const uint64_t t = f.mulShoup(x1 + p - x2, t3.cube, t3.cubeQ);
        a[j] = x0 + x1 + x2;
        a[j + m] = f.mulShoup(x0 + p - x2 + t, t3.forward[j], t3.forwardQ[j]);
        a[j + 2 * m] = f.mulShoup(x0 + 3 * p - x1 - t, t3.forward[2 * j], t3.forwardQ[2 * j]);
    }
}

// The inverse of forwardStage3 after the blocks' inverse transforms (values
// below 4p in), times 3; values below 4p out.
void inverseStage3(uint64_t* a, uint64_t m, const MontField& f, const NttTables3& t3) noexcept
{
    const uint64_t p = f.p();
    for (uint64_t j = 0; j < m; ++j) {
        const uint64_t u0 = f.reduce(f.reduce(a[j] >= 2 * p ? a[j] - 2 * p : a[j]));
        const uint64_t u1 = f.reduce(f.mulShoup(a[j + m], t3.inverse[j], t3.inverseQ[j]));
        const uint64_t u2 = f.reduce(f.mulShoup(a[j + 2 * m], t3.inverse[2 * j], t3.inverseQ[2 * j]));
        const uint64_t t = f.mulShoup(u1 + p - u2, t3.cubeInv, t3.cubeInvQ);
        a[j] = u0 + u1 + u2;
        a[j + m] = u0 + p - u2 + t;
        a[j + 2 * m] = u0 + 3 * p - u1 - t;
    }
}

// The convolution of a and b (b null: a with itself) modulo prime k, into
// t (len limbs), scaled back to plain residues. u holds len limbs of
// scratch for the second operand.
void convolve(int k, uint64_t* t, uint64_t* u, uint64_t len, const uint64_t* a, uint64_t m, const uint64_t* b,
              uint64_t n)
{
    const MontField f(kNttPrimes[k].p);
    // A length 3 * 2^j: one stage of three, then three transforms of 2^j.
    const bool three = len % 3 == 0;
    const uint64_t sub = three ? len / 3 : len;
    const NttTables& tab = tablesFor(k, f, sub);
    const NttTables3* t3 = three ? &tables3For(k, f, len) : nullptr;
    auto forward = [&](uint64_t* x, const uint64_t* src, uint64_t sn) {
        if (!three) {
            forwardTransform(x, len, src, sn, f, tab);
            return;
        }
        forwardStage3(x, sub, src, sn, f, *t3);
        for (int i = 0; i < 3; ++i)
            forwardTransform(x + i * sub, sub, x + i * sub, sub, f, tab);
    };
    forward(t, a, m);
    if (b) {
        forward(u, b, n);
        for (uint64_t i = 0; i < len; ++i)
            t[i] = f.mul(t[i], u[i]);
    } else {
        for (uint64_t i = 0; i < len; ++i)
            t[i] = f.mul(t[i], t[i]);
    }
    // Products of two values below 2p: below p 2^64, as Montgomery's needs.
    if (three) {
        for (int i = 0; i < 3; ++i)
            inverseTransform(t + i * sub, sub, f, tab);
        inverseStage3(t, sub, f, *t3);
    } else {
        inverseTransform(t, len, f, tab);
    }
    // The pointwise products carry a factor 2^-64 and the inverse transform
    // a factor len: one product with 2^128 / len (as a plain number) leaves
    // the plain residues (inputs below 4p keep the product below p 2^64).
    const uint64_t p = f.p();
    const uint64_t lenInv = p - (p - 1) / len;
    const uint64_t r2 = f.toMont(f.toMont(1));  // 2^128 mod p
    const uint64_t scale = static_cast<uint64_t>(static_cast<uint128_t>(r2) * lenInv % p);
    for (uint64_t i = 0; i < len; ++i)
        t[i] = f.mul(t[i], scale);
}

// The coefficients from their residues (Garner's method), cn of them,
// carried into d[0..dn) (dn >= cn; the limbs above the coefficients take
// the last carry).
void combine(uint64_t* d, uint64_t dn, uint64_t cn, const uint64_t* r1, const uint64_t* r2, const uint64_t* r3)
{
    const uint64_t p1 = kNttPrimes[0].p, p2 = kNttPrimes[1].p, p3 = kNttPrimes[2].p;
    const MontField f2(p2), f3(p3);
    // Inverses as Montgomery forms, so that one product multiplies by them.
    const uint64_t inv12 = f2.toMont(powMod(p1 % p2, p2 - 2, p2));
    const uint64_t inv13 = f3.toMont(powMod(p1 % p3, p3 - 2, p3));
    const uint64_t inv23 = f3.toMont(powMod(p2 % p3, p3 - 2, p3));
    const uint128_t p12 = static_cast<uint128_t>(p1) * p2;
    const uint64_t p12lo = static_cast<uint64_t>(p12), p12hi = static_cast<uint64_t>(p12 >> 64);
    uint64_t c0 = 0, c1 = 0;  // the carry, up to 128 bits
    for (uint64_t i = 0; i < cn; ++i) {
        const uint64_t v1 = r1[i];
        const uint64_t v2 = f2.mul(f2.sub(r2[i], f2.reduce(v1)), inv12);
        uint64_t t = f3.mul(f3.sub(r3[i], f3.reduce(v1)), inv13);
        const uint64_t v3 = f3.mul(f3.sub(t, f3.reduce(v2)), inv23);
        // x = v1 + p1 v2 + p1 p2 v3, at most 189 bits.
        uint128_t lo = static_cast<uint128_t>(p12lo) * v3;
        uint128_t hi = static_cast<uint128_t>(p12hi) * v3;
        uint128_t s = static_cast<uint128_t>(p1) * v2 + v1;
        uint128_t x0 = static_cast<uint128_t>(static_cast<uint64_t>(lo)) + static_cast<uint64_t>(s) + c0;
        uint128_t x1 = (lo >> 64) + static_cast<uint64_t>(hi) + (s >> 64) + (x0 >> 64) + c1;
        uint64_t x2 = static_cast<uint64_t>(hi >> 64) + static_cast<uint64_t>(x1 >> 64);
        d[i] = static_cast<uint64_t>(x0);
        c0 = static_cast<uint64_t>(x1);
        c1 = x2;
    }
    for (uint64_t i = cn; i < dn; ++i) {
        d[i] = c0;
        c0 = c1;
        c1 = 0;
    }
}

// The shortest length 2^k or 3 * 2^k of at least `limbs`.
uint64_t transformLength(uint64_t limbs) noexcept
{
    uint64_t len = 1;
    while (len < limbs)
        len *= 2;
    if (len >= 4 && len / 4 * 3 >= limbs)
        return len / 4 * 3;
    return len;
}

}  // namespace

void limbMulNtt(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n)
{
    assert(m >= 1 && n >= 1);
    assert(limbDisjoint(d, m + n, a, m) && (b == nullptr || limbDisjoint(d, m + n, b, n)));
    const bool square = b == nullptr;
    const uint64_t dn = m + n;
    const uint64_t len = transformLength(dn - 1);
    HugeScratch buf((square ? 3 : 4) * len);
    uint64_t* r[3] = {buf.get(), buf.get() + len, buf.get() + 2 * len};
    uint64_t* u = square ? nullptr : buf.get() + 3 * len;
    for (int k = 0; k < 3; ++k)
        convolve(k, r[k], u, len, a, m, b, n);
    combine(d, dn, dn - 1 < len ? dn - 1 : len, r[0], r[1], r[2]);
}

uint64_t limbWrapLength(uint64_t limbs)
{
    return transformLength(limbs);
}

void limbMulWrap(uint64_t* d, uint64_t len, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n)
{
    assert(m >= 1 && n >= 1 && m <= len && n <= len && transformLength(len) == len);
    assert(limbDisjoint(d, len, a, m) && limbDisjoint(d, len, b, n));
    // The cyclic convolution of length len is the product modulo X^len - 1;
    // carried, the limbs past len stand for multiples of 2^(64 len) = 1.
    HugeScratch buf(4 * len + 3);
    uint64_t* r[3] = {buf.get(), buf.get() + len, buf.get() + 2 * len};
    uint64_t* u = buf.get() + 3 * len;
    for (int k = 0; k < 3; ++k)
        convolve(k, r[k], u, len, a, m, b, n);
    uint64_t* t = u;  // len + 3 limbs, u no longer needed
    combine(t, len + 3, len, r[0], r[1], r[2]);
    limbCopy(d, t, len);
    uint64_t carry = 0;
    for (uint64_t off = len; off < len + 3; off += len)
        carry += limbAddTo(d, len, t + off, len + 3 - off < len ? len + 3 - off : len);
    while (carry)
        carry = limbAddTo(d, len, &carry, 1);
}

}  // namespace huge

#pragma once
// Montgomery arithmetic modulo an odd number, and the row kernels it is made
// of: the modular powers and Pollard's rho (HugeModPow.cpp, HugeFactor.cpp)
// multiply in this form. Everything is inline: the products are the inner
// loops of both.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

#include "HugeInteger.h"
#include "HugeKernels.h"

namespace huge {
namespace montgomery {

typedef uint64_t u64;

// ---- row kernels besides the kernels' own multiply-add row (limbAddMul1,
// which uses mulx/adcx/adox where it can) -------------------------------------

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
inline u64 negInverseWord(u64 m)
{
    u64 x = m;  // correct to 3 bits for odd m
    for (int i = 0; i < 5; ++i)
        x *= 2 - m * x;
    return ~x + 1;
}

}  // namespace montgomery

// Montgomery arithmetic modulo an odd m of n limbs, R = 2^(64n). Values in
// Montgomery form are n-limb arrays below m.
class HugeMontgomery
{
public:
    explicit HugeMontgomery(const HugeInteger& m)  // m odd, trimmed, > 1
        : m_mod(m), m_n(m.significantLength()), m_inv(montgomery::negInverseWord(m[0]))
    {
        m_t.resize(2 * m_n + 1, false);
        HugeInteger r2(1, 1);
        r2 = (r2 << static_cast<uint64_t>(128 * m_n)) % m_mod;
        m_r2.resize(m_n, false);
        limbZero(m_r2.limbs(), m_n);
        limbCopy(m_r2.limbs(), r2.limbs(), std::min<uint64_t>(r2.significantLength(), m_n));
    }

    size_t size() const noexcept { return m_n; }
    const uint64_t* modulus() const noexcept { return m_mod.limbs(); }

    // out = a * b / R mod m; out may alias a or b.
    void mul(uint64_t* out, const uint64_t* a, const uint64_t* b)
    {
        uint64_t* t = m_t.limbs();
        const size_t n = m_n;
        t[n] = montgomery::mulRow(t, a, n, b[0]);
        for (size_t j = 1; j < n; ++j)
            t[n + j] = limbAddMul1(t + j, a, n, b[j]);
        redc(out);
    }

    // out = a * a / R mod m; out may alias a.
    void sqr(uint64_t* out, const uint64_t* a)
    {
        uint64_t* t = m_t.limbs();
        const size_t n = m_n;
        // Cross products a[i] * a[j], i < j, then doubled, then the squares.
        t[0] = 0;
        t[2 * n - 1] = 0;
        if (n > 1) {
            t[n] = montgomery::mulRow(t + 1, a + 1, n - 1, a[0]);
            for (size_t i = 1; i + 1 < n; ++i)
                t[n + i] = limbAddMul1(t + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
            uint64_t top = 0;
            for (size_t i = 0; i < 2 * n; ++i) {
                uint64_t v = t[i];
                t[i] = (v << 1) | top;
                top = v >> 63;
            }
        }
        unsigned char c = 0;
        for (size_t i = 0; i < n; ++i) {
            uint128_t p = static_cast<uint128_t>(a[i]) * a[i];
            c = montgomery::addCarry(c, t[2 * i], static_cast<uint64_t>(p), &t[2 * i]);
            c = montgomery::addCarry(c, t[2 * i + 1], static_cast<uint64_t>(p >> 64), &t[2 * i + 1]);
        }
        redc(out);
    }

    // Into Montgomery form: a (any length, below m) times R mod m.
    void to(uint64_t* out, const HugeInteger& a)
    {
        HugeLimbs tmp;
        tmp.resize(m_n, false);
        limbZero(tmp.limbs(), m_n);
        limbCopy(tmp.limbs(), a.limbs(), std::min<uint64_t>(a.significantLength(), m_n));
        mul(out, tmp.limbs(), m_r2.limbs());
    }

    // Out of Montgomery form.
    HugeInteger from(const uint64_t* a)
    {
        uint64_t* t = m_t.limbs();
        limbCopy(t, a, m_n);
        limbZero(t + m_n, m_n);
        HugeInteger r;
        r.resize(m_n, false);
        redc(r.limbs());
        return r;
    }

    // R mod m: the number 1 in Montgomery form.
    void one(uint64_t* out)
    {
        HugeInteger r(1, 1);
        r = (r << static_cast<uint64_t>(64 * m_n)) % m_mod;
        limbZero(out, m_n);
        limbCopy(out, r.limbs(), std::min<uint64_t>(r.significantLength(), m_n));
    }

private:
    // out = t / R mod m for the 2n-limb t in m_t (t < m * R).
    void redc(uint64_t* out)
    {
        uint64_t* t = m_t.limbs();
        const uint64_t* m = m_mod.limbs();
        const size_t n = m_n;
        for (size_t i = 0; i < n; ++i) {
            uint64_t q = t[i] * m_inv;
            // Row i clears t[i]; its carry belongs at t[i + n] and waits in
            // t[i] until the rows are done.
            t[i] = limbAddMul1(t + i, m, n, q);
        }
        uint64_t carry = montgomery::addRows(out, t + n, t, n);
        if (carry || limbCompare(out, m, n) >= 0)
            montgomery::subRows(out, out, m, n);
    }

    HugeInteger m_mod;
    size_t m_n;
    uint64_t m_inv;
    HugeLimbs m_t;
    HugeLimbs m_r2;
};

}  // namespace huge

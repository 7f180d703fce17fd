#pragma once
// GMP as the reference for integer tests: an mpz_t that cleans up after
// itself, exact conversions between huge::HugeInteger and mpz, and the seed
// of a test's random numbers, which NORIK_TEST_SEED replays.

#include <gmp.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "HugeInteger.h"
#include "test_seed.h"

namespace gmpref {

using testseed::testSeed;

// out = the n little-endian magnitude limbs at p, negated when asked.
inline void importLimbs(mpz_t out, const uint64_t* p, size_t n, bool negative)
{
    mpz_import(out, n, -1, sizeof(uint64_t), 0, 0, p);
    if (negative)
        mpz_neg(out, out);
}

// Magnitude limbs of x, exactly n of them (x must fit).
inline std::vector<uint64_t> limbsOf(mpz_srcptr x, size_t n)
{
    std::vector<uint64_t> out(n + 1, 0);
    size_t count = 0;
    mpz_export(out.data(), &count, -1, sizeof(uint64_t), 0, 0, x);
    out.resize(n);
    return out;
}

inline std::vector<uint64_t> limbsOf(const huge::HugeInteger& a)
{
    return std::vector<uint64_t>(a.limbs(), a.limbs() + a.size());
}

// An integer with exactly these magnitude limbs (none: zero).
inline huge::HugeInteger fromLimbs(const std::vector<uint64_t>& limbs, bool negative = false)
{
    huge::HugeInteger x;
    if (limbs.empty())
        return x;
    x.resize(limbs.size(), false);
    std::copy(limbs.begin(), limbs.end(), x.limbs());
    x.setSign(negative);
    return x;
}

struct Mpz
{
    mpz_t z;
    Mpz() { mpz_init(z); }
    Mpz(const Mpz& o) { mpz_init_set(z, o.z); }
    explicit Mpz(long v) { mpz_init_set_si(z, v); }
    explicit Mpz(const char* text, int base = 10) { mpz_init_set_str(z, text, base); }
    explicit Mpz(const huge::HugeInteger& x)
    {
        mpz_init(z);
        if (x.size() > 0)
            importLimbs(z, x.limbs(), x.size(), x.isNegative());
    }
    ~Mpz() { mpz_clear(z); }
    Mpz& operator=(const Mpz& o)
    {
        mpz_set(z, o.z);
        return *this;
    }
    operator mpz_ptr() { return z; }
    operator mpz_srcptr() const { return z; }

    huge::HugeInteger big() const
    {
        const size_t count = (mpz_sizeinbase(z, 2) + 63) / 64;
        huge::HugeInteger x(0, 1);
        x.resize(count ? count : 1, false);
        x.zeroLimbs();
        size_t written = 0;
        mpz_export(x.limbs(), &written, -1, sizeof(uint64_t), 0, 0, z);
        x.setSign(mpz_sgn(z) < 0);
        return x;
    }
    std::string str(int base = 10) const
    {
        std::vector<char> buf(mpz_sizeinbase(z, base) + 2);
        mpz_get_str(buf.data(), base, z);
        return buf.data();
    }
};

inline huge::HugeInteger big(const char* decimal)
{
    return Mpz(decimal).big();
}

inline std::string dec(const huge::HugeInteger& x)
{
    return Mpz(x).str();
}

// Same value as the reference; the sign of a zero is not compared.
inline bool same(const huge::HugeInteger& x, mpz_srcptr ref)
{
    return mpz_cmp(Mpz(x).z, ref) == 0;
}

} // namespace gmpref

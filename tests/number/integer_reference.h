#pragma once
// Helpers shared by the integer text and root tests: random integers with
// long runs of zero and one bits, and conversion to and from GMP for the
// reference results.

#include <gmp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "HugeInteger.h"
#include "HugeKernels.h"

namespace reftest {

// A seed for a test's random engine, printed so that a failure can be
// replayed by setting NORIK_TEST_SEED.
inline uint64_t testSeed(const char* what)
{
    uint64_t seed = std::random_device{}();
    if (const char* s = std::getenv("NORIK_TEST_SEED"))
        seed = std::strtoull(s, nullptr, 10);
    std::printf("[ seed %s ] NORIK_TEST_SEED=%llu\n", what, static_cast<unsigned long long>(seed));
    return seed;
}

// n limbs, mixing plain random limbs with runs of all-zero and all-one
// limbs and bits; the top limb is non-zero unless n is 0.
inline std::vector<uint64_t> randomLimbs(std::mt19937_64& rng, size_t n)
{
    std::vector<uint64_t> v(n);
    const int style = static_cast<int>(rng() % 4);
    for (size_t i = 0; i < n; ++i) {
        switch (style) {
        case 0: v[i] = rng(); break;
        case 1: v[i] = rng() % 3 == 0 ? rng() : 0; break;
        case 2: v[i] = rng() % 3 == 0 ? rng() : ~uint64_t(0); break;
        default: {
            const unsigned a = static_cast<unsigned>(rng() % 64), b = static_cast<unsigned>(rng() % 64);
            v[i] = (rng() & 1) ? (~uint64_t(0) << a) >> b : rng() >> a;
        }
        }
    }
    if (n > 0 && v[n - 1] == 0)
        v[n - 1] = rng() | 1;
    return v;
}

inline huge::HugeInteger makeInteger(const std::vector<uint64_t>& limbs, bool negative = false)
{
    huge::HugeInteger x;
    if (limbs.empty())
        return x;
    x.resize(limbs.size(), false);
    huge::limbCopy(x.limbs(), limbs.data(), limbs.size());
    x.setSign(negative);
    return x;
}

// RAII wrapper of an mpz_t.
struct Mpz
{
    mpz_t z;
    Mpz() { mpz_init(z); }
    explicit Mpz(const huge::HugeInteger& x)
    {
        mpz_init(z);
        if (x.size() > 0)
            mpz_import(z, x.size(), -1, sizeof(uint64_t), 0, 0, x.limbs());
        if (x.isNegative())
            mpz_neg(z, z);
    }
    explicit Mpz(const char* text, int base = 10) { mpz_init_set_str(z, text, base); }
    ~Mpz() { mpz_clear(z); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;

    std::string str(int base) const
    {
        std::vector<char> buf(mpz_sizeinbase(z, base) + 2);
        mpz_get_str(buf.data(), base, z);
        return std::string(buf.data());
    }
};

// Equal value; the sign of a zero is not compared.
inline bool sameValue(const huge::HugeInteger& x, const Mpz& ref)
{
    const Mpz ours(x);
    return mpz_cmp(ours.z, ref.z) == 0;
}

} // namespace reftest

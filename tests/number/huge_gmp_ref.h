#pragma once
// Helpers shared by the number tests: converting between our integers and
// GMP's, random operands with long runs of zero and one bits, and a seed
// that can be replayed through NORIK_SEED.

#include <gmp.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "HugeInteger.h"

namespace hugetest {

// RAII wrapper for mpz_t.
struct Mpz
{
    mpz_t v;
    Mpz() { mpz_init(v); }
    explicit Mpz(const char* dec) { mpz_init_set_str(v, dec, 10); }
    Mpz(const Mpz& o) { mpz_init_set(v, o.v); }
    Mpz& operator=(const Mpz& o)
    {
        mpz_set(v, o.v);
        return *this;
    }
    ~Mpz() { mpz_clear(v); }
    operator mpz_ptr() { return v; }
    operator mpz_srcptr() const { return v; }
};

inline void toMpz(mpz_t out, const uint64_t* p, size_t n, bool negative)
{
    mpz_import(out, n, -1, sizeof(uint64_t), 0, 0, p);
    if (negative)
        mpz_neg(out, out);
}

inline Mpz toMpz(const huge::HugeInteger& a)
{
    Mpz r;
    if (a.size())
        toMpz(r.v, a.limbs(), a.size(), a.isNegative());
    return r;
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

inline huge::HugeInteger fromLimbs(const std::vector<uint64_t>& limbs, bool negative)
{
    huge::HugeInteger r;
    r.resize(limbs.size(), false);
    for (size_t i = 0; i < limbs.size(); ++i)
        r[i] = limbs[i];
    r.setSign(negative);
    return r;
}

// Seed from NORIK_SEED when set, else from the clock; printed so that a
// failing run can be replayed.
inline uint64_t testSeed(const char* what)
{
    uint64_t seed;
    if (const char* s = std::getenv("NORIK_SEED"))
        seed = std::strtoull(s, nullptr, 10);
    else
        seed = std::random_device{}() ^ (uint64_t(std::random_device{}()) << 32);
    std::cout << "[ seed     ] " << what << ": NORIK_SEED=" << seed << std::endl;
    return seed;
}

// Limbs whose bits come in runs: long stretches of zeros and ones mixed
// with plain random words, which is where carries and estimates go wrong.
inline std::vector<uint64_t> randomLimbs(std::mt19937_64& rng, size_t n)
{
    std::vector<uint64_t> v(n, 0);
    int style = static_cast<int>(rng() % 4);
    if (style == 0) {
        for (auto& x : v)
            x = rng();
    } else {
        size_t bits = 64 * n, pos = 0;
        bool one = rng() & 1;
        while (pos < bits) {
            size_t run = 1 + rng() % (style == 1 ? 8 : (style == 2 ? 130 : 700));
            if (rng() % 5 == 0) {
                // a stretch of random bits
                for (size_t i = 0; i < run && pos < bits; ++i, ++pos)
                    if (rng() & 1)
                        v[pos / 64] |= uint64_t(1) << (pos % 64);
            } else {
                for (size_t i = 0; i < run && pos < bits; ++i, ++pos)
                    if (one)
                        v[pos / 64] |= uint64_t(1) << (pos % 64);
            }
            one = !one;
        }
    }
    // Now and then a non-zero top limb is forced, now and then zero limbs.
    if (rng() % 3 == 0)
        v[n - 1] |= uint64_t(1) << 63;
    else if (n > 1 && rng() % 4 == 0)
        v[n - 1] = 0;
    return v;
}

// A size from 1 to maxLimbs, mostly small.
inline size_t randomSize(std::mt19937_64& rng, size_t maxLimbs)
{
    switch (rng() % 4) {
    case 0: return 1 + rng() % 4;
    case 1: return 1 + rng() % 40;
    case 2: return 1 + rng() % 300;
    default: return 1 + rng() % maxLimbs;
    }
}

}  // namespace hugetest

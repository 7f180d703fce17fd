#pragma once
// Operands shared by the number benchmarks: random full-width limb vectors,
// our integers made from them, and our floats as MPFR values.

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <random>
#include <vector>

#include "HugeFloat.h"
#include "HugeInteger.h"

namespace benchnumbers {

// n random limbs with the top bit set, from a fixed seed.
inline std::vector<uint64_t> randomLimbs(size_t n, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::vector<uint64_t> v(n);
    for (auto& x : v)
        x = rng();
    v[n - 1] |= uint64_t(1) << 63;
    return v;
}

inline huge::HugeInteger toHuge(const std::vector<uint64_t>& l)
{
    huge::HugeInteger r;
    r.resize(l.size(), false);
    for (size_t i = 0; i < l.size(); ++i)
        r[i] = l[i];
    return r;
}

// x exactly, into an MPFR value of enough precision.
inline void toMpfr(const huge::HugeFloat& x, mpfr_t out)
{
    mpz_t z;
    mpz_init(z);
    mpz_import(z, static_cast<size_t>(x.precision()), -1, 8, 0, 0, x.mantissa());
    mpfr_set_z_2exp(out, z, x.exponent() + 1 - 64L * x.precision(), MPFR_RNDN);
    if (x.isNegative())
        mpfr_neg(out, out, MPFR_RNDN);
    mpz_clear(z);
}

}  // namespace benchnumbers

#pragma once
// MPFR as the reference for float tests: exact conversions between HugeFloat
// and mpfr_t, the error of a result in units of the last place, and random
// operands with awkward bit patterns.

#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <random>
#include <string>

#include "HugeFloat.h"
#include "gmp_ref.h"

namespace floatref {

// An mpfr_t that cleans up after itself.
struct Mpfr {
    mpfr_t v;
    explicit Mpfr(mpfr_prec_t bits) { mpfr_init2(v, bits); }
    ~Mpfr() { mpfr_clear(v); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    operator mpfr_ptr() { return v; }
    operator mpfr_srcptr() const { return v; }
};

// MPFR with the widest exponent range it has, for values near 2^+-2^31;
// the old range comes back at the end of the scope.
struct WideMpfrExponents {
    mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    WideMpfrExponents()
    {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    ~WideMpfrExponents()
    {
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
    }
    WideMpfrExponents(const WideMpfrExponents&) = delete;
    WideMpfrExponents& operator=(const WideMpfrExponents&) = delete;
};

// x exactly, in an mpfr_t of 64n bits (n = x's limb count).
inline void toMpfr(const huge::HugeFloat& x, mpfr_t out)
{
    int n = x.precision();
    if (n == 0 || x.isZero()) {
        mpfr_set_zero(out, 1);
        return;
    }
    mpz_t z;
    mpz_init(z);
    gmpref::importLimbs(z, x.mantissa(), static_cast<size_t>(n), false);
    // value = M * 2^(e + 1 - 64n)
    int r = mpfr_set_z_2exp(out, z, static_cast<long>(x.exponent()) + 1 - 64L * n, MPFR_RNDN);
    (void)r;
    if (x.isNegative())
        mpfr_neg(out, out, MPFR_RNDN);
    mpz_clear(z);
}

// The error of got against the exact value ref, in units of 2^(scaleExp + 1 - bits):
// the last place of a number with binary exponent scaleExp at that precision.
inline double ulpError(const huge::HugeFloat& got, mpfr_srcptr ref, long scaleExp, long bits)
{
    Mpfr g(64L * (got.precision() ? got.precision() : 1));
    toMpfr(got, g);
    long span = 4 * bits + 64;
    Mpfr d(span + 1024);
    mpfr_sub(d, g, ref, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_mul_2si(d, d, bits - 1 - scaleExp, MPFR_RNDN);
    return mpfr_get_d(d, MPFR_RNDN);
}

// Same value and same precision as the reference (zero matches zero).
inline ::testing::AssertionResult sameAs(const huge::HugeFloat& got, mpfr_srcptr ref, int n)
{
    if (got.precision() != n)
        return ::testing::AssertionFailure() << "precision " << got.precision() << ", wanted " << n;
    Mpfr g(64L * n);
    toMpfr(got, g);
    if (mpfr_equal_p(g, ref))
        return ::testing::AssertionSuccess();
    Mpfr d(64L * n + 64);
    mpfr_sub(d, g, ref, MPFR_RNDN);
    mpfr_div(d, d, ref, MPFR_RNDN);
    return ::testing::AssertionFailure() << "relative difference " << mpfr_get_d(d, MPFR_RNDN) << " at " << n
                                         << " limbs";
}

// HugeFloat's binary exponent of an mpfr value (value = 1.f * 2^e).
inline long binaryExponent(mpfr_srcptr x)
{
    return mpfr_get_exp(x) - 1;
}

// Random float at n limbs: mantissa from a mix of patterns (random bits, long
// runs of ones or zeros, all ones, a lone top bit), exponent in [-range, range].
inline huge::HugeFloat randomFloat(std::mt19937_64& rng, int n, int range = 200)
{
    huge::HugeFloat x(1, n);
    uint64_t* m = x.mantissa();
    int kind = static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) {
        switch (kind) {
        case 0:
        case 1:
            m[i] = rng();
            break;
        case 2:
            m[i] = ~0ull;
            break;
        case 3:
            m[i] = 0;
            break;
        case 4:  // runs of ones and zeros
            m[i] = (rng() & 1) ? ~0ull << (rng() % 64) : (~0ull >> (rng() % 64));
            break;
        default:
            m[i] = (i == n - 1) ? rng() : ((rng() & 3) ? 0 : rng());
            break;
        }
    }
    m[n - 1] |= 0x8000000000000000ull;
    x.setExponent(static_cast<int32_t>(static_cast<int64_t>(rng() % (2 * range + 1)) - range));
    x.setSign(rng() & 1);
    return x;
}

}  // namespace floatref

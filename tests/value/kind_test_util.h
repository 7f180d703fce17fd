#pragma once
// Helpers of the value-kind tests: GMP and MPFR views of our numbers (the
// exact error-text check comes from value_test_util.h).

#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <stdexcept>
#include <string>

#include "HugeFloat.h"
#include "HugeInteger.h"
#include "HugeMod.h"
#include "HugeVariant.h"
#include "gmp_ref.h"
#include "value_test_util.h"

namespace kindtest {

using Mpz = gmpref::Mpz;

// The integer's limbs and sign read into GMP (no text involved).
inline void toMpz(const huge::HugeInteger& a, mpz_t out)
{
    gmpref::importLimbs(out, a.limbs(), a.size(), a.isNegative());
}

// The GMP value as our integer, through its limbs.
inline huge::HugeInteger fromMpz(mpz_srcptr x)
{
    Mpz m;
    mpz_set(m.z, x);
    return m.big();
}

// Decimal text of an integer value, read by GMP from our limbs.
inline std::string gmpText(const huge::HugeVariant& v)
{
    Mpz m;
    toMpz(v.typeId() == huge::VT_MOD ? v.asMod_().value() : v.asInt_(), m.z);
    return m.str();
}

// A float's exact value as a double via MPFR (round to nearest).
inline double mpfrDouble(const huge::HugeFloat& x)
{
    const int n = x.precision();
    if (n == 0 || x.isZero())
        return 0.0;
    mpz_t z;
    mpz_init(z);
    mpz_import(z, static_cast<size_t>(n), -1, sizeof(uint64_t), 0, 0, x.mantissa());
    mpfr_t f;
    mpfr_init2(f, 64L * n);
    mpfr_set_z_2exp(f, z, static_cast<long>(x.exponent()) + 1 - 64L * n, MPFR_RNDN);
    if (x.isNegative())
        mpfr_neg(f, f, MPFR_RNDN);
    const double d = mpfr_get_d(f, MPFR_RNDN);
    mpfr_clear(f);
    mpz_clear(z);
    return d;
}

}  // namespace kindtest

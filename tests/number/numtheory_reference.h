#pragma once
// Reference helpers of the number-theory tests: random numbers and known
// primes drawn from GMP.

#include <gmp.h>

#include <cstdint>

#include "gmp_ref.h"

namespace ntref {

using Z = gmpref::Mpz;

// A uniform random number of exactly `bits` bits.
inline Z randomBits(gmp_randstate_t state, unsigned bits)
{
    Z r;
    mpz_urandomb(r.z, state, bits - 1);
    mpz_setbit(r.z, bits - 1);
    return r;
}

// The first prime above a random number of `bits` bits.
inline Z randomPrime(gmp_randstate_t state, unsigned bits)
{
    Z r = randomBits(state, bits);
    mpz_nextprime(r.z, r.z);
    return r;
}

struct RandState
{
    gmp_randstate_t s;
    explicit RandState(uint64_t seedValue)
    {
        gmp_randinit_mt(s);
        gmp_randseed_ui(s, static_cast<unsigned long>(seedValue));
    }
    ~RandState() { gmp_randclear(s); }
};

}  // namespace ntref

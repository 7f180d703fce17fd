// Primality and random primes, checked against GMP.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "HugeInteger.h"
#include "numtheory_reference.h"

using huge::HugeInteger;
using gmpref::big;
using Z = gmpref::Mpz;

namespace {

// A prime is a positive number with no divisor but 1 and itself.
bool gmpPrime(const Z& n)
{
    // GMP tests the absolute value, so -7 would pass without the sign check. It returns 0 for a
    // composite and 1 or 2 for a probable or proven prime, hence the comparison with 0.
    return mpz_sgn(n.z) > 0 && mpz_probab_prime_p(n.z, 40) != 0;
}

}  // namespace

TEST(IsPrime, SmallAndSpecialValues)
{
    struct Case
    {
        const char* n;
        bool prime;
    };
    const Case cases[] = {
        {"0", false},  {"1", false},  {"-1", false},  // neither zero nor the units are prime
        {"2", true},   {"3", true},   {"4", false},   {"25", false}, {"97", true}, {"561", false},
        // a negative number is not prime, whatever its magnitude
        {"-2", false}, {"-3", false}, {"-7", false},  {"-97", false}, {"-561", false},
        {"-2147483647", false},                               // -(2^31 - 1)
        {"4294967291", true},                                 // 2^32 - 5, by trial division
        {"-4294967291", false},                               //
        {"4294967297", false},                                // 2^32 + 1 = 641 * 6700417
        {"2305843009213693951", true},                        // 2^61 - 1
        {"-2305843009213693951", false},                      //
        {"2305843009213693953", false},                       // 2^61 + 1
        {"18446744073709551557", true},                       // 2^64 - 59
        {"18446744073709551629", true},                       // 2^64 + 13
        {"340282366920938463463374607431768211297", true},    // 2^128 - 159
        {"340282366920938463463374607431768211457", false},   // 2^128 + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // The table is checked against GMP first, so a wrong entry stops the test here and is not
        // mistaken for a wrong answer from isPrime.
        ASSERT_EQ(gmpPrime(Z(c.n)), c.prime) << "table entry disagrees with GMP";
        EXPECT_EQ(big(c.n).isPrime(20), c.prime);
    }
    // A zero or null value with any sign.
    HugeInteger negativeZero(0, 3);
    negativeZero.negate();
    EXPECT_FALSE(negativeZero.isPrime());
    EXPECT_FALSE(HugeInteger().isPrime());
}

TEST(IsPrime, RejectsCarmichaelNumbersAndStrongPseudoprimes)
{
    std::vector<Z> composites;
    // A Carmichael number passes the Fermat test for bases coprime to it. For 561 = 3 * 11 * 17,
    // the values 2, 10 and 16 all divide 560, so a^560 leaves 1.
    for (long n : {561L, 1105L, 1729L, 2465L, 2821L, 6601L, 8911L, 41041L, 825265L, 321197185L, 2152302898747L})
        composites.push_back(Z(n));
    // Strong pseudoprimes to every prime base up to 23, 37 and 41.
    for (const char* n : {"3825123056546413051", "318665857834031151167461", "3317044064679887385961981"})
        composites.push_back(Z(n));
    // Chernick's Carmichael numbers (6k+1)(12k+1)(18k+1) with three prime
    // factors, of about 80 and 200 bits.
    ntref::RandState rs(gmpref::testSeed("carmichael"));
    // The factors 6, 12 and 18 multiply to 1296, so the product is about 10 bits longer than k^3:
    // 3 * 23 + 10 is 79 and 3 * 64 + 10 is 202.
    for (unsigned kbits : {23u, 64u}) {
        Z k = ntref::randomBits(rs.s, kbits);
        // The search steps k up by one from its random start until the three factors are prime
        // together. With k = 1 they are 7, 13 and 19, whose product 1729 is already in the list
        // above.
        for (;; mpz_add_ui(k.z, k.z, 1)) {
            Z a, b, c;
            mpz_mul_ui(a.z, k.z, 6);
            mpz_add_ui(a.z, a.z, 1);
            mpz_mul_ui(b.z, k.z, 12);
            mpz_add_ui(b.z, b.z, 1);
            mpz_mul_ui(c.z, k.z, 18);
            mpz_add_ui(c.z, c.z, 1);
            // The form gives a Carmichael number when the three factors are prime, so a k that
            // misses on one of them is passed over.
            if (gmpPrime(a) && gmpPrime(b) && gmpPrime(c)) {
                // The product is built up in a, which is free to be overwritten because a, b and c
                // are made afresh for the next k.
                mpz_mul(a.z, a.z, b.z);
                mpz_mul(a.z, a.z, c.z);
                composites.push_back(a);
                break;
            }
        }
    }
    for (const Z& n : composites) {
        SCOPED_TRACE(n.str());
        // GMP has to agree that the number is composite before its answer is used to judge
        // isPrime.
        ASSERT_FALSE(gmpPrime(n));
        EXPECT_FALSE(n.big().isPrime(20));
        Z neg;
        mpz_neg(neg.z, n.z);
        EXPECT_FALSE(neg.big().isPrime(20));
    }
}

TEST(IsPrime, AgreesWithGmpOnRandomNumbers)
{
    ntref::RandState rs(gmpref::testSeed("isPrime"));
    // The sizes 63, 64 and 65 lie around the step from one limb to two.
    for (unsigned bits : {33u, 40u, 63u, 64u, 65u, 100u, 256u, 512u, 1024u}) {
        SCOPED_TRACE(bits);
        for (int round = 0; round < 8; ++round) {
            Z n = ntref::randomBits(rs.s, bits);
            // Setting bit 0 makes n odd, so no round is spent on an even number that a look at the
            // lowest bit would reject.
            mpz_setbit(n.z, 0);
            EXPECT_EQ(n.big().isPrime(20), gmpPrime(n)) << n.str();
        }
        Z p = ntref::randomPrime(rs.s, bits), q = ntref::randomPrime(rs.s, bits / 2);
        EXPECT_TRUE(p.big().isPrime(20)) << p.str();
        mpz_neg(p.z, p.z);
        EXPECT_FALSE(p.big().isPrime(20)) << p.str();
        mpz_mul(p.z, p.z, q.z);
        EXPECT_FALSE(p.big().isPrime(20)) << p.str();
        // q was not negated, so its square is a positive composite with q as its single prime
        // factor. Trial division finds nothing until it reaches q itself.
        mpz_mul(q.z, q.z, q.z);
        EXPECT_FALSE(q.big().isPrime(20)) << q.str();
    }
    // The value's limb count does not matter: a prime held in extra zero limbs.
    HugeInteger wide = big("18446744073709551629");
    // The value is 2^64 + 13, which needs two limbs, so the limbs above those are zero and must
    // not change the answer.
    wide.grow(5);
    EXPECT_TRUE(wide.isPrime());
}

TEST(IsPrime, WordTestMatchesASieveAndGmp)
{
    const int64_t limit = 200000;
    std::vector<bool> composite(limit, false);
    composite[0] = composite[1] = true;
    // Marking can start at i * i, because a smaller multiple of i has a smaller prime factor and
    // is already marked. The outer loop ends after 447, since 448 * 448 = 200704 is past the
    // limit.
    for (int64_t i = 2; i * i < limit; ++i)
        if (!composite[i])
            for (int64_t j = i * i; j < limit; j += i)
                composite[j] = true;
    for (int64_t n = 0; n < limit; ++n) {
        // The negative is tried for n > 0, as -0 is 0 again. The loop stops at the first mismatch,
        // so a broken test does not print thousands of failures.
        if (xstd::isPrime(n) != !composite[n] || (n > 0 && xstd::isPrime(-n))) {
            ADD_FAILURE() << "xstd::isPrime(" << n << ")";
            break;
        }
    }
    ntref::RandState rs(gmpref::testSeed("word primes"));
    for (unsigned bits : {32u, 33u, 48u, 62u, 63u}) {
        for (int round = 0; round < 40; ++round) {
            // Odd rounds draw a prime and even rounds an arbitrary number. Near 2^63 about one
            // number in 44 is prime, so random draws alone would seldom test the true answer.
            Z n = round % 2 ? ntref::randomPrime(rs.s, bits) : ntref::randomBits(rs.s, bits);
            // A value of more than 63 bits does not fit a positive int64_t, and mpz_get_si would
            // cut it down to a different number.
            if (mpz_sizeinbase(n.z, 2) > 63)
                continue;
            const int64_t v = mpz_get_si(n.z);
            EXPECT_EQ(xstd::isPrime(v), gmpPrime(n)) << v;
        }
    }
    // INT64_MIN has no positive counterpart in int64_t, so it is the one input whose sign cannot
    // be removed by negation.
    EXPECT_FALSE(xstd::isPrime(INT64_MIN));
    EXPECT_TRUE(xstd::isPrime(9223372036854775783LL));  // largest prime below 2^63
    EXPECT_FALSE(xstd::isPrime(-9223372036854775783LL));
    EXPECT_FALSE(xstd::isPrime(3825123056546413051LL));
}

TEST(RandomPrime, DrawsPrimesBelowTheBound)
{
    std::set<int64_t> small;
    for (int i = 0; i < 40; ++i) {
        HugeInteger p = HugeInteger::randomPrime(2);
        // The primes of at most two bits are 2 and 3. The assertion stops the test before another
        // value can reach the set.
        ASSERT_TRUE(p == 2 || p == 3) << gmpref::dec(p);
        small.insert(p.toInt64());
    }
    EXPECT_EQ(small.size(), 2u);  // both turn up

    for (int bits : {3, 17, 32, 33, 64, 65, 256, 1024}) {
        SCOPED_TRACE(bits);
        HugeInteger p = HugeInteger::randomPrime(bits);
        Z ref(p);
        EXPECT_FALSE(p.isNegative());
        // The bit count is an upper bound and not an exact length: with 3 bits the draws 2, 3, 5
        // and 7 are all accepted.
        EXPECT_LE(p.bitLength(), bits);
        EXPECT_TRUE(gmpPrime(ref)) << ref.str();
    }
    // Successive draws differ.
    EXPECT_NE(HugeInteger::randomPrime(128), HugeInteger::randomPrime(128));
}

TEST(RandomPrime, TooFewBitsIsAnError)
{
    // One bit holds just 0 and 1, so no prime exists to return. Two bits, used in the test above,
    // is the smallest request that can succeed.
    for (int bits : {1, 0, -1, -64}) {
        SCOPED_TRACE(bits);
        EXPECT_THROW(HugeInteger::randomPrime(bits), std::runtime_error);
    }
}

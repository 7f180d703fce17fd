// The limb square root with remainder, and the root alone, against GMP's
// mpn_sqrtrem: root and remainder limb by limb, for edge operands (smallest
// and largest allowed top limbs, perfect squares and one below them, the
// largest remainder 2s) and random ones at sizes on both sides of every
// product and division method switch.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "HugeSqrtRem.h"
#include "huge_gmp_ref.h"

using namespace huge;
using gmpref::testSeed;
typedef std::vector<uint64_t> Limbs;

namespace {

// Runs both roots on the 2n limbs of a and compares root, remainder and the
// remainder's length.
void expectSameAsGmp(const Limbs& a, const char* what)
{
    const size_t n = a.size() / 2;
    Limbs s(n, 0x5555), r(n, 0x5555), gs(n), gr(2 * n, 0);
    const uint64_t top = limbSqrtRem(s.data(), r.data(), a.data(), n);
    const mp_size_t gn = mpn_sqrtrem(gs.data(), gr.data(), a.data(), 2 * n);
    ASSERT_EQ(s, gs) << what << ", n " << n;
    // GMP may leave scratch above the remainder's length.
    std::fill(gr.begin() + gn, gr.end(), 0);
    Limbs mine(r);
    mine.push_back(top);
    mine.resize(2 * n, 0);
    ASSERT_EQ(mine, gr) << what << ", n " << n << " (GMP remainder limbs " << gn << ")";
    // The root alone settles its last step from the top limbs where it can.
    Limbs alone(n, 0x5555);
    limbSqrt(alone.data(), a.data(), n);
    ASSERT_EQ(alone, gs) << what << ", root alone, n " << n;
}

// (s+1)^2 - 1 for s of n limbs: the remainder is 2s, one bit above s.
Limbs squareMinusOne(const Limbs& s)
{
    Limbs s1(s), sq(2 * s.size());
    mpn_add_1(s1.data(), s1.data(), s1.size(), 1);
    mpn_sqr(sq.data(), s1.data(), s1.size());
    mpn_sub_1(sq.data(), sq.data(), sq.size(), 1);
    return sq;
}

}  // namespace

TEST(LimbSqrtRem, EdgeOperandsAgainstGmp)
{
    const uint64_t M = ~uint64_t(0), Q = uint64_t(1) << 62;
    for (size_t n : {1, 2, 3, 4, 5, 7, 8, 13, 24, 25, 40, 41, 49, 97}) {
        Limbs smallest(2 * n, 0), largest(2 * n, M), ones(2 * n, 0);
        smallest[2 * n - 1] = Q;
        ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(smallest, "2^62 top, rest zero"));
        ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(largest, "all ones"));
        ones[2 * n - 1] = Q;
        ones[0] = 1;
        ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(ones, "2^62 top and one"));
        // Perfect squares and one below the next: remainder 0 and 2s.
        Limbs s(n, M);
        s[n - 1] = M >> 1;
        Limbs sq(2 * n);
        mpn_sqr(sq.data(), s.data(), n);
        if (sq[2 * n - 1] >= Q) {
            ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(sq, "perfect square"));
            mpn_sub_1(sq.data(), sq.data(), sq.size(), 1);
            ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(sq, "perfect square minus one"));
        }
        s.assign(n, 0);
        s[n - 1] = uint64_t(1) << 63;
        ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(squareMinusOne(s), "(2^(64n-1) + 1)^2 - 1"));
        s.assign(n, M - 1);
        ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(squareMinusOne(s), "below all ones, squared, minus one"));
    }
}

TEST(LimbSqrtRem, RandomOperandsAgainstGmp)
{
    std::mt19937_64 rng(testSeed("LimbSqrtRem.RandomOperandsAgainstGmp"));
    for (int iter = 0; iter < 300; ++iter) {
        const size_t n = hugetest::randomSize(rng, 700);
        Limbs a = hugetest::randomLimbs(rng, 2 * n);
        a[2 * n - 1] |= uint64_t(1) << (62 + rng() % 2);
        ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(a, "random"));
        // A random root: its square, and the square plus a random part of 2s.
        Limbs s = hugetest::randomLimbs(rng, n), sq(2 * n);
        s[n - 1] |= uint64_t(1) << 63;
        mpn_sqr(sq.data(), s.data(), n);
        ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(sq, "square of a random root"));
        sq[0] ^= rng() & 0xff;
        ASSERT_NO_FATAL_FAILURE(expectSameAsGmp(sq, "near a square"));
    }
}

// Integer square root and power, checked against GMP.

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "HugeInteger.h"
#include "integer_reference.h"

using huge::HugeInteger;
using gmpref::fromLimbs;
using gmpref::Mpz;

namespace {

// GMP exports the magnitude without its sign, so the sign is read separately and handed to
// fromLimbs at the end.
HugeInteger fromMpz(const Mpz& m)
{
    // The bit count is rounded up to whole limbs: 64 bits give 127 / 64 = 1 limb and 65 bits give
    // 128 / 64 = 2.
    std::vector<uint64_t> limbs((mpz_sizeinbase(m.z, 2) + 63) / 64, 0);
    size_t count = 0;
    // The order -1 writes the least significant limb first. For zero GMP writes nothing and sets
    // count to 0, which is why an empty vector gets one zero limb below.
    mpz_export(limbs.data(), &count, -1, sizeof(uint64_t), 0, 0, m.z);
    limbs.resize(count);
    if (limbs.empty())
        limbs.push_back(0);
    return fromLimbs(limbs, mpz_sgn(m.z) < 0);
}

HugeInteger fromText(const char* text)
{
    HugeInteger x;
    x.fromString(text);
    return x;
}

// Checks that the root is rounded down, so that r^2 <= n < (r+1)^2, by comparing with mpz_sqrt,
// which truncates. n must not be negative, as neither side has a root for it.
void expectFloorRoot(const Mpz& n)
{
    const HugeInteger x = fromMpz(n);
    Mpz root;
    mpz_sqrt(root.z, n.z);
    const HugeInteger r = x.sqrt();
    EXPECT_TRUE(gmpref::same(r, root)) << "sqrt of " << n.str(10) << " gave " << r.toString();
}

} // namespace

TEST(IntegerSqrt, SmallValuesAndSquareNeighbours)
{
    // Every value below 20,000: these include all m^2 - 1 where Newton's
    // iteration from below lands one too high.
    for (unsigned long v = 0; v < 20000; ++v) {
        Mpz n;
        mpz_set_ui(n.z, v);
        const HugeInteger r = fromMpz(n).sqrt();
        Mpz root;
        mpz_sqrt(root.z, n.z);
        // An assertion is used here so that the loop ends at the first wrong value and does not
        // report up to 20,000 of them.
        ASSERT_TRUE(gmpref::same(r, root)) << v;
    }
    // Named cases, written as text.
    struct Case { const char* n; const char* root; };
    // The short entries are of the form m^2 - 1, such as 24 = 5^2 - 1 with root 4. The long ones
    // are 2^64, 2^64 - 1 and 2^128 - 1, where the root or the value sits at a word boundary.
    const Case cases[] = {
        {"3", "1"}, {"8", "2"}, {"24", "4"}, {"48", "6"}, {"80", "8"}, {"99", "9"}, {"120", "10"},
        {"18446744073709551616", "4294967296"},
        {"18446744073709551615", "4294967295"},
        {"340282366920938463463374607431768211455", "18446744073709551615"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(gmpref::same(fromText(c.n).sqrt(), Mpz(c.root))) << c.n;
}

TEST(IntegerSqrt, RandomValuesAndSquaresAgainstGmp)
{
    std::mt19937_64 rng(gmpref::testSeed("IntegerSqrt"));
    // Sizes are in limbs. The fixed ones include neighbours around 16 and 32, and the loop below
    // adds ten random sizes from 1 to 2000.
    std::vector<size_t> sizes{1, 2, 3, 8, 15, 16, 17, 31, 32, 33, 100, 500, 1000, 2000};
    for (int i = 0; i < 10; ++i)
        sizes.push_back(1 + rng() % 2000);
    for (size_t n : sizes) {
        SCOPED_TRACE("limbs " + std::to_string(n));
        const Mpz v(fromLimbs(reftest::randomLimbs(rng, n)));
        expectFloorRoot(v);
        // m^2 - 1, m^2 and m^2 + 1 for a random m of about half the size.
        const Mpz m(fromLimbs(reftest::randomLimbs(rng, (n + 1) / 2)));
        Mpz sq;
        mpz_mul(sq.z, m.z, m.z);
        // The root steps at the square itself: for m = 5 the values 24, 25 and 26 have the roots
        // 4, 5 and 5. The case -1 is split off because mpz_add_ui takes an unsigned addend.
        for (int d : {-1, 0, 1}) {
            Mpz w;
            if (d < 0)
                mpz_sub_ui(w.z, sq.z, 1);
            else
                mpz_add_ui(w.z, sq.z, static_cast<unsigned long>(d));
            expectFloorRoot(w);
        }
    }
    // Seeds use at most 16 limbs of the constants; values on both sides of
    // that and of each bit-length parity.
    for (int bits : {2, 63, 64, 65, 127, 128, 1023, 1024, 1025, 1026, 4097}) {
        // Three values are tried for a bit length: the smallest, 2^(bits-1), that plus one, and
        // the largest, 2^bits - 1. For 64 bits these are 2^63, 2^63 + 1 and 2^64 - 1.
        Mpz p;
        mpz_setbit(p.z, static_cast<unsigned long>(bits - 1));
        expectFloorRoot(p);
        mpz_setbit(p.z, 0);
        expectFloorRoot(p);
        Mpz all;
        mpz_setbit(all.z, static_cast<unsigned long>(bits));
        mpz_sub_ui(all.z, all.z, 1);
        expectFloorRoot(all);
    }
}

// The root of a value at the size limit has half its limbs; the seed
// product and the squares that settle the last unit are working values.
TEST(IntegerSqrt, ValuesAtTheSizeLimitAgainstGmp)
{
    Mpz square, shifted, full;
    // The exponent is even, so this is the exact square of 2^665567. It has 1331135 bits, one
    // short of the 1331136 that fill 20,799 limbs.
    mpz_ui_pow_ui(square.z, 2, 1331134);
    // The next square is more than 2^665568 away, so adding 12345 must leave the root unchanged.
    mpz_add_ui(shifted.z, square.z, 12345);
    // With 1 subtracted below, this is 20,799 limbs of one bits, whose root is 2^665568 - 1.
    mpz_ui_pow_ui(full.z, 2, 64 * 20799);
    mpz_sub_ui(full.z, full.z, 1);
    for (const Mpz* n : {&square, &shifted, &full})
        expectFloorRoot(*n);
}

TEST(IntegerSqrt, NegativeValuesAreRefused)
{
    EXPECT_THROW(fromText("-4").sqrt(), std::runtime_error);
    try {
        // The call is repeated inside a try block because EXPECT_THROW checks the type of the
        // exception but not its text.
        fromText("-1").sqrt();
        FAIL() << "-1 has no integer square root";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Negative numbers cannot be squared");
    }
    // a negative zero is zero
    HugeInteger negZero(0, 1);
    negZero.negate();
    EXPECT_TRUE(negZero.sqrt().isZero());
    EXPECT_TRUE(HugeInteger().sqrt().isZero());
}

TEST(IntegerPower, EdgeCases)
{
    struct Case { const char* base; const char* e; const char* expected; };
    // 0^0 counts as 1. Two exponents are wider than 64 bits, so the bases -1 and 1 must be raised
    // without cutting the exponent to a word or estimating a huge result size. The exponent for -1
    // is odd, which keeps the minus sign.
    const Case cases[] = {
        {"0", "0", "1"}, {"5", "0", "1"}, {"-5", "0", "1"}, {"0", "7", "0"},
        {"-2", "3", "-8"}, {"-2", "2", "4"}, {"-1", "12345678901234567890123", "-1"},
        {"2", "64", "18446744073709551616"}, {"10", "19", "10000000000000000000"},
        {"1", "340282366920938463463374607431768211456", "1"},
    };
    for (const Case& c : cases) {
        const HugeInteger r = fromText(c.base).pow(fromText(c.e));
        EXPECT_TRUE(gmpref::same(r, Mpz(c.expected))) << c.base << "^" << c.e << " = " << r.toString();
    }
    const HugeInteger x = fromText("-123456789012345678901234567890");
    const HugeInteger one = fromText("1");
    EXPECT_EQ(x.pow(one), x);
    // Equal values could still differ in zero limbs at the top, so the size is compared as well: a
    // power of one must not widen the number.
    EXPECT_EQ(x.pow(one).size(), x.size());
    EXPECT_EQ(huge::pow(x, fromText("3")), x * x * x);
    HugeInteger y = x;
    y.powAssign(fromText("2"));
    EXPECT_EQ(y, x * x);

    try {
        fromText("7").pow(fromText("-1"));
        FAIL() << "negative exponent accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Power exponent can't be negative!");
    }
    // The largest block is 20,799 limbs.
    EXPECT_EQ(fromText("2").pow(HugeInteger(int64_t(64) * 20000)).bitLength(), 64 * 20000 + 1);
    // 2^(64 * 20800) would need 20,801 limbs, past the limit, while the power above needs 20,001
    // and fits.
    EXPECT_THROW(fromText("2").pow(HugeInteger(int64_t(64) * 20800)), std::runtime_error);
}

TEST(IntegerPower, SquareOfAHalfSizeValueFits)
{
    // A square needs twice the limbs of its base; no further squaring may
    // push it over the size limit.
    std::mt19937_64 rng(gmpref::testSeed("IntegerPowerSquare"));
    // The square of 6000 limbs takes up to 12,000, which fits. Squaring once more for a bit of the
    // exponent that does not exist would need about 24,000 and fail.
    const HugeInteger base = fromLimbs(reftest::randomLimbs(rng, 6000));
    const HugeInteger sq = base.pow(HugeInteger(2));
    const Mpz b(base);
    Mpz ref;
    mpz_mul(ref.z, b.z, b.z);
    EXPECT_TRUE(gmpref::same(sq, ref));
}

TEST(IntegerPower, RandomAgainstGmp)
{
    std::mt19937_64 rng(gmpref::testSeed("IntegerPower"));
    for (int i = 0; i < 40; ++i) {
        const size_t limbs = 1 + rng() % 40;
        const bool negative = rng() & 1;
        const HugeInteger base = fromLimbs(reftest::randomLimbs(rng, limbs), negative);
        // The first 20 rounds use exponents from 0 to 19, the rest from 0 to 299. The largest
        // result, 40 * 299 = 11,960 limbs, stays below the size limit.
        const unsigned long e = rng() % (i < 20 ? 20 : 300);
        const Mpz b(base);
        Mpz ref;
        mpz_pow_ui(ref.z, b.z, e);
        const HugeInteger r = base.pow(HugeInteger(static_cast<int64_t>(e)));
        ASSERT_TRUE(gmpref::same(r, ref)) << "limbs " << limbs << " e " << e;
        if (!r.isZero()) {
            // A power is negative when the base is negative and the exponent odd. A zero result is
            // left out because its sign says nothing about the value.
            ASSERT_EQ(r.isNegative(), negative && (e & 1)) << "limbs " << limbs << " e " << e;
        }
    }
}

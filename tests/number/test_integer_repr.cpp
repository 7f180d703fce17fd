// HugeInteger representation: construction, queries, conversions, in-place
// changes and the sign and limb-count rules of the operators at their
// edges (negative zero, carries, null operands).

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "HugeInteger.h"
#include "huge_gmp_ref.h"

using huge::HugeInteger;
// Limbs are listed least significant first, so {0, 1} means 2^64 and a trailing 0 in a list is a
// zero limb on top.
typedef std::vector<uint64_t> Limbs;

namespace {

// An all-ones limb, 2^64 - 1: adding 1 to it carries into the next limb.
const uint64_t M = ~uint64_t(0);

HugeInteger make(Limbs l, bool negative = false)
{
    return gmpref::fromLimbs(l, negative);
}

::testing::AssertionResult is(const HugeInteger& a, Limbs limbs, bool negative)
{
    // Copies every held limb, zero limbs on top included, because the limb count is part of what
    // these tests pin down.
    Limbs got(a.limbs(), a.limbs() + a.size());
    // Vector equality also compares lengths, so {5} and {5, 0} differ here although operator== on
    // the integers treats them as equal.
    if (got != limbs) {
        auto f = ::testing::AssertionFailure() << "limbs [";
        for (uint64_t x : got)
            f << x << " ";
        return f << "]";
    }
    // The sign is checked even when all limbs are zero. That is what tells a negative zero from a
    // plain one, which a comparison of values cannot do.
    if (a.isNegative() != negative)
        return ::testing::AssertionFailure() << "sign " << a.isNegative();
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(HugeIntegerRepr, Construction)
{
    EXPECT_TRUE(is(HugeInteger(-5, 1), {5}, true));
    // The second argument is the limb count: a zero asked for with 3 limbs holds all three.
    EXPECT_TRUE(is(HugeInteger(0, 3), {0, 0, 0}, false));
    EXPECT_TRUE(is(HugeInteger(INT_MIN, 1), {uint64_t(1) << 31}, true));
    // The magnitude 2^63 does not fit in a positive int64_t, so it must be formed as an unsigned
    // limb with the sign kept apart.
    EXPECT_TRUE(is(HugeInteger(INT64_MIN, 2), {uint64_t(1) << 63, 0}, true));
    HugeInteger a(7, 3);
    // Assigning a 64-bit value replaces the three limbs with one instead of filling the old width.
    a = int64_t(-9);
    EXPECT_TRUE(is(a, {9}, true));
    EXPECT_TRUE(HugeInteger().isNull());
    HugeInteger m(std::move(a));
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(is(m, {9}, true));
}

TEST(HugeIntegerRepr, Queries)
{
    HugeInteger null;
    // isOne looks at the magnitude alone, so -1 counts as one.
    EXPECT_TRUE(HugeInteger(-1).isOne());
    EXPECT_TRUE(HugeInteger(1).isOne());
    EXPECT_FALSE(HugeInteger(0).isOne());
    EXPECT_FALSE(null.isOne());
    EXPECT_TRUE(make({M}).isAllOnes());
    EXPECT_FALSE(make({M, 0}).isAllOnes());
    EXPECT_TRUE(null.isZero() && null.isEven());
    EXPECT_EQ(make({0, 1}).bitLength(), 65);
    EXPECT_EQ(HugeInteger(1).bitLength(), 1);
    EXPECT_EQ(HugeInteger(0).bitLength(), 0);
    EXPECT_EQ(null.bitLength(), 0);
    EXPECT_EQ(make({0, 8, 0}).significantLength(), 2u);
    // The 8 in the middle limb is 2^3. Above it lie 64 bits of the zero top limb and 60 of its own
    // limb, 124 in all; below it lie 64 + 3 = 67.
    EXPECT_EQ(make({0, 8, 0}).countLeadingZeros(), 124u);
    EXPECT_EQ(make({0, 8, 0}).countTrailingZeros(), 67u);
    EXPECT_EQ(HugeInteger(-5).toInt64(), -5);
    // Only the low limb is read, so 2^64 + 5 gives 5; on the next line a positive 2^63 wraps to
    // INT64_MIN.
    EXPECT_EQ(make({5, 1}).toInt64(), 5);
    EXPECT_EQ(make({uint64_t(1) << 63}).toInt64(), INT64_MIN);
}

TEST(HugeIntegerRepr, ToDoubleTruncatesTowardZero)
{
    struct Case
    {
        Limbs limbs;
        bool negative;
        double want;
    };
    // {M, M} is the case that separates truncation from rounding: 2^128 - 1 would round to 2^128,
    // while cutting the low bits leaves the largest double below it. 2^53 + 1 needs 54 bits and
    // loses its last one.
    const Case cases[] = {
        {{uint64_t(1) << 63, 1}, false, 1.5 * std::ldexp(1.0, 64)},
        {{5, 0}, false, 5.0},
        {{(uint64_t(1) << 53) + 1}, false, std::ldexp(1.0, 53)},
        {{3}, true, -3.0},
        {{0}, true, 0.0},
        {{M, M}, false, std::nextafter(std::ldexp(1.0, 128), 0.0)},
        {{0x1FFFFFFFFFFFFF, 0, 0x12345}, true, -std::ldexp(double(0x12345), 128)},  // low bits cut
    };
    for (const Case& c : cases) {
        double d = make(c.limbs, c.negative).toDouble();
        EXPECT_EQ(d, c.want);
        // 0.0 == -0.0 holds, so the check above would accept a negative zero; this one requires
        // the sign bit to be clear.
        EXPECT_FALSE(std::signbit(d) && d == 0.0);
    }
}

TEST(HugeIntegerRepr, InPlaceChanges)
{
    HugeInteger a(-5, 1);
    a.grow(3);
    EXPECT_TRUE(is(a, {5, 0, 0}, true));
    // A request below the current count changes nothing: grow never shrinks.
    a.grow(1);
    EXPECT_EQ(a.size(), 3u);
    HugeInteger c = make({M}, true);
    // A carry of 1 is appended as a new top limb and the sign stays; a carry of 0 adds no limb.
    c.addCarry(1);
    EXPECT_TRUE(is(c, {M, 1}, true));
    c.addCarry(0);
    EXPECT_EQ(c.size(), 2u);
    HugeInteger z(0);
    z.negate();
    EXPECT_TRUE(z.isZero() && z.isNegative());
    EXPECT_TRUE(z == HugeInteger(0) && !(z < HugeInteger(0)));
    // Unlike trim() below, trimmedCopy() returns the magnitude, without the sign.
    EXPECT_TRUE(is(make({5, 0, 0}, true).trimmedCopy(), {5}, false));
    HugeInteger n = make({5, 0, 0}, true);
    n.trim();  // in place: the value stays negative
    EXPECT_TRUE(is(n, {5}, true));
    HugeInteger t = make({1, 2});
    ~t;  // in place on a non-const integer
    EXPECT_TRUE(is(t, {M - 1, M - 2}, false));
}

TEST(HugeIntegerRepr, SumAndDifferenceSignsAndCounts)
{
    struct Case
    {
        HugeInteger a, b;
        char op;
        Limbs limbs;
        bool negative;
    };
    // The result keeps the larger limb count and gains a limb only when the carry leaves the top
    // one: {M} + 1 grows, while {M, M, 0} + 1 carries into the zero limb already there. A borrow
    // likewise leaves its zero limb, as in {M, M, 0}. Equal magnitudes that cancel give a zero
    // with the left operand's sign, and a null operand acts as zero.
    const Case cases[] = {
        {HugeInteger(5), HugeInteger(-5), '+', {0}, false},
        {HugeInteger(-5), HugeInteger(-5), '-', {0}, true},
        {make({M}), HugeInteger(1), '+', {0, 1}, false},
        {make({M, M, 0}), HugeInteger(1), '+', {0, 0, 1}, false},
        {HugeInteger(-1), make({1, 1}), '+', {0, 1}, false},
        {make({0, 0, 1}), HugeInteger(-1), '+', {M, M, 0}, false},
        {HugeInteger(7), HugeInteger(-2), '-', {9}, false},
        {HugeInteger(-5), HugeInteger(-3), '-', {2}, true},
        {HugeInteger(-3), HugeInteger(-5), '-', {2}, false},
        {HugeInteger(), HugeInteger(-4), '-', {4}, false},
        {HugeInteger(), HugeInteger(-4), '+', {4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.toInt64() << c.op << c.b.toInt64());
        EXPECT_TRUE(is(c.op == '+' ? c.a + c.b : c.a - c.b, c.limbs, c.negative));
        HugeInteger x = c.a;
        if (c.op == '+')
            x += c.b;
        else
            x -= c.b;
        EXPECT_TRUE(is(x, c.limbs, c.negative)) << "in place";
    }
    HugeInteger b(-2);
    HugeInteger a(7);
    a -= b;
    EXPECT_TRUE(is(b, {2}, true));  // the right operand is left alone

    // 64-bit forms keep a's count
    EXPECT_TRUE(is(make({10, 0}) - int64_t(-3), {13, 0}, false));
    EXPECT_TRUE(is(HugeInteger(-10) - int64_t(3), {13}, true));
    EXPECT_TRUE(is(HugeInteger() - int64_t(3), {3}, true));
    EXPECT_TRUE(is(make({M}) + int64_t(1), {0, 1}, false));
}

TEST(HugeIntegerRepr, ProductsByWordAndZero)
{
    // The word form holds one limb more than the significant length of the left operand, even for
    // a zero product, and a zero factor leaves the left sign in place. The two-integer form below
    // returns a single non-negative zero limb instead.
    EXPECT_TRUE(is(HugeInteger(7) * int64_t(0), {0, 0}, false));
    EXPECT_TRUE(is(HugeInteger(-7) * int64_t(0), {0, 0}, true));
    EXPECT_TRUE(is(HugeInteger() * int64_t(5), {0}, false));
    EXPECT_TRUE(is(HugeInteger(0) * HugeInteger(-5), {0}, false));
    EXPECT_TRUE(is(HugeInteger(-5) * HugeInteger(0), {0}, false));
    EXPECT_TRUE(is(HugeInteger(-3) * HugeInteger(4), {12, 0}, true));
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1, so the low limb is 1 and the high limb 2^64 - 2.
    EXPECT_TRUE(is(make({M}) * make({M}), {1, M - 1}, false));
    EXPECT_TRUE(is(make({2, 0, 0}) * make({3, 0}), {6, 0}, false));
    EXPECT_TRUE(is(HugeInteger::mul(HugeInteger(-4), int64_t(-1)), {4, 0}, false));
    HugeInteger q, r;
    // 2^64 = 10 * 1844674407370955161 + 6.
    HugeInteger::quotRem(make({0, 1}), int64_t(10), q, r);
    EXPECT_TRUE(is(q, {1844674407370955161ull, 0}, false));
    EXPECT_TRUE(is(r, {6}, false));
    HugeInteger::quotRem(make({0, 0, 1}), make({0, 1}), q, r);
    EXPECT_TRUE(is(q, {0, 1}, false));
    EXPECT_TRUE(r.isZero());
    HugeInteger::quotRem(HugeInteger(0), HugeInteger(5), q, r);
    EXPECT_TRUE(is(q, {0}, false));
    EXPECT_TRUE(is(r, {0}, false));
    // a divisor of 2^63 takes the long-division path
    HugeInteger::quotRem(make({7, 5}), make({uint64_t(1) << 63}), q, r);
    // The dividend is 5 * 2^64 + 7, and 5 * 2^64 is 10 * 2^63, which leaves 7.
    EXPECT_TRUE(is(q, {10, 0}, false));
    EXPECT_TRUE(is(r, {7}, false));
}

TEST(HugeIntegerRepr, IncrementDecrementAndShiftsKeepEveryBit)
{
    HugeInteger a = make({M});
    ++a;
    EXPECT_TRUE(is(a, {0, 1}, false));
    HugeInteger b = make({M, M}, true);
    b++;
    EXPECT_TRUE(is(b, {0, 0, 1}, true));
    HugeInteger c(-5);
    ++c;  // the magnitude grows: the sign is not consulted
    EXPECT_TRUE(is(c, {6}, true));
    HugeInteger z(0);
    HugeInteger old = z--;
    EXPECT_TRUE(is(old, {0}, false));
    // Decrementing zero cannot lower the magnitude, so it becomes 1 with the sign set to negative.
    EXPECT_TRUE(is(z, {1}, true));
    HugeInteger d(10);
    --d;
    EXPECT_TRUE(is(d, {9}, false));

    EXPECT_TRUE(is(HugeInteger(1) << 64, {0, 1}, false));
    EXPECT_TRUE(is(HugeInteger(1) << 63, {uint64_t(1) << 63}, false));
    // 130 is two whole limbs and 2 bits: 3 << 2 = 12 lands in the third limb.
    EXPECT_TRUE(is(HugeInteger(-3) << 130, {0, 0, 12}, true));
    // The zero limbs on top absorb the shift, so the count stays at 3.
    EXPECT_TRUE(is(make({1, 0, 0}) << 64, {0, 1, 0}, false));
    // The magnitude is shifted, which truncates toward zero: -5 >> 1 is -2, where an arithmetic
    // shift would give -3.
    EXPECT_TRUE(is(HugeInteger(-5) >> 1, {2}, true));
    EXPECT_TRUE(is(HugeInteger(-5) >> 64, {0}, true));
    EXPECT_TRUE(is(HugeInteger(4) >> -1, {0}, false));  // -1 taken as 63
    HugeInteger e(1);
    e <<= 200;
    EXPECT_TRUE(is(e, {0, 0, 0, 256}, false));
    EXPECT_TRUE((HugeInteger() << 5).isNull());
}

TEST(HugeIntegerRepr, BitwiseAndComparisonEdges)
{
    // Non-negative operands combine as values: the shorter one is
    // zero-extended, whatever its top bit (2^64 - 1 | 2^64 is 2^65 - 1).
    EXPECT_TRUE(is(HugeInteger(1) | make({0, 1}), {1, 1}, false));
    EXPECT_TRUE(is(make({M}) | make({0, 1}), {M, 1}, false));
    EXPECT_TRUE(is(HugeInteger(5) & make({3, 1}), {1}, false));
    EXPECT_TRUE(is(make({M, 0, 0}) & make({M, M}), {M}, false));  // zero limbs on top change nothing
    const HugeInteger held = make({M, 0});
    // The complement covers only the significant limb, giving {0} and not {0, M}. Being const,
    // held takes the overload that returns a new integer, unlike the in-place ~t above.
    EXPECT_TRUE(is(~held, {0}, false));
    HugeInteger x = make({0, 1});
    x ^= HugeInteger(1);
    EXPECT_TRUE(is(x, {1, 1}, false));
    HugeInteger y(-5);
    y ^= HugeInteger(3);
    // 5 ^ 3 = 6 on the magnitudes; with equal lengths the sign is the left operand's.
    EXPECT_TRUE(is(y, {6}, true));
    // With a negative operand the shorter one is widened by its top bit, and
    // ^ takes the longer operand's sign, whichever side it stands on.
    HugeInteger w(3);
    w ^= make({0, 1}, true);
    EXPECT_TRUE(is(w, {3, 1}, true));
    EXPECT_TRUE(is(make({0, 1}, true) ^ HugeInteger(3), {3, 1}, true));
    // The top bit of M is set, so the negative operand widens to {M, M} before the |, whose result
    // is non-negative.
    EXPECT_TRUE(is(make({M}, true) | make({0, 1}), {M, M}, false));

    HugeInteger nz = HugeInteger(-5) - HugeInteger(-5);
    HugeInteger pz(0), null;
    EXPECT_TRUE(nz.isZero() && nz.isNegative());
    // every zero is equal to every other: negative, positive and null
    for (const HugeInteger* a : {&nz, &pz, &null}) {
        for (const HugeInteger* b : {&nz, &pz, &null}) {
            EXPECT_TRUE(*a == *b && *a <= *b && *a >= *b);
            EXPECT_FALSE(*a != *b || *a < *b || *a > *b);
        }
        EXPECT_TRUE(*a == int64_t(0) && !(*a < int64_t(0)) && *a > int64_t(-1));
    }
    EXPECT_TRUE(null > HugeInteger(-1));
    EXPECT_TRUE(null == int64_t(0) && null > int64_t(-1));
    EXPECT_TRUE(HugeInteger(-5) < HugeInteger(-3));
    EXPECT_FALSE(HugeInteger(-5) > HugeInteger(-3));
    EXPECT_TRUE(HugeInteger(-5) <= HugeInteger(-5));
    EXPECT_TRUE(HugeInteger(3) > HugeInteger(-5));
    EXPECT_TRUE(HugeInteger(-5) < int64_t(-3));
    // Zero limbs on top do not affect comparisons, so different limb counts can still be equal.
    EXPECT_TRUE(make({7, 0, 0}) == HugeInteger(7));
    EXPECT_TRUE(make({7, 0, 0}) == int64_t(7));
    EXPECT_TRUE(HugeInteger(INT64_MIN) == INT64_MIN);
    EXPECT_FALSE(static_cast<bool>(nz));
    EXPECT_TRUE(static_cast<bool>(HugeInteger(2)));
}

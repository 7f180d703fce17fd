// Float arithmetic, comparison, square root and whole powers, checked
// against MPFR at 64*N bits (N = 1, 2, 8, 64, 100 limbs).

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "FloatRef.h"
#include "gmp_ref.h"
#include "HugeFloat.h"
#include "HugeInteger.h"

using huge::HugeFloat;
using huge::HugeInteger;
using namespace floatref;

namespace {

const int kPrecisions[] = {1, 2, 8, 64, 100};

int roundsFor(int n)
{
    return n <= 2 ? 400 : n <= 8 ? 150 : 25;
}

std::mt19937_64 seededRng(const char* what)
{
    return std::mt19937_64(gmpref::testSeed(what));
}

}  // namespace

// A product keeps the top limbs of the exact product and a quotient drops
// its remainder: both are the exact value truncated to 64N bits, which is
// MPFR's result rounded toward zero, bit for bit (tolerance 0).
TEST(FloatArith, ProductAndQuotientEqualMpfrTowardZero)
{
    auto rng = seededRng("mul/div");
    for (int n : kPrecisions) {
        for (int i = 0; i < roundsFor(n); ++i) {
            // the second operand sometimes has another precision
            int nb = (i % 4 == 0) ? std::max(1, n / 2) : n;
            HugeFloat a = randomFloat(rng, n), b = randomFloat(rng, nb);
            Mpfr ma(64L * n), mb(64L * nb), ref(64L * n);
            toMpfr(a, ma);
            toMpfr(b, mb);

            HugeFloat p = a * b;
            ASSERT_EQ(p.precision(), n);
            mpfr_mul(ref, ma, mb, MPFR_RNDZ);
            ASSERT_EQ(ulpError(p, ref, binaryExponent(ref), 64L * n), 0.0) << "mul n=" << n << " i=" << i;

            HugeFloat q = a / b;
            ASSERT_EQ(q.precision(), n);
            mpfr_div(ref, ma, mb, MPFR_RNDZ);
            ASSERT_EQ(ulpError(q, ref, binaryExponent(ref), 64L * n), 0.0) << "div n=" << n << " i=" << i;

            // the in-place forms give the same numbers
            HugeFloat c(a);
            c *= b;
            ASSERT_TRUE(c == p);
            c = a;
            c /= b;
            ASSERT_TRUE(c == q);
        }
    }
}

// Sums align the smaller operand with no guard bits, so the error is bounded
// by the last place of the larger operand, not of the result: at most 2 units
// of 2^(max(ea, eb) + 1 - 64N) from the exact sum.
TEST(FloatArith, SumAndDifferenceWithinTwoUnitsOfTheLargerOperand)
{
    auto rng = seededRng("add/sub");
    for (int n : kPrecisions) {
        for (int i = 0; i < roundsFor(n); ++i) {
            HugeFloat a = randomFloat(rng, n, 90), b = randomFloat(rng, n, 90);
            if (i % 3 == 0)  // near-cancellation: b close to -a
                b = -(a + randomFloat(rng, n, 90).divPow2(150));
            long bits = 64L * n;
            Mpfr ma(bits), mb(bits), exact(bits + 512);
            toMpfr(a, ma);
            toMpfr(b, mb);
            long scale = std::max(a.exponent(), b.exponent());

            mpfr_add(exact, ma, mb, MPFR_RNDN);  // exact: the exponents lie within 512 bits
            HugeFloat s = a + b;
            ASSERT_EQ(s.precision(), n);
            ASSERT_LE(ulpError(s, exact, scale, bits), 2.0) << "add n=" << n << " i=" << i;

            mpfr_sub(exact, ma, mb, MPFR_RNDN);
            HugeFloat d = a - b;
            ASSERT_LE(ulpError(d, exact, scale, bits), 2.0) << "sub n=" << n << " i=" << i;

            HugeFloat c(a);
            c += b;
            ASSERT_TRUE(c == s);
            c = a;
            c -= b;
            ASSERT_TRUE(c == d);
        }
    }
}

// Newton's iteration in truncating arithmetic: within 2 units in the last
// place of MPFR's root rounded toward zero. Above 64 limbs the iteration
// starts from a root at half the precision, hence the larger sizes.
TEST(FloatSqrt, WithinTwoUnitsOfMpfr)
{
    auto rng = seededRng("sqrt");
    for (int n : {1, 2, 8, 64, 65, 100, 300, 1000}) {
        for (int i = 0; i < (n > 100 ? 3 : roundsFor(n) / 2 + 5); ++i) {
            HugeFloat a = randomFloat(rng, n, 300).abs();
            Mpfr ma(64L * n), ref(64L * n);
            toMpfr(a, ma);
            mpfr_sqrt(ref, ma, MPFR_RNDZ);
            HugeFloat r = a.sqrt();
            ASSERT_EQ(r.precision(), n);
            ASSERT_LE(ulpError(r, ref, binaryExponent(ref), 64L * n), 2.0) << "n=" << n << " i=" << i;
        }
    }
}

TEST(FloatSqrt, ExactCasesAndErrors)
{
    EXPECT_TRUE(HugeFloat(4, 1).sqrt() == HugeFloat(2, 1));
    EXPECT_TRUE(HugeFloat(0.25, 1).sqrt() == HugeFloat(0.5, 1));
    EXPECT_TRUE(HugeFloat(1, 3).sqrt().isOne());
    EXPECT_TRUE(HugeFloat(0, 2).sqrt().isZero());
    for (int n : {1, 2, 8}) {
        HugeFloat r = HugeFloat(2, n).sqrt();
        HugeFloat back = r * r;
        Mpfr two(64L * n);
        mpfr_set_ui(two, 2, MPFR_RNDN);
        EXPECT_LE(ulpError(back, two, 1, 64L * n), 4.0) << n;
    }
    try {
        (void)HugeFloat(-1, 1).sqrt();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Negative numbers cannot be squared");
    }
}

// The truncated iteration can settle on two neighbouring values and swap
// for ever: one unit below an even power of two (64 - 2^-57 at one limb, and
// the like) has a root just below a power of two, and its iterates alternate
// between that power and the number one unit below it. Such roots must end,
// on a value within a unit of MPFR's; perfect squares end on their root.
TEST(FloatSqrt, EndsWhereIteratesAlternate)
{
    for (int e : {1, 5, 17, 19, 37, 101, -3, -71}) {
        for (int n : {1, 2, 8}) {
            HugeFloat x(1, n);
            for (int i = 0; i < n; ++i)
                x.mantissa()[i] = ~0ull;
            x.mantissa()[0] = ~1ull;
            x.setExponent(e);
            Mpfr mx(64L * n), ref(64L * n);
            toMpfr(x, mx);
            mpfr_sqrt(ref, mx, MPFR_RNDZ);
            HugeFloat r = x.sqrt();
            EXPECT_LE(ulpError(r, ref, binaryExponent(ref), 64L * n), 1.0) << "e=" << e << " n=" << n;
        }
    }
    for (int n : {1, 2, 8}) {
        for (int64_t k = 2; k < 3000; k += 7) {
            HugeFloat x(k * k, n);
            ASSERT_TRUE(x.sqrt() == HugeFloat(k, n)) << k;
        }
    }
}

TEST(FloatArith, EdgeCasesOfTruncation)
{
    for (int n : {1, 3}) {
        HugeFloat one(1, n);
        HugeFloat tiny = HugeFloat(1, n).divPow2(64 * n);
        EXPECT_TRUE((one + tiny).isOne()) << n;
    }
    HugeFloat two = HugeFloat(1, 1) + HugeFloat(1, 1);
    EXPECT_EQ(two.exponent(), 1);
    EXPECT_TRUE(two == HugeFloat(2, 1));

    HugeFloat x(2.75, 2);
    HugeFloat z = x - x;
    EXPECT_TRUE(z.isZero());
    EXPECT_EQ(z.precision(), 2);
    EXPECT_EQ(z.exponent(), 0);
    EXPECT_FALSE(z.isNegative());
    EXPECT_TRUE(HugeFloat(0, 2) - x == -x);

    // a zero operand hands over the other operand's precision
    HugeFloat x3(1.5, 3);
    EXPECT_EQ((HugeFloat(0, 1) + x3).precision(), 3);
    EXPECT_EQ((HugeFloat(1.5, 1) + HugeFloat(0, 3)).precision(), 1);
    EXPECT_EQ((HugeFloat(0, 1) * x3).precision(), 1);
    EXPECT_EQ((x3 * HugeFloat(0, 1)).precision(), 3);
    HugeFloat y(1.5, 1);
    y *= HugeFloat(0, 3);
    EXPECT_EQ(y.precision(), 1);
    EXPECT_TRUE(y.isZero());

    EXPECT_TRUE(HugeFloat(1.5, 1) * HugeFloat(1.5, 1) == HugeFloat(2.25, 1));
    HugeFloat sq = HugeFloat(1.25, 1) * HugeFloat(1.25, 1);
    EXPECT_TRUE(sq == HugeFloat(1.5625, 1));
    EXPECT_EQ(sq.exponent(), 0);

    HugeFloat third = HugeFloat(1, 1) / HugeFloat(3, 1);
    EXPECT_EQ(third.mantissa()[0], 0xAAAAAAAAAAAAAAAAull);
    EXPECT_EQ(third.exponent(), -2);
    EXPECT_TRUE((HugeFloat(3, 1) / HugeFloat(3, 1)).isOne());

    struct Rem { double a, b, r; } rems[] = {{7.5, 2, 1.5}, {-7.5, 2, -1.5}, {7.5, -2, 1.5}, {6, 3, 0}};
    for (const Rem& c : rems) {
        EXPECT_TRUE(HugeFloat(c.a, 1) % HugeFloat(c.b, 1) == HugeFloat(c.r, 1)) << c.a << " % " << c.b;
        HugeFloat t(c.a, 1);
        t %= HugeFloat(c.b, 1);
        EXPECT_TRUE(t == HugeFloat(c.r, 1)) << c.a << " %= " << c.b;
    }
}

// The remainder x - trunc(x / y) * y is exact and below |y|, however far
// apart the exponents lie (a rounded quotient gave 2^100 % 3 = 68719476736):
// MPFR's fmod at the result's precision, max(px, py) limbs, which holds the
// remainder exactly (MPFR reports nothing inexact). 1, 2, 8 and 64 limbs.
TEST(FloatArith, RemainderIsExact)
{
    const WideMpfrExponents wide;
    std::mt19937_64 rng = seededRng("FloatArith.RemainderIsExact");
    const int sizes[] = {1, 2, 8, 64};
    for (int iter = 0; iter < 300; ++iter) {
        const int px = sizes[rng() % 4], py = sizes[rng() % 4];
        HugeFloat x = randomFloat(rng, px, 64), y = randomFloat(rng, py, 64);
        switch (rng() % 4) {
        case 0: x.setExponent(y.exponent() + static_cast<int32_t>(rng() % 5000)); break;
        case 1: x.setExponent(y.exponent() + static_cast<int32_t>(1000000 + rng() % 100000000)); break;
        case 2: y.setExponent(x.exponent() + static_cast<int32_t>(rng() % 200)); break;
        default: break;
        }
        SCOPED_TRACE(testing::Message() << "iter " << iter << " limbs " << px << ", " << py << " exponents "
                                        << x.exponent() << ", " << y.exponent());
        const int n = std::max(px, py);
        Mpfr mx(64L * px), my(64L * py), want(64L * n), got(64L * n);
        toMpfr(x, mx);
        toMpfr(y, my);
        EXPECT_EQ(mpfr_fmod(want, mx, my, MPFR_RNDZ), 0);
        const HugeFloat r = x % y;
        EXPECT_EQ(r.precision(), n);
        toMpfr(r, got);
        EXPECT_EQ(mpfr_cmp(got, want), 0);
        EXPECT_TRUE(r.abs() < y.abs());
        HugeFloat t = x;
        t %= y;
        EXPECT_TRUE(t == r);
    }
    // 2^k % m against GMP's modular power, up to exponents 2^31 apart.
    const struct { int64_t k; long m; } powers[] = {{100, 3}, {70, 10}, {64, 7}, {1000001, 1000003},
                                                    {2000000000, 3}, {2000000001, 3}, {2147483000, 999999937}};
    for (const auto& c : powers) {
        for (bool negative : {false, true}) {
            HugeFloat x(negative ? -1.0 : 1.0, 1);
            x.setExponent(static_cast<int32_t>(c.k));
            gmpref::Mpz base, e, m, want;
            mpz_set_ui(base.z, 2);
            mpz_set_si(e.z, static_cast<long>(c.k));
            mpz_set_si(m.z, c.m);
            mpz_powm(want.z, base.z, e.z, m.z);
            if (negative)
                mpz_neg(want.z, want.z);
            const HugeFloat r = x % HugeFloat(static_cast<int64_t>(c.m), 1);
            EXPECT_TRUE(r == HugeFloat(static_cast<int64_t>(mpz_get_si(want.z)), 1))
                << (negative ? "-" : "") << "2^" << c.k << " % " << c.m << " gives " << r.toString();
        }
    }
}

TEST(FloatCompare, RelationsAcrossSignsPrecisionsAndZeros)
{
    HugeFloat zeroE(0, 1);
    zeroE.setExponent(-1);
    struct Case { HugeFloat a, b; int order; } cases[] = {
        {HugeFloat(1.5, 1), HugeFloat(1.5, 2), 0},
        {zeroE, HugeFloat(0, 3), 0},
        {HugeFloat(), HugeFloat(0, 1), 0},
        {HugeFloat(-3, 1), HugeFloat(-2, 1), -1},
        {HugeFloat(-2, 1), HugeFloat(-3, 1), 1},
        {HugeFloat(-0.5, 1), HugeFloat(), -1},
        {HugeFloat(), HugeFloat(0.5, 1), -1},
        {HugeFloat(-1, 1), HugeFloat(1, 1), -1},
        {HugeFloat(3, 1), HugeFloat(2, 1), 1},
        {HugeFloat(1, 1), HugeFloat(1, 2) + HugeFloat(1, 2).divPow2(100), -1},
        {HugeFloat(-1, 1), -(HugeFloat(1, 2) + HugeFloat(1, 2).divPow2(100)), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.toDouble());
        EXPECT_EQ(c.a == c.b, c.order == 0);
        EXPECT_EQ(c.a != c.b, c.order != 0);
        EXPECT_EQ(c.a < c.b, c.order < 0);
        EXPECT_EQ(c.a <= c.b, c.order <= 0);
        EXPECT_EQ(c.a > c.b, c.order > 0);
        EXPECT_EQ(c.a >= c.b, c.order >= 0);
    }
}

// A zero divisor is an error for every dividend, zero included.
TEST(FloatArith, DivisionByZeroAlwaysFails)
{
    auto expectError = [](auto f, const char* text) {
        try {
            f();
            ADD_FAILURE() << "no error, expected " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), text);
        }
    };
    HugeFloat zero(0, 1), x(2.5, 1), none;
    for (const HugeFloat* a : {&zero, &x, &none}) {
        expectError([&] { (void)(*a / zero); }, "div by zero");
        expectError([&] { (void)(*a / none); }, "div by zero");
        expectError([&] { (void)(*a % zero); }, "div by zero");
        expectError([&] { HugeFloat t(*a); t /= zero; }, "div with zero");
        expectError([&] { HugeFloat t(*a); t %= zero; }, "div by zero");
    }
}

// Exponents are signed 32-bit: leaving that range is an error, never a wrap.
TEST(FloatArith, ExponentOverflowIsReported)
{
    auto expectOverflow = [](auto f) {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "exponent overflow");
        }
    };
    HugeFloat big(1.5, 1);
    big.setExponent(INT32_MAX - 1);
    HugeFloat small(1.5, 1);
    small.setExponent(INT32_MIN + 1);
    HugeFloat half(0.5, 1), two(2, 1);

    expectOverflow([&] { (void)(big * two * two); });
    expectOverflow([&] { (void)(big / half / half); });
    expectOverflow([&] { (void)(small * half * half); });
    expectOverflow([&] { (void)(small / two / two); });
    expectOverflow([&] { (void)(big + big + big + big); });
    expectOverflow([&] { (void)big.mulPow2(4); });
    expectOverflow([&] { (void)small.divPow2(4); });
    expectOverflow([&] { (void)HugeFloat(1, 1).mulPow2(0x80000000u); });
    expectOverflow([&] { (void)huge::pow(two, HugeInteger(int64_t(1) << 31, 1)); });
    // a power below the smallest float truncates to 0, as a function's value
    EXPECT_TRUE(huge::pow(half, HugeInteger(int64_t(1) << 32, 1)).isZero());
    EXPECT_TRUE(huge::pow(two, HugeInteger(-(int64_t(1) << 31) - 1, 1)).isZero());

    // the largest exponent itself is fine, also through repeated squaring
    HugeFloat top = huge::pow(two, HugeInteger(int64_t(INT32_MAX), 1));
    EXPECT_EQ(top.exponent(), INT32_MAX);
    EXPECT_EQ(top.mantissa()[0], 0x8000000000000000ull);
    EXPECT_EQ(huge::pow(half, HugeInteger(int64_t(1) << 31, 1)).exponent(), INT32_MIN);
}

// Whole exponents go by repeated squaring, so negative and zero bases work.
TEST(FloatPower, WholeExponents)
{
    struct Case { double x; int64_t n; double want; } cases[] = {
        {0.0, 2, 0.0}, {-2.0, 2, 4.0}, {-2.0, 3, -8.0}, {3.0, 0, 1.0}, {0.0, 0, 1.0},
        {-1.5, 1, -1.5}, {2.0, -1, 0.5}, {-2.0, -3, -0.125}, {1.5, 10, 57.6650390625},
    };
    for (const Case& c : cases) {
        HugeFloat r = huge::pow(HugeFloat(c.x, 2), HugeInteger(c.n, 1));
        EXPECT_TRUE(r == HugeFloat(c.want, 2)) << c.x << "^" << c.n << " gave " << r.toDouble();
        EXPECT_EQ(r.precision(), 2);
        EXPECT_TRUE(HugeFloat(c.x, 2).pow(c.n) == r);
    }
    try {
        (void)huge::pow(HugeFloat(0, 1), HugeInteger(-1, 1));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "div by zero");
    }

    // random bases against MPFR; each squaring can double the relative
    // error, so k^n stays within 2n + 4 units in the last place
    auto rng = seededRng("pow");
    for (int n : {1, 2, 8, 64}) {
        for (int i = 0; i < 20; ++i) {
            HugeFloat x = randomFloat(rng, n, 20);
            long k = static_cast<long>(rng() % 120) + 2;
            Mpfr mx(64L * n), ref(64L * n);
            toMpfr(x, mx);
            mpfr_pow_si(ref, mx, k, MPFR_RNDZ);
            HugeFloat r = huge::pow(x, HugeInteger(int64_t(k), 1));
            ASSERT_LE(ulpError(r, ref, binaryExponent(ref), 64L * n), 2.0 * k + 4) << n << " ^" << k;
        }
    }
}

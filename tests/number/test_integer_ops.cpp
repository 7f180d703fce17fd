// HugeInteger arithmetic on random operands of 1 to 2,000 limbs against
// GMP's mpz, value and limb count, plus the sign and count rules that
// random operands rarely reach.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "HugeInteger.h"
#include "huge_gmp_ref.h"

using huge::HugeInteger;
using gmpref::Mpz;

namespace {

uint64_t limbsFor(size_t bits) { return (bits + 63) / 64; }

// Value and exact limb count of r against the reference x.
::testing::AssertionResult sameValue(const HugeInteger& r, mpz_srcptr x, uint64_t count)
{
    if (r.size() != count)
        return ::testing::AssertionFailure() << "count " << r.size() << ", expected " << count;
    Mpz got = Mpz(r);
    if (mpz_cmp(got.z, x) != 0)
        return ::testing::AssertionFailure() << "value differs";
    if (mpz_sgn(x) != 0 && r.isNegative() != (mpz_sgn(x) < 0))
        return ::testing::AssertionFailure() << "sign differs";
    return ::testing::AssertionSuccess();
}

bool negativeValue(const HugeInteger& a) { return a.isNegative() && !a.isZero(); }

// The significant limbs of a magnitude, at least one.
std::vector<uint64_t> significantLimbs(const HugeInteger& a)
{
    std::vector<uint64_t> l(a.limbs(), a.limbs() + a.significantLength());
    if (l.empty())
        l.push_back(0);
    return l;
}

// Bitwise reference. Two non-negative operands: GMP's operation on the
// values. Otherwise the magnitudes' significant limbs, the shorter widened to
// the longer by repeating its top bit; | and & non-negative, ^ with the sign
// of the longer operand (the left one on equal lengths).
void bitReference(mpz_t out, const HugeInteger& a, const HugeInteger& b, char op)
{
    Mpz x, y;
    bool negative = false;
    if (!negativeValue(a) && !negativeValue(b)) {
        x = Mpz(a);
        y = Mpz(b);
    } else {
        std::vector<uint64_t> la = significantLimbs(a), lb = significantLimbs(b);
        const size_t n = std::max(la.size(), lb.size());
        if (op == '^')
            negative = negativeValue(la.size() >= lb.size() ? a : b);
        for (std::vector<uint64_t>* l : {&la, &lb})
            l->resize(n, (l->back() >> 63) ? ~uint64_t(0) : 0);
        gmpref::importLimbs(x.z, la.data(), n, false);
        gmpref::importLimbs(y.z, lb.data(), n, false);
    }
    if (op == '|')
        mpz_ior(out, x.z, y.z);
    else if (op == '&')
        mpz_and(out, x.z, y.z);
    else
        mpz_xor(out, x.z, y.z);
    if (negative)
        mpz_neg(out, out);
}

// The same value held in `extra` more limbs, as shifts, products and
// differences leave it.
HugeInteger widened(const HugeInteger& a, uint64_t extra)
{
    HugeInteger w = a;
    w.grow(a.size() + extra);
    return w;
}

}  // namespace

TEST(HugeIntegerOps, RandomAgainstGmp)
{
    std::mt19937_64 rng(gmpref::testSeed("HugeIntegerOps.RandomAgainstGmp"));
    for (int iter = 0; iter < 300; ++iter) {
        size_t na = hugetest::randomSize(rng, 2000), nb = hugetest::randomSize(rng, 2000);
        HugeInteger a = gmpref::fromLimbs(hugetest::randomLimbs(rng, na), rng() & 1);
        HugeInteger b = gmpref::fromLimbs(hugetest::randomLimbs(rng, nb), rng() & 1);
        Mpz x = Mpz(a), y = Mpz(b), z, w;
        SCOPED_TRACE(testing::Message() << "iter " << iter << " counts " << na << ", " << nb);
        uint64_t n = std::max(na, nb);
        size_t magBits = 0;

        // sum and difference: max count, one more when the magnitudes' sum carries
        mpz_add(z.z, x.z, y.z);
        bool same = a.isNegative() == b.isNegative();
        mpz_abs(w.z, x.z);
        mpz_abs(z.z, y.z);
        mpz_add(w.z, w.z, z.z);
        magBits = mpz_sizeinbase(w.z, 2);
        mpz_add(z.z, x.z, y.z);
        EXPECT_TRUE(sameValue(a + b, z.z, n + (same && magBits > 64 * n)));
        HugeInteger c = a;
        c += b;
        EXPECT_TRUE(sameValue(c, z.z, n + (same && magBits > 64 * n)));
        mpz_sub(z.z, x.z, y.z);
        EXPECT_TRUE(sameValue(a - b, z.z, n + (!same && magBits > 64 * n)));
        c = a;
        c -= b;
        EXPECT_TRUE(sameValue(c, z.z, n + (!same && magBits > 64 * n)));

        // 64-bit operand
        int64_t v = static_cast<int64_t>(rng());
        if (rng() % 4 == 0)
            v >>= rng() % 63;
        mpz_set_si(w.z, v);
        mpz_add(z.z, x.z, w.z);
        EXPECT_EQ(mpz_cmp(Mpz(a + v).z, z.z), 0);
        mpz_sub(z.z, x.z, w.z);
        EXPECT_EQ(mpz_cmp(Mpz(a - v).z, z.z), 0);
        mpz_mul(z.z, x.z, w.z);
        EXPECT_TRUE(sameValue(a * v, z.z, a.significantLength() + 1));

        // product: the significant lengths added
        mpz_mul(z.z, x.z, y.z);
        uint64_t sa = a.significantLength(), sb = b.significantLength();
        EXPECT_TRUE(sameValue(a * b, z.z, (sa && sb) ? sa + sb : 1));

        // truncating quotient and remainder with the dividend's sign
        if (!b.isZero()) {
            mpz_tdiv_qr(z.z, w.z, x.z, y.z);
            HugeInteger q = a / b, r = a % b;
            EXPECT_EQ(mpz_cmp(Mpz(q).z, z.z), 0);
            EXPECT_EQ(mpz_cmp(Mpz(r).z, w.z), 0);
            EXPECT_EQ(q.isNegative(), a.isNegative() != b.isNegative());
            EXPECT_EQ(r.isNegative(), a.isNegative());
            // limb counts: the remainder has the divisor's limbs, the
            // quotient one more than the difference of the normalised sizes
            uint64_t A = a.bitLength(), B = b.bitLength();
            if (A >= B && B >= 64) {
                uint64_t s = (64 - B % 64) % 64;
                EXPECT_EQ(q.size(), limbsFor(A + s) - limbsFor(B) + 1);
                EXPECT_EQ(r.size(), limbsFor(B));
            }
        }
        int64_t dv = v ? v : 7;
        mpz_set_si(w.z, dv);
        mpz_tdiv_qr(z.z, w.z, x.z, w.z);
        EXPECT_EQ(mpz_cmp(Mpz(a / dv).z, z.z), 0);
        EXPECT_EQ(mpz_cmp(Mpz(a % dv).z, w.z), 0);

        // shifts: left keeps every bit, right keeps the count
        int s = static_cast<int>(rng() % 3000);
        mpz_mul_2exp(z.z, x.z, s);
        size_t bits = a.bitLength();
        EXPECT_TRUE(sameValue(a << s, z.z, std::max<uint64_t>(na, bits ? limbsFor(bits + s) : 0)));
        c = a;
        c <<= s;
        EXPECT_EQ(mpz_cmp(Mpz(c).z, z.z), 0);
        mpz_tdiv_q_2exp(z.z, x.z, s);
        EXPECT_TRUE(sameValue(a >> s, z.z, na));

        // bitwise (BitwiseOnValues has the zero-extension and the counts)
        bitReference(z.z, a, b, '|');
        EXPECT_EQ(mpz_cmp(Mpz(a | b).z, z.z), 0);
        bitReference(z.z, a, b, '&');
        EXPECT_EQ(mpz_cmp(Mpz(a & b).z, z.z), 0);
        bitReference(z.z, a, b, '^');
        c = a;
        c ^= b;
        EXPECT_EQ(mpz_cmp(Mpz(c).z, z.z), 0);

        // comparisons
        // a negative zero is zero, as in GMP
        const int ref = mpz_cmp(x.z, y.z);
        EXPECT_EQ(a < b, ref < 0);
        EXPECT_EQ(a <= b, ref <= 0);
        EXPECT_EQ(a > b, ref > 0);
        EXPECT_EQ(a >= b, ref >= 0);
        EXPECT_EQ(a == b, ref == 0);
        EXPECT_EQ(a != b, ref != 0);
        const int refv = mpz_cmp_si(x.z, v);
        EXPECT_EQ(a < v, refv < 0);
        EXPECT_EQ(a >= v, refv >= 0);
        EXPECT_EQ(a == v, refv == 0);
        EXPECT_TRUE(a == a && !(a < a));
    }
}

// Bit operations are functions of the values: an operand held in more limbs
// than it needs (zero limbs on top) gives the same result, and two
// non-negative operands combine as GMP combines the numbers. Operands of 1,
// 2, 8 and 64 limbs, each also widened by zero limbs; the complement takes
// the limbs the value occupies.
TEST(HugeIntegerOps, BitwiseOnValues)
{
    std::mt19937_64 rng(gmpref::testSeed("HugeIntegerOps.BitwiseOnValues"));
    const size_t sizes[] = {1, 2, 8, 64};
    for (int iter = 0; iter < 200; ++iter) {
        const size_t na = sizes[rng() % 4], nb = sizes[rng() % 4];
        const bool negA = rng() % 4 == 0, negB = rng() % 4 == 0;
        const HugeInteger a = gmpref::fromLimbs(hugetest::randomLimbs(rng, na), negA);
        const HugeInteger b = gmpref::fromLimbs(hugetest::randomLimbs(rng, nb), negB);
        SCOPED_TRACE(testing::Message() << "iter " << iter << " counts " << na << ", " << nb);
        for (uint64_t ea : {0u, 1u, 3u}) {
            for (uint64_t eb : {0u, 2u}) {
                const HugeInteger x = widened(a, ea), y = widened(b, eb);
                Mpz want;
                for (char op : {'|', '&', '^'}) {
                    bitReference(want.z, a, b, op);  // the operands as held first
                    const HugeInteger got = op == '|' ? x | y : op == '&' ? x & y : x ^ y;
                    EXPECT_EQ(mpz_cmp(Mpz(got).z, want.z), 0) << op << " widened by " << ea << ", " << eb;
                    if (!negA && !negB) {
                        Mpz vx = Mpz(x), vy = Mpz(y);
                        if (op == '|')
                            mpz_ior(want.z, vx.z, vy.z);
                        else if (op == '&')
                            mpz_and(want.z, vx.z, vy.z);
                        else
                            mpz_xor(want.z, vx.z, vy.z);
                        EXPECT_EQ(mpz_cmp(Mpz(got).z, want.z), 0) << op;
                        EXPECT_FALSE(got.isNegative()) << op;
                    }
                }
                // the complement within the significant limbs (one for zero)
                const uint64_t n = std::max<uint64_t>(1, a.significantLength());
                Mpz mask, mag = Mpz(a);
                mpz_abs(mag.z, mag.z);
                mpz_ui_pow_ui(mask.z, 2, 64 * n);
                mpz_sub_ui(mask.z, mask.z, 1);
                mpz_xor(want.z, mag.z, mask.z);
                const HugeInteger comp = ~x;
                Mpz got = Mpz(comp);
                mpz_abs(got.z, got.z);
                EXPECT_EQ(mpz_cmp(got.z, want.z), 0) << "~ widened by " << ea;
                EXPECT_EQ(comp.isNegative(), a.isNegative() && !a.isZero());  // a zero's is ~0's
            }
        }
    }
    // The cases the old widening answered wrong, and the sign of ^: the
    // longer operand's, the left one's on equal lengths.
    const HugeInteger top64 = HugeInteger(1, 1) << 63, two64 = HugeInteger(1, 1) << 64;
    const HugeInteger ones = gmpref::fromLimbs({~uint64_t(0)}, false);
    EXPECT_TRUE((top64 | two64) == (HugeInteger(3, 1) << 63));
    EXPECT_TRUE(((HugeInteger(1, 1) << 128) & ones).isZero());
    EXPECT_TRUE(((HugeInteger(1, 1) << 128) | ones) == ((HugeInteger(1, 1) << 128) | (two64 - int64_t(1))));
    EXPECT_TRUE(~ones == ~(two64 - int64_t(1)));
    EXPECT_TRUE((HugeInteger(-6, 1) ^ HugeInteger(3, 1)) == int64_t(-5));
    EXPECT_TRUE((HugeInteger(3, 1) ^ HugeInteger(-6, 1)) == int64_t(5));
    EXPECT_TRUE((HugeInteger(-1, 1) ^ two64) == two64 + int64_t(1));
    EXPECT_TRUE((two64 ^ HugeInteger(-1, 1)) == two64 + int64_t(1));
    EXPECT_TRUE((HugeInteger(1, 1) ^ -two64) == -(two64 + int64_t(1)));
    EXPECT_TRUE((-two64 ^ HugeInteger(1, 1)) == -(two64 + int64_t(1)));
}

// (a / b) * b + a % b == a and |a % b| < |b| for divisors that put the
// quotient-digit estimate under stress: top limbs all ones or a lone top
// bit, dividends equal to multiples of the divisor plus or minus one.
TEST(HugeIntegerOps, DivisionIdentityOnHardDivisors)
{
    std::mt19937_64 rng(gmpref::testSeed("HugeIntegerOps.DivisionIdentityOnHardDivisors"));
    for (int iter = 0; iter < 120; ++iter) {
        size_t nb = 1 + rng() % 120;
        std::vector<uint64_t> lb = hugetest::randomLimbs(rng, nb);
        if (iter % 3 == 0)
            lb.back() = ~uint64_t(0);
        if (iter % 3 == 1)
            lb.back() = uint64_t(1) << (rng() % 64);
        HugeInteger b = gmpref::fromLimbs(lb, iter & 1);
        if (b.isZero())
            continue;
        HugeInteger k = gmpref::fromLimbs(hugetest::randomLimbs(rng, 1 + rng() % 150), false);
        HugeInteger a = b * k + static_cast<int64_t>(iter % 3) - 1;
        HugeInteger q = a / b, r = a % b;
        Mpz x = Mpz(a), y = Mpz(b), rq, rr;
        mpz_tdiv_qr(rq.z, rr.z, x.z, y.z);
        ASSERT_EQ(mpz_cmp(Mpz(q).z, rq.z), 0) << "iter " << iter;
        ASSERT_EQ(mpz_cmp(Mpz(r).z, rr.z), 0) << "iter " << iter;
    }
}

TEST(HugeIntegerOps, SignedDivisionTable)
{
    struct Case
    {
        int64_t a, b, q, r;
    };
    const Case cases[] = {
        {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {7, 2, 3, 1},
        {0, 5, 0, 0}, {-3, 5, 0, -3}, {INT64_MIN, -1, 0, 0}, {INT64_MIN, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        HugeInteger a(c.a), b(c.b);
        HugeInteger q = a / b, r = a % b;
        Mpz x, y, mq, mr;
        mpz_set_si(x.z, c.a);
        mpz_set_si(y.z, c.b);
        mpz_tdiv_qr(mq.z, mr.z, x.z, y.z);
        EXPECT_EQ(mpz_cmp(Mpz(q).z, mq.z), 0);
        EXPECT_EQ(mpz_cmp(Mpz(r).z, mr.z), 0);
        // the 64-bit divisor forms agree
        EXPECT_EQ(mpz_cmp(Mpz(a / c.b).z, mq.z), 0);
        EXPECT_EQ(mpz_cmp(Mpz(a % c.b).z, mr.z), 0);
        // quotient sign is sign(a) XOR sign(b) even for a zero quotient
        if (c.a != 0) {
            EXPECT_EQ(q.isNegative(), (c.a < 0) != (c.b < 0));
        }
        EXPECT_EQ(r.isNegative(), c.a < 0);
    }
    // -3 / 5 is a negative zero: it keeps its sign byte but equals zero
    HugeInteger nz = HugeInteger(-3) / HugeInteger(5);
    EXPECT_TRUE(nz.isZero() && nz.isNegative());
    EXPECT_TRUE(nz == HugeInteger(0) && !(nz < HugeInteger(0)) && !(nz > HugeInteger(0)));
}

TEST(HugeIntegerOps, DivisionByZeroThrows)
{
    HugeInteger seven(7), zero(0), null;
    HugeInteger q, r;
    for (const HugeInteger* d : {&zero, &null}) {
        EXPECT_THROW(seven / *d, std::runtime_error);
        EXPECT_THROW(seven % *d, std::runtime_error);
        try {
            HugeInteger::quotRem(seven, *d, q, r);
            FAIL();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "div with zero");
        }
    }
    EXPECT_THROW(seven / int64_t(0), std::runtime_error);
}

// Results at the pool's limit are exact: the largest products, quotients of
// the largest dividends (normalising needs one limb more internally) and
// the size error past the limit.
TEST(HugeIntegerOps, PoolLimitSizes)
{
    std::mt19937_64 rng(gmpref::testSeed("HugeIntegerOps.PoolLimitSizes"));
    HugeInteger a = gmpref::fromLimbs(hugetest::randomLimbs(rng, 10400), false);
    HugeInteger b = gmpref::fromLimbs(hugetest::randomLimbs(rng, 10399), true);
    a[10399] = 1;
    b[10398] = 3;
    HugeInteger p = a * b;
    Mpz x = Mpz(a), y = Mpz(b), z;
    mpz_mul(z.z, x.z, y.z);
    EXPECT_TRUE(sameValue(p, z.z, 20799));
    HugeInteger q = p / a, r = p % b;
    EXPECT_TRUE(q == b);
    EXPECT_TRUE(r.isZero());
    HugeInteger big = p + HugeInteger(12345);
    mpz_add_ui(z.z, z.z, 12345);
    mpz_tdiv_r(x.z, z.z, y.z);
    EXPECT_EQ(mpz_cmp(Mpz(big % b).z, x.z), 0);

    HugeInteger one(1);
    try {
        HugeInteger t = one << (64 * 20800);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Number size must less than 20800");
    }
    EXPECT_THROW(p * a, std::runtime_error);
    // an in-place sum whose carry would need a refused block leaves a alone
    HugeInteger top;
    top.resize(20799, false);
    top.zeroLimbs();
    top.limbs()[20798] = ~uint64_t(0);
    HugeInteger before = top;
    EXPECT_THROW(top += top, std::runtime_error);
    EXPECT_TRUE(top == before);
    EXPECT_EQ(top.size(), 20799u);
}

// The size limit is checked on the result: products, powers and least
// common multiples whose result fits in 20,799 limbs are computed, however
// long their operands' counts add up; what needs 20,800 limbs keeps the
// pool's error.
TEST(HugeIntegerOps, ResultsThatFitAtTheSizeLimit)
{
    const HugeInteger two(2, 1);
    for (int64_t e : {int64_t(64) * 20798, int64_t(1331073), int64_t(1331100), int64_t(1331135)}) {
        SCOPED_TRACE(e);
        Mpz want;
        mpz_ui_pow_ui(want.z, 2, static_cast<unsigned long>(e));
        const HugeInteger p = two.pow(HugeInteger(e, 1));
        EXPECT_TRUE(sameValue(p, want.z, 20799));
    }
    try {
        (void)two.pow(HugeInteger(int64_t(1331136), 1));
        ADD_FAILURE() << "2^1331136 needs 20,800 limbs";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Number size must less than 20800");
    }

    std::mt19937_64 rng(gmpref::testSeed("HugeIntegerOps.ResultsThatFitAtTheSizeLimit"));
    std::vector<uint64_t> limbs = hugetest::randomLimbs(rng, 20799);
    limbs[20798] = (rng() | 1) >> 2;  // room for a factor of 2 or 3
    const HugeInteger x = gmpref::fromLimbs(limbs, rng() & 1);
    const Mpz mx = Mpz(x);
    Mpz want, g;
    EXPECT_TRUE(sameValue(x * HugeInteger(1, 1), mx.z, 20799));
    EXPECT_TRUE(sameValue(HugeInteger(1, 1) * x, mx.z, 20799));
    EXPECT_TRUE(sameValue(x * int64_t(1), mx.z, 20799));
    mpz_mul_si(want.z, mx.z, -3);
    EXPECT_TRUE(sameValue(x * int64_t(-3), want.z, 20799));
    EXPECT_TRUE(sameValue(HugeInteger::mul(x, int64_t(-3)), want.z, 20799));
    mpz_lcm_ui(want.z, mx.z, 2);
    EXPECT_EQ(mpz_cmp(Mpz(huge::lcm(x, two)).z, want.z), 0);
    // A product of 20,799 + 1 limbs that needs them all is refused.
    HugeInteger full = x;
    full[20798] = ~uint64_t(0);
    for (const auto& product : {std::function<void()>([&] { (void)(full * HugeInteger(int64_t(1) << 62, 1)); }),
                                std::function<void()>([&] { (void)(full * int64_t(3)); })}) {
        try {
            product();
            ADD_FAILURE() << "a product of 20,800 limbs";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Number size must less than 20800");
        }
    }
}

// An integer used as both operands of an in-place operator.
TEST(HugeIntegerOps, SelfAssignmentForms)
{
    std::mt19937_64 rng(gmpref::testSeed("HugeIntegerOps.SelfAssignmentForms"));
    for (int iter = 0; iter < 40; ++iter) {
        size_t n = hugetest::randomSize(rng, 500);
        HugeInteger a = gmpref::fromLimbs(hugetest::randomLimbs(rng, n), rng() & 1);
        if (a.isZero())
            continue;
        Mpz x = Mpz(a), z;
        SCOPED_TRACE(testing::Message() << "iter " << iter << " count " << n);
        HugeInteger c = a;
        const HugeInteger& same = c;  // the operand is the target itself
        c += c;
        mpz_add(z.z, x.z, x.z);
        EXPECT_EQ(mpz_cmp(Mpz(c).z, z.z), 0);
        c = a;
        c -= same;
        EXPECT_TRUE(c.isZero());
        EXPECT_EQ(c.isNegative(), a.isNegative());  // (-x) - (-x) is a negative zero
        c = a;
        c *= c;
        mpz_mul(z.z, x.z, x.z);
        EXPECT_EQ(mpz_cmp(Mpz(c).z, z.z), 0);
        c = a;
        c /= same;
        EXPECT_TRUE(c == int64_t(1));
        c = a;
        c %= same;
        EXPECT_TRUE(c.isZero());
        c = a;
        c ^= same;
        EXPECT_TRUE(c.isZero());
        EXPECT_EQ(c.size(), std::max<uint64_t>(1, a.significantLength()));  // the limbs the value takes
    }
}

// The in-place operators on an integer whose block another holds (an
// assignment in a script shares it) change only their own value, with the
// result GMP gives.
TEST(HugeIntegerOps, InPlaceOperatorsCopyASharedBlock)
{
    const struct {
        const char* name;
        std::function<void(HugeInteger&, const HugeInteger&)> op;
        std::function<void(mpz_t, const mpz_t, const mpz_t)> ref;
    } cases[] = {
        {"+=", [](HugeInteger& d, const HugeInteger& b) { d += b; }, [](mpz_t z, const mpz_t x, const mpz_t y) { mpz_add(z, x, y); }},
        {"-=", [](HugeInteger& d, const HugeInteger& b) { d -= b; }, [](mpz_t z, const mpz_t x, const mpz_t y) { mpz_sub(z, x, y); }},
        {"+= 5", [](HugeInteger& d, const HugeInteger&) { d += int64_t(5); }, [](mpz_t z, const mpz_t x, const mpz_t) { mpz_add_ui(z, x, 5); }},
        {"-= 5", [](HugeInteger& d, const HugeInteger&) { d -= int64_t(5); }, [](mpz_t z, const mpz_t x, const mpz_t) { mpz_sub_ui(z, x, 5); }},
        {"++", [](HugeInteger& d, const HugeInteger&) { ++d; }, [](mpz_t z, const mpz_t x, const mpz_t) { mpz_add_ui(z, x, 1); }},
        {"--", [](HugeInteger& d, const HugeInteger&) { --d; }, [](mpz_t z, const mpz_t x, const mpz_t) { mpz_sub_ui(z, x, 1); }},
    };
    std::mt19937_64 rng(gmpref::testSeed("HugeIntegerOps.InPlaceOperatorsCopyASharedBlock"));
    for (const auto& c : cases) {
        for (int iter = 0; iter < 10; ++iter) {
            // positive, so that ++ and -- (on the magnitude) read as GMP's
            const HugeInteger a = gmpref::fromLimbs(hugetest::randomLimbs(rng, 1 + rng() % 40), false);
            const HugeInteger b = gmpref::fromLimbs(hugetest::randomLimbs(rng, 1 + rng() % 40), rng() & 1);
            const Mpz before(a), y(b);
            Mpz want;
            c.ref(want.z, before.z, y.z);
            HugeInteger d;
            d.shareFrom(a);
            ASSERT_TRUE(a.isShared());
            c.op(d, b);
            EXPECT_EQ(mpz_cmp(Mpz(a).z, before.z), 0) << c.name << ": the other holder changed";
            EXPECT_EQ(mpz_cmp(Mpz(d).z, want.z), 0) << c.name;
            EXPECT_FALSE(a.isShared()) << c.name;
        }
    }
}

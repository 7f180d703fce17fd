// Limb kernels: edge cases as tables, then random operands against GMP's
// low-level functions, limb by limb.

#include <gtest/gtest.h>

#include <vector>

#include "HugeKernels.h"
#include "HugeTuning.h"
#include "huge_gmp_ref.h"

using namespace huge;
using hugetest::randomLimbs;
using gmpref::testSeed;
typedef std::vector<uint64_t> Limbs;

namespace {

const uint64_t M = ~uint64_t(0);
const uint64_t H = uint64_t(1) << 63;

int sgn(int c) { return c > 0 ? 1 : (c < 0 ? -1 : 0); }

}  // namespace

TEST(LimbKernels, AddAndSubtractTables)
{
    struct Case
    {
        const char* kernel;
        Limbs a, b, want;
        uint64_t ret;
    };
    const Case cases[] = {
        {"addTo", {M, M, 5}, {1}, {0, 0, 6}, 0},
        {"addTo", {M, M}, {1}, {0, 0}, 1},
        {"subFrom", {0, 0, 5}, {1}, {M, M, 4}, 0},
        {"subFrom", {3}, {5}, {2}, 1},
        {"subFrom", {0, 0}, {1}, {1, 0}, 1},
        {"sub", {5}, {0, 1}, {M - 4, 0}, 1},
        {"sub", {0, 1}, {5}, {M - 4, 0}, 0},
        {"add", {1}, {M, M}, {0, 0}, 1},
        {"add", {M, 1}, {1}, {0, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kernel);
        Limbs a = c.a;
        uint64_t ret;
        std::string k = c.kernel;
        if (k == "addTo")
            ret = limbAddTo(a.data(), a.size(), c.b.data(), c.b.size());
        else if (k == "subFrom")
            ret = limbSubFrom(a.data(), a.size(), c.b.data(), c.b.size());
        else {
            // A guard limb after the destination must stay untouched.
            size_t n = std::max(c.a.size(), c.b.size());
            a.assign(n + 1, 0x5555);
            ret = k == "sub" ? limbSub(a.data(), c.a.data(), c.a.size(), c.b.data(), c.b.size())
                             : limbAdd(a.data(), c.a.data(), c.a.size(), c.b.data(), c.b.size());
            EXPECT_EQ(a[n], 0x5555u);
            a.resize(n);
        }
        EXPECT_EQ(a, c.want);
        EXPECT_EQ(ret, c.ret);
    }
}

TEST(LimbKernels, CompareTables)
{
    struct Case
    {
        bool frac;
        Limbs a, b;
        int want;
    };
    const Case cases[] = {
        {true, {0, 1}, {0, 0, 0, 0, 1}, 0},
        {true, {1}, {0, 1}, 0},
        {true, {1}, {1, 1}, -1},
        {true, {1, 1}, {1}, 1},
        {true, {5, 7}, {6, 7}, -1},
        {false, {7, 0, 0}, {7}, 0},
        {false, {7, 0, 1}, {7}, 1},
        {false, {7}, {7, 0, 1}, -1},
        {false, {8, 0}, {7, 0, 0}, 1},
        {false, {M}, {0, 1}, -1},
    };
    for (const Case& c : cases) {
        int got = c.frac ? limbCompareFrac(c.a.data(), c.a.size(), c.b.data(), c.b.size())
                         : limbCompareInt(c.a.data(), c.a.size(), c.b.data(), c.b.size());
        EXPECT_EQ(sgn(got), c.want) << (c.frac ? "frac " : "int ") << c.a.size() << "/" << c.b.size();
    }
}

TEST(LimbKernels, BitwiseWidenShorterByTopBit)
{
    struct Case
    {
        char op;
        Limbs a, b, want;
    };
    const Case cases[] = {
        {'^', {0, 1}, {1}, {1, 1}},
        {'^', {0, 1}, {H}, {H, M - 1}},
        {'|', {0, 1}, {H}, {H, M}},
        {'|', {0, 1}, {1}, {1, 1}},
        {'&', {5, 7}, {3}, {1, 0}},
        {'&', {5, 7}, {H | 3}, {1, 7}},
    };
    for (const Case& c : cases) {
        Limbs d(c.a.size());
        if (c.op == '^')
            limbXor(d.data(), c.a.data(), c.a.size(), c.b.data(), c.b.size());
        else if (c.op == '|')
            limbOr(d.data(), c.a.data(), c.a.size(), c.b.data(), c.b.size());
        else
            limbAnd(d.data(), c.a.data(), c.a.size(), c.b.data(), c.b.size());
        EXPECT_EQ(d, c.want) << c.op;
    }
}

TEST(LimbKernels, CountsAndTests)
{
    const Limbs zero3 = {0, 0, 0};
    EXPECT_EQ(limbCountLeadingZeros(zero3.data(), 3), 192u);
    EXPECT_EQ(limbCountTrailingZeros(zero3.data(), 3), 192u);
    EXPECT_EQ(limbSignificantLength(zero3.data(), 3), 0u);
    const Limbs v = {0, 8, 0};
    EXPECT_EQ(limbCountTrailingZeros(v.data(), 3), 67u);
    EXPECT_EQ(limbCountLeadingZeros(v.data(), 3), 64u + 60u);
    EXPECT_EQ(limbSignificantLength(v.data(), 3), 2u);
    const Limbs one = {1, 0}, ones = {M, M};
    EXPECT_EQ(limbIsOne(one.data(), 2), 1u);
    EXPECT_EQ(limbIsOne(v.data(), 3), 0u);
    EXPECT_EQ(limbIsAllOnes(ones.data(), 2), 1u);
    EXPECT_EQ(limbIsAllOnes(one.data(), 2), 0u);
    EXPECT_EQ(limbIsZero(zero3.data(), 3), 1u);
    EXPECT_EQ(bitLength64(0), 0u);
    EXPECT_EQ(bitLength64(H), 64u);
    EXPECT_EQ(mulMod64(M, M, M - 58), static_cast<uint64_t>((uint128_t(M) * M) % (M - 58)));
}

TEST(LimbKernels, IncrementAndDecrementWrap)
{
    Limbs a = {M, M};
    EXPECT_EQ(limbInc(a.data(), 2), 1u);
    EXPECT_EQ(a, (Limbs{0, 0}));
    EXPECT_EQ(limbDec(a.data(), 2), 1u);
    EXPECT_EQ(a, (Limbs{M, M}));
    a = {M, 4};
    EXPECT_EQ(limbInc(a.data(), 2), 0u);
    EXPECT_EQ(a, (Limbs{0, 5}));
    EXPECT_EQ(limbDec(a.data(), 2), 0u);
    EXPECT_EQ(a, (Limbs{M, 4}));
}

TEST(LimbKernels, ShiftEdges)
{
    const Limbs base = {0x0123456789ABCDEFull, 0xFEDCBA9876543210ull, 7};
    for (uint64_t s : {uint64_t(0), uint64_t(192), uint64_t(500)}) {
        Limbs l = base, r = base;
        limbShl(l.data(), 3, s);
        limbShr(r.data(), 3, s);
        if (s == 0) {
            EXPECT_EQ(l, base);
            EXPECT_EQ(r, base);
        } else {
            EXPECT_EQ(l, (Limbs{0, 0, 0}));
            EXPECT_EQ(r, (Limbs{0, 0, 0}));
        }
    }
    Limbs ext(4, 99);
    limbShlSmallToExt(ext.data(), base.data(), 3, 4);
    EXPECT_EQ(ext[3], 0u);
    EXPECT_EQ(ext[0], 0x123456789ABCDEF0ull);
    Limbs drop(3, 99);
    limbShrSmallToDrop(drop.data(), base.data(), 3, 4);
    EXPECT_EQ(drop[2], 99u);  // only n - 1 limbs written
    EXPECT_EQ(drop[1], 0x7FEDCBA987654321ull);
}

TEST(LimbKernels, MulAndDivWordEdges)
{
    Limbs a = {M}, d(2);
    limbMul1(d.data(), a.data(), 1, M);
    EXPECT_EQ(d, (Limbs{1, M - 1}));

    // N = 2^191, V = 2^127: quotient 2^64 (top limb 1, Q = [0]), remainder 0.
    Limbs n = {0, 0, H}, v = {0, H}, q(1, 77);
    EXPECT_EQ(limbDivRem(q.data(), n.data(), 3, v.data(), 2), 1u);
    EXPECT_EQ(q, (Limbs{0}));
    EXPECT_EQ(n, (Limbs{0, 0, 0}));

    Limbs two64 = {0, 1}, q2(2);
    EXPECT_EQ(limbDiv1(q2.data(), two64.data(), 2, 10), 6u);
    EXPECT_EQ(q2, (Limbs{1844674407370955161ull, 0}));
}

// Random operands against mpn: sums, differences, shifts, single-limb
// products and quotients, products of every size class and long division;
// the row kernels run both in their portable and in their mulx form.
class LimbKernelsRandom : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { m_old = limbSetUseMulx(GetParam()); }
    void TearDown() override { limbSetUseMulx(m_old); }
    bool m_old = false;
};

INSTANTIATE_TEST_SUITE_P(RowKernels, LimbKernelsRandom, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Mulx" : "Portable"; });

TEST_P(LimbKernelsRandom, AgainstGmp)
{
    std::mt19937_64 rng(testSeed("LimbKernelsRandom.AgainstGmp"));
    for (int iter = 0; iter < 400; ++iter) {
        size_t m = hugetest::randomSize(rng, 600), n = hugetest::randomSize(rng, 600);
        if (m < n)
            std::swap(m, n);
        Limbs a = randomLimbs(rng, m), b = randomLimbs(rng, n);
        SCOPED_TRACE(testing::Message() << "iter " << iter << " m " << m << " n " << n);

        // a + b and |a - b| (mpn needs the larger first for subtraction)
        Limbs d(m), ref(m);
        uint64_t c = limbAdd(d.data(), a.data(), m, b.data(), n);
        uint64_t rc = mpn_add(ref.data(), a.data(), m, b.data(), n);
        ASSERT_EQ(d, ref);
        ASSERT_EQ(c, rc);
        Limbs e = a;
        ASSERT_EQ(limbAddTo(e.data(), m, b.data(), n), rc);
        ASSERT_EQ(e, ref);

        Limbs bw(m, 0);
        std::copy(b.begin(), b.end(), bw.begin());
        bool aLess = mpn_cmp(a.data(), bw.data(), m) < 0;
        if (aLess)
            mpn_sub_n(ref.data(), bw.data(), a.data(), m);
        else
            mpn_sub_n(ref.data(), a.data(), bw.data(), m);
        ASSERT_EQ(limbSub(d.data(), a.data(), m, b.data(), n), aLess ? 1u : 0u);
        ASSERT_EQ(d, ref);
        ASSERT_EQ(limbSub(d.data(), b.data(), n, a.data(), m), (!aLess && mpn_cmp(a.data(), bw.data(), m) != 0) ? 1u : 0u);
        ASSERT_EQ(d, ref);
        e = a;
        ASSERT_EQ(limbSubFrom(e.data(), m, b.data(), n), aLess ? 1u : 0u);
        ASSERT_EQ(e, ref);
        ASSERT_EQ(sgn(limbCompareInt(a.data(), m, b.data(), n)), sgn(mpn_cmp(a.data(), bw.data(), m)));

        // shifts by any count
        uint64_t s = rng() % (64 * m + 70);
        Limbs l = a, r = a;
        limbShl(l.data(), m, s);
        limbShr(r.data(), m, s);
        gmpref::Mpz x, y;
        gmpref::importLimbs(x.z, a.data(), m, false);
        mpz_mul_2exp(y.z, x.z, s);
        mpz_fdiv_r_2exp(y.z, y.z, 64 * m);
        ASSERT_EQ(l, gmpref::limbsOf(y.z, m));
        mpz_fdiv_q_2exp(y.z, x.z, s);
        ASSERT_EQ(r, gmpref::limbsOf(y.z, m));

        // one-limb product and quotient
        uint64_t k = b[0] | 1;
        Limbs p1(m + 1), rp(m + 1);
        limbMul1(p1.data(), a.data(), m, k);
        rp[m] = mpn_mul_1(rp.data(), a.data(), m, k);
        ASSERT_EQ(p1, rp);
        Limbs q1(m), rq(m);
        ASSERT_EQ(limbDiv1(q1.data(), a.data(), m, k), mpn_divrem_1(rq.data(), 0, a.data(), m, k));
        ASSERT_EQ(q1, rq);

        // product (every algorithm through limbMul) and square
        Limbs pr(m + n), rpr(m + n);
        limbMul(pr.data(), a.data(), m, b.data(), n);
        mpn_mul(rpr.data(), a.data(), m, b.data(), n);
        ASSERT_EQ(pr, rpr);
        Limbs sq(2 * m), rsq(2 * m);
        limbSqr(sq.data(), a.data(), m);
        mpn_sqr(rsq.data(), a.data(), m);
        ASSERT_EQ(sq, rsq);

        // long division by a normalised divisor, schoolbook and fast
        Limbs v = b;
        v[n - 1] |= H;
        Limbs rq2(m - n + 1), rr(n);
        mpn_tdiv_qr(rq2.data(), rr.data(), 0, a.data(), m, v.data(), n);
        for (int fast = 0; fast < 2; ++fast) {
            Limbs num = a, q(m - n + 1, 0);
            uint64_t top = fast ? limbDivRemFast(q.data(), num.data(), m, v.data(), n)
                                : limbDivRem(q.data(), num.data(), m, v.data(), n);
            q[m - n] = top;
            ASSERT_EQ(q, rq2) << "fast " << fast;
            ASSERT_EQ(Limbs(num.begin(), num.begin() + n), rr) << "fast " << fast;
            ASSERT_TRUE(m == n || mpn_zero_p(num.data() + n, m - n)) << "fast " << fast;
        }
    }
}

// Large balanced and unbalanced products and divisions that reach the
// Karatsuba, Toom-3 and recursive division paths at every depth.
TEST(LimbKernels, LargeProductsAndQuotients)
{
    std::mt19937_64 rng(testSeed("LimbKernels.LargeProductsAndQuotients"));
    const size_t sizes[][2] = {{25, 25}, {97, 97}, {181, 181}, {600, 599}, {1000, 333}, {2047, 2047}, {4000, 1500}, {5001, 5001}};
    for (auto sz : sizes) {
        size_t m = sz[0], n = sz[1];
        SCOPED_TRACE(testing::Message() << m << "x" << n);
        Limbs a = randomLimbs(rng, m), b = randomLimbs(rng, n);
        Limbs pr(m + n), ref(m + n);
        limbMul(pr.data(), a.data(), m, b.data(), n);
        mpn_mul(ref.data(), a.data(), m, b.data(), n);
        ASSERT_EQ(pr, ref);
        if (m == n) {
            Limbs k(2 * n);
            karatsubaMul(k.data(), a.data(), b.data(), n);
            ASSERT_EQ(k, ref);
            Limbs ks(2 * n), rs(2 * n);
            karatsubaSquare(ks.data(), a.data(), n);
            mpn_sqr(rs.data(), a.data(), n);
            ASSERT_EQ(ks, rs);
        }
        // 2n by n and (m + n) by n divisions of the product plus a bit more
        Limbs v = b;
        v[n - 1] |= H;
        Limbs num(m + n);
        mpn_mul(num.data(), a.data(), m, v.data(), n);
        mpn_add_1(num.data(), num.data(), m + n, rng());
        Limbs rq(m + 1), rr(n);
        mpn_tdiv_qr(rq.data(), rr.data(), 0, num.data(), m + n, v.data(), n);
        Limbs q(m + 1);
        q[m] = limbDivRemFast(q.data(), num.data(), m + n, v.data(), n);
        ASSERT_EQ(q, rq);
        ASSERT_EQ(Limbs(num.begin(), num.begin() + n), rr);
    }
}

// Products and squares just below, at and above each algorithm's
// threshold, with the top part of the split as short as it gets (one limb
// over a multiple of three or four), on random, all-ones and half-ones
// operands (the largest evaluations and carries).
TEST(LimbKernels, ProductsAtTheThresholdsAgainstGmp)
{
    std::mt19937_64 rng(testSeed("LimbKernels.ProductsAtTheThresholdsAgainstGmp"));
    std::vector<size_t> sizes;
    for (uint64_t t : {kKaratsubaThreshold, kSquareThreshold, kToomThreshold, kToom4Threshold, kToom4SqrThreshold,
                       kNttTightThreshold, kNttSqrTightThreshold, kNttSqrThreshold, kNttThreshold})
        for (uint64_t n : {t - 1, t, t + 1})
            sizes.push_back(n);
    for (uint64_t n : {3 * kToomThreshold + 1, 4 * kToom4Threshold + 1, 4 * kToom4Threshold - 3})
        sizes.push_back(n);
    for (int fill = 0; fill < 3; ++fill) {
        for (size_t n : sizes) {
            SCOPED_TRACE(testing::Message() << n << " limbs, fill " << fill);
            Limbs a = randomLimbs(rng, n), b = randomLimbs(rng, n);
            if (fill == 1) {
                a.assign(n, M);
                b.assign(n, M);
            } else if (fill == 2) {
                a.assign(n, M);
                for (size_t i = 0; i < n; i += 2)
                    b[i] = 0;
            }
            Limbs pr(2 * n), ref(2 * n);
            limbMul(pr.data(), a.data(), n, b.data(), n);
            mpn_mul_n(ref.data(), a.data(), b.data(), n);
            ASSERT_EQ(pr, ref);
            limbSqr(pr.data(), b.data(), n);
            mpn_sqr(ref.data(), b.data(), n);
            ASSERT_EQ(pr, ref);
        }
    }
}

// The transform product at every size, including the small ones the
// dispatch never sends to it: lengths at and just past 2^k and 3 * 2^k, one
// limb against many, all-ones operands (the largest coefficients the
// residues must rebuild) and random operands with long runs of 0s and 1s.
TEST(LimbKernels, TransformProductsAgainstGmp)
{
    std::mt19937_64 rng(testSeed("LimbKernels.TransformProductsAgainstGmp"));
    // Lengths 2^k and 3 * 2^k: exactly full (3, 12, 3072), one coefficient
    // over (4096 after 3072) and in between.
    const size_t sizes[][2] = {{1, 1},     {2, 1},       {2, 2},     {3, 3},      {5, 3},     {7, 6},
                               {8, 8},     {9, 8},       {33, 32},   {512, 512},  {513, 512}, {700, 1},
                               {1000, 999}, {1537, 1536}, {1537, 1537}, {3000, 17}, {4096, 4096}};
    for (int fill = 0; fill < 3; ++fill) {
        for (auto sz : sizes) {
            size_t m = sz[0], n = sz[1];
            SCOPED_TRACE(testing::Message() << m << "x" << n << " fill " << fill);
            Limbs a = randomLimbs(rng, m), b = randomLimbs(rng, n);
            if (fill == 1) {
                a.assign(m, M);
                b.assign(n, M);
            } else if (fill == 2) {
                a.back() |= H;
                b[0] = 0;
            }
            Limbs pr(m + n), ref(m + n);
            limbMulNtt(pr.data(), a.data(), m, b.data(), n);
            mpn_mul(ref.data(), a.data(), m, b.data(), n);
            ASSERT_EQ(pr, ref);
            Limbs sq(2 * m), rsq(2 * m);
            limbMulNtt(sq.data(), a.data(), m, nullptr, m);
            mpn_sqr(rsq.data(), a.data(), m);
            ASSERT_EQ(sq, rsq);
        }
    }
}

// Divisors whose reciprocal sits at an edge: 2^(64n-1) (the largest
// reciprocal), all ones (the smallest), the top bit alone above all ones,
// and random ones; dividends all ones, one unit below a multiple of the
// divisor (the largest remainder) and random. Sizes straddle the Newton
// division's thresholds and the reciprocal's base case, with quotients
// shorter than the divisor (two blocks), several blocks and a short one.
TEST(LimbKernels, ReciprocalDivisionAgainstGmp)
{
    std::mt19937_64 rng(testSeed("LimbKernels.ReciprocalDivisionAgainstGmp"));
    const uint64_t t = kDivNewtonThreshold, b = kInvertBaseLimbs, w = kMulWrapThreshold;
    const size_t sizes[][2] = {{2 * t - 2, t - 1}, {2 * t, t},         {2 * t + 2, t + 1},   {2 * b + 1, b + 1},
                               {2 * w, w - 1},     {2 * w + 1, w},     {3 * t + 5, t + 3},   {4 * t, 2 * t - 1},
                               {2 * t + 700, 2 * t}, {6000, 2999}, {t + t / 2, t}, {t + t / 2 - 1, t}};
    for (int style = 0; style < 4; ++style) {
        for (auto sz : sizes) {
            const size_t m = sz[0], n = sz[1];
            SCOPED_TRACE(testing::Message() << m << " by " << n << " style " << style);
            Limbs v = randomLimbs(rng, n);
            if (style == 0)
                v.assign(n, 0);
            else if (style == 1)
                v.assign(n, M);
            else if (style == 2)
                v.assign(n, M), v[n - 1] = H;
            v[n - 1] |= H;
            Limbs num = randomLimbs(rng, m);
            if (style == 1) {
                num.assign(m, M);
            } else if (style == 2) {
                // q v - 1 for a random q: the remainder is v - 1.
                Limbs qq = randomLimbs(rng, m - n);
                qq[0] |= 1;
                mpn_mul(num.data(), qq.data(), m - n, v.data(), n);
                mpn_sub_1(num.data(), num.data(), m, 1);
            }
            Limbs rq(m - n + 1), rr(n);
            mpn_tdiv_qr(rq.data(), rr.data(), 0, num.data(), m, v.data(), n);
            Limbs q(m - n + 1);
            q[m - n] = limbDivRemFast(q.data(), num.data(), m, v.data(), n);
            ASSERT_EQ(q, rq);
            ASSERT_EQ(Limbs(num.begin(), num.begin() + n), rr);
            ASSERT_TRUE(mpn_zero_p(num.data() + n, m - n));

            // The reciprocal alone: within a few units of the exact one, so
            // that the quotient blocks need only a few corrections.
            Limbs y(n + 1), ones(2 * n, M), ry(n + 1), rem(n);
            limbInvertApprox(y.data(), v.data(), n);
            mpn_tdiv_qr(ry.data(), rem.data(), 0, ones.data(), 2 * n, v.data(), n);
            gmpref::Mpz got, want, diff;
            gmpref::importLimbs(got.z, y.data(), n + 1, false);
            gmpref::importLimbs(want.z, ry.data(), n + 1, false);
            mpz_sub(diff.z, got.z, want.z);
            ASSERT_LE(mpz_cmpabs_ui(diff.z, 4), 0);
        }
    }
}

// Products modulo 2^(64 len) - 1 at lengths 2^k and 3 * 2^k, with
// operands as long as the length (the most wrapped coefficients), all ones
// (the largest) and one limb long.
TEST(LimbKernels, WrappedProductsAgainstGmp)
{
    std::mt19937_64 rng(testSeed("LimbKernels.WrappedProductsAgainstGmp"));
    for (uint64_t len : {1, 2, 3, 4, 6, 12, 96, 768, 1024}) {
        ASSERT_EQ(limbWrapLength(len), len);
        const uint64_t shapes[][2] = {{len, len}, {len, 1}, {len / 2 + 1, len / 2 + 1}};
        for (int fill = 0; fill < 2; ++fill) {
            for (auto sh : shapes) {
                const uint64_t m = sh[0], n = sh[1];
                SCOPED_TRACE(testing::Message() << "len " << len << " " << m << "x" << n << " fill " << fill);
                Limbs a = fill ? Limbs(m, M) : randomLimbs(rng, m), b = fill ? Limbs(n, M) : randomLimbs(rng, n);
                Limbs d(len);
                limbMulWrap(d.data(), len, a.data(), m, b.data(), n);
                gmpref::Mpz x, y, mod, want, got;
                gmpref::importLimbs(x.z, a.data(), m, false);
                gmpref::importLimbs(y.z, b.data(), n, false);
                mpz_ui_pow_ui(mod.z, 2, 64 * len);
                mpz_sub_ui(mod.z, mod.z, 1);
                mpz_mul(want.z, x.z, y.z);
                mpz_mod(want.z, want.z, mod.z);
                gmpref::importLimbs(got.z, d.data(), len, false);
                mpz_mod(got.z, got.z, mod.z);  // all ones stands for 0
                ASSERT_EQ(mpz_cmp(got.z, want.z), 0);
            }
        }
    }
}

#ifndef NDEBUG
// The checked build (the sanitizer build defines no NDEBUG) stops at a
// broken precondition instead of computing garbage.
TEST(LimbKernelsDeathTest, StatedPreconditionsAreChecked)
{
    Limbs a{1, 2}, b{3, 4, 5}, q(3);
    const Limbs low{1};  // top bit clear: not a normalised divisor
    EXPECT_DEATH(limbAddTo(a.data(), a.size(), b.data(), b.size()), "m >= n");
    EXPECT_DEATH(limbDiv1(q.data(), a.data(), a.size(), 0), "v != 0");
    EXPECT_DEATH(limbDivRem(q.data(), a.data(), a.size(), low.data(), low.size()), "nv - 1");
    EXPECT_DEATH(limbMul(a.data(), a.data(), 1, b.data(), 1), "limbDisjoint");
}
#endif

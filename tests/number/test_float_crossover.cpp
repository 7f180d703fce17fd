// Functions truncated exactly on both sides of each place where the float
// code changes method (the working precision is the result's plus two or
// more guard limbs, so the switch falls a few limbs below the threshold),
// at random arguments of every sign and size, against MPFR rounded toward
// zero at the same precision.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <vector>

#include "FloatRef.h"
#include "HugeFloat.h"
#include "HugeFloatSeries.h"
#include "HugeTrigTable.h"
#include "HugeTuning.h"

using huge::HugeFloat;
using namespace floatref;

namespace {

using MpfrFn1 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

struct Function
{
    const char* name;
    std::function<HugeFloat(const HugeFloat&)> ours;
    MpfrFn1 ref;
    int low, high;  // arguments' binary exponents lie in [low, high]
    bool positive;         // the function takes positive arguments only
    bool nearOne = false;  // the argument is 1 + x instead (cut to x's limbs)
};

// Precisions whose working precision lies on both sides of a threshold of
// t working limbs, plus one well above it.
std::vector<int> around(int t)
{
    std::set<int> s;
    for (int d : {-4, -3, -2, -1, 0})
        if (t + d >= 1)
            s.insert(t + d);
    s.insert(2 * t + 7);
    return std::vector<int>(s.begin(), s.end());
}

void expectTruncatedAround(const Function& f, const std::vector<int>& precisions, std::mt19937_64& rng, int count)
{
    for (int n : precisions) {
        for (int i = 0; i < count; ++i) {
            HugeFloat x = randomFloat(rng, n);
            x.setExponent(f.low + static_cast<int>(rng() % static_cast<uint64_t>(f.high - f.low + 1)));
            if (f.positive)
                x.setSign(false);
            if (f.nearOne)
                x = (HugeFloat(1, 1) + x).asPrec(n);
            Mpfr mx(64L * n), want(64L * n), got(64L * n);
            toMpfr(x, mx);
            f.ref(want, mx, MPFR_RNDZ);
            HugeFloat y = f.ours(x);
            ASSERT_EQ(y.precision(), n) << f.name;
            toMpfr(y, got);
            ASSERT_TRUE(mpfr_equal_p(got, want)) << f.name << " at " << n << " limbs, argument " << i << " ("
                                                  << x.toDouble() << "), off by "
                                                  << ulpError(y, want, binaryExponent(want), 64L * n) << " units";
        }
    }
}

}  // namespace

TEST(FloatCrossover, SineCosineAndArctangent)
{
    // The table serves the shortest precisions once it is built.
    if (huge::hugeTrigTable.prec != 64)
        huge::initHugeTables(64);
    std::mt19937_64 rng(gmpref::testSeed("FloatCrossover.SineCosineAndArctangent"));
    const Function fns[] = {
        {"sin", [](const HugeFloat& x) { return huge::sin(x); }, mpfr_sin, -3, 8, false},
        {"cos", [](const HugeFloat& x) { return huge::cos(x); }, mpfr_cos, -3, 8, false},
        {"sin of small", [](const HugeFloat& x) { return huge::sin(x); }, mpfr_sin, -200, -4, false},
        {"cos of small", [](const HugeFloat& x) { return huge::cos(x); }, mpfr_cos, -200, -4, false},
        {"tan", [](const HugeFloat& x) { return huge::tan(x); }, mpfr_tan, -8, 3, false},
        {"atan", [](const HugeFloat& x) { return huge::atan(x); }, mpfr_atan, -6, 6, false},
    };
    std::vector<int> precisions = around(huge::kTrigTableMaxLimbs);
    for (int n : around(huge::kTrigBurstLimbs))
        if (n < huge::kTrigBurstLimbs)  // the one well above costs more than it shows
            precisions.push_back(n);
    for (const Function& f : fns)
        ASSERT_NO_FATAL_FAILURE(expectTruncatedAround(f, precisions, rng, 3));
}

TEST(FloatCrossover, ExponentialAndLogarithm)
{
    std::mt19937_64 rng(gmpref::testSeed("FloatCrossover.ExponentialAndLogarithm"));
    const Function fns[] = {
        {"exp", [](const HugeFloat& x) { return huge::exp(x); }, mpfr_exp, -3, 6, false},
        {"exp of small", [](const HugeFloat& x) { return huge::exp(x); }, mpfr_exp, -300, -4, false},
        {"ln", [](const HugeFloat& x) { return x.ln(); }, mpfr_log, -200, 200, true},
        {"ln near 1", [](const HugeFloat& x) { return x.ln(); }, mpfr_log, -45, -3, false, true},
    };
    std::vector<int> precisions = around(huge::kExpBurstLimbs);
    for (int n : around(huge::kLnAgmLimbs))
        precisions.push_back(n);
    for (const Function& f : fns)
        ASSERT_NO_FATAL_FAILURE(expectTruncatedAround(f, precisions, rng, 4));
}

// e^-x for a tiny x has a run of ones from x^2 / 2 down to x^3 / 6 that can
// fill the top guard limbs; the value lies below the cut all the same.
TEST(FloatCrossover, LongRunsBelowTheCutAreTruncated)
{
    for (int n : {4, 6, 8}) {
        for (int e : {-150, -222, -300}) {
            HugeFloat x(-1, n);
            x.setExponent(e);
            Mpfr mx(64L * n), want(64L * n), got(64L * n);
            toMpfr(x, mx);
            mpfr_exp(want, mx, MPFR_RNDZ);
            toMpfr(huge::exp(x), got);
            EXPECT_TRUE(mpfr_equal_p(got, want)) << "e^-2^" << e << " at " << n << " limbs";
        }
    }
}

// The short product inside the series: within two units of the n-limb last
// place of the exact product, below and above its size limit, for operands
// of every bit pattern (all ones makes the dropped part largest).
TEST(FloatCrossover, ShortProductIsWithinTwoUnits)
{
    std::mt19937_64 rng(gmpref::testSeed("FloatCrossover.ShortProductIsWithinTwoUnits"));
    for (int n : {3, 4, 17, huge::kShortProductLimbs, huge::kShortProductLimbs + 1}) {
        for (int i = 0; i < 12; ++i) {
            HugeFloat a = randomFloat(rng, n), b = randomFloat(rng, n);
            if (i == 0) {
                for (int k = 0; k < n; ++k)
                    a.mantissa()[k] = b.mantissa()[k] = ~0ull;
            }
            Mpfr ma(64L * n), mb(64L * n), exact(128L * n);
            toMpfr(a, ma);
            toMpfr(b, mb);
            mpfr_mul(exact, ma, mb, MPFR_RNDN);
            const HugeFloat r = huge::floatdetail::mulShort(a, b);
            ASSERT_EQ(r.precision(), n);
            ASSERT_LE(ulpError(r, exact, binaryExponent(exact), 64L * n), 2.0) << n << " limbs, case " << i;
        }
    }
}

// A series term from the one before: the top n limbs of two wider operands
// multiplied short and divided by a one-limb whole number, within five
// units of the n-limb last place of the exact quotient, for the shapes the
// short product takes and those that go through the float operations
// (n below 3, above its size limit), and divisors up to a full limb.
TEST(FloatCrossover, ShortProductOverWordIsWithinFiveUnits)
{
    std::mt19937_64 rng(gmpref::testSeed("FloatCrossover.ShortProductOverWordIsWithinFiveUnits"));
    const uint64_t divisors[] = {1, 2, 3, 12, 9999 * 10000, (uint64_t(1) << 63) + 1, ~uint64_t(0)};
    for (int n : {1, 2, 3, 17, huge::kShortProductLimbs, huge::kShortProductLimbs + 1}) {
        for (uint64_t v : divisors) {
            HugeFloat a = randomFloat(rng, n + 2), b = randomFloat(rng, n + 5);
            if (v == 3) {
                for (int k = 0; k < n + 2; ++k)
                    a.mantissa()[k] = ~0ull;
                for (int k = 0; k < n + 5; ++k)
                    b.mantissa()[k] = ~0ull;
            }
            Mpfr ma(64L * n), mb(64L * n), mv(64), exact(128L * n + 64);
            toMpfr(a.asPrec(n), ma);
            toMpfr(b.asPrec(n), mb);
            mpfr_set_ui(mv, static_cast<unsigned long>(v), MPFR_RNDN);
            mpfr_mul(exact, ma, mb, MPFR_RNDN);
            mpfr_div(exact, exact, mv, MPFR_RNDN);
            const HugeFloat r = huge::floatdetail::mulShortDiv(a, b, n, v);
            ASSERT_EQ(r.precision(), n);
            ASSERT_LE(ulpError(r, exact, binaryExponent(exact), 64L * n), 5.0) << n << " limbs over " << v;
        }
    }
}

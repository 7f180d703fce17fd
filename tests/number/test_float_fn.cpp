// Logarithms, exponentials, powers, trigonometric functions and the cached
// constants, checked against MPFR at 64*N bits for N = 1, 2, 8, 16, 64 and
// 100 limbs.
//
// The reference is MPFR's value of the same exact argument at 64N bits,
// rounded toward zero, i.e. the correctly truncated result; the error of a
// result is counted in units of the last place (ulp) of that reference.
// Every function works with guard limbs and cuts them off, so a result is
// within a few ulp of the reference at every precision; the bounds below
// are what the methods give, with a little room:
// - constants: the cut of a value with 64 guard bits, at most 1 ulp;
// - exp, ln, log2: at most 2 ulp;
// - sin, cos, tan below 64 limbs: at most 2 ulp. At 64 limbs, the
//   trigonometric table's own precision, its entries have no guard limb:
//   they are truncated to 64 limbs, so the error is a few units of 2^-4096
//   absolute, which is a few ulp for results near 1 and grows as 1/|f(x)|
//   for small results; the bound there counts against 1.
// - the inverse functions: at most 2 ulp.
// One-limb arguments take the quadruple-precision path where the compiler
// has one; the cases include one-limb arguments beyond its range (exp of
// 10000.5, ln of 1e-5000, sin of 1e6), which take the general methods.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "FloatRef.h"
#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugeLogTable.h"
#include "HugeTrigTable.h"

using huge::HugeFloat;
using namespace floatref;

namespace {

const int kPrecisions[] = {1, 2, 8, 16, 64, 100};

// Every test program of this folder shares the tables, as the program does.
class TablesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { huge::initHugeTables(64); }
};
const auto* const kTables = ::testing::AddGlobalTestEnvironment(new TablesEnvironment);

HugeFloat fromText(const char* text, int n)
{
    HugeFloat x;
    x.fromString(text, n);
    return x;
}

using MpfrFn1 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using OurFn1 = std::function<HugeFloat(const HugeFloat&)>;

struct UnaryCase {
    const char* name;
    OurFn1 ours;
    MpfrFn1 ref;
    std::vector<const char*> args;
    double ulps;        // bound in ulp of the truncated result
    bool trig;          // at the table's precision the bound counts against 1
};

// The truncated 64n-bit value of f(x), for x of n limbs.
void truncatedRef(MpfrFn1 f, const HugeFloat& x, int n, mpfr_ptr ref)
{
    Mpfr mx(64L * n);
    toMpfr(x, mx);
    f(ref, mx, MPFR_RNDZ);
}

// The error of got against a truncated 64n-bit reference, in its ulp
// (or in ulp of 1 when the reference is smaller and atLeastOne is set).
double truncError(const HugeFloat& got, mpfr_srcptr ref, int n, bool atLeastOne = false)
{
    long scale = binaryExponent(ref);
    if (atLeastOne)
        scale = std::max(scale, 0L);
    return ulpError(got, ref, scale, 64L * n);
}

}  // namespace

TEST(FloatFn, UnaryFunctionsAgreeWithMpfr)
{
    const std::vector<const char*> trigArgs = {"0.5", "1", "3", "-2", "100.25", "0.001", "-0.5", "1e6", "-7.75"};
    const std::vector<UnaryCase> cases = {
        {"ln", [](const HugeFloat& x) { return x.ln(); }, mpfr_log,
         {"0.3", "2", "10", "12345.678", "0.0000371", "1.0000001", "0.9999999999", "1e-300", "1.5", "1e-5000"},
         2, false},
        {"log2", [](const HugeFloat& x) { return x.log2(); }, mpfr_log2,
         {"0.3", "3", "1e10", "0.0000371", "1.5", "1.0000001", "0.75"}, 2, false},
        {"log10", [](const HugeFloat& x) { return x.log10(); }, mpfr_log10, {"0.3", "3", "1e10", "1.0001"}, 2, false},
        {"exp", [](const HugeFloat& x) { return huge::exp(x); }, mpfr_exp,
         {"1", "-2.5", "0.001", "37.2", "-80.3", "1e-30", "700.5", "-0.69", "10000.5"}, 2, false},
        {"exp2", [](const HugeFloat& x) { return huge::exp2(x); }, mpfr_exp2,
         {"0.5", "-0.5", "1.5", "-7.25", "1e-9", "1000.3", "-0.999"}, 2, false},
        {"sin", [](const HugeFloat& x) { return huge::sin(x); }, mpfr_sin, trigArgs, 2, true},
        {"cos", [](const HugeFloat& x) { return huge::cos(x); }, mpfr_cos, trigArgs, 2, true},
        {"tan", [](const HugeFloat& x) { return huge::tan(x); }, mpfr_tan, trigArgs, 2, true},
        {"asin", [](const HugeFloat& x) { return huge::asin(x); }, mpfr_asin,
         {"0.3", "-0.95", "0.05", "0.7", "0.5", "0.9999999", "-1e-20"}, 2, false},
        {"acos", [](const HugeFloat& x) { return huge::acos(x); }, mpfr_acos,
         {"0.3", "-0.95", "0.05", "0.7", "0.9999999", "-0.9999999", "-0.5"}, 2, false},
        {"atan", [](const HugeFloat& x) { return huge::atan(x); }, mpfr_atan,
         {"0.5", "-3", "20", "0.01", "1", "1e10", "-0.99"}, 2, false},
    };
    for (const UnaryCase& c : cases) {
        for (int n : kPrecisions) {
            for (const char* a : c.args) {
                HugeFloat x = fromText(a, n);
                HugeFloat got = c.ours(x);
                EXPECT_EQ(got.precision(), n) << c.name << "(" << a << ")";
                Mpfr ref(64L * n);
                truncatedRef(c.ref, x, n, ref);
                bool atTable = c.trig && n == huge::hugeTrigTable.prec;
                double err = truncError(got, ref, n, atTable);
                EXPECT_LE(err, c.ulps) << c.name << "(" << a << ") at " << n << " limbs";
            }
        }
    }
}

// x^y = 2^(y log2 x): the logarithm carries two guard limbs, enough for
// the up to 31 bits by which y log2 x multiplies its error.
TEST(FloatFn, PowerAgreesWithMpfr)
{
    struct Case { const char* x; const char* y; };
    const Case cases[] = {{"2.5", "0.3"}, {"0.7", "-3.3"}, {"10", "0.5"}, {"1.0001", "12345.5"},
                          {"3", "-0.01"}, {"1.5", "5000000.25"}, {"0.001", "-0.75"}};
    for (int n : kPrecisions) {
        for (const Case& c : cases) {
            HugeFloat x = fromText(c.x, n), y = fromText(c.y, n);
            HugeFloat got = huge::pow(x, y);
            EXPECT_EQ(got.precision(), n);
            Mpfr mx(64L * n), my(64L * n), ref(64L * n);
            toMpfr(x, mx);
            toMpfr(y, my);
            mpfr_pow(ref, mx, my, MPFR_RNDZ);
            double err = truncError(got, ref, n);
            EXPECT_LE(err, 2) << c.x << "^" << c.y << " at " << n;
        }
    }
}

// pi, e, log2(e) and log2(10) as the callers take them: the cached value
// cut to N limbs, computed with a guard limb, is the truncated constant up
// to one unit (when the 64 guard bits lie next to a limb boundary).
TEST(FloatFn, ConstantsAgreeWithMpfr)
{
    for (int n : kPrecisions) {
        Mpfr ref(64L * n), one(64L * n), ten(64);
        mpfr_const_pi(ref, MPFR_RNDZ);
        EXPECT_LE(truncError(HugeFloat::pi(n).asPrec(n), ref, n), 1) << "pi at " << n;
        mpfr_set_ui(one, 1, MPFR_RNDN);
        mpfr_exp(ref, one, MPFR_RNDZ);
        EXPECT_LE(truncError(HugeFloat::e(n).asPrec(n), ref, n), 1) << "e at " << n;
        Mpfr wide(64L * n + 128);
        mpfr_const_log2(wide, MPFR_RNDN);
        mpfr_ui_div(ref, 1, wide, MPFR_RNDZ);
        EXPECT_LE(truncError(HugeFloat::log2OfE(n).asPrec(n), ref, n), 1) << "log2(e) at " << n;
        mpfr_set_ui(ten, 10, MPFR_RNDN);
        mpfr_log2(ref, ten, MPFR_RNDZ);
        EXPECT_LE(truncError(HugeFloat::log2Of10(n).asPrec(n), ref, n), 1) << "log2(10) at " << n;
    }
}

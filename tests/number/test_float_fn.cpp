// Logarithms, exponentials, powers, trigonometric functions and the cached
// constants, checked against MPFR at 64*N bits for N = 1, 2, 8, 64 and 100
// limbs.
//
// Each result is compared with MPFR's value of the same exact argument,
// computed 256 bits wider, and its error is counted in units of the last
// place (ulp) of a 64N-bit number. The tolerances follow from how the
// functions work:
// - Above 64 limbs the functions carry guard bits (or, for the logarithm,
//   lose at most a few bits to the squarings), so a few ulp remain.
// - Up to 64 limbs the functions follow the table algorithms exactly, and
//   every one of their truncating steps may cost one ulp: the logarithm and
//   the exponential make one product per set result or argument bit (up to
//   64N of them), the series for e adds about one term per 7 bits, and the
//   trigonometric table entries carry the truncation of up to 4096 angle
//   additions at 64 limbs. The bound for such a function is a multiple of
//   64N ulp, i.e. the error stays inside the last limb.

#include <gtest/gtest.h>

#include <cstdio>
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

const int kPrecisions[] = {1, 2, 8, 64, 100};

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
    double tableUlps;   // bound up to 64 limbs, in units of 64N ulp
    double guardUlps;   // bound above 64 limbs, in ulp
    bool absolute;      // logarithms: error counted against 1 for results below 1
};

// Error of ours(x) against MPFR in ulp of a 64N-bit result.
double unaryError(const UnaryCase& c, const HugeFloat& x, int n)
{
    HugeFloat got = c.ours(x);
    EXPECT_EQ(got.precision(), n) << c.name;
    Mpfr mx(64L * n), ref(64L * n + 256);
    toMpfr(x, mx);
    c.ref(ref, mx, MPFR_RNDN);
    long scale = binaryExponent(ref);
    if (c.absolute && scale < 0)
        scale = 0;
    return ulpError(got, ref, scale, 64L * n);
}

// The trigonometric table at 64 limbs carries the truncation of up to 4096
// angle additions, about 2^20 ulp at its far end; below 64 limbs the
// entries are cut and that error is gone.
constexpr double kTrigTableUlps = 1 << 21;

}  // namespace

// The logarithms are accurate in absolute terms (their fraction bits are
// decided one by one), so ln(1.0000001) is checked against 1, not against
// its own tiny size. Sine, cosine and tangent reduce their argument at the
// working precision, which costs about |x| / |f(x)| ulp; the arguments stay
// below 101 so that this remains inside the bounds.
TEST(FloatFn, UnaryFunctionsAgreeWithMpfr)
{
    const std::vector<UnaryCase> cases = {
        {"ln", [](const HugeFloat& x) { return x.ln(); }, mpfr_log,
         {"0.3", "2", "10", "12345.678", "0.0000371", "1.0000001"}, 8, 8, true},
        {"log2", [](const HugeFloat& x) { return x.log2(); }, mpfr_log2,
         {"0.3", "3", "1e10", "0.0000371", "1.5"}, 8, 8, true},
        {"exp", [](const HugeFloat& x) { return huge::exp(x); }, mpfr_exp,
         {"1", "-2.5", "0.001", "37.2", "-80.3"}, 4, 4, false},
        {"sin", [](const HugeFloat& x) { return huge::sin(x); }, mpfr_sin,
         {"0.5", "1", "3", "-2", "100.25", "0.001", "-0.5"}, 8, 4, false},
        {"cos", [](const HugeFloat& x) { return huge::cos(x); }, mpfr_cos,
         {"0.5", "1", "3", "-2", "100.25", "0.001", "-0.5"}, 8, 4, false},
        {"tan", [](const HugeFloat& x) { return huge::tan(x); }, mpfr_tan,
         {"0.5", "1", "3", "-2", "100.25", "0.001", "-0.5"}, 8, 4, false},
        {"asin", [](const HugeFloat& x) { return huge::asin(x); }, mpfr_asin,
         {"0.3", "-0.95", "0.05", "0.7"}, 1, 8, false},
        {"acos", [](const HugeFloat& x) { return huge::acos(x); }, mpfr_acos,
         {"0.3", "-0.95", "0.05", "0.7"}, 1, 8, false},
        {"atan", [](const HugeFloat& x) { return huge::atan(x); }, mpfr_atan,
         {"0.5", "-3", "20", "0.01"}, 1, 8, false},
    };
    for (const UnaryCase& c : cases) {
        bool trig = c.name[0] == 's' || c.name[0] == 'c' || c.name[0] == 't';
        for (int n : kPrecisions) {
            double tol = n > 64 ? c.guardUlps : c.tableUlps * 64 * n;
            if (n == 64 && trig)
                tol += kTrigTableUlps;
            for (const char* a : c.args) {
                HugeFloat x = fromText(a, n);
                EXPECT_LE(unaryError(c, x, n), tol) << c.name << "(" << a << ") at " << n << " limbs";
            }
        }
    }
}

// x^y = 2^(y log2 x): the logarithm's absolute error is multiplied by y, so
// up to 64 limbs the bound grows with |y|; above, the logarithm carries a
// guard limb.
TEST(FloatFn, PowerAgreesWithMpfr)
{
    struct Case { const char* x; const char* y; double absY; };
    const Case cases[] = {{"2.5", "0.3", 0.3}, {"0.7", "-3.3", 3.3}, {"10", "0.5", 0.5},
                          {"1.0001", "12345.5", 12345.5}, {"3", "-0.01", 0.01}};
    for (int n : kPrecisions) {
        for (const Case& c : cases) {
            HugeFloat x = fromText(c.x, n), y = fromText(c.y, n);
            HugeFloat got = huge::pow(x, y);
            EXPECT_EQ(got.precision(), n);
            Mpfr mx(64L * n), my(64L * n), ref(64L * n + 256);
            toMpfr(x, mx);
            toMpfr(y, my);
            mpfr_pow(ref, mx, my, MPFR_RNDN);
            double tol = n > 64 ? 8 : 64.0 * n * (8 * std::max(1.0, c.absY) + 4);
            EXPECT_LE(ulpError(got, ref, binaryExponent(ref), 64L * n), tol) << c.x << "^" << c.y << " at " << n;
        }
    }
}

// pi and e as the callers take them: the cached value cut to N limbs. Up
// to 64 limbs pi's quartic iteration multiplies the truncation of its last
// steps by up to 2^11, and e adds one truncated term per 7 bits or so.
TEST(FloatFn, ConstantsAgreeWithMpfr)
{
    for (int n : kPrecisions) {
        Mpfr ref(64L * n + 256), one(64);
        mpfr_const_pi(ref, MPFR_RNDN);
        EXPECT_LE(ulpError(HugeFloat::pi(n).asPrec(n), ref, 1, 64L * n), n > 64 ? 2 : 4.0 * 64 * n) << "pi at " << n;
        mpfr_set_ui(one, 1, MPFR_RNDN);
        mpfr_exp(ref, one, MPFR_RNDN);
        EXPECT_LE(ulpError(HugeFloat::e(n).asPrec(n), ref, 1, 64L * n), n > 64 ? 2 : 64.0 * n) << "e at " << n;
    }
}

// Floats of the largest precision, 20,799 limbs. Their arithmetic, whole
// powers, functions and texts work on values wider than a block (the product
// of two mantissas, a fraction a limb wider than its mantissa, guard limbs):
// each must still give MPFR's value truncated, and print as MPFR prints the
// exact value. The trigonometric functions next to multiples of pi, the
// constants, exp and ln also at 9,000 and 12,000 limbs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FloatRef.h"
#include "HugeFloat.h"
#include "HugeFloatConst.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugeWorkLimbs.h"
#include "XFormatRule.h"

using huge::HugeFloat;
using huge::HugeImag;
using namespace floatref;

namespace {

constexpr int kTop = huge::kMaxFloatLimbs;
constexpr long kBits = 64L * kTop;

// A float of kTop random limbs (top bit set) with the given binary exponent.
HugeFloat fullFloat(std::mt19937_64& rng, int32_t exponent)
{
    HugeFloat x(1, kTop);
    uint64_t* m = x.mantissa();
    for (int i = 0; i < kTop; ++i)
        m[i] = rng();
    m[kTop - 1] |= uint64_t(1) << 63;
    m[0] |= 1;  // every fraction bit counts
    x.setExponent(exponent);
    return x;
}

// MPFR's n significant decimal digits of x, rounded to nearest (x is no
// tie: its last bit lies far below the last digit), and the position of the
// point: x = 0.digits * 10^point.
std::string mpfrDigits(mpfr_srcptr x, size_t n, long& point)
{
    mpfr_exp_t e = 0;
    char* s = mpfr_get_str(nullptr, &e, 10, n, x, MPFR_RNDN);
    std::string d(s);
    mpfr_free_str(s);
    point = e;
    return d;
}

std::string trimZeros(std::string s)
{
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    return s;
}

// The decimal digits a fraction of b bits shows: round(b * 0.30103).
long digitsFor(long bits)
{
    return static_cast<long>(static_cast<double>(bits) * 0.30103 + 0.5);
}

// The plain decimal text of a positive x of kTop limbs with its last bit
// set: its b fraction bits show round(b * 0.30103) fraction digits, the
// value rounded on them.
std::string plainText(const HugeFloat& x)
{
    Mpfr m(kBits);
    toMpfr(x, m);
    const long fraction = digitsFor(kBits - x.exponent() - 1);
    long point = 0;
    mpfrDigits(m, 8, point);
    const std::string d = mpfrDigits(m, static_cast<size_t>(point + fraction), point);
    if (point <= 0)
        return "0." + trimZeros(std::string(static_cast<size_t>(-point), '0') + d);
    const std::string frac = trimZeros(d.substr(static_cast<size_t>(point)));
    return d.substr(0, static_cast<size_t>(point)) + (frac.empty() ? "" : "." + frac);
}

// The "10^E*m" text of a positive x far from 1: m in [1, 10) with the
// fraction digits a kTop-limb float of m's size shows.
std::string scientificText(const HugeFloat& x)
{
    Mpfr m(kBits);
    toMpfr(x, m);
    long point = 0;
    const std::string lead = mpfrDigits(m, 8, point);
    const int em = lead[0] >= '8' ? 3 : lead[0] >= '4' ? 2 : lead[0] >= '2' ? 1 : 0;  // floor(log2 m)
    const std::string d = mpfrDigits(m, static_cast<size_t>(1 + digitsFor(kBits - em - 1)), point);
    const long E = point - 1;
    const std::string et = E < 0 ? "(" + std::to_string(E) + ")" : std::to_string(E);
    const std::string frac = trimZeros(d.substr(1));
    return "10^" + et + "*" + d.substr(0, 1) + (frac.empty() ? "" : "." + frac);
}

}  // namespace

TEST(FloatLargest, ArithmeticAndWholePowersAreTruncatedExactly)
{
    std::mt19937_64 rng(gmpref::testSeed("FloatLargest.Arithmetic"));
    const HugeFloat x = fullFloat(rng, 0), y = fullFloat(rng, -3);  // in [1, 2) and [1/8, 1/4)
    const HugeFloat three(3, 1), one(1, 1);
    Mpfr mx(kBits), my(kBits);
    toMpfr(x, mx);
    toMpfr(y, my);
    struct Case
    {
        const char* name;
        std::function<HugeFloat()> ours;
        std::function<void(mpfr_ptr)> ref;
    };
    const Case cases[] = {
        {"x + y", [&] { return x + y; }, [&](mpfr_ptr r) { mpfr_add(r, mx, my, MPFR_RNDZ); }},
        {"x - y", [&] { return x - y; }, [&](mpfr_ptr r) { mpfr_sub(r, mx, my, MPFR_RNDZ); }},
        {"y - x", [&] { return y - x; }, [&](mpfr_ptr r) { mpfr_sub(r, my, mx, MPFR_RNDZ); }},
        {"x * y", [&] { return x * y; }, [&](mpfr_ptr r) { mpfr_mul(r, mx, my, MPFR_RNDZ); }},
        {"x * 3", [&] { return x * three; }, [&](mpfr_ptr r) { mpfr_mul_ui(r, mx, 3, MPFR_RNDZ); }},
        {"x / y", [&] { return x / y; }, [&](mpfr_ptr r) { mpfr_div(r, mx, my, MPFR_RNDZ); }},
        {"y / x", [&] { return y / x; }, [&](mpfr_ptr r) { mpfr_div(r, my, mx, MPFR_RNDZ); }},
        {"1 / y", [&] { return one / y; }, [&](mpfr_ptr r) { mpfr_ui_div(r, 1, my, MPFR_RNDZ); }},
        {"x / 3", [&] { return x / three; }, [&](mpfr_ptr r) { mpfr_div_ui(r, mx, 3, MPFR_RNDZ); }},
        {"x % y", [&] { return x % y; }, [&](mpfr_ptr r) { mpfr_fmod(r, mx, my, MPFR_RNDZ); }},
        // 3 counts in places some 2^20 above y's last one
        {"3 % y", [&] { return three % y; }, [&](mpfr_ptr r) {
             Mpfr m3(64);
             mpfr_set_ui(m3, 3, MPFR_RNDN);
             mpfr_fmod(r, m3, my, MPFR_RNDZ);
         }},
        {"sqrt(y)", [&] { return y.sqrt(); }, [&](mpfr_ptr r) { mpfr_sqrt(r, my, MPFR_RNDZ); }},
        {"y ** 3", [&] { return huge::pow(y, int64_t(3)); }, [&](mpfr_ptr r) { mpfr_pow_ui(r, my, 3, MPFR_RNDZ); }},
        {"x ** -2", [&] { return huge::pow(x, int64_t(-2)); }, [&](mpfr_ptr r) { mpfr_pow_si(r, mx, -2, MPFR_RNDZ); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mpfr ref(kBits);
        c.ref(ref);
        EXPECT_TRUE(sameAs(c.ours(), ref, kTop));
    }
}

// The functions whose own preparations take more limbs than the argument
// has: x - 1 exact, the exact squares of a complex number's parts.
TEST(FloatLargest, FunctionsAgainstMpfr)
{
    std::mt19937_64 rng(gmpref::testSeed("FloatLargest.Functions"));
    const HugeFloat x = fullFloat(rng, 0), y = fullFloat(rng, -3);
    Mpfr mx(kBits), my(kBits), ref(kBits);
    toMpfr(x, mx);
    toMpfr(y, my);
    mpfr_acosh(ref, mx, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(huge::acosh(x), ref, kTop)) << "acosh";
    const HugeImag z(x, y);
    mpfr_hypot(ref, mx, my, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(z.abs(), ref, kTop)) << "|z|";
    // ln z = ln |z| + i atan2(y, x); ln |z| from a wider |z|, then truncated
    const HugeImag l = z.ln();
    Mpfr wide(kBits + 256);
    mpfr_hypot(wide, mx, my, MPFR_RNDN);
    mpfr_log(wide, wide, MPFR_RNDN);
    mpfr_set(ref, wide, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(l.re, ref, kTop)) << "ln |z|";
    mpfr_atan2(ref, my, mx, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(l.im, ref, kTop)) << "arg z";
}

// ref = f(args) worked 512 bits wider in MPFR, then truncated to kTop limbs
// (no value here lies within 2^-512 of a cut).
void wideRef(mpfr_ptr ref, const std::function<void(mpfr_ptr)>& f)
{
    Mpfr wide(kBits + 512);
    f(wide);
    mpfr_set(ref, wide, MPFR_RNDZ);
}

// Arguments that make the functions widen their work, or ask for a constant
// at more limbs than the argument's: a base next to 1 (its logarithm to a
// base 2 needs ln 2 for its relative accuracy), an argument far below 1 (sinh
// and tanh cancel there), a complex number with one part far beyond the
// other, and a power of one next to the imaginary axis.
TEST(FloatLargest, ArgumentsThatWidenTheWork)
{
    std::mt19937_64 rng(gmpref::testSeed("FloatLargest.Widen"));
    const WideMpfrExponents range;
    HugeFloat nearOne(1, kTop);
    nearOne.mantissa()[0] = 1;  // 1 + 2^(1 - 64 kTop)
    const HugeFloat small = fullFloat(rng, -600000), huge = fullFloat(rng, 100000000);
    const HugeFloat three(3, 1), half(0.5, 1), one(1, 1);
    Mpfr mNear(kBits), mSmall(kBits), mHuge(kBits), ref(kBits);
    toMpfr(nearOne, mNear);
    toMpfr(small, mSmall);
    toMpfr(huge, mHuge);
    wideRef(ref, [&](mpfr_ptr r) {
        Mpfr l3(kBits + 512);
        mpfr_set_ui(l3, 3, MPFR_RNDN);
        mpfr_log(l3, l3, MPFR_RNDN);
        mpfr_log(r, mNear, MPFR_RNDN);
        mpfr_div(r, r, l3, MPFR_RNDN);
    });
    EXPECT_TRUE(sameAs(nearOne.log(three), ref, kTop)) << "log_3 x";
    mpfr_sqrt(ref, mNear, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(huge::pow(nearOne, half), ref, kTop)) << "x ** 0.5";
    mpfr_sinh(ref, mSmall, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(huge::sinh(small), ref, kTop)) << "sinh";
    mpfr_tanh(ref, mSmall, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(huge::tanh(small), ref, kTop)) << "tanh";
    // ln(1 + bi) for a huge b: ln |z| and the angle just below pi / 2
    const HugeImag l = HugeImag(one.asPrec(kTop), huge).ln();
    wideRef(ref, [&](mpfr_ptr r) {
        mpfr_set_ui(r, 1, MPFR_RNDN);
        mpfr_hypot(r, r, mHuge, MPFR_RNDN);
        mpfr_log(r, r, MPFR_RNDN);
    });
    EXPECT_TRUE(sameAs(l.re, ref, kTop)) << "ln |1 + bi|";
    Mpfr mOne(64);
    mpfr_set_ui(mOne, 1, MPFR_RNDN);
    mpfr_atan2(ref, mHuge, mOne, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(l.im, ref, kTop)) << "arg(1 + bi)";
    // (t + i)^(1 + ti) = e^X (cos Y + i sin Y), with ln z = L + iA:
    // X = L - t A and Y = t L + A. (Y lies some t from pi / 2: its cosine,
    // the real part, would need t's 600,000 bits more than the working
    // limbs the functions take, and is not checked.)
    const HugeImag w = HugeImag(small, one.asPrec(kTop)).pow(HugeImag(one.asPrec(kTop), small));
    const long wide = kBits + 1024;
    Mpfr L(wide), A(wide), X(wide), Y(wide), t(wide), c(wide);
    mpfr_set_ui(t, 1, MPFR_RNDN);
    mpfr_hypot(L, mSmall, t, MPFR_RNDN);
    mpfr_log(L, L, MPFR_RNDN);
    mpfr_atan2(A, t, mSmall, MPFR_RNDN);
    mpfr_mul(X, mSmall, A, MPFR_RNDN);
    mpfr_sub(X, L, X, MPFR_RNDN);
    mpfr_mul(Y, mSmall, L, MPFR_RNDN);
    mpfr_add(Y, Y, A, MPFR_RNDN);
    mpfr_exp(X, X, MPFR_RNDN);
    mpfr_sin(c, Y, MPFR_RNDN);
    mpfr_mul(c, c, X, MPFR_RNDN);
    mpfr_set(ref, c, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(w.im, ref, kTop)) << "Im (t + i)^(1 + ti)";
}

// The reduction of an argument next to a multiple of pi / 2 asks for pi at
// twice the argument's limbs, beyond what the series' integers of one
// splitting hold: the halves are joined in floats.
TEST(FloatLargest, PiAtTwiceTheLargestPrecision)
{
    const int n = 2 * kTop + 4;
    const huge::HugeWorkLimbs work;
    const HugeFloat pi = HugeFloat::pi(n).asPrec(n);
    Mpfr ref(64L * n);
    mpfr_const_pi(ref, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(pi, ref, n));
}

// Precisions past 8,000 limbs, where the reduction of an argument next to a
// multiple of pi / 2 asks for pi at twice the limbs (up to the largest
// precision, beyond a working block), and the constants and the functions
// whose series hold integers of two to three times the limbs. 9,000 limbs
// run always; NORIK_TEST_LONG adds the others.
namespace {

std::vector<int> largePrecisions()
{
    if (std::getenv("NORIK_TEST_LONG"))
        return {9000, 12000, kTop};
    return {9000};
}

}  // namespace

// sin and cos of pi(n), pi(n) / 2 and 3 pi(n), each cut to n limbs: the
// argument lies within 2^-64n of a multiple of pi / 2, so the sine of pi(n)
// (about pi - pi(n)) and the cosine of pi(n) / 2 are that small and need
// every bit of the reduced argument.
TEST(FloatLargest, SinesAndCosinesNextToMultiplesOfPi)
{
    for (int n : largePrecisions()) {
        const HugeFloat pi = HugeFloat::pi(n).asPrec(n);
        const struct
        {
            const char* name;
            HugeFloat x;
        } args[] = {{"pi", pi}, {"pi / 2", pi.divPow2(1)}, {"3 pi", pi * HugeFloat(3, 1)}, {"-pi", -pi}};
        for (const auto& a : args) {
            ASSERT_EQ(a.x.precision(), n);
            Mpfr mx(64L * n), refSin(64L * n), refCos(64L * n);
            toMpfr(a.x, mx);
            mpfr_sin_cos(refSin, refCos, mx, MPFR_RNDZ);  // one reduction for both
            EXPECT_TRUE(sameAs(huge::sin(a.x), refSin, n)) << "sin(" << a.name << ") at " << n << " limbs";
            EXPECT_TRUE(sameAs(huge::cos(a.x), refCos, n)) << "cos(" << a.name << ") at " << n << " limbs";
        }
    }
}

// pi, e and ln 2 computed afresh, e^x and ln x for an x of n random limbs
// in [1/8, 8).
TEST(FloatLargest, ConstantsExpAndLnPastEightThousandLimbs)
{
    std::mt19937_64 rng(gmpref::testSeed("FloatLargest.ConstantsExpAndLn"));
    for (int n : largePrecisions()) {
        const huge::HugeWorkLimbs work;  // the constants' guard limbs at the largest precision
        Mpfr ref(64L * n), one(64), mx(64L * n);
        mpfr_const_pi(ref, MPFR_RNDZ);
        EXPECT_TRUE(sameAs(huge::computePi(n), ref, n)) << "pi at " << n;
        mpfr_set_ui(one, 1, MPFR_RNDN);
        mpfr_exp(ref, one, MPFR_RNDZ);
        EXPECT_TRUE(sameAs(huge::computeE(n), ref, n)) << "e at " << n;
        mpfr_const_log2(ref, MPFR_RNDZ);
        EXPECT_TRUE(sameAs(huge::computeLn2(n), ref, n)) << "ln 2 at " << n;
        HugeFloat x(1, n);
        for (int i = 0; i < n; ++i)
            x.mantissa()[i] = rng();
        x.mantissa()[n - 1] |= uint64_t(1) << 63;
        x.setExponent(static_cast<int32_t>(rng() % 6) - 3);
        for (const HugeFloat& arg : {x, -x}) {
            toMpfr(arg, mx);
            mpfr_exp(ref, mx, MPFR_RNDZ);
            EXPECT_TRUE(sameAs(huge::exp(arg), ref, n)) << "exp(" << arg.toDouble() << ") at " << n;
        }
        toMpfr(x, mx);
        mpfr_log(ref, mx, MPFR_RNDZ);
        EXPECT_TRUE(sameAs(x.ln(), ref, n)) << "ln(" << x.toDouble() << ") at " << n;
    }
}

// Every shape of the text: a value above 1, a fraction far below 1/2 (whose
// fraction limbs reach past its mantissa), and exponents beyond the
// mantissa in both directions, scaled by powers of ten. The hexadecimal
// text shows every bit: it reads back as the same float.
TEST(FloatLargest, TextsAsMpfrPrintsTheExactValue)
{
    std::mt19937_64 rng(gmpref::testSeed("FloatLargest.Texts"));
    const HugeFloat above = fullFloat(rng, 3), small = fullFloat(rng, -70);
    EXPECT_EQ(above.toString(), plainText(above));
    EXPECT_EQ(small.toString(), plainText(small));
    EXPECT_EQ((-small).toString(), "-" + plainText(small));
    for (int32_t e : {static_cast<int32_t>(kBits + 1000), -static_cast<int32_t>(kBits + 1000)}) {
        const HugeFloat far = fullFloat(rng, e);
        EXPECT_EQ(far.toString(), scientificText(far)) << "exponent " << e;
    }
    for (const HugeFloat& x : {above, small}) {
        const std::string hex = x.toHexString(huge::XFormatRule());
        HugeFloat back;
        back.fromString(hex, kTop);
        EXPECT_TRUE(back == x) << hex.substr(0, 40);
        EXPECT_EQ(back.precision(), kTop);
    }
}

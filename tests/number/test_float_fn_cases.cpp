// Exact cases, errors and the tables of the float functions: whole powers,
// logarithm errors, exponent overflow, the table ends, exact values.

#include <gtest/gtest.h>

#include <stdexcept>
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

void ensureTables()
{
    if (huge::hugeLogTable.prec != 64)
        huge::initHugeTables(64);
}

HugeFloat fromText(const char* text, int n)
{
    HugeFloat x;
    x.fromString(text, n);
    return x;
}

std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

// |a - b| < 2^maxExp (an exact zero difference passes)
bool within(const HugeFloat& a, const HugeFloat& b, int64_t maxExp)
{
    HugeFloat d = (a - b).abs();
    return d.isZero() || d.exponent() < maxExp;
}

// |got - ref| in ulp of a 64n-bit number of ref's size.
double errorAgainst(const HugeFloat& got, mpfr_srcptr ref, int n)
{
    return ulpError(got, ref, binaryExponent(ref), 64L * n);
}

}  // namespace

// A whole exponent is a repeated product, so zero and negative bases work
// and the result is exact when it fits.
TEST(FloatFnCases, WholeExponentPowersTakeAnyBase)
{
    ensureTables();
    struct Case { const char* x; const char* y; double expect; };
    const Case cases[] = {
        {"0.0", "2", 0.0}, {"-2.0", "2", 4.0}, {"-2.0", "3", -8.0}, {"2", "10", 1024.0},
        {"0.5", "1", 0.5}, {"2", "-1", 0.5}, {"-2", "-1", -0.5}, {"-1.5", "0", 1.0}, {"0", "0", 1.0},
    };
    for (int n : {1, 8, 100}) {
        for (const Case& c : cases) {
            HugeFloat r = huge::pow(fromText(c.x, n), fromText(c.y, n));
            EXPECT_EQ(r.toDouble(), c.expect) << c.x << "^" << c.y << " at " << n;
            EXPECT_EQ(r, HugeFloat(c.expect, 1)) << c.x << "^" << c.y << " at " << n;
        }
    }
    EXPECT_EQ(messageOf([] { huge::pow(HugeFloat(0, 2), HugeFloat(-1, 2)); }), "div by zero");
}

TEST(FloatFnCases, LogarithmDomainErrors)
{
    ensureTables();
    for (int n : {1, 64, 100}) {
        HugeFloat zero(0, n), minus(-2.5, n);
        EXPECT_EQ(messageOf([&] { zero.ln(); }), "Zero can't be log") << n;
        EXPECT_EQ(messageOf([&] { zero.log2(); }), "Zero can't be log") << n;
        EXPECT_EQ(messageOf([&] { minus.ln(); }), "NegNumber can't be log") << n;
        EXPECT_EQ(messageOf([&] { minus.log10(); }), "NegNumber can't be log") << n;
        // 0 to a positive power is 0, to a negative one 1 / 0
        EXPECT_TRUE(huge::pow(zero, HugeFloat(0.5, n)).isZero()) << n;
        EXPECT_EQ(huge::pow(zero, HugeFloat(0.5, n)).precision(), n);
        EXPECT_EQ(messageOf([&] { huge::pow(zero, HugeFloat(-0.5, n)); }), "div by zero") << n;
        EXPECT_EQ(messageOf([&] { huge::pow(minus, HugeFloat(0.5, n)); }), "NegNumber can't be log") << n;
        EXPECT_EQ(messageOf([&] { HugeFloat(3, n).log(HugeFloat(1, n)); }), "div by zero") << n;
    }
    EXPECT_EQ(messageOf([] { HugeFloat().ln(); }), "Zero can't be log");
    huge::HugeImag z0(HugeFloat(0, 2), HugeFloat(0, 2));
    EXPECT_EQ(messageOf([&] { z0.ln(); }), "Zero can't be log");
}

// Results whose binary exponent would pass 32 bits are refused instead of
// wrapping round to a tiny or negative exponent; results below the
// smallest float truncate to 0 (e^-1488522236 is 2^-2147483648.4).
TEST(FloatFnCases, ExponentOverflowIsRefused)
{
    ensureTables();
    for (int n : {1, 64, 100}) {
        const char* cases[][3] = {
            {"exp2", "2147483648", "overflow"},  {"exp2", "-3000000000.5", "0"}, {"exp2", "2147483648.5", "overflow"},
            {"exp", "1e10", "overflow"},         {"exp", "-1e10", "0"},          {"exp", "1488522236", "overflow"},
            {"exp", "-1488522236", "0"},         {"exp2", "-2147483649", "0"},   {"exp2", "-2147483648.5", "0"},
        };
        for (auto& c : cases) {
            HugeFloat x = fromText(c[1], n);
            auto f = std::string(c[0]) == "exp" ? [](const HugeFloat& v) { return huge::exp(v); }
                                                 : [](const HugeFloat& v) { return huge::exp2(v); };
            if (std::string(c[2]) == "0") {
                const HugeFloat r = f(x);
                EXPECT_TRUE(r.isZero()) << c[0] << "(" << c[1] << ") at " << n;
                EXPECT_EQ(r.precision(), n) << c[0] << "(" << c[1] << ")";
            } else {
                EXPECT_EQ(messageOf([&] { f(x); }), "exponent overflow") << c[0] << "(" << c[1] << ") at " << n;
            }
        }
        EXPECT_EQ(messageOf([&] { huge::pow(HugeFloat(2, n), fromText("3000000000", n)); }), "exponent overflow");
        EXPECT_EQ(messageOf([&] { huge::pow(HugeFloat(10, n), fromText("1e9", n)); }), "exponent overflow");
        EXPECT_EQ(messageOf([&] { huge::pow(HugeFloat(10, n), fromText("1e9", n) + HugeFloat(0.5, 1)); }),
                  "exponent overflow");
    }
    // just inside the range
    HugeFloat big = huge::exp2(fromText("2147483646.5", 2));
    EXPECT_EQ(big.exponent(), 2147483646);
    HugeFloat tiny = huge::exp2(fromText("-2147483646", 2));
    EXPECT_EQ(tiny.exponent(), -2147483646);
    // the smallest float and the largest power of two, each a whole power
    EXPECT_EQ(huge::exp2(fromText("-2147483648", 1)).exponent(), INT32_MIN);
    EXPECT_EQ(huge::pow(HugeFloat(2, 1), fromText("2147483600", 1)).exponent(), 2147483600);
    EXPECT_TRUE(huge::pow(HugeFloat(0.5, 1), fromText("2147483648.5", 1)).isZero());
}

// Arguments at the ends of the exponent range: the arcsine's series of a
// tiny argument and the square of 1 / x for a huge one would leave the
// range, and e^x of a large negative x truncates to 0, which sinh and cosh
// must not divide by: they overflow as for the positive argument.
TEST(FloatFnCases, RangeEdgesOfTheInverseAndHyperbolicFunctions)
{
    ensureTables();
    WideMpfrExponents wide;
    typedef int (*MpfrFn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    struct Case { const char* name; HugeFloat (*ours)(const HugeFloat&); MpfrFn ref; int64_t scale; bool negative; };
    const Case cases[] = {
        {"acos", huge::acos, mpfr_acos, -715827882, false}, {"acos", huge::acos, mpfr_acos, -715827882, true},
        {"acos", huge::acos, mpfr_acos, -2147483000, false}, {"atan", huge::atan, mpfr_atan, 715827882, false},
        {"atan", huge::atan, mpfr_atan, 715827882, true},    {"atan", huge::atan, mpfr_atan, 2147483000, false},
        {"atan", huge::atan, mpfr_atan, 100000, false},      {"asin", huge::asin, mpfr_asin, -715827882, true},
        {"sinh", huge::sinh, mpfr_sinh, 9, true},            {"cosh", huge::cosh, mpfr_cosh, 9, true},
    };
    for (int n : {1, 2, 64, 100}) {
        for (const Case& c : cases) {
            HugeFloat x = c.scale < 0 ? HugeFloat(1, n).divPow2(static_cast<uint32_t>(-c.scale))
                                      : HugeFloat(1, n).mulPow2(static_cast<uint32_t>(c.scale));
            if (c.scale == 9)
                x = x + HugeFloat(0.375, 1);  // 512.375
            if (c.negative)
                x = -x;
            Mpfr arg(64L * n), ref(64L * n);
            toMpfr(x, arg);
            c.ref(ref, arg, MPFR_RNDZ);
            EXPECT_TRUE(sameAs(c.ours(x), ref, n)) << c.name << "(" << (c.negative ? "-" : "") << "2^" << c.scale
                                                   << ") at " << n;
        }
        for (const char* x : {"-1488522236", "-1e10", "-2147483648", "-1099511627776"}) {
            EXPECT_EQ(messageOf([&] { huge::sinh(fromText(x, n)); }), "exponent overflow") << "sinh(" << x << ")";
            EXPECT_EQ(messageOf([&] { huge::cosh(fromText(x, n)); }), "exponent overflow") << "cosh(" << x << ")";
        }
    }
}

// exp2 of exact arguments; an integer argument gives one limb.
TEST(FloatFnCases, BaseTwoExponentialOfExactArguments)
{
    ensureTables();
    EXPECT_EQ(huge::exp2(HugeFloat(0, 8)).precision(), 1);
    EXPECT_TRUE(huge::exp2(HugeFloat(0, 8)).isOne());
    EXPECT_EQ(huge::exp2(HugeFloat(-1, 8)), HugeFloat(0.5, 1));
    EXPECT_EQ(huge::exp2(HugeFloat(3, 8)), HugeFloat(8, 1));
    EXPECT_TRUE(huge::exp(HugeFloat(0, 8)).isOne());
    for (int n : {1, 2, 64, 100}) {
        Mpfr ref(64L * n + 256), arg(64);
        const double args[] = {0.5, -0.5, 1.5, -7.25, 1e-9};
        for (double a : args) {
            HugeFloat r = huge::exp2(HugeFloat(a, n));
            EXPECT_EQ(r.precision(), n);
            mpfr_set_d(arg, a, MPFR_RNDN);
            mpfr_exp2(ref, arg, MPFR_RNDN);
            EXPECT_LE(errorAgainst(r, ref, n), 2) << "exp2(" << a << ") at " << n;
        }
    }
}

// Above the table exp, exp2 and pow use every bit of the argument: a change
// in the last bit of a 100-limb argument shows in the result, and exp(1)
// is e to the last limb.
TEST(FloatFnCases, ExponentialsAboveTheTableUseEveryBit)
{
    ensureTables();
    const int n = 100;
    Mpfr ref(64L * n + 256), one(64);
    mpfr_set_ui(one, 1, MPFR_RNDN);
    mpfr_exp(ref, one, MPFR_RNDN);
    EXPECT_LE(errorAgainst(huge::exp(HugeFloat(1, n)), ref, n), 2);

    HugeFloat y = fromText("0.3", n);
    HugeFloat y2(y);
    y2.mantissa()[0] ^= 1;  // last bit: 2^-6401 relative
    // d/dy 2^y = ln 2 * 2^y, so one ulp of y moves the result by about half an ulp;
    // 64 such ulps move it for sure.
    HugeFloat y3(y);
    y3.mantissa()[0] += 64;
    EXPECT_NE(huge::exp2(y), huge::exp2(y3));
    EXPECT_NE(huge::exp(y), huge::exp(y3));
    EXPECT_NE(huge::pow(HugeFloat(3, n), y), huge::pow(HugeFloat(3, n), y3));
    Mpfr my(64L * n);
    toMpfr(y2, my);
    mpfr_exp2(ref, my, MPFR_RNDN);
    EXPECT_LE(errorAgainst(huge::exp2(y2), ref, n), 2);
}

TEST(FloatFnCases, LogarithmsOfExactValues)
{
    ensureTables();
    for (int n : {1, 64, 100}) {
        EXPECT_EQ(HugeFloat(8, n).log2(), HugeFloat(3, 1)) << n;
        EXPECT_EQ(HugeFloat(0.25, n).log2(), HugeFloat(-2, 1)) << n;
        EXPECT_EQ(HugeFloat(8, n).log2().precision(), n);
        EXPECT_TRUE(HugeFloat(1, n).log2().isZero());
        EXPECT_TRUE(HugeFloat(1, n).ln().isZero());
    }
    // the two methods agree to the last bits of the shorter one
    HugeFloat t = huge::log2ByTable(HugeFloat(3, 1));
    HugeFloat s = huge::log2BySquaring(HugeFloat(3, 70)).asPrec(1);
    EXPECT_TRUE(within(t, s, 1 - 64 + 8));
    // below the table's precision both bit-by-bit methods keep a guard limb
    for (int n : {1, 8, 63}) {
        HugeFloat x = fromText("2.7", n);
        Mpfr mx(64L * n), ref(64L * n);
        toMpfr(x, mx);
        mpfr_log2(ref, mx, MPFR_RNDZ);
        EXPECT_LE(errorAgainst(huge::log2ByTable(x), ref, n), 2) << n;
        EXPECT_LE(errorAgainst(huge::log2BySquaring(x), ref, n), 2) << n;
    }
}

// The table logarithm at exactly the table precision decides bits up to
// index 64T and stops at the last entry; the sanitiser build catches any
// read beyond. It makes one truncated product per set bit, so its error is
// counted against 64N ulp of 1; log2 itself does not take that path.
TEST(FloatFnCases, TableReadersStopAtTheLastEntry)
{
    ensureTables();
    const int n = 64;
    Mpfr ref(64L * n + 256), mx(64L * n);
    for (const char* a : {"1.5", "0.75", "1.0000000001", "1.9999999999"}) {
        HugeFloat x = fromText(a, n);
        toMpfr(x, mx);
        mpfr_log2(ref, mx, MPFR_RNDN);
        EXPECT_LE(ulpError(huge::log2ByTable(x), ref, 0, 64L * n), 64.0 * n) << a;
        EXPECT_LE(errorAgainst(x.log2(), ref, n), 2) << a;
    }
    // an argument whose lowest set bit has index 64T: weight 2^-4096
    HugeFloat y(0.5, n);
    y.mantissa()[0] |= 1;  // 2^-1 .. bit of weight 2^(-1 - 4095)
    HugeFloat z(1, n);
    z.setExponent(-1);
    z.mantissa()[0] |= 2;  // weight 2^-4095 with exponent -1: index 4095
    z.mantissa()[0] |= 1;  // index 4096
    for (const HugeFloat& v : {y, z}) {
        toMpfr(v, mx);
        mpfr_exp2(ref, mx, MPFR_RNDN);
        EXPECT_LE(errorAgainst(huge::exp2(v), ref, n), 2);
    }
}

TEST(FloatFnCases, TablesHoldTheirEntries)
{
    ensureTables();
    const auto& lt = huge::hugeLogTable;
    ASSERT_EQ(lt.root.size(), 4096u);
    ASSERT_EQ(lt.invRoot.size(), 4096u);
    EXPECT_EQ(lt.count, 4096u);
    EXPECT_EQ(lt.root[0], HugeFloat(2, 1));
    EXPECT_EQ(lt.invRoot[0], HugeFloat(0.5, 1));
    // The entries are built one limb wider and cut: each is its exact
    // value truncated, up to one unit.
    Mpfr ref(4096), two(64), wide(4096 + 128);
    for (size_t i : {1u, 2u, 17u, 63u, 64u, 65u, 700u, 2048u, 4000u, 4095u}) {
        EXPECT_EQ(lt.root[i].precision(), 64);
        EXPECT_EQ(lt.root[i].exponent(), 0);
        mpfr_set_ui(wide, 1, MPFR_RNDN);
        mpfr_div_2ui(wide, wide, static_cast<unsigned long>(i), MPFR_RNDN);  // exact
        mpfr_exp2(ref, wide, MPFR_RNDZ);
        EXPECT_LE(errorAgainst(lt.root[i], ref, 64), 1) << "root " << i;
        mpfr_neg(wide, wide, MPFR_RNDN);
        mpfr_exp2(ref, wide, MPFR_RNDZ);
        EXPECT_LE(errorAgainst(lt.invRoot[i], ref, 64), 1) << "invRoot " << i;
    }

    const auto& tt = huge::hugeTrigTable;
    ASSERT_EQ(tt.sin.size(), 4096u);
    ASSERT_EQ(tt.cos.size(), 4096u);
    EXPECT_TRUE(tt.sin[0].isZero());
    EXPECT_TRUE(tt.cos[0].isOne());
    // the step is 2 pi / 4096 truncated
    mpfr_const_pi(ref, MPFR_RNDZ);
    mpfr_div_2ui(ref, ref, 11, MPFR_RNDZ);
    EXPECT_LE(errorAgainst(tt.step, ref, 64), 1);
    // The angle additions run one limb wider than the entries, so even the
    // far end of the table, after up to 4095 additions, is within a unit of
    // the truncated value. (sin at 4096 bits is dear: a sample of entries.)
    mpfr_const_pi(wide, MPFR_RNDN);
    mpfr_div_2ui(wide, wide, 11, MPFR_RNDN);
    Mpfr angle(4096 + 128);
    for (int k = 1; k < 4096; k += 97) {
        for (int j : {k, 4096 - k}) {
            mpfr_mul_ui(angle, wide, static_cast<unsigned long>(j), MPFR_RNDN);
            mpfr_sin(ref, angle, MPFR_RNDZ);
            EXPECT_LE(errorAgainst(tt.sin[j], ref, 64), 1) << "sin[" << j << "]";
            mpfr_cos(ref, angle, MPFR_RNDZ);
            if (j != 1024 && j != 3072) {
                EXPECT_LE(errorAgainst(tt.cos[j], ref, 64), 1) << "cos[" << j << "]";
            }
        }
    }
    // a quarter turn, where cos is zero: both within a few units of 2^-4096
    EXPECT_TRUE(within(tt.sin[1024], HugeFloat(1, 1), -4093));
    EXPECT_TRUE(within(tt.cos[1024], HugeFloat(0, 1), -4093));

    // an exact multiple of the step, reduced with a wider step, still gives
    // the sine and cosine of that argument
    for (int n : {1, 8, 64}) {
        HugeFloat x = tt.step.asPrec(n).mulPow2(2);
        Mpfr mx(64L * n), r(64L * n);
        toMpfr(x, mx);
        mpfr_sin(r, mx, MPFR_RNDZ);
        EXPECT_LE(errorAgainst(huge::sin(x), r, n), 1) << n;
        mpfr_cos(r, mx, MPFR_RNDZ);
        EXPECT_LE(errorAgainst(huge::cos(x), r, n), 1) << n;
    }
}

TEST(FloatFnCases, TrigonometricExactValuesAndSymmetry)
{
    ensureTables();
    for (int n : {1, 2, 64, 65, 100}) {
        EXPECT_EQ(huge::sin(HugeFloat(0, n)).precision(), n);
        EXPECT_TRUE(huge::sin(HugeFloat(0, n)).isZero());
        EXPECT_TRUE(huge::cos(HugeFloat(0, n)).isOne());
        EXPECT_TRUE(huge::tan(HugeFloat(0, n)).isZero());
        HugeFloat pi = HugeFloat::pi(n).asPrec(n);
        // pi cut to n limbs is within 2^(2 - 64n) of pi
        const int64_t bound = 1 - 64 * n + 2;
        EXPECT_TRUE(within(huge::sin(pi), HugeFloat(0, 1), bound)) << n;
        EXPECT_TRUE(within(huge::cos(pi), HugeFloat(-1, 1), bound)) << n;
        EXPECT_TRUE(within(huge::sin(pi.divPow2(1)), HugeFloat(1, 1), bound)) << n;
        for (const char* a : {"0.7", "0.001", "2.5"}) {
            HugeFloat x = fromText(a, n);
            EXPECT_TRUE(within(huge::sin(-x), -huge::sin(x), bound)) << a << " " << n;
            EXPECT_TRUE(within(huge::cos(-x), huge::cos(x), bound)) << a << " " << n;
        }
    }
}

TEST(FloatFnCases, InverseFunctionsAtExactPoints)
{
    ensureTables();
    for (int n : {1, 64, 100}) {
        HugeFloat halfPi = HugeFloat::pi(n).asPrec(n).divPow2(1);
        EXPECT_EQ(huge::asin(HugeFloat(0, n)).precision(), n);
        EXPECT_EQ(huge::atan(HugeFloat(0, n)).precision(), n);
        EXPECT_EQ(huge::exp(HugeFloat(0, n)), HugeFloat(1, n));
        EXPECT_EQ(huge::exp(HugeFloat(0, n)).precision(), n);
        EXPECT_TRUE(huge::asin(HugeFloat(0, n)).isZero());
        EXPECT_EQ(huge::asin(HugeFloat(1, n)), halfPi);
        EXPECT_EQ(huge::asin(HugeFloat(-1, n)), -halfPi);
        EXPECT_TRUE(huge::acos(HugeFloat(1, n)).isZero());
        EXPECT_EQ(huge::acos(HugeFloat(0, n)), halfPi);
        EXPECT_TRUE(huge::atan(HugeFloat(0, n)).isZero());
        EXPECT_EQ(messageOf([&] { huge::asin(HugeFloat(1.5, n)); }), "arcsin(x) only valid for -1<=x<=1");
        EXPECT_EQ(messageOf([&] { huge::acos(HugeFloat(-1.5, n)); }), "arcsin(x) only valid for -1<=x<=1");
    }
}

TEST(FloatFnCases, ConstantCachesKeepTheirLargestPrecision)
{
    ensureTables();
    // start-up leaves pi at 64 limbs; smaller requests get that value
    EXPECT_GE(HugeFloat::pi(1).precision(), 64);
    int before = HugeFloat::pi(1).precision();
    const HugeFloat& p = HugeFloat::pi(before + 1);
    EXPECT_EQ(p.precision(), before + 1);
    EXPECT_EQ(HugeFloat::pi(64).precision(), before + 1);
    HugeFloat::e(8);
    EXPECT_GE(HugeFloat::log2OfE(2).precision(), 8);
}

// Without tables (precision 0, as before start-up builds them) every
// function takes its table-free path and still gives the right value; the
// exponential keeps the fraction of its argument.
TEST(FloatFnCases, FunctionsWorkWithoutTables)
{
    huge::initHugeTables(0);
    EXPECT_TRUE(huge::hugeLogTable.root.empty());
    EXPECT_TRUE(huge::hugeLogTable.invRoot.empty());
    EXPECT_EQ(huge::hugeTrigTable.prec, 0);
    const int n = 2;
    HugeFloat x = fromText("0.6", n);
    Mpfr mx(64L * n), ref(64L * n + 256);
    toMpfr(x, mx);
    mpfr_exp2(ref, mx, MPFR_RNDN);
    double e2 = errorAgainst(huge::exp2(x), ref, n);
    mpfr_log2(ref, mx, MPFR_RNDN);
    double l2 = ulpError(x.log2(), ref, 0, 64L * n);
    mpfr_sin(ref, mx, MPFR_RNDN);
    double s = errorAgainst(huge::sin(x), ref, n);
    huge::initHugeTables(64);
    EXPECT_LE(e2, 2);
    EXPECT_LE(l2, 2);
    EXPECT_LE(s, 2);
    EXPECT_EQ(huge::hugeLogTable.root.size(), 4096u);
}

// After deferHugeTables each table is built by its own first reader (the
// trigonometric functions, log2ByTable), and every result is the one the
// eagerly built tables give; a reader that skipped the build would take
// its table-free path and keep the table empty.
TEST(FloatFnCases, DeferredTablesAreBuiltAtTheirFirstRead)
{
    huge::initHugeTables(64);
    const HugeFloat x = fromText("0.6", 4);
    const HugeFloat s = huge::sin(x), c = huge::cos(x), l = huge::log2ByTable(x);

    huge::initHugeTables(0);
    huge::deferHugeTables(64);
    EXPECT_EQ(huge::hugeTrigTable.prec, 0);
    EXPECT_EQ(huge::hugeLogTable.prec, 0);
    EXPECT_EQ(huge::sin(x), s);
    EXPECT_EQ(huge::hugeTrigTable.prec, 64);
    EXPECT_EQ(huge::hugeLogTable.prec, 0);
    EXPECT_EQ(huge::cos(x), c);
    EXPECT_EQ(huge::log2ByTable(x), l);
    EXPECT_EQ(huge::hugeLogTable.prec, 64);

    // Tables already at that precision stay as they are.
    huge::deferHugeTables(64);
    EXPECT_EQ(huge::hugeLogTable.pending, 0);
    EXPECT_EQ(huge::hugeTrigTable.pendingPrec, 0u);

    // readyHugeTables builds what is pending at once.
    huge::initHugeTables(0);
    huge::deferHugeTables(64);
    huge::readyHugeTables();
    EXPECT_EQ(huge::hugeLogTable.root.size(), 4096u);
    EXPECT_EQ(huge::hugeTrigTable.sin.size(), 4096u);
    EXPECT_EQ(huge::sin(x), s);
    EXPECT_EQ(huge::log2ByTable(x), l);
}

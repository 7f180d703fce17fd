// The float kind: operand order and conversion, powers, shifts, the
// elementary functions and methods, checked against MPFR and the machine's
// own double arithmetic.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugeMod.h"
#include "HugeVarFloat.h"
#include "HugeVariant.h"
#include "number/FloatRef.h"
#include "value_test_util.h"

using floatref::Mpfr;
using huge::HugeFloat;
using huge::HugeVariant;

namespace {

// Checks the float kind behind HugeVariant: arithmetic with mixed operands, comparisons, powers,
// shifts, elementary functions, logarithms, named methods, conversions and hexadecimal text. The
// helper fl makes one-limb handles from doubles unless a row needs more precision. Many results
// are compared with plain double arithmetic, and those computed at several limbs are compared with
// MPFR through log2RelErr, which gives the error as a power of two. Failures are compared by their
// whole text. Several cases also fix the kind of the result, because some real operands give a
// complex value.
HugeVariant fl(double d, int prec = 1) { return HugeVariant(HugeFloat(d, prec)); }

// log2 of |got - ref| / |ref| (or of |got| when ref is 0); -inf when exact.
double log2RelErr(const HugeFloat& got, mpfr_srcptr ref)
{
    // 64 bits for each limb plus 64 spare ones, so loading got doesn't round it. The max keeps the
    // precision positive for a float without limbs.
    Mpfr g(64L * std::max(got.precision(), 1) + 64);
    floatref::toMpfr(got, g);
    // The wide result keeps the subtraction from adding a rounding error of its own to the small
    // difference being measured.
    Mpfr d(4096);
    mpfr_sub(d, g, ref, MPFR_RNDN);
    // An exact result has to leave here, because MPFR defines no exponent for zero.
    if (mpfr_zero_p(d))
        return -INFINITY;
    if (!mpfr_zero_p(ref))
        mpfr_div(d, d, ref, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    // MPFR keeps its mantissa in [1/2, 1), so this is an upper bound: an error of exactly 2^-121
    // gives -120. A check for less than -120 therefore means an error below 2^-121.
    return static_cast<double>(mpfr_get_exp(d));  // |d| < 2^exp
}

}  // namespace

// Operands keep their places; an integer, boolean or null operand is read as
// a float; results check against double arithmetic (all values exact).
TEST(FloatKind, ArithmeticKeepsOperandOrder)
{
    struct Case
    {
        HugeVariant l, r;
        char op;
        double want;
    };
    const HugeVariant none;
    // A remainder takes the sign of its left operand: -7 % 2.5 is -2 and 7.5 % -2 is 1.5. Swapped
    // operands would show in the rows for -, / and %. A boolean counts as 1 or 0 and null as 0.
    const Case cases[] = {
        {HugeVariant(1), fl(2.5), '-', 1 - 2.5},
        {HugeVariant(3), fl(4.0), '/', 3 / 4.0},
        {HugeVariant(7), fl(2.5), '%', std::fmod(7, 2.5)},
        {HugeVariant(-7), fl(2.5), '%', std::fmod(-7, 2.5)},
        {fl(-7.5), HugeVariant(2), '%', std::fmod(-7.5, 2)},
        {fl(7.5), fl(-2.0), '%', std::fmod(7.5, -2.0)},
        {fl(2.5), HugeVariant(true), '+', 3.5},
        {HugeVariant(false), fl(2.5), '-', -2.5},
        {fl(2.5), none, '+', 2.5},
        {fl(2.5), none, '*', 0.0},
        {fl(-1.25), HugeVariant(3), '*', -3.75},
        {fl(1e300), fl(1e-300), '*', 1e300 * 1e-300},
    };
    for (const Case& c : cases) {
        HugeVariant r;
        // An op outside these five would leave r empty, and the type check below would then fail.
        switch (c.op) {
        case '+': r = c.l + c.r; break;
        case '-': r = c.l - c.r; break;
        case '*': r = c.l * c.r; break;
        case '/': r = c.l / c.r; break;
        case '%': r = c.l % c.r; break;
        }
        EXPECT_EQ(r.typeName(), "HugeFloat") << c.op;
        EXPECT_EQ(r.asDouble(), c.want) << c.l.toString() << ' ' << c.op << ' ' << c.r.toString();
    }
}

TEST(FloatKind, DivisionByZeroAndMissingOperations)
{
    const HugeVariant x = fl(1.5);
    EXPECT_THROW_TEXT(x / fl(0.0), "div by zero");
    // Null is read as 0, so dividing by it fails as dividing by a float zero does. The remainder
    // by an integer 0 follows the same rule.
    EXPECT_THROW_TEXT(x / HugeVariant(), "div by zero");
    EXPECT_THROW_TEXT(x % HugeVariant(0), "div by zero");
    EXPECT_THROW_TEXT(HugeVariant(1) / fl(0.0), "div by zero");
    // The inverse of 1.5 exists, so the error comes from inverting zero, before any sum is made.
    EXPECT_THROW_TEXT(x.callMethod("inv", nullptr, 0) + fl(0.0).callMethod("inv", nullptr, 0), "div by zero");
    const HugeVariant two(2);
    EXPECT_THROW_TEXT(x | two, "HugeFloat is not suport bitOr(|)");
    // The integer stands on the left, but the message names HugeFloat: in such a mixed pair the
    // float kind runs the operation from either side.
    EXPECT_THROW_TEXT(two | x, "HugeFloat is not suport bitOr(|)");
    EXPECT_THROW_TEXT(x & two, "HugeFloat is not suport bitAnd(&)");
    EXPECT_THROW_TEXT(x.bitXor(two), "HugeFloat is not suport bitXor(xor)");
    EXPECT_THROW_TEXT(x.bitNot(), "HugeFloat is not suport bitNot(~)");
    EXPECT_THROW_TEXT(x.exec(&two, 1), "HugeFloat is not suport exec()");
    // asInt_ demands an integer value and does not convert. Conversion goes through asType or
    // toHugeInteger.
    EXPECT_THROW_TEXT(x.asInt_(), "HugeFloat is not int");
}

TEST(FloatKind, Comparisons)
{
    struct Case
    {
        HugeVariant l, r;
        int order;
    };
    // The last row compares 1.0 at three limbs with 1.0 at one: the precision has no part in the
    // order. Null compares as 0, and true as 1.
    const Case cases[] = {
        {fl(1.5), fl(1.5), 0},      {fl(1.5), HugeVariant(2), -1}, {HugeVariant(2), fl(1.5), 1},
        {fl(-0.5), HugeVariant(), -1}, {fl(0.5), HugeVariant(), 1}, {fl(0.0), HugeVariant(), 0},
        {fl(1.0), HugeVariant(true), 0}, {fl(1.0, 3), fl(1.0, 1), 0},
    };
    for (const Case& c : cases) {
        // The six operators are checked against one expected sign, so they can't contradict each
        // other on a row.
        EXPECT_EQ(c.l == c.r, c.order == 0) << c.l.toString() << " vs " << c.r.toString();
        EXPECT_EQ(c.l != c.r, c.order != 0);
        EXPECT_EQ(c.l < c.r, c.order < 0);
        EXPECT_EQ(c.l <= c.r, c.order <= 0);
        EXPECT_EQ(c.l > c.r, c.order > 0);
        EXPECT_EQ(c.l >= c.r, c.order >= 0);
    }
}

// A whole exponent gives a real float for every base; any other exponent of
// a negative base gives a complex value.
TEST(FloatKind, Powers)
{
    struct Case
    {
        HugeVariant b, e;
        double want;
    };
    // A negative base keeps its sign with an odd whole exponent, as in (-2)^3 = -8, and loses it
    // with an even one. Any base to the power 0 in these rows gives 1, and true counts as the
    // exponent 1.
    const Case real[] = {
        {fl(-2.0), fl(2.0), 4.0},   {fl(-2.0), HugeVariant(3), -8.0}, {HugeVariant(-2), fl(3.0), -8.0},
        {fl(-1.5), fl(-2.0), 1 / 2.25}, {fl(2.0), fl(-1.0), 0.5},    {fl(-3.0), fl(0.0), 1.0},
        {fl(0.0), fl(2.0), 0.0},    {fl(2.0), HugeVariant(10), 1024.0}, {fl(1.5), fl(2.0), 2.25},
        {fl(4.0), fl(0.5), 2.0},    {fl(-0.5), HugeVariant(true), -0.5},
    };
    for (const Case& c : real) {
        const HugeVariant r = c.b.pow(c.e);
        EXPECT_EQ(r.typeName(), "HugeFloat") << c.b.toString() << " ^ " << c.e.toString();
        // A tolerance is needed because some results, such as 1 / 2.25, have no finite binary
        // form.
        EXPECT_NEAR(r.asDouble(), c.want, 1e-15) << c.b.toString() << " ^ " << c.e.toString();
    }
    // A whole power too large for the exponent fails instead of wrapping;
    // one below the smallest float truncates to 0, and the largest powers of
    // two are made.
    EXPECT_THROW_TEXT(fl(1.5).pow(HugeVariant(int64_t(1) << 40)), "exponent overflow");
    // 2^31 is one more than the largest 32-bit exponent, 2147483647.
    EXPECT_THROW_TEXT(fl(2.0).pow(fl(2147483648.0)), "exponent overflow");
    EXPECT_TRUE(fl(0.5).pow(fl(1e300)).isZero());
    // The exponent of a power of two is that power itself, so this value still fits, 47 below the
    // largest exponent.
    EXPECT_EQ(fl(2.0).pow(fl(2147483600.0)).asFloat_().exponent(), 2147483600);
    // 0.5 to the power 2^31 is 2^-2147483648, which is exactly the smallest 32-bit exponent and so
    // isn't cut to zero yet.
    EXPECT_EQ(fl(0.5).pow(fl(2147483648.0)).asFloat_().exponent(), INT32_MIN);
    // Doubles of this size are all even whole numbers, so the sign of -1 vanishes.
    EXPECT_EQ(fl(-1.0).pow(fl(1e300)).asDouble(), 1.0);
    EXPECT_EQ(fl(-1.0).pow(fl(1e300 + 1)).asDouble(), 1.0) << "1e300 + 1 is even as a double";
    EXPECT_EQ(fl(2.0).pow(HugeVariant(1000)).asFloat_().exponent(), 1000);

    // A real power has the base's precision, whatever the exponent's.
    struct Prec
    {
        int base, exponent;
        double e;
    };
    // The pairs give the exponent more limbs than the base and fewer, with whole, fractional and
    // negative exponents, so a precision taken from the exponent or from the larger operand would
    // show.
    for (const Prec c : {Prec{1, 3, 3.0}, Prec{3, 1, 3.0}, Prec{1, 3, 0.5}, Prec{3, 1, 0.5}, Prec{2, 5, -2.0}}) {
        const HugeVariant r = HugeVariant(HugeFloat(1.5, c.base)).pow(HugeVariant(HugeFloat(c.e, c.exponent)));
        EXPECT_EQ(r.asFloat_().precision(), c.base) << c.base << " ^ " << c.e << " at " << c.exponent;
    }
    // An integer base is read as a float of one limb, and the three limbs of the exponent don't
    // widen the result.
    EXPECT_EQ(HugeVariant(2).pow(HugeVariant(HugeFloat(0.5, 3))).asFloat_().precision(), 1);

    // Against MPFR at 2 limbs: 3 ^ 0.75 and (-8) ^ (1/3) in complex form.
    Mpfr ref(128);
    const HugeVariant p = HugeVariant(HugeFloat(3, 2)).pow(HugeVariant(HugeFloat(0.75, 2)));
    // ref first holds the exponent 0.75 and is then overwritten by the power. MPFR allows its
    // output to be one of its inputs.
    mpfr_set_d(ref, 0.75, MPFR_RNDN);
    Mpfr three(128);
    mpfr_set_ui(three, 3, MPFR_RNDN);
    mpfr_pow(ref, three, ref, MPFR_RNDN);
    EXPECT_LT(log2RelErr(p.asFloat_(), ref), -120);

    const HugeVariant z = fl(-4.0).pow(fl(0.5));
    EXPECT_EQ(z.typeName(), "HugeImag");
    // The principal square root of -4 is 2i, so the real part may differ from 0 only by rounding.
    EXPECT_NEAR(z.asImag_().re.toDouble(), 0.0, 1e-15);
    EXPECT_NEAR(z.asImag_().im.toDouble(), 2.0, 1e-15);
    const HugeVariant w = fl(-8.0).pow(fl(1.0 / 3));
    EXPECT_EQ(w.typeName(), "HugeImag");
    // principal cube root of -8: 2 * (cos(pi/3) + i sin(pi/3)), with the exponent 1/3 as stored
    const double a = std::acos(-1.0) * (1.0 / 3);
    // The angle is about pi/3, so the expected value is close to 1 + 1.732i. The real cube root -2
    // would be wrong here.
    EXPECT_NEAR(w.asImag_().re.toDouble(), 2 * std::cos(a), 1e-12);
    EXPECT_NEAR(w.asImag_().im.toDouble(), 2 * std::sin(a), 1e-12);
}

TEST(FloatKind, Shifts)
{
    struct Case
    {
        HugeVariant x, count;
        bool right;
        double want;
    };
    // A negative count shifts the other way, so 3 >> -1 is 6. A fractional count is cut toward
    // zero: 2.7 shifts by 2 and -2.7 by -2. Null shifts by 0 and true by 1. In the last row <<
    // binds tighter than |, so the count is 2^32 + 3, whose low 32 bits are 3.
    const Case cases[] = {
        {fl(3.0), HugeVariant(1), true, 1.5},     {fl(3.0), HugeVariant(1), false, 6.0},
        {fl(3.0), HugeVariant(-1), true, 6.0},    {fl(3.0), HugeVariant(-2), false, 0.75},
        {fl(1.0), fl(2.7), false, 4.0},           {fl(1.0), fl(-2.7), false, 0.25},
        {fl(5.0), HugeVariant(), true, 5.0},      {fl(5.0), HugeVariant(true), true, 2.5},
        {fl(-1.0), HugeVariant(int64_t(1) << 32 | 3), false, -8.0},  // cut to 32 bits
    };
    for (const Case& c : cases) {
        const HugeVariant r = c.right ? c.x >> c.count : c.x << c.count;
        EXPECT_EQ(r.asDouble(), c.want) << c.x.toString() << (c.right ? " >> " : " << ") << c.count.toString();
    }
    HugeVariant v = fl(1.0);
    // Multiplies by 8, and the next shift divides by 32, so v goes from 1 to 8 and then to 0.25.
    v <<= HugeVariant(3);
    EXPECT_EQ(v.asDouble(), 8.0);
    v >>= HugeVariant(5);
    EXPECT_EQ(v.asDouble(), 0.25);
}

// Each elementary function against MPFR at 2 limbs (128 bits).
TEST(FloatKind, ElementaryFunctionsAgainstMpfr)
{
    typedef int (*MpfrFn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    struct Fn
    {
        const char* name;
        HugeVariant (HugeVariant::*mine)() const;
        MpfrFn ref;
        // Both ends are sampled, so they have to lie where the function has a real value: tan
        // stays within pi/2 of zero, asin, acos and atanh within 1, acosh above 1 and ln above 0.
        double lo, hi;  // domain used
    };
    const Fn fns[] = {
        {"sin", &HugeVariant::sin, mpfr_sin, -10, 10},       {"cos", &HugeVariant::cos, mpfr_cos, -10, 10},
        {"tan", &HugeVariant::tan, mpfr_tan, -1.4, 1.4},     {"asin", &HugeVariant::asin, mpfr_asin, -0.99, 0.99},
        {"acos", &HugeVariant::acos, mpfr_acos, -0.99, 0.99}, {"atan", &HugeVariant::atan, mpfr_atan, -20, 20},
        {"sinh", &HugeVariant::sinh, mpfr_sinh, 0.25, 20},   {"cosh", &HugeVariant::cosh, mpfr_cosh, -20, 20},
        {"tanh", &HugeVariant::tanh, mpfr_tanh, 0.25, 5},    {"asinh", &HugeVariant::asinh, mpfr_asinh, 0.1, 50},
        {"acosh", &HugeVariant::acosh, mpfr_acosh, 1.5, 50}, {"atanh", &HugeVariant::atanh, mpfr_atanh, -0.9, 0.9},
        {"exp", &HugeVariant::exp, mpfr_exp, -30, 30},       {"ln", &HugeVariant::ln, mpfr_log, 0.01, 1e6},
    };
    for (const Fn& f : fns) {
        // Takes seven evenly spaced points with both ends. For a range symmetric about zero the
        // middle one, i = 3, is 0 and is skipped, since zero has its own test below.
        for (int i = 0; i <= 6; ++i) {
            const double x = f.lo + (f.hi - f.lo) * i / 6;
            if (x == 0)
                continue;
            const HugeFloat hx(x, 2);
            // The parentheses around the member pointer expression are required, because a call
            // binds tighter than the .* operator.
            const HugeVariant r = (HugeVariant(hx).*f.mine)();
            ASSERT_EQ(r.typeName(), "HugeFloat") << f.name << ' ' << x;
            // 128 bits hold the two limbs of the argument without rounding. The reference has
            // twice as many bits, so its own error doesn't count in the comparison.
            Mpfr mx(128), ref(256);
            floatref::toMpfr(hx, mx);
            f.ref(ref, mx, MPFR_RNDN);
            // Of the 128 bits this leaves about 18 for the rounding errors gathered inside the
            // function.
            EXPECT_LT(log2RelErr(r.asFloat_(), ref), -110) << f.name << '(' << x << ')';
        }
    }
}

// A float zero of any precision gives a float of that precision, exactly 0
// or 1, as the arguments beside it give floats (cos(2^-100) / 2 is not 0 and
// neither is cos(0.0) / 2); an empty float answers with an integer.
TEST(FloatKind, FunctionsOfZeroAndEmpty)
{
    const HugeVariant zero(HugeFloat(0, 3));
    // Made without a value, this float has no limbs, so the handle acts as null although it still
    // holds the float kind.
    HugeVariant empty = HugeVariant::make<huge::HugeVarFloat>();
    ASSERT_TRUE(empty.isNull());
    // A reference into the handle, valid only while empty keeps this kind. The calls on e reach
    // the kind directly, which a call through the null-acting handle would not.
    const huge::HugeVar& e = *empty.kind();
    struct Case
    {
        const char* name;
        // Takes the kind and not the handle, so the same function can be run on a zero and on an
        // empty float.
        std::function<HugeVariant(const huge::HugeVar&)> fn;
        double zeroValue;
        const char* emptyName;  // for an empty float ("" = fails)
    };
    const Case cases[] = {
        {"sin", [](const huge::HugeVar& k) { return k.sin(); }, 0, "HugeInteger"},
        {"cos", [](const huge::HugeVar& k) { return k.cos(); }, 1, "HugeInteger"},
        {"tan", [](const huge::HugeVar& k) { return k.tan(); }, 0, "HugeInteger"},
        {"asin", [](const huge::HugeVar& k) { return k.asin(); }, 0, "HugeInteger"},
        {"atan", [](const huge::HugeVar& k) { return k.atan(); }, 0, "HugeInteger"},
        {"sinh", [](const huge::HugeVar& k) { return k.sinh(); }, 0, "HugeInteger"},
        {"cosh", [](const huge::HugeVar& k) { return k.cosh(); }, 1, "HugeInteger"},
        {"tanh", [](const huge::HugeVar& k) { return k.tanh(); }, 0, "HugeInteger"},
        {"asinh", [](const huge::HugeVar& k) { return k.asinh(); }, 0, "HugeInteger"},
        {"atanh", [](const huge::HugeVar& k) { return k.atanh(); }, 0, ""},
        {"exp", [](const huge::HugeVar& k) { return k.exp(); }, 1, ""},
    };
    // The result must keep the precision even at 70 limbs, which is 4480 bits, and not fall back
    // to one limb for a simple 0 or 1.
    for (const int prec : {1, 3, 70}) {
        const HugeVariant z(HugeFloat(0, prec));
        for (const Case& c : cases) {
            const HugeVariant rz = c.fn(*z.kind());
            ASSERT_EQ(rz.typeName(), "HugeFloat") << c.name << " at " << prec;
            EXPECT_EQ(rz.asFloat_().precision(), prec) << c.name;
            EXPECT_EQ(rz.asDouble(), c.zeroValue) << c.name << " at " << prec;
        }
    }
    for (const Case& c : cases) {
        // Looks at the first character, so rows with an empty name are skipped here.
        if (*c.emptyName) {
            const HugeVariant re = c.fn(e);
            EXPECT_EQ(re.typeName(), c.emptyName) << c.name;
        }
    }
    // acos of zero is pi/2 at the value's own precision.
    const HugeVariant a = zero.kind()->acos();
    EXPECT_EQ(a.asFloat_().precision(), 3);
    Mpfr pi(192), half(192);
    // 192 bits are the three limbs of zero. Halving only lowers the exponent, so half is as
    // accurate as pi.
    mpfr_const_pi(pi, MPFR_RNDZ);
    mpfr_div_2ui(half, pi, 1, MPFR_RNDZ);
    EXPECT_LT(log2RelErr(a.asFloat_(), half), -180);

    const char* acoshText = "The definition domain of inverse hyperbolic cosine function is [1, infinite)";
    const char* atanhText = "The definition domain of inverse hyperbolic tangent function is (- 1,1)";
    EXPECT_THROW_TEXT(e.acosh(), acoshText);
    EXPECT_THROW_TEXT(zero.acosh(), acoshText);
    // The domain starts at 1, so 0.5 fails, while acosh of exactly 1 is allowed and gives 0
    // further down.
    EXPECT_THROW_TEXT(fl(0.5).acosh(), acoshText);
    EXPECT_THROW_TEXT(fl(-2.0).acosh(), acoshText);
    EXPECT_THROW_TEXT(e.atanh(), atanhText);
    // Both ends are excluded for atanh, so 1 and -1 fail just as 3 does.
    EXPECT_THROW_TEXT(fl(1.0).atanh(), atanhText);
    EXPECT_THROW_TEXT(fl(-1.0).atanh(), atanhText);
    EXPECT_THROW_TEXT(fl(3.0).atanh(), atanhText);
    EXPECT_EQ(zero.atanh().asDouble(), 0.0);
    EXPECT_EQ(fl(1.0).acosh().asDouble(), 0.0);
    // Through the handle, an empty float is the null value: the integer 0.
    EXPECT_EQ(empty.sin().typeName(), "HugeInteger");
    // The same function called on the kind itself fails with acoshText above, so the handle
    // answers for null before the domain is looked at.
    EXPECT_EQ(empty.acosh().typeName(), "HugeInteger");
}

TEST(FloatKind, LogarithmsOfNegativesAreComplex)
{
    const double pi = std::acos(-1.0);
    // The logarithm of a negative number is that of its size plus i times pi, so ln(-2) is about
    // 0.693 + 3.142i.
    const HugeVariant l = fl(-2.0).ln();
    EXPECT_EQ(l.typeName(), "HugeImag");
    EXPECT_NEAR(l.asImag_().re.toDouble(), std::log(2.0), 1e-15);
    EXPECT_NEAR(l.asImag_().im.toDouble(), pi, 1e-15);
    // A zero with its sign byte set is no negative number: its logarithm
    // fails as that of 0 does.
    HugeFloat negZero(0, 1);
    // Sets the sign on a value that stays zero. If ln looked at the sign before testing for zero,
    // it would take the path for negative numbers and miss this error.
    negZero.setSignByte(1);
    ASSERT_TRUE(negZero.isNegative());
    EXPECT_THROW_TEXT(HugeVariant(negZero).ln(), "Zero can't be log");

    // log to a base: x.log(b) = ln x / ln b.
    EXPECT_NEAR(fl(8.0).log(HugeVariant(2)).asDouble(), 3.0, 1e-15);
    EXPECT_NEAR(fl(100.0).log(fl(10.0)).asDouble(), 2.0, 1e-15);
    EXPECT_EQ(fl(8.0).log(HugeVariant(2)).typeName(), "HugeFloat");
    const HugeVariant c = fl(8.0).log(fl(-2.0));
    EXPECT_EQ(c.typeName(), "HugeImag");
    // ln 8 / (ln 2 + i pi)
    const double a = std::log(8.0), b = std::log(2.0);
    // Multiplying top and bottom by ln 2 - i pi makes the divisor real, b * b + pi * pi, about
    // 10.35. The two parts are then about 0.139 and -0.631.
    EXPECT_NEAR(c.asImag_().re.toDouble(), a * b / (b * b + pi * pi), 1e-14);
    EXPECT_NEAR(c.asImag_().im.toDouble(), -a * pi / (b * b + pi * pi), 1e-14);
    EXPECT_EQ(fl(-8.0).log(HugeVariant(2)).typeName(), "HugeImag");
    // ln 1 is 0, so base 1 ends in the division ln 8 / 0.
    EXPECT_THROW_TEXT(fl(8.0).log(HugeVariant(1)), "div by zero");
    // The methods: "log" without a base is ln; with two arguments the second is ignored.
    const HugeVariant args[2] = {HugeVariant(2), HugeVariant(3)};
    // The first call goes by name and the second by the member function, and both must give the
    // same value.
    EXPECT_TRUE(fl(8.0).callMethod("log", nullptr, 0) == fl(8.0).ln());
    EXPECT_NEAR(fl(8.0).callMethod("log", args, 2).asDouble(), 3.0, 1e-15);
}

TEST(FloatKind, Methods)
{
    const HugeVariant x(HugeFloat(-2.25, 3));
    // Calls a method by name, with nullptr when there are no arguments, so the length and the
    // pointer agree.
    auto m = [](const HugeVariant& v, const char* name, std::vector<HugeVariant> args = {}) {
        return v.callMethod(name, args.empty() ? nullptr : args.data(), static_cast<int>(args.size()));
    };
    EXPECT_EQ(m(x, "prec").asInt64(), 3);
    EXPECT_EQ(m(x, "size").asInt64(), 3);
    EXPECT_EQ(m(x, "prec").typeName(), "HugeInteger");
    // Without an argument asPrec cuts to one limb, although x has three. The value -2.25 needs
    // only a few bits, so changing the precision doesn't alter it.
    EXPECT_EQ(m(x, "asPrec").asFloat_().precision(), 1);
    EXPECT_EQ(m(x, "asPrec", {HugeVariant(5)}).asFloat_().precision(), 5);
    EXPECT_EQ(m(x, "asPrec", {HugeVariant(5)}).asDouble(), -2.25);
    EXPECT_EQ(m(x, "abs").asDouble(), 2.25);
    EXPECT_EQ(m(fl(2.25), "abs").asDouble(), 2.25);
    EXPECT_EQ(m(fl(2.25), "sqrt").asDouble(), 1.5);
    // The root of a negative float is complex: the square root of -2.25 is 1.5i.
    const HugeVariant s = m(x, "sqrt");
    EXPECT_EQ(s.typeName(), "HugeImag");
    EXPECT_NEAR(s.asImag_().re.toDouble(), 0.0, 1e-15);
    EXPECT_NEAR(s.asImag_().im.toDouble(), 1.5, 1e-15);
    EXPECT_EQ(m(fl(4.0), "inv").asDouble(), 0.25);
    // Negligible: zero, or below the value's last limb.
    EXPECT_TRUE(m(fl(0.0), "isSimilarZero").asBool_());
    EXPECT_TRUE(m(fl(1.0) - fl(1.0), "isSimilarZero").asBool_());
    // At two limbs, 128 bits, 2^-130 is small enough to count as zero, and 2^-100 in the next
    // check is not. The size is measured against the precision, not against another operand.
    EXPECT_TRUE(m(HugeVariant(HugeFloat(std::ldexp(1.0, -130), 2)), "isSimilarZero").asBool_());
    EXPECT_FALSE(m(HugeVariant(HugeFloat(std::ldexp(1.0, -100), 2)), "isSimilarZero").asBool_());
    EXPECT_FALSE(m(fl(1.0), "isSimilarZero").asBool_());
    EXPECT_TRUE(m(fl(0.0), "isSimilar").asBool_());
    EXPECT_TRUE(m(fl(1.0), "isSimilar", {fl(1.0)}).asBool_());
    EXPECT_FALSE(m(fl(1.0), "isSimilar", {fl(1.5)}).asBool_());
    // With a tolerance the test is strict.
    EXPECT_FALSE(m(fl(1.0), "isSimilar", {fl(1.5), fl(0.5)}).asBool_());
    // The distance between 1 and 1.5 is exactly 0.5, so a tolerance of 0.5 fails and one slightly
    // larger passes. In the next row the distance is 0.25 and the third argument, 9, plays no
    // part.
    EXPECT_TRUE(m(fl(1.0), "isSimilar", {fl(1.5), fl(0.5000001)}).asBool_());
    EXPECT_TRUE(m(fl(1.0), "isSimilar", {fl(0.75), fl(0.5), fl(9)}).asBool_());
    EXPECT_EQ(m(x, "typeName").asString_(), "HugeFloat");
    EXPECT_THROW_TEXT(m(x, "round"), "HugeFloat is not suport round()");
    // By name or through the handle, sin must give the same number.
    EXPECT_EQ(m(x, "sin").asDouble(), x.sin().asDouble());
}

TEST(FloatKind, ConversionsAndStorage)
{
    const HugeVariant x = fl(-7.75);
    EXPECT_TRUE(x.asType(huge::VT_BOOL).asBool_());
    EXPECT_FALSE(fl(0.0).asType(huge::VT_BOOL).asBool_());
    // The fraction is cut toward zero: -7.75 gives -7, where rounding down would give -8. The
    // integer, modular and asInt64 forms agree on this.
    EXPECT_EQ(x.asType(huge::VT_INT).asInt64(), -7);
    EXPECT_EQ(x.toHugeInteger().toInt64(), -7);
    EXPECT_EQ(x.asType(huge::VT_FLOAT).asDouble(), -7.75);
    EXPECT_EQ(x.asType(huge::VT_IMAG).asImag_().re.toDouble(), -7.75);
    EXPECT_TRUE(x.asType(huge::VT_IMAG).asImag_().im.isZero());
    EXPECT_EQ(x.asType(huge::VT_MOD).asMod_().value().toInt64(), -7);
    EXPECT_EQ(x.asType(huge::VT_STRING).asString_(), x.toString());
    for (int id : {0, 6, 8, 9, 10, 11, 13})
        EXPECT_TRUE(x.asType(id).isNull()) << id;
    EXPECT_EQ(x.asInt64(), -7);
    EXPECT_EQ(fl(2.5).asDouble(), 2.5);
    EXPECT_TRUE(x.isNegative());

    // The bytes are the block header word and the limbs.
    const std::vector<uint8_t> d = fl(1.0).toData();
    // Eight bytes of header and eight for the single limb.
    ASSERT_EQ(d.size(), 16u);
    EXPECT_EQ(d[0], 1);  // one limb
    EXPECT_EQ(d[1], 0);
    EXPECT_EQ(d[2], 0);  // sign
    EXPECT_EQ(d[15], 0x80) << "the top bit of the normalised mantissa";
    // Only the sign is stored here. The mantissa holds the size of the number, not a two's
    // complement value.
    EXPECT_EQ(fl(-1.0).toData()[2], 1);
    EXPECT_TRUE(HugeVariant::make<huge::HugeVarFloat>().toData().empty());

    HugeVariant src = fl(3.5);
    // The copy is taken before the move, because afterwards src has no value left to copy.
    HugeVariant c = src.copy();
    HugeVariant m = src.move();
    EXPECT_EQ(c.asDouble(), 3.5);
    EXPECT_EQ(m.asDouble(), 3.5);
    EXPECT_TRUE(src.isNull()) << "a moved float has no block left";
    EXPECT_EQ(src.typeName(), "null");
}

TEST(FloatKind, HexText)
{
    const HugeVariant x = fl(1.0, 2);
    const std::string t = x.toString().empty() ? "" : std::string(x.hex(0));
    ASSERT_EQ(t.substr(0, 2), "0x");
    // Zero and negative limits both mean the whole text.
    EXPECT_EQ(x.hex(-1), t);
    const size_t digits = t.size() - 2;
    // A limit that covers the whole text keeps it; a smaller one keeps the last 2n digits.
    EXPECT_EQ(x.hex(static_cast<int>((digits + 1) / 2)), t);
    // With two digits or fewer, a limit of 1 cuts nothing, so there would be no shortened text to
    // compare.
    if (digits > 2) {
        EXPECT_EQ(x.hex(1), "0x" + t.substr(t.size() - 2));
    }
    const HugeVariant big(HugeFloat(12345.6789, 2));
    const std::string bt = big.hex(0);
    // The prefix and four digits make 6 characters, so the text has to be longer for the limit of
    // 2 to cut something. The last digits are kept, whereas byte data keeps its first bytes.
    ASSERT_GT(bt.size(), 6u);
    EXPECT_EQ(big.hex(2), "0x" + bt.substr(bt.size() - 4));
}

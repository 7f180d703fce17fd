// The integer value kind: arithmetic against GMP, powers, bit operations,
// shifts, functions against MPFR, methods, conversions and text.

#include <cmath>
#include <random>

#include "number/FloatRef.h"
#include "HugeImag.h"
#include "HugeMod.h"
#include "HugeVarInt.h"
#include "kind_test_util.h"

using huge::HugeFloat;
using huge::HugeInteger;
using huge::HugeVariant;
using kindtest::Mpz;

namespace {

// Decimal text allows values past the range of int64_t.
HugeVariant I(const char* dec) { return HugeVariant(HugeInteger().fromString(dec)); }

// The magnitude is filled with 64-bit random words and the sign is drawn last. The generator is
// passed by reference, so each call continues the same sequence.
HugeVariant randomInt(std::mt19937_64& rng, int limbs)
{
    Mpz m;
    std::vector<uint64_t> w(limbs);
    for (auto& x : w)
        x = rng();
    // Order -1 puts the least significant word first, each word has 8 bytes in native byte order,
    // and no bits are skipped. The words {5, 1} would give 2^64 + 5.
    mpz_import(m.z, w.size(), -1, 8, 0, 0, w.data());
    if (rng() & 1)
        mpz_neg(m.z, m.z);
    return HugeVariant(kindtest::fromMpz(m.z));
}

}  // namespace

TEST(IntKind, ArithmeticMatchesGmp)
{
    // The fixed seed repeats the same operands on each run, so a failure can be reproduced.
    std::mt19937_64 rng(20261214);
    for (int round = 0; round < 200; ++round) {
        // The left operand gets one to six limbs and the right one to four, so divisions meet
        // divisors both shorter and longer than the dividend.
        const HugeVariant a = randomInt(rng, 1 + static_cast<int>(rng() % 6));
        const HugeVariant b = randomInt(rng, 1 + static_cast<int>(rng() % 4));
        Mpz ma, mb, r;
        kindtest::toMpz(a.asInt_(), ma.z);
        kindtest::toMpz(b.asInt_(), mb.z);
        mpz_add(r.z, ma.z, mb.z);
        EXPECT_EQ(kindtest::gmpText(a + b), r.str());
        mpz_sub(r.z, ma.z, mb.z);
        EXPECT_EQ(kindtest::gmpText(a - b), r.str());
        mpz_mul(r.z, ma.z, mb.z);
        EXPECT_EQ(kindtest::gmpText(a * b), r.str());
        // GMP does not accept a zero divisor, so the reference has to be skipped. The errors for
        // zero are checked in a separate test.
        if (mpz_sgn(mb.z) != 0) {
            // The tdiv functions truncate toward zero and the remainder takes the dividend's sign:
            // -7 / 2 is -3 and -7 % 3 is -1.
            mpz_tdiv_q(r.z, ma.z, mb.z);
            EXPECT_EQ(kindtest::gmpText(a / b), r.str());
            mpz_tdiv_r(r.z, ma.z, mb.z);
            EXPECT_EQ(kindtest::gmpText(a % b), r.str());
        }
        EXPECT_EQ(a < b, mpz_cmp(ma.z, mb.z) < 0);
        EXPECT_EQ(a >= b, mpz_cmp(ma.z, mb.z) >= 0);
        EXPECT_EQ(a == b, mpz_cmp(ma.z, mb.z) == 0);
        // A sum of two integers has to stay an integer, whatever its size.
        EXPECT_EQ((a + b).typeId(), huge::VT_INT);
    }
}

TEST(IntKind, SmallOperatorTable)
{
    struct Case
    {
        HugeVariant l, r;
        char op;
        int64_t want;
    };
    // In arithmetic true joins as 1 and null as 0, so 5 + true is 6 and 5 * null is 0. A
    // comparison is written as 1 for true and 0 for false.
    const Case cases[] = {
        {7, 2, '/', 3},      {-7, 2, '/', -3},   {7, -3, '%', 1},   {-7, 3, '%', -1},
        {5, true, '+', 6},   {true, 5, '+', 6},  {5, HugeVariant(), '+', 5}, {5, HugeVariant(), '*', 0},
        {-5, -3, '<', 1},    {-3, -5, '<', 0},   {5, 3, '|', 7},    {6, 3, '&', 2},
        {6, 3, '^', 5},      {10, true, '-', 9},
    };
    for (const Case& c : cases) {
        const HugeVariant got = valuetest::applyOp(c.l, c.op, c.r);
        EXPECT_EQ(got.asInt64(), c.want) << c.l.toString() << ' ' << c.op << ' ' << c.r.toString();
    }
}

TEST(IntKind, Errors)
{
    const HugeVariant seven(7), zero(0), null;
    EXPECT_THROW_TEXT(seven / zero, "div with zero");
    EXPECT_THROW_TEXT(seven % zero, "div with zero");
    // Null takes part as 0, so dividing by it fails just as dividing by an integer zero does.
    EXPECT_THROW_TEXT(HugeVariant(5) / null, "div with zero");
    // Arithmetic takes a bool as 1, but the bit operations refuse it on either side.
    EXPECT_THROW_TEXT(HugeVariant(5) | HugeVariant(true), "bitOr(|) only for Integer");
    EXPECT_THROW_TEXT(HugeVariant(true) | HugeVariant(5), "bitOr(|) only for Integer");
    EXPECT_THROW_TEXT(HugeVariant(5) & HugeVariant(true), "bitAnd(|) only for Integer");
    EXPECT_THROW_TEXT(HugeVariant(5).bitXor(HugeVariant(true)), "bitXor(|) only for Integer");
    // With a float on the right the error comes under the float's name, not the integer's.
    EXPECT_THROW_TEXT(HugeVariant(5) | HugeVariant(3.0), "HugeFloat is not suport bitOr(|)");
    EXPECT_THROW_TEXT(HugeVariant(5).exec(nullptr, 0), "HugeInteger is not suport exec()");
    EXPECT_THROW_TEXT(HugeVariant(5).callMethod("value", nullptr, 0), "HugeInteger is not suport value()");
    EXPECT_THROW_TEXT(HugeVariant(0).acosh(), "The definition domain of inverse hyperbolic cosine function is [1, infinite)");
    // The domain is open, so the endpoint 1 is refused just like -5.
    EXPECT_THROW_TEXT(HugeVariant(1).atanh(), "The definition domain of inverse hyperbolic tangent function is (- 1,1)");
    EXPECT_THROW_TEXT(HugeVariant(-5).atanh(), "The definition domain of inverse hyperbolic tangent function is (- 1,1)");
    EXPECT_THROW_TEXT(HugeVariant(2).asin(), "arcsin(x) only valid for -1<=x<=1");
    EXPECT_THROW_TEXT(HugeVariant(0).ln(), "Zero can't be log");
    // The text differs from that of the / operator above: "div by zero" here, "div with zero"
    // there.
    EXPECT_THROW_TEXT(HugeVariant(0).callMethod("inv", nullptr, 0), "div by zero");
    EXPECT_THROW_TEXT(HugeVariant(-4).callMethod("isSquare", nullptr, 0), "Negative numbers cannot be squared");
}

// Whole non-negative exponents are exact for every base, negative ones too.
TEST(IntKind, PowersMatchGmp)
{
    // The last base is -(2^64 + 1), just past one limb, so the multi-limb path is tested with a
    // negative sign. The pair 0^0 is included, and GMP gives 1 for it.
    const char* bases[] = {"-3", "-2", "-1", "0", "1", "2", "7", "-18446744073709551617"};
    // 2^64 is the first power of two that no longer fits one limb. The odd exponents keep the sign
    // of a negative base and the even ones drop it.
    const unsigned long exps[] = {0, 1, 2, 3, 5, 64, 101};
    for (const char* b : bases) {
        for (unsigned long e : exps) {
            const HugeVariant got = I(b).pow(HugeVariant(static_cast<int64_t>(e)));
            ASSERT_EQ(got.typeId(), huge::VT_INT) << b << "^" << e;
            Mpz mb(b), r;
            mpz_pow_ui(r.z, mb.z, e);
            EXPECT_EQ(kindtest::gmpText(got), r.str()) << b << "^" << e;
        }
    }
    EXPECT_EQ(HugeVariant(-2).pow(2).asInt64(), 4);
    EXPECT_EQ(HugeVariant(-2).pow(3).asInt64(), -8);

    // Exponents far past any result size: trivial bases stay exact, others
    // stop at the pool's size limit.
    const HugeVariant big = I("1000000000000000000000000000001");
    EXPECT_EQ(HugeVariant(-1).pow(big).toString(), "-1");
    EXPECT_EQ(HugeVariant(1).pow(big).toString(), "1");
    EXPECT_EQ(HugeVariant(0).pow(big).toString(), "0");
    EXPECT_THROW_TEXT(HugeVariant(-2).pow(big), "Number size must less than 20800");
}

TEST(IntKind, NegativeExponentsGiveFloats)
{
    struct Case
    {
        int base, exp;
        double want;
    };
    // The sign follows the parity of the exponent here too: (-2)^-2 is 0.25 and (-2)^-3 is -0.125.
    // The result is a float for each base and exponent in the table.
    const Case cases[] = {{2, -1, 0.5}, {4, -2, 0.0625}, {-2, -1, -0.5}, {-2, -2, 0.25}, {-2, -3, -0.125}};
    for (const Case& c : cases) {
        const HugeVariant got = HugeVariant(c.base).pow(HugeVariant(c.exp));
        ASSERT_EQ(got.typeId(), huge::VT_FLOAT) << c.base << "^" << c.exp;
        EXPECT_NEAR(got.asDouble(), c.want, 1e-15) << c.base << "^" << c.exp;
    }
}

TEST(IntKind, BitNotAndShifts)
{
    // The whole 64-bit limb is inverted, not just the bits in use: 2^64 - 1 - 5 =
    // 18446744073709551610.
    EXPECT_EQ(HugeVariant(5).bitNot().toString(), "18446744073709551610");
    // The magnitude is inverted and the sign kept. This is not two's complement, where the inverse
    // of -5 would be 4.
    EXPECT_EQ(HugeVariant(-5).bitNot().toString(), "-18446744073709551610");
    Mpz r;
    // The reference is 3 * 2^100. A shift by 100 moves the value one whole limb and 36 bits, so it
    // crosses limb borders.
    mpz_ui_pow_ui(r.z, 2, 100);
    mpz_mul_ui(r.z, r.z, 3);
    EXPECT_EQ(kindtest::gmpText(HugeVariant(3) << HugeVariant(100)), r.str());
    EXPECT_EQ((HugeVariant(1024) >> HugeVariant(3)).asInt64(), 128);
    // Only the low 32 bits of the count matter: 2^32 + 1 shifts by one.
    EXPECT_EQ((HugeVariant(1) << HugeVariant(int64_t(4294967297LL))).asInt64(), 2);
    // The count may be another kind: true counts as 1, and 1.9 is truncated to 1, so 8 becomes 4
    // in both lines.
    EXPECT_EQ((HugeVariant(8) >> HugeVariant(true)).asInt64(), 4);
    EXPECT_EQ((HugeVariant(8) >> HugeVariant(1.9)).asInt64(), 4);
}

TEST(IntKind, FunctionsAgainstMpfr)
{
    // Shortcuts that stay integers.
    EXPECT_EQ(HugeVariant(0).sin().typeId(), huge::VT_INT);
    EXPECT_EQ(HugeVariant(0).cos().asInt64(), 1);
    EXPECT_EQ(HugeVariant(0).cos().typeId(), huge::VT_INT);
    // exp has no such integer shortcut: it returns a float even at 0, where the result is exactly
    // 1.
    EXPECT_EQ(HugeVariant(0).exp().typeId(), huge::VT_FLOAT);
    EXPECT_EQ(HugeVariant(0).exp().asDouble(), 1.0);

    typedef int (*MpfrFn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    struct Case
    {
        const char* name;
        HugeVariant (HugeVariant::*ours)() const;
        MpfrFn ref;
        int x;
    };
    // Each argument lies in its function's real domain, with -1 for acos and 1 for asin on the
    // border. All these results are floats, even acos(0), although the argument is an integer.
    const Case cases[] = {
        {"sin", &HugeVariant::sin, mpfr_sin, 2},     {"cos", &HugeVariant::cos, mpfr_cos, 3},
        {"tan", &HugeVariant::tan, mpfr_tan, 1},     {"atan", &HugeVariant::atan, mpfr_atan, 5},
        {"acos", &HugeVariant::acos, mpfr_acos, 0},  {"acos", &HugeVariant::acos, mpfr_acos, -1},
        {"asin", &HugeVariant::asin, mpfr_asin, 1},  {"sinh", &HugeVariant::sinh, mpfr_sinh, 2},
        {"cosh", &HugeVariant::cosh, mpfr_cosh, -3}, {"tanh", &HugeVariant::tanh, mpfr_tanh, 1},
        {"asinh", &HugeVariant::asinh, mpfr_asinh, 4}, {"acosh", &HugeVariant::acosh, mpfr_acosh, 2},
        {"exp", &HugeVariant::exp, mpfr_exp, 3},     {"ln", &HugeVariant::ln, mpfr_log, 10},
    };
    for (const Case& c : cases) {
        // The outer parentheses are needed because a call binds tighter than the .* operator.
        const HugeVariant got = (HugeVariant(c.x).*c.ours)();
        ASSERT_EQ(got.typeId(), huge::VT_FLOAT) << c.name << "(" << c.x << ")";
        mpfr_t a, r;
        // At 128 bits the small integer is set exactly, and the reference is rounded to double
        // only once, at the end.
        mpfr_inits2(128, a, r, (mpfr_ptr) nullptr);
        mpfr_set_si(a, c.x, MPFR_RNDN);
        c.ref(r, a, MPFR_RNDN);
        const double want = mpfr_get_d(r, MPFR_RNDN);
        mpfr_clears(a, r, (mpfr_ptr) nullptr);
        // The tolerance grows with results above 1: cosh(-3) is about 10.07, so about 1e-14 is
        // allowed.
        EXPECT_NEAR(kindtest::mpfrDouble(got.asFloat_()), want, 1e-15 * std::max(1.0, std::fabs(want)))
            << c.name << "(" << c.x << ")";
    }
}

// tan of an integer is the float tangent of the same value, truncated to
// the last bit, at 1, 2, 8 and 64 limbs.
TEST(IntKind, TangentIsTheFloatTangent)
{
    // The tables are set up for 64 limbs, the widest case in the loop, before the first tangent is
    // taken.
    huge::initHugeTables(64);
    std::mt19937_64 rng(gmpref::testSeed("tan of integers"));
    for (int limbs : {1, 2, 8, 64}) {
        // Eight values are tried at the smaller sizes and only two at 64 limbs, where each tangent
        // costs far more.
        for (int i = 0; i < (limbs >= 64 ? 2 : 8); ++i) {
            const HugeVariant k = randomInt(rng, limbs);
            const HugeFloat x(k.asInt_());
            const HugeVariant t = k.tan();
            ASSERT_EQ(t.typeId(), huge::VT_FLOAT);
            // This compares the two routes exactly, with no tolerance: the integer's own tan() and
            // the tan() of the float made from it.
            EXPECT_TRUE(t.asFloat_() == HugeVariant(x).tan().asFloat_()) << "tan(" << k.toString() << ")";
            // Both MPFR numbers get 64 bits per limb, so two limbs mean 128 bits. The reference
            // then ends at the same last bit as the result.
            floatref::Mpfr mx(64L * limbs), ref(64L * limbs);
            floatref::toMpfr(x, mx);
            // Rounding toward zero matches the truncation of the result. Rounding to nearest could
            // differ in the last bit and make sameAs fail.
            mpfr_tan(ref, mx, MPFR_RNDZ);
            EXPECT_TRUE(floatref::sameAs(t.asFloat_(), ref, limbs)) << "tan(" << k.toString() << ")";
        }
    }
    EXPECT_TRUE(HugeVariant(3).tan().asFloat_() == HugeVariant(3.0).tan().asFloat_());
}

TEST(IntKind, ComplexResultsOfNegativeOperands)
{
    // A negative integer leaves the reals here without an error: ln(-1) is i pi, so the result
    // changes kind to complex.
    const HugeVariant l = HugeVariant(-1).ln();
    ASSERT_EQ(l.typeId(), huge::VT_IMAG);
    EXPECT_NEAR(l.asImag_().re.toDouble(), 0.0, 1e-18);
    EXPECT_NEAR(l.asImag_().im.toDouble(), M_PI, 1e-15);

    // The root of -4 is 2i. The real part is compared with a tolerance, so a tiny remainder there
    // is accepted.
    const HugeVariant s = HugeVariant(-4).callMethod("sqrt", nullptr, 0);
    ASSERT_EQ(s.typeId(), huge::VT_IMAG);
    EXPECT_NEAR(s.asImag_().re.toDouble(), 0.0, 1e-15);
    EXPECT_NEAR(s.asImag_().im.toDouble(), 2.0, 1e-15);

    // log base 2 of -8: (ln 8 + i pi) / ln 2.
    const HugeVariant lg = HugeVariant(-8).log(HugeVariant(2));
    ASSERT_EQ(lg.typeId(), huge::VT_IMAG);
    EXPECT_NEAR(lg.asImag_().re.toDouble(), 3.0, 1e-14);
    EXPECT_NEAR(lg.asImag_().im.toDouble(), M_PI / std::log(2.0), 1e-14);

    // The logarithm of 1000 to base 10 is 3, but it comes back as a float near 3 and not as the
    // integer.
    const HugeVariant lf = HugeVariant(1000).log(HugeVariant(10));
    ASSERT_EQ(lf.typeId(), huge::VT_FLOAT);
    EXPECT_NEAR(lf.asDouble(), 3.0, 1e-14);
    // The logarithm is a quotient of two logarithms, and ln 1 = 0 makes the divisor zero.
    EXPECT_THROW_TEXT(HugeVariant(8).log(HugeVariant(1)), "div by zero");
}

TEST(IntKind, Methods)
{
    // The flag decides whether an argument is passed at all. Without it the method gets a null
    // pointer and a count of 0, so a default null argument is not mistaken for a given one.
    auto call = [](const HugeVariant& v, const char* name, HugeVariant arg = HugeVariant(), bool withArg = false) {
        return v.callMethod(name, withArg ? &arg : nullptr, withArg ? 1 : 0);
    };
    struct TextCase
    {
        int64_t v;
        const char* method;
        const char* want;
    };
    // Some rows fix edge cases: isPrime of -7 is false and does not throw, the factorial of -3 is
    // 1, and the root of 17 is cut to 4. For 7 the least primitive root is 3, since the powers of
    // 2 modulo 7 return to 1 after three steps.
    const TextCase texts[] = {
        {360, "factors", "2^3 * 3^2 * 5"}, {7, "factors", "7"},       {1, "factors", ""},
        {97, "isPrime", "true"},          {91, "isPrime", "false"},   {-7, "isPrime", "false"},
        {49, "isSquare", "true"},         {50, "isSquare", "false"},  {5, "factorial", "120"},
        {-3, "factorial", "1"},           {-3, "abs", "3"},           {17, "sqrt", "4"},
        {36, "euler", "12"},              {7, "primeRoot", "3"},      {1000000007, "size", "1"},
        {12, "typeName", "HugeInteger"},  {255, "hex", "0xFF"},
    };
    for (const TextCase& c : texts)
        EXPECT_EQ(call(HugeVariant(c.v), c.method).toString(), c.want) << c.v << "." << c.method;

    // The powers of 3 modulo 7 are 3, 2, 6, 4, 5, 1, so the order is 6.
    EXPECT_EQ(call(HugeVariant(7), "order", HugeVariant(3), true).asInt64(), 6);
    // 3 and 9 share a factor, so no positive power of 3 is 1 modulo 9 and the answer is 0. A
    // missing argument also gives 0 and no error.
    EXPECT_EQ(call(HugeVariant(9), "order", HugeVariant(3), true).asInt64(), 0);
    EXPECT_EQ(call(HugeVariant(7), "order").asInt64(), 0);
    EXPECT_NEAR(call(HugeVariant(3), "inv").asDouble(), 1.0 / 3, 1e-16);
    // The empty text in the table came from a null value, not from an empty string.
    EXPECT_EQ(call(HugeVariant(1), "factors").typeId(), huge::VT_NULL);

    Mpz f;
    // 40! is far past 64 bits, so this checks a factorial of several limbs, unlike the 120 in the
    // table.
    mpz_fac_ui(f.z, 40);
    EXPECT_EQ(kindtest::gmpText(call(HugeVariant(40), "factorial")), f.str());
    // The number is 2^128, which needs 129 bits and therefore a third limb.
    EXPECT_EQ(call(I("340282366920938463463374607431768211456"), "prec").asInt64(), 3);
}

TEST(IntKind, HexByteLimit)
{
    struct Case
    {
        int64_t v;
        int n;
        const char* want;
    };
    // A positive n keeps the n lowest bytes, so 0x1234 with n = 1 gives 0x34. Zero, a negative n
    // or one larger than the value gives all digits without padding, and the sign is not printed.
    const Case cases[] = {{255, 0, "0xFF"},      {0x1234, 1, "0x34"}, {0x1234, 0, "0x1234"},
                          {0x1234, 2, "0x1234"}, {0x1234, 5, "0x1234"}, {0x1234, -1, "0x1234"},
                          {-0x1234, 0, "0x1234"}, {0, 0, "0x0"}};
    for (const Case& c : cases)
        EXPECT_EQ(HugeVariant(c.v).hex(c.n), c.want) << c.v << " n=" << c.n;
}

TEST(IntKind, ConversionsAndStorage)
{
    const HugeVariant v(12);
    EXPECT_EQ(v.asType(huge::VT_BOOL).toString(), "true");
    EXPECT_EQ(v.asType(huge::VT_FLOAT).typeId(), huge::VT_FLOAT);
    EXPECT_EQ(v.asType(huge::VT_FLOAT).asDouble(), 12.0);
    EXPECT_EQ(v.asType(huge::VT_IMAG).typeId(), huge::VT_IMAG);
    EXPECT_EQ(v.asType(huge::VT_MOD).typeId(), huge::VT_MOD);
    // An integer becomes a modular value with no modulus set, so the modulus has to be supplied
    // separately.
    EXPECT_FALSE(v.asType(huge::VT_MOD).asMod_().hasModulus());
    EXPECT_EQ(v.asType(huge::VT_STRING).toString(), "12");
    EXPECT_TRUE(v.asType(huge::VT_TIME).isNull());
    EXPECT_EQ(HugeVariant(0).asType(huge::VT_BOOL).toString(), "false");

    // The bytes hold the magnitude of the whole limb, lowest byte first. The sign is not among
    // them, so it has to be read from the value itself, as the next lines do.
    EXPECT_EQ(HugeVariant(-5).toData(), std::vector<uint8_t>({5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(HugeVariant(-5).asInt64(), -5);
    EXPECT_TRUE(HugeVariant(-5).isNegative());
    EXPECT_EQ(HugeVariant(0).typeName(), "HugeInteger");

    HugeVariant m(42);
    // The move leaves m null, with the name and the empty text of a null value, not an integer 0.
    HugeVariant taken = m.move();
    EXPECT_EQ(taken.asInt64(), 42);
    EXPECT_TRUE(m.isNull());
    EXPECT_EQ(m.typeName(), "null");
    EXPECT_EQ(m.toString(), "");
}

// A copy of an integer value shares its limbs (an assignment costs no copy
// of a long integer); the value a caller changes in place gets a block of
// its own first, and the others keep theirs, as do conversions.
TEST(IntKind, CopiesShareTheirLimbsUntilOneIsChanged)
{
    // 3 * 2^1000 has 1002 bits and fills 16 limbs, a size at which sharing saves real copying.
    const HugeInteger big = HugeInteger(3, 1) << 1000;
    const HugeVariant a(big);
    HugeVariant b = a;
    HugeVariant c;
    c = b;
    // Sharing is checked by comparing the limb pointers. b was made by copy construction and c by
    // assignment, so both ways are covered.
    EXPECT_EQ(b.asInt_().limbs(), a.asInt_().limbs());
    EXPECT_EQ(c.asInt_().limbs(), a.asInt_().limbs());
    // Asking for the mutable value already separates b from the others, before anything is
    // written. The cast is valid only because b holds an integer kind.
    HugeInteger& own = static_cast<huge::HugeVarInt*>(b.kind())->mutableValue();
    EXPECT_NE(own.limbs(), a.asInt_().limbs());
    own += HugeInteger(1, 1);
    // The addition went into b's own block, so a and c still have the old value.
    EXPECT_TRUE(a.asInt_() == big);
    EXPECT_TRUE(c.asInt_() == big);
    EXPECT_TRUE(b.asInt_() == big + int64_t(1));
    // conversions of a shared value take copies
    HugeFloat f = c.toHugeFloat();
    EXPECT_TRUE(f == HugeFloat(big));
    HugeInteger taken = c.toHugeInteger();
    // negate() works in place, so it would show in a and c if the conversion had handed out the
    // shared limbs.
    taken.negate();
    EXPECT_TRUE(a.asInt_() == big && c.asInt_() == big);
    // Clearing one holder must not free or alter the limbs that another still uses.
    c.clear();
    EXPECT_TRUE(a.asInt_() == big);
    // b has had its own block since the change and c is cleared, so a is the last holder. big is
    // still alive, so a must not count as sharing with it either.
    EXPECT_FALSE(a.asInt_().isShared());
}

// The complex value kind: arithmetic, functions against MPFR-built complex
// references, equality, conversions, methods and text.

#include <cmath>
#include <complex>

#include "HugeImag.h"
#include "HugeVarImag.h"
#include "kind_test_util.h"
#include "number/ImagRef.h"

using huge::HugeFloat;
using huge::HugeImag;
using huge::HugeVariant;

namespace {

// One limb has 64 bits, more than the 53 of a double's significand, so the parts used here are
// held exactly.
HugeVariant C(double re, double im) { return HugeVariant(HugeFloat(re, 1), HugeFloat(im, 1)); }

// The type check is an EXPECT, so a wrong type is recorded but does not stop the asImag_() call
// after it. Both parts are then rounded to double for comparison.
std::complex<double> asComplex(const HugeVariant& v)
{
    EXPECT_EQ(v.typeId(), huge::VT_IMAG);
    const HugeImag& z = v.asImag_();
    return {kindtest::mpfrDouble(z.re), kindtest::mpfrDouble(z.im)};
}

// The complex function from its MPFR real and imaginary parts:
// f(x + iy) with x, y exact, evaluated by MPFR at 200 bits.
std::complex<double> mpfrExp(double x, double y)
{
    // The result is e^x cos y + i e^x sin y. The work is done at 200 bits, so the final rounding
    // to double dominates the error.
    mpfr_t a, b, ex, c, s;
    // The argument list is variadic and ends at a null pointer, which needs the cast to have the
    // type MPFR reads. The clearing call below follows the same rule.
    mpfr_inits2(200, a, b, ex, c, s, (mpfr_ptr) nullptr);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_set_d(b, y, MPFR_RNDN);
    mpfr_exp(ex, a, MPFR_RNDN);
    // The sine is the first output and the cosine the second, hence s before c.
    mpfr_sin_cos(s, c, b, MPFR_RNDN);
    mpfr_mul(c, c, ex, MPFR_RNDN);
    mpfr_mul(s, s, ex, MPFR_RNDN);
    std::complex<double> r(mpfr_get_d(c, MPFR_RNDN), mpfr_get_d(s, MPFR_RNDN));
    mpfr_clears(a, b, ex, c, s, (mpfr_ptr) nullptr);
    return r;
}

// The tolerance is absolute up to |want| = 1 and grows with |want| beyond that. For want = 3+4i,
// |want| is 5, so a tol of 1e-15 allows 5e-15 in each part. A tol of 0 demands equal doubles.
void expectNear(std::complex<double> got, std::complex<double> want, double tol, const std::string& what)
{
    EXPECT_NEAR(got.real(), want.real(), tol * std::max(1.0, std::abs(want))) << what;
    EXPECT_NEAR(got.imag(), want.imag(), tol * std::max(1.0, std::abs(want))) << what;
}

}  // namespace

TEST(ImagKind, Arithmetic)
{
    // All parts are short binary fractions, so the double references for sum, difference and
    // product are exact: a * b is 5.625 + 5i.
    const HugeVariant a = C(1.5, -2), b = C(-0.25, 3);
    const std::complex<double> ca(1.5, -2), cb(-0.25, 3);
    expectNear(asComplex(a + b), ca + cb, 1e-16, "+");
    expectNear(asComplex(a - b), ca - cb, 1e-16, "-");
    expectNear(asComplex(a * b), ca * cb, 1e-16, "*");
    // The divisor's squared modulus is 9.0625, whose reciprocal does not end in binary. The double
    // reference is itself rounded here, so the tolerance is wider.
    expectNear(asComplex(a / b), ca / cb, 1e-15, "/");
    expectNear(asComplex(a.neg()), -ca, 0, "neg");
    expectNear(asComplex(HugeVariant(3) + a), 3.0 + ca, 1e-16, "int + complex");
    expectNear(asComplex(a * HugeVariant(2.0)), ca * 2.0, 1e-16, "complex * float");
    // A shift scales both parts by a power of two: 1.5 - 2i becomes 12 - 16i here and 0.75 - i on
    // the next line. Nothing is rounded, so the tolerance is 0.
    expectNear(asComplex(a << HugeVariant(3)), ca * 8.0, 0, "shl");
    expectNear(asComplex(a >> HugeVariant(1)), ca / 2.0, 0, "shr");
    expectNear(asComplex(a + HugeVariant(true)), ca + 1.0, 1e-16, "bool joins as 1");
    expectNear(asComplex(a + HugeVariant(std::vector<uint8_t>{1, 2})), ca, 0, "data joins as 0");
    EXPECT_THROW_TEXT(a / C(0, 0), "div by zero");
}

// Reals and complex numbers of different precisions meet as complex
// numbers, the real one with the imaginary part 0: each product and
// quotient is worked at the widest part's limbs, as near the exact value
// as at one precision (a real or complex divisor of fewer limbs once left
// the quotient no better than the divisor).
TEST(ImagKind, MixedPrecisionsWithRealsAgainstMpfr)
{
    // Thirds, fifths and sevenths do not end in binary, so these operands fill all their limbs and
    // a loss of precision cannot hide behind trailing zeros.
    const HugeFloat third8 = HugeFloat(1, 8) / HugeFloat(3, 8), seventh1 = HugeFloat(1, 1) / HugeFloat(7, 1);
    const HugeFloat fifth1 = HugeFloat(1, 1) / HugeFloat(5, 1), fifth64 = HugeFloat(1, 64) / HugeFloat(5, 64);
    const HugeVariant z8(third8, HugeFloat(2, 8) / HugeFloat(7, 8)), z1(seventh1, HugeFloat(2, 1) / HugeFloat(3, 1));
    // The pairs put the wider operand on the left in some cases and on the right in others, since
    // a quotient treats its two sides differently. The integer 7 checks that a whole number also
    // joins a complex one.
    const HugeVariant cases[][2] = {
        {HugeVariant(third8), z1},    {z8, HugeVariant(fifth1)},   {HugeVariant(fifth1), z8},
        {z1, HugeVariant(fifth64)},   {HugeVariant(fifth64), z1},  {z8, z1},
        {HugeVariant(huge::HugeInteger(int64_t(7), 3)), z1},
    };
    for (const auto& c : cases) {
        // The operands are widened to complex only for the reference. The operation under test
        // runs on the original variants, so their own conversion is tested too.
        const HugeImag u = c[0].toHugeImag(), w = c[1].toHugeImag();
        // This is the limb count that both parts of the result must have. For the pair of z1 and
        // the 64-limb fifth it is 64, whichever side the fifth stands on.
        const int p = imagref::widestPart(u, w);
        SCOPED_TRACE(std::to_string(u.re.precision()) + " and " + std::to_string(w.re.precision()) + " limbs");
        for (const bool quotient : {false, true}) {
            const HugeVariant r = quotient ? c[0] / c[1] : c[0] * c[1];
            // This has to be an ASSERT because the next line reads the value as a complex number.
            ASSERT_EQ(r.typeId(), huge::VT_IMAG);
            const HugeImag& v = r.asImag_();
            const auto [re, im] = imagref::unitErrors(u, w, v, quotient);
            // The two parts are bounded separately, so a good real part cannot make up for a poor
            // imaginary one.
            EXPECT_LE(re, 8.0) << (quotient ? "quotient" : "product");
            EXPECT_LE(im, 8.0) << (quotient ? "quotient" : "product");
            EXPECT_EQ(v.re.precision(), p);
            EXPECT_EQ(v.im.precision(), p);
        }
    }
}

TEST(ImagKind, PowerExpAndLogAgainstMpfr)
{
    expectNear(asComplex(C(0.5, 1.25).exp()), mpfrExp(0.5, 1.25), 1e-15, "exp");
    // ln(-1) = i pi; (i)^2 = -1 through e^(w ln z).
    expectNear(asComplex(C(-1, 0).ln()), {0, M_PI}, 1e-15, "ln(-1)");
    expectNear(asComplex(C(0, 1).pow(C(2, 0))), {-1, 0}, 1e-15, "i^2");
    // (2+i)^2 = 4 - 1 + 4i = 3 + 4i. Of the two roots the one with the positive real part is
    // expected.
    expectNear(asComplex(C(3, 4).callMethod("sqrt", nullptr, 0)), {2, 1}, 1e-15, "sqrt(3+4i)");
    // ln(-8) is ln 8 + i pi, and dividing by ln 2 gives about 3 + 4.532i. The reference is a
    // quotient of rounded doubles, hence the wider tolerance.
    expectNear(asComplex(C(-8, 0).log(HugeVariant(2))), std::log(std::complex<double>(-8, 0)) / std::log(2.0), 1e-14,
               "log2(-8)");
}

TEST(ImagKind, TrigonometricFunctions)
{
    // Pointers to members let one loop run all the functions. The lambdas in the table capture
    // nothing, so they convert to the plain function pointer Ref.
    typedef HugeVariant (HugeVariant::*Fn)() const;
    typedef std::complex<double> (*Ref)(const std::complex<double>&);
    struct Case
    {
        const char* name;
        Fn ours;
        Ref ref;
    };
    const Case cases[] = {
        {"sin", &HugeVariant::sin, [](const std::complex<double>& z) { return std::sin(z); }},
        {"cos", &HugeVariant::cos, [](const std::complex<double>& z) { return std::cos(z); }},
        {"tan", &HugeVariant::tan, [](const std::complex<double>& z) { return std::tan(z); }},
        {"asin", &HugeVariant::asin, [](const std::complex<double>& z) { return std::asin(z); }},
        {"acos", &HugeVariant::acos, [](const std::complex<double>& z) { return std::acos(z); }},
        {"atan", &HugeVariant::atan, [](const std::complex<double>& z) { return std::atan(z); }},
        {"sinh", &HugeVariant::sinh, [](const std::complex<double>& z) { return std::sinh(z); }},
        {"cosh", &HugeVariant::cosh, [](const std::complex<double>& z) { return std::cosh(z); }},
        {"tanh", &HugeVariant::tanh, [](const std::complex<double>& z) { return std::tanh(z); }},
        {"asinh", &HugeVariant::asinh, [](const std::complex<double>& z) { return std::asinh(z); }},
        {"atanh", &HugeVariant::atanh, [](const std::complex<double>& z) { return std::atanh(z); }},
    };
    // Each point has both parts nonzero, which keeps it off the axes, where the branch cuts of the
    // inverse functions lie. Together they cover three quadrants.
    const std::complex<double> points[] = {{0.5, 0.75}, {-1.25, 0.5}, {0.3, -2}};
    for (const Case& c : cases)
        for (const auto& p : points)
            expectNear(asComplex((C(p.real(), p.imag()).*c.ours)()), c.ref(p), 1e-13,
                       std::string(c.name) + "(" + std::to_string(p.real()) + "," + std::to_string(p.imag()) + ")");

    // acosh by ln(z + sqrt(z*z - 1)) takes the principal branch on the right
    // half-plane; on the left it gives the other root w with cosh(w) = z.
    expectNear(asComplex(C(0.5, 0.75).acosh()), std::acosh(std::complex<double>(0.5, 0.75)), 1e-13, "acosh");
    // cosh takes w and -w to the same value, so the round trip accepts either root, where a direct
    // comparison with std::acosh would not.
    expectNear(std::cosh(asComplex(C(-1.25, 0.5).acosh())), {-1.25, 0.5}, 1e-13, "cosh(acosh)");

    // A real argument of sin and cos takes the real functions exactly.
    const HugeVariant s = C(2, 0).sin();
    EXPECT_TRUE(s.asImag_().re == huge::sin(HugeFloat(2.0, 1)));
    EXPECT_TRUE(s.asImag_().im.isZero());
}

TEST(ImagKind, EqualityAndUnsupported)
{
    // A complex number equals a real one only if its imaginary part is zero and the real parts
    // agree, in either operand order.
    EXPECT_TRUE(C(3, 0) == HugeVariant(3));
    EXPECT_TRUE(HugeVariant(3) == C(3, 0));
    EXPECT_TRUE(C(1, 2) != C(1, -2));
    EXPECT_FALSE(C(3, 1) == HugeVariant(3));
    EXPECT_THROW_TEXT(static_cast<void>(C(1, 2) < C(2, 0)), "HugeImag is not suport less(<)");
    EXPECT_THROW_TEXT(C(1, 2) % HugeVariant(2), "HugeImag is not suport per(%)");
    EXPECT_THROW_TEXT(C(1, 2) | C(1, 2), "HugeImag is not suport bitOr(|)");
    EXPECT_THROW_TEXT(C(1, 2).hex(0), "HugeImag is not suport hex()");
    EXPECT_THROW_TEXT(C(1, 2).callMethod("hex", nullptr, 0), "HugeImag is not suport hex()");
}

TEST(ImagKind, ConversionsMethodsAndText)
{
    // Conversions to real kinds drop the imaginary part, and the integer one also truncates, so
    // 2.75 - 5i gives 2.
    const HugeVariant z = C(2.75, -5);
    EXPECT_EQ(z.asType(huge::VT_INT).asInt64(), 2);
    EXPECT_EQ(z.asType(huge::VT_FLOAT).asDouble(), 2.75);
    EXPECT_EQ(z.asType(huge::VT_BOOL).toString(), "true");
    EXPECT_EQ(C(0, 0).asType(huge::VT_BOOL).toString(), "false");
    // A conversion the kind does not offer gives null and does not throw.
    EXPECT_TRUE(z.asType(huge::VT_MOD).isNull());
    EXPECT_EQ(z.asInt64(), 2);

    // 3, 4 and 5 form a right triangle, so the modulus is exactly 5 and can be compared without a
    // tolerance.
    const HugeVariant w = C(3, 4);
    EXPECT_EQ(w.callMethod("abs", nullptr, 0).asDouble(), 5.0);
    EXPECT_EQ(w.callMethod("model", nullptr, 0).typeId(), huge::VT_FLOAT);
    EXPECT_EQ(w.callMethod("re", nullptr, 0).asDouble(), 3.0);
    EXPECT_EQ(w.callMethod("im", nullptr, 0).asDouble(), 4.0);
    EXPECT_TRUE(w.callMethod("conj", nullptr, 0) == C(3, -4));
    EXPECT_NEAR(w.callMethod("angle", nullptr, 0).asDouble(), std::atan2(4.0, 3.0), 1e-16);
    EXPECT_EQ(w.callMethod("typeName", nullptr, 0).toString(), "HugeImag");

    // The expected texts are built from HugeFloat's own output, so these checks fix only the
    // layout: a zero part is left out when the other is not zero, and a negative imaginary part
    // becomes " - " followed by its magnitude.
    const std::string two = HugeFloat(2.0, 1).toString(), three = HugeFloat(3.0, 1).toString();
    EXPECT_EQ(C(0, 2).toString(), two + "i");
    EXPECT_EQ(C(3, 0).toString(), three);
    EXPECT_EQ(C(3, -2).toString(), three + " - " + two + "i");
    EXPECT_EQ(C(3, 2).toString(), three + " + " + two + "i");

    // Both parts' limbs, one limb each at one limb of precision.
    EXPECT_EQ(w.toData().size(), 16u);
    HugeVariant m = C(1, 1);
    HugeVariant taken = m.move();
    EXPECT_TRUE(m.isNull());
    EXPECT_TRUE(taken == C(1, 1));
}

// Complex arithmetic and texts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

#include "FloatRef.h"
#include "HugeImag.h"
#include "ImagRef.h"
#include "XFormatRule.h"
#include "test_seed.h"

using huge::HugeFloat;
using huge::HugeImag;
using huge::XFormatRule;
using namespace floatref;

namespace {

HugeImag z(double re, double im, int n = 1)
{
    return HugeImag(HugeFloat(re, n), HugeFloat(im, n));
}

bool same(const HugeImag& a, const HugeImag& b)
{
    return a.re == b.re && a.im == b.im;
}

template <class F>
void expectError(F f, const char* text)
{
    try {
        f();
        ADD_FAILURE() << "no error, expected " << text;
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), text);
    }
}

}  // namespace

TEST(Imag, DecimalTexts)
{
    struct Case { HugeImag value; const char* text; } cases[] = {
        {z(0, 3), "3i"},
        {z(2, 0), "2"},
        {z(2, -3), "2 - 3i"},
        {z(1.5, 0.25), "1.5 + 0.25i"},
        {z(-1, -2), "-1 - 2i"},
        {z(0, 0), "0i"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toString(XFormatRule()), c.text);
        EXPECT_EQ(c.value.toString(), c.text);
    }
    XFormatRule pct;
    pct.percent = 1;
    EXPECT_EQ(z(0.5, 0.25).toString(pct), "50% + 25%i");
}

TEST(Imag, TextsInOtherRadixes)
{
    HugeImag v = z(2.5, -1.5);
    XFormatRule r;
    r.radix = 16;
    EXPECT_EQ(v.toString(r), "0x2.8 - 0x1.8i");
    r.radix = 2;
    EXPECT_EQ(v.toString(r), "0b10.1 - 0b1.1i");
    for (uint8_t radix : {58, 64}) {
        r.radix = radix;
        EXPECT_EQ(v.toString(r), v.re.toString(r) + " - " + (-v.im).toString(r) + "i");
    }
}

TEST(Imag, ExactArithmetic)
{
    EXPECT_TRUE(same(z(1, 2) + z(3, -4), z(4, -2)));
    EXPECT_TRUE(same(z(1, 2) - z(3, -4), z(-2, 6)));
    EXPECT_TRUE(same(z(1, 2) * z(3, -4), z(11, 2)));
    EXPECT_TRUE(same(z(11, 2) / z(3, -4), z(1, 2)));
    EXPECT_TRUE(same(-z(1, -2), z(-1, 2)));
    EXPECT_TRUE(same(z(1, 2) + HugeFloat(2, 1), z(3, 2)));
    EXPECT_TRUE(same(z(1, 2) - HugeFloat(2, 1), z(-1, 2)));
    EXPECT_TRUE(same(z(1, 2) * HugeFloat(2, 1), z(2, 4)));
    EXPECT_TRUE(same(z(1, 2) / HugeFloat(2, 1), z(0.5, 1)));

    HugeImag a = z(1, 2);
    a *= z(3, -4);  // the imaginary part from the old values
    EXPECT_TRUE(same(a, z(11, 2)));
    a /= z(3, -4);
    EXPECT_TRUE(same(a, z(1, 2)));
    a += z(1, 1);
    a -= HugeFloat(1, 1);
    a *= HugeFloat(2, 1);
    a /= HugeFloat(4, 1);
    EXPECT_TRUE(same(a, z(0.5, 1.5)));
}

// Products and quotients against MPFR at 1, 2 and 8 limbs: within 8 units of
// 2^-64N times the scale of the operands.
TEST(Imag, ProductAndQuotientAgainstMpfr)
{
    std::mt19937_64 rng(77);
    for (int n : {1, 2, 8}) {
        for (int i = 0; i < 50; ++i) {
            HugeImag u(randomFloat(rng, n, 10), randomFloat(rng, n, 10));
            HugeImag w(randomFloat(rng, n, 10), randomFloat(rng, n, 10));
            for (const bool quotient : {false, true}) {
                const auto [re, im] = imagref::unitErrors(u, w, quotient ? u / w : u * w, quotient);
                const char* op = quotient ? "div" : "mul";
                ASSERT_LE(re, 8.0) << op << " n=" << n << " i=" << i;
                ASSERT_LE(im, 8.0) << op << " n=" << n << " i=" << i;
            }
        }
    }
}

// Operands whose parts have different limb counts: the product and the
// quotient are labelled with the widest part's limbs and every step works
// there, so they lie as near the exact value as at one precision, and equal
// the product and quotient of the operands widened to it. A divisor of
// fewer limbs than the dividend once made the squared modulus, and with it
// the whole quotient, no better than the divisor.
TEST(Imag, MixedPrecisionsAgainstMpfr)
{
    struct Limbs { int a, b, c, d; } cases[] = {
        {8, 8, 1, 1}, {1, 1, 8, 8}, {1, 1, 64, 64}, {64, 64, 1, 1}, {64, 64, 520, 520}, {520, 520, 64, 64},
        {1, 8, 1, 8}, {8, 1, 8, 1}, {1, 8, 8, 1}, {8, 1, 1, 1}, {1, 1, 1, 64},
    };
    std::mt19937_64 rng(testseed::testSeed("mixed-precision complex quotients"));
    const int rounds = std::getenv("NORIK_TEST_LONG") ? 400 : 12;
    auto check = [](const HugeImag& u, const HugeImag& w, const std::string& what) {
        const int p = imagref::widestPart(u, w);
        const HugeImag wu(u.re.asPrec(p), u.im.asPrec(p)), ww(w.re.asPrec(p), w.im.asPrec(p));
        for (const bool quotient : {false, true}) {
            const HugeImag r = quotient ? u / w : u * w;
            SCOPED_TRACE(what + (quotient ? " quotient" : " product"));
            const auto [re, im] = imagref::unitErrors(u, w, r, quotient);
            EXPECT_LE(re, 8.0);
            EXPECT_LE(im, 8.0);
            if (!r.re.isZero()) {
                EXPECT_EQ(r.re.precision(), p);
            }
            if (!r.im.isZero()) {
                EXPECT_EQ(r.im.precision(), p);
            }
            EXPECT_TRUE(same(r, quotient ? wu / ww : wu * ww));
        }
    };
    // 1 over 1/3 + i/7 at one limb, the dividend at eight
    check(HugeImag(HugeFloat(1, 8), HugeFloat(0, 8)),
          HugeImag(HugeFloat(1, 1) / HugeFloat(3, 1), HugeFloat(1, 1) / HugeFloat(7, 1)), "1 / (1/3 + i/7)");
    for (const Limbs& n : cases) {
        const std::string what = std::to_string(n.a) + "," + std::to_string(n.b) + " by " + std::to_string(n.c) +
                                 "," + std::to_string(n.d) + " limbs";
        for (int i = 0; i < rounds; ++i) {
            const HugeImag u(randomFloat(rng, n.a, 10), randomFloat(rng, n.b, 10));
            const HugeImag w(randomFloat(rng, n.c, 10), randomFloat(rng, n.d, 10));
            check(u, w, what);
            if (HasFailure())
                return;
        }
    }
    // A zero part of more limbs adds nothing: it neither widens the work
    // nor is widened.
    const HugeImag r = HugeImag(HugeFloat(1, 1) / HugeFloat(3, 1), HugeFloat(0, 8)) /
                       HugeImag(HugeFloat(1, 1) / HugeFloat(7, 1), HugeFloat(0, 1));
    EXPECT_EQ(r.re.precision(), 1);
}

// Dividing by 0 + 0i or by a real zero is an error, whatever the dividend.
TEST(Imag, DivisionByZero)
{
    HugeImag zero = z(0, 0);
    for (const HugeImag& a : {z(1, 1), z(0, 0), z(0, 2)}) {
        expectError([&] { (void)(a / zero); }, "div by zero");
        expectError([&] { HugeImag t(a); t /= zero; }, "div by zero");
        expectError([&] { (void)(a / HugeFloat(0, 1)); }, "div by zero");
        expectError([&] { HugeImag t(a); t /= HugeFloat(0, 1); }, "div with zero");
    }
}

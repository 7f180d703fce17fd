// Complex logarithm, argument, exponential and power against MPFR, working
// through the real formulas: ln z = ln|z| + i atan2(b, a), e^z = e^a (cos b +
// i sin b), z^w = e^(w ln z).
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "FloatRef.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "MpmathRef.h"

using floatref::Mpfr;
using huge::HugeFloat;
using huge::HugeImag;
using huge::HugeInteger;

namespace {

class ImagFn : public ::testing::Test
{
protected:
    void SetUp() override { huge::initHugeTables(64); }
};

// |got - ref| must stay below 2^(slack) units of 2^-(64n) relative to
// max(|ref|, 1): the complex functions chain several real ones, each within
// its own bound.
void expectClose(const HugeFloat& got, mpfr_srcptr ref, int n, int slack)
{
    Mpfr g(64L * n + 64), d(64L * n + 64), scale(64);
    floatref::toMpfr(got, g);
    mpfr_sub(d, g, ref, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_abs(scale, ref, MPFR_RNDN);
    if (mpfr_cmp_ui(scale, 1) < 0)
        mpfr_set_ui(scale, 1, MPFR_RNDN);
    mpfr_div(d, d, scale, MPFR_RNDN);
    mpfr_mul_2si(d, d, 64L * n - slack, MPFR_RNDN);
    EXPECT_LE(mpfr_get_d(d, MPFR_RNDN), 1.0) << "limbs " << n;
}

struct Point
{
    double re, im;
};

const Point kPoints[] = {{-1, -1}, {-1, 1}, {1, -1}, {0.5, 2}, {-3, 0.25}, {0, 2}, {0, -2}, {-1, 0}, {2, 0}};

} // namespace

TEST_F(ImagFn, LogarithmAndArgument)
{
    for (int n : {1, 2, 8}) {
        const long bits = 64L * n + 64;
        for (const Point& p : kPoints) {
            SCOPED_TRACE(testing::Message() << p.re << " + " << p.im << "i");
            HugeImag z(HugeFloat(p.re, n), HugeFloat(p.im, n));
            HugeImag l = z.ln();
            Mpfr a(bits), b(bits), r(bits), t(bits);
            mpfr_set_d(a, p.re, MPFR_RNDN);
            mpfr_set_d(b, p.im, MPFR_RNDN);
            mpfr_hypot(r, a, b, MPFR_RNDN);
            mpfr_log(r, r, MPFR_RNDN);
            mpfr_atan2(t, b, a, MPFR_RNDN);
            expectClose(l.re, r, n, 24);
            expectClose(l.im, t, n, 24);
            // The argument runs from -pi/2 to 3pi/2: the left half plane
            // below the axis is reached counter-clockwise.
            if (p.re < 0 && p.im < 0) {
                Mpfr twoPi(bits);
                mpfr_const_pi(twoPi, MPFR_RNDN);
                mpfr_mul_2ui(twoPi, twoPi, 1, MPFR_RNDN);
                mpfr_add(t, t, twoPi, MPFR_RNDN);
            }
            expectClose(z.arg(), t, n, 24);
        }
    }
}

TEST_F(ImagFn, ExponentialAndPower)
{
    for (int n : {1, 2, 8}) {
        const long bits = 64L * n + 64;
        for (const Point& p : kPoints) {
            SCOPED_TRACE(testing::Message() << p.re << " + " << p.im << "i");
            HugeImag z(HugeFloat(p.re, n), HugeFloat(p.im, n));
            HugeImag e = z.exp();
            Mpfr ea(bits), c(bits), s(bits), re(bits), im(bits);
            mpfr_set_d(ea, p.re, MPFR_RNDN);
            mpfr_exp(ea, ea, MPFR_RNDN);
            mpfr_set_d(c, p.im, MPFR_RNDN);
            mpfr_sin_cos(s, c, c, MPFR_RNDN);
            mpfr_mul(re, ea, c, MPFR_RNDN);
            mpfr_mul(im, ea, s, MPFR_RNDN);
            expectClose(e.re, re, n, 24);
            expectClose(e.im, im, n, 24);
        }
        // (1 + i)^(1 + i) = e^((1 + i) ln(1 + i)).
        HugeImag one(HugeFloat(1, n), HugeFloat(1, n));
        HugeImag w = one.pow(one);
        Mpfr lr(bits), li(bits), x(bits), y(bits), ex(bits), c(bits), s(bits);
        mpfr_set_ui(lr, 2, MPFR_RNDN);
        mpfr_log(lr, lr, MPFR_RNDN);
        mpfr_div_2ui(lr, lr, 1, MPFR_RNDN);  // ln sqrt 2
        mpfr_const_pi(li, MPFR_RNDN);
        mpfr_div_2ui(li, li, 2, MPFR_RNDN);  // pi / 4
        mpfr_sub(x, lr, li, MPFR_RNDN);      // real part of (1+i)(lr + i li)
        mpfr_add(y, lr, li, MPFR_RNDN);      // imaginary part
        mpfr_exp(ex, x, MPFR_RNDN);
        mpfr_sin_cos(s, c, y, MPFR_RNDN);
        mpfr_mul(c, c, ex, MPFR_RNDN);
        mpfr_mul(s, s, ex, MPFR_RNDN);
        expectClose(w.re, c, n, 28);
        expectClose(w.im, s, n, 28);
    }
}

// Principal square roots against the polar form computed by MPFR:
// sqrt|z| (cos(t/2) + i sin(t/2)) with t = atan2(b, a); roots that are
// exact come out exact.
TEST_F(ImagFn, SquareRoot)
{
    for (int n : {1, 2, 8}) {
        const long bits = 64L * n + 64;
        for (const Point& p : kPoints) {
            SCOPED_TRACE(testing::Message() << p.re << " + " << p.im << "i");
            const HugeImag r = HugeImag(HugeFloat(p.re, n), HugeFloat(p.im, n)).sqrt();
            Mpfr a(bits), b(bits), m(bits), t(bits), c(bits), s(bits);
            mpfr_set_d(a, p.re, MPFR_RNDN);
            mpfr_set_d(b, p.im, MPFR_RNDN);
            mpfr_hypot(m, a, b, MPFR_RNDN);
            mpfr_sqrt(m, m, MPFR_RNDN);
            mpfr_atan2(t, b, a, MPFR_RNDN);
            mpfr_div_2ui(t, t, 1, MPFR_RNDN);
            mpfr_sin_cos(s, c, t, MPFR_RNDN);
            mpfr_mul(c, c, m, MPFR_RNDN);
            mpfr_mul(s, s, m, MPFR_RNDN);
            expectClose(r.re, c, n, 2);
            expectClose(r.im, s, n, 2);
        }
    }
    struct Exact
    {
        double re, im, rootRe, rootIm;
    };
    const Exact exact[] = {{-4, 0, 0, 2}, {4, 0, 2, 0},   {3, 4, 2, 1},    {-3, -4, 1, -2},
                           {0, 2, 1, 1},  {0, -8, 2, -2}, {5, -12, 3, -2}, {-5, 12, 2, 3}, {0, 0, 0, 0}};
    for (const Exact& e : exact) {
        for (int n : {1, 3}) {
            const HugeImag r = HugeImag(HugeFloat(e.re, n), HugeFloat(e.im, n)).sqrt();
            EXPECT_EQ(r.re.toDouble(), e.rootRe) << e.re << " + " << e.im << "i";
            EXPECT_EQ(r.im.toDouble(), e.rootIm) << e.re << " + " << e.im << "i";
            EXPECT_TRUE((r.re - HugeFloat(e.rootRe, n)).isZero() && (r.im - HugeFloat(e.rootIm, n)).isZero());
        }
    }
}

// Whole powers multiply: against MPFR's products of the exact parts, and a
// negative exponent through the reciprocal: (1 + 2i)^-2 = (-3 - 4i) / 25.
TEST_F(ImagFn, WholePowers)
{
    for (int n : {1, 2, 8}) {
        const long bits = 64L * n + 64;
        const HugeImag z(HugeFloat(1.25, n), HugeFloat(-0.75, n));
        const HugeImag w = z.pow(huge::HugeInteger(13));
        // (a + bi)^13 in MPFR, one multiplication at a time
        Mpfr a(bits), b(bits), re(bits), im(bits), t(bits), u(bits);
        mpfr_set_d(a, 1.25, MPFR_RNDN);
        mpfr_set_d(b, -0.75, MPFR_RNDN);
        mpfr_set_ui(re, 1, MPFR_RNDN);
        mpfr_set_ui(im, 0, MPFR_RNDN);
        for (int k = 0; k < 13; ++k) {
            mpfr_mul(t, re, a, MPFR_RNDN);
            mpfr_mul(u, im, b, MPFR_RNDN);
            mpfr_sub(t, t, u, MPFR_RNDN);
            mpfr_mul(u, re, b, MPFR_RNDN);
            mpfr_fma(im, im, a, u, MPFR_RNDN);
            mpfr_set(re, t, MPFR_RNDN);
        }
        expectClose(w.re, re, n, 4);
        expectClose(w.im, im, n, 4);

        const HugeImag v = HugeImag(HugeFloat(1, n), HugeFloat(2, n)).pow(huge::HugeInteger(-2));
        Mpfr x(bits), y(bits);
        mpfr_set_si(x, -3, MPFR_RNDN);
        mpfr_div_ui(x, x, 25, MPFR_RNDN);
        mpfr_set_si(y, -4, MPFR_RNDN);
        mpfr_div_ui(y, y, 25, MPFR_RNDN);
        expectClose(v.re, x, n, 3);
        expectClose(v.im, y, n, 3);
    }
    // i^(2^70 + 1) = i: the unit circle keeps every square exact
    huge::HugeInteger e(1);
    e = (e << 70) + huge::HugeInteger(1);
    const HugeImag r = HugeImag(HugeFloat(0, 1), HugeFloat(1, 1)).pow(e);
    EXPECT_TRUE(r.re.isZero());
    EXPECT_EQ(r.im.toDouble(), 1.0);
}

TEST_F(ImagFn, LogarithmOfZeroIsAnError)
{
    HugeImag zero(HugeFloat(0, 1), HugeFloat(0, 1));
    try {
        (void)zero.ln();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Zero can't be log");
    }
}

namespace {

HugeImag unitOnAxis(int quarter, int n)
{
    const int re[] = {1, 0, -1, 0}, im[] = {0, 1, 0, -1};
    return HugeImag(HugeFloat(re[quarter], n), HugeFloat(im[quarter], n));
}

}  // namespace

// 1, i, -1 and -i to exponents off the real axis, real part 0 among them
// (i^i = e^(-pi/2)): against mpmath, whose parts below 2^-64 of the value's
// size (traces of its rounded pi) count as exact zeros.
TEST_F(ImagFn, PowersOfTheUnitsOnTheAxes)
{
    const double exponents[][2] = {{0, 1},  {0, -1}, {0, 2},  {0, 0.5},   {0, -0.5}, {0, 3},
                                   {0, 1e-30}, {0, 1000.25}, {1, 1}, {0.5, 1}, {-2, 0.75}, {0.25, -3}};
    std::vector<mpmathref::Case> cases;
    std::vector<std::string> ours, labels;
    for (int n : {1, 3}) {
        for (int q = 0; q < 4; ++q) {
            for (const auto& e : exponents) {
                const HugeImag z = unitOnAxis(q, n);
                const HugeImag w(HugeFloat(e[0], 1), HugeFloat(e[1], 1));
                const HugeImag r = z.pow(w);
                EXPECT_EQ(r.re.precision(), n);
                EXPECT_EQ(r.im.precision(), n);
                ours.push_back(mpmathref::exactText(r));
                cases.push_back({"pow", n, {z.re, z.im, w.re, w.im}});
                labels.push_back("i^" + std::to_string(q) + " ** (" + std::to_string(e[0]) + " + " +
                                 std::to_string(e[1]) + "i) at " + std::to_string(n));
            }
        }
    }
    const std::vector<std::string> want = mpmathref::truncated(cases, R"PY(
def evaluate(fn, a):
    r = mpmath.power(mpc(a[0], a[1]), mpc(a[2], a[3]))
    size = abs(r)
    chop = lambda x: mpf(0) if abs(x) < size * mpf(2) ** (64 - mp.prec) else x
    return mpc(chop(r.real), chop(r.imag))
)PY");
    ASSERT_EQ(want.size(), ours.size());
    for (size_t k = 0; k < ours.size(); ++k)
        EXPECT_EQ(ours[k], want[k]) << labels[k];
}

// A whole power beyond the exponent range: 0 below it, as for a real
// power, and an error above it (|2 + i|^(2^40) is 2^(1.28e12)).
TEST_F(ImagFn, WholePowersBeyondTheRange)
{
    struct Case { double re, im; const char* exponent; bool zero; };
    const Case cases[] = {
        {2, 1, "-1099511627776", true},  {2, 1, "1099511627776", false},   {0.5, 0.25, "1099511627776", true},
        {0.5, 0.25, "-1099511627776", false}, {3, -4, "-1000000000", true}, {3, -4, "1000000000", false},
        {-0.75, 0.5, "-340282366920938463463374607431768211456", false},
        {-0.75, 0.5, "340282366920938463463374607431768211456", true},
    };
    for (int n : {1, 3}) {
        for (const Case& c : cases) {
            const HugeImag z(HugeFloat(c.re, n), HugeFloat(c.im, n));
            HugeInteger e;
            e = std::string(c.exponent);
            for (const HugeImag& w : {HugeImag(HugeFloat(e), HugeFloat(0, 1)), HugeImag(HugeFloat(e), HugeFloat())}) {
                if (c.zero) {
                    const HugeImag r = z.pow(w);
                    EXPECT_TRUE(r.re.isZero() && r.im.isZero()) << c.re << " + " << c.im << "i ** " << c.exponent;
                    EXPECT_EQ(r.re.precision(), n);
                } else {
                    try {
                        (void)z.pow(w);
                        ADD_FAILURE() << c.re << " + " << c.im << "i ** " << c.exponent << ": no error";
                    } catch (const std::runtime_error& err) {
                        EXPECT_STREQ(err.what(), "exponent overflow");
                    }
                }
            }
        }
    }
}

// Parts beyond 2^(2^30) either way, whose squares leave the exponent range,
// or of sizes too far apart for one to show beside the other: the
// logarithm and a real power against mpmath.
TEST_F(ImagFn, LogarithmsAndPowersOfPartsAtTheRangeEnds)
{
    floatref::WideMpfrExponents wide;  // the exact texts of the arguments
    const HugeFloat one(1, 1), huge_ = HugeFloat(1, 1).mulPow2(2147483000),
                    tiny = HugeFloat(1, 1).divPow2(2147483000), far = HugeFloat(1, 1).divPow2(1000000000);
    const HugeImag points[] = {HugeImag(huge_, one),  HugeImag(tiny, one),  HugeImag(huge_, huge_),
                               HugeImag(-tiny, -tiny), HugeImag(HugeFloat(1.5, 1), far), HugeImag(-one, huge_)};
    const HugeFloat y(0.3, 1);
    std::vector<mpmathref::Case> cases;
    std::vector<std::string> ours;
    for (const HugeImag& z : points) {
        // The angle of huge + i is 2^-2147483000 less a part that no
        // working precision of the reference shows (ours is the float
        // below). ln |tiny + i| is tiny^2 / 2, below the smallest float, and
        // the angle pi/2 - tiny, which truncate as ln i does: the reference
        // takes that, as it would need 2^32 bits to see the difference.
        if (z.re == tiny && z.im == one) {
            ours.push_back(mpmathref::exactText(z.ln()));
            cases.push_back({"ln", 1, {HugeFloat(0, 1), one}});
        } else if (!(z.re == huge_ && z.im == one)) {
            ours.push_back(mpmathref::exactText(z.ln()));
            cases.push_back({"ln", 1, {z.re, z.im}});
        }
        ours.push_back(mpmathref::exactText(z.pow(y)));
        if (z.re == tiny && z.im == one)
            cases.push_back({"pow", 1, {HugeFloat(0, 1), one, y}});  // as i^y, for the same reason
        else
            cases.push_back({"pow", 1, {z.re, z.im, y}});
    }
    const std::vector<std::string> want = mpmathref::truncated(cases, R"PY(
# below the smallest float a part truncates to 0
def ranged(x):
    return mpf(0) if abs(x) < mpf(2) ** -2147483648 else x

def evaluate(fn, a):
    z = mpc(a[0], a[1])
    r = mpmath.log(z) if fn == "ln" else mpmath.power(z, a[2])
    return mpc(ranged(r.real), ranged(r.imag))
)PY");
    ASSERT_EQ(want.size(), ours.size());
    for (size_t k = 0; k < ours.size(); ++k)
        EXPECT_EQ(ours[k], want[k]) << cases[k].fn << " of " << mpmathref::exactText(cases[k].args[0]) << ", "
                                    << mpmathref::exactText(cases[k].args[1]);
}

// Whole powers of 2^g + 2^-g i, parts whose exponents lie 2^20 to 2^23
// apart: against mpmath, which like ours takes a part within far less than
// its guard of a cut (2^(2g) - 2^(-2g)) to lie on it.
TEST_F(ImagFn, WholePowersOfPartsFarApart)
{
    floatref::WideMpfrExponents wide;  // the exact texts of the arguments
    struct Case { int64_t g; int n; int limbs; };
    const Case cases[] = {{int64_t(1) << 19, 2, 1}, {int64_t(1) << 21, 2, 2},
                          {int64_t(1) << 22, 2, 1}};
    std::vector<mpmathref::Case> refs;
    std::vector<std::string> ours;
    for (const Case& c : cases) {
        const HugeImag z(HugeFloat(1, c.limbs).mulPow2(c.g), HugeFloat(1, c.limbs).divPow2(c.g));
        ours.push_back(mpmathref::exactText(z.pow(HugeInteger(c.n))));
        refs.push_back({"pow", c.limbs, {z.re, z.im, HugeFloat(c.n, 1)}});
    }
    const std::vector<std::string> want = mpmathref::truncated(refs, R"PY(
def evaluate(fn, a):
    return mpc(a[0], a[1]) ** int(a[2])
)PY");
    ASSERT_EQ(want.size(), ours.size());
    for (size_t k = 0; k < ours.size(); ++k)
        EXPECT_EQ(ours[k], want[k]) << "g " << cases[k].g << ", n " << cases[k].n << ", limbs " << cases[k].limbs;
}

// ln|z| of 1 beside a tiny part is half of ln(1 + t^2), on either axis: the
// part that is 1 takes the -1 of |z|^2 - 1, whichever part it is. Against
// MPFR's log1p truncated at 64 bits (halving is exact).
TEST_F(ImagFn, LogarithmOfOneBesideATinyPart)
{
    for (const long k : {70L, 5000L, 50000L}) {
        SCOPED_TRACE(k);
        const HugeFloat one(1, 1), tiny = HugeFloat(1, 1).divPow2(static_cast<uint32_t>(k));
        Mpfr t2(64), ref(64);
        mpfr_set_ui_2exp(t2, 1, -2 * k, MPFR_RNDN);
        mpfr_log1p(ref, t2, MPFR_RNDZ);
        mpfr_div_2ui(ref, ref, 1, MPFR_RNDN);
        for (const HugeImag& z : {HugeImag(tiny, one), HugeImag(one, tiny)}) {
            Mpfr got(64);
            floatref::toMpfr(z.ln().re, got);
            EXPECT_EQ(mpfr_cmp(got, ref), 0) << z.re.toString() << ", " << z.im.toString();
        }
    }
}

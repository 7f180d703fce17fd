// Results truncated to the last bit: literals, mixed-sign sums, the
// hyperbolic functions and their inverses, logarithms to a base, whole
// powers, exp and the constants, checked for equality with MPFR's value
// rounded toward zero at the same precision; complex functions near the
// axes against mpmath (computed far wider, then truncated in Python).

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FloatRef.h"
#include "HugeFloat.h"
#include "HugeFloatConst.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugeTrigTable.h"
#include "HugeTuning.h"
#include "MpmathRef.h"
#include "XFormatRule.h"
#include "python_ref.h"

using huge::HugeFloat;
using huge::HugeImag;
using huge::HugeInteger;
using namespace floatref;

namespace {

HugeFloat fromText(const char* text, int n)
{
    HugeFloat x;
    x.fromString(text, n);
    return x;
}

using MpfrFn1 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

void expectTruncated(const char* name, const std::function<HugeFloat(const HugeFloat&)>& ours, MpfrFn1 ref,
                     const std::vector<const char*>& args, const std::vector<int>& precisions)
{
    for (int n : precisions) {
        for (const char* a : args) {
            HugeFloat x = fromText(a, n);
            Mpfr mx(64L * n), r(64L * n);
            toMpfr(x, mx);
            ref(r, mx, MPFR_RNDZ);
            EXPECT_TRUE(sameAs(ours(x), r, n)) << name << "(" << a << ")";
        }
    }
}

}  // namespace

// Leading zero digits of a fraction take no precision: the value is the
// literal's exact value truncated, whatever its radix.
TEST(FloatExact, LiteralsAreTruncatedExactly)
{
    struct Case { const char* text; int n; };
    const Case cases[] = {{"0.001", 1}, {"0.0000000000000000000001", 2}, {"0.1", 1}, {"0.3", 3},
                          {"123.000000000000000000000000000000456", 2}, {"0.000000000000000000000000000000000007", 1},
                          {"2.5e-30", 2}, {"7.25e40", 1}, {"1e-400", 4}, {"0.9999999999999999999999999", 1}};
    for (const Case& c : cases) {
        Mpfr ref(64L * c.n);
        mpfr_set_str(ref, c.text, 10, MPFR_RNDZ);
        EXPECT_TRUE(sameAs(fromText(c.text, c.n), ref, c.n)) << c.text;
    }
    // A hexadecimal fraction keeps all its digits below the leading zeros.
    HugeFloat h = fromText("0x0.000123456789ABCDEF1", 1);
    Mpfr ref(64);
    mpfr_set_str(ref, "0.000123456789ABCDEF1", 16, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(h, ref, 1));

    // (0.1).hex shows each of the 17 hexadecimal digits its 64 bits reach
    // (the first holds three leading zero bits, the last one cut bit).
    const std::string want = pyref::run(
        "from fractions import Fraction\n"
        "m = (Fraction(1, 10) * 2**67).__floor__() * 2\n"
        "print('0x0.' + format(m, '017X'))\n");
    EXPECT_EQ(fromText("0.1", 1).toHexString(huge::XFormatRule()) + "\n", want);
}

// A decimal text whose scale lies beyond the exponent range while its value
// does not (ten to the scale is no float) reads as its value truncated; a
// value beyond the range still fails.
TEST(FloatExact, DecimalScaleBeyondTheExponentRange)
{
    const WideMpfrExponents wide;
    const char* texts[] = {"1000e-646456995", "0.001e-646456990", "1e-646456993", "123456789e-646457001",
                           "0.0001e646456995", "0.000000000000000000123e646456999"};
    for (const char* text : texts) {
        for (int n : {1, 2, 8}) {
            Mpfr ref(64L * n);
            mpfr_set_str(ref, text, 10, MPFR_RNDZ);
            try {
                EXPECT_TRUE(sameAs(fromText(text, n), ref, n)) << text;
            } catch (const std::exception& e) {
                ADD_FAILURE() << text << " at " << n << " limbs: " << e.what();
            }
        }
    }
    for (const char* text : {"1e-646456994", "1e646456994"}) {
        try {
            (void)fromText(text, 1);
            ADD_FAILURE() << text << " lies beyond the range";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "exponent overflow") << text;
        }
    }
}

// a - b with the smaller operand's bits falling off: the difference is cut
// like a product, never rounded up to the larger operand.
TEST(FloatExact, MixedSignSumsAreTruncated)
{
    HugeFloat one(1, 1);
    HugeFloat r = one - one.divPow2(64);
    Mpfr ref(64);
    mpfr_set_ui(ref, 1, MPFR_RNDN);
    mpfr_nextbelow(ref);
    EXPECT_TRUE(sameAs(r, ref, 1));
    EXPECT_EQ(r.toString(), "0.9999999999999999999");

    std::mt19937_64 rng(14);
    for (int n : {1, 2, 5}) {
        for (int i = 0; i < 400; ++i) {
            HugeFloat a = randomFloat(rng, n, 150), b = randomFloat(rng, 1 + static_cast<int>(rng() % n), 150);
            Mpfr ma(64L * n), mb(64L * n), sum(64L * n), diff(64L * n);
            toMpfr(a, ma);
            toMpfr(b, mb);
            mpfr_add(sum, ma, mb, MPFR_RNDZ);
            mpfr_sub(diff, ma, mb, MPFR_RNDZ);
            EXPECT_TRUE(sameAs(a + b, sum, n)) << i;
            EXPECT_TRUE(sameAs(a - b, diff, n)) << i;
            HugeFloat c(a);
            c -= b;
            EXPECT_TRUE(sameAs(c, diff, n)) << i;
        }
    }
}

TEST(FloatExact, HyperbolicFunctionsHaveNoCancellation)
{
    const std::vector<int> precisions = {1, 2, 8};
    const std::vector<const char*> args = {"1e-10", "1e-30", "-1000.0", "0.5", "-3.25", "1e-200", "20", "-0.001",
                                           "1e-45", "60.5"};
    expectTruncated("sinh", [](const HugeFloat& x) { return huge::sinh(x); }, mpfr_sinh, args, precisions);
    expectTruncated("cosh", [](const HugeFloat& x) { return huge::cosh(x); }, mpfr_cosh, args, precisions);
    expectTruncated("tanh", [](const HugeFloat& x) { return huge::tanh(x); }, mpfr_tanh, args, precisions);
    expectTruncated("asinh", [](const HugeFloat& x) { return huge::asinh(x); }, mpfr_asinh, args, precisions);
    expectTruncated("acosh", [](const HugeFloat& x) { return huge::acosh(x); }, mpfr_acosh,
                    {"1.0000001", "1.5", "1000.0", "1.00000000000000000001", "2", "1e30"}, precisions);
    expectTruncated("atanh", [](const HugeFloat& x) { return huge::atanh(x); }, mpfr_atanh,
                    {"0.5", "-0.999", "1e-10", "-1e-30", "0.9999999999999", "1e-200", "0.25"}, precisions);
}

// exp, ln, log2 and log10 at every precision the callers meet, and exp(1)
// at 520 limbs, where the squarings of the series once cost 7 bits.
TEST(FloatExact, ExpAndLogarithmsAreTruncated)
{
    const std::vector<int> precisions = {2, 8, 16, 65};
    expectTruncated("exp", [](const HugeFloat& x) { return huge::exp(x); }, mpfr_exp,
                    {"1", "-2.5", "0.001", "37.2", "-80.3", "1e-30", "700.5", "10000.5"}, precisions);
    expectTruncated("ln", [](const HugeFloat& x) { return x.ln(); }, mpfr_log,
                    {"0.3", "2", "12345.678", "1.0000001", "0.9999999999", "1e-300"}, precisions);
    expectTruncated("log2", [](const HugeFloat& x) { return x.log2(); }, mpfr_log2, {"0.3", "3", "1e10", "1.0001"},
                    precisions);
    expectTruncated("log10", [](const HugeFloat& x) { return x.log10(); }, mpfr_log10,
                    {"0.3", "3", "1e10", "1.0001"}, precisions);
    expectTruncated("exp", [](const HugeFloat& x) { return huge::exp(x); }, mpfr_exp, {"1"}, {520});
}

// log(b, x) = ln x / ln b truncated once; exact answers come out exact.
TEST(FloatExact, LogarithmToABase)
{
    HugeInteger big;
    big.fromString("100000000000000000000000000000000000000000000000000");
    HugeFloat x(big);
    HugeFloat l = x.log(HugeFloat(10, 1));
    EXPECT_EQ(l.toString(), "50");
    EXPECT_TRUE(HugeFloat(8, 2).log(HugeFloat(2, 1)) == HugeFloat(3, 1));

    struct Case { const char* x; const char* b; int n; };
    const Case cases[] = {{"1000", "7", 1}, {"0.3", "2.5", 2}, {"12345.678", "10", 3}, {"2", "1.0001", 2}};
    for (const Case& c : cases) {
        HugeFloat xf = fromText(c.x, c.n), bf = fromText(c.b, c.n);
        long wide = 64L * c.n + 256;
        Mpfr mx(wide), mb(wide), lx(wide), lb(wide), ref(64L * c.n);
        toMpfr(xf, mx);
        toMpfr(bf, mb);
        mpfr_log(lx, mx, MPFR_RNDN);
        mpfr_log(lb, mb, MPFR_RNDN);
        mpfr_div(lx, lx, lb, MPFR_RNDN);
        mpfr_set(ref, lx, MPFR_RNDZ);
        EXPECT_TRUE(sameAs(xf.log(bf), ref, c.n)) << "log(" << c.b << ", " << c.x << ")";
    }
}

// Repeated squaring loses about log2 n bits; guard limbs keep them.
TEST(FloatExact, WholePowersCarryGuardBits)
{
    struct Case { const char* x; long n; int limbs; };
    const Case cases[] = {{"1.0000001", 10000000, 1}, {"0.999999999", 123456789, 2}, {"1.5", 7, 1},
                          {"3.3", -17, 1},            {"1.0000001", 10000000, 8},   {"-2.7", 33, 2},
                          {"2.5", 3, 1},              {"0.7", -1000001, 3}};
    for (const Case& c : cases) {
        HugeFloat x = fromText(c.x, c.limbs);
        Mpfr mx(64L * c.limbs), ref(64L * c.limbs);
        toMpfr(x, mx);
        mpfr_pow_si(ref, mx, c.n, MPFR_RNDZ);
        EXPECT_TRUE(sameAs(huge::pow(x, static_cast<int64_t>(c.n)), ref, c.limbs)) << c.x << " ** " << c.n;
    }
}

// Powers whose exact value lies within the guard limbs of a cut: bases
// 1 +- m 2^-k put the binomial terms of x^n at and just below the last
// place (the cube of 1 - 2^-512 at 16 limbs is 2^-1536 short of a 16-limb
// number), so only the exact value tells the truncation. Against MPFR's
// power rounded toward zero.
TEST(FloatExact, WholePowersNearACutAreTruncated)
{
    std::mt19937_64 rng(gmpref::testSeed("FloatExact.WholePowersNearACutAreTruncated"));
    for (int p : {1, 2, 4, 16, 33}) {
        const int bits = 64 * p;
        for (int k : {bits / 2, bits / 3, 2 * bits / 3, bits / 2 + 1, bits / 4, bits - 4}) {
            for (long m : {1L, 3L, 7L}) {
                for (int side : {-1, 1}) {
                    const HugeFloat one(1, p), step = HugeFloat(int64_t(m), 1).divPow2(k);
                    HugeFloat x = side > 0 ? one + step : one - step;
                    if (rng() % 4 == 0)
                        x = -x;
                    const long n = std::vector<long>{2, 3, 4, 5, 7, -1, -2, -3, -4}[rng() % 9];
                    Mpfr mx(bits), ref(bits);
                    toMpfr(x, mx);
                    mpfr_pow_si(ref, mx, n, MPFR_RNDZ);
                    EXPECT_TRUE(sameAs(huge::pow(x, HugeInteger(int64_t(n), 1)), ref, p))
                        << (x.isNegative() ? "-" : "") << "(1 " << (side > 0 ? "+ " : "- ") << m << " 2^-" << k
                        << ") ** " << n << " at " << p;
                }
            }
        }
    }
    // the cases found first, and an exponent too long for an exact power
    const struct { int p, k, side; long n; } fixed[] = {
        {16, 512, -1, 3}, {33, 2048, 1, -2}, {33, 2048, 1, -3}, {16, 512, -1, -2}, {2, 64, 1, 1000001}};
    for (const auto& c : fixed) {
        const HugeFloat one(1, c.p), step = HugeFloat(1, 1).divPow2(c.k);
        const HugeFloat x = c.side > 0 ? one + step : one - step;
        Mpfr mx(64L * c.p), ref(64L * c.p);
        toMpfr(x, mx);
        mpfr_pow_si(ref, mx, c.n, MPFR_RNDZ);
        EXPECT_TRUE(sameAs(huge::pow(x, HugeInteger(int64_t(c.n), 1)), ref, c.p)) << c.k << " ** " << c.n;
    }
}

// Complex whole powers whose parts lie far apart in magnitude: the square
// of 1.5 - 2^378 i has 2.25 - 2^756 as its real part, which two limbs truncate
// to 128 ones, not to -2^756. Against the exact Gaussian-integer power
// (GMP), each part rounded toward zero by MPFR; negative powers as the
// exact quotients.
TEST(FloatExact, ComplexWholePowersWithPartsFarApart)
{
    std::mt19937_64 rng(gmpref::testSeed("FloatExact.ComplexWholePowersWithPartsFarApart"));
    auto check = [](const HugeImag& z, long n, int p) {
        Mpfr mr(64L * p), mi(64L * p);
        toMpfr(z.re, mr);
        toMpfr(z.im, mi);
        gmpref::Mpz a, b;
        const long ea = mpfr_get_z_2exp(a.z, mr), eb = mpfr_get_z_2exp(b.z, mi);
        const long k = std::min(ea, eb);
        mpz_mul_2exp(a.z, a.z, static_cast<unsigned long>(ea - k));
        mpz_mul_2exp(b.z, b.z, static_cast<unsigned long>(eb - k));
        gmpref::Mpz ra, rb, t, u;
        mpz_set_ui(ra.z, 1);
        for (long i = 0; i < std::labs(n); ++i) {  // (ra + rb i) (a + b i)
            mpz_mul(t.z, ra.z, a.z);
            mpz_submul(t.z, rb.z, b.z);
            mpz_mul(u.z, ra.z, b.z);
            mpz_addmul(u.z, rb.z, a.z);
            mpz_swap(ra.z, t.z);
            mpz_swap(rb.z, u.z);
        }
        Mpfr wr(64L * p), wi(64L * p);
        if (n > 0) {
            mpfr_set_z_2exp(wr, ra.z, k * n, MPFR_RNDZ);
            mpfr_set_z_2exp(wi, rb.z, k * n, MPFR_RNDZ);
        } else {
            gmpref::Mpz norm;
            mpz_mul(norm.z, ra.z, ra.z);
            mpz_addmul(norm.z, rb.z, rb.z);
            mpz_neg(rb.z, rb.z);
            mpq_t q;
            mpq_init(q);
            mpq_set_num(q, ra.z);
            mpq_set_den(q, norm.z);
            mpq_canonicalize(q);
            mpfr_set_q(wr, q, MPFR_RNDZ);
            mpq_set_num(q, rb.z);
            mpq_set_den(q, norm.z);
            mpq_canonicalize(q);
            mpfr_set_q(wi, q, MPFR_RNDZ);
            mpq_clear(q);
            mpfr_mul_2si(wr, wr, k * n, MPFR_RNDZ);
            mpfr_mul_2si(wi, wi, k * n, MPFR_RNDZ);
        }
        const HugeImag got = z.pow(HugeInteger(int64_t(n), 1));
        EXPECT_TRUE(sameAs(got.re, wr, p)) << "re, ** " << n << " at " << p;
        EXPECT_TRUE(sameAs(got.im, wi, p)) << "im, ** " << n << " at " << p;
    };
    check(HugeImag(HugeFloat(1.5, 2), -HugeFloat(1, 2).mulPow2(378)), 2, 2);
    for (int p : {1, 2, 4}) {
        for (int apart : {64 * p / 2, 64 * p / 2 + 1, 64 * p - 3, 250, 378}) {
            for (long n : {2L, 3L, 4L, -1L, -2L}) {
                HugeFloat a = randomFloat(rng, p, 4), b = randomFloat(rng, p, 4);
                if (rng() % 2)
                    a = HugeFloat(int64_t(2 * (rng() % 8) + 1), 1).asPrec(p).mulPow2(static_cast<int>(rng() % 3));
                b = b.mulPow2(apart);
                check(rng() % 2 ? HugeImag(a, b) : HugeImag(b, a), n, p);
            }
        }
    }
}

TEST(FloatExact, ConstantsAtEveryPrecision)
{
    for (int n : {1, 2, 16, 64, 300}) {
        Mpfr ref(64L * n), one(64L * n);
        mpfr_const_pi(ref, MPFR_RNDZ);
        EXPECT_TRUE(sameAs(huge::computePi(n), ref, n)) << "pi";
        mpfr_set_ui(one, 1, MPFR_RNDN);
        mpfr_exp(ref, one, MPFR_RNDZ);
        EXPECT_TRUE(sameAs(huge::computeE(n), ref, n)) << "e";
        mpfr_const_log2(ref, MPFR_RNDZ);
        EXPECT_TRUE(sameAs(huge::computeLn2(n), ref, n)) << "ln 2";
    }
}

// Complex functions near the axes, against mpmath at four times the bits,
// each part truncated in Python. The angle follows the system's range
// (-pi/2, 3pi/2]; acosh is the principal value, with a real part >= 0.
// Beside the single cases, every function runs over a grid at 1, 2, 16 and
// 64 limbs whose parts lie from 2^-1 to 2^-60, of both signs: one part small
// against the other, and both small (powers of two and full mantissas).
TEST(FloatExact, ComplexFunctionsNearTheAxes)
{
    struct Case { const char* fn; const char* re; const char* im; int n; };
    const Case cases[] = {
        {"angle", "0x0.00001", "1", 1},      {"angle", "-1", "-0x0.0000000001", 2}, {"angle", "3", "0x0.000000001", 1},
        {"ln", "1", "0x0.0000000001", 1},    {"ln", "0.6", "0.8", 2},               {"ln", "-2", "1e-20", 1},
        {"asin", "7", "0x0.000000001", 1},   {"asin", "0.5", "1e-25", 2},           {"asin", "1e-20", "3", 1},
        {"acos", "7", "0x0.000000001", 1},   {"acos", "-0.25", "-1e-22", 2},        {"acosh", "-2", "0", 1},
        {"acosh", "-0.5", "-3", 2},          {"acosh", "1.0000001", "1e-15", 1},    {"asinh", "1e-12", "2e-12", 1},
        {"asinh", "-3", "0.5", 2},           {"atanh", "1e-15", "-3e-15", 1},       {"atanh", "0.5", "2", 2},
        {"sinh", "1e-11", "0.25", 1},        {"cosh", "0.75", "-1.5", 2},           {"tanh", "1e-12", "1e-13", 1},
        {"tanh", "-2", "0.5", 2},            {"sqrt", "3", "4", 2},                 {"sqrt", "-5", "12", 1},
        {"exp", "0", "-2.5", 1},             {"tan", "0.5", "800", 1},              {"tanh", "-900", "0.7", 2},
    };
    struct Item { std::string fn, label; HugeImag z; int n; };
    std::vector<Item> items;
    for (const Case& c : cases)
        items.push_back(
            {c.fn, std::string(c.re) + ", " + c.im, HugeImag(fromText(c.re, c.n), fromText(c.im, c.n)), c.n});
    // (sign, exponent, full mantissa) of each part
    struct Part { int sign; int k; bool full; };
    struct Point { Part re, im; };
    const Point grid[] = {
        {{1, 1, false}, {1, 45, false}},  {{-1, 1, true}, {1, 12, false}},  {{1, 1, true}, {-1, 33, true}},
        {{-1, 1, false}, {-1, 60, true}}, {{1, 12, true}, {1, 1, false}},   {{-1, 33, false}, {1, 1, true}},
        {{1, 45, true}, {-1, 1, true}},   {{-1, 60, false}, {-1, 1, false}}, {{1, 40, false}, {1, 33, false}},
        {{-1, 12, true}, {1, 33, true}},  {{1, 60, false}, {-1, 60, false}}, {{-1, 45, true}, {-1, 60, true}},
    };
    const char* const fns[] = {"sin", "cos", "tan", "atan", "sinh", "cosh", "tanh", "asin",
                               "acos", "asinh", "acosh", "atanh", "exp", "ln", "sqrt"};
    for (int n : {1, 2, 16, 64}) {
        const HugeFloat full = HugeFloat(2, n).sqrt();
        auto part = [&](const Part& q) {
            HugeFloat x = (q.full ? full : HugeFloat(1, n)).divPow2(static_cast<uint32_t>(q.k));
            return q.sign < 0 ? -x : x;
        };
        auto text = [](const Part& q) {
            return std::string(q.sign < 0 ? "-" : "") + (q.full ? "sqrt2 * " : "") + "2^-" + std::to_string(q.k);
        };
        for (const Point& g : grid)
            for (const char* fn : fns)
                items.push_back({fn, text(g.re) + ", " + text(g.im) + " at " + std::to_string(n) + " limbs",
                                 HugeImag(part(g.re), part(g.im)), n});
    }
    std::vector<mpmathref::Case> refCases;
    std::vector<std::string> ours;
    for (const Item& c : items) {
        const HugeImag& z = c.z;
        const std::string& fn = c.fn;
        HugeImag r = fn == "angle" ? HugeImag(z.arg(), HugeFloat(0, c.n))
                   : fn == "ln"    ? z.ln()
                   : fn == "asin"  ? z.asin()
                   : fn == "acos"  ? z.acos()
                   : fn == "acosh" ? z.acosh()
                   : fn == "asinh" ? z.asinh()
                   : fn == "atanh" ? z.atanh()
                   : fn == "sinh"  ? z.sinh()
                   : fn == "cosh"  ? z.cosh()
                   : fn == "tanh"  ? z.tanh()
                   : fn == "sin"   ? z.sin()
                   : fn == "cos"   ? z.cos()
                   : fn == "tan"   ? z.tan()
                   : fn == "atan"  ? z.atan()
                   : fn == "exp"   ? z.exp()
                                   : z.sqrt();
        EXPECT_EQ(r.re.precision(), c.n) << c.fn << "(" << c.label << ")";
        ours.push_back(mpmathref::exactText(r));
        refCases.push_back({c.fn, c.n, {z.re, z.im}});
    }
    // tanh(-900 + 0.7i) lies 2^-2600 from -1: the reference widens its
    // precision while a part sits at a cut
    const std::vector<std::string> want = mpmathref::truncated(refCases, R"PY(
fns = {"ln": mpmath.log, "asin": mpmath.asin, "acos": mpmath.acos, "acosh": mpmath.acosh,
       "asinh": mpmath.asinh, "atanh": mpmath.atanh, "sinh": mpmath.sinh, "cosh": mpmath.cosh,
       "tanh": mpmath.tanh, "sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan, "atan": mpmath.atan,
       "exp": mpmath.exp, "sqrt": mpmath.sqrt}

def evaluate(fn, a):
    z = mpc(a[0], a[1])
    if fn == "angle":
        t = mpmath.arg(z)
        if z.real < 0 and z.imag < 0:
            t += 2 * mp.pi
        return mpc(t, 0)
    return fns[fn](z)
)PY");
    ASSERT_EQ(want.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], want[i]) << items[i].fn << "(" << items[i].label << ")";
}

// Work whose answer the argument's size decides is not done: e^(10^100000)
// has no 32-bit exponent, e^(-10^100000) truncates to 0, and the argument's
// five thousand limbs are never worked.
TEST(FloatExact, HopelessExponentialFailsFirst)
{
    HugeInteger ten(10, 1);
    HugeFloat x(ten.pow(HugeInteger(100000, 1)));
    try {
        (void)huge::exp(x);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "exponent overflow");
    }
    const HugeFloat r = huge::exp(-x);
    EXPECT_TRUE(r.isZero());
    EXPECT_EQ(r.precision(), x.precision());
}

// At the largest precision a float is made at, every shape of its text
// still has the blocks it needs: a fraction below 1/2, which takes a limb
// more than the mantissa, and a far exponent, scaled by powers of ten.
TEST(FloatExact, LargestFloatsPrint)
{
    const int n = huge::kMaxFloatLimbs;
    HugeFloat half = HugeFloat(1, 1).asPrec(n).divPow2(3);
    EXPECT_EQ(half.toString(), "0.125");
    // 3 * 2^-1400000 = 3.0422... * 10^-421442 (mpmath's decimal logarithm),
    // far beyond the mantissa's 64n bits
    HugeFloat far = HugeFloat(3, 1).asPrec(n).divPow2(1400000);
    const std::string t = far.toString();
    EXPECT_EQ(t.substr(0, 17), "10^(-421442)*3.04") << t.substr(0, 40);
    EXPECT_EQ(HugeFloat(1.5, n).toString(), "1.5");
}

// Beyond the table's precision sine, cosine and tangent are truncated
// exactly, also for large and tiny arguments and near a quadrant's end.
TEST(FloatExact, TrigonometricFunctionsBeyondTheTable)
{
    const std::vector<int> precisions = {65, 130};
    const std::vector<const char*> args = {"0.5", "-2", "100.25", "1e6", "-7.75", "0.7853981633974483", "1e-3000",
                                           "1e-40", "3.14159", "-1.5707963267948966"};
    expectTruncated("sin", [](const HugeFloat& x) { return huge::sin(x); }, mpfr_sin, args, precisions);
    expectTruncated("cos", [](const HugeFloat& x) { return huge::cos(x); }, mpfr_cos, args, precisions);
    expectTruncated("tan", [](const HugeFloat& x) { return huge::tan(x); }, mpfr_tan, args, precisions);
}

// The bit-burst series (from kTrigBurstLimbs working limbs) of a reduced
// argument far below 1: x itself, or x some 2^-k from a multiple of pi / 2,
// where the sine, the cosine or the tangent is as small as the distance and
// needs the argument's bits some 64n places below its top, not below 1.
TEST(FloatExact, TrigonometricFunctionsOfSmallReducedArguments)
{
    std::mt19937_64 rng(gmpref::testSeed("FloatExact.SmallReducedArguments"));
    const struct
    {
        const char* name;
        HugeFloat (*ours)(const HugeFloat&);
        MpfrFn1 ref;
    } fns[] = {{"sin", huge::sin, mpfr_sin}, {"cos", huge::cos, mpfr_cos}, {"tan", huge::tan, mpfr_tan}};
    for (int n : {huge::kTrigBurstLimbs, 700}) {
        const HugeFloat halfPi = HugeFloat::pi(n + 2).asPrec(n + 2).divPow2(1);
        for (int quarters : {0, 1, 2, -3}) {
            for (int k : {300, 1000, 4000, 9000, 30000}) {
                HugeFloat d = randomFloat(rng, n, 0);
                d.setExponent(-k);
                const HugeFloat x = (halfPi * HugeFloat(quarters, 1) + d).asPrec(n);
                Mpfr mx(64L * n), want(64L * n);
                toMpfr(x, mx);
                for (const auto& f : fns) {
                    f.ref(want, mx, MPFR_RNDZ);
                    EXPECT_TRUE(sameAs(f.ours(x), want, n))
                        << f.name << " of " << quarters << " pi / 2 + 2^-" << k << " at " << n << " limbs";
                }
            }
        }
    }
}

// Tiny arguments at the short precisions the one-limb path and the table
// serve: sin x and e^x for x < 0 lie just below x and 1, cos x just below
// 1, which those paths once could not tell from x and 1 themselves.
TEST(FloatExact, TinyArgumentsAtShortPrecisions)
{
    if (huge::hugeTrigTable.prec != 64)
        huge::initHugeTables(64);
    const std::vector<int> precisions = {1, 2, 8};
    const std::vector<const char*> args = {"1e-20", "-7e-19", "1e-300", "-1e-3000", "2.5e-17"};
    expectTruncated("sin", [](const HugeFloat& x) { return huge::sin(x); }, mpfr_sin, args, precisions);
    expectTruncated("cos", [](const HugeFloat& x) { return huge::cos(x); }, mpfr_cos, args, precisions);
    expectTruncated("tan", [](const HugeFloat& x) { return huge::tan(x); }, mpfr_tan, args, precisions);
    expectTruncated("exp", [](const HugeFloat& x) { return huge::exp(x); }, mpfr_exp, args, precisions);
}

TEST(FloatExact, ArctangentIsTruncated)
{
    expectTruncated("atan", [](const HugeFloat& x) { return huge::atan(x); }, mpfr_atan,
                    {"0.5", "-3", "20", "0.01", "1", "1e10", "-0.99", "1e-30", "1e-2000", "0.7853981633974483"},
                    {1, 2, 16, 65});
}

// The reciprocal-root iteration fell short by some tens of bits on a few
// large operands made of runs of ones and zeros (one in a few hundred); the
// root must still be MPFR's, truncated, for every pattern and exponent parity.
TEST(FloatExact, SquareRootOfLargeOperandsOfEveryPattern)
{
    std::mt19937_64 rng(5);
    for (int n : {24, 100, 512, 1000}) {
        for (int kind = 0; kind < 6; ++kind) {
            for (int e = -3; e <= 3; ++e) {
                HugeFloat x(1, n);
                uint64_t* m = x.mantissa();
                for (int i = 0; i < n; ++i) {
                    switch (kind) {
                    case 0: m[i] = rng(); break;
                    case 1: m[i] = ~0ull; break;
                    case 2: m[i] = 0; break;
                    case 3: m[i] = (rng() & 1) ? ~0ull << (rng() % 64) : (~0ull >> (rng() % 64)); break;
                    case 4: m[i] = (i == n - 1) ? rng() : ((rng() & 3) ? 0 : rng()); break;
                    default: m[i] = i == 0 ? 1 : 0; break;
                    }
                }
                m[n - 1] |= 0x8000000000000000ull;
                x.setExponent(e);
                Mpfr a(64L * n), ref(64L * n);
                toMpfr(x, a);
                mpfr_sqrt(ref, a, MPFR_RNDZ);
                EXPECT_TRUE(sameAs(x.sqrt(), ref, n)) << "kind " << kind << ", exponent " << e;
            }
        }
    }
}

namespace {

// x as MPFR writes it in hexadecimal ("-0xf.fffp-4"), so that a failure
// shows 1 against 0.fff...f at a glance.
std::string hexText(mpfr_srcptr x)
{
    char* s = nullptr;
    mpfr_asprintf(&s, "%Ra", x);
    std::string out(s);
    mpfr_free_str(s);
    return out;
}

// got against the reference, already truncated at n limbs, by hex text.
void expectSameHex(const HugeFloat& got, mpfr_srcptr ref, int n, const std::string& what)
{
    Mpfr g(64L * n);
    toMpfr(got, g);
    EXPECT_EQ(got.precision(), n) << what;
    EXPECT_EQ(hexText(g), hexText(ref)) << what;
}

// f(x) against MPFR's f truncated at x's precision.
void expectSameHex(const char* name, const HugeFloat& got, MpfrFn1 f, const HugeFloat& x, const std::string& what)
{
    const int n = x.precision();
    Mpfr mx(64L * n), r(64L * n);
    toMpfr(x, mx);
    f(r, mx, MPFR_RNDZ);
    expectSameHex(got, r, n, name + what);
}

// 1 + j units of the last place above 1 (j > 0) or below it (j < 0), at n limbs.
HugeFloat nearOne(int j, int n)
{
    const HugeFloat one(1, n);
    const HugeFloat unit = HugeFloat(std::abs(j), 1).divPow2(j > 0 ? 64 * n - 1 : 64 * n);
    return j > 0 ? one + unit : one - unit;
}

}  // namespace

// Arguments whose results lie just inside +-1 or just off 0 or 1: the
// cosine of a nonzero reduced argument is below 1 in magnitude, the sine of
// a multiple of a rounded pi is small but not 0, a power lies above or below
// 1 as its logarithm is positive or negative, e^x for x near 0 lies on x's
// side of 1. Each is truncated toward zero, never rounded onto the value it
// approaches.
TEST(FloatExact, ResultsNearOneAndZeroKeepTheirSide)
{
    if (huge::hugeTrigTable.prec != 64)
        huge::initHugeTables(64);
    struct Multiple { int k; bool half; };
    const Multiple multiples[] = {{1, false}, {2, false}, {3, false}, {4, false}, {-10, false},
                                  {1, true},  {3, true},  {5, true},  {-7, true}};
    for (int n = 1; n <= 64; ++n) {
        for (const Multiple& m : multiples) {
            HugeFloat x = HugeFloat::pi(n).asPrec(n) * HugeFloat(m.k, 1);
            if (m.half)
                x = x / HugeFloat(2, 1);
            const std::string what =
                "(pi(" + std::to_string(n) + ") * " + std::to_string(m.k) + (m.half ? " / 2)" : ")");
            expectSameHex("sin", huge::sin(x), mpfr_sin, x, what);
            expectSameHex("cos", huge::cos(x), mpfr_cos, x, what);
            expectSameHex("tan", huge::tan(x), mpfr_tan, x, what);
        }
    }
    for (int n : {1, 2, 3, 16, 64}) {
        for (int j : {-3, -2, -1, 1, 2, 3}) {
            const HugeFloat x = nearOne(j, n);
            const std::string at = std::to_string(j) + " units from 1, " + std::to_string(n) + " limbs";
            Mpfr mx(64L * n), my(64L * n), r(64L * n);
            toMpfr(x, mx);
            for (const char* y : {"0.5", "-0.5", "1.5", "2.5", "-0.25", "3.75", "0.001", "1000.5", "3", "-2"}) {
                const HugeFloat fy = fromText(y, n);
                toMpfr(fy, my);
                mpfr_pow(r, mx, my, MPFR_RNDZ);
                expectSameHex(huge::pow(x, fy), r, n, "pow(" + at + ", " + y + ")");
            }
            // e^x for x a few units of 1's last place, or of x^2's, from 0
            for (int64_t shift : {int64_t(64) * n - 1, int64_t(64) * n, int64_t(64) * n + 1, int64_t(32) * n}) {
                const HugeFloat e = HugeFloat(j, n).divPow2(static_cast<uint32_t>(shift));
                expectSameHex("exp", huge::exp(e), mpfr_exp, e,
                              "(" + std::to_string(j) + " * 2^-" + std::to_string(shift) + ")");
            }
        }
    }
    // Powers that are exact stay exact.
    struct Exact { const char* x; const char* y; };
    for (const Exact& c : {Exact{"9", "0.5"}, Exact{"2.25", "1.5"}, Exact{"0.0625", "-0.25"}, Exact{"1", "0.3"},
                           Exact{"4", "2.5"}, Exact{"6.25", "-1.5"}}) {
        for (int n : {1, 2, 16}) {
            const HugeFloat x = fromText(c.x, n), y = fromText(c.y, n);
            Mpfr mx(64L * n), my(64L * n), r(64L * n);
            toMpfr(x, mx);
            toMpfr(y, my);
            mpfr_pow(r, mx, my, MPFR_RNDZ);
            expectSameHex(huge::pow(x, y), r, n, std::string("pow(") + c.x + ", " + c.y + ")");
        }
    }
}

// The arcsine and the arccosine near 0, at and next to +-1 (where 1 - x
// must be formed exactly, or the arccosine's small result loses its bits),
// at and beside +-0.5, where the method changes, and tiny (the square of
// the last beyond the exponent range), from the one-limb path to a
// thousand limbs.
TEST(FloatExact, ArcsineAndArccosineAreTruncated)
{
    const char* const texts[] = {"0.5",   "-0.5",          "1",
                                 "-1",    "0.3",           "-0.7",
                                 "1e-10", "-1e-30",        "1e-300",
                                 "0.1",   "0.99999999999", "-0.9999999999999999999999999",
                                 "0.50000000000000000001", "-0.49999999999999999999",
                                 "1e-300000000",           "-1e-300000000"};
    for (int n : {1, 2, 8, 64, 1000}) {
        std::vector<std::pair<std::string, HugeFloat>> args;
        for (const char* t : texts)
            args.emplace_back(t, fromText(t, n));
        for (int j : {-1, -2, -3}) {
            const std::string units = std::to_string(-j) + " units below 1";
            args.emplace_back(units, nearOne(j, n));
            args.emplace_back("-(" + units + ")", -nearOne(j, n));
        }
        for (const auto& a : args) {
            const std::string what = "(" + a.first + ") at " + std::to_string(n) + " limbs";
            expectSameHex("asin", huge::asin(a.second), mpfr_asin, a.second, what);
            expectSameHex("acos", huge::acos(a.second), mpfr_acos, a.second, what);
        }
    }
}

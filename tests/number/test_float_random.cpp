// Random cases per area at 1, 2, 8 and 64 limbs, every result truncated to
// the last bit: logarithms to a base and log10, |z|,
// complex powers with real and complex exponents, complex logarithms to a
// base, ln near |z| = 1, atanh beside +-1 and atan beside +-i. Real values
// are checked against MPFR rounded toward zero, complex ones against
// mpmath at four times the bits, truncated by hand. Values that are floats
// (exact logarithms and powers) have tables of their own, built from their
// exact answers. NORIK_FLOAT_CASES multiplies the random cases of a run;
// NORIK_TEST_SEED replays one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FloatRef.h"
#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "MpmathRef.h"

using huge::HugeFloat;
using huge::HugeImag;
using huge::HugeInteger;
using namespace floatref;

namespace {

const int kLimbs[] = {1, 2, 8, 64};

// Random cases per area at n limbs.
int caseCount(int n)
{
    int scale = 1;
    if (const char* env = std::getenv("NORIK_FLOAT_CASES"))
        scale = std::max(1, std::atoi(env));
    return scale * (n >= 64 ? 2 : n >= 8 ? 4 : 8);
}

class FloatRandom : public ::testing::Test
{
protected:
    void SetUp() override { huge::initHugeTables(64); }
};

// A float of n limbs with a random mantissa pattern, exponent in
// [-range, range], positive.
HugeFloat positive(std::mt19937_64& rng, int n, int range)
{
    return randomFloat(rng, n, range).abs();
}

// A part that is sometimes 0, sometimes tiny against 1, else ordinary.
HugeFloat part(std::mt19937_64& rng, int n)
{
    switch (rng() % 6) {
    case 0: return HugeFloat(0, n);
    case 1: return randomFloat(rng, n, 4).divPow2(static_cast<uint32_t>(40 + rng() % 200));
    default: return randomFloat(rng, n, 6);
    }
}

// The exponent k of x = 2^k, or none when x is no power of two.
std::optional<long> powerOfTwo(mpfr_srcptr x)
{
    Mpfr m(mpfr_get_prec(x));
    mpfr_set(m, x, MPFR_RNDN);
    const long k = mpfr_get_exp(m) - 1;
    mpfr_mul_2si(m, m, -k, MPFR_RNDN);
    if (mpfr_cmp_ui(m, 1) != 0)
        return std::nullopt;
    return k;
}

// log(x) / log(b) rounded toward zero at 64n bits; the working precision
// grows until the approximation shows the side of the cut. (The exact
// cases random operands meet are two powers of two.)
void logToBase(mpfr_ptr out, const HugeFloat& x, const HugeFloat& b, int n)
{
    // Powers of one number have a rational logarithm, at which no
    // precision of the quotient of two logarithms can be rounded: the
    // quotient of the exponents is the exact value, rounded once.
    {
        Mpfr mx(64L * std::max(x.precision(), 1)), mb(64L * std::max(b.precision(), 1));
        toMpfr(x, mx);
        toMpfr(b, mb);
        const std::optional<long> kx = powerOfTwo(mx), kb = powerOfTwo(mb);
        if (kx && kb && *kb != 0) {
            Mpfr num(64), den(64);
            mpfr_set_si(num, *kx, MPFR_RNDN);
            mpfr_set_si(den, *kb, MPFR_RNDN);
            mpfr_div(out, num, den, MPFR_RNDZ);
            return;
        }
    }
    for (long bits = 4 * 64L * n + 128;; bits *= 2) {
        Mpfr mx(64L * std::max(x.precision(), 1)), mb(64L * std::max(b.precision(), 1)), lx(bits), lb(bits), q(bits);
        toMpfr(x, mx);
        toMpfr(b, mb);
        mpfr_log(lx, mx, MPFR_RNDN);
        mpfr_log(lb, mb, MPFR_RNDN);
        mpfr_div(q, lx, lb, MPFR_RNDN);
        if (mpfr_can_round(q, bits - 8, MPFR_RNDN, MPFR_RNDZ, 64L * n) || bits > 200000) {
            mpfr_set(out, q, MPFR_RNDZ);
            return;
        }
    }
}

// Whether either part of an exact text "m e m e" is a nonzero mantissa of
// at most 40 significant bits.
bool shortFloat(const std::string& parts)
{
    std::istringstream in(parts);
    bool found = false;
    for (int i = 0; i < 2; ++i) {
        std::string m, e;
        in >> m >> e;
        mpz_t z;
        mpz_init_set_str(z, m.c_str(), 10);
        if (mpz_sgn(z) != 0 && mpz_sizeinbase(z, 2) - mpz_scan1(z, 0) <= 40)
            found = true;
        mpz_clear(z);
    }
    return found;
}

// +-c1 / c2 of two MPFR constants (pi, ln 2), rounded toward zero into out.
void constantQuotient(mpfr_ptr out, int (*c1)(mpfr_ptr, mpfr_rnd_t), int (*c2)(mpfr_ptr, mpfr_rnd_t), bool negative)
{
    Mpfr a(512), b(512);
    c1(a, MPFR_RNDN);
    c2(b, MPFR_RNDN);
    mpfr_div(a, a, b, MPFR_RNDN);
    if (negative)
        mpfr_neg(a, a, MPFR_RNDN);
    mpfr_set(out, a, MPFR_RNDZ);
}

}  // namespace

// log(b, x) and log10 x against MPFR, x and b of any size on either side
// of 1 (b near 1 too), at the larger of the two precisions.
TEST_F(FloatRandom, LogarithmsToABase)
{
    std::mt19937_64 rng(gmpref::testSeed("log base"));
    for (int n : kLimbs) {
        for (int i = 0; i < caseCount(n); ++i) {
            const HugeFloat x = positive(rng, n, 300);
            HugeFloat b = positive(rng, 1 + static_cast<int>(rng() % n), i % 3 == 0 ? 0 : 40);
            if (b.isOne())
                b = HugeFloat(3, 1);
            Mpfr ref(64L * n);
            logToBase(ref, x, b, n);
            EXPECT_TRUE(sameAs(x.log(b), ref, n)) << "log(" << b.toString() << ", " << x.toString() << ")";
            Mpfr mx(64L * n), ten(64L * n);
            toMpfr(x, mx);
            mpfr_log10(ten, mx, MPFR_RNDZ);
            EXPECT_TRUE(sameAs(x.log10(), ten, n)) << "log10(" << x.toString() << ")";
        }
    }
    // the case the differential run found: log(10, 3) at one limb
    Mpfr ref(64);
    logToBase(ref, HugeFloat(3, 1), HugeFloat(10, 1), 1);
    EXPECT_TRUE(sameAs(HugeFloat(3, 1).log(HugeFloat(10, 1)), ref, 1));
}

// Logarithms whose value is a float come out exact, from bases that are
// powers (4^1.5 = 8, 3^(2^-3) = 3^0.125) and powers of two; their exact
// values are built from the cases.
TEST_F(FloatRandom, LogarithmsThatAreFloats)
{
    // log(c^n, c^m) = m / n; 1 / c^-m is a float for c a power of two
    struct Case { long c, m, n; };
    const Case cases[] = {{2, 3, 1}, {2, 3, 2}, {2, -3, 4}, {3, 50, 1}, {3, 1, 8}, {10, 5, 1}, {10, 3, 2},
                          {7, 9, 4}, {4, -5, 2}, {9, 3, 2},  {6, 40, 16}, {3, 100, 64}, {8, 1, 3}, {2, 102, 17}};
    for (int limbs : {1, 2, 8}) {
        for (const Case& c : cases) {
            HugeInteger C(static_cast<int64_t>(c.c), 1);
            const HugeFloat cm = HugeFloat(C.pow(HugeInteger(static_cast<int64_t>(std::labs(c.m)), 1)));
            const HugeFloat x = (c.m < 0 ? HugeFloat(1, 1) / cm : cm).asPrec(limbs);
            const HugeFloat b = HugeFloat(C.pow(HugeInteger(static_cast<int64_t>(c.n), 1))).asPrec(limbs);
            if (!(cm.asPrec(limbs) == cm) || !(HugeFloat(C.pow(HugeInteger(static_cast<int64_t>(c.n), 1))) == b))
                continue;  // c^m or c^n has more bits than the limbs hold: no exact case
            Mpfr want(64L * limbs);
            mpfr_set_si(want, c.m, MPFR_RNDN);
            mpfr_div_si(want, want, c.n, MPFR_RNDZ);
            EXPECT_TRUE(sameAs(x.log(b), want, limbs)) << "log(" << c.c << "^" << c.n << ", " << c.c << "^" << c.m << ")";
        }
        // log10 of a power of ten
        const HugeFloat thousand = HugeFloat(1000, limbs);
        EXPECT_TRUE(thousand.log10() == HugeFloat(3, 1));
        EXPECT_EQ(thousand.log10().precision(), limbs);
    }
}

// An exact power x0 = C^j of a base b = C^e and the floats next to it both
// ways: log_b x0 is j / e (a float in every case here), and next to x0 the
// logarithm lies a hair off it (about a unit of its last place over ln x0)
// and truncates to the side it lies on, which the check for exact values
// must not take for j / e. Bases of one and of several limbs (2^17 and
// 3^100 need 1 and 3; 2^17 also held at 3), x of 1, 2, 8 and 64 limbs.
TEST_F(FloatRandom, LogarithmsNextToExactValues)
{
    struct Case { long c, e, j; int baseLimbs = 1; };
    // C^j for j < 0 only with C = 2, where it is a float
    const Case cases[] = {{2, 17, 102}, {2, 17, -34}, {2, 17, 17 * 40}, {2, 17, 102, 3}, {2, 16, 24}, {2, 16, -8},
                          {2, -3, 12},  {2, 1, 1000}, {3, 5, 30},       {3, 4, 6},       {3, 4, 2},   {10, 2, 3},
                          {10, 1, 20},  {7, 30, 15},  {7, 30, 60},      {3, 100, 50},    {3, 100, 150}};
    auto power = [](long c, long j) {
        const HugeFloat cj(HugeInteger(static_cast<int64_t>(c), 1).pow(HugeInteger(static_cast<int64_t>(std::labs(j)), 1)));
        return j < 0 ? HugeFloat(1, 1) / cj : cj;
    };
    for (int limbs : {1, 2, 8, 64}) {
        for (const Case& c : cases) {
            const HugeFloat x0 = power(c.c, c.j), b0 = power(c.c, c.e);
            const int bl = std::max(c.baseLimbs, static_cast<int>(b0.precision()));
            if (!(x0.asPrec(limbs) == x0) || !(b0.asPrec(bl) == b0))
                continue;  // C^j or C^e has more bits than the limbs hold
            const HugeFloat x = x0.asPrec(limbs), b = b0.asPrec(bl);
            // one unit of x's last place; half of it below a power of two
            HugeFloat unit(1, 1), below(1, 1);
            unit.setExponent(static_cast<int32_t>(x.exponent() + 1 - 64 * limbs));
            HugeFloat mantissa(x);
            mantissa.setExponent(0);
            below.setExponent(mantissa.isOne() ? unit.exponent() - 1 : unit.exponent());
            const int p = std::max(limbs, bl);
            Mpfr exact(64L * p);
            mpfr_set_si(exact, c.j, MPFR_RNDN);
            mpfr_div_si(exact, exact, c.e, MPFR_RNDZ);
            EXPECT_TRUE(sameAs(x.log(b), exact, p)) << "log(" << c.c << "^" << c.e << ", " << c.c << "^" << c.j << ")";
            for (const HugeFloat& near : {(x - below).asPrec(limbs), (x + unit).asPrec(limbs)}) {
                ASSERT_FALSE(near == x);
                Mpfr ref(64L * p);
                logToBase(ref, near, b, p);
                EXPECT_TRUE(sameAs(near.log(b), ref, p))
                    << "log(" << c.c << "^" << c.e << ", " << near.toString() << ") at " << limbs << " limbs";
                if (c.c == 10 && c.e == 1) {
                    Mpfr mx(64L * limbs), ten(64L * limbs);
                    toMpfr(near, mx);
                    mpfr_log10(ten, mx, MPFR_RNDZ);
                    EXPECT_TRUE(sameAs(near.log10(), ten, limbs)) << "log10(" << near.toString() << ")";
                }
            }
        }
    }
}

// |z| is the exact modulus truncated, an axis point's other part exactly.
TEST_F(FloatRandom, Modulus)
{
    std::mt19937_64 rng(gmpref::testSeed("abs"));
    for (int n : kLimbs) {
        for (int i = 0; i < 2 * caseCount(n); ++i) {
            const HugeImag z(part(rng, n), part(rng, 1 + static_cast<int>(rng() % n)));
            Mpfr a(64L * n), b(64L * n), ref(64L * n);
            toMpfr(z.re, a);
            toMpfr(z.im, b);
            mpfr_hypot(ref, a, b, MPFR_RNDZ);
            EXPECT_TRUE(sameAs(z.abs(), ref, n)) << z.toString();
        }
    }
    EXPECT_TRUE(HugeImag(HugeFloat(0.1, 1), HugeFloat(0, 1)).abs() == HugeFloat(0.1, 1));
    EXPECT_TRUE(HugeImag(HugeFloat(3, 2), HugeFloat(-4, 1)).abs() == HugeFloat(5, 1));
}

// Complex powers, logarithms to a base, ln near |z| = 1, atanh beside +-1
// and atan beside +-i, against mpmath. atanh and atan follow their
// definitions (ln(1 + z) - ln(1 - z)) / 2 and -i atanh(iz) with principal
// logarithms.
TEST_F(FloatRandom, ComplexFunctionsAgainstMpmath)
{
    std::mt19937_64 rng(gmpref::testSeed("complex"));
    std::vector<mpmathref::Case> cases;
    std::vector<std::string> ours;
    auto add = [&](const std::string& fn, int n, std::vector<HugeFloat> args, const HugeImag& r) {
        EXPECT_EQ(r.re.precision(), n) << fn;
        EXPECT_EQ(r.im.precision(), n) << fn;
        ours.push_back(mpmathref::exactText(r));
        cases.push_back({fn, n, std::move(args)});
    };
    for (int n : kLimbs) {
        for (int i = 0; i < caseCount(n); ++i) {
            const HugeImag z(part(rng, n), part(rng, n));
            if (z.isZero())
                continue;
            // real exponents of any size, no whole or half ones
            HugeFloat y = randomFloat(rng, n, 5);
            if (y.mulPow2(1).isInteger())
                y = y + HugeFloat(0.375, 1);
            add("powr", n, {z.re, z.im, y}, z.pow(y));
            // (powers of +-1 and +-i, whose parts can be exactly 0, are in
            // the exact table: mpmath leaves a trace of its pi there)
            const HugeImag w(randomFloat(rng, n, 3), randomFloat(rng, n, 3));
            if (!((z.re.isZero() && z.im.abs().isOne()) || (z.im.isZero() && z.re.abs().isOne())))
                add("powc", n, {z.re, z.im, w.re, w.im}, z.pow(w));
            const HugeImag b(part(rng, n), part(rng, n));
            if (!b.isZero() && !(b.re.isOne() && b.im.isZero()))
                add("log", n, {z.re, z.im, b.re, b.im}, z.log(b));
            // ln near |z| = 1: a point on the unit circle cut to n limbs, and
            // 1 + 2^-k i for k from 1 to 64n
            const HugeFloat t = randomFloat(rng, n, 0).abs().divPow2(1);  // an angle in [0.5, 1)
            const HugeImag u(huge::cos(t), huge::sin(t));
            add("ln", n, {u.re, u.im}, u.ln());
            const HugeImag v(HugeFloat(1, n), HugeFloat(1, n).divPow2(static_cast<uint32_t>(1 + rng() % (64 * n))));
            add("ln", n, {v.re, v.im}, v.ln());
            // atanh beside +-1 and atan beside +-i
            const HugeFloat small = HugeFloat(1, n).divPow2(static_cast<uint32_t>(1 + rng() % (64 * n + 200)));
            const HugeFloat one = (rng() & 1) ? HugeFloat(1, n) : HugeFloat(-1, n);
            const HugeFloat side = (rng() & 1) ? small : -small;
            const HugeImag nearOne(one + randomFloat(rng, n, 0).abs() * small.divPow2(3), side);
            add("atanh", n, {nearOne.re, nearOne.im}, nearOne.atanh());
            const HugeImag nearI(side, one);
            add("atan", n, {nearI.re, nearI.im}, nearI.atan());
        }
    }
    // the cases the differential run found
    const int n8 = 8;
    const HugeImag real(-(HugeFloat(1, n8) + HugeFloat(3, 1).divPow2(100)), HugeFloat(0, 1));
    add("atanh", n8, {real.re, real.im}, real.atanh());
    const HugeImag a(HugeFloat(1, 1).divPow2(1024), HugeFloat(1, 1));
    add("atan", 1, {a.re, a.im}, a.atan());
    const HugeImag h(HugeFloat(-1, 1), HugeFloat(1, 1).divPow2(300));
    add("atanh", 1, {h.re, h.im}, h.atanh());
    add("ln", 1, {HugeFloat(1, 1), h.im}, HugeImag(HugeFloat(1, 1), h.im).ln());
    // a base just off 1 whose logarithm's ratio looks like a huge exponent
    // of a wide power, whose size must not overflow on the way
    const int n100 = 100;
    const HugeImag wide(HugeFloat(1, n100).mulPow2(619000000), HugeFloat(0, n100));
    const HugeImag offOne(HugeFloat(1, 1) + HugeFloat(1, 1).divPow2(21), HugeFloat(1, 1).divPow2(11000));
    add("log", n100, {wide.re, wide.im, offOne.re, offOne.im}, wide.log(offOne));
    const HugeImag b34(HugeFloat(3, 1), HugeFloat(4, 1));
    add("powr", 1, {b34.re, b34.im, HugeFloat(1.25, 1)}, b34.pow(HugeFloat(1.25, 1)));

    const std::vector<std::string> want = mpmathref::truncated(cases, R"PY(
def atanh(z):
    return (mpmath.log(1 + z) - mpmath.log(1 - z)) / 2

def evaluate(fn, a):
    z = mpc(a[0], a[1])
    if fn == "powr":
        return mpmath.power(z, a[2])
    if fn == "powc":
        return mpmath.power(z, mpc(a[2], a[3]))
    if fn == "log":
        return mpmath.log(z) / mpmath.log(mpc(a[2], a[3]))
    if fn == "ln":
        return mpmath.log(z)
    if fn == "atanh":
        return atanh(z)
    return -1j * atanh(1j * z)
)PY");
    ASSERT_EQ(want.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        // a part of a few dozen bits is an exact value (random parts made
        // z = b^q or a root exact), which the tables below check
        if (shortFloat(ours[i]))
            continue;
        std::string args;
        for (const HugeFloat& x : cases[i].args)
            args += " " + mpmathref::exactText(x);
        EXPECT_EQ(ours[i], want[i]) << cases[i].fn << " at " << cases[i].limbs << " limbs:" << args;
    }
}

// Powers and logarithms whose parts are floats or 0, from their exact
// answers: roots that are exact, powers of numbers on an axis or a
// diagonal, logarithms whose value is a power's exponent.
TEST_F(FloatRandom, ComplexValuesThatAreFloats)
{
    auto c = [](double re, double im, int n = 1) { return HugeImag(HugeFloat(re, n), HugeFloat(im, n)); };
    auto same = [](const HugeImag& got, const HugeImag& want) {
        return got.re == want.re && got.im == want.im;
    };
    struct PowCase { HugeImag z; double y; HugeImag want; };
    const PowCase powers[] = {
        {c(-4, 0), 0.5, c(0, 2)},     {c(3, 4), 0.5, c(2, 1)},       {c(-4, 0), 0.25, c(1, 1)},
        {c(-4, 0), 1.5, c(0, -8)},    {c(3, 4), 2.5, c(-38, 41)},    {c(-4, 0), -0.5, c(0, -0.5)},
        {c(0, 2), 0.5, c(1, 1)},      {c(-4, 0), 0.75, c(-2, 2)},   {c(0, 0), 0.5, c(0, 0)},
        {c(1, 1), 2, c(0, 2)},        {c(1, 1), -3, c(-0.25, -0.25)}, {c(2, 3), 3, c(-46, 9)},
        {c(0, -2), 3, c(0, 8)},       {c(-1, 1), 5, c(4, -4)},       {c(-2, -2), -2, c(0, -0.125)},
    };
    for (int n : {1, 2, 8}) {
        for (const PowCase& p : powers) {
            const HugeImag z(p.z.re.asPrec(n), p.z.im.asPrec(n));
            const HugeImag r = z.pow(HugeFloat(p.y, 1));
            EXPECT_TRUE(same(r, p.want)) << z.toString() << " ^ " << p.y << " = " << r.toString() << " at " << n;
            EXPECT_EQ(r.re.precision(), n);
        }
    }
    // a power of a diagonal point beyond 2^31: (0.75 + 0.75i)^(2^33) =
    // 1.125^(2^32), though 0.75^(2^33) is far below the smallest float
    const HugeImag far = c(0.75, 0.75).pow(HugeInteger(int64_t(1) << 33, 1));
    EXPECT_TRUE(far.im.isZero()) << far.toString();
    Mpfr nine8(64), farRef(64);
    mpfr_set_d(nine8, 1.125, MPFR_RNDN);
    mpfr_pow_ui(farRef, nine8, 1ul << 32, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(far.re, farRef, 1));
    // (-4.0) ** 0.5 is sqrt(-4.0)
    EXPECT_TRUE(same(c(-4, 0).pow(HugeFloat(0.5, 1)), c(-4, 0).sqrt()));
    // -1 and i to complex powers: e^(-d j pi / 2) on an axis
    const HugeImag minusOne = c(-1, 0);
    const HugeImag r = minusOne.pow(c(0.5, 1));
    EXPECT_TRUE(r.re.isZero()) << r.toString();
    Mpfr ref(64);
    mpfr_const_pi(ref, MPFR_RNDN);
    Mpfr wide(512);
    mpfr_const_pi(wide, MPFR_RNDN);
    mpfr_neg(wide, wide, MPFR_RNDN);
    mpfr_exp(wide, wide, MPFR_RNDN);
    mpfr_set(ref, wide, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(r.im, ref, 1)) << "(-1)^(0.5 + i)";
    // (-i)^(-2 + di) = e^(d pi / 2) e^(i pi) lies on the negative axis (d = 1.5)
    const HugeImag neg = c(0, -1).pow(c(-2, 1.5));
    EXPECT_TRUE(neg.im.isZero() && neg.re.isNegative()) << neg.toString();
    mpfr_const_pi(wide, MPFR_RNDN);
    mpfr_mul_d(wide, wide, 0.75, MPFR_RNDN);
    mpfr_exp(wide, wide, MPFR_RNDN);
    mpfr_neg(wide, wide, MPFR_RNDN);
    mpfr_set(ref, wide, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(neg.re, ref, 1)) << "(-i)^(-2 + 1.5i)";

    struct LogCase { HugeImag z, b, want; };
    const LogCase logs[] = {
        {c(0, 1), c(0, 1), c(1, 0)},   {c(-1, 0), c(0, 1), c(2, 0)},   {c(0, 1), c(-1, 0), c(0.5, 0)},
        {c(0, -1), c(0, 1), c(-1, 0)}, {c(-1, 0), c(0, -1), c(-2, 0)},
        {c(0, 8), c(2, 2), c(2, 0)},   {c(-4, 0), c(0, 2), c(2, 0)},   {c(18, 26), c(3, 1), c(3, 0)},
        {c(-0.25, -0.25), c(1, 1), c(-3, 0)}, {c(1, 0), c(5, 7), c(0, 0)},
    };
    for (int n : {1, 2}) {
        for (const LogCase& l : logs) {
            const HugeImag z(l.z.re.asPrec(n), l.z.im.asPrec(n));
            const HugeImag got = z.log(l.b);
            EXPECT_TRUE(same(got, l.want)) << "log(" << l.b.toString() << ", " << z.toString() << ") = " << got.toString();
        }
    }
    // a unit base: the real part of log(i, 1 + i) is exactly 1/2, the
    // imaginary part -ln 2 / pi
    const HugeImag half = c(1, 1).log(c(0, 1));
    EXPECT_TRUE(half.re == HugeFloat(0.5, 1)) << half.toString();
    Mpfr want(64);
    constantQuotient(want, mpfr_const_log2, mpfr_const_pi, true);
    EXPECT_TRUE(sameAs(half.im, want, 1)) << half.toString();
    // log(3 + i, 18 + 26i)... the other way round is 1/3, truncated
    const HugeImag third = c(3, 1).log(c(18, 26));
    Mpfr t(64);
    mpfr_set_ui(t, 1, MPFR_RNDN);
    mpfr_div_ui(t, t, 3, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(third.re, t, 1));
    EXPECT_TRUE(third.im.isZero());
    // a real base: the real part exact (log(2, -8) = 3 + pi / ln 2 i)
    const HugeImag l = c(-8, 0).log(c(2, 0));
    EXPECT_TRUE(l.re == HugeFloat(3, 1)) << l.toString();
    Mpfr piOverLn2(64);
    constantQuotient(piOverLn2, mpfr_const_pi, mpfr_const_log2, false);
    EXPECT_TRUE(sameAs(l.im, piOverLn2, 1)) << l.toString();
    EXPECT_TRUE(c(3, 4).log(c(5, 0)).re == HugeFloat(1, 1));  // |3 + 4i| = 5
}

// Every float function computes at the largest precision a float is made
// at: exp, ln and sin against MPFR.
TEST_F(FloatRandom, FunctionsAtTheLargestPrecision)
{
    const int n = huge::kMaxFloatLimbs;
    const HugeFloat x = HugeFloat(2, n).sqrt().divPow2(2) + HugeFloat(1, 1);  // 1.353...
    Mpfr mx(64L * n), ref(64L * n);
    toMpfr(x, mx);
    mpfr_exp(ref, mx, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(huge::exp(x), ref, n)) << "exp";
    mpfr_log(ref, mx, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(x.ln(), ref, n)) << "ln";
    mpfr_sin(ref, mx, MPFR_RNDZ);
    EXPECT_TRUE(sameAs(huge::sin(x), ref, n)) << "sin";
}

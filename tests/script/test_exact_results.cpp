// Exact results as scripts see them: bit operations on values whatever limb
// counts they are held in, the float remainder, results at the size limit,
// the exact hex text, and the two documented rules (shift counts, the
// exponent inside a modulus context), each against Python.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "HugeVariant.h"
#include "XException.h"
#include "XScript.h"
#include "python_ref.h"
#include "test_seed.h"

namespace {

std::string runScript(const std::string& text)
{
    huge::XScript script(text);
    script.compile();
    return script.run(nullptr).toString();
}

std::string errorOf(const std::string& text)
{
    try {
        runScript(text);
    } catch (const xstd::XExceptionItems& e) {
        return e.items().front().mess();
    }
    return "no error";
}

struct Case
{
    std::string script;
    std::string python;  // an expression whose str() is the script's text
};

void expectAsPython(const std::vector<Case>& cases, const std::string& prelude = std::string())
{
    std::string py = prelude;
    for (const Case& c : cases)
        py += "print(" + c.python + ")\n";
    std::istringstream want(pyref::run(py));
    for (const Case& c : cases) {
        std::string expected;
        std::getline(want, expected);
        try {
            EXPECT_EQ(runScript(c.script), expected) << c.script.substr(0, 200);
        } catch (const xstd::XExceptionItems& e) {
            ADD_FAILURE() << c.script.substr(0, 200) << ": " << e.toString();
        }
    }
}

// The bit operations of the design on Python ints: two non-negative
// operands as Python combines them; with a negative one the magnitudes'
// significant limbs, the shorter widened by its top bit, | and & positive,
// ^| with the sign of the longer operand (the left one on equal lengths).
const char* const kBitReference = R"(def limbs(x):
    return max(1, (abs(x).bit_length() + 63) // 64)
def widened(x, n):
    m, k = abs(x), limbs(x)
    if (m >> (64 * k - 1)) & 1:
        m |= ((1 << (64 * (n - k))) - 1) << (64 * k)
    return m
def bit(a, b, op):
    if a >= 0 and b >= 0:
        return a | b if op == '|' else a & b if op == '&' else a ^ b
    n = max(limbs(a), limbs(b))
    x, y = widened(a, n), widened(b, n)
    r = x | y if op == '|' else x & y if op == '&' else x ^ y
    if op == '^' and (a if limbs(a) >= limbs(b) else b) < 0:
        r = -r
    return r
def comp(a):
    r = abs(a) ^ ((1 << (64 * limbs(a))) - 1)
    return -r if a < 0 else r
)";

// The value v written so that the script holds it in more limbs than it
// needs (a shift back, a product by 1, a difference), or plainly.
std::string heldLoosely(const std::string& v, int form)
{
    switch (form) {
    case 0: return "((" + v + ") << 128 >> 128)";
    case 1: return "((" + v + ") * 1)";
    case 2: return "((" + v + ") + 2 ** 8192 - 2 ** 8192)";
    default: return "(" + v + ")";
    }
}

TEST(ExactResults, BitOperationsMatchPython)
{
    const uint64_t seed = testseed::testSeed("ExactResults.BitOperationsMatchPython");
    std::mt19937_64 rng(seed);
    const int sizes[] = {1, 2, 8, 64};
    std::vector<Case> cases = {
        {"0x8000000000000000 | 0x10000000000000000", "0x8000000000000000 | 0x10000000000000000"},
        {"(1 << 128) & 0xFFFFFFFFFFFFFFFF", "(1 << 128) & 0xFFFFFFFFFFFFFFFF"},
        {"((1 << 128) | 0xFFFFFFFFFFFFFFFF) == ((1 << 128) | (2 ** 64 - 1))", "'true'"},
        {"~0xFFFFFFFFFFFFFFFF == ~(2 ** 64 - 1)", "'true'"},
        {"(-6) ^| 3", "-5"},
        {"3 ^| (-6)", "5"},
        {"(-1) ^| 2 ** 64", "bit(-1, 2 ** 64, '^')"},
        {"2 ** 64 ^| (-1)", "bit(2 ** 64, -1, '^')"},
        // zeros that kept the dividend's minus sign are zero
        {"~((-5) % 5)", "comp(0)"},
        {"~((-7) >> 3)", "comp(0)"},
        {"~(-(2 ** 64) >> 65)", "comp(0)"},
    };
    for (int i = 0; i < 48; ++i) {
        std::string v[2];
        for (std::string& s : v) {
            const int bits = 64 * sizes[rng() % 4];
            s = "2 ** " + std::to_string(bits - 1 - static_cast<int>(rng() % 40)) + " - " + std::to_string(rng() % 1000003);
            if (rng() % 4 == 0)
                s = "-(" + s + ")";
        }
        const std::string a = heldLoosely(v[0], static_cast<int>(rng() % 4));
        const std::string b = heldLoosely(v[1], static_cast<int>(rng() % 4));
        const std::string pa = "(" + v[0] + ")", pb = "(" + v[1] + ")";
        cases.push_back({a + " | " + b, "bit(" + pa + ", " + pb + ", '|')"});
        cases.push_back({a + " & " + b, "bit(" + pa + ", " + pb + ", '&')"});
        cases.push_back({a + " ^| " + b, "bit(" + pa + ", " + pb + ", '^')"});
        cases.push_back({"~" + a, "comp(" + pa + ")"});
    }
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    expectAsPython(cases, kBitReference);
}

// The remainder of floats is exact whatever the quotient; results that fit
// in 20,799 limbs are computed; what does not fit keeps the size error.
TEST(ExactResults, RemainderAndSizeLimitMatchPython)
{
    expectAsPython({
        {"(2.0 ** 100) % 3.0", "2 ** 100 % 3"},
        {"(2.0 ** 70) % 10.0", "2 ** 70 % 10"},
        {"(2.0 ** 100) % 3", "2 ** 100 % 3"},
        {"(-(2.0 ** 200)) % 7.0", "-(2 ** 200 % 7)"},
        {"(2 ** (64 * 20798)).size", "20799"},
        {"(2 ** 1331135).size", "20799"},
        {"(2 ** 1331072 + 1) % 1000000007", "(2 ** 1331072 + 1) % 1000000007"},
        {"var x = 2 ** 1331135 - 1; x * 1 == x", "'true'"},
        {"var x = 2 ** 1331000 + 1; lcm(x, 2) % 1000000007", "2 * (2 ** 1331000 + 1) % 1000000007"},
    });
    EXPECT_EQ(errorOf("2 ** 1331136"), "Number size must less than 20800");
    EXPECT_EQ(errorOf("var x = 2 ** 1331135; x * 2"), "Number size must less than 20800");
}

// Long literals wherever a statement may start or an operand stand: the
// compiler reads a statement's first token twice (to tell the statement's
// kind, then as the expression's operand), and a long one is kept between
// the two reads. Two different long literals in a row must each be read as
// itself, from where it stands.
TEST(ExactResults, LongLiteralsWhereverTheyStand)
{
    std::string d1 = "1", d2(1400, '9'), s(1500, 'x');
    for (int i = 0; i < 150; ++i)
        d1 += "2345678901";
    d2 += "1";
    const std::string prelude = "d1 = int('" + d1 + "')\nd2 = int('" + d2 + "')\n";
    expectAsPython(
        {
            {d1 + " % 1000003", "d1 % 1000003"},
            {"  /* a comment */ " + d1 + " - " + d2, "d1 - d2"},
            {d1 + "; " + d2, "d2"},
            {d2 + ";\n  " + d1 + " % 97", "d1 % 97"},
            {"var a = " + d1 + "; a % 97", "d1 % 97"},
            {"(" + d1 + ") + " + d2, "d1 + d2"},
            {"if (1 < 2) { " + d1 + " % 11 } else { " + d2 + " }", "d1 % 11"},
            {"if (2 < 1) { " + d1 + " } else { " + d2 + " % 13 }", "d2 % 13"},
            {"\"" + s + "\".data.size", "1500"},
            {"\"" + s + "\"; \"" + s + "y\".data.size", "1501"},
        },
        prelude);
}

// The limit applies to the values a script sees, not to the working values
// behind them: a root of half the limbs, a residue below its modulus.
TEST(ExactResults, ResultsWithinTheLimitFromWorkingValuesBeyondIt)
{
    const std::string m20799 = "var h = 2 ** (64 * 20799 - 1); var m = h - 3 + h; ";
    expectAsPython({
        {"sqrt(2 ** 1331134 + 12345) % 1000000007", "math.isqrt(2 ** 1331134 + 12345) % 1000000007"},
        {"(2 ** 1331134 + 12345).isSquare", "'false'"},
        {"(2 ** 1331134).isSquare", "'true'"},
        {"(mod(3, 2 ** (64 * 10399) + 1) ** 5).value", "pow(3, 5, 2 ** (64 * 10399) + 1)"},
        {m20799 + "(mod(m - 1, m) * mod(m - 2, m)).value", "2"},
        {m20799 + "(mod(m - 1, m) << 64).value == m - (1 << 64)", "'true'"},
    }, "import math\n");
    EXPECT_EQ(errorOf(m20799 + "(m - 1) * (m - 2)"), "Number size must less than 20800");
    EXPECT_EQ(errorOf(m20799 + "(mod(m - 1, m) << 2000000000).value"), "Number size must less than 20800");
}

// .hex of a float shows its exact value and sign in the far-exponent shape:
// Python writes the same d.ddd * 16^E from the exact fraction.
TEST(ExactResults, HexOfFarFloatsMatchesPython)
{
    const char* const hexText = R"(from fractions import Fraction
def hexsci(x):
    sign = '-' if x < 0 else ''
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** e > x:
        e -= 1
    E = e // 4
    m = x / Fraction(16) ** E
    d = int(m)
    f, digits = m - d, ''
    while f:
        f *= 16
        digits += '%X' % int(f)
        f -= int(f)
    et = hex(E) if E >= 0 else '(' + hex(E) + ')'
    return sign + '0x10^' + et + '*' + '%x' % d + ('.' + digits if digits else '')
)";
    const std::string m = "0x180000000000000000000000000000001";  // 1.8...01 in hex, 33 digits
    expectAsPython(
        {
            {"(-(0x1.80000000000000000000000000000001..3 << 1000)).hex", "hexsci(-Fraction(" + m + ", 16 ** 32) * 2 ** 1000)"},
            {"(-(0x1.80000000000000000000000000000001..3 << 1003)).hex", "hexsci(-Fraction(" + m + ", 16 ** 32) * 2 ** 1003)"},
            {"(0x1.80000000000000000000000000000001..3 >> 1001).hex", "hexsci(Fraction(" + m + ", 16 ** 32) / 2 ** 1001)"},
            {"(-(0x1.80000000000000000000000000000001..3 >> 1002)).hex", "hexsci(-Fraction(" + m + ", 16 ** 32) / 2 ** 1002)"},
        },
        hexText);
    // a value just below 10^-49 at two limbs rounds its 37 digits up to 10
    EXPECT_EQ(runScript("1e-49..2"), "10^(-49)*1");
}

// What a script gives: its value's text, or the message of its error.
std::string outcomeOf(const std::string& text)
{
    try {
        return runScript(text);
    } catch (const xstd::XExceptionItems& e) {
        return e.items().front().mess();
    }
}

// Whole exponents beyond any integer's size (2.0 ** 2 ** 30, one next to
// the exponent range, one of the largest precision) and beyond 2^62 give
// powers as the range rule says: 0 below the smallest float, an error above
// the largest, and a base of magnitude 1 (+-1, +-i) its power by the
// exponent's residue. The reference is mpmath's log2 of |b^n|, with n given
// as m * 2^s, and the residue of n from its m and s.
TEST(ExactResults, PowersWithHugeWholeExponentsFollowTheRange)
{
    enum Kind { kInteger, kFloat, kComplex };
    struct Base
    {
        const char* script;
        const char* python;  // an mpmath number
        Kind kind;
    };
    const Base bases[] = {
        {"0.5", "mpf(0.5)", kFloat},         {"1.5", "mpf(1.5)", kFloat},       {"1.0", "mpf(1)", kFloat},
        {"-1.0", "mpf(-1)", kFloat},         {"-0.5", "mpf(-0.5)", kFloat},     {"-2.0", "mpf(-2)", kFloat},
        {"0.0", "mpf(0)", kFloat},           {"2", "mpf(2)", kInteger},         {"-1", "mpf(-1)", kInteger},
        {"0", "mpf(0)", kInteger},           {"i", "mpc(0, 1)", kComplex},      {"-i", "mpc(0, -1)", kComplex},
        {"imag(-1, 0)", "mpc(-1, 0)", kComplex},   {"imag(0.5, 0.5)", "mpc(0.5, 0.5)", kComplex},
        {"imag(1, -1)", "mpc(1, -1)", kComplex},   {"imag(0, 0.5)", "mpc(0, 0.5)", kComplex},
        {"imag(0, 0)", "mpc(0, 0)", kComplex},
    };
    // An integer to an integer power is the exact integer (refused beyond
    // the size limit), so the integer bases take the other exponents only.
    struct Exponent
    {
        const char* script;
        const char* m;  // n = m * 2^s
        const char* s;
        Kind kind;
    };
    const Exponent exponents[] = {
        {"2.0 ** 40", "1", "40", kFloat},
        {"2 ** 62 + 1", "2 ** 62 + 1", "0", kInteger},
        {"-(2 ** 62 + 3)", "-(2 ** 62 + 3)", "0", kInteger},
        {"2.0 ** (2 ** 30)", "1", "2 ** 30", kFloat},
        {"-(2.0 ** (2 ** 30))", "-1", "2 ** 30", kFloat},
        {"float(3) << 2147483000", "3", "2147483000", kFloat},
        {"(2.0.asPrec(20799) ** 1331136) + 2", "2 ** 1331135 + 1", "1", kFloat},
        {"imag(2.0 ** (2 ** 30), 0)", "1", "2 ** 30", kComplex},
        {"imag(-(2.0 ** 62), 0)", "-1", "62", kComplex},
    };
    std::string py = R"(from mpmath import mp, mpf, mpc
mp.prec = 256
def power(b, m, s, complex_kind):
    zero = '0i' if complex_kind else '0'
    if b == 0:
        return 'div by zero' if m < 0 else zero
    if abs(b) == 1:
        r = abs(m) * pow(2, s, 8) % 8
        v = b ** (-r % 8 if m < 0 else r)
        re, im = int(mp.nint(mp.re(v))), int(mp.nint(mp.im(v)))
        return str(re) if im == 0 else str(im) + 'i'
    l = mpf(m) * mpf(2) ** s * mp.log(abs(b), 2)
    if l < -2 ** 31:
        return zero
    if l >= 2 ** 31:
        return 'exponent overflow'
    return 'in range'
)";
    std::vector<std::string> scripts;
    for (const Base& b : bases) {
        for (const Exponent& e : exponents) {
            if (b.kind == kInteger && e.kind == kInteger)
                continue;
            scripts.push_back("(" + std::string(b.script) + ") ** (" + e.script + ")");
            const bool complexKind = b.kind == kComplex || e.kind == kComplex;
            py += "print(power(" + std::string(b.python) + ", " + e.m + ", " + e.s + ", " +
                  (complexKind ? "True" : "False") + "))\n";
        }
    }
    std::istringstream want(pyref::run(py));
    for (const std::string& script : scripts) {
        std::string expected;
        std::getline(want, expected);
        EXPECT_EQ(outcomeOf(script), expected) << script;
    }
}

// Floats are made at every precision up to 20,799 limbs, and calculate and
// print there (the values themselves against MPFR in the number tests).
TEST(ExactResults, FloatsOfEveryPrecisionUpToTheLimit)
{
    expectAsPython({
        {"float(0.5).asPrec(20799).prec", "20799"},
        {"var x = float(1).asPrec(20799) / 7; (x * x).prec", "20799"},
        {"var x = float(1).asPrec(20799) / 7; x * 7 < 1 && x * 7 > 0.99", "'true'"},
        {"float(1).asPrec(20799) / 4", "0.25"},
        {"(float(1).asPrec(20799) / 4).hex", "'0x0.4'"},
        {"pi(20799).prec", "20799"},
        {"var x = float(2 ** (64 * 15000)); (x / (x + 1)).prec", "15002"},
    });
    EXPECT_EQ(errorOf("float(0.5).asPrec(20800)"), "Number size must less than 20800");
    EXPECT_EQ(errorOf("pi(20800)"), "pi() precision is too large");
}

// Shift counts are cut to 32 bits, an integer's negative one taken modulo
// 64 and a float's shifting the other way; inside
// a modulus context the exponent literal is modular too, a variable's
// exponent whole. Documented rules, not inexact results.
TEST(ExactResults, DocumentedRulesMatchPython)
{
    expectAsPython({
        {"1 << -1", "1 << 63"},
        {"1 << -100", "1 << (-100 % 64)"},
        {"1 << (2 ** 32 + 5)", "1 << 5"},
        {"(1.0 << -1) == 0.5", "'true'"},
        {"(3.0 >> -2) == 12", "'true'"},
        {"%(11){ 3 ** 100 }", "pow(3, 100 % 11, 11)"},
        {"var e = 100; %(11){ 3 ** e }", "pow(3, 100, 11)"},
    });
}

}  // namespace

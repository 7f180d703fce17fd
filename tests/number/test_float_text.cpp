// Float text forms: decimal, hexadecimal, octal, binary, base58 and base64.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FloatRef.h"
#include "HugeFloat.h"
#include "HugeInteger.h"
#include "HugeKernels.h"
#include "XFormatRule.h"
#include "python_ref.h"

using huge::HugeFloat;
using huge::HugeInteger;
using huge::XFormatRule;
using namespace floatref;

namespace {

struct RuleSpec {
    int mantissa = -1;
    bool percent = false;
    bool trimmant = false;
    bool sign = false;
    char breakchar = 0;
    int radix = 10;
    int length = -1;
};

XFormatRule makeRule(const RuleSpec& s)
{
    XFormatRule r;
    r.mantissa = static_cast<int16_t>(s.mantissa);
    r.percent = s.percent;
    r.trimmant = s.trimmant;
    r.sign = s.sign;
    r.breakchar = static_cast<uint8_t>(s.breakchar);
    r.radix = static_cast<uint8_t>(s.radix);
    r.length = static_cast<int16_t>(s.length);
    return r;
}

HugeFloat pow2(int64_t k, double scale = 1.0, int n = 1)
{
    HugeFloat x(scale, n);
    x.setExponent(static_cast<int32_t>(x.exponent() + k));
    return x;
}

// Output of a Python 3 script (standard library only) that reads `input` from
// its standard input, without the closing line break.
std::string python(const std::string& code, const std::string& input = "")
{
    std::string out = pyref::run(code, input);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

}  // namespace

// One-limb values under rules that differ from the default in the fields named.
TEST(FloatText, TableOfOneLimbTexts)
{
    struct Case { HugeFloat value; RuleSpec rule; const char* text; } cases[] = {
        {HugeFloat(0, 1), {}, "0"},
        {HugeFloat(0, 1), {.mantissa = 2}, "0.00"},
        {HugeFloat(0, 1), {.percent = true}, "0"},
        {HugeFloat(0, 1), {.radix = 16}, "0"},
        {HugeFloat(1.5, 1), {}, "1.5"},
        {HugeFloat(1.5, 1), {.mantissa = 3}, "1.500"},
        {HugeFloat(1.5, 1), {.mantissa = 3, .trimmant = true}, "1.5"},
        {HugeFloat(0.5, 1), {.percent = true}, "50%"},
        {HugeFloat(-0.25, 1), {.percent = true}, "-25%"},
        {HugeFloat(9.99609375, 1), {.mantissa = 2}, "10.00"},
        {HugeFloat(9.99609375, 1), {.mantissa = 0}, "10"},
        {HugeFloat(1.25, 1), {.mantissa = 0}, "1"},
        {HugeFloat(-0.001, 1), {.mantissa = 2}, "-0.00"},
        {HugeFloat(1234567.25, 1), {.breakchar = ','}, "1,234,567.25"},
        {HugeFloat(2.5, 1), {.radix = 16}, "0x2.8"},
        {HugeFloat(-2.5, 1), {.radix = 16}, "-0x2.8"},
        {pow2(100), {.radix = 8}, "0c10^0c41*2"},
        {pow2(100, 1.5), {.radix = 2}, "0b10^0b1100100*1.1"},
        // a display length is carried, never shown
        {HugeFloat(1.5, 1), {.length = 12}, "1.5"},
        {HugeFloat(1234567.25, 1), {.breakchar = ',', .length = 3}, "1,234,567.25"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.toString(makeRule(c.rule)), c.text) << c.text;
    EXPECT_EQ(HugeFloat(1.5, 1).toString(), "1.5");
}

TEST(FloatText, IntegersWithoutFractionBitsPrintExactly)
{
    HugeFloat x = pow2(67);  // no bit below the point at one limb
    EXPECT_EQ(x.toString(), "147573952589676412928");
    HugeFloat y = pow2(96);
    EXPECT_EQ(y.toString(), "79228162514264337593543950336");
    HugeFloat z;
    z.fromString("12345678901234567890123456789");
    EXPECT_EQ(z.toString(makeRule({.mantissa = 0})), "12345678901234567890123456789");
}

// The scientific shape: exponent far outside the mantissa (2^97 and above,
// below 2^-96 at one limb), mantissa checked against the exact value.
TEST(FloatText, ScientificShape)
{
    EXPECT_EQ(pow2(97).toString().rfind("10^29*1.5845632502852867", 0), 0u) << pow2(97).toString();
    struct Case { int64_t k; const char* head; const char* exact; } cases[] = {
        {100, "10^30*", "1.267650600228229401496703205376"},
        {-100, "10^(-31)*", "7.888609052210118054117285652827862296732064351090230047702789306640625"},
        {300, "10^90*", "2.037035976334486086268445688409378161051468393665936250636140449354381299763336706183397376"},
    };
    for (const Case& c : cases) {
        for (bool neg : {false, true}) {
            HugeFloat x = pow2(c.k, neg ? -1.0 : 1.0);
            std::string t = x.toString();
            std::string head = std::string(neg ? "-" : "") + c.head;
            ASSERT_EQ(t.compare(0, head.size(), head), 0) << t;
            Mpfr got(256), want(256), d(256);
            mpfr_set_str(got, t.c_str() + head.size(), 10, MPFR_RNDN);
            mpfr_set_str(want, c.exact, 10, MPFR_RNDN);
            mpfr_sub(d, got, want, MPFR_RNDN);
            EXPECT_LT(std::fabs(mpfr_get_d(d, MPFR_RNDN)), 2e-18) << t;
        }
    }
    HugeFloat p = pow2(100);
    EXPECT_EQ(p.toHexString(XFormatRule()), "0x10^0x19*1.0");
    EXPECT_EQ(pow2(-100).toHexString(XFormatRule()).rfind("0x10^(-0x19)*1", 0), 0u);
    EXPECT_EQ((-p).toHexString(XFormatRule()), "0x10^0x19*1.0");
    EXPECT_EQ((-p).toHexString(makeRule({.sign = true})), "-0x10^0x19*1.0");
    // a fixed number of fraction digits forces the plain shape
    EXPECT_EQ(pow2(100).toString(makeRule({.mantissa = 1})), "1267650600228229401496703205376.0");
}

// Plain decimal texts read back within two units in the last place of the
// value; hexadecimal, octal and binary texts read back exactly.
TEST(FloatText, TextsReadBackAgainstMpfr)
{
    std::mt19937_64 rng(99);
    for (int n : {1, 2, 8}) {
        for (int i = 0; i < 80; ++i) {
            HugeFloat x = randomFloat(rng, n, 64 * n);
            long bits = 64L * n;
            Mpfr mx(bits), got(4 * bits + 256), d(4 * bits + 256);
            toMpfr(x, mx);

            std::string t = x.toString();
            ASSERT_EQ(t.find('^'), std::string::npos) << t;
            mpfr_set_str(got, t.c_str(), 10, MPFR_RNDN);
            mpfr_sub(d, got, mx, MPFR_RNDN);
            mpfr_abs(d, d, MPFR_RNDN);
            mpfr_mul_2si(d, d, bits - 1 - x.exponent(), MPFR_RNDN);
            EXPECT_LE(mpfr_get_d(d, MPFR_RNDN), 2.0) << t;

            struct R { int radix; const char* prefix; int base; } radixes[] = {{16, "0x", 16}, {8, "0c", 8}, {2, "0b", 2}};
            for (const R& r : radixes) {
                std::string s = x.toString(makeRule({.radix = r.radix}));
                std::string digits = s;
                bool neg = digits[0] == '-';
                if (neg)
                    digits.erase(0, 1);
                ASSERT_EQ(digits.compare(0, 2, r.prefix), 0) << s;
                digits.erase(0, 2);
                mpfr_set_str(got, digits.c_str(), r.base, MPFR_RNDN);
                if (neg)
                    mpfr_neg(got, got, MPFR_RNDN);
                EXPECT_EQ(mpfr_cmp(got, mx), 0) << s;
            }
        }
    }
}

TEST(FloatText, PercentOnlyChangesDecimal)
{
    // at the top of the exponent range the hundred joins the power of ten
    HugeFloat top = pow2(INT32_MAX - 1, 1.5);
    std::string t = top.toString();
    size_t star = t.find('*');
    ASSERT_EQ(t.compare(0, 3, "10^"), 0) << t;
    long long E = std::stoll(t.substr(3, star - 3));
    EXPECT_EQ(top.toString(makeRule({.percent = true})), "10^" + std::to_string(E + 2) + t.substr(star) + "%");

    HugeFloat x(-2.5, 2);
    XFormatRule plain, pct = makeRule({.percent = true});
    for (int radix : {2, 8, 16, 58, 64}) {
        plain.radix = pct.radix = static_cast<uint8_t>(radix);
        EXPECT_EQ(x.toString(plain), x.toString(pct)) << radix;
    }
}

// The raw block: header word then the limbs, little-endian; reference
// encodings by Python's standard library.
TEST(FloatText, Base58AndBase64OfTheBlock)
{
    struct Case { HugeFloat x; const char* hex; } cases[] = {
        {HugeFloat(1.5, 1), "0100000000000000" "00000000000000c0"},
        {pow2(-3, -1.0, 2), "02000100fdffffff" "0000000000000000" "0000000000000080"},
    };
    // one run of Python encodes every case: base64, then base58, a line each
    const char* script =
        "import sys, base64\n"
        "a = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz'\n"
        "for h in sys.stdin.read().split():\n"
        "    b = bytes.fromhex(h)\n"
        "    print(base64.b64encode(b).decode())\n"
        "    n = int.from_bytes(b, 'big')\n"
        "    s = ''\n"
        "    while n:\n"
        "        n, r = divmod(n, 58)\n"
        "        s = a[r] + s\n"
        "    print('1' * (len(b) - len(b.lstrip(bytes(1)))) + s)\n";
    std::string args;
    for (const Case& c : cases)
        args += std::string(c.hex) + " ";
    std::string ref = python(script, args) + "\n";
    for (const Case& c : cases) {
        size_t nl = ref.find('\n');
        std::string want64 = ref.substr(0, nl);
        ref.erase(0, nl + 1);
        nl = ref.find('\n');
        std::string want58 = ref.substr(0, nl);
        ref.erase(0, nl + 1);
        EXPECT_EQ(c.x.toString(makeRule({.radix = 64})), want64);
        EXPECT_EQ(c.x.toString(makeRule({.radix = 58})), want58);
    }
    XFormatRule grouped = makeRule({.breakchar = ' ', .radix = 64});
    EXPECT_EQ(HugeFloat(1.5, 1).toString(grouped), "AQAA AAAA AAAA AAAA AAAA wA==");
}

// Scaling by a power of ten is logarithmic in the exponent: 2^2,000,000,000
// prints at once, with the digits of the exact power.
TEST(FloatText, HugeExponentPrintsFast)
{
    for (int sgn : {1, -1}) {
        HugeFloat x = huge::pow(HugeFloat(2.0, 1), HugeInteger(int64_t(2000000000) * sgn, 1));
        auto t0 = std::chrono::steady_clock::now();
        std::string t = x.toString();
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(secs, 0.5) << t;
        std::string ref = python(
            "import sys\n"
            "from decimal import Decimal, getcontext, ROUND_FLOOR\n"
            "getcontext().prec = 80\n"
            "f = Decimal(sys.stdin.read().strip()) * Decimal(2).log10()\n"
            "E = int(f.to_integral_value(ROUND_FLOOR))\n"
            "print(E, Decimal(10) ** (f - E))\n",
            std::to_string(2000000000LL * sgn));
        size_t sp = ref.find(' ');
        ASSERT_NE(sp, std::string::npos) << ref;
        std::string E = ref.substr(0, sp), mant = ref.substr(sp + 1);
        std::string head = sgn > 0 ? "10^" + E + "*" : "10^(" + E + ")*";
        ASSERT_EQ(t.compare(0, head.size(), head), 0) << t << " vs " << ref;
        // 2^(+-2e9) at one limb is exact; the scaled mantissa keeps about 17 digits
        EXPECT_EQ(t.substr(head.size(), 16), mant.substr(0, 16)) << t << " vs " << ref;
    }
}

namespace {

// A float with a far exponent at n limbs: |e| between 64n + 33 and
// 64n + 32 + range, either sign of exponent and value.
HugeFloat farFloat(std::mt19937_64& rng, int n, int64_t range)
{
    HugeFloat x = randomFloat(rng, n, 0);
    const int64_t lim = 64 * static_cast<int64_t>(n) + 33;
    const int64_t e = lim + static_cast<int64_t>(rng() % static_cast<uint64_t>(range));
    x.setExponent(static_cast<int32_t>((rng() & 1) ? e : -e));
    return x;
}

// The value a radix scientific text denotes: [-]0x10^E*d.ddd (or 0c, 0b),
// read into `out` exactly.
void readRadixScientific(const std::string& text, unsigned bitsPerDigit, mpfr_ptr out)
{
    std::string t = text;
    const bool negative = t[0] == '-';
    if (negative)
        t.erase(0, 1);
    const size_t star = t.find('*');
    ASSERT_EQ(t.compare(0, 5, std::string("0") + t[1] + "10^"), 0) << text;
    ASSERT_NE(star, std::string::npos) << text;
    std::string et = t.substr(5, star - 5);
    if (et[0] == '(')
        et = et.substr(1, et.size() - 2);
    const bool negE = et[0] == '-';
    if (negE)
        et.erase(0, 1);
    const long E = std::stol(et.substr(2), nullptr, 1 << bitsPerDigit) * (negE ? -1 : 1);
    ASSERT_EQ(mpfr_set_str(out, t.substr(star + 1).c_str(), 1 << bitsPerDigit, MPFR_RNDN), 0) << text;
    mpfr_mul_2si(out, out, E * static_cast<long>(bitsPerDigit), MPFR_RNDN);
    if (negative)
        mpfr_neg(out, out, MPFR_RNDN);
}

}  // namespace

// The radix scientific shape shows every bit of the value (the leading
// digit's shift must not drop the mantissa's low bits), with its sign when
// the rule asks for it: floats of 1, 2, 8 and 64 limbs with exponents up
// to the 32-bit range, read back exactly.
TEST(FloatText, RadixScientificShapeIsExact)
{
    const WideMpfrExponents wide;
    std::mt19937_64 rng(gmpref::testSeed("FloatText.RadixScientificShapeIsExact"));
    struct R { int radix; unsigned bits; } radixes[] = {{16, 4}, {8, 3}, {2, 1}};
    for (int n : {1, 2, 8, 64}) {
        for (int i = 0; i < 60; ++i) {
            const HugeFloat x = farFloat(rng, n, i % 3 ? 5000 : 2000000000);
            Mpfr want(64L * n), got(64L * n + 8);
            toMpfr(x, want);
            for (const R& r : radixes) {
                const std::string t = x.toString(makeRule({.sign = true, .radix = r.radix}));
                ASSERT_NO_FATAL_FAILURE(readRadixScientific(t, r.bits, got));
                EXPECT_EQ(mpfr_cmp(got, want), 0) << t;
                // without the sign flag the text is the magnitude's
                const std::string u = x.toString(makeRule({.radix = r.radix}));
                EXPECT_EQ(u, x.isNegative() ? t.substr(1) : t);
            }
        }
    }
}

// The "10^E*m" shape: m is the exact value over 10^E, in [1, 10), with the
// digits the plain shape shows for a float of this precision in that range
// (round(b * 0.30103) fraction digits for its b fraction bits, rounded on
// the next one), never a mantissa of 10. Python's exact fractions are the
// reference, at 1, 2, 8 and 64 limbs, with values on and next to powers of
// ten and of two.
TEST(FloatText, ScientificDecimalOfTheExactValue)
{
    std::mt19937_64 rng(gmpref::testSeed("FloatText.ScientificDecimalOfTheExactValue"));
    std::vector<HugeFloat> xs;
    for (int n : {1, 2, 8, 64})
        for (int i = 0; i < (n == 64 ? 12 : 60); ++i)
            xs.push_back(farFloat(rng, n, 6000));
    for (const char* text : {"1e49", "2e49", "4e49", "8e49", "1e50", "3e60", "1e-49", "9.99999999999999999999999e60"}) {
        HugeFloat x;
        x.fromString(text, 2);
        xs.push_back(x);
    }
    for (int64_t k : {int64_t(1), int64_t(-1)}) {
        // 10^50 and 10^-50 at two limbs, one unit below and above
        HugeFloat x;
        x.fromString(k > 0 ? "1e50" : "1e-50", 2);
        for (int d : {-1, 1}) {
            HugeFloat y = x;
            if (d < 0)
                huge::limbDec(y.mantissa(), 2);
            else
                huge::limbInc(y.mantissa(), 2);
            xs.push_back(y);
        }
    }
    std::string input;
    for (const HugeFloat& x : xs) {
        const int n = x.precision();
        std::string hex;
        for (int i = n - 1; i >= 0; --i) {
            char buf[17];
            std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(x.mantissa()[i]));
            hex += buf;
        }
        input += std::to_string(n) + " " + hex + " " +
                 std::to_string(static_cast<int64_t>(x.exponent()) + 1 - 64 * n) + "\n";
    }
    const std::string out = python(R"(import sys
from fractions import Fraction
from decimal import Decimal, ROUND_HALF_UP
def digits_for(b):
    return int(Decimal(b * 0.30103).to_integral_value(rounding=ROUND_HALF_UP))
for line in sys.stdin.read().split('\n'):
    if not line:
        continue
    p, m, a = line.split()
    p, a = int(p), int(a)
    x = Fraction(int(m, 16)) * (Fraction(2) ** a)
    E = int((x.numerator.bit_length() - x.denominator.bit_length()) * 0.30103)
    while Fraction(10) ** E > x:
        E -= 1
    while Fraction(10) ** (E + 1) <= x:
        E += 1
    mm = x / Fraction(10) ** E
    em = max(k for k in range(4) if 2 ** k <= mm)
    c = digits_for(64 * p - em - 1)
    K = (mm * 10 ** c + Fraction(1, 2)).__floor__()
    if K == 10 ** (c + 1):
        E, K = E + 1, 10 ** c
    s = str(K)
    frac = s[1:].rstrip('0')
    print('10^' + (str(E) if E >= 0 else '(' + str(E) + ')') + '*' + s[0] + ('.' + frac if frac else ''))
)", input);
    std::istringstream want(out);
    for (const HugeFloat& x : xs) {
        std::string w;
        std::getline(want, w);
        EXPECT_EQ(x.abs().toString(), w) << "precision " << x.precision() << " exponent " << x.exponent();
        EXPECT_EQ((-x.abs()).toString(), "-" + w);
    }
    // A mantissa just below 10 rounds to the next power, never to "10".
    HugeFloat below;
    below.fromString("1e-49", 2);
    EXPECT_EQ(below.toString().find("*10"), std::string::npos) << below.toString();
}

// Literals longer than one operand of a program holds (an integer of more
// than 65,527 bytes, about 157,800 decimal digits; a float whose mantissa
// passes 8,190 limbs; a text of more than 65,535 bytes) compile into parts
// that the program joins. Integers of every radix, from one operand's
// largest to the size limit, in every place an operand stands, against
// Python's int; floats and imaginary numbers against MPFR's truncated
// reading at the literal's precision; texts against themselves, each part
// whole characters; a literal beyond the size limit gives the size error.

#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cctype>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "HugeImag.h"
#include "HugeVariant.h"
#include "XScript.h"
#include "XScriptRunner.h"
#include "gmp_ref.h"
#include "python_ref.h"
#include "script_test_util.h"
#include "test_seed.h"

namespace {

using namespace huge;

HugeVariant run(const std::string& text)
{
    XScript script(text);
    script.compile();
    return script.run(nullptr);
}

// The first message of the report compiling or running the text raises;
// empty when it gives a value.
std::string failure(const std::string& text)
{
    try {
        (void)run(text);
    } catch (const xstd::XExceptionItems& e) {
        return e.items().empty() ? std::string("(empty report)") : e.items().front().mess();
    }
    return std::string();
}

// Replaces every "{}" of the pattern with the literal.
std::string place(const std::string& pattern, const std::string& literal)
{
    std::string out;
    size_t from = 0;
    for (size_t at = pattern.find("{}"); at != std::string::npos; at = pattern.find("{}", from)) {
        out.append(pattern, from, at - from);
        out += literal;
        from = at + 2;
    }
    return out + pattern.substr(from);
}

// Every number and text operand of the program fits its 16-bit length.
void expectOperandsFit(const std::string& text)
{
    XScript script(text);
    script.compile();
    script.decodeTo([&](xop_type, const std::vector<prog_od>& ods) {
        for (const prog_od& od : ods) {
            size_t bytes = 0;
            if (const auto* v = std::get_if<od_int>(&od.value))
                bytes = v->size() - 2;
            else if (const auto* m = std::get_if<od_modint>(&od.value))
                bytes = m->size() - 2;
            else if (const auto* f = std::get_if<od_float>(&od.value))
                bytes = f->size() - 2;
            else if (const auto* g = std::get_if<od_imag>(&od.value))
                bytes = g->size() - 2;
            else if (const auto* s = std::get_if<od_str>(&od.value))
                bytes = s->text.size();
            EXPECT_LE(bytes, kMaxLengthField) << xodName(od.kind);
        }
    });
}

constexpr const char* kPrime = "1000000007";

// Integer literals, each a line "name<TAB>literal<TAB>hex of the value<TAB>
// the value modulo the prime", from Python's int.
const char* const kIntegerCases = R"PY(
import random, sys
sys.set_int_max_str_digits(0)
random.seed(int(open(sys.argv[1]).read()))
P = 1000000007
def digits(n, alphabet):
    return random.choice(alphabet[1:]) + ''.join(random.choice(alphabet) for _ in range(n - 1))
dec = '0123456789'
one = 8 * 65527                     # magnitude bits one operand holds
top = 64 * 20799                    # bits of the largest integer
d200 = digits(200000, dec)
grouped = ''.join(c + ('_' if i % 3 == 2 else "'" if i % 7 == 6 else '') for i, c in enumerate(d200)).rstrip("_'")
# Python reads and writes decimal text in quadratic time: the long decimal
# cases are the few that tell something; the others are hexadecimal.
cases = [
    ('one operand, largest', str(2 ** one - 1)),
    ('two parts, smallest', str(2 ** one)),
    ('200,000 digits', d200),
    ('largest integer', str(2 ** top - 1)),
    ('a part of zero limbs', '0x1' + '0' * 16 * 20000 + '1'),
    ('lower parts all zero', '0x1' + '0' * 16 * 8190 * 2),
    ('separators', grouped),
    ('leading zeros', '0' * 300000 + '123'),
    ('zero', '0' * 200000),
    ('exponent, largest power of ten', '1e400711'),
    ('digits and exponent', digits(1000, dec) + 'e300000'),
    ('hexadecimal', '0x' + digits(200000, '0123456789abcdefABCDEF')),
    ('hexadecimal, largest', '0X' + 'F' * (top // 4)),
    # 2 bytes fewer than one operand holds: a residue's operand also
    # carries its modulus slot, so it takes parts.
    ('hexadecimal, a byte past a residue operand', '0x' + 'F' * (2 * 65526)),
    ('binary', '0b' + digits(700000, '01')),
    ('octal', '0o' + digits(440000, '01234567')),
]
for name, text in cases:
    scan = text.replace('_', '').replace("'", '')
    if scan.lower().startswith(('0x', '0b', '0o')):
        v = int(scan, 0)
    elif 'e' in scan:
        m, e = scan.split('e')
        v = int(m) * 10 ** int(e)
    else:
        v = int(scan)
    print(name, text, format(v, 'X'), v % P, sep='\t')
)PY";

struct IntegerCase
{
    std::string name, literal, hex, residue;
};

// Made once for the tests that read them.
const std::vector<IntegerCase>& integerCases()
{
    static const std::vector<IntegerCase> cases = [] {
    const uint64_t seed = testseed::testSeed("long integer literals");
    std::vector<IntegerCase> out;
    for (const std::string& line : pyref::lines(pyref::run(kIntegerCases, std::to_string(seed % 1000000007)))) {
        std::istringstream in(line);
        IntegerCase c;
        std::getline(in, c.name, '\t');
        std::getline(in, c.literal, '\t');
        std::getline(in, c.hex, '\t');
        std::getline(in, c.residue, '\t');
        out.push_back(c);
    }
    return out;
    }();
    return cases;
}

TEST(LongLiterals, IntegersOfEveryRadixAreTheirValue)
{
    const std::vector<IntegerCase>& cases = integerCases();
    ASSERT_EQ(cases.size(), 16u);
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const HugeVariant v = run(c.literal);
            EXPECT_EQ(v.typeId(), VT_INT);
            EXPECT_EQ(v.hex(0), "0x" + c.hex);
            // As few limbs as the value needs, as the reader gives a literal.
            const HugeInteger n = v.toHugeInteger();
            EXPECT_EQ(n.size(), std::max<uint64_t>(1, (uint64_t(n.bitLength()) + 63) / 64));
            EXPECT_EQ(run(place("%(" + std::string(kPrime) + "){ {} }", c.literal)).toString(), c.residue);
            EXPECT_EQ(run(place("{} % " + std::string(kPrime), c.literal)).toString(), c.residue);
            expectOperandsFit(c.literal);
        } catch (const xstd::XExceptionItems& e) {
            ADD_FAILURE() << e.toString().substr(0, 400);
        }
    }
}

// One literal of two parts in every place an operand stands: statements,
// arguments, closure bodies, loops (whose decoded instructions run again),
// conditions, prefix operators and a block without modulus.
TEST(LongLiterals, AnIntegerInEveryPlaceOfAScript)
{
    const std::vector<IntegerCase>& cases = integerCases();
    ASSERT_GE(cases.size(), 3u);
    const IntegerCase& c = cases[2];  // 200,000 digits
    const char* const patterns[] = {
        "{}",
        "var x = {}; x",
        "var x; x = {}; x",
        "if ({} > 0) { {} } else { 0 }",
        "return {}",
        "var f = [a] a; f({})",
        "var f = [] {}; f()",
        "var f = [a] a + {} - {}; f({})",
        "iif({} > 1, {}, 0)",
        "var s = 0; for (var k = 0; k < 3; k += 1) { s = {}; } s",
        "var s = 0; for (var k = 0; k < 3; k += 1) { s += {}; } s - {} - {}",
        "-(-{})",
        "({} + 1) - 1",
        "{} * 1",
        "1 * {}",
        "{}.abs",
        "%{ {} }",
        "%(7){ %{ {} } }",
        "{}; {}",
        "var a = {}, b = {}; a - b + a",
        "{} == {} && {} >= 1; {}",
    };
    for (const char* pattern : patterns) {
        const std::string text = place(pattern, c.literal);
        SCOPED_TRACE(pattern);
        try {
            EXPECT_EQ(run(text).hex(0), "0x" + c.hex);
        } catch (const xstd::XExceptionItems& e) {
            ADD_FAILURE() << e.toString().substr(0, 400);
        }
    }
    EXPECT_EQ(run(place("-{} < 0", c.literal)).toString(), "true");
    EXPECT_EQ(run(place("({} + 1) % " + std::string(kPrime), c.literal)).toString(),
              std::to_string((std::stoull(c.residue) + 1) % 1000000007));
}

// A literal whose value passes the integers' size (2^1,331,136 and more)
// gives the size error, as such a result of a calculation does.
TEST(LongLiterals, BeyondTheSizeLimitTheSizeError)
{
    // The smallest too large: the largest integer's digits (Python's) plus 1.
    std::string largest;
    for (const IntegerCase& c : integerCases())
        if (c.name == "largest integer")
            largest = c.literal;
    ASSERT_EQ(largest.size(), 400712u);
    for (size_t i = largest.size(); i-- > 0;) {
        if (largest[i] != '9') {
            ++largest[i];
            break;
        }
        largest[i] = '0';
    }
    const std::string cases[] = {
        largest,                                   // the smallest integer too large
        std::string(400744, '9'),                  // so many digits it is refused before reading
        "0x1" + std::string(332784, '0'),
        "0b1" + std::string(1331136, '0'),
        "0o1" + std::string(443712, '0'),
        "1e400712",
        "%(7){ 1e400712 }",
        "%(7){ " + largest + " }",
        "var x = 1; x + " + largest,
    };
    for (const std::string& c : cases)
        EXPECT_EQ(failure(c), "Number size must less than 20800") << c.substr(0, 60) << " (" << c.size() << ")";
    // The float precision: 20,799 limbs at the most.
    EXPECT_EQ(failure("1.1..20800"), "Number size must less than 20800");
    EXPECT_EQ(failure("1." + std::string(400800, '3')), "Number size must less than 20800");
}

// Radix literals and texts with long runs of leading zeros, each a line
// "name<TAB>literal<TAB>hex of the value or 'refused'<TAB>the value modulo
// the prime", from Python's int: a value of more bits than the largest
// integer holds is refused, however its digits are written.
const char* const kLeadingZeroCases = R"PY(
import random, sys
sys.set_int_max_str_digits(0)
random.seed(int(open(sys.argv[1]).read()))
P = 1000000007
top = 64 * 20799
def digits(n, alphabet):
    return random.choice(alphabet[1:]) + ''.join(random.choice(alphabet) for _ in range(n - 1))
hexd, octd, bind = '0123456789abcdefABCDEF', '01234567', '01'
# The digit counts from which a text's width (its digits, leading zeros
# included) passes every block: 332,785 hexadecimal, 443,713 octal and
# 1,331,137 binary digits.
cases = []
for prefix, wide, alphabet in (('0x', 332785, hexd), ('0o', 443713, octd), ('0b', 1331137, bind)):
    short = digits(5, alphabet)
    cases += [
        (prefix + ' one digit short of the width limit', prefix + '0' * (wide - 2) + '1'),
        (prefix + ' at the width limit', prefix + '0' * (wide - 1) + '1'),
        (prefix + ' far past the width limit', prefix + '0' * (wide + 1000) + short),
    ]
cases += [
    ('0X upper-case prefix', '0X' + '0' * 400000 + 'aBc'),
    ('0B upper-case prefix', '0B' + '0' * 1400000 + '101'),
    ('zeros alone', '0x' + '0' * 400000),
    ('0x largest value', '0x' + '0' * 1000 + 'F' * (top // 4)),
    ('0o largest value', '0o' + '0' * 1000 + '7' * (top // 3)),
    ('0b largest value', '0b' + '0' * 10 + '1' * top),
    ('0x one past the largest', '0x' + '0' * 1000 + '1' + '0' * (top // 4)),
    ('0o one past the largest', '0o' + '0' * 1000 + '1' + '0' * (top // 3)),
    ('0b one past the largest', '0b' + '0' * 10 + '1' + '0' * top),
    # a value of several parts behind a run of zeros wider than any block
    ('parts behind the zeros', '0x' + '0' * 400000 + digits(150000, hexd)),
]
for name, text in cases:
    v = int(text, 0)
    print(name, text, 'refused' if v.bit_length() > top else format(v, 'X'), v % P, sep='\t')
)PY";

// Leading zeros never count toward the size limit: in every radix, as a
// literal, inside a modulus context and read by int(), a text is its value
// however many zeros lead it, and a value past the limit is refused.
TEST(LongLiterals, RadixLeadingZerosAreNotCounted)
{
    const uint64_t seed = testseed::testSeed("radix leading zeros");
    const std::vector<std::string> rows =
        pyref::lines(pyref::run(kLeadingZeroCases, std::to_string(seed % 1000000007)));
    ASSERT_EQ(rows.size(), 19u);
    const std::string sizeError = "Number size must less than 20800";
    for (const std::string& row : rows) {
        std::istringstream in(row);
        IntegerCase c;
        std::getline(in, c.name, '\t');
        std::getline(in, c.literal, '\t');
        std::getline(in, c.hex, '\t');
        std::getline(in, c.residue, '\t');
        SCOPED_TRACE(c.name);
        const std::string text = "int(\"" + c.literal + "\")";
        const std::string modular = "%(" + std::string(kPrime) + "){ " + c.literal + " }";
        if (c.hex == "refused") {
            EXPECT_EQ(failure(c.literal), sizeError);
            EXPECT_EQ(failure(text), sizeError);
            EXPECT_EQ(failure(modular), sizeError);
            continue;
        }
        try {
            EXPECT_EQ(run(c.literal).hex(0), "0x" + c.hex);
            EXPECT_EQ(run(text).hex(0), "0x" + c.hex);
            EXPECT_EQ(run(modular).toString(), c.residue);
            EXPECT_EQ(run(c.literal + " % " + kPrime).toString(), c.residue);
            expectOperandsFit(c.literal);
        } catch (const xstd::XExceptionItems& e) {
            ADD_FAILURE() << e.toString().substr(0, 400);
        }
    }
    // A float's leading zeros, too many for any precision, leave it the
    // precision of its significant digits; its digits after them still count.
    const std::string zeros(1400000, '0');
    for (const std::string& literal : {"0x" + zeros + "1.8", "0b" + zeros + "1.1", zeros + "1.5",
                                       "float(\"0x" + zeros + "1.8\")"}) {
        SCOPED_TRACE(literal.substr(0, 12));
        const HugeVariant f = run(literal);
        ASSERT_EQ(f.typeId(), VT_FLOAT);
        EXPECT_EQ(f.toHugeFloat(), HugeFloat(1.5, 1));
        EXPECT_EQ(f.toHugeFloat().precision(), 1);
    }
    EXPECT_EQ(run("0x" + zeros + "1.8i").toHugeImag().im, HugeFloat(1.5, 1));
    EXPECT_EQ(failure("0x" + zeros + "1." + std::string(332800, '8')), sizeError);
}

// ---- floats ------------------------------------------------------------------

// f's value exactly in an mpfr_t of f's precision.
void toMpfr(const HugeFloat& f, mpfr_t out)
{
    const int n = f.precision();
    mpfr_set_prec(out, 64 * n);
    if (f.isZero()) {
        mpfr_set_zero(out, 1);
        return;
    }
    mpz_t z;
    mpz_init(z);
    gmpref::importLimbs(z, f.mantissa(), static_cast<size_t>(n), f.isNegative());
    mpfr_set_z_2exp(out, z, static_cast<long>(f.exponent()) + 1 - 64L * n, MPFR_RNDN);  // exact
    mpz_clear(z);
}

// A float literal of a long mantissa, with MPFR's reading of its digits.
struct FloatCase
{
    std::string name;
    std::string literal;  // the script text
    std::string digits;   // what MPFR reads, in the base
    int base;
    bool imaginary;
    int precision;        // limbs; 0: as the reader gives the literal
};

std::string randomDigits(std::mt19937_64& g, size_t n, const char* alphabet, size_t k)
{
    std::string s(n, '0');
    for (char& c : s)
        c = alphabet[g() % k];
    return s;
}

TEST(LongLiterals, FloatsAndImaginaryNumbersAreTheirTruncatedValue)
{
    std::mt19937_64 g(testseed::testSeed("long float literals"));
    const std::string d = randomDigits(g, 200000, "0123456789", 10);
    const std::string h = randomDigits(g, 200000, "0123456789ABCDEF", 16);
    // A mantissa of a top bit, 140,000 zero digits and a last one: its
    // middle windows hold no bit.
    const std::string sparse = std::string(140000, '0') + "1";
    const FloatCase cases[] = {
        {"decimal", "1." + d, "1." + d, 10, false, 0},
        {"decimal below 1", "0.000" + d, "0.000" + d, 10, false, 0},
        {"negative", "-1." + d, "-1." + d, 10, false, 0},
        {"hexadecimal", "0x1." + h, "1." + h, 16, false, 0},
        {"hexadecimal, sparse", "0x1." + sparse, "1." + sparse, 16, false, 0},
        {"imaginary", "0x1." + h + "i", "1." + h, 16, true, 0},
        {"decimal imaginary", "2." + d + "i", "2." + d, 10, true, 0},
        {"near the top of the exponents", "1." + d + "e646456990", "1." + d + "e646456990", 10, false, 0},
        {"near the bottom of the exponents", "1." + d + "e-646456990", "1." + d + "e-646456990", 10, false, 0},
        {"largest precision", "1.1..20799", "1.1", 10, false, 20799},
        {"precision and a short mantissa", "1.5..20000", "1.5", 10, false, 20000},
    };
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_t want, got;
    mpfr_init2(want, 64);
    mpfr_init2(got, 64);
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const HugeVariant v = run(c.literal);
            ASSERT_EQ(v.typeId(), c.imaginary ? VT_IMAG : VT_FLOAT);
            const HugeFloat f = c.imaginary ? v.toHugeImag().im : v.toHugeFloat();
            const int p = c.precision ? c.precision : HugeFloat().fromString(c.literal).precision();
            EXPECT_EQ(f.precision(), p);
            ASSERT_GT(p, 8190) << "the literal fits one operand";
            mpfr_set_prec(want, 64 * p);
            mpfr_strtofr(want, c.digits.c_str(), nullptr, c.base, MPFR_RNDZ);
            toMpfr(f, got);
            EXPECT_TRUE(mpfr_equal_p(want, got)) << "not the truncated value";
            if (c.imaginary) {
                EXPECT_TRUE(v.toHugeImag().re.isZero());
            }
            expectOperandsFit(c.literal);
        } catch (const xstd::XExceptionItems& e) {
            ADD_FAILURE() << e.toString().substr(0, 400);
        }
    }
    mpfr_clear(want);
    mpfr_clear(got);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    // Inside a modulus context a float literal's integer part is its residue.
    EXPECT_EQ(run("%(1000000007){ 12." + d + " }").toString(), "12");
}

// ---- texts -------------------------------------------------------------------

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

TEST(LongLiterals, TextsOfEveryLengthAreTheirText)
{
    std::string numbered;  // every place tells its position: parts joined out of order show
    for (int i = 0; numbered.size() < 3000000; ++i)
        numbered += std::to_string(i) + ",";
    std::string mixed = "a";
    for (int i = 0; i < 100000; ++i)
        mixed += "\xE8\xAE\xA1";  // 计
    for (int i = 0; i < 50000; ++i)
        mixed += "\xF0\x9F\x98\x80";  // 😀
    std::string escapedBytes;
    for (int i = 0; i < 70000; ++i)
        escapedBytes += "\\x80";
    struct Case { const char* name; std::string literal, text; bool utf8; };
    const Case cases[] = {
        {"one operand, longest", "\"" + std::string(65535, 'a') + "\"", std::string(65535, 'a'), true},
        {"two parts", "\"" + std::string(65536, 'b') + "\"", std::string(65536, 'b'), true},
        {"characters of 3 and 4 bytes", "\"" + mixed + "\"", mixed, true},
        {"single quotes", "'" + mixed + "'", mixed, true},
        {"3,000,000 bytes", "\"" + numbered + "\"", numbered, true},
        {"bytes of escapes, no characters", "\"" + escapedBytes + "\"", std::string(70000, '\x80'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            for (const char* pattern : {"{}", "var s = {}; s", "var f = [a] a; f({})", "var t; for (var k = 0; k < 2; k += 1) { t = {}; } t"}) {
                const HugeVariant v = run(place(pattern, c.literal));
                EXPECT_EQ(v.typeId(), VT_STRING) << pattern;
                EXPECT_TRUE(v.toString() == c.text) << pattern << ": " << v.toString().size() << " bytes";
            }
            EXPECT_EQ(run(place("{}.data.size", c.literal)).toString(), std::to_string(c.text.size()));
            EXPECT_EQ(run(place("{} == {}", c.literal)).toString(), "true");
            XScript script(c.literal);
            script.compile();
            size_t parts = 0, total = 0;
            script.decodeTo([&](xop_type, const std::vector<prog_od>& ods) {
                for (const prog_od& od : ods) {
                    const auto* s = std::get_if<od_str>(&od.value);
                    if (!s)
                        continue;
                    ++parts;
                    total += s->text.size();
                    EXPECT_LE(s->text.size(), kMaxLengthField);
                    if (c.utf8) {
                        EXPECT_FALSE(isContinuation(static_cast<unsigned char>(s->text.front())))
                            << "a part that starts inside a character";
                    }
                }
            });
            EXPECT_GE(parts, (c.text.size() + kMaxLengthField - 1) / kMaxLengthField);
            EXPECT_EQ(total, c.text.size());
        } catch (const xstd::XExceptionItems& e) {
            ADD_FAILURE() << e.toString().substr(0, 400);
        }
    }
    // Joining texts stays capped: a literal is as long as its script, a
    // joined text is built.
    EXPECT_EQ(failure("\"" + mixed + "\" + \"x\""), "string too long");
}

// The parts are joined with compound assignments into ax, a form that the
// interpreter takes for a literal's parts (and appends whole) because no
// script's compound assignment takes it: each of these keeps its target
// out of ax.
TEST(LongLiterals, NoScriptAssignsIntoTheResultRegister)
{
    const char* const texts[] = {
        "var f = [] 1; f() += 1",   "var a = 1; (a) += 1",       "iif(1, 2, 3) += 1",
        "%(7){ 3 } += 1",           "var a; (a = 1) += 2",       "var a; (a += 1) += 2",
        "var a = 1; -a += 1",       "var a; &a += 1",            "\"x\" += \"y\"",
        "(1 + 2) += 3",             "var a; var f = [] a += 1; f()", "%{ 5 } += 2",
        "var x = 1; x += x += 1",   "var a, b; (a || b) += 1",   "var s = \"a\"; s += s += \"b\"",
        "var a = 2; a.abs += 1",    "var a = 1; (a > 0) += 1",   "var a = \"t\"; a.left(1) += \"u\"",
    };
    for (const char* text : texts) {
        XScript script(text);
        try {
            script.compile();
        } catch (const xstd::XExceptionItems&) {
            continue;
        }
        script.decodeTo([&](xop_type op, const std::vector<prog_od>& ods) {
            if (op >= OP_ADD_TO && op <= OP_BITSHL_TO) {
                EXPECT_NE(ods.at(0).kind, OD_AX) << text << ": " << xopName(op);
            }
        });
    }
}

// The parts appended to ax past the cap of joined texts reach no further
// than the program's own length: a program that jumps back over a part (no
// compiler makes one) ends with the cap's error, not with all memory.
TEST(LongLiterals, PartsAppendNoFurtherThanTheProgramsLength)
{
    scripttest::Prog p;
    p.op(OP_MOV).ax().s(std::string(60000, 'a'));
    const int32_t loop = p.here();
    p.op(OP_ADD_TO).ax().s(std::string(60000, 'b'));
    p.op(OP_JMP).off(loop);
    XScriptEnv_base env;
    const xstd::XExceptionItems e = scripttest::reportOf([&] { XScriptRunner(p.bytes, env).run(); });
    ASSERT_FALSE(e.items().empty());
    EXPECT_EQ(e.items().front().mess(), "string too long");
}

// The listing of a program with long literals shows their parts.
TEST(LongLiterals, TheListingShowsTheParts)
{
    const std::string digits = "7" + std::string(199999, '1');
    const std::string text = "var x = " + digits + ";\nx + \"" + std::string(70000, 's') + "\"";
    XDebugInfo debug(text);
    XScript script(text);
    script.compile(&debug);
    std::vector<std::string> lines;
    script.decode(&debug, [&](const xstd::XString& line) { lines.push_back(line); });
    std::string ops;
    for (const std::string& l : lines) {
        std::istringstream in(l);
        std::string pos, op;
        if (in >> pos >> op && std::isdigit(static_cast<unsigned char>(pos[0])))
            ops += op + " ";
    }
    EXPECT_EQ(ops, "MOV BITSHL_TO ADD_TO PUSH MOV ADD_TO ADD POPTO ");
}

}  // namespace

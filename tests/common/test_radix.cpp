/*
 * Checks conversions between numbers or byte strings and their hexadecimal, octal, binary and
 * decimal texts. The larger tests generate inputs from a fixed seed, put them one per line in a
 * feed, let a Python script compute the same results independently, and compare its output line by
 * line with the library's. Before indexing the answers they assert that there are as many as
 * inputs. Smaller tables hold worked cases for empty, odd-length, malformed and extreme input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

#include "XRadix.h"
#include "python_ref.h"

using xstd::ByteVector;

namespace {

// Returns 0 to maxLen bytes, both ends possible. About one byte in four is forced to zero, which
// makes zero bytes at either end common, where a number's text drops them and a byte text must
// not.
std::string randomBytes(std::mt19937& gen, int maxLen)
{
    std::uniform_int_distribution<int> len(0, maxLen), byte(0, 255), zeroChance(0, 3);
    std::string s;
    int n = len(gen);
    for (int i = 0; i < n; ++i)
        s += static_cast<char>(zeroChance(gen) == 0 ? 0 : byte(gen));
    return s;
}

std::string hexOf(const std::string& s) { return xstd::toHexString(s); }

} // namespace

TEST(Radix, ByteStringTextsAgainstPython)
{
    std::mt19937 gen(7);
    std::vector<std::string> inputs;
    std::string feed;
    // An empty input still adds a blank line. The script drops only the last piece of its split,
    // the one after the final newline, so answers stay in step with inputs.
    for (int i = 0; i < 300; ++i) {
        inputs.push_back(randomBytes(gen, 24));
        feed += hexOf(inputs.back()) + "\n";
    }
    const char* script = R"(
import sys
for line in open(sys.argv[1]).read().split('\n')[:-1]:
    b = bytes.fromhex(line)
    n = int.from_bytes(b, 'little')
    print(b.hex(), ''.join(format(x, '08b') for x in b), b[::-1].hex(), format(n, 'o'), sep='|')
)";
    std::vector<std::string> want = pyref::lines(pyref::run(script, feed));
    ASSERT_EQ(want.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string& s = inputs[i];
        // Hex and binary strings follow the order of the bytes, while the hex number and the octal
        // text take the first byte as the lowest. Bytes ab 01 give "ab01" as a string and "01ab"
        // as a number.
        std::string got = xstd::toHexString(s) + "|" + xstd::toBinString(s) + "|" + xstd::toHexNumber(s) + "|" +
                          xstd::toOctString(s);
        EXPECT_EQ(got, want[i]);
        // The readers invert the writers.
        EXPECT_EQ(xstd::fromHexString(xstd::toHexString(s)), ByteVector(s.begin(), s.end()));
        EXPECT_EQ(xstd::fromHexNumber(xstd::toHexNumber(s)), ByteVector(s.begin(), s.end()));
    }
}

TEST(Radix, ByteStringTextEdgeCases)
{
    const uint8_t ab01[] = {0xAB, 0x01};
    EXPECT_EQ(xstd::toHexString(ab01, 2), "ab01");
    EXPECT_EQ(xstd::toHexNumber(ab01, 2), "01ab");
    const uint8_t five = 0x05, ff = 0xFF, zeros[] = {0, 0}, onetwo[] = {1, 2};
    EXPECT_EQ(xstd::toBinString(&five, 1), "00000101");
    EXPECT_EQ(xstd::toBinString(&five, 0), "");
    EXPECT_EQ(xstd::toOctString(&ff, 1), "377");
    EXPECT_EQ(xstd::toOctString(zeros, 2), "0");
    EXPECT_EQ(xstd::toOctString(zeros, 0), "0");
    // Bytes 1 and 2 make 1 + 2 * 256 = 513, which is 1001 in octal.
    EXPECT_EQ(xstd::toOctString(onetwo, 2), "1001");
    EXPECT_EQ(xstd::toBinString(onetwo, 2), "0000000100000010");
    EXPECT_EQ(xstd::toHexString(onetwo, 2), "0102");
    EXPECT_EQ(xstd::toOctChar(0xFF), "377");
    EXPECT_EQ(xstd::toOctChar(0x08), "010");
    EXPECT_EQ(xstd::toOctChar(0x00), "000");
}

TEST(Radix, TextToBytes)
{
    struct Case {
        ByteVector (*fn)(const std::string&);
        const char* text;
        // fromHexString stops at the first character that is no digit, and a text of odd length
        // gets a zero in front, so abc gives 0a bc. fromHexNumber works from the end and puts the
        // lowest byte first, so "g1234" gives 34 12, but "12z" stops at once and gives nothing.
        // fromBinNumber takes the last character as the lowest bit, fromBinBits the first.
        ByteVector want;
    } cases[] = {
        {xstd::fromHexString, "0xABC", {0x0A, 0xBC}},
        {xstd::fromHexString, "12z4", {0x12}},
        {xstd::fromHexString, "1z", {0x10}},
        {xstd::fromHexString, "", {}},
        {xstd::fromHexString, "0X0102", {0x01, 0x02}},
        {xstd::fromHexNumber, "0x1234", {0x34, 0x12}},
        {xstd::fromHexNumber, "g1234", {0x34, 0x12}},
        {xstd::fromHexNumber, "abc", {0xBC, 0x0A}},
        {xstd::fromHexNumber, "12z", {}},
        {xstd::fromOctNumber, "777", {0xFF, 0x01}},
        {xstd::fromOctNumber, "1000", {0x00, 0x02}},
        {xstd::fromOctNumber, "", {}},
        {xstd::fromBinNumber, "1000", {0x08}},
        {xstd::fromBinNumber, "100000000", {0x00, 0x01}},
        {xstd::fromBinBits, "10000000", {0x01}},
        {xstd::fromBinBits, "000000001", {0x00, 0x01}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(c.text), c.want) << c.text;
}

TEST(Radix, IntegerReadersAgainstPython)
{
    std::mt19937_64 gen(11);
    std::vector<std::string> hex, oct, bin;
    std::string feed;
    for (int i = 0; i < 300; ++i) {
        // The random shift mixes short and long values; without it nearly all would fill the 64
        // bits.
        uint64_t v = gen() >> (gen() % 64);
        char buf[80];
        std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(v));
        // Some texts longer than 64 bits, some with leading zeros.
        std::string h = (i % 3 == 0 ? "1f" : (i % 3 == 1 ? "000" : "")) + std::string(buf);
        std::snprintf(buf, sizeof buf, "%llo", static_cast<unsigned long long>(v));
        std::string o = (i % 4 == 0 ? "7" : "") + std::string(buf);
        std::string b;
        // Inserting at the front leaves the lowest bit last. Zero leaves b empty, and the feed
        // line then carries "0" to keep its three fields.
        for (uint64_t t = v; t; t >>= 1)
            b.insert(b.begin(), char('0' + (t & 1)));
        if (i % 5 == 0)
            b = "11" + b;
        hex.push_back(h);
        oct.push_back(o);
        bin.push_back(b);
        feed += h + " " + o + " " + (b.empty() ? "0" : b) + "\n";
    }
    const char* script = R"(
import sys
def s64(n):
    n &= (1 << 64) - 1
    return n - (1 << 64) if n >> 63 else n
for line in open(sys.argv[1]).read().split('\n')[:-1]:
    h, o, b = line.split()
    print(s64(int(h, 16)), s64(int(o, 8)), s64(int(b, 2)))
)";
    // The script keeps the low 64 bits and reads them as signed, which is what the readers must
    // do: a 1 followed by sixteen f drops the 1 and gives -1.
    std::vector<std::string> want = pyref::lines(pyref::run(script, feed));
    ASSERT_EQ(want.size(), hex.size());
    for (size_t i = 0; i < hex.size(); ++i) {
        std::string got = std::to_string(xstd::hexToInt64(hex[i])) + " " + std::to_string(xstd::octToInt64(oct[i])) +
                          " " + std::to_string(xstd::binToInt64(bin[i]));
        EXPECT_EQ(got, want[i]) << hex[i] << " " << oct[i] << " " << bin[i];
    }
    EXPECT_EQ(xstd::hexToInt64(""), 0);
    EXPECT_EQ(xstd::hexToInt64("000"), 0);
    EXPECT_EQ(xstd::hexToInt64("ff"), 255);
    EXPECT_EQ(xstd::hexToInt64("ffffffffffffffff"), -1);
    EXPECT_EQ(xstd::hexToInt64("1ffffffffffffffff"), -1);
    EXPECT_EQ(xstd::octToInt64("777"), 511);
    EXPECT_EQ(xstd::octToInt64("1000"), 512);
    EXPECT_EQ(xstd::octToInt64(""), 0);
    EXPECT_EQ(xstd::binToInt64("1000"), 8);
    EXPECT_EQ(xstd::binToInt64(""), 0);
}

TEST(Radix, FractionReadersTruncateAgainstPython)
{
    struct Case {
        const char* text;
        bool hex;
        double want;
    } fixed[] = {
        {"1.8", true, 1.5},  {"10", true, 16},      {"0", true, 0},     {"0.1", true, 0.0625},
        {"0.8", true, 0.5},  {"0.01", false, 0.25}, {"101.1", false, 5.5}, {"", true, 0},
        {"0.", false, 0},    {".4", true, 0.25},
    };
    // These values are sums of powers of two, so exact comparison is right: binary 101.1 is 4 + 1
    // + 0.5 = 5.5.
    for (const Case& c : fixed)
        EXPECT_EQ(c.hex ? xstd::hexToDouble(c.text) : xstd::binToDouble(c.text), c.want) << c.text;

    std::mt19937_64 gen(5);
    std::vector<std::string> texts;
    std::string feed;
    for (int i = 0; i < 200; ++i) {
        bool hex = i % 2 == 0;
        const char* digits = hex ? "0123456789abcdef" : "01";
        int base = hex ? 16 : 2;
        std::string t;
        // Up to 17 hex or 69 binary digits go past 64 bits, so some texts exercise the wrap of the
        // integer part. The fraction lengths likewise pass the 15 or 63 digits the script keeps.
        int ilen = static_cast<int>(gen() % (hex ? 18 : 70));
        int flen = static_cast<int>(gen() % (hex ? 20 : 70));
        for (int k = 0; k < ilen; ++k)
            t += digits[gen() % base];
        if (flen || i % 3) {
            t += '.';
            for (int k = 0; k < flen; ++k)
                t += digits[gen() % base];
        }
        texts.push_back(t);
        // An underscore stands for the empty text, since the script's split needs two fields.
        feed += (hex ? "h " : "b ") + (t.empty() ? std::string("_") : t) + "\n";
    }
    // Value with the integer part modulo 2^64 and the fraction cut to what
    // fits in 63 bits, truncated to 53 significant bits.
    const char* script = R"(
import sys
from fractions import Fraction
for line in open(sys.argv[1]).read().split('\n')[:-1]:
    kind, t = line.split()
    if t == '_': t = ''
    base, keep = (16, 15) if kind == 'h' else (2, 63)
    ip, _, fp = t.partition('.')
    fp = fp[:keep]
    v = Fraction(int(ip, base) % (1 << 64) if ip else 0)
    if fp:
        v += Fraction(int(fp, base), base ** len(fp))
    if v == 0:
        print(0, 0)
        continue
    e = v.numerator.bit_length() - v.denominator.bit_length()
    while Fraction(2) ** e > v: e -= 1
    while Fraction(2) ** (e + 1) <= v: e += 1
    m = int(v / Fraction(2) ** (e - 52))
    print(m, e - 52)
)";
    std::vector<std::string> want = pyref::lines(pyref::run(script, feed));
    ASSERT_EQ(want.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        long long m = 0;
        int e = 0;
        ASSERT_EQ(std::sscanf(want[i].c_str(), "%lld %d", &m, &e), 2);
        // m has at most 53 bits, so the cast and ldexp are exact and expect is the truncated value
        // itself. A reader that rounded to nearest could fail on long inputs.
        double expect = std::ldexp(static_cast<double>(m), e);
        double got = i % 2 == 0 ? xstd::hexToDouble(texts[i]) : xstd::binToDouble(texts[i]);
        EXPECT_EQ(got, expect) << texts[i];
    }
}

// Zero has a prefix and no digits, as in "0x". INT64_MIN is listed because its magnitude does not
// fit int64_t, so negating it in that type would overflow.
TEST(Radix, IntegerTextsAgainstPython)
{
    std::vector<int64_t> values = {0, 1, -1, 5, 8, 255, -16, INT64_MAX, INT64_MIN, 1234567890123LL, -987654321};
    std::mt19937_64 gen(3);
    for (int i = 0; i < 100; ++i)
        values.push_back(static_cast<int64_t>(gen()) >> (gen() % 64));
    std::string feed;
    for (int64_t v : values)
        feed += std::to_string(v) + "\n";
    const char* script = R"(
import sys
def t(v, spec, prefix):
    s = format(abs(v), spec) if v else ''
    return ('-' if v < 0 else '') + prefix + s
for line in open(sys.argv[1]).read().split('\n')[:-1]:
    v = int(line)
    print(t(v, 'x', '0x'), t(v, 'o', '0c'), t(v, 'b', '0b'))
)";
    std::vector<std::string> want = pyref::lines(pyref::run(script, feed));
    ASSERT_EQ(want.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(xstd::toHexInt(values[i]) + " " + xstd::toOctInt(values[i]) + " " + xstd::toBinInt(values[i]), want[i]);
}

TEST(Radix, DigitPairsAndTriples)
{
    EXPECT_EQ(xstd::hexPairToInt("ff"), 255);
    EXPECT_EQ(xstd::hexPairToInt("A0"), 160);
    EXPECT_EQ(xstd::hexPairToInt("zz"), 16 * 35 + 35);
    EXPECT_EQ(xstd::octTripleToInt("377"), 255);
    EXPECT_EQ(xstd::octTripleToInt("000"), 0);
    EXPECT_EQ(xstd::octTripleToInt("101"), 65);
    // A hex pair needs two characters and an octal triple three. The triple must also fit a byte,
    // so 377 is the largest accepted and 400, which is 256, throws.
    struct Bad {
        int (*fn)(const std::string&);
        const char* text;
        const char* message;
    } bad[] = {
        {xstd::hexPairToInt, "fff", "[fff] is not a hexstr!"},
        {xstd::hexPairToInt, "", "[] is not a hexstr!"},
        {xstd::octTripleToInt, "400", "[400] is not a octstr!"},
        {xstd::octTripleToInt, "18", "[18] is not a octstr!"},
        {xstd::octTripleToInt, "108", "[108] is not a octstr!"},
        {xstd::octTripleToInt, "1234", "[1234] is not a octstr!"},
    };
    for (const Bad& b : bad) {
        try {
            b.fn(b.text);
            ADD_FAILURE() << b.text << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), b.message);
        }
    }
}

TEST(Radix, DoubleToString)
{
    struct Case {
        double v;
        int q;
        // A q of -1 leaves the precision to the function. Both infinities give Inf, -0.0 loses its
        // sign, and a q of 2 leaves one digit after the point in the two finite rows that use it.
        const char* want;
    } cases[] = {
        {0.1, -1, "0.1"},
        {1.0 / 3, -1, "0.333333333333333"},
        {10, -1, "10"},
        {10.5, -1, "10.5"},
        {12345678, -1, "12345678"},
        {123456789, -1, "1.2345679e+08"},
        {1234567890123.0, -1, "1.23456789012e+12"},
        {1e15, -1, "1e+15"},
        {0.00001, -1, "1e-05"},
        {-2.5, -1, "-2.5"},
        {1234.5678, 2, "1234.6"},
        {3.14159, 2, "3.1"},
        {NAN, -1, "Nan"},
        {INFINITY, -1, "Inf"},
        {-INFINITY, 2, "Inf"},
        {0.0, -1, "0"},
        {-0.0, -1, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xstd::doubleToString(c.v, c.q), c.want) << c.v << " " << c.q;
}

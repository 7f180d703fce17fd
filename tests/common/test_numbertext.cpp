/*
 * Feeds literals to XNumberText and compares the parts it splits them into, along with the number
 * of bytes taken. A table drives one parameterised test, which builds a fresh object per row and
 * reads its public fields. The plain tests cover a byte limit, reuse of one object through scan,
 * the limb count worked out from a parsed text, and the two ways of writing the parts back out.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "XNumberText.h"

namespace {

struct ScanCase
{
    std::string text;
    std::string intPart, mant, exp, prec;
    unsigned radix;
    bool imag, neg;
    // Blanks, sign, prefix and separators in front of the last accepted character count, so "- 5"
    // takes 3. Trailing blanks do not, so "12 " takes 2, and a lone minus takes 0 though it sets
    // neg.
    uint32_t size;
};

class NumberTextScan : public ::testing::TestWithParam<ScanCase>
{
};

TEST_P(NumberTextScan, SplitsTheLiteral)
{
    const ScanCase& c = GetParam();
    XNumberText t(c.text);
    EXPECT_EQ(t.int_, c.intPart) << c.text;
    EXPECT_EQ(t.mant, c.mant) << c.text;
    EXPECT_EQ(t.exp, c.exp) << c.text;
    EXPECT_EQ(t.prec, c.prec) << c.text;
    EXPECT_EQ(t.radix, c.radix) << c.text;
    EXPECT_EQ(t.imag, c.imag) << c.text;
    EXPECT_EQ(t.neg, c.neg) << c.text;
    EXPECT_EQ(t.size, c.size) << c.text;
}

// A point with no digit after it is left behind, so "1." and "1.x" take 1 byte. An exponent letter
// is taken even when no digits follow, so "1e-" takes 2. In radix 16 the e is a digit, and "0x1e5"
// has no exponent.
const ScanCase kScanCases[] = {
    // nothing to take
    {"", "", "", "", "", 10, false, false, 0},
    {"   \t", "", "", "", "", 10, false, false, 0},
    {"-", "", "", "", "", 10, false, true, 0},
    {"+5", "", "", "", "", 10, false, false, 0},
    {"abc", "", "", "", "", 10, false, false, 0},
    // plain integers, separators, leading zeros, blanks
    {"0", "0", "", "", "", 10, false, false, 1},
    {"007", "007", "", "", "", 10, false, false, 3},
    {"1_000'000", "1000000", "", "", "", 10, false, false, 9},
    {"12abc", "12", "", "", "", 10, false, false, 2},
    {"12 ", "12", "", "", "", 10, false, false, 2},
    {"- 5", "5", "", "", "", 10, false, true, 3},
    {"  42", "42", "", "", "", 10, false, false, 4},
    // radix prefixes; "0c" is no prefix
    {"0x", "", "", "", "", 16, false, false, 2},
    {"0XfF", "fF", "", "", "", 16, false, false, 4},
    {"0o17", "17", "", "", "", 8, false, false, 4},
    {"0o18", "1", "", "", "", 8, false, false, 3},
    {"0b102", "10", "", "", "", 2, false, false, 4},
    {"0c17", "0", "", "", "", 10, false, false, 1},
    {"-0X1F_FFi..8", "1FFF", "", "", "8", 16, true, true, 12},
    {"0x1e5", "1e5", "", "", "", 16, false, false, 5},
    // fractions and points
    {"1.5", "1", "5", "", "", 10, false, false, 3},
    {"1.", "1", "", "", "", 10, false, false, 1},
    {"1.x", "1", "", "", "", 10, false, false, 1},
    {"1.e5", "1", "", "", "", 10, false, false, 1},
    {".5", "", "5", "", "", 10, false, false, 2},
    {"1.5.3", "1", "5", "", "", 10, false, false, 4},
    {"0o1.2.3", "1", "2", "", "", 8, false, false, 6},
    {"0b1.1", "1", "1", "", "", 2, false, false, 5},
    {"0b1.1.1", "1", "1", "", "", 2, false, false, 5},
    {"0x1.8..4", "1", "8", "", "4", 16, false, false, 8},
    {"1..20", "1", "", "", "20", 10, false, false, 5},
    {"1..20.5", "1", "", "", "20", 10, false, false, 5},
    // exponents, signed or not
    {"1e5", "1", "", "5", "", 10, false, false, 3},
    {"1E5", "1", "", "5", "", 10, false, false, 3},
    {"1e-5", "1", "", "-5", "", 10, false, false, 4},
    {"2.5e+3", "2", "5", "3", "", 10, false, false, 6},
    {"1e-05", "1", "", "-05", "", 10, false, false, 5},
    {"1e+15", "1", "", "15", "", 10, false, false, 5},
    {"1e-x", "1", "", "", "", 10, false, false, 2},
    {"1e-", "1", "", "", "", 10, false, false, 2},
    {"12else", "12", "", "", "", 10, false, false, 3},
    {"1e5.5", "1", "5", "5", "", 10, false, false, 5},
    {"1e5e6", "1", "", "5", "", 10, false, false, 3},
    {"0b1e1", "1", "", "", "", 2, false, false, 3},
    // bytes of UTF-8 characters are not blanks
    {"\xe4\xb8\xad" "5", "", "", "", "", 10, false, false, 0},
    {"\xC2\xA0" "7", "", "", "", "", 10, false, false, 0},
    // imaginary mark
    {"2i", "2", "", "", "", 10, true, false, 2},
    {"2I", "2", "", "", "", 10, true, false, 2},
    {"2ii", "2", "", "", "", 10, true, false, 2},
    {"2i3", "23", "", "", "", 10, true, false, 3},
    {"1i.5", "1", "", "", "", 10, true, false, 3},
    {"0x1i.5", "1", "5", "", "", 16, true, false, 6},
    {"1.5e-2i", "1", "5", "-2", "", 10, true, false, 7},
};

INSTANTIATE_TEST_SUITE_P(Literals, NumberTextScan, ::testing::ValuesIn(kScanCases));

TEST(NumberText, ScanStopsAtTheGivenCount)
{
    const char text[] = "12345";
    // The text goes on after the third digit, so only the count can end this scan.
    XNumberText t(text, 3);
    EXPECT_EQ(t.int_, "123");
    EXPECT_EQ(t.size, 3u);
    // With a count of 0 a null pointer is accepted and nothing is taken.
    XNumberText none(nullptr, 0);
    EXPECT_EQ(none.size, 0u);
}

TEST(NumberText, RescanResetsEveryPart)
{
    // Sets a sign, a radix, a fraction and a precision, so a value left over from this text would
    // show after the short scan below.
    XNumberText t("-0x1.8e..4i");
    t.scan("3");
    EXPECT_EQ(t.int_, "3");
    EXPECT_TRUE(t.mant.empty());
    EXPECT_TRUE(t.prec.empty());
    EXPECT_EQ(t.radix, 10);
    EXPECT_FALSE(t.imag);
    EXPECT_FALSE(t.neg);
    EXPECT_EQ(t.size, 1u);

    t.scan("2i");
    // Proves the mark was on first; without this the next check would pass even if scan left imag
    // untouched.
    ASSERT_TRUE(t.imag);
    t.scan("3");
    EXPECT_FALSE(t.imag);
}

TEST(NumberText, PrecisionLimbs)
{
    struct Case
    {
        std::string text;
        uint32_t limbs;
    };
    // A precision after ".." is read in the literal's own radix. Without one the digits decide, at
    // 64 bits a limb: 21 octal digits are 63 bits and fit one limb, 22 are 66 and need two. Hex
    // counts whole bytes on each side of the point, so 0x12.34 has 1 + 1 bytes and needs one limb.
    const Case cases[] = {
        {"1..20", 20},
        {"0x1.8..4", 4},
        {"0x1..ff", 255},
        {"0o1..17", 15},
        {"0b1..101", 5},
        {"1..99999999999999999999", 0xFFFFFFFFu}, // saturates to the 64-bit limit, low 32 bits kept
        {"0x1..100000002", 2},                    // low 32 bits of the value
        {"7", 1},
        {std::string(19, '9'), 2},
        {std::string(20, '9'), 2},
        {std::string(39, '9'), 3},
        {"1." + std::string(38, '9'), 3},
        {"0o" + std::string(21, '7'), 1},
        {"0o" + std::string(22, '7'), 2},
        {"0b" + std::string(64, '1'), 1},
        {"0b" + std::string(65, '1'), 2},
        {"0x1.8", 0},
        {"0x12.34", 1},
        {"0x" + std::string(16, 'f'), 1},
        {"0x" + std::string(18, 'f') + "." + std::string(18, 'f'), 3}, // 9 + 9 whole bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(XNumberText(c.text).precisionLimbs(), c.limbs) << c.text;
}

TEST(NumberText, CanonicalText)
{
    // The prefix becomes lower case but digits keep their case. Blanks, separators and a plus in
    // the exponent go, and the mark i is written before the precision. A sign or prefix without
    // digits gives an empty text.
    const std::pair<std::string, std::string> cases[] = {
        {"-0X1F_FFi..8", "-0x1FFFi..8"},
        {"1e", "1"},
        {"1e-5", "1e-5"},
        {"2.5e+3", "2.5e3"},
        {"0O1'7", "0o17"},
        {"0B1_0", "0b10"},
        {"0x", ""},
        {"-", ""},
        {" 1_000.2_5", "1000.25"},
        {".5", ".5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XNumberText(c.first).toString(), c.second) << c.first;
}

TEST(NumberText, DumpListsThePartsOnSeparateLines)
{
    std::ostringstream os;
    os << XNumberText("-0x1F.8e..4");
    // In radix 16 the e of 8e is a fraction digit, which leaves exp empty. Size is 11 because
    // sign, prefix and the three points count.
    EXPECT_EQ(os.str(), "\nint: 1F\nmant: 8e\nexp: \nprec: 4\nradix: 16\nneg: true\nsize: 11\n");
}

} // namespace

/*
 * Checks that XString and the xstd helpers convert text to and from hex, integers, doubles and
 * code page 936. Most cases sit in tables of input and expected result, run by a loop that prints
 * the input when a check fails. Two tests add random input from fixed seeds: hex is checked by a
 * round trip, doubles against Python's float. The locale test changes the state of the whole
 * process, so it has to restore the locale, LOCPATH and the disk before later tests run.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <stdexcept>
#include <unistd.h>

#include "XRadix.h"
#include "XString.h"
#include "python_ref.h"

using xstd::XString;

TEST(Convert, HexText)
{
    EXPECT_EQ(XString("AB").toHex(), "4142");
    EXPECT_EQ(XString("").toHex(), "");
    // The explicit length keeps the leading zero byte, which would otherwise end the C string at
    // once.
    EXPECT_EQ(XString(std::string("\x00\xff\x1f", 3)).toHex(), "00FF1F");
    struct Case {
        const char* hex;
        std::string want;
    } cases[] = {
        {"0x4142", "AB"},
        {"4142", "AB"},
        {"414", "414"},   // odd length: copied unchanged
        {"0X41", "XA"},   // only a lower-case prefix is a prefix
        {"", ""},
        {"00ff", std::string("\x00\xff", 2)},
        {"aBcD", "\xab\xcd"},
    };
    // Starting from "junk" shows that fromHex replaces the old content, even when the result is
    // empty.
    for (const Case& c : cases)
        EXPECT_EQ(XString("junk").fromHex(c.hex), c.want) << c.hex;
    std::mt19937 gen(2);
    for (int i = 0; i < 200; ++i) {
        std::string s;
        // Lengths run from 0 to 29 and bytes take any value, zero included. toHex writes two
        // digits per byte and no prefix, so the round trip never meets the odd-length or "0x"
        // rules.
        for (int n = gen() % 30; n > 0; --n)
            s += static_cast<char>(gen());
        EXPECT_EQ(XString().fromHex(XString(s).toHex()), s);
    }
}

TEST(Convert, NumberTextTests)
{
    struct Case {
        const char* text;
        // The first two columns differ in whether a sign is allowed. These are tests of form, not
        // of convertibility: "+-1" passes as a signed integer here, yet toInt64 turns it into 0.
        // The number column needs a dot before an exponent, so "1.5e" passes and "1e5" does not.
        bool integerSigned, integerUnsigned, number, hex;
    } cases[] = {
        {"12", true, true, true, true},
        {"-12", true, false, true, false},
        {"+1", true, false, true, false},
        {"+-1", true, false, true, false},
        {"1-", false, false, false, false},
        {"", true, true, true, true},
        {"1.5", false, false, true, false},
        {".5", false, false, true, false},
        {"1.", false, false, true, false},
        {"-1.5e-3", false, false, true, false},
        {"1.5e", false, false, true, false},
        {"1e5", false, false, false, true},
        {"1.2.3", false, false, false, false},
        {"1.5x", false, false, false, false},
        {"1.-5", false, false, false, false},
        {"0xFF", false, false, false, true},
        {"ff", false, false, false, true},
        {"0x", false, false, false, true},
        {"zz", false, false, false, true},
        {"0x1 2", false, false, false, false},
        {"12.5", false, false, true, false},
    };
    for (const Case& c : cases) {
        XString s(c.text);
        EXPECT_EQ(s.isInteger(true), c.integerSigned) << c.text;
        EXPECT_EQ(s.isInteger(false), c.integerUnsigned) << c.text;
        EXPECT_EQ(s.isNumber(), c.number) << c.text;
        EXPECT_EQ(s.isHexNumber(), c.hex) << c.text;
    }
}

TEST(Convert, ToInt64)
{
    // Decimal values beyond the range clamp to these limits, whereas sixteen hex f digits are
    // taken as a bit pattern and give -1. Blanks and apostrophes between digits are skipped, but a
    // base prefix counts only at the very start: " 0x1F" gives 0.
    const int64_t max = std::numeric_limits<int64_t>::max(), min = std::numeric_limits<int64_t>::min();
    struct Case {
        const char* text;
        int64_t want;
    } cases[] = {
        {"1'000'000", 1000000},
        {"- 12", -12},
        {"12abc", 12},
        {"", 0},
        {"abc", 0},
        {"+7", 7},
        {"+-1", 0},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0x 1F", 31},
        {"0b101", 5},
        {"0B1'01", 5},
        {" 0x1F", 0},
        {"99999999999999999999", max},
        {"9223372036854775807", max},
        {"9223372036854775808", max},
        {"-9223372036854775808", min},
        {"-9223372036854775809", min},
        {"-99999999999999999999", min},
        {"0xffffffffffffffff", -1},
        // UTF-8 bytes are no blanks: the number ends where the text begins.
        {"1\xe4\xb8\xad" "2", 1},
        {"12\t3", 123},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XString(c.text).toInt64(), c.want) << c.text;
}

TEST(Convert, ToDoubleAgainstPython)
{
    // Fractions work in the prefixed bases too: "0x1.8" is 1 + 8/16 = 1.5, and "0b101.1" is 5 +
    // 1/2 = 5.5.
    struct Case {
        const char* text;
        double want;
    } cases[] = {
        {"1'234.5", 1234.5}, {"abc", 0}, {"", 0}, {"0x1.8", 1.5}, {"0b101.1", 5.5}, {"- 2.5e1", -25}, {"3.5kg", 3.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XString(c.text).toDouble(), c.want) << c.text;

    std::mt19937_64 gen(9);
    std::vector<std::string> texts;
    std::string feed;
    for (int i = 0; i < 300; ++i) {
        // With exponents from -300 to 299 and at most nine digits before the dot, values stay
        // below about 1e308, so none overflows. The order of the gen() calls within this
        // expression is unspecified; that does no harm, as Python reads the same texts.
        std::string t = (gen() % 2 ? "-" : "") + std::to_string(gen() % 1000000000) + "." +
                        std::to_string(gen()) + "e" + std::to_string(static_cast<int>(gen() % 600) - 300);
        texts.push_back(t);
        feed += t + "\n";
    }
    // Each text in the feed ends with a line feed, so the script drops the empty piece after the
    // last one.
    std::vector<std::string> want = pyref::lines(pyref::run(R"(
import sys
for line in open(sys.argv[1]).read().split('\n')[:-1]:
    print(float(line).hex())
)", feed));
    // Stops here on a short reply, because the loop below indexes both vectors together.
    ASSERT_EQ(want.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        double expect = std::strtod(want[i].c_str(), nullptr); // hex float text: exact
        // Plain equality is meant: the parser must round to the very double Python gets, with no
        // tolerance.
        EXPECT_EQ(XString(texts[i]).toDouble(), expect) << texts[i];
    }
}

TEST(Convert, FromDoubleTakesOnlyOneFloatingDirective)
{
    struct Case {
        const char* fmt;
        const char* want;
    } cases[] = {
        {"%.3f", "1.500"},
        {"%g", "1.5"},
        {"x=%8.2e!", "x=1.50e+00!"},
        {"%%%.1f%%", "%1.5%"},
        {"%+lf", "+1.500000"},
        // Anything else falls back to "%g": a script cannot reach other
        // arguments, write through %n or ask for a gigantic width.
        {"%s", "1.5"},
        {"%d", "1.5"},
        {"%n", "1.5"},
        {"%f %f", "1.5"},
        {"%*f", "1.5"},
        {"%99999f", "1.5"},
        {"%.99999f", "1.5"},
        {"%Lf", "1.5"},
        {"no directive", "1.5"},
        {"", "1.5"},
        {"%", "1.5"},
    };
    // The format is accepted when it holds exactly one plain floating directive. In "x=%8.2e!" the
    // number 1.50e+00 already fills the width of 8, so no padding appears.
    for (const Case& c : cases)
        EXPECT_EQ(XString("old").fromDouble(1.5, c.fmt), c.want) << c.fmt;
}

// Numbers read and print with '.' whatever locale the process runs in.
TEST(Convert, NumbersIgnoreTheProcessLocale)
{
    // Build a German locale (decimal comma) in a private folder.
    char dirTemplate[] = "/tmp/norik_locale_XXXXXX";
    // mkdtemp writes the final name over the X characters, hence the writable array.
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    std::string cmd = "mkdir -p " + dir + " && localedef -i de_DE -f UTF-8 " + dir + "/de_TEST >/dev/null 2>&1";
    // Must come before setlocale, which looks in this folder for the new locale.
    setenv("LOCPATH", dir.c_str(), 1);
    if (std::system(cmd.c_str()) != 0 || !std::setlocale(LC_ALL, "de_TEST")) {
        unsetenv("LOCPATH");
        std::system(("rm -rf " + dir).c_str());
        GTEST_SKIP() << "no comma-decimal locale can be built here";
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Without this proof that the comma is in force, the checks below could pass for the wrong
    // reason. From here on failures do not end the test, so the cleanup at its end still runs.
    EXPECT_STREQ(probe, "1,5") << "the test locale should use a decimal comma";
    EXPECT_EQ(XString("1.5").toDouble(), 1.5);
    EXPECT_EQ(XString("-2.25e2").toDouble(), -225);
    EXPECT_EQ(xstd::format("%.2f|%g", 1.5, 0.25), "1.50|0.25");
    EXPECT_EQ(XString().fromDouble(1.5, "%.1f"), "1.5");
    EXPECT_EQ(xstd::doubleToString(-2.5), "-2.5");
    // Back to the locale a C program starts in, as the setting is shared by all tests in the
    // process.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    std::system(("rm -rf " + dir).c_str());
}

TEST(Convert, LocalCodePage)
{
    EXPECT_EQ(XString("\xe4\xb8\xad").toLocal(), "\xd6\xd0");
    EXPECT_EQ(XString("abc").toLocalCopy(), "abc");
    EXPECT_EQ(XString("").toLocal(), "");
    // Not UTF-8: left as it is.
    EXPECT_EQ(XString("\xd6\xd0").toLocalCopy(), "\xd6\xd0");
    // Valid UTF-8 that code page 936 cannot hold: the error passes, the text stays.
    XString emoji("\xf0\x9f\x98\x80");
    // The character is outside code page 936; the next check makes sure the failed conversion did
    // not leave partial output.
    EXPECT_THROW(emoji.toLocal(), std::range_error);
    EXPECT_EQ(emoji, "\xf0\x9f\x98\x80");
    // The five bytes are one character, a zero byte and an x. The result has two bytes, so
    // conversion ends at the zero.
    XString z(std::string("\xe4\xb8\xad\0x", 5));
    EXPECT_EQ(z.toLocalCopy(), "\xd6\xd0");
}

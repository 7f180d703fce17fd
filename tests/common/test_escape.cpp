/*
 * Pins down how bytes are escaped into text and read back. Tables fix the two directions
 * separately, malformed escapes included. Then random strings and one string of all 256 byte
 * values go through quoted() and unescape() together, so a change on one side that the other does
 * not follow shows up.
 */
#include <gtest/gtest.h>

#include <random>

#include "XString.h"

using xstd::XString;

TEST(Escape, OneByte)
{
    struct Case {
        unsigned char c;
        const char* want;
    } cases[] = {
        {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}, {'"', "\\\""}, {'\'', "\\'"},
        {0x07, "\\a"}, {0x08, "\\b"}, {0x0C, "\\f"}, {0x0B, "\\v"}, {'\\', "\\\\"},
        {0x00, "\\x00"}, {0x01, "\\x01"}, {0x1B, "\\x1B"}, {0x1F, "\\x1F"},
        {' ', " "}, {'a', "a"}, {0x7F, "\x7f"}, {0xE4, "\xe4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xstd::escapeChar(c.c), std::string(c.want)) << int(c.c);
    EXPECT_EQ(xstd::toHexChar(0x1F), "1F");
    EXPECT_EQ(xstd::toHexChar(0xA0), "A0");
}

TEST(Escape, QuotedAndBack)
{
    XString s("a\tb\"c");
    XString q = s.quoted();
    EXPECT_EQ(q, "\"a\\tb\\\"c\"");
    XString back;
    back.unescape(q);
    EXPECT_EQ(back, s);
    EXPECT_EQ(xstd::escape("中\n"), "中\\n");
}

TEST(Escape, UnescapeGrammar)
{
    // The texts are std::string because some hold a zero byte. At most three octal digits are
    // taken: \1234 is 1 * 64 + 2 * 8 + 3 = 83, 'S', then a plain 4. \400 would be 256, more than a
    // byte, so just its backslash goes. Two hex digits keep the low byte: \xzz is 16 * 35 + 35 =
    // 595, and 595 - 512 = 83.
    struct Case {
        std::string in, want;
    } cases[] = {
        {"\\x4", std::string("\x04", 1)},
        {"\\x4-", std::string("\x04-", 2)},
        // Letters up to 'z' count as digits 10 to 35.
        {"\\x4z", std::string(1, static_cast<char>(16 * 4 + 35))},
        {"\\xg", std::string("\x10", 1)},
        {"\\x ", " "},
        {"\\x", ""},
        {"\\x41B", "AB"},
        {"\\xff", "\xff"},
        {"\\xFF", "\xff"},
        {"\\xzz", std::string(1, static_cast<char>((16 * 35 + 35) & 0xFF))},
        {"\\101", "A"},
        {"\\18", std::string("\x01" "8", 2)},
        {"\\0", std::string(1, '\0')},
        {"\\12x", "\nx"},
        {"\\377", "\xff"},
        {"\\1234", "S4"},
        {"\\400", "400"},
        {"\\9", "9"},
        {"\\q", "q"},
        {"a\\", "a"},
        {"\\", ""},
        {"\\n\\r\\t\\a\\b\\f\\v\\\\\\'\\\"", "\n\r\t\a\b\f\v\\'\""},
        {"\"abc\"", "abc"},
        {"a\"b", "a\"b"},
        {"\"", ""},
        {"\\\"abc\\\"", "\"abc\""},
        {"中文", "中文"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xstd::unescape(c.in), c.want) << c.in;
}

TEST(Escape, EveryByteStringRoundTrips)
{
    std::mt19937 gen(12345);
    std::uniform_int_distribution<int> byte(0, 255), len(0, 40);
    for (int round = 0; round < 2000; ++round) {
        std::string t;
        int n = len(gen);
        for (int i = 0; i < n; ++i)
            t += static_cast<char>(byte(gen));
        XString q = XString(t).quoted();
        // Read as unsigned char, since a signed char would make bytes from 0x80 up negative and
        // fail the check.
        for (unsigned char c : q)
            ASSERT_TRUE(c >= 0x20) << "control byte left in escaped text";
        EXPECT_EQ(xstd::unescape(q), t);
    }
    std::string all;
    for (int v = 0; v < 256; ++v)
        all += static_cast<char>(v);
    EXPECT_EQ(xstd::unescape(XString(all).quoted()), all);
}

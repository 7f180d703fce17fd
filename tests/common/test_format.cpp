/*
 * Checks that format returns its text whole for short and long results and for strings, integers
 * and floats as arguments. The lengths cluster around 4096 bytes, where a text of 4095 just fits
 * together with its terminating NUL.
 */
#include <gtest/gtest.h>

#include "XString.h"

using xstd::format;

TEST(Format, SmallAndLargeTextsComeBackWhole)
{
    EXPECT_EQ(format(""), "");
    EXPECT_EQ(format("plain"), "plain");
    for (size_t n : {4094u, 4095u, 4096u, 10000u}) {
        std::string body(n, 'x');
        std::string out = format("%s", body);
        EXPECT_EQ(out.size(), n);
        EXPECT_EQ(out, body);
    }
}

TEST(Format, ArgumentKinds)
{
    xstd::XString xs("abc");
    std::string ss("abc");
    EXPECT_EQ(format("%s", xs), format("%s", ss));
    // A 16-bit argument is widened, so its top value does not print as -1.
    EXPECT_EQ(format("%d", uint16_t(65535)), "65535");
    EXPECT_EQ(format("%d", -1), "-1");
    EXPECT_EQ(format("%x", -1), "ffffffff");
    EXPECT_EQ(format("%lld", (long long)1 << 40), "1099511627776");
    EXPECT_EQ(format("row: %d, col: %d", 3, 4), "row: 3, col: 4");
}

TEST(Format, LongTextsWithMixedArgumentsComeBackWhole)
{
    // The second, heap-buffer pass must convert the arguments again.
    std::string body(5000, 'y');
    xstd::XString name("cell");
    std::string out = format("%s:%d:%s:%.2f:%lld", body, 42, name, 0.5, -7LL);
    EXPECT_EQ(out, body + ":42:cell:0.50:-7");
    // The digit adds one byte, which puts the totals at 4094, 4095 and 4096.
    for (size_t n : {4093u, 4094u, 4095u}) {
        std::string pad(n, 'z');
        std::string text = format("%s%d", pad, 7);
        EXPECT_EQ(text.size(), n + 1);
        EXPECT_EQ(text.back(), '7');
    }
}

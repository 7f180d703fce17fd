// The number display rule: its byte layout, group sizes, the zero fraction
// and the grouping of raw texts.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "XFormatRule.h"

using huge::XFormatRule;

namespace {

// Gives the stored form as toBytes writes it. The tests compare it with memoryOf to show that both
// forms agree byte for byte.
std::vector<uint8_t> bytesOf(const XFormatRule& r)
{
    uint8_t b[8];
    r.toBytes(b);
    return std::vector<uint8_t>(b, b + 8);
}

// Copies the object's own memory without going through toBytes, so a change in field order,
// bit-field packing or padding shows up here even if toBytes still writes the right bytes.
std::vector<uint8_t> memoryOf(const XFormatRule& r)
{
    uint8_t b[8];
    std::memcpy(b, &r, 8);
    return std::vector<uint8_t>(b, b + 8);
}

} // namespace

TEST(FormatRule, DefaultIsTheDocumentedEightBytes)
{
    // Length and mantissa are both -1, stored as 0xFFFF each, followed by radix 10; the break
    // character, break size and flags are zero.
    const std::vector<uint8_t> expected{0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x00, 0x00, 0x00};
    EXPECT_EQ(bytesOf(XFormatRule()), expected);
    EXPECT_EQ(memoryOf(XFormatRule()), expected);
    EXPECT_EQ(bytesOf(huge::defaultFormatRule), expected);
    EXPECT_EQ(bytesOf(huge::defaultFormatRule2), expected);
}

TEST(FormatRule, EveryFieldLandsInItsByteAndBitsAndRoundTrips)
{
    // Each field gets a value that can be recognised in the output. Length 0x1234 must appear low
    // byte first, and byte 6 holds the seven-bit break size 0x55 with trimmant in the top bit,
    // giving 0xD5. In byte 7, chinese and mod fill 0x05 and the date style takes the upper half,
    // giving 0xA5.
    XFormatRule r;
    r.length = 0x1234;
    r.mantissa = -2;
    r.radix = 16;
    r.breakchar = ',';
    r.breaksize = 0x55;
    r.trimmant = 1;
    r.chinese = 1;
    r.percent = 0;
    r.mod = 1;
    r.sign = 0;
    r.dateTimeStyle = 0xA;
    const std::vector<uint8_t> expected{0x34, 0x12, 0xFE, 0xFF, 16, ',', 0x55 | 0x80, 0x01 | 0x04 | 0xA0};
    EXPECT_EQ(bytesOf(r), expected);
    // The in-memory form is the stored form, so a plain byte copy stores it too.
    EXPECT_EQ(memoryOf(r), expected);
    EXPECT_EQ(XFormatRule::fromBytes(expected.data()), r);

    // The two flags left at zero above are set here, so a flag written to a neighbour's bit would
    // be noticed.
    XFormatRule s;
    s.percent = 1;
    s.sign = 1;
    EXPECT_EQ(bytesOf(s)[7], 0x02 | 0x08);

    // Every byte pattern survives a read and a write unchanged.
    for (int v = 0; v < 256; ++v) {
        // The multiplier i + 3 makes neighbouring bytes differ: v = 1 gives 3, 5, 7 and so on up
        // to 17. It is odd at even positions, so those bytes run through all 256 values.
        uint8_t in[8];
        for (int i = 0; i < 8; ++i)
            in[i] = static_cast<uint8_t>(v * (i + 3) + i);
        uint8_t out[8];
        XFormatRule::fromBytes(in).toBytes(out);
        ASSERT_EQ(std::memcmp(in, out, 8), 0) << v;
    }
}

TEST(FormatRule, BreakSizeFollowsTheRadixUnlessSet)
{
    struct Case { int radix; int breaksize; int expected; };
    // A break size of zero means "choose by radix": 8 for binary, 4 for hexadecimal and 3
    // otherwise, even for a radix such as 5. A nonzero size wins over the radix, and 127 is the
    // most its seven bits can hold.
    const Case cases[] = {
        {10, 0, 3}, {2, 0, 8}, {16, 0, 4}, {8, 0, 3}, {58, 0, 3}, {64, 0, 3}, {5, 0, 3},
        {2, 5, 5}, {8, 5, 5}, {10, 5, 5}, {16, 5, 5}, {64, 127, 127},
    };
    for (const Case& c : cases) {
        XFormatRule r;
        r.radix = static_cast<uint8_t>(c.radix);
        r.breaksize = static_cast<uint8_t>(c.breaksize);
        EXPECT_EQ(r.breakSize(), c.expected) << "radix " << c.radix << " breaksize " << c.breaksize;
    }
}

TEST(FormatRule, ZeroMantissa)
{
    struct Case { int mantissa; char breakchar; int breaksize; int radix; bool trim; const char* expected; };
    // Groups are counted from the point, so the short one comes last: seven zeros by threes give
    // ".000,000,0". No separator follows a full last group, as three zeros show. A mantissa of -1
    // or 0 gives no text, not even the point, and trimming removes the whole fraction because it
    // is all zeros.
    const Case cases[] = {
        {-1, 0, 0, 10, false, ""},
        {0, ',', 0, 10, false, ""},
        {2, 0, 0, 10, false, ".00"},
        {6, 0, 0, 10, false, ".000000"},
        {3, ',', 0, 10, false, ".000"},
        {4, ',', 0, 10, false, ".000,0"},
        {6, ',', 0, 10, false, ".000,000"},
        {7, ',', 0, 10, false, ".000,000,0"},
        {5, ' ', 2, 10, false, ".00 00 0"},
        {9, '_', 0, 16, false, ".0000_0000_0"},
        {9, '_', 0, 2, false, ".00000000_0"},
        {6, ',', 0, 10, true, ""},
        {2, 0, 0, 10, true, ""},
    };
    for (const Case& c : cases) {
        XFormatRule r;
        r.mantissa = static_cast<int16_t>(c.mantissa);
        r.breakchar = static_cast<uint8_t>(c.breakchar);
        r.breaksize = static_cast<uint8_t>(c.breaksize);
        r.radix = static_cast<uint8_t>(c.radix);
        r.trimmant = c.trim;
        EXPECT_EQ(std::string(r.zeroMantissa()), c.expected) << "mantissa " << c.mantissa;
    }
}

TEST(FormatRule, BreakMantissaGroupsFromTheLeft)
{
    struct Case { int radix; char breakchar; int breaksize; const char* text; const char* expected; };
    // The default group here is not the one from breakSize(): radix 10, 58 and 64 split by four,
    // not three, while 8 and 2 keep three and eight. An explicit size still wins, a zero break
    // character leaves the text whole, and a text that ends on a full group gets no trailing
    // separator.
    const Case cases[] = {
        {64, ' ', 0, "ABCDEFGHIJ", "ABCD EFGH IJ"},
        {58, ' ', 0, "ABCDEFGH", "ABCD EFGH"},
        {10, ' ', 0, "ABCDE", "ABCD E"},
        {16, '-', 0, "ABCDE", "ABCD-E"},
        {8, ' ', 0, "ABCDEFGHIJ", "ABC DEF GHI J"},
        {2, ' ', 0, "0101010111", "01010101 11"},
        {64, ',', 2, "ABCDE", "AB,CD,E"},
        {64, 0, 0, "ABCDEFGHIJ", "ABCDEFGHIJ"},
        {64, ' ', 0, "", ""},
        {64, ' ', 0, "ABC", "ABC"},
    };
    for (const Case& c : cases) {
        XFormatRule r;
        r.radix = static_cast<uint8_t>(c.radix);
        r.breakchar = static_cast<uint8_t>(c.breakchar);
        r.breaksize = static_cast<uint8_t>(c.breaksize);
        EXPECT_EQ(std::string(r.breakMantissa(c.text)), c.expected) << c.text << " radix " << c.radix;
    }
}

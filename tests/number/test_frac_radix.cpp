// Fraction-digit converters: parsing and formatting of digits after the point.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HugeFracRadix.h"
#include "XFormatRule.h"

using namespace huge;

namespace {

// Checks digits after the radix point in both directions: text parsed into 64-bit limbs, and limbs
// turned into grouped text or decimal digit values. Limbs form a binary fraction with the least
// significant limb first, so kTop as the sole limb is one half. Many cases start from that value
// because it is a single digit in bases 2, 8, 10 and 16.
constexpr uint64_t kTop = 0x8000000000000000ull;

// A mantissa of -1 keeps the digits the value has, while a positive one fixes the count by padding
// or cutting. A breakchar of 0 means no separator.
XFormatRule ruleWith(int mantissa, char breakchar = 0, uint8_t radix = 10)
{
    XFormatRule r;
    r.mantissa = static_cast<int16_t>(mantissa);
    r.breakchar = static_cast<uint8_t>(breakchar);
    r.radix = radix;
    return r;
}

std::vector<uint64_t> limbsOf(const XRadixMantissa& c)
{
    return std::vector<uint64_t>(c.limbs.limbs(), c.limbs.limbs() + c.limbs.size());
}

}  // namespace

TEST(FracRadix, Parsing)
{
    using V = std::vector<uint64_t>;
    EXPECT_EQ(limbsOf(XRadixMantissa10().parse("5", 0)), V{kTop});
    EXPECT_EQ(limbsOf(XRadixMantissa10().parse("25", 0)), V{kTop >> 1});
    // Zero has one form, no limbs at all, however many zeros the text holds.
    EXPECT_TRUE(XRadixMantissa10().parse("0", 0).isEmpty());
    EXPECT_TRUE(XRadixMantissa10().parse("000", 0).isEmpty());
    EXPECT_TRUE(XRadixMantissa10().parse("", 0).isEmpty());
    // 0.1 at two limbs: the repeating pattern 0x1999..., cut
    EXPECT_EQ(limbsOf(XRadixMantissa10().parse("1", 2)), (V{0x9999999999999999ull, 0x1999999999999999ull}));

    EXPECT_EQ(limbsOf(XRadixMantissa16().parse("8", 0)), V{kTop});
    EXPECT_EQ(limbsOf(XRadixMantissa16().parse("E", 0)), V{0xE000000000000000ull});
    EXPECT_EQ(limbsOf(XRadixMantissa16().parse("0x8", 0)), V{kTop});
    // Twenty hex digits need 80 bits, so one limb keeps the first sixteen and drops the final
    // 0123.
    EXPECT_EQ(limbsOf(XRadixMantissa16().parse("0123456789ABCDEF0123", 1)), V{0x0123456789ABCDEFull});

    EXPECT_EQ(limbsOf(XRadixMantissa2().parse("1", 4)), V{kTop});  // the zero limbs below are dropped
    EXPECT_EQ(limbsOf(XRadixMantissa8().parse("4", 0)), V{kTop});
    // 64 octal digits at three limbs fill all 24 bytes
    EXPECT_EQ(limbsOf(XRadixMantissa8().parse(std::string(64, '7'), 3)), (V{~0ull, ~0ull, ~0ull}));
}

TEST(FracRadix, FormattingAndGrouping)
{
    uint64_t half = kTop;
    XFormatRule def;
    EXPECT_EQ(XRadixMantissa2(&half, 1).format(def), "1");
    EXPECT_EQ(XRadixMantissa8(&half, 1).format(def), "4");
    EXPECT_EQ(XRadixMantissa16(&half, 1).format(def), "8");
    EXPECT_EQ(XRadixMantissa10(&half, 1).format(def), "5");
    XFormatRule m3 = ruleWith(3);
    EXPECT_EQ(XRadixMantissa2(&half, 1).format(m3), "100");
    EXPECT_EQ(XRadixMantissa8(&half, 1).format(m3), "400");
    EXPECT_EQ(XRadixMantissa16(&half, 1).format(m3), "800");

    // An empty value has no common text: bases 2 and 8 give nothing, 16 and 10 give "0".
    EXPECT_EQ(XRadixMantissa2().format(def), "");
    EXPECT_EQ(XRadixMantissa8().format(def), "");
    EXPECT_EQ(XRadixMantissa16().format(def), "0");
    EXPECT_EQ(XRadixMantissa10().format(def), "0");
    EXPECT_EQ(XRadixMantissa10().format(ruleWith(2)), "0.00");
    EXPECT_EQ(XRadixMantissa2().format(m3), "000");
    EXPECT_EQ(XRadixMantissa8().format(m3), "000");

    // Groups are counted from the point rightwards, so the short group comes last.
    struct G { const char* in; int mantissa; char brk; bool trim; const char* out; } groups[] = {
        {"1234567", -1, ',', false, "123,456,7"},
        {"500", -1, 0, false, "5"},
        {"000", -1, 0, false, ""},
        {"5", 3, 0, false, "500"},
        {"12345", 3, 0, false, "123"},
        {"500", 3, 0, true, "5"},
        {"123456", 6, ' ', false, "123 456"},
    };
    for (const G& g : groups) {
        XFormatRule r = ruleWith(g.mantissa, g.brk);
        // Trimming wins over padding: "500" at three digits becomes "5".
        r.trimmant = g.trim;
        EXPECT_EQ(XRadixMantissa10().group(g.in, r), g.out) << g.in;
    }
}

TEST(FracRadix, DecimalDigitValues)
{
    uint64_t half = kTop;
    // The result holds one digit more than the mantissa asks for: 2 gives three digits.
    EXPECT_EQ(XRadixMantissa10(&half, 1).toDigits(ruleWith(2), 1), (std::vector<uint8_t>{5, 0, 0}));
    EXPECT_EQ(XRadixMantissa10(&half, 1).toDigits(ruleWith(-1), 1), (std::vector<uint8_t>{5}));
    EXPECT_TRUE(XRadixMantissa10().toDigits(ruleWith(-1), 64).empty());
    // 2^-64: the 64 digits of 5^64 after 19 zeros, cut to the count asked for
    uint64_t low = 1;
    std::vector<uint8_t> d = XRadixMantissa10(&low, 1).toDigits(ruleWith(30), 64);
    const char* want = "0000000000000000000542101086242";  // 5^64 = 542101086242752217003726400434970855712890625
    // The loop indexes want by d's size, so a longer result must stop here.
    ASSERT_EQ(d.size(), 31u);
    for (size_t i = 0; i < d.size(); ++i)
        EXPECT_EQ(d[i], want[i] - '0') << i;
}

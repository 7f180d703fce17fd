// The base style record: the number display rule's key/value and byte forms.

#include <gtest/gtest.h>

#include "cell_test_util.h"

using namespace huge;
using celltest::TestStyle;

// Checks that a style's number display rule comes through its JSON and eight-byte forms intact,
// that oversized or missing values are stored in a fixed way, and that the base class's own
// conversions produce nothing and change nothing.
TEST(CellExtend, DefaultRuleForms)
{
    TestStyle s;
    const xstd::XJson j = s.formatRuleToJson();
    const struct { const char* key; int64_t value; } ints[] = {
        {"length", -1}, {"mantissa", -1}, {"radix", 10}, {"breakchar", 0}, {"breaksize", 0}, {"dateTimeStyle", 0},
    };
    for (const auto& i : ints)
        EXPECT_EQ(j[i.key].toInt64(), i.value) << i.key;
    for (const char* flag : {"trimmant", "chinese", "percent", "mod", "sign"}) {
        EXPECT_EQ(j[flag].type(), xstd::XKVNodeType::Bool) << flag;
        EXPECT_FALSE(j[flag].toBool()) << flag;
    }
    // Six integers and five flags make 11, so a key added to the form fails here until it is
    // listed above.
    EXPECT_EQ(j.size(), 11u);

    TestStyle back;
    // Moved off the default first, so that a read which did nothing would fail the comparison.
    back.formatRule().radix = 16;
    back.formatRuleFromJson(j);
    EXPECT_EQ(back.formatRule(), XFormatRule());
    back.formatRule().radix = 2;
    EXPECT_TRUE(back.formatRuleFromVector({0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x00, 0x00, 0x00}));
    EXPECT_EQ(back.formatRule(), XFormatRule());
    EXPECT_EQ(s.formatRuleToVector(), (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0, 0, 0}));
    EXPECT_FALSE(back.formatRuleFromVector({1, 2, 3}));  // too short: nothing read
    EXPECT_EQ(back.formatRule(), XFormatRule());
}

TEST(CellExtend, RuleFieldsAreCutToTheirWidth)
{
    TestStyle s;
    s.formatRule().chinese = 1;
    s.formatRule().trimmant = 1;
    TestStyle back;
    back.formatRuleFromJson(s.formatRuleToJson());
    EXPECT_EQ(back.formatRule().chinese, 1);

    xstd::XJson j;
    j["breaksize"] = int64_t(130);
    j["dateTimeStyle"] = int64_t(17);
    j["trimmant"] = true;
    back.formatRuleFromJson(j);
    // High bits are dropped, not clamped: 130 - 128 leaves 2, and 17 - 16 leaves 1 in
    // dateTimeStyle.
    EXPECT_EQ(back.formatRule().breaksize, 2);
    EXPECT_EQ(back.formatRule().trimmant, 1);
    EXPECT_EQ(back.formatRule().dateTimeStyle, 1);
    EXPECT_EQ(back.formatRule().length, 0);  // a missing key reads as 0
    // The earlier read had left 10 here, so a partial object does not keep old values or fall back
    // on defaults.
    EXPECT_EQ(back.formatRule().radix, 0);
}

TEST(CellExtend, TheBaseHasNoFormsOfItsOwn)
{
    TestStyle s(3);
    // The qualified call bypasses virtual dispatch, so the base version runs whatever TestStyle
    // overrides.
    EXPECT_TRUE(s.XCellExtend::toJson().isNull());
    EXPECT_TRUE(s.XCellExtend::toVector().empty());
    s.XCellExtend::transpose();
    s.XCellExtend::fromVector({1, 2, 3});
    EXPECT_EQ(s.tag, 3);
    EXPECT_EQ(s.formatRule(), XFormatRule());
}

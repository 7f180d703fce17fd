// The option bit set.

#include "XOptions.h"

#include <gtest/gtest.h>

using xstd::XOptions;

namespace {
// The values are bit positions: 63 is the last one a 64-bit word holds and 64 is one past it.
enum class Opt : uint8_t { first = 0, two = 2, four = 4, five = 5, top = 63, outside = 64 };
}

TEST(Options, BitsOfTheListedEnumerators)
{
    struct Case {
        XOptions set;
        uint64_t bits;
    };
    // Order and repeats do not matter: bits 2, 5 and 2 again give 0x4 | 0x20 = 0x24.
    const Case cases[] = {
        {XOptions(), 0},
        {XOptions(Opt::five), 0x20},
        {XOptions(Opt::two), 0x4},
        {XOptions(Opt::first), 1},
        {XOptions(Opt::top), 0x8000000000000000ull},
        {XOptions(Opt::two, Opt::five, Opt::two), 0x24},
        {XOptions(Opt::five, Opt::two), 0x24},
        {XOptions({Opt::four, Opt::first}), 0x11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.set.bits, c.bits);

    XOptions o(Opt::four);
    EXPECT_TRUE(o.bits & 0x10);
    EXPECT_TRUE(o.has(Opt::four));
    EXPECT_FALSE(o.has(Opt::five));
    XOptions copy = o;
    // Both calls chain on the copy, so o must still hold 0x10 afterwards.
    copy.set(Opt::top).reset(Opt::four);
    EXPECT_EQ(copy.bits, 0x8000000000000000ull);
    EXPECT_EQ(o.bits, 0x10u);
    EXPECT_THROW(XOptions{Opt::outside}, std::out_of_range);
}

// Random engines and the random fill of limb holders.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>

#include "HugeInteger.h"
#include "HugeRandom.h"

using huge::HugeInteger;
using huge::hugeRandom;

namespace {

constexpr uint64_t kTop = uint64_t(1) << 63;

// Restores entropy seeding after a test that seeds the engines by hand.
struct SeededEngines
{
    explicit SeededEngines(uint32_t s) { hugeRandom.seed(s); }
    ~SeededEngines() { hugeRandom.seedFromEntropy(); }
};

}  // namespace

TEST(RandomFill, DrawsFromTheStandard64BitEngineLowWordFirst)
{
    struct Case
    {
        int64_t bits;
        bool forceTop;
        uint32_t limbsBefore;
    };
    const Case cases[] = {{70, true, 0}, {70, false, 0}, {64, true, 0}, {128, false, 1}, {1, true, 0}, {200, true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, forceTop " << c.forceTop << ", " << c.limbsBefore
                                        << " limbs before");
        SeededEngines seeded(12345);
        std::mt19937_64 reference(12345);
        HugeInteger x;
        if (c.limbsBefore)
            x = HugeInteger(-7, static_cast<int>(c.limbsBefore));
        x.random(c.bits, c.forceTop);

        const uint64_t whole = static_cast<uint64_t>(c.bits) / 64, rest = static_cast<uint64_t>(c.bits) % 64;
        const uint64_t needed = whole + (rest ? 1 : 0);
        ASSERT_EQ(x.size(), std::max<uint64_t>(needed, c.limbsBefore));
        for (uint64_t i = 0; i < whole; ++i) {
            uint64_t expected = reference();
            if (c.forceTop && rest == 0 && i + 1 == whole)
                expected |= kTop;
            EXPECT_EQ(x[i], expected) << "limb " << i;
        }
        if (rest) {
            uint64_t draw = reference();
            if (c.forceTop)
                draw |= kTop;
            EXPECT_EQ(x[whole], draw >> (64 - rest));
        }
        for (uint64_t i = needed; i < x.size(); ++i)
            EXPECT_EQ(x[i], 0u) << "limb " << i;
        // The fill leaves the sign alone; only a block that had to grow
        // starts over with sign 0.
        EXPECT_EQ(x.isNegative(), c.limbsBefore > 0 && c.limbsBefore >= needed);
        if (c.forceTop)
            EXPECT_EQ(x.bitLength(), c.bits);
        else
            EXPECT_LE(x.bitLength(), c.bits);
    }
}

TEST(RandomFill, ZeroBitsClearsAndNullStaysNull)
{
    HugeInteger none;
    none.random(0, false);
    EXPECT_TRUE(none.isNull());

    HugeInteger three(5, 3);
    three[2] = 9;
    three.random(0, false);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_TRUE(three.isZero());
}

TEST(RandomFill, RefusesNegativeAndOversizedCounts)
{
    HugeInteger x(42, 1);
    EXPECT_THROW(x.random(-1, false), std::runtime_error);
    try {
        x.random(int64_t(20800) * 64, false);
        FAIL() << "a fill beyond the pool limit must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Number size must less than 20800");
    }
    // Both failures leave the value as it was.
    ASSERT_EQ(x.size(), 1u);
    EXPECT_EQ(x[0], 42u);
    // The largest block still fills.
    x.random(int64_t(20799) * 64, true);
    EXPECT_EQ(x.bitLength(), 20799 * 64);
}

TEST(RandomEngines, SeedGivesTheStandardSequences)
{
    SeededEngines seeded(987654321u);
    std::mt19937 ref32(987654321u);
    std::mt19937_64 ref64(uint64_t(987654321u));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hugeRandom.next32(), ref32());
        EXPECT_EQ(hugeRandom.next64(), ref64());
    }
}

TEST(RandomEngines, EntropySeedingNeverRepeatsAndIsNotAClockValue)
{
    // Fresh engine pairs, as separate program runs would build them, draw
    // different sequences; a seed taken from 32 clock bits would let two of
    // these collide far more often than the 2^-64 of independent draws.
    std::set<uint64_t> first64;
    std::set<uint32_t> first32;
    for (int i = 0; i < 64; ++i) {
        huge::HugeRandom engines;
        first64.insert(engines.next64());
        first32.insert(engines.next32());
    }
    EXPECT_EQ(first64.size(), 64u);
    EXPECT_GE(first32.size(), 63u);  // a 32-bit collision has odds of 2^-20

    // Neither engine starts from its default seed.
    huge::HugeRandom engines;
    EXPECT_NE(engines.next64(), std::mt19937_64()());
}

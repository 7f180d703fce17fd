// The limb pool and the holder operations shared by the number classes.

#include <gtest/gtest.h>

#include <stdexcept>

#include "HugeLimbs.h"

using namespace huge;

TEST(LimbPool, SizeLimit)
{
    uint64_t* p = hugeLimbPool.allocate(20799);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(limbHeader(p)->count, 20799u);
    releaseLimbs(p);
    size_t before = hugeLimbPool.freeCount(20799);
    try {
        hugeLimbPool.allocate(20800);
        FAIL() << "a block of 20,800 limbs was handed out";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Number size must less than 20800");
    }
    EXPECT_EQ(hugeLimbPool.freeCount(20799), before);
}

TEST(LimbPool, ReusesReleasedBlocksLastInFirstOut)
{
    uint64_t* z = hugeLimbPool.allocate(0);
    EXPECT_EQ(limbHeader(z)->count, 0u);
    releaseLimbs(z);
    EXPECT_EQ(hugeLimbPool.allocate(0), z);
    releaseLimbs(z);

    uint64_t* a = hugeLimbPool.allocate(3);
    uint64_t* b = hugeLimbPool.allocate(3);
    a[0] = 11;
    a[2] = 33;
    limbHeader(a)->sign = 1;
    limbHeader(a)->exponent = -9;
    releaseLimbs(b);
    releaseLimbs(a);
    uint64_t* c = hugeLimbPool.allocate(3);
    EXPECT_EQ(c, a);
    // header rewritten, old words still there
    EXPECT_EQ(limbHeader(c)->count, 3u);
    EXPECT_EQ(limbHeader(c)->sign, 0u);
    EXPECT_EQ(limbHeader(c)->exponent, 0);
    EXPECT_EQ(c[0], 11u);
    EXPECT_EQ(c[2], 33u);
    EXPECT_EQ(hugeLimbPool.allocate(3), b);
    releaseLimbs(b);
    releaseLimbs(c);
    releaseLimbs(nullptr);
}

TEST(LimbHolder, CopyResizeAndBits)
{
    HugeLimbs h;
    h.resize(2, true);  // null holder: cleared limbs
    EXPECT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0], 0u);
    EXPECT_EQ(h[1], 0u);
    h[0] = 5;
    h.setSignByte(1);
    h.setExponent(42);

    HugeLimbs copy(h);  // whole header word travels
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy.signByte(), 1u);
    EXPECT_EQ(copy.exponent(), 42);
    EXPECT_NE(copy.limbs(), h.limbs());

    copy.resize(2, false);  // same size: words kept
    EXPECT_EQ(copy[0], 5u);
    copy.resize(4, true);  // low words kept, sign and exponent reset
    EXPECT_EQ(copy[0], 5u);
    EXPECT_EQ(copy[3], 0u);
    EXPECT_EQ(copy.signByte(), 0u);
    EXPECT_EQ(copy.exponent(), 0);

    HugeLimbs moved(std::move(copy));
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(moved.size(), 4u);
    HugeLimbs empty;
    moved = empty;  // copy of a null holder: null
    EXPECT_TRUE(moved.isNull());

    HugeLimbs r;
    r.resize(3, false);
    for (int i = 0; i < 3; ++i)
        r[i] = ~uint64_t(0);
    r.setBitRange(0, 70, false);
    EXPECT_EQ(r[0], 0u);
    EXPECT_EQ(r[1], ~uint64_t(0) << 6);
    EXPECT_EQ(r[2], ~uint64_t(0));
    r.setBitRange(5, 5, false);
    EXPECT_EQ(r[2], ~uint64_t(0));
    EXPECT_EQ(r.countTrailingZeros(), 70u);
    EXPECT_EQ(r.bitsAboveLowZeros(), 192u - 70u);
    EXPECT_TRUE(r.testBit(70));
    EXPECT_FALSE(r.testBit(69));
    EXPECT_FALSE(r.testBit(5000));

    HugeLimbs one;
    one.resize(1, true);
    one.setBit(64);
    EXPECT_EQ(one.size(), 2u);
    EXPECT_EQ(one[1], 1u);
    EXPECT_EQ(one[0], 0u);
    one.shiftRight(64);
    EXPECT_EQ(one[0], 1u);
    EXPECT_EQ(one[1], 0u);

    HugeLimbs bytes;
    const unsigned char raw[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    bytes.assignBytes(raw, 9, 3);
    EXPECT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0x0807060504030201ull);
    EXPECT_EQ(bytes[1], 9u);
    EXPECT_EQ(bytes[2], 0u);
    const uint64_t w[2] = {7, 8};
    bytes.assignLimbs(w, 2, 1);
    EXPECT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[1], 8u);
}

TEST(LimbHolder, ResizeOverTheLimitKeepsTheBlock)
{
    HugeLimbs h;
    h.resize(2, true);
    h[1] = 9;
    uint64_t* before = h.limbs();
    EXPECT_THROW(h.resize(20800, true), std::runtime_error);
    EXPECT_EQ(h.limbs(), before);
    EXPECT_THROW(h.resize(20800, false), std::runtime_error);
    EXPECT_EQ(h.limbs(), before);
    EXPECT_EQ(h[1], 9u);
}

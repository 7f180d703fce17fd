// The limb pool and the holder operations shared by the number classes.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "HugeKernels.h"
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

// Counts that share a size class share blocks: a block released at one count
// serves the next request of any count of its class, with room for the
// class's largest count.
TEST(LimbPool, ClassesServeEveryCountInThem)
{
    struct Case { uint64_t released, requested; bool shared; };
    const Case cases[] = {
        {3, 3, true},          // exact classes below 33 limbs
        {3, 4, false},
        {33, 40, true},        // (32, 40]
        {40, 41, false},
        {1000, 1024, true},    // (896, 1024]
        {20500, 20799, true},  // the top class ends at the limit
        {20000, 20500, false},
        {16384, 16385, false},
    };
    // Blocks earlier tests left in the pool can fill its byte budget, and a
    // released block then goes back to the system: start from an empty pool.
    hugeLimbPool.trim();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.released) + " then " + std::to_string(c.requested));
        uint64_t* p = hugeLimbPool.allocate(c.released);
        releaseLimbs(p);
        uint64_t* q = hugeLimbPool.allocate(c.requested);
        EXPECT_EQ(limbHeader(q)->count, c.requested);
        EXPECT_EQ(q == p, c.shared);
        limbZero(q, c.requested);  // the whole count is writable (ASan checks)
        releaseLimbs(q);
    }
    for (uint64_t n = 0; n < kHugeLimbLimit; ++n) {
        unsigned c = hugeLimbClass(n);
        ASSERT_LT(c, kHugeClassCount);
        ASSERT_GE(hugeLimbClassCapacity(c), n);
        ASSERT_LE(hugeLimbClassCapacity(c), n + n / 4) << n;  // at most a quarter spare
    }
}

// Free lists are bounded: many blocks released at once mostly go back to
// the system, and trim() empties the pool.
TEST(LimbPool, FreeListsAreBounded)
{
    std::vector<uint64_t*> blocks;
    for (int i = 0; i < 64; ++i)
        blocks.push_back(hugeLimbPool.allocate(8000));
    for (int i = 0; i < 4000; ++i)
        blocks.push_back(hugeLimbPool.allocate(1 + i % 2000));
    for (uint64_t* p : blocks)
        releaseLimbs(p);
    EXPECT_LE(hugeLimbPool.freeCount(8000), 8u);
    EXPECT_GE(hugeLimbPool.freeCount(8000), 1u);
    EXPECT_LE(hugeLimbPool.freeBytes(), size_t(4) << 20);
    hugeLimbPool.trim();
    EXPECT_EQ(hugeLimbPool.freeBytes(), 0u);
    EXPECT_EQ(hugeLimbPool.freeCount(8000), 0u);
    uint64_t* p = hugeLimbPool.allocate(8000);  // still serves after a trim
    EXPECT_EQ(limbHeader(p)->count, 8000u);
    releaseLimbs(p);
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

// Holders that share a block: a release lowers the count of sharers and only
// the last one frees the block; a copy, a copy assignment, a resize and an
// assignment of limbs give the holder a block of its own and leave the
// others' value alone; at the largest count of sharers a copy is taken.
TEST(LimbHolder, SharedBlocksAreCopiedOnWrite)
{
    HugeLimbs a;
    a.resize(3, false);
    for (uint64_t i = 0; i < 3; ++i)
        a[i] = 10 + i;
    a.setSignByte(1);
    EXPECT_FALSE(a.isShared());
    {
        HugeLimbs b;
        b.shareFrom(a);
        EXPECT_EQ(b.limbs(), a.limbs());
        EXPECT_TRUE(a.isShared() && b.isShared());
        EXPECT_EQ(a.header()->shares, 1u);

        HugeLimbs c(b);  // a copy owns its block, its header without the count
        EXPECT_NE(c.limbs(), a.limbs());
        EXPECT_FALSE(c.isShared());
        EXPECT_EQ(c.signByte(), 1u);
        EXPECT_EQ(c[2], 12u);

        HugeLimbs d;
        d.resize(3, false);
        d = b;  // same count: d keeps its own block
        EXPECT_NE(d.limbs(), a.limbs());
        EXPECT_FALSE(d.isShared());

        b.shareFrom(b);  // itself: nothing
        EXPECT_EQ(a.header()->shares, 1u);
        b.unshare();
        EXPECT_NE(b.limbs(), a.limbs());
        EXPECT_FALSE(a.isShared());
        b[0] = 99;
        EXPECT_EQ(a[0], 10u);

        b.shareFrom(a);
        b.assignLimbs(std::vector<uint64_t>{7, 8, 9}.data(), 3, 3);  // written: a block of its own
        EXPECT_NE(b.limbs(), a.limbs());
        EXPECT_EQ(a[0], 10u);
        EXPECT_EQ(b[0], 7u);

        b.shareFrom(a);
        b.resize(3, true);  // the same count, shared: replaced, the value kept
        EXPECT_NE(b.limbs(), a.limbs());
        EXPECT_EQ(b[2], 12u);
        EXPECT_FALSE(a.isShared());

        b.shareFrom(a);
    }
    // b went out of scope: a holds its block alone again, the value intact.
    EXPECT_FALSE(a.isShared());
    EXPECT_EQ(a[1], 11u);

    // Past the largest count the source renews its block, which the next
    // holders share: 600 holders take three blocks, not one each.
    std::vector<HugeLimbs> many(600);
    const uint64_t* first = a.limbs();
    for (HugeLimbs& h : many)
        h.shareFrom(a);
    std::set<const uint64_t*> blocks{a.limbs()};
    for (size_t i = 0; i < many.size(); ++i) {
        EXPECT_EQ(many[i][2], 12u) << i;
        EXPECT_EQ(many[i].signByte(), 1u) << i;
        blocks.insert(many[i].limbs());
    }
    EXPECT_EQ(blocks.size(), 3u);
    EXPECT_EQ(many[254].limbs(), first);
    EXPECT_EQ(many[255].limbs(), many[509].limbs());
    EXPECT_EQ(many.back().limbs(), a.limbs());
    EXPECT_EQ(a.header()->shares, 600u - 2 * 255);
    many.resize(300);
    EXPECT_EQ(a[2], 12u);
    many.clear();
    EXPECT_FALSE(a.isShared());
    EXPECT_EQ(a[0], 10u);
    EXPECT_EQ(a.signByte(), 1u);

    // A block of no limbs (a zero that is not null) is renewed, and made a
    // holder's own, as one.
    HugeLimbs none;
    none.resize(1, false);
    none.resize(0, false);
    ASSERT_FALSE(none.isNull());
    std::vector<HugeLimbs> zeros(300);
    for (HugeLimbs& h : zeros) {
        h.shareFrom(none);
        EXPECT_FALSE(h.isNull());
    }
    EXPECT_FALSE(none.isNull());
    EXPECT_EQ(none.size(), 0u);
    zeros[0].unshare();
    EXPECT_FALSE(zeros[0].isShared());
    EXPECT_FALSE(zeros[0].isNull());
}

// The pool of fixed-size blocks the cells and their lists come from: blocks
// made one after another lie one after another, a block handed out is
// never handed out twice, and emptied chunks go back to the system.

#include "XBlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

using xstd::XBlockPool;

namespace {

constexpr size_t kChunk = size_t(1) << 12;

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

TEST(BlockPool, BlockSizesRoundUpToWholeWords)
{
    const struct
    {
        size_t asked, block;
    } cases[] = {{1, 8}, {8, 8}, {9, 16}, {32, 32}, {88, 88}, {89, 96}};
    for (const auto& c : cases) {
        XBlockPool pool(c.asked, kChunk);
        EXPECT_EQ(pool.blockSize(), c.block) << c.asked;
        void* a = pool.allocate();
        void* b = pool.allocate();
        EXPECT_EQ(address(a) % 8, 0u);
        EXPECT_EQ(address(b) - address(a), c.block) << c.asked;
        pool.release(b);
        pool.release(a);
    }
}

TEST(BlockPool, BlocksMadeInTurnLieInTurnAndFreedOnesAreTakenFirst)
{
    XBlockPool pool(88, kChunk);
    const size_t per = pool.blocksPerChunk();
    std::vector<void*> blocks;
    for (size_t i = 0; i < 3 * per; ++i)
        blocks.push_back(pool.allocate());
    EXPECT_EQ(pool.chunks(), 3u);
    for (size_t i = 1; i < blocks.size(); ++i) {
        if (i % per != 0) {
            EXPECT_EQ(address(blocks[i]) - address(blocks[i - 1]), 88u) << i;
        }
    }
    // A block given back is the next one handed out, before any is carved.
    void* freed = blocks[per + 5];
    pool.release(freed);
    EXPECT_EQ(pool.allocate(), freed);
    EXPECT_EQ(pool.chunks(), 3u);
    for (void* b : blocks)
        pool.release(b);
    // The newest chunk stays to carve from and one more is kept; the rest
    // went back to the system.
    EXPECT_EQ(pool.liveBlocks(), 0u);
    EXPECT_LE(pool.chunks(), 2u);
    // Made again after a clear, blocks lie in turn again.
    void* a = pool.allocate();
    void* b = pool.allocate();
    EXPECT_EQ(address(b) - address(a), 88u);
    pool.release(a);
    pool.release(b);
}

TEST(BlockPool, RandomUseNeverHandsOutABlockTwice)
{
    // Every live block holds its own pattern: one handed out twice, or
    // linked into a free list while live, overwrites another's.
    const int rounds = std::getenv("NORIK_TEST_LONG") ? 200000 : 20000;
    XBlockPool pool(24, kChunk);
    std::mt19937 rng(7);
    std::map<void*, uint64_t> live;
    uint64_t next = 1;
    const auto check = [&](void* p, uint64_t tag) {
        uint64_t words[3];
        std::memcpy(words, p, sizeof words);
        EXPECT_TRUE(words[0] == tag && words[1] == ~tag && words[2] == tag * 3) << tag;
    };
    for (int i = 0; i < rounds; ++i) {
        // Phases of growth and of shrinking, so chunks fill and empty.
        const bool grow = (i / 2000) % 2 == 0 ? rng() % 4 != 0 : rng() % 4 == 0;
        if (grow || live.empty()) {
            void* p = pool.allocate();
            ASSERT_EQ(live.count(p), 0u);
            const uint64_t tag = next++;
            const uint64_t words[3] = {tag, ~tag, tag * 3};
            std::memcpy(p, words, sizeof words);
            live[p] = tag;
        } else {
            auto it = live.begin();
            std::advance(it, static_cast<long>(rng() % live.size()));
            check(it->first, it->second);
            pool.release(it->first);
            live.erase(it);
        }
        ASSERT_EQ(pool.liveBlocks(), live.size());
    }
    for (const auto& entry : live)
        check(entry.first, entry.second);
    // Blocks of one chunk share its aligned address range.
    for (const auto& entry : live)
        EXPECT_EQ(address(entry.first) / kChunk, (address(entry.first) + 23) / kChunk);
    for (const auto& entry : live)
        pool.release(entry.first);
    EXPECT_LE(pool.chunks(), 2u);
}

#if defined(__SANITIZE_ADDRESS__)
#define BLOCKPOOL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BLOCKPOOL_TEST_ASAN 1
#endif
#endif
#ifdef BLOCKPOOL_TEST_ASAN
#include <sanitizer/asan_interface.h>

TEST(BlockPool, BlocksNotHandedOutArePoisoned)
{
    // A use of a deleted cell is still caught under AddressSanitizer.
    XBlockPool pool(88, kChunk);
    char* a = static_cast<char*>(pool.allocate());
    char* b = static_cast<char*>(pool.allocate());
    EXPECT_FALSE(__asan_region_is_poisoned(a, 88));
    EXPECT_TRUE(__asan_address_is_poisoned(b + 88));  // not carved yet
    pool.release(a);
    EXPECT_TRUE(__asan_address_is_poisoned(a));
    EXPECT_TRUE(__asan_address_is_poisoned(a + 87));
    EXPECT_EQ(pool.allocate(), a);
    EXPECT_FALSE(__asan_region_is_poisoned(a, 88));
    pool.release(a);
    pool.release(b);
    EXPECT_TRUE(__asan_address_is_poisoned(b));
}
#endif

#pragma once
// Pooled limb blocks.
//
// Every number keeps its digits in a block of 64-bit limbs with one 8-byte
// header word in front of it. Blocks come from one process-wide pool. The
// pool sorts blocks into size classes (one per count up to 32 limbs, then
// four steps per octave), so a block of a class has room for the class's
// largest count and serves every count of the class. Each class keeps a
// short free list of released blocks; a block released to a full list, or
// while the pool already holds its byte budget, goes back to the system, so
// a computation whose numbers grow does not leave a block of every size it
// passed through behind. A number object is a limb holder: one pointer to
// limb 0 of its block, or null.
//
// Several holders may share one block (copy on write): the script's integer
// values share where an assignment would otherwise copy. The header counts
// the holders beyond the first, and a release by one of them only lowers that
// count. A shared block is only read: a holder changes its limbs, sign or
// exponent in place only while it holds its block alone (unshare).

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace huge {

// The header word in front of every block, little-endian as it lies in
// memory. The float texts encode these 8 bytes verbatim, so the layout is
// fixed.
struct HugeLimbHeader
{
    uint16_t count;    // number of limbs in the block (its class follows from it)
    uint8_t sign;      // 0 non-negative, 1 negative (read any non-zero as negative)
    uint8_t shares;    // holders beyond the first (HugeLimbs::shareFrom); 0 in every float
    int32_t exponent;  // binary exponent of a float; integers keep 0
};
static_assert(sizeof(HugeLimbHeader) == 8, "the block header is one 8-byte word");

// Largest block is kHugeLimbLimit - 1 limbs.
constexpr uint64_t kHugeLimbLimit = 20800;

// Working blocks: while a HugeWorkLimbs scope is open (internal/HugeWorkLimbs.h)
// the number code may take blocks of up to kHugeWorkLimbLimit - 1 limbs for
// values it keeps to itself, such as the guard limbs of a float function at
// the largest precisions. They come from the system and go back to it.
constexpr uint64_t kHugeWorkLimbLimit = 65536;  // the header's 16-bit count

// Size classes: counts 0..kHugeExactClasses-1 each have their own class;
// above, each octave (2^(k-1), 2^k] is cut in four steps of 2^(k-3) limbs.
constexpr uint64_t kHugeExactClasses = 33;
constexpr unsigned kHugeClassCount = kHugeExactClasses + 4 * 10;  // octaves 2^6 .. 2^15

// Class of a block of n limbs (n < kHugeLimbLimit).
inline unsigned hugeLimbClass(uint64_t n) noexcept
{
    if (n < kHugeExactClasses)
        return static_cast<unsigned>(n);
    unsigned k = 64 - static_cast<unsigned>(__builtin_clzll(n - 1));  // 2^(k-1) < n <= 2^k
    uint64_t steps = (n - 1) >> (k - 3);                                // 4..7
    return static_cast<unsigned>(kHugeExactClasses + 4 * (k - 6) + (steps - 4));
}

// Limbs a block of class c has room for (never above the count limit).
inline uint64_t hugeLimbClassCapacity(unsigned c) noexcept
{
    if (c < kHugeExactClasses)
        return c;
    unsigned i = c - static_cast<unsigned>(kHugeExactClasses);
    unsigned k = 6 + i / 4;
    uint64_t cap = uint64_t(5 + i % 4) << (k - 3);
    return cap < kHugeLimbLimit ? cap : kHugeLimbLimit - 1;
}

class HugeLimbPool
{
public:
    constexpr HugeLimbPool() noexcept : m_heads{}, m_free{}, m_freeBytes(0), m_work(0), m_closed(false) {}
    ~HugeLimbPool();
    HugeLimbPool(const HugeLimbPool&) = delete;
    HugeLimbPool& operator=(const HugeLimbPool&) = delete;

    // A block of n limbs: header count n, sign 0, exponent 0; the limbs are
    // not cleared. Throws std::runtime_error "Number size must less than 20800"
    // for n >= 20800 (outside a working scope; inside one, for n of
    // kHugeWorkLimbLimit and more), leaving the pool unchanged.
    uint64_t* allocate(uint64_t n);

    // Opens and closes a working scope (nested scopes count); see
    // kHugeWorkLimbLimit.
    void openWork() noexcept { ++m_work; }
    void closeWork() noexcept { --m_work; }

    // A shared block loses one holder. The last holder's block goes on the
    // free list of its class, or back to the system when that list or the
    // pool's byte budget is full (a working block always goes back); null
    // is ignored.
    static void release(HugeLimbPool& pool, uint64_t* block) noexcept;
    void release(uint64_t* block) noexcept { release(*this, block); }

    // Blocks waiting on the free list of the class of count n, and the bytes
    // held by all free lists (for tests and diagnostics).
    size_t freeCount(uint64_t n) const noexcept;
    size_t freeBytes() const noexcept { return m_freeBytes; }
    // Gives every free block back to the system.
    void trim() noexcept;

private:
    uint64_t* m_heads[kHugeClassCount];
    uint32_t m_free[kHugeClassCount];  // length of each free list
    size_t m_freeBytes;
    unsigned m_work;  // open working scopes
    bool m_closed;  // set at process exit; later releases go to the system
};

// The one pool of the process (constant-initialised, so usable from any
// static initialiser). Not locked: the engine runs on one thread, the user
// interface's.
extern HugeLimbPool hugeLimbPool;

inline uint64_t* allocateLimbs(uint64_t n) { return hugeLimbPool.allocate(n); }
void releaseLimbs(uint64_t* block) noexcept;

inline HugeLimbHeader* limbHeader(uint64_t* block) noexcept
{
    return reinterpret_cast<HugeLimbHeader*>(block - 1);
}
inline const HugeLimbHeader* limbHeader(const uint64_t* block) noexcept
{
    return reinterpret_cast<const HugeLimbHeader*>(block - 1);
}

// The limb holder. Copying copies the block (header word included, the count
// of sharing holders excepted), moving hands the pointer over, destruction
// returns the block to the pool (or lets go of a share of it).
class HugeLimbs
{
public:
    HugeLimbs() noexcept : m_limbs(nullptr) {}
    ~HugeLimbs() { releaseLimbs(m_limbs); }
    HugeLimbs(const HugeLimbs& other);
    HugeLimbs(HugeLimbs&& other) noexcept : m_limbs(other.m_limbs) { other.m_limbs = nullptr; }
    HugeLimbs& operator=(const HugeLimbs& other);
    HugeLimbs& operator=(HugeLimbs&& other) noexcept;

    // ---- block access --------------------------------------------------
    bool isNull() const noexcept { return m_limbs == nullptr; }
    uint64_t* limbs() noexcept { return m_limbs; }
    const uint64_t* limbs() const noexcept { return m_limbs; }
    uint64_t& operator[](size_t i) noexcept { return m_limbs[i]; }
    uint64_t operator[](size_t i) const noexcept { return m_limbs[i]; }
    // Limb count of the block; 0 for a null holder.
    uint32_t size() const noexcept { return m_limbs ? limbHeader(m_limbs)->count : 0u; }
    HugeLimbHeader* header() noexcept { return m_limbs ? limbHeader(m_limbs) : nullptr; }
    const HugeLimbHeader* header() const noexcept { return m_limbs ? limbHeader(m_limbs) : nullptr; }
    // Raw sign byte (0 for a null holder) and exponent (0 for a null holder).
    uint8_t signByte() const noexcept { return m_limbs ? limbHeader(m_limbs)->sign : 0; }
    bool isNegative() const noexcept { return signByte() != 0; }
    void setSignByte(uint8_t s) noexcept
    {
        assert(!isShared());
        if (m_limbs)
            limbHeader(m_limbs)->sign = s;
    }
    int32_t exponent() const noexcept { return m_limbs ? limbHeader(m_limbs)->exponent : 0; }
    void setExponent(int32_t e) noexcept
    {
        assert(!isShared());
        if (m_limbs)
            limbHeader(m_limbs)->exponent = e;
    }

    // ---- shared blocks ---------------------------------------------------
    bool isShared() const noexcept { return m_limbs && limbHeader(m_limbs)->shares != 0; }
    // This holder takes a share of other's block (its own let go). At the
    // largest count of sharing holders other's block is full: other takes
    // a copy of it, which this holder then shares. Other's value stays as it
    // was, only its block changes.
    void shareFrom(const HugeLimbs& other);
    // Makes this holder its block's only one, copying the limbs where others
    // hold them too.
    void unshare();

    // Gives the block back to the pool; the holder becomes null.
    void release() noexcept { releaseLimbs(m_limbs); m_limbs = nullptr; }
    // Hands the block out without releasing it; the holder becomes null.
    uint64_t* detach() noexcept { uint64_t* p = m_limbs; m_limbs = nullptr; return p; }
    // Takes ownership of a pool block (or null), releasing the current one.
    void adopt(uint64_t* block) noexcept { if (block != m_limbs) { releaseLimbs(m_limbs); m_limbs = block; } }
    void swapLimbs(HugeLimbs& other) noexcept { uint64_t* p = m_limbs; m_limbs = other.m_limbs; other.m_limbs = p; }

    // ---- shared holder operations --------------------------------------
    // Same size: nothing (a shared block is replaced by this holder's own).
    // keep false: a fresh block with undefined limbs.
    // keep true: the low limbs kept, the rest cleared; sign and exponent 0.
    // On the size-limit error the holder keeps its old block.
    void resize(uint64_t n, bool keep);
    void zeroLimbs() noexcept;
    // Bits from..to-1 become value; the range must lie inside the block.
    void setBitRange(uint64_t from, uint64_t to, bool value) noexcept;
    // Sets one bit, growing the block (keeping the low limbs) when needed.
    void setBit(uint64_t bit);
    bool testBit(uint64_t bit) const noexcept;
    uint64_t countTrailingZeros() const noexcept;
    uint64_t bitsAboveLowZeros() const noexcept;
    void shiftRight(uint64_t bits) noexcept;
    void assignLimbs(const uint64_t* p, uint64_t k, uint64_t m);
    void assignBytes(const void* p, uint64_t len, uint64_t m);

    // Random fill from the process-wide 64-bit engine (built with the random
    // engines, HugeRandom.cpp).
    void random(int64_t bits, bool forceTop);
    void randomize(bool forceTop);

protected:
    // Mutable for shareFrom alone, which may give a holder shared from a
    // copy of its own full block: a value copied to a page of cells then
    // takes a block per 256 holders instead of one each.
    mutable uint64_t* m_limbs;
};

}  // namespace huge

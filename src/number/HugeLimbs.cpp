// The limb pool and the holder operations shared by every number class.

#include "HugeLimbs.h"

#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "HugeKernels.h"
#include "HugeTuning.h"

namespace huge {

HugeLimbPool hugeLimbPool;

namespace {

// A free block's header word holds the link to the next free block.
inline uint64_t* nextFree(uint64_t* block) noexcept
{
    return reinterpret_cast<uint64_t*>(block[-1]);
}

inline void setHeader(uint64_t* block, uint64_t n) noexcept
{
    // count n, sign 0, reserved 0, exponent 0: the word equals n.
    block[-1] = n;
}

// Bytes a block of class c takes from the system, header word included.
inline size_t classBytes(unsigned c) noexcept
{
    return 8 * static_cast<size_t>(hugeLimbClassCapacity(c)) + 8;
}

// Free blocks a class keeps: enough for the churn of a loop (a block freed
// and the next one taken at the same size), more for small blocks, whose
// round trips through the system would cost more than the memory.
inline uint32_t classListLimit(unsigned c) noexcept
{
    size_t k = kPoolClassBytes / classBytes(c);
    return static_cast<uint32_t>(k > kPoolClassMinBlocks ? k : kPoolClassMinBlocks);
}

}  // namespace

HugeLimbPool::~HugeLimbPool()
{
    trim();
    m_closed = true;
}

void HugeLimbPool::trim() noexcept
{
    for (unsigned c = 0; c < kHugeClassCount; ++c) {
        uint64_t* p = m_heads[c];
        while (p) {
            uint64_t* next = nextFree(p);
            std::free(p - 1);
            p = next;
        }
        m_heads[c] = nullptr;
        m_free[c] = 0;
    }
    m_freeBytes = 0;
}

uint64_t* HugeLimbPool::allocate(uint64_t n)
{
    if (n >= kHugeLimbLimit) {
        if (!m_work || n >= kHugeWorkLimbLimit)
            throw std::runtime_error("Number size must less than " + std::to_string(kHugeLimbLimit));
        // a working block: no class, straight from the system
        void* raw = std::malloc(8 * static_cast<size_t>(n) + 8);
        if (!raw)
            throw std::bad_alloc();
        uint64_t* p = static_cast<uint64_t*>(raw) + 1;
        setHeader(p, n);
        return p;
    }
    unsigned c = hugeLimbClass(n);
    uint64_t* p = m_heads[c];
    if (p) {
        m_heads[c] = nextFree(p);
        --m_free[c];
        m_freeBytes -= classBytes(c);
    } else {
        void* raw = std::malloc(classBytes(c));
        if (!raw)
            throw std::bad_alloc();
        p = static_cast<uint64_t*>(raw) + 1;
    }
    setHeader(p, n);
    return p;
}

void HugeLimbPool::release(HugeLimbPool& pool, uint64_t* block) noexcept
{
    if (!block)
        return;
    HugeLimbHeader* h = limbHeader(block);
    if (h->shares) {
        --h->shares;
        return;
    }
    if (h->count >= kHugeLimbLimit) {
        std::free(block - 1);  // a working block
        return;
    }
    unsigned c = hugeLimbClass(h->count);
    size_t bytes = classBytes(c);
    // After exit (static objects that outlive the pool), or when the list
    // or the budget is full, the block goes back to the system.
    if (pool.m_closed || pool.m_free[c] >= classListLimit(c) || pool.m_freeBytes + bytes > kPoolFreeBytes) {
        std::free(block - 1);
        return;
    }
    block[-1] = reinterpret_cast<uint64_t>(pool.m_heads[c]);
    pool.m_heads[c] = block;
    ++pool.m_free[c];
    pool.m_freeBytes += bytes;
}

size_t HugeLimbPool::freeCount(uint64_t n) const noexcept
{
    return n < kHugeLimbLimit ? m_free[hugeLimbClass(n)] : 0;
}

void releaseLimbs(uint64_t* block) noexcept
{
    HugeLimbPool::release(hugeLimbPool, block);
}

// ---- holder ---------------------------------------------------------------

namespace {

// A block of one holder's own with the block's header and limbs; a block
// of no limbs gives one of no limbs (not null, which reads as another value).
uint64_t* ownCopy(const uint64_t* block)
{
    const uint32_t n = limbHeader(block)->count;
    uint64_t* p = allocateLimbs(n);
    p[-1] = block[-1];
    limbHeader(p)->shares = 0;
    limbCopy(p, block, n);
    return p;
}

}  // namespace

HugeLimbs::HugeLimbs(const HugeLimbs& other) : m_limbs(nullptr)
{
    if (other.size() != 0)
        m_limbs = ownCopy(other.m_limbs);
}

HugeLimbs& HugeLimbs::operator=(const HugeLimbs& other)
{
    if (this == &other)
        return *this;
    uint32_t n = other.size();
    if (n == 0) {
        release();
        return *this;
    }
    if (size() != n || isShared()) {
        uint64_t* p = allocateLimbs(n);
        release();
        m_limbs = p;
    }
    m_limbs[-1] = other.m_limbs[-1];
    limbHeader(m_limbs)->shares = 0;
    limbCopy(m_limbs, other.m_limbs, n);
    return *this;
}

void HugeLimbs::shareFrom(const HugeLimbs& other)
{
    if (other.m_limbs == m_limbs)
        return;
    if (other.m_limbs && limbHeader(other.m_limbs)->shares == UINT8_MAX) {
        // The header counts no more holders. Another copy for each further
        // one would cost the whole value each time (a long number pasted
        // over a page of cells); so other renews its block instead, and the
        // full one stays with the holders it has.
        uint64_t* p = ownCopy(other.m_limbs);
        releaseLimbs(other.m_limbs);
        other.m_limbs = p;
    }
    if (other.m_limbs)
        ++limbHeader(other.m_limbs)->shares;
    releaseLimbs(m_limbs);
    m_limbs = other.m_limbs;
}

void HugeLimbs::unshare()
{
    if (!isShared())
        return;
    uint64_t* p = ownCopy(m_limbs);
    releaseLimbs(m_limbs);
    m_limbs = p;
}

HugeLimbs& HugeLimbs::operator=(HugeLimbs&& other) noexcept
{
    if (this != &other) {
        releaseLimbs(m_limbs);
        m_limbs = other.m_limbs;
        other.m_limbs = nullptr;
    }
    return *this;
}

void HugeLimbs::resize(uint64_t n, bool keep)
{
    // A shared block is never handed out for writing: it is replaced.
    if (size() == n && !isShared())
        return;
    if (!keep) {
        // Take the new block first so that a size error leaves the old one.
        uint64_t* p = allocateLimbs(n);
        releaseLimbs(m_limbs);
        m_limbs = p;
        return;
    }
    uint64_t* p = allocateLimbs(n);
    if (!m_limbs) {
        limbZero(p, n);
    } else {
        uint64_t old = size();
        uint64_t c = old < n ? old : n;
        limbCopy(p, m_limbs, c);
        limbZero(p + c, n - c);
        releaseLimbs(m_limbs);
    }
    m_limbs = p;
}

void HugeLimbs::zeroLimbs() noexcept
{
    assert(!isShared());
    if (m_limbs)
        limbZero(m_limbs, size());
}

void HugeLimbs::setBitRange(uint64_t from, uint64_t to, bool value) noexcept
{
    assert(!isShared());
    if (from >= to || !m_limbs)
        return;
    uint64_t first = from / 64, last = (to - 1) / 64;
    uint64_t lowMask = ~uint64_t(0) << (from % 64);
    uint64_t highMask = ~uint64_t(0) >> (63 - (to - 1) % 64);
    for (uint64_t i = first; i <= last; ++i) {
        uint64_t mask = ~uint64_t(0);
        if (i == first)
            mask &= lowMask;
        if (i == last)
            mask &= highMask;
        if (value)
            m_limbs[i] |= mask;
        else
            m_limbs[i] &= ~mask;
    }
}

void HugeLimbs::setBit(uint64_t bit)
{
    if (bit >= 64 * uint64_t(size()))
        resize(bit / 64 + 1, true);
    assert(!isShared());
    m_limbs[bit / 64] |= uint64_t(1) << (bit % 64);
}

bool HugeLimbs::testBit(uint64_t bit) const noexcept
{
    if (bit >= 64 * uint64_t(size()))
        return false;
    return ((m_limbs[bit / 64] >> (bit % 64)) & 1) != 0;
}

uint64_t HugeLimbs::countTrailingZeros() const noexcept
{
    return m_limbs ? limbCountTrailingZeros(m_limbs, size()) : 0;
}

uint64_t HugeLimbs::bitsAboveLowZeros() const noexcept
{
    if (!m_limbs)
        return 0;
    return 64 * uint64_t(size()) - limbCountTrailingZeros(m_limbs, size());
}

void HugeLimbs::shiftRight(uint64_t bits) noexcept
{
    assert(!isShared());
    if (m_limbs && size())
        limbShr(m_limbs, size(), bits);
}

void HugeLimbs::assignLimbs(const uint64_t* p, uint64_t k, uint64_t m)
{
    uint64_t n = k > m ? k : m;
    if (!(m_limbs && size() == n && !isShared())) {
        uint64_t* q = allocateLimbs(n);
        releaseLimbs(m_limbs);
        m_limbs = q;
    }
    limbCopy(m_limbs, p, k);
    limbZero(m_limbs + k, n - k);
}

void HugeLimbs::assignBytes(const void* p, uint64_t len, uint64_t m)
{
    uint64_t k = (len + 7) / 8;
    uint64_t n = k > m ? k : m;
    if (!(m_limbs && size() == n && !isShared())) {
        uint64_t* q = allocateLimbs(n);
        releaseLimbs(m_limbs);
        m_limbs = q;
    }
    limbZero(m_limbs, n);
    // Limbs are little-endian words, so bytes land in order on this machine.
    const unsigned char* src = static_cast<const unsigned char*>(p);
    for (uint64_t i = 0; i < len; ++i)
        m_limbs[i / 8] |= uint64_t(src[i]) << (8 * (i % 8));
}

}  // namespace huge

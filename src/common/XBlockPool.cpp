/*
 * Hands out equal-sized blocks from chunks aligned to their own size, so masking a block's address
 * finds its chunk's header. allocate prefers a released block from the first open chunk, then
 * carves from m_newest, and takes the spare or a new chunk once that is full. release links a
 * block into its chunk's free list, or resets the chunk when its last live block returns. A chunk
 * is on the open list just while its free list holds something. No lock is taken, so calls on one
 * pool must not overlap.
 */
#include "XBlockPool.h"

#include <cassert>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define XBLOCKPOOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XBLOCKPOOL_ASAN 1
#endif
#endif
#ifdef XBLOCKPOOL_ASAN
#include <sanitizer/asan_interface.h>
#define XBLOCKPOOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define XBLOCKPOOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define XBLOCKPOOL_POISON(p, n) ((void)(p), (void)(n))
#define XBLOCKPOOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace xstd {

// Between calls, carved equals live plus the length of the free list.
struct XBlockPool::Chunk
{
    Chunk* prevOpen = nullptr;
    Chunk* nextOpen = nullptr;
    void* free = nullptr;  // released blocks, each holding the next one's address
    size_t live = 0;
    size_t carved = 0;  // blocks carved so far, in address order
    bool isOpen = false;
};

namespace {

// The blocks start a cache line after the chunk's start.
constexpr size_t kHeader = 64;

char* blocksOf(void* chunk) { return static_cast<char*>(chunk) + kHeader; }

}  // namespace

XBlockPool::~XBlockPool()
{
    // Only empty chunks go: a block still handed out (a cell a static
    // object holds at exit) keeps its chunk, and may still be given back.
    if (m_spare)
        freeChunk(m_spare);
    m_spare = nullptr;
    if (m_newest && m_newest->live == 0) {
        if (m_newest->isOpen)
            close(m_newest);
        freeChunk(m_newest);
        m_newest = nullptr;
    }
}

size_t XBlockPool::blocksPerChunk() const noexcept { return (m_chunkBytes - kHeader) / m_blockSize; }

void* XBlockPool::allocate()
{
    assert((m_chunkBytes & (m_chunkBytes - 1)) == 0 && blocksPerChunk() >= 2);
    Chunk* c = m_open;
    void* block;
    if (c) {
        block = c->free;
        // The next link is stored inside the released block, so access is opened before it is
        // read.
        XBLOCKPOOL_UNPOISON(block, m_blockSize);
        c->free = *static_cast<void**>(block);
        if (!c->free)
            close(c);
    } else {
        if (!m_newest || m_newest->carved == blocksPerChunk()) {
            // newChunk may throw; no member has changed by then, so the pool stays usable.
            Chunk* next = m_spare ? m_spare : newChunk();
            m_spare = nullptr;
            m_newest = next;
        }
        c = m_newest;
        // With 48-byte blocks and carved at 2, the block starts 64 + 96 = 160 bytes into the
        // chunk.
        block = blocksOf(c) + c->carved++ * m_blockSize;
        XBLOCKPOOL_UNPOISON(block, m_blockSize);
    }
    ++c->live;
    ++m_live;
    return block;
}

void XBlockPool::release(void* block) noexcept
{
    if (!block)
        return;
    Chunk* c = chunkOf(block);
    assert(c->live > 0 && m_live > 0);
    --c->live;
    --m_live;
    if (c->live > 0) {
        *static_cast<void**>(block) = c->free;
        c->free = block;
        // The link goes in first, as that write touches the block itself.
        XBLOCKPOOL_POISON(block, m_blockSize);
        if (!c->isOpen)
            open(c);
        return;
    }
    // The chunk is empty: it is carved again from its start, or kept, or
    // goes back to the system.
    if (c->isOpen)
        close(c);
    // Every block on this free list lies in this chunk, so dropping the list loses nothing.
    c->free = nullptr;
    c->carved = 0;
    XBLOCKPOOL_POISON(blocksOf(c), m_chunkBytes - kHeader);
    if (c == m_newest)
        return;
    if (!m_spare) {
        m_spare = c;
        return;
    }
    freeChunk(c);
}

XBlockPool::Chunk* XBlockPool::newChunk()
{
    static_assert(sizeof(Chunk) <= kHeader, "the header fits in front of the blocks");
    void* memory = ::operator new(m_chunkBytes, std::align_val_t(m_chunkBytes));
    ++m_chunks;
    Chunk* c = ::new (memory) Chunk();
    XBLOCKPOOL_POISON(blocksOf(c), m_chunkBytes - kHeader);
    return c;
}

void XBlockPool::freeChunk(Chunk* chunk) noexcept
{
    assert(chunk->live == 0 && !chunk->isOpen);
    // Memory handed back still poisoned would trip its next user.
    XBLOCKPOOL_UNPOISON(blocksOf(chunk), m_chunkBytes - kHeader);
    chunk->~Chunk();
    ::operator delete(static_cast<void*>(chunk), std::align_val_t(m_chunkBytes));
    --m_chunks;
}

void XBlockPool::open(Chunk* chunk) noexcept
{
    assert(!chunk->isOpen);
    chunk->isOpen = true;
    chunk->prevOpen = nullptr;
    chunk->nextOpen = m_open;
    if (m_open)
        m_open->prevOpen = chunk;
    m_open = chunk;
}

void XBlockPool::close(Chunk* chunk) noexcept
{
    assert(chunk->isOpen);
    chunk->isOpen = false;
    if (chunk->prevOpen)
        chunk->prevOpen->nextOpen = chunk->nextOpen;
    else
        m_open = chunk->nextOpen;
    if (chunk->nextOpen)
        chunk->nextOpen->prevOpen = chunk->prevOpen;
    chunk->prevOpen = chunk->nextOpen = nullptr;
}

// The block must come from this pool: with 65536-byte chunks, 0x12345678 gives 0x12340000,
// whatever lies there.
XBlockPool::Chunk* XBlockPool::chunkOf(void* block) const noexcept
{
    return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(m_chunkBytes - 1));
}

}  // namespace xstd

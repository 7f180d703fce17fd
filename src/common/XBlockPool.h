#pragma once
// xstd::XBlockPool: blocks of one size carved from large chunks, for the
// objects a page holds by the million (its cells and their reference lists).
//
// A structure edit or a recalculation of a large page passes over every
// cell, several times, and waits on memory for most of it. Taken one by one
// from the general heap, the cells lie between the objects made with them
// (their lists, values and texts, a read's scratch), in whatever order the
// heap finds room, so such a pass touches more cache lines and pages than
// the cells fill and the processor's prefetch cannot follow it. Taken from a
// pool of their own, cells made one after another lie one after another.
//
// Each chunk is aligned to its size, so a block finds its chunk by its
// address. A chunk keeps its own free list and count of live blocks; a
// block is taken from a chunk with a free block first, else carved from the
// newest chunk. A chunk left without a live block goes back to the system,
// except one kept for the next blocks (so that one cell made and deleted
// over and over does not map and unmap a chunk each time).
//
// Not locked: the engine runs on one thread, the user interface's. Under
// AddressSanitizer the blocks not handed out are poisoned, so a use of a
// deleted cell is still caught.

#include <cstddef>
#include <cstdint>

namespace xstd {

class XBlockPool
{
public:
    // Blocks of blockSize bytes (rounded up to 8, at least a pointer) in
    // chunks of chunkBytes (a power of two, room for a few blocks).
    constexpr XBlockPool(size_t blockSize, size_t chunkBytes) noexcept
        : m_blockSize(blockSize < sizeof(void*) ? sizeof(void*) : (blockSize + 7) / 8 * 8),
          m_chunkBytes(chunkBytes)
    {
    }
    ~XBlockPool();
    XBlockPool(const XBlockPool&) = delete;
    XBlockPool& operator=(const XBlockPool&) = delete;

    size_t blockSize() const noexcept { return m_blockSize; }
    // A block of blockSize() bytes, 8-aligned, not cleared. Throws
    // std::bad_alloc as operator new does.
    void* allocate();
    // Gives a block of this pool back; null is ignored.
    void release(void* block) noexcept;

    // For tests and diagnostics: the blocks handed out and not given back,
    // and the chunks held (the kept empty one included).
    size_t liveBlocks() const noexcept { return m_live; }
    size_t chunks() const noexcept { return m_chunks; }
    // Blocks one chunk holds.
    size_t blocksPerChunk() const noexcept;

private:
    struct Chunk;
    Chunk* newChunk();
    void freeChunk(Chunk* chunk) noexcept;
    void open(Chunk* chunk) noexcept;
    void close(Chunk* chunk) noexcept;
    Chunk* chunkOf(void* block) const noexcept;

    size_t m_blockSize;
    size_t m_chunkBytes;
    Chunk* m_open = nullptr;     // chunks with a block on their free list
    Chunk* m_newest = nullptr;   // the chunk blocks are carved from
    Chunk* m_spare = nullptr;    // an empty chunk kept for reuse
    size_t m_live = 0;
    size_t m_chunks = 0;
};

}  // namespace xstd

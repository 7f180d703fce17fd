#pragma once
// The framing of a page's document file: the table's form (see
// XCellTable::toVector) after its length as four little-endian bytes, then
// the grid's header sizes after theirs. The header block is two counted
// lists of little-endian int32: the column widths, then the row heights.
//
// The file is outside input: the readers check every length against the
// bytes that follow before they allocate anything for it, and a damaged
// frame raises std::runtime_error "damaged document: ..." or "header sizes
// block is truncated". The header block follows a table that may be whole:
// damage from its length on is kept beside the blocks, so that the table
// opens with the grid's default sizes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace huge {

class XDocumentForm
{
public:
    struct Blocks
    {
        std::vector<uint8_t> table;
        std::vector<uint8_t> headers; // empty when the file ends after the table
        // Why the header block could not be taken (its length cut short,
        // negative or past the end of the file); headers is then empty.
        std::string headersDamage;
    };
    struct HeaderSizes
    {
        std::vector<int32_t> columns;
        std::vector<int32_t> rows;
    };

    // The largest block a file holds: the reader takes a length of 2^31 or
    // more as damage.
    static constexpr size_t kLargestBlock = 0x7fffffff;
    // Why a larger block cannot be written.
    static constexpr const char* kBlockTooLarge = "document block of 2 GiB or more";

    // Raises std::runtime_error (kBlockTooLarge) for a block of `size`
    // bytes larger than `largest` (what a document holds unless a test
    // asks for less): a form being made can stop there.
    static void checkBlock(size_t size, size_t largest = kLargestBlock);
    // The four bytes that go before a block of `size` bytes; checked as by
    // checkBlock.
    static std::string lengthPrefix(size_t size);
    // The two blocks of a file. An empty file is an empty table; bytes after
    // the second block are not read. A damaged table frame raises; a damaged
    // header frame is told in headersDamage.
    static Blocks split(const uint8_t* bytes, size_t size);
    static HeaderSizes headerSizes(const std::vector<uint8_t>& block);
    static std::vector<uint8_t> headerBlock(const HeaderSizes& sizes);
};

} // namespace huge

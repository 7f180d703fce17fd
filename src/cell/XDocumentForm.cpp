/*
 * Reads and writes the length-prefixed blocks of a document and the two size lists inside the
 * second one. split and headerSizes each start an offset at zero and hand it to their reader
 * twice; the reader moves it on, so the second call begins where the first ended. headerBlock
 * writes what headerSizes reads, and lengthPrefix makes the length that readBlock expects in front
 * of a block.
 */
#include "XDocumentForm.h"

#include <algorithm>
#include <stdexcept>

namespace huge {

namespace {

uint32_t readU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void writeU32(std::vector<uint8_t>& out, uint32_t n)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(n >> shift));
}

// Reads a length and that many bytes from `at`, which moves past them. The
// data ending where a length would start is a missing block (empty).
std::vector<uint8_t> readBlock(const uint8_t* bytes, size_t size, size_t& at)
{
    const size_t left = size - at;
    if (left == 0)
        return {};
    if (left < 4)
        throw std::runtime_error("damaged document: it ends inside a block length");
    const int32_t n = static_cast<int32_t>(readU32(bytes + at));
    at += 4;
    // Bytes ff ff ff ff read as -1 and stop here, before the cast to size_t would make them huge.
    if (n < 0)
        throw std::runtime_error("damaged document: a block length of " + std::to_string(n) + " bytes");
    if (size_t(n) > size - at)
        throw std::runtime_error("damaged document: a block of " + std::to_string(n) + " bytes, but only " +
                                 std::to_string(size - at) + " bytes follow");
    std::vector<uint8_t> block(bytes + at, bytes + at + n);
    at += size_t(n);
    return block;
}

// A count and that many sizes; the count is checked against the bytes left
// before anything is read or allocated.
std::vector<int32_t> readSizes(const std::vector<uint8_t>& block, size_t& at)
{
    if (block.size() - at < 4)
        throw std::runtime_error("header sizes block is truncated");
    const int32_t n = static_cast<int32_t>(readU32(block.data() + at));
    at += 4;
    // A negative count is taken as an empty list.
    const size_t count = size_t(std::max(n, 0));
    // Dividing avoids an overflow in count * 4: with 10 bytes left, 2 sizes fit and a count of 3
    // raises.
    if (count > (block.size() - at) / 4)
        throw std::runtime_error("header sizes block is truncated");
    std::vector<int32_t> sizes(count);
    for (size_t i = 0; i < count; ++i, at += 4)
        sizes[i] = static_cast<int32_t>(readU32(block.data() + at));
    return sizes;
}

} // namespace

void XDocumentForm::checkBlock(size_t size, size_t largest)
{
    if (size > largest)
        throw std::runtime_error(kBlockTooLarge);
}

std::string XDocumentForm::lengthPrefix(size_t size)
{
    checkBlock(size);
    // The check above keeps the cast exact; a size of 300 gives the bytes 44, 1, 0, 0.
    const uint32_t n = static_cast<uint32_t>(size);
    return std::string{char(n & 0xff), char((n >> 8) & 0xff), char((n >> 16) & 0xff), char((n >> 24) & 0xff)};
}

XDocumentForm::Blocks XDocumentForm::split(const uint8_t* bytes, size_t size)
{
    size_t at = 0;
    Blocks blocks;
    blocks.table = readBlock(bytes, size, at);
    try {
        blocks.headers = readBlock(bytes, size, at);
    } catch (const std::runtime_error& e) {
        // The throw comes before the assignment, so headers is still empty and the table already
        // read is kept.
        blocks.headersDamage = e.what();
    }
    return blocks;
}

XDocumentForm::HeaderSizes XDocumentForm::headerSizes(const std::vector<uint8_t>& block)
{
    size_t at = 0;
    HeaderSizes sizes;
    sizes.columns = readSizes(block, at);
    sizes.rows = readSizes(block, at);
    return sizes;
}

std::vector<uint8_t> XDocumentForm::headerBlock(const HeaderSizes& sizes)
{
    std::vector<uint8_t> out;
    // Two counts take 8 bytes, so 2 columns and 3 rows make 28 bytes.
    out.reserve(8 + 4 * (sizes.columns.size() + sizes.rows.size()));
    for (const std::vector<int32_t>* list : {&sizes.columns, &sizes.rows}) {
        writeU32(out, static_cast<uint32_t>(list->size()));
        for (int32_t s : *list)
            writeU32(out, static_cast<uint32_t>(s));
    }
    return out;
}

} // namespace huge

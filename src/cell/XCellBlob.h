#pragma once
// huge::XCellBlob: the cell blob, the stored form in which a cell travels
// inside a document and on the clipboard, as a plain record.
//
// Fields in order (little-endian; a string or block is a u32 length and
// that many bytes): i32 row, i32 column, string text, string value text,
// block state (2 bytes, low first), block references (empty, or a u16 count
// and per reference a block of its 27-byte stored form), block style.
//
// Blobs come from files and from the clipboard, which another process may
// fill, so `read` checks every length, count and coordinate before it
// reads or allocates and raises a "cellBlob" report for anything that does
// not fit; a record it returns is in bounds and whole up to its style. The
// style is the last field, inside a record whose own length is known: a
// style length that runs past the record's end costs the cell its style
// alone (`styleDamage` says why), its text comes before and stays.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "XCellRangeRef.h"

namespace huge {

class XCellBlob
{
public:
    int32_t row = 0;
    int32_t col = 0;
    std::string text;
    std::string valueText;
    uint16_t state = 0;
    // The references of the cell's shared script, relative to the position
    // that compiled it; a broken one carries its count of invalidations.
    std::vector<XCellRangeRef> refs;
    std::vector<uint8_t> style;
    // Why the record's style could not be taken (its length runs past the
    // record's end); empty when it was. The style is then empty and the
    // cell that reads the record takes the default style.
    std::string styleDamage;

    std::vector<uint8_t> write() const;
    // Appends the blob as a field: its u32 length, then the blob.
    void appendField(std::vector<uint8_t>& out) const;
    // The bytes appendField appends.
    size_t fieldSize() const { return 4 + blobSize(); }
    // The checked reader: a "cellBlob" report for a blob that is truncated,
    // carries trailing fields of the wrong shape or a position out of bounds.
    static XCellBlob read(const std::vector<uint8_t>& blob) { return read(blob.data(), blob.size()); }
    static XCellBlob read(const uint8_t* data, size_t size);
    // The position only (the first two fields), checked the same way.
    static void readPosition(const uint8_t* data, size_t size, int32_t& row, int32_t& col);

    // The text to compile. Blobs written before lost references printed as
    // "#REF#" hold the raw coordinates a copy carried them to ("@-1", "E0",
    // "$D0"), which read as something else or not at all. Where the stored
    // references tell such a word apart (a broken cell reference that, placed
    // at the blob's position, lies off the table and prints as the word that
    // stands at its place in the text), the word reads as "#REF#" again; the
    // rest of the text is the blob's own.
    std::string readableText() const;
    // The text as a cell shows it: every broken cell reference word (one a
    // removal broke keeps its old coordinates in the stored text) as "#REF#".
    std::string shownText() const;

    // Bytes a blob takes at least: its row and column.
    static constexpr size_t kMinSize = 8;

private:
    // The bytes of the blob itself (the field without its length).
    size_t blobSize() const;
    size_t refsSize() const;
    // The text with the words of the references `lost` picks, placed at
    // the blob's position, as "#REF#"; the rest as it is.
    std::string withLostWords(const std::function<bool(const XCellRangeRef&)>& lost) const;
};

}  // namespace huge

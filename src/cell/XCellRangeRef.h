#pragma once
// huge::XCellRangeRef: one reference occurrence as written in a cell text.
//
// It carries the reference's number in its script (`id`), where its word
// stands in the text (`pos`, `len` in bytes), a count of invalidations
// (`refErrors`; above 0 the reference is broken and prints "#REF#") and its
// two ends. A cell reference is normalised so that `from` is the top-left
// and `to` the bottom-right corner; a single cell has equal ends. A number
// reference (r:, c:, n:) has its number in `from` and a zeroed `to`.
//
// The same record serves in two forms: relative to the compiling cell in a
// compiled script's map, absolute in a cell's own list.
//
// Stored form (toVector), 27 bytes little-endian: i32 id, i32 pos, u16 len,
// u8 refErrors (low 8 bits), then the 8 bytes of `from` and of `to`.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "XCellRef.h"
#include "XRect.h"
#include "XScriptData.h"
#include "XString.h"

namespace huge {

class XCellRangeRef
{
public:
    static constexpr size_t kStoredSize = 27;

    uint32_t id = 0;
    int32_t pos = 0;
    int16_t len = 0;
    uint16_t refErrors = 0;
    XCellRef from;
    XCellRef to;

    XCellRangeRef() = default;
    // A record whose ends are zero with the given end kind.
    explicit XCellRangeRef(uint8_t kind)
    {
        from.setKind(kind);
        to.setKind(kind);
    }

    bool isCellRef() const { return from.isCell(); }
    bool isBroken() const { return refErrors > 0; }

    // What a reference that names no cell reads as in every text.
    static constexpr const char* kLostText = "#REF#";
    // A cell reference with an end off the table names no cell: a copy
    // carried it past the table's edge, or it was written "#REF#". It prints
    // "#REF#" in every text, so that what a document or the clipboard keeps
    // reads back as the same broken reference.
    bool isLost() const { return isCellRef() && !(from.insideTable() && to.insideTable()); }
    // The record "#REF#" compiles to: a broken cell reference whose ends sit
    // one position off the table, both coordinates fixed ("$"), so that no
    // copy carries it back onto the table.
    static XCellRangeRef lost();
    // An absolute cell reference after a copy moved its coordinates without
    // "$" and kept the others: its corners are ordered again (a corner
    // carried past the fixed one spans the rectangle between them), and one
    // that left the table is lost (broken, its ends those of lost()), as is
    // an r:, c: or n: number carried below 0.
    XCellRangeRef& settle();

    // "A1", "$A$1:B7", "r:5"... into this record, which the caller zeroes
    // first; the ends of a cell range are normalised. False for a text that
    // is no reference or names a position out of bounds.
    bool parse(const std::string& text);
    // Orders the ends of a cell reference: rows and columns independently,
    // each carrying its "$" flag.
    XCellRangeRef& normalize();

    // "#REF#" for a broken reference when asked and for a lost one always;
    // else the first end, or both ends joined by ":" when they differ, with
    // their "$" marks.
    xstd::XString toString(bool showRefErrors) const;
    // The same appended to out.
    void appendText(std::string& out, bool showRefErrors) const;
    // The same for a relative record as it reads at the cell (row, col).
    xstd::XString toRelString(int32_t row, int32_t col, bool showRefErrors) const;
    // "(pos, len, text)" as the script listing shows it.
    xstd::XString toDebugString() const;
    xstd::XString toRelDebugString(int32_t row, int32_t col) const;

    XCellRangeRef& offset(int32_t dRow, int32_t dCol, bool force);
    XCellRangeRef offsetted(int32_t dRow, int32_t dCol, bool force) const
    {
        return XCellRangeRef(*this).offset(dRow, dCol, force);
    }
    // What a script's relative record becomes in the cell at (row, col).
    XCellRangeRef placedAt(int32_t row, int32_t col) const
    {
        XCellRangeRef placed = offsetted(row, col, false);
        placed.settle();
        return placed;
    }
    XCellRangeRef& moveTo(int32_t row, int32_t col, bool force);
    XCellRangeRef movedTo(int32_t row, int32_t col, bool force) const { return XCellRangeRef(*this).moveTo(row, col, force); }
    XCellRangeRef& transpose(int32_t r0, int32_t c0);
    XCellRangeRef transposed(int32_t r0, int32_t c0) const { return XCellRangeRef(*this).transpose(r0, c0); }

    // The text with the token of each reference (at its position and
    // length) replaced by the reference's own text, "#REF#" for a broken
    // one when asked; the rest of the text follows unchanged. A reference
    // whose place does not fit the text replaces nothing.
    static xstd::XString rewrite(const std::string& text, const std::vector<XCellRangeRef>& refs, bool showRefErrors);
    // The same appended to out, the i-th of n references given by refAt(i)
    // (a cell's bound references are read in place): a failing cell quotes
    // its text, and a million of them fail at once when a column goes.
    template <class RefAt>
    static void appendRewritten(std::string& out, const std::string& text, size_t n, RefAt refAt,
                                bool showRefErrors)
    {
        // A formula names few references: their order is kept on the stack.
        const XCellRangeRef* few[8];
        std::vector<const XCellRangeRef*> many;
        const XCellRangeRef** byPos = few;
        if (n > sizeof few / sizeof few[0]) {
            many.resize(n);
            byPos = many.data();
        }
        for (size_t i = 0; i < n; ++i)
            byPos[i] = &refAt(i);
        appendRewritten(out, text, byPos, n, showRefErrors);
    }

    // Stores the four coordinates into the ends as they are.
    XCellRangeRef& setCorners(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol);
    XCellRangeRef& moveLeftEdge(int32_t n);
    XCellRangeRef& moveTopEdge(int32_t n);
    XCellRangeRef& setColSpan(int32_t n);
    XCellRangeRef& setRowSpan(int32_t n);

    bool contains(int32_t row, int32_t col) const;
    xstd::XRect toRect() const;
    // 0 when broken, else the first end's first field.
    int32_t number() const { return isBroken() ? 0 : from.row(); }
    XCellRangeRef& addRefError(bool up);

    std::vector<uint8_t> toVector() const;
    // The 27 stored bytes appended to out.
    void appendTo(std::vector<uint8_t>& out) const;
    // The record from the first 27 bytes; false (the record untouched) when
    // there are fewer.
    bool fromVector(const std::vector<uint8_t>& data);
    // The record from 27 bytes at data (the caller checked that they are there).
    void fromStored(const uint8_t* data);
    // Tag 5, u32 id, then both ends as a u16 length 8 and 8 bytes.
    XScriptExtendData toExtend() const;

    // Equal position, length and ends; id and refErrors are not compared.
    bool operator==(const XCellRangeRef& o) const
    {
        return pos == o.pos && len == o.len && from == o.from && to == o.to;
    }
    bool operator!=(const XCellRangeRef& o) const { return !(*this == o); }

private:
    // The first end, or both joined by ":" when they differ, with "$" marks.
    void appendEnds(std::string& out) const;
    // appendRewritten's work, on the n references it points at (sorted here).
    static void appendRewritten(std::string& out, const std::string& text, const XCellRangeRef** byPos, size_t n,
                                bool showRefErrors);
};

// A compiled script's references by id, relative to the compile position.
typedef std::map<int, XCellRangeRef> XCellRangeRefMap;

}  // namespace huge

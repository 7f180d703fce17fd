#pragma once
// huge::XCellRef: one end of a cell reference.
//
// The record is 8 bytes and its bytes are stored as they are (in the
// bytecode payload of a reference and in the stored reference form), so the
// layout is exact:
//   0  i32  row from 0 (kind 1), or the number N (kinds 3, 4, 5)
//   4  i16  column from 0 (kind 1); 0 for the number kinds
//   6  u8   "$" flags: low nibble the row, high nibble the column
//   7  u8   kind: 0 empty, 1 cell, 3 "r:N", 4 "c:N", 5 "n:N" (2 unused)
//
// A "$" coordinate is absolute: offsets and moves leave it alone unless they
// are forced. Records compare as their 8 bytes, ordered as an unsigned
// little-endian 64-bit number (kind first, then flags, column, row).
//
// Positions are bounded: rows 0 to kMaxRow, columns 0 to kMaxCol. The
// parser refuses anything else, so no text can name a negative or wrapped
// coordinate or make the table allocate beyond these bounds. Arithmetic on a
// record wraps like the fixed-width fields do; the table checks positions
// where it places cells.

#include <cstdint>
#include <string>

#include "XRect.h"
#include "XString.h"

namespace huge {

enum ECellRefKind : uint8_t {
    CRK_NONE = 0,
    CRK_CELL = 1,
    CRK_ROW = 3,     // r:N, follows row moves
    CRK_COL = 4,     // c:N, follows column moves
    CRK_NUMBER = 5,  // n:N, follows both
};

class XCellRef
{
public:
    static constexpr int32_t kMaxRow = 1048575;
    static constexpr int32_t kMaxCol = 32767;
    // A rect of whole cells on the sheet: valid, rows 0 to kMaxRow, columns
    // 0 to kMaxCol.
    static bool onSheet(const xstd::XRect& r)
    {
        return r.isValid() && r.x1 >= 0 && r.y1 >= 0 && r.x2 <= kMaxRow && r.y2 <= kMaxCol;
    }

    XCellRef() = default;
    // A cell end without "$".
    XCellRef(int32_t row, int32_t col) : m_row(row), m_col(static_cast<int16_t>(col)), m_kind(CRK_CELL) {}

    // ---- column letters (bijective base 26: "A" 0, "Z" 25, "AA" 26) ----
    static xstd::XString colName(int n);
    // The inverse of colName for capital letters; a leading "$" is skipped
    // and an empty text gives 0. Letters worth more than kMaxCol give
    // kMaxCol + 1, so the answer never wraps.
    static int32_t colIndex(const std::string& letters);

    // ---- the cell-position key of saved-state maps ----
    // The row in the low 32 bits, the 16-bit column in bits 32 to 47: the
    // first six bytes of a "$"-free cell end read as a number.
    static uint64_t positionKey(int32_t row, int32_t col)
    {
        return static_cast<uint32_t>(row) | (static_cast<uint64_t>(static_cast<uint16_t>(col)) << 32);
    }
    static int32_t keyRow(uint64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key)); }
    static int32_t keyCol(uint64_t key) { return static_cast<int16_t>(static_cast<uint16_t>(key >> 32)); }

    // ---- fields ----
    int32_t row() const { return m_row; }
    // Kind 1: the column; number kinds: the number's low 16 bits.
    int16_t col() const;
    uint8_t flags() const { return m_flags; }
    uint8_t kind() const { return m_kind; }
    bool isCell() const { return m_kind == CRK_CELL; }
    bool isNumber() const { return m_kind == CRK_ROW || m_kind == CRK_COL || m_kind == CRK_NUMBER; }
    // Kind 1: the position lies within the table's bounds.
    bool insideTable() const { return m_row >= 0 && m_row <= kMaxRow && m_col >= 0; }
    bool rowFixed() const { return (m_flags & 0x0F) != 0; }
    bool colFixed() const { return (m_flags & 0xF0) != 0; }
    void setFlags(uint8_t f) { m_flags = f; }
    void setKind(uint8_t k) { m_kind = k; }
    // Raw stores of the two coordinates (kind and flags unchanged).
    void setRaw(int32_t row, int32_t col)
    {
        m_row = row;
        m_col = static_cast<int16_t>(col);
    }

    // ---- moves (force ignores the "$" flags) ----
    XCellRef& setRow(int32_t v, bool force = false);
    XCellRef& setCol(int32_t v, bool force = false);
    XCellRef& shiftRow(int32_t d);
    XCellRef& shiftCol(int32_t d);
    XCellRef& shiftNumber(int32_t d);
    XCellRef& offset(int32_t dRow, int32_t dCol, bool force);
    XCellRef offsetted(int32_t dRow, int32_t dCol, bool force) const { return XCellRef(*this).offset(dRow, dCol, force); }
    XCellRef& moveTo(int32_t row, int32_t col, bool force);
    XCellRef movedTo(int32_t row, int32_t col, bool force) const { return XCellRef(*this).moveTo(row, col, force); }
    // Mirrors a cell end about the diagonal through (r0, c0), "$" moving with
    // its coordinate; r: and c: swap kinds; other kinds stay.
    XCellRef& transpose(int32_t r0, int32_t c0);
    XCellRef transposed(int32_t r0, int32_t c0) const { return XCellRef(*this).transpose(r0, c0); }

    // Kind 1: the one-cell rect; other kinds the null rect.
    xstd::XRect toRect() const;

    // "A1", "$B$7", "r:12"... Parses into this record, which the caller
    // zeroes first; false when the text is no reference end or names a
    // position out of bounds (a row below 1, letters or digits past the
    // bounds, an r:/c:/n: number that does not fit 32 bits).
    bool parse(const std::string& text);
    // Kind 1: letters and row + 1, with the "$" marks when asked; r:, c:,
    // n: and the signed number; "unknown" for any other kind.
    xstd::XString toString(bool withDollar) const;
    // The same appended to out.
    void appendText(std::string& out, bool withDollar) const;
    // The text a relative record reads as at the cell (row, col).
    xstd::XString toRelString(int32_t row, int32_t col, bool withDollar) const
    {
        return offsetted(row, col, false).toString(withDollar);
    }

    // ---- the 8 stored bytes ----
    uint64_t bits() const;
    static XCellRef fromBits(uint64_t v);

    bool operator==(const XCellRef& o) const { return bits() == o.bits(); }
    bool operator!=(const XCellRef& o) const { return bits() != o.bits(); }
    bool operator<(const XCellRef& o) const { return bits() < o.bits(); }

private:
    int32_t m_row = 0;
    int16_t m_col = 0;
    uint8_t m_flags = 0;
    uint8_t m_kind = CRK_NONE;
};

static_assert(sizeof(XCellRef) == 8, "a reference end is stored as exactly 8 bytes");

}  // namespace huge

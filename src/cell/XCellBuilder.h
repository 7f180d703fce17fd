#pragma once
// huge::XCellBuilder: the bytecode writer of cell scripts.
//
// Every external name that is a cell reference is written as a reference
// payload relative to the compile position, so that the same formula in
// another cell compiles to the same bytes; the reference is recorded in the
// script's map under its id. Other names are written as plain names.
//
// The payload (after the operand's u16 length), little-endian, 33 bytes:
//    0  u8   tag: 5 a cell or cell range, 2 r:N, 3 c:N, 4 n:N
//    1  u32  id, the reference's key in the map
//    5  u32  byte position of the reference word in the text
//    9  u32  byte length of the word
//   13  u16  8, then the 8 bytes of the first end (relative)
//   23  u16  8, then the 8 bytes of the second end (zero for numbers)
//
// A word shaped like a reference that names a position out of bounds (A0,
// letters or digits past the bounds, an r: number past 32 bits) or is
// longer than a reference's length field holds is a compile error, never a
// wrapped or negative coordinate.

#include <cstdint>

#include "XCellRangeRef.h"
#include "XScriptBuilder.h"

namespace huge {

class XCellBuilder : public XScriptBuilder
{
public:
    static constexpr size_t kPayloadSize = 33;

    // ranges may be null: every name is then written as a plain name.
    XCellBuilder(std::vector<uint8_t>* program, int32_t row, int32_t col, XCellRangeRefMap* ranges,
                 const xstd::XString* text = nullptr)
        : XScriptBuilder(program), m_row(row), m_col(col), m_ranges(ranges), m_text(text)
    {
    }

    od_extend extendToString(XScriptExtendData& data) override;
    XScriptExtendData stringToExtend(const od_extend& rec) override;

    // A cell name, or two joined by ":".
    static bool isRangeName(const std::string& text);
    // The word has the shape of a reference (right or not): an r:, c: or n:
    // word, or one or two "$"-marked letters-and-digits words joined by ":".
    static bool looksLikeReference(const std::string& text);
    // The tag of a reference whose first end has the kind.
    static uint8_t tagOf(uint8_t kind);
    // The length of the run shaped like one end of a cell reference at
    // `at` ("$"? capitals "$"? digits), 0 when none starts there.
    static size_t cellEndLength(const std::string& text, size_t at);

    int32_t row() const { return m_row; }
    int32_t col() const { return m_col; }

private:
    [[noreturn]] void refuse(const od_extend& rec, const char* why) const;

    int32_t m_row;
    int32_t m_col;
    XCellRangeRefMap* m_ranges;
    const xstd::XString* m_text;  // for the line and column of an error
};

}  // namespace huge

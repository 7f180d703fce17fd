#pragma once
// huge::XCellScript: the compiler of one cell text.
//
// The script compiler with the cell lexer and the cell builder plugged in:
// references compile relative to the compile position (row, col) into
// reference payloads, and `ranges` records them by id. The lexer keeps the
// copy of the text that a pooled script keeps as its text.

#include <cstdint>
#include <string>

#include "XCellBuilder.h"
#include "XCellDecoder.h"
#include "XHash.h"
#include "XScript.h"

namespace huge {

class XCellScript : public XScript_base
{
public:
    XCellScript(const std::string& text, int32_t row, int32_t col);
    ~XCellScript() override;

    const XCellRangeRefMap& ranges() const { return m_ranges; }
    // The references moved out (to the pool's item), once compiling is done.
    XCellRangeRefMap takeRanges() { return std::move(m_ranges); }
    const xstd::XString& text() const { return m_cellLexer.source(); }
    int32_t row() const { return m_row; }
    int32_t col() const { return m_col; }

    // hash160 of the program: the key the pool keeps it under.
    xstd::h160 hash() const { return xstd::hash160(m_program); }

    // "hash: ...", "ranges: (pos, len, text)..." and the instruction
    // listing with reference operands shown as their texts. Without a sink
    // the listing goes to the standard output.
    void decode(XDebugInfo* debugInfo = nullptr,
                const XScriptBuilder::LineSink& out = XScriptBuilder::LineSink()) override;
    void decodeTo(const XScriptBuilder::InstructionSink& perInstruction) override;

    // The text with every reference token rewritten for a shift by (row,
    // col): relative coordinates and numbers move, "$" ones stay.
    xstd::XString shiftedText(int32_t row, int32_t col, bool showRefErrors) const;
    // Every reference moved by (-row, -col), "$" coordinates included.
    bool offsetRanges(int32_t row, int32_t col);
    bool setRanges(const XCellRangeRefMap& refs);
    static bool isRangeName(const std::string& text) { return XCellBuilder::isRangeName(text); }

private:
    int32_t m_row;
    int32_t m_col;
    XCellRangeRefMap m_ranges;
    XCellDecoder m_cellLexer;
    XCellBuilder m_cellBuilder;
};

}  // namespace huge

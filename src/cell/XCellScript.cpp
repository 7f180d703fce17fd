/*
 * Compiles one cell's text by giving the general script compiler a cell lexer and a cell builder
 * that work on m_program and m_ranges. Listings read that program back through a fresh builder.
 * shiftedText works on copies of the references, while offsetRanges and setRanges change the
 * stored map.
 */
#include "XCellScript.h"

#include <iostream>

namespace huge {

// The base receives the addresses of members that are not constructed yet. m_cellLexer must stay
// declared before m_cellBuilder, which takes the address of the lexer's source.
XCellScript::XCellScript(const std::string& text, int32_t row, int32_t col)
    : XScript_base(&m_cellLexer, &m_cellBuilder, text), m_row(row), m_col(col), m_cellLexer(text),
      m_cellBuilder(&m_program, row, col, &m_ranges, &m_cellLexer.source())
{
}

XCellScript::~XCellScript() = default;

void XCellScript::decode(XDebugInfo* debugInfo, const XScriptBuilder::LineSink& out)
{
    XCellBuilder reader(&m_program, m_row, m_col, &m_ranges);
    if (!out) {
        std::cout << "hash: " << hash().toHex() << '\n' << "ranges:";
        for (const auto& entry : m_ranges)
            std::cout << ' ' << entry.second.toDebugString();
        std::cout << '\n';
        reader.decode(debugInfo ? debugInfo : m_debug);
        return;
    }
    out("\nhash: " + hash().toHex());
    out("\nranges:");
    for (const auto& entry : m_ranges)
        out(" " + entry.second.toDebugString());
    reader.decode(debugInfo ? debugInfo : m_debug, out);
}

void XCellScript::decodeTo(const XScriptBuilder::InstructionSink& perInstruction)
{
    XCellBuilder reader(&m_program, m_row, m_col, &m_ranges);
    reader.decodeTo(perInstruction);
}

xstd::XString XCellScript::shiftedText(int32_t row, int32_t col, bool showRefErrors) const
{
    std::vector<XCellRangeRef> refs;
    refs.reserve(m_ranges.size());
    for (const auto& entry : m_ranges) {
        XCellRangeRef r = entry.second;
        r.from.shiftRow(row).shiftCol(col);
        r.to.shiftRow(row).shiftCol(col);
        refs.push_back(r);
    }
    return XCellRangeRef::rewrite(text(), refs, showRefErrors);
}

bool XCellScript::offsetRanges(int32_t row, int32_t col)
{
    // The shift is negated: with row 2, a reference at row 5 ends at row 3.
    for (auto& entry : m_ranges)
        entry.second.offset(-row, -col, true);
    return true;
}

bool XCellScript::setRanges(const XCellRangeRefMap& refs)
{
    if (&refs != &m_ranges)
        m_ranges = refs;
    return true;
}

}  // namespace huge

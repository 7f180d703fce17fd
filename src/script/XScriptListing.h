#pragma once
// XScriptListing: the disassembler. It reads a program through a builder's
// typed readers (so a builder's external-name hooks shape the operands) and
// writes one line per instruction: position, opcode, operands, the stack
// depth where an instruction changes it, and the source line above its
// first instruction when a debug record is given. walk() hands each
// instruction and its decoded operands to a callback instead.
//
// A program shorter than its two header bytes raises "Not a script, program
// is too small"; opcode bytes that name no instruction are skipped. Every
// failure while listing ends in an error report (an operand value without
// a text form included).

#include <cstdint>
#include <functional>
#include <vector>

#include "XScriptBuilder.h"
#include "XScriptDebug.h"

namespace huge {

class XScriptListing
{
public:
    using LineSink = XScriptBuilder::LineSink;
    using InstructionSink = XScriptBuilder::InstructionSink;

    // Reads through b, moving its cursor.
    explicit XScriptListing(XScriptBuilder& b) : m_b(b) {}

    // The listing's lines to the sink; an empty sink writes to standard output.
    void write(const XDebugInfo* debug, const LineSink& sink = LineSink());
    void walk(const InstructionSink& sink);

private:
    // The instruction lines; sourceHeader writes the source line at the
    // cursor when it starts one.
    void writeInstructions(const XDebugInfo* debug, const LineSink& sink, const std::function<void()>& sourceHeader);

    XScriptBuilder& m_b;
};

}  // namespace huge

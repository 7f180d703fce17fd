#pragma once
// Writer and reader of bytecode programs.
//
// A program is one byte vector: a u16 max-stack header, then instructions
// back to back (an opcode byte and a fixed number of operands, each a kind
// byte and a self-delimiting payload). XScriptBuilder writes and reads such a
// vector in place without owning it; its readers sit on XScriptCode, the
// bounds-checked reader that the interpreter uses too (XScriptCode.h). The
// listing is XScriptListing's (XScriptListing.h).
//
// Every read is checked against the program's length: a truncated or
// malformed program raises an error report, it never reads outside the bytes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "XCStoken.h"
#include "XException.h"
#include "XScriptCode.h"
#include "XScriptData.h"
#include "XScriptDebug.h"
#include "XString.h"

namespace huge {

// ---- decoded operand ----------------------------------------------------------

class prog_od
{
public:
    using Value = std::variant<std::monostate, od_bool, od_int, od_modint, od_offset, od_float, od_imag,
                               od_str, od_extend, od_stackvar, od_stack, od_closurevar, od_closure>;

    xod_type kind = OD_NULL;  // 0 also for a byte that is no known kind
    std::string text;         // source token text from the debug record
    uint16_t modSlot = 0xFFFF;
    Value value;

    prog_od() = default;
    prog_od(const prog_od& o) : prog_od() { copyValue(o); }
    prog_od(prog_od&&) noexcept = default;
    prog_od& operator=(const prog_od& o) { if (this != &o) copyValue(o); return *this; }
    prog_od& operator=(prog_od&&) noexcept = default;

    // Raises "Unknow prog_od data type" for a source kind above 13.
    void copyValue(const prog_od& src);
    void clear() { value = std::monostate(); kind = OD_NULL; }

    bool toBool() const;
    int64_t toInt64() const;
    double toDouble() const;

    // The value alone ("5", "x{0, 1}", "entry:...") and the listing form
    // ("5{ int }", "x{ stackvar[ 0 ] }").
    xstd::XString valueText() const;
    xstd::XString displayText() const;
};

// ---- writer and reader ------------------------------------------------------

class XScriptBuilder
{
public:
    // A line of the listing; an empty sink writes to standard output.
    using LineSink = std::function<void(const xstd::XString&)>;
    using InstructionSink = std::function<void(xop_type, const std::vector<prog_od>&)>;

    explicit XScriptBuilder(std::vector<uint8_t>* program);
    virtual ~XScriptBuilder() = default;
    XScriptBuilder(const XScriptBuilder&) = delete;
    XScriptBuilder& operator=(const XScriptBuilder&) = delete;

    // ---- external-name hooks (the cell engine overrides both) ----
    virtual od_extend extendToString(XScriptExtendData& data);
    virtual XScriptExtendData stringToExtend(const od_extend& rec);

    // ---- listing (XScriptListing; a builder that overrides the hooks lists
    // its operands its own way) ----
    virtual void decode(const XDebugInfo* debug, const LineSink& sink = LineSink());
    virtual void decodeTo(const InstructionSink& sink);

    std::vector<uint8_t>* program() const { return m_prog; }
    uint64_t used() const { return m_used; }
    // The bytes written (within the vector), for reading the program whole;
    // below the two header bytes "Not a script, program is too small".
    uint64_t wholeProgramSize() const;
    uint64_t cursor() const { return m_cursor; }
    void setCursor(uint64_t c) { m_cursor = c; }
    int32_t lastLine() const { return m_lastLine; }

    // ---- raw access ----
    void ensureSize(uint64_t n);
    XScriptBuilder& writeData(const void* bytes, size_t n, int32_t pos = -1);
    size_t readData(void* dest, size_t n, int32_t pos = -1);
    XScriptBuilder& writeByte(uint8_t b, int32_t pos = -1);
    uint8_t readByte(int32_t pos = -1);

    // The header: the root frame's slot count. More slots than the header can
    // say are refused with an error report.
    XScriptBuilder& writeMaxStack(uint64_t slots);

    // ---- typed writers (kind byte and payload) ----
    XScriptBuilder& writeBool(const od_bool& v, int32_t pos = -1);
    XScriptBuilder& writeInt(const od_int& v, int32_t pos = -1);
    XScriptBuilder& writeModint(const od_modint& v, int32_t pos = -1);
    XScriptBuilder& writeOffset(const od_offset& v, int32_t pos = -1);
    XScriptBuilder& writeFloat(const od_float& v, int32_t pos = -1);
    XScriptBuilder& writeImag(const od_imag& v, int32_t pos = -1);
    XScriptBuilder& writeStr(const od_str& v, int32_t pos = -1);
    XScriptBuilder& writeExtend(const od_extend& v, int32_t pos = -1);
    XScriptBuilder& writeStackVar(const od_stackvar& v, int32_t pos = -1);
    XScriptBuilder& writeStack(const od_stack& v, int32_t pos = -1);
    XScriptBuilder& writeClosureVar(const od_closurevar& v, int32_t pos = -1);
    XScriptBuilder& writeClosure(const od_closure& v, int32_t pos = -1);
    XScriptBuilder& writeReg(uint8_t reg, int32_t pos = -1);

    // ---- typed readers ----
    od_bool readBool(int32_t pos = -1);
    od_int readInt(int32_t pos = -1);
    od_modint readModint(int32_t pos = -1);
    od_offset readOffset(int32_t pos = -1);
    od_float readFloat(int32_t pos = -1);
    od_imag readImag(int32_t pos = -1);
    od_str readStr(int32_t pos = -1);
    od_extend readExtend(int32_t pos = -1);
    od_stackvar readStackVar(int32_t pos = -1);
    od_stack readStack(int32_t pos = -1);
    od_closurevar readClosureVar(int32_t pos = -1);
    od_closure readClosure(int32_t pos = -1);
    uint8_t readReg(int32_t pos = -1);

    // ---- compiler side ----
    XScriptBuilder& writeOp(const std::string& op, int32_t pos = -1);
    XScriptBuilder& emitOp(XDebugInfo* debug, uint32_t line, xop_type op, int32_t pos = -1);
    XScriptBuilder& emitOp(XDebugInfo* debug, uint32_t line, const std::string& op, int32_t pos = -1);
    XScriptBuilder& writeTok(XDebugInfo* debug, const XCStoken& tok, int32_t pos = -1);

    // ---- disassembler side ----
    prog_od readOperand(const XDebugInfo* debug);

    // An unthrown report at the cursor (category "ScriptBuilder", "progPos").
    xstd::XExceptionItems errorAtCursor(const xstd::XSourceLocation& where, const std::string& mess) const;

protected:
    XScriptCode reader() const;
    uint64_t at(int32_t pos) const { return pos < 0 ? m_cursor : static_cast<uint64_t>(pos); }
    // Room for a kind byte and a payload at p; returns the pointer to p.
    uint8_t* place(uint64_t p, uint64_t n);
    template <class Rec>
    XScriptBuilder& writeTyped(xod_type kind, const Rec& v, int32_t pos);
    [[noreturn]] void failLength(const xstd::XSourceLocation& where, int32_t pos, uint64_t dataSize) const;

    std::vector<uint8_t>* m_prog;
    uint64_t m_used;
    uint64_t m_cursor = 0;
    int32_t m_lastLine = -1;
};

}  // namespace huge

// The bytecode writer and its typed readers.

#include "XScriptBuilder.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "XScriptLE.h"
#include "XScriptListing.h"

namespace huge {

namespace {

// Positions are signed 32-bit numbers, so no program grows past this size.
constexpr uint64_t kMaxProgramSize = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

}  // namespace

// The vector stays the caller's and must outlive the builder. Bytes already in it count as
// written, so an existing program can be read at once, but the cursor starts at 0: a first write
// without a position lands on the header unless setCursor moves it past those two bytes.
XScriptBuilder::XScriptBuilder(std::vector<uint8_t>* program) : m_prog(program), m_used(program->size()) {}

XScriptCode XScriptBuilder::reader() const
{
    // The vector can be longer than m_used, when ensureSize made room that nothing has filled, or
    // shorter, when its owner cut it. The smaller number keeps a read inside bytes that are both
    // written and present.
    size_t n = static_cast<size_t>(std::min<uint64_t>(m_used, m_prog->size()));
    XScriptCode r(m_prog->data(), n);
    // The reader gets a copy of the cursor. Moving it does not move m_cursor, so each caller
    // stores r.cursor() back once its read is done.
    r.setCursor(static_cast<size_t>(m_cursor));
    return r;
}

// ---- raw access ------------------------------------------------------------------

void XScriptBuilder::ensureSize(uint64_t n)
{
    // Tested before any growth, so a refused size leaves the vector as it was.
    if (n > kMaxProgramSize) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptBuilder")
                        .setMess("The program is too long!")
                        .setExtend("progSize", n));
    }
    // The vector only grows here. m_used is left alone, since room is not yet content; the writers
    // raise it after they have filled the bytes.
    if (m_prog->size() >= n)
        return;
    // A formula's program is a few dozen bytes written a few at a time:
    // its first room holds it whole, instead of growing through every
    // smaller power of two.
    if (m_prog->capacity() < n)
        m_prog->reserve(std::max<size_t>(static_cast<size_t>(n), std::max<size_t>(64, 2 * m_prog->capacity())));
    // The new bytes are zero, so a write beyond the end leaves a gap of zeros and not of random
    // content. With the reserve above, an empty vector asked for 3 bytes gets room for 64, one
    // with room for 64 asked for 65 gets 128, and one asked for 300 gets 300.
    m_prog->resize(static_cast<size_t>(n), 0);
}

// The pointer goes into the vector's own storage, and the next growth may move that storage. Use
// it before anything else is written.
uint8_t* XScriptBuilder::place(uint64_t p, uint64_t n)
{
    ensureSize(p + n);
    return m_prog->data() + p;
}

// The source must not lie inside this program: place may move the vector's storage before the copy
// is made.
XScriptBuilder& XScriptBuilder::writeData(const void* bytes, size_t n, int32_t pos)
{
    uint64_t p = at(pos);
    uint8_t* d = place(p, n);
    // With no bytes the copy is skipped, so a null source is fine when n is 0.
    if (n)
        std::memcpy(d, bytes, n);
    // The cursor follows the write even when a position was given. Whoever patches an earlier spot
    // and then goes on at the end has to save and restore it, as writeMaxStack does.
    m_cursor = p + n;
    // The larger value is kept, so patching bytes in the middle never shortens the program.
    m_used = std::max(m_used, m_cursor);
    return *this;
}

size_t XScriptBuilder::readData(void* dest, size_t n, int32_t pos)
{
    uint64_t p = at(pos);
    // Both limits count, as in reader(). The error is raised before the copy and before the cursor
    // moves, so a failed read changes neither dest nor the position.
    if (p + n > m_used || p + n > m_prog->size()) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptBuilder")
                        .setMess("The end of the file has been exceeded!")
                        .setExtend("progPos", p)
                        .setExtend("dataSize", static_cast<uint64_t>(n)));
    }
    if (n)
        std::memcpy(dest, m_prog->data() + p, n);
    m_cursor = p + n;
    return n;
}

XScriptBuilder& XScriptBuilder::writeByte(uint8_t b, int32_t pos)
{
    uint64_t p = at(pos);
    *place(p, 1) = b;
    m_cursor = p + 1;
    m_used = std::max(m_used, m_cursor);
    return *this;
}

uint8_t XScriptBuilder::readByte(int32_t pos)
{
    XScriptCode r = reader();
    uint8_t b = r.readByte(pos);
    m_cursor = r.cursor();
    return b;
}

XScriptBuilder& XScriptBuilder::writeMaxStack(uint64_t slots)
{
    // Tested while the count is still 64 bits wide: cut to 16 bits, 65536 slots would be stored as
    // 0.
    if (slots > kMaxStackSlots) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptBuilder")
                        .setMess("The frame has more stack slots than the program can hold!")
                        .setExtend("slotCount", slots)
                        .setExtend("slotLimit", static_cast<uint64_t>(kMaxStackSlots)));
    }
    // The slot count can be filled in after the instructions are written, because the cursor
    // returns to where it was. On a new program that is still 0, so the caller must move it to 2
    // before the first instruction.
    uint64_t keep = m_cursor;
    uint8_t b[2];
    le::put16(b, static_cast<uint16_t>(slots));
    writeData(b, 2, 0);
    m_cursor = keep;
    return *this;
}

// ---- typed writers -----------------------------------------------------------------

void XScriptBuilder::failLength(const xstd::XSourceLocation& where, int32_t pos, uint64_t dataSize) const
{
    // progPos is the argument as it was passed, so -1 here means a write at the cursor.
    xstd::raise(xstd::XExceptionItem(where, "scriptBuilder")
                    .setMess("The data is too long for its 16-bit length!")
                    .setExtend("progPos", pos)
                    .setExtend("dataSize", dataSize));
}

// Rec brings size(), the payload's bytes without the kind byte, and encode(), which must fill
// exactly that many. A record of size 4 written at 2 takes bytes 2 to 6 and leaves the cursor at
// 7.
template <class Rec>
XScriptBuilder& XScriptBuilder::writeTyped(xod_type kind, const Rec& v, int32_t pos)
{
    uint64_t p = at(pos);
    uint64_t s = v.size();
    uint8_t* d = place(p, 1 + s);
    d[0] = kind;
    v.encode(d + 1);
    // The cursor and the used size change only after encode has returned, so an encoder that
    // throws leaves both as they were.
    m_cursor = p + 1 + s;
    m_used = std::max(m_used, m_cursor);
    return *this;
}

XScriptBuilder& XScriptBuilder::writeBool(const od_bool& v, int32_t pos) { return writeTyped(OD_BOOL, v, pos); }

XScriptBuilder& XScriptBuilder::writeInt(const od_int& v, int32_t pos)
{
    // size() includes the two bytes of the length field, so the data itself is size() - 2. The
    // test comes before writeTyped, and a value that is too long leaves no partial operand behind.
    if (v.size() - 2 > kMaxLengthField)
        failLength(XSOURCE_LOCATION, pos, v.size() - 2);
    return writeTyped(OD_INT, v, pos);
}

XScriptBuilder& XScriptBuilder::writeModint(const od_modint& v, int32_t pos)
{
    if (v.size() - 2 > kMaxLengthField)
        failLength(XSOURCE_LOCATION, pos, v.size() - 2);
    return writeTyped(OD_MODINT, v, pos);
}

XScriptBuilder& XScriptBuilder::writeOffset(const od_offset& v, int32_t pos) { return writeTyped(OD_OFFSET, v, pos); }

XScriptBuilder& XScriptBuilder::writeFloat(const od_float& v, int32_t pos)
{
    if (v.size() - 2 > kMaxLengthField)
        failLength(XSOURCE_LOCATION, pos, v.size() - 2);
    return writeTyped(OD_DOU, v, pos);
}

XScriptBuilder& XScriptBuilder::writeImag(const od_imag& v, int32_t pos)
{
    if (v.size() - 2 > kMaxLengthField)
        failLength(XSOURCE_LOCATION, pos, v.size() - 2);
    return writeTyped(OD_IMAG, v, pos);
}

XScriptBuilder& XScriptBuilder::writeStr(const od_str& v, int32_t pos)
{
    // The text's own size has no length field in it, so nothing is subtracted here.
    if (v.text.size() > kMaxLengthField)
        failLength(XSOURCE_LOCATION, pos, v.text.size());
    return writeTyped(OD_STR, v, pos);
}

XScriptBuilder& XScriptBuilder::writeExtend(const od_extend& v, int32_t pos)
{
    // The bytes come from a virtual hook and not from the record's own encode, so this method lays
    // out the operand itself instead of calling writeTyped.
    XScriptExtendData data = stringToExtend(v);
    // Without this test the cast below would store a size of 70000 as 4464, and a reader would
    // take the rest of the data for code.
    if (data.size() > kMaxLengthField)
        failLength(XSOURCE_LOCATION, pos, data.size());
    uint64_t p = at(pos);
    // Kind byte, two length bytes, then the data: 5 bytes of data make an operand of 8.
    uint8_t* d = place(p, 3 + data.size());
    d[0] = OD_EXTEND;
    le::put16(d + 1, static_cast<uint16_t>(data.size()));
    if (data.size())
        std::memcpy(d + 3, data.data(), data.size());
    m_cursor = p + 3 + data.size();
    m_used = std::max(m_used, m_cursor);
    return *this;
}

XScriptBuilder& XScriptBuilder::writeStackVar(const od_stackvar& v, int32_t pos) { return writeTyped(OD_STACKVAR, v, pos); }
XScriptBuilder& XScriptBuilder::writeStack(const od_stack& v, int32_t pos) { return writeTyped(OD_STACK, v, pos); }
XScriptBuilder& XScriptBuilder::writeClosureVar(const od_closurevar& v, int32_t pos) { return writeTyped(OD_CLOSUREVAR, v, pos); }

XScriptBuilder& XScriptBuilder::writeClosure(const od_closure& v, int32_t pos)
{
    // The limit is on the number of captured slots, not on their size in bytes.
    if (v.captured.size() > kMaxLengthField)
        failLength(XSOURCE_LOCATION, pos, v.captured.size());
    return writeTyped(OD_CLOSURE, v, pos);
}

XScriptBuilder& XScriptBuilder::writeReg(uint8_t reg, int32_t pos)
{
    // OD_AX is the one register operand. It has no payload; the kind byte is the whole of it.
    if (reg != OD_AX) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptBuilder")
                        .setMess("This is not a OD_AX operand!")
                        .setExtend("progPos", pos));
    }
    return writeByte(OD_AX, pos);
}

// ---- typed readers -------------------------------------------------------------------


od_bool XScriptBuilder::readBool(int32_t pos)
{
    // The pattern of the typed readers: read through a bounded reader, then store its cursor. If
    // the read raises, the last step is not reached and m_cursor still stands where it was.
    XScriptCode r = reader();
    od_bool v;
    v.value = r.readBool(pos);
    m_cursor = r.cursor();
    return v;
}

od_int XScriptBuilder::readInt(int32_t pos)
{
    XScriptCode r = reader();
    od_int v;
    r.readInt(v.value, pos);
    m_cursor = r.cursor();
    return v;
}

od_modint XScriptBuilder::readModint(int32_t pos)
{
    XScriptCode r = reader();
    od_modint v;
    // One call gives both parts: the slot is returned and the number is filled in through the
    // reference.
    v.slot = r.readModint(v.value, pos);
    m_cursor = r.cursor();
    return v;
}

od_offset XScriptBuilder::readOffset(int32_t pos)
{
    XScriptCode r = reader();
    od_offset v;
    v.position = r.readOffset(pos);
    m_cursor = r.cursor();
    return v;
}

od_float XScriptBuilder::readFloat(int32_t pos)
{
    XScriptCode r = reader();
    od_float v;
    r.readFloat(v.value, pos);
    m_cursor = r.cursor();
    return v;
}

od_imag XScriptBuilder::readImag(int32_t pos)
{
    XScriptCode r = reader();
    od_imag v;
    r.readImag(v.value, pos);
    m_cursor = r.cursor();
    return v;
}

od_str XScriptBuilder::readStr(int32_t pos)
{
    XScriptCode r = reader();
    uint16_t n = 0;
    const char* s = r.readStr(n, pos);
    od_str v;
    // The length decides where the text ends, not a terminator, so zero bytes inside it are kept.
    v.text.assign(s, n);
    m_cursor = r.cursor();
    return v;
}

od_extend XScriptBuilder::readExtend(int32_t pos)
{
    XScriptCode r = reader();
    uint16_t n = 0;
    const uint8_t* d = r.readExtend(n, pos);
    XScriptExtendData data(d, n);
    // The hook runs before the cursor is stored, so an override that throws leaves the cursor
    // unmoved.
    od_extend v = extendToString(data);
    m_cursor = r.cursor();
    return v;
}

od_stackvar XScriptBuilder::readStackVar(int32_t pos)
{
    XScriptCode r = reader();
    od_stackvar v;
    v.slot = r.readStackVar(pos);
    m_cursor = r.cursor();
    return v;
}

od_stack XScriptBuilder::readStack(int32_t pos)
{
    XScriptCode r = reader();
    od_stack v;
    v.slot = r.readStack(pos);
    m_cursor = r.cursor();
    return v;
}

od_closurevar XScriptBuilder::readClosureVar(int32_t pos)
{
    XScriptCode r = reader();
    od_closurevar v;
    v.index = r.readClosureVar(pos);
    m_cursor = r.cursor();
    return v;
}

od_closure XScriptBuilder::readClosure(int32_t pos)
{
    XScriptCode r = reader();
    od_closure_view cv = r.readClosure(pos);
    od_closure v;
    v.start = cv.start;
    v.maxStack = cv.maxStack;
    v.params = cv.params;
    // The view's slots are copied into a vector of the record's own, so the result does not depend
    // on the program's bytes afterwards.
    v.captured.resize(cv.count);
    for (size_t i = 0; i < cv.count; ++i)
        v.captured[i] = cv.slot(i);
    m_cursor = r.cursor();
    return v;
}

uint8_t XScriptBuilder::readReg(int32_t pos)
{
    XScriptCode r = reader();
    // Called for its check and to move past the operand; the answer can only be OD_AX.
    r.readReg(pos);
    m_cursor = r.cursor();
    return OD_AX;
}

// ---- external-name hooks ---------------------------------------------------------

od_extend XScriptBuilder::extendToString(XScriptExtendData& data)
{
    // readExtend decodes through this hook and writeExtend encodes through stringToExtend. An
    // override of one needs its counterpart in the other, or names will not survive a round trip.
    od_extend rec;
    decodeExtend(data, rec);
    return rec;
}

XScriptExtendData XScriptBuilder::stringToExtend(const od_extend& rec) { return encodeExtend(rec); }

// ---- compiler side -------------------------------------------------------------------

XScriptBuilder& XScriptBuilder::writeOp(const std::string& op, int32_t pos)
{
    xop_type code = xopFromOperator(op);
    // An unknown operator is refused before a byte is written.
    if (code == OP_NULL) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptBuilder")
                        .setMess("This is not a operand!")
                        .setExtend("progPos", pos)
                        .setExtend("token", op));
    }
    return writeByte(code, pos);
}

XScriptBuilder& XScriptBuilder::emitOp(XDebugInfo* debug, uint32_t line, xop_type op, int32_t pos)
{
    if (debug && static_cast<int32_t>(line) != m_lastLine) {
        // The position has to be taken before writeByte moves the cursor, so that it names the
        // opcode and not the byte after it.
        debug->addLine(static_cast<uint32_t>(at(pos)), static_cast<int32_t>(line));
        m_lastLine = static_cast<int32_t>(line);
    }
    return writeByte(op, pos);
}

XScriptBuilder& XScriptBuilder::emitOp(XDebugInfo* debug, uint32_t line, const std::string& op, int32_t pos)
{
    // Shares m_lastLine with the other overload, so calls to the two can be mixed without
    // repeating a line.
    if (debug && static_cast<int32_t>(line) != m_lastLine) {
        debug->addLine(static_cast<uint32_t>(at(pos)), static_cast<int32_t>(line));
        m_lastLine = static_cast<int32_t>(line);
    }
    return writeOp(op, pos);
}

XScriptBuilder& XScriptBuilder::writeTok(XDebugInfo* debug, const XCStoken& tok, int32_t pos)
{
    // The token is recorded under the position of its kind byte, before the write moves the
    // cursor. readOperand asks for the text at that same position.
    if (debug)
        debug->add(static_cast<uint32_t>(at(pos)), tok);
    // No token type leads to an OD_OFFSET operand; those are written by calling writeOffset
    // directly.
    switch (tok.type) {
    case CT_AX: return writeReg(OD_AX, pos);
    case CT_STACKVAR: return writeStackVar(od_stackvar{tok.index}, pos);
    case CT_STACK: return writeStack(od_stack{tok.index}, pos);
    case CT_BOOL: return writeBool(tok.toBool(), pos);
    case CT_INT: return writeInt(tok.toInt(), pos);
    case CT_MODINT: return writeModint(tok.toModint(), pos);
    case CT_FLOAT: return writeFloat(tok.toFloat(), pos);
    case CT_IMAG: return writeImag(tok.toImag(), pos);
    case CT_STRING: return writeStr(tok.toStr(), pos);
    case CT_EXTEND: return writeExtend(tok.toExtend(), pos);
    case CT_CLOSURE: return writeClosure(tok.toClosure(), pos);
    case CT_CLOSUREVAR: return writeClosureVar(od_closurevar{tok.index}, pos);
    default:
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptBuilder")
                        .setMess("Unrecognized token!")
                        .setExtend("progPos", pos)
                        .setExtend("token", std::string(tok.toString(false))));
    }
}

// ---- disassembler side -------------------------------------------------------------

prog_od XScriptBuilder::readOperand(const XDebugInfo* debug)
{
    prog_od od;
    // Looked up first, while the cursor is still on the kind byte that writeTok used as the key.
    if (debug)
        od.text = debug->tokenText(static_cast<uint32_t>(m_cursor));
    // Only a look: m_cursor stays on the kind byte, and the typed reader chosen below starts from
    // it.
    uint8_t kind = reader().peekByte();
    switch (kind) {
    case OD_BOOL: od.value = readBool(); break;
    case OD_INT: od.value = readInt(); break;
    case OD_MODINT: {
        od_modint m = readModint();
        // The slot is also kept beside the value, where it can be read without opening the
        // variant. For other kinds modSlot stays 0xFFFF.
        od.modSlot = m.slot;
        od.value = std::move(m);
        break;
    }
    case OD_OFFSET: od.value = readOffset(); break;
    case OD_DOU: od.value = readFloat(); break;
    case OD_IMAG: od.value = readImag(); break;
    case OD_STR: od.value = readStr(); break;
    case OD_EXTEND: od.value = readExtend(); break;
    case OD_STACKVAR: od.value = readStackVar(); break;
    case OD_STACK: od.value = readStack(); break;
    case OD_CLOSUREVAR: od.value = readClosureVar(); break;
    case OD_CLOSURE: od.value = readClosure(); break;
    // The register has no value to store, so the variant stays empty and only the kind tells it
    // apart.
    case OD_AX:
        readReg();
        od.text.clear();
        break;
    // An unknown kind is not an error here: the result keeps kind OD_NULL and the cursor does not
    // move. A caller that loops over operands must test the kind, or it will meet the same byte
    // again.
    default:
        od.text.clear();
        return od;
    }
    od.kind = static_cast<xod_type>(kind);
    return od;
}

xstd::XExceptionItems XScriptBuilder::errorAtCursor(const xstd::XSourceLocation& where, const std::string& mess) const
{
    xstd::XExceptionItems e;
    e.append(xstd::XExceptionItem(where, "ScriptBuilder").setMess(mess).setExtend("progPos", m_cursor));
    return e;
}

// ---- listing (XScriptListing.cpp) ---------------------------------------------------

uint64_t XScriptBuilder::wholeProgramSize() const
{
    // The same bound that reader() uses. A size of exactly 2 passes: a header with no instructions
    // after it.
    const uint64_t size = std::min<uint64_t>(m_used, m_prog->size());
    if (size < 2) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptBuilder")
                        .setMess("Not a script, program is too small")
                        .setExtend("progSize", size));
    }
    return size;
}

// The listing object lives for this one call and reads through this builder.
void XScriptBuilder::decode(const XDebugInfo* debug, const LineSink& sink) { XScriptListing(*this).write(debug, sink); }

// Hands the sink each opcode with its decoded operands, where decode hands over lines of text.
void XScriptBuilder::decodeTo(const InstructionSink& sink) { XScriptListing(*this).walk(sink); }

}  // namespace huge

// The bounds-checked operand reader over constant program bytes.

#include "XScriptCode.h"
#include "XScriptLE.h"

#include <cstring>

namespace huge {

namespace {

// Turns the bytes of a program into typed operands by walking them with a cursor. A typed read
// finds its start with at(), checks the kind byte with expectKind, and passes each payload range
// through need() before touching it. m_cursor is assigned last, so a failed operand read leaves
// the position as it was. Number operands then go to the body decoders, which check the payload's
// own header. maxStack reads the program header without moving the cursor, which starts at 0, so
// the caller must set it to 2 before the first readOpcode.
const char* const kKindMessages[OD_LAST + 1] = {
    "This is not a OD_NULL operand!",     "This is not a OD_BOOL operand!",   "This is not a OD_INT operand!",
    "This is not a OD_MODINT operand!",   "This is not a OD_OFFSET operand!", "This is not a OD_DOU operand!",
    "This is not a OD_IMAG operand!",     "This is not a OD_STR operand!",    "This is not a OD_EXTEND operand!",
    "This is not a OD_STACKVAR operand!", "This is not a OD_STACK operand!",  "This is not a OD_CLOSUREVAR operand!",
    "This is not a OD_CLOSURE operand!",  "This is not a OD_AX operand!",
};

}  // namespace

void XScriptCode::fail(const xstd::XSourceLocation& where, const std::string& mess, int64_t progPos) const
{
    xstd::raise(xstd::XExceptionItem(where, m_category).setMess(mess).setExtend("progPos", progPos));
}

void XScriptCode::failEnd(const xstd::XSourceLocation& where, int64_t progPos, uint64_t dataSize) const
{
    xstd::raise(xstd::XExceptionItem(where, m_category)
                    .setMess("The end of the file has been exceeded!")
                    .setExtend("progPos", progPos)
                    .setExtend("dataSize", dataSize));
}

// Here p is the operand's start, used for the report, and q is where the n wanted bytes begin. The
// reported dataSize counts from p: a 16-bit payload at q = 11 of a 12-byte program, with its kind
// byte at p = 10, reports progPos 10 and dataSize 3.
const uint8_t* XScriptCode::need(size_t p, size_t q, size_t n) const
{
    // Testing q first keeps m_size - q from wrapping, and subtracting instead of adding q + n
    // keeps a huge n from overflowing past the check.
    if (q > m_size || n > m_size - q)
        failEnd(XSOURCE_LOCATION, static_cast<int64_t>(p), static_cast<uint64_t>(q - p + n));
    return m_data + q;
}

uint16_t XScriptCode::u16At(size_t p, size_t q) const { return le::get16(need(p, q, 2)); }

size_t XScriptCode::expectKind(size_t p, xod_type kind) const
{
    // The end test must come before the kind byte is read, as p may come straight from a caller's
    // position.
    if (p >= m_size)
        failEnd(XSOURCE_LOCATION, static_cast<int64_t>(p), 1);
    if (m_data[p] != kind)
        fail(XSOURCE_LOCATION, kKindMessages[kind], static_cast<int64_t>(p));
    return p + 1;
}

uint16_t XScriptCode::maxStack() const { return le::get16(need(0, 0, 2)); }

uint8_t XScriptCode::readByte(int32_t pos)
{
    size_t p = at(pos);
    // A cursor at the end blocks the read even when an explicit pos is inside the program. The
    // result 0 can also be a real byte, so callers that must tell them apart check atEnd() first.
    if (m_cursor >= m_size || p >= m_size)
        return 0;
    m_cursor = p + 1;
    return m_data[p];
}

uint8_t XScriptCode::readOpcode()
{
    uint8_t op = readByte();
    if (op > OP_LAST) {
        const std::string name = xopName(static_cast<xop_type>(op));
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, m_category)
                        .setMess(xstd::format("Unrecognized operation instruction '%s'", name))
                        .setExtend("operator", name)
                        .setExtend("progPos", static_cast<int64_t>(m_cursor)));
    }
    return op;
}

void XScriptCode::checkScript(size_t size)
{
    if (size < 2) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptRuntime")
                        .setMess("Not a script")
                        .setExtend("progSize", static_cast<uint64_t>(size)));
    }
}

bool XScriptCode::readBool(int32_t pos)
{
    size_t p = at(pos);
    // A wrong kind is reported here rather than by expectKind because this report also carries
    // dataSize. A position past the end skips this branch and is left to expectKind, whose kind
    // test can then no longer fail.
    if (p < m_size && m_data[p] != OD_BOOL) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, m_category)
                        .setMess(kKindMessages[OD_BOOL])
                        .setExtend("progPos", static_cast<int64_t>(p))
                        .setExtend("dataSize", int64_t(1)));
    }
    size_t q = expectKind(p, OD_BOOL);
    bool v = *need(p, q, 1) != 0;
    m_cursor = q + 1;
    return v;
}

// Shared by the integer, float and imaginary operands, which differ only in kind byte and decoder.
// The 16-bit length covers the 8-byte number header and the magnitude bytes: with one magnitude
// byte it is 9, and the cursor ends at p + 12. When decode refuses the body, out is left
// unchanged.
void XScriptCode::readNumber(xod_type kind, bool (*decode)(const uint8_t*, size_t, HugeLimbs&), HugeLimbs& out,
                             int32_t pos)
{
    size_t p = at(pos);
    size_t q = expectKind(p, kind);
    size_t len = u16At(p, q);
    const uint8_t* body = need(p, q + 2, len);
    if (!decode(body, len, out))
        fail(XSOURCE_LOCATION, "Bad number operand!", static_cast<int64_t>(p));
    m_cursor = q + 2 + len;
}

void XScriptCode::readInt(HugeLimbs& out, int32_t pos) { readNumber(OD_INT, decodeIntBody, out, pos); }

uint16_t XScriptCode::readModint(HugeLimbs& out, int32_t pos)
{
    size_t p = at(pos);
    size_t q = expectKind(p, OD_MODINT);
    size_t len = u16At(p, q);
    const uint8_t* body = need(p, q + 2, len);
    // The length also counts the 2-byte slot in front of the number, so len < 2 must be ruled out
    // before len - 2 is formed. It also guarantees that the slot read at the end lies inside the
    // checked bytes.
    if (len < 2 || !decodeIntBody(body + 2, len - 2, out))
        fail(XSOURCE_LOCATION, "Bad number operand!", static_cast<int64_t>(p));
    m_cursor = q + 2 + len;
    return le::get16(body);
}

int32_t XScriptCode::readOffset(int32_t pos)
{
    size_t p = at(pos);
    size_t q = expectKind(p, OD_OFFSET);
    int32_t v = static_cast<int32_t>(le::get32(need(p, q, 4)));
    m_cursor = q + 4;
    return v;
}

void XScriptCode::readFloat(HugeLimbs& out, int32_t pos) { readNumber(OD_DOU, decodeFloatBody, out, pos); }

void XScriptCode::readImag(HugeLimbs& out, int32_t pos) { readNumber(OD_IMAG, decodeFloatBody, out, pos); }

const char* XScriptCode::readStr(uint16_t& len, int32_t pos)
{
    size_t p = at(pos);
    size_t q = expectKind(p, OD_STR);
    uint16_t n = u16At(p, q);
    // The returned text has no terminator and is followed directly by the next bytes of the
    // program, so callers must use len. The pointer lives only as long as the program's bytes.
    const uint8_t* d = need(p, q + 2, n);
    len = n;
    m_cursor = q + 2 + n;
    return reinterpret_cast<const char*>(d);
}

const uint8_t* XScriptCode::readExtend(uint16_t& len, int32_t pos)
{
    size_t p = at(pos);
    size_t q = expectKind(p, OD_EXTEND);
    uint16_t n = u16At(p, q);
    const uint8_t* d = need(p, q + 2, n);
    len = n;
    m_cursor = q + 2 + n;
    return d;
}

uint16_t XScriptCode::readSlotOperand(int32_t pos, xod_type kind)
{
    size_t p = at(pos);
    size_t q = expectKind(p, kind);
    uint16_t v = u16At(p, q);
    m_cursor = q + 2;
    return v;
}

uint16_t XScriptCode::readStackVar(int32_t pos) { return readSlotOperand(pos, OD_STACKVAR); }

uint16_t XScriptCode::readStack(int32_t pos) { return readSlotOperand(pos, OD_STACK); }

uint16_t XScriptCode::readClosureVar(int32_t pos) { return readSlotOperand(pos, OD_CLOSUREVAR); }

od_closure_view XScriptCode::readClosure(int32_t pos)
{
    size_t p = at(pos);
    size_t q = expectKind(p, OD_CLOSURE);
    // The fixed part is checked on its own first because the slot count sits inside it, at h + 8.
    // Only then can the size of the slot list be known and checked: a count of 3 needs 6 more
    // bytes, and the cursor ends 16 bytes past q.
    const uint8_t* h = need(p, q, 10);
    od_closure_view v;
    v.start = le::get32(h);
    v.maxStack = le::get16(h + 4);
    v.params = le::get16(h + 6);
    v.count = le::get16(h + 8);
    v.slots = need(p, q + 10, 2 * size_t(v.count));
    m_cursor = q + 10 + 2 * size_t(v.count);
    return v;
}

void XScriptCode::readReg(int32_t pos)
{
    size_t p = at(pos);
    m_cursor = expectKind(p, OD_AX);
}

size_t XScriptCode::readData(void* dest, size_t n, int32_t pos)
{
    size_t p = at(pos);
    // Raw data has no kind byte, so the operand start and the payload start are the same position.
    const uint8_t* d = need(p, p, n);
    // With n = 0 the copy is skipped, so dest may then be null.
    if (n)
        std::memcpy(dest, d, n);
    m_cursor = p + n;
    return n;
}

// Works out the payload size n from the kind alone, or from a length or count inside the payload,
// and moves past it without decoding. A number with a bad header is therefore skipped here, though
// its typed read would raise.
void XScriptCode::skipOperand()
{
    size_t p = m_cursor;
    if (p >= m_size)
        failEnd(XSOURCE_LOCATION, static_cast<int64_t>(p), 1);
    uint8_t kind = m_data[p];
    size_t q = p + 1;
    size_t n = 0;
    switch (kind) {
    case OD_BOOL: n = 1; break;
    case OD_OFFSET: n = 4; break;
    case OD_STACKVAR: case OD_STACK: case OD_CLOSUREVAR: n = 2; break;
    case OD_AX: n = 0; break;
    case OD_INT: case OD_MODINT: case OD_DOU: case OD_IMAG: case OD_STR: case OD_EXTEND:
        n = 2 + size_t(u16At(p, q));
        break;
    case OD_CLOSURE:
        // The slot count is the last field of the 10-byte fixed part, 8 bytes in. u16At checks
        // just those two bytes; the whole payload is checked after the switch.
        n = 10 + 2 * size_t(u16At(p, q + 8));
        break;
    default:
        fail(XSOURCE_LOCATION, "Unrecognized operand kind!", static_cast<int64_t>(p));
    }
    need(p, q, n);
    m_cursor = q + n;
}

}  // namespace huge

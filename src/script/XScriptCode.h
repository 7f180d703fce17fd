#pragma once
// XScriptCode: the bounds-checked, allocation-light reader over constant
// program bytes. The interpreter reads with it in its loop; the builder's
// typed readers and the listing sit on it.
//
// A program is a u16 max-stack header, then instructions back to back (an
// opcode byte and a fixed number of operands, each a kind byte and a
// self-delimiting payload). Every read is checked against the program's
// length: a truncated or malformed program raises an error report, it never
// reads outside the bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HugeLimbs.h"
#include "XException.h"
#include "XScriptData.h"

namespace huge {

// A closure payload read in place: the captured slots stay in the program.
struct od_closure_view
{
    uint32_t start = 0;
    uint16_t maxStack = 0;
    uint16_t params = 0;
    uint16_t count = 0;
    const uint8_t* slots = nullptr;  // count little-endian u16 values
    uint16_t slot(size_t i) const { return static_cast<uint16_t>(slots[2 * i] | (slots[2 * i + 1] << 8)); }
};

// A cursor over constant program bytes. Positions are signed 32-bit; -1 means
// the cursor. Every read leaves the cursor just after the bytes it read; a
// failing read leaves it where it was. Failures are error reports of the
// reader's category ("scriptBuilder" unless told otherwise) with "progPos":
//   - a wrong kind byte for a typed read: "This is not a OD_... operand!";
//   - bytes past the end: "The end of the file has been exceeded!" with "dataSize";
//   - a number payload that contradicts its own header: "Bad number operand!".
class XScriptCode
{
public:
    XScriptCode(const uint8_t* data, size_t size, const char* category = "scriptBuilder")
        : m_data(data), m_size(size), m_category(category) {}
    explicit XScriptCode(const std::vector<uint8_t>& prog, const char* category = "scriptBuilder")
        : XScriptCode(prog.data(), prog.size(), category) {}

    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    size_t cursor() const { return m_cursor; }
    void setCursor(size_t c) { m_cursor = c; }
    bool atEnd() const { return m_cursor >= m_size; }

    // The max-stack header; the end-of-file report when the two bytes are missing.
    uint16_t maxStack() const;

    // The byte at p and cursor = p + 1; 0 without moving when the cursor or p
    // has reached the end.
    uint8_t readByte(int32_t pos = -1);
    // The next opcode (readByte at the cursor): 0 at the end or at a 0 byte;
    // a byte above 49 raises "Unrecognized operation instruction 'UNKNOWN'"
    // with "operator" and "progPos" (the cursor, just after the byte).
    uint8_t readOpcode();
    // A program needs its two header bytes: shorter ones raise "Not a script"
    // (category "scriptRuntime", "progSize").
    static void checkScript(size_t size);

    // The kind byte at the cursor (0 at the end), not moving.
    uint8_t peekByte() const { return m_cursor < m_size ? m_data[m_cursor] : 0; }

    bool readBool(int32_t pos = -1);
    void readInt(HugeLimbs& out, int32_t pos = -1);
    uint16_t readModint(HugeLimbs& out, int32_t pos = -1);  // returns the modulus slot
    int32_t readOffset(int32_t pos = -1);
    void readFloat(HugeLimbs& out, int32_t pos = -1);
    void readImag(HugeLimbs& out, int32_t pos = -1);
    // The text bytes stay in the program: a pointer and a length.
    const char* readStr(uint16_t& len, int32_t pos = -1);
    // The external-name block in place (after its u16 length).
    const uint8_t* readExtend(uint16_t& len, int32_t pos = -1);
    uint16_t readStackVar(int32_t pos = -1);
    uint16_t readStack(int32_t pos = -1);
    uint16_t readClosureVar(int32_t pos = -1);
    od_closure_view readClosure(int32_t pos = -1);
    void readReg(int32_t pos = -1);

    // Copies n bytes from p; "The end of the file has been exceeded!" when
    // they run past the end.
    size_t readData(void* dest, size_t n, int32_t pos = -1);

    // Skips one operand of any known kind at the cursor; raises for an unknown
    // kind byte ("Unrecognized operand kind!") or a truncated payload.
    void skipOperand();

    [[noreturn]] void fail(const xstd::XSourceLocation& where, const std::string& mess, int64_t progPos) const;
    [[noreturn]] void failEnd(const xstd::XSourceLocation& where, int64_t progPos, uint64_t dataSize) const;

private:
    size_t at(int32_t pos) const { return pos < 0 ? m_cursor : static_cast<size_t>(pos); }
    // Checks the kind byte at p; returns p + 1.
    size_t expectKind(size_t p, xod_type kind) const;
    // A length-prefixed number payload of the kind, decoded into out.
    void readNumber(xod_type kind, bool (*decode)(const uint8_t*, size_t, HugeLimbs&), HugeLimbs& out, int32_t pos);
    // A 16-bit slot or index operand of the given kind.
    uint16_t readSlotOperand(int32_t pos, xod_type kind);
    // The u16 at q, or failEnd(p) when it is not there.
    uint16_t u16At(size_t p, size_t q) const;
    const uint8_t* need(size_t p, size_t q, size_t n) const;

    const uint8_t* m_data;
    size_t m_size;
    size_t m_cursor = 0;
    const char* m_category;
};

}  // namespace huge

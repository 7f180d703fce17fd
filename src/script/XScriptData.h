#pragma once
// External names inside a program.
//
// A name that the compiler does not bind to a stack slot or a captured
// variable travels in an "extend" operand as a small tagged byte block. The
// block is written and read through XScriptExtendData; od_extend is its
// decoded form. The base coder knows tag 1 (a plain name); the cell engine
// writes its own tags with the same buffer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HugeFloat.h"
#include "HugeInteger.h"
#include "XString.h"

namespace huge {

// ---- the format's vocabulary ------------------------------------------------

// Opcodes. 30 and 41 (bit-xor and its compound form) have no name of their
// own; codes above 49 are not opcodes.
enum xop_type : uint8_t {
    OP_NULL = 0, OP_MOV, OP_REF, OP_ADD, OP_DEC, OP_MUL, OP_DIV, OP_POW, OP_PERCENT, OP_MODELER,
    OP_PUSH_NULL = 10, OP_PUSH, OP_PUSH_REF, OP_POP, OP_POPTO, OP_EXEC, OP_INVOKE, OP_NOT, OP_NEG,
    OP_EQU = 19, OP_NOTEQU, OP_LESS, OP_GREAT, OP_LESSEQU, OP_GREATEQU, OP_AND, OP_OR,
    OP_BIT_OR = 27, OP_BIT_AND, OP_BIT_NOT, OP_BIT_XOR, OP_BIT_SHR, OP_BIT_SHL,
    OP_ADD_TO = 33, OP_DEC_TO, OP_MUL_TO, OP_DIV_TO, OP_POW_TO, OP_PER_TO, OP_BITOR_TO, OP_BITAND_TO,
    OP_BITXOR_TO = 41, OP_BITSHR_TO, OP_BITSHL_TO,
    OP_JMP = 44, OP_JMP_TRUE, OP_JMP_FALSE, OP_CLOSURE_BEGIN, OP_CLOSURE_END, OP_RETURN,
    OP_LAST = OP_RETURN
};

// Operand kinds (the byte in front of every operand's payload).
enum xod_type : uint8_t {
    OD_NULL = 0, OD_BOOL, OD_INT, OD_MODINT, OD_OFFSET, OD_DOU, OD_IMAG, OD_STR, OD_EXTEND,
    OD_STACKVAR, OD_STACK, OD_CLOSUREVAR, OD_CLOSURE, OD_AX,
    OD_LAST = OD_AX
};

// The opcode of a source operator text ("+", "^|=", "_-", ...); 0 for any other text.
xop_type xopFromOperator(const std::string& op);
// "MOV", "ADD", ...; "UNKNOWN" for 30, 41 and codes above 49.
xstd::XString xopName(xop_type op);
// "null", "bool", ... "ax"; "unknown" for other values.
xstd::XString xodName(xod_type kind);
// The fixed operand count of an opcode; -1 for 0 and codes above 49.
int xopOperandCount(uint8_t op);
inline bool xodKnown(uint8_t kind) { return kind >= OD_BOOL && kind <= OD_AX; }

// Length fields are 16 bits wide; slot indexes and stack sizes are read back
// as signed 16-bit numbers, so they stay below this bound.
constexpr size_t kMaxLengthField = 0xFFFF;
constexpr uint32_t kMaxStackSlots = 0x7FFF;

// A growable little-endian byte buffer with a cursor. Every position argument
// of 0xFFFFFFFF (-1) means the cursor. Writes grow the buffer with zero bytes
// and never shrink it; reads past the end raise an error report of category
// "scriptBuilder" ("The end of the file has been exceeded!") and leave the
// cursor where it was.
class XScriptExtendData
{
public:
    static constexpr uint32_t kCursor = 0xFFFFFFFFu;

    XScriptExtendData() = default;
    explicit XScriptExtendData(std::vector<uint8_t> data) : bytes(std::move(data)) {}
    XScriptExtendData(const uint8_t* data, size_t n) : bytes(data, data + n) {}

    XScriptExtendData& setTag(uint8_t tag);

    XScriptExtendData& writeU8(uint8_t v, uint32_t pos = kCursor);
    XScriptExtendData& writeU16(uint16_t v, uint32_t pos = kCursor);
    XScriptExtendData& writeU32(uint32_t v, uint32_t pos = kCursor);
    XScriptExtendData& writeU64(uint64_t v, uint32_t pos = kCursor);
    // A u16 count and the bytes. A block of more than 65,535 bytes does not
    // fit the count and is refused with an error report; nothing is written.
    XScriptExtendData& writeBytes(const void* p, size_t n, uint32_t pos = kCursor);
    XScriptExtendData& writeBytes(const std::vector<uint8_t>& v, uint32_t pos = kCursor);
    XScriptExtendData& writeString(const std::string& s, uint32_t pos = kCursor);

    uint8_t readU8(uint32_t pos = kCursor);
    uint16_t readU16(uint32_t pos = kCursor);
    uint32_t readU32(uint32_t pos = kCursor);
    uint64_t readU64(uint32_t pos = kCursor);
    std::vector<uint8_t> readBytes(uint32_t pos = kCursor);
    xstd::XString readString(uint32_t pos = kCursor);

    size_t size() const { return bytes.size(); }
    const uint8_t* data() const { return bytes.data(); }
    // The bytes as lower-case hex, two digits per byte, first byte first.
    std::string hexText() const;

    std::vector<uint8_t> bytes;
    uint32_t cursor = 0;

private:
    size_t at(uint32_t pos) const { return pos == kCursor ? cursor : pos; }
    uint8_t* grow(size_t p, size_t n);
    const uint8_t* need(size_t p, size_t n) const;
};

// The decoded form of one external name.
struct od_extend
{
    uint32_t refId = 0;    // 0 for a plain name; the cell engine's reference id otherwise
    uint32_t textPos = 0;  // byte offset of the name in the script text
    uint32_t textLen = 0;  // length of the name in bytes
    xstd::XString name;

    // Payload coder (the plain tag-1 form): u16 length, then the block.
    size_t size() const;
    size_t encode(uint8_t* p) const;
    // Decodes from at most `avail` bytes; returns the bytes read, or 0 when
    // the payload does not fit. A block that is not a tag-1 name raises the
    // "Unrecognized external identification!" report.
    size_t decode(const uint8_t* p, size_t avail);
};

// [u8 1][u16 n][name]; the result's cursor is 0. Names longer than 65,535
// bytes are refused with an error report.
XScriptExtendData encodeExtend(const od_extend& rec);
// Reads the tag-1 name into rec (name and textLen; refId and textPos stay).
// Anything else raises "Unrecognized external identification!" with
// "extendSize" and "extendData"; rec is then left as it was.
void decodeExtend(XScriptExtendData& data, od_extend& rec);

// ---- payload records --------------------------------------------------------
//
// One record per operand kind. Each knows the size of its payload (without
// the kind byte), encodes it into a byte pointer that has room for size()
// bytes (returning the bytes written) and decodes it from at most `avail`
// bytes (returning the bytes read, or 0 when the payload does not fit in
// `avail` or contradicts itself: a number whose magnitude bytes overflow its
// own limb count, or whose limb count the pool refuses).

struct od_bool
{
    bool value = false;
    size_t size() const { return 1; }
    size_t encode(uint8_t* p) const;
    size_t decode(const uint8_t* p, size_t avail);
};

struct od_int
{
    HugeInteger value;
    size_t size() const;
    size_t encode(uint8_t* p) const;
    size_t decode(const uint8_t* p, size_t avail);
};

struct od_modint
{
    uint16_t slot = 0xFFFF;  // stack slot of the modulus context
    HugeInteger value;
    size_t size() const;
    size_t encode(uint8_t* p) const;
    size_t decode(const uint8_t* p, size_t avail);
};

struct od_offset
{
    int32_t position = 0;
    size_t size() const { return 4; }
    size_t encode(uint8_t* p) const;
    size_t decode(const uint8_t* p, size_t avail);
};

struct od_float
{
    HugeFloat value;
    size_t size() const;
    size_t encode(uint8_t* p) const;
    size_t decode(const uint8_t* p, size_t avail);
};

// The imaginary part of a purely imaginary literal; same bytes as od_float.
struct od_imag
{
    HugeFloat value;
    size_t size() const;
    size_t encode(uint8_t* p) const;
    size_t decode(const uint8_t* p, size_t avail);
};

struct od_str
{
    xstd::XString text;
    size_t size() const { return text.size() + 2; }
    size_t encode(uint8_t* p) const;
    size_t decode(const uint8_t* p, size_t avail);
};

struct od_stackvar
{
    uint16_t slot = 0;
    size_t size() const { return 2; }
    size_t encode(uint8_t* p) const;
    size_t decode(const uint8_t* p, size_t avail);
};

struct od_stack
{
    uint16_t slot = 0;
    size_t size() const { return 2; }
    size_t encode(uint8_t* p) const;
    size_t decode(const uint8_t* p, size_t avail);
};

struct od_closurevar
{
    uint16_t index = 0;
    size_t size() const { return 2; }
    size_t encode(uint8_t* p) const;
    size_t decode(const uint8_t* p, size_t avail);
};

struct od_closure
{
    uint32_t start = 0;     // position of the body's first instruction
    uint16_t maxStack = 0;  // the closure frame's slot count
    uint16_t params = 0;
    std::vector<uint16_t> captured;  // enclosing-frame slots, in capture order
    size_t size() const { return 10 + 2 * captured.size(); }
    size_t encode(uint8_t* p) const;
    size_t decode(const uint8_t* p, size_t avail);
};

// Number payload helpers shared by the records and by the allocation-light
// reader: the magnitude byte counts of an integer (low bytes) and of a float
// (high bytes), and the raw codecs over a body of header + bytes.
size_t intMagnitudeBytes(const HugeInteger& v);
size_t floatMantissaBytes(const HugeLimbs& v);
void encodeIntBody(const HugeLimbs& v, size_t nbytes, uint8_t* p);
void encodeFloatBody(const HugeLimbs& v, size_t nbytes, uint8_t* p);
// Decode a body of `len` bytes (header included); false when it is
// inconsistent (shorter than the header, or more bytes than the limb count
// holds). The pool's limit raises as usual.
bool decodeIntBody(const uint8_t* p, size_t len, HugeLimbs& out);
bool decodeFloatBody(const uint8_t* p, size_t len, HugeLimbs& out);

}  // namespace huge

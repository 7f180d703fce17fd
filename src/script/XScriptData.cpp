// External-name buffer, the format's name tables and the payload codecs.

#include "XScriptData.h"

#include <cstring>

#include "HugeFloat.h"
#include "XException.h"
#include "XScriptLE.h"

namespace huge {

namespace {

// Converts operand payloads and external-name records between objects and bytes, and holds the
// tables that name opcodes, operators and operand kinds. XScriptExtendData is a growable buffer
// with one cursor shared by its reads and writes; encodeExtend and decodeExtend build and parse
// the external-name record in it. The od_ records encode into memory the caller has sized, and
// their decode returns the bytes consumed, or 0 for a payload that is cut short or malformed.
// Numbers share an 8-byte header and differ in which end of the limb array is stored: integers
// keep the low bytes, floats the high ones.
[[noreturn]] void failExtendEnd(size_t pos, size_t n)
{
    xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptBuilder")
                    .setMess("The end of the file has been exceeded!")
                    .setExtend("progPos", static_cast<uint64_t>(pos))
                    .setExtend("dataSize", static_cast<uint64_t>(n)));
}

[[noreturn]] void failTooLong(size_t n)
{
    xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptBuilder")
                    .setMess("The data is too long for its 16-bit length!")
                    .setExtend("dataSize", static_cast<uint64_t>(n)));
}

}  // namespace

// ---- XScriptExtendData --------------------------------------------------------

uint8_t* XScriptExtendData::grow(size_t p, size_t n)
{
    // A write inside the buffer overwrites in place and never shortens it. A write beyond the end
    // fills the gap with zeros: with 3 bytes held, a 16-bit write at 5 grows the buffer to 7 and
    // leaves bytes 3 and 4 zero.
    if (bytes.size() < p + n)
        bytes.resize(p + n, 0);
    // The cursor moves before the caller has stored its bytes, so the returned pointer must be
    // filled at once; a later resize can invalidate it.
    cursor = static_cast<uint32_t>(p + n);
    return bytes.data() + p;
}

const uint8_t* XScriptExtendData::need(size_t p, size_t n) const
{
    // The position is tested first so that the subtraction cannot wrap around.
    if (p > bytes.size() || n > bytes.size() - p)
        failExtendEnd(p, n);
    return bytes.data() + p;
}

XScriptExtendData& XScriptExtendData::setTag(uint8_t tag)
{
    // An existing buffer keeps its other bytes; only the tag is replaced, and the next cursor
    // write lands right after it.
    if (bytes.empty())
        bytes.resize(1, 0);
    bytes[0] = tag;
    cursor = 1;
    return *this;
}

XScriptExtendData& XScriptExtendData::writeU8(uint8_t v, uint32_t pos)
{
    *grow(at(pos), 1) = v;
    return *this;
}

XScriptExtendData& XScriptExtendData::writeU16(uint16_t v, uint32_t pos)
{
    le::put16(grow(at(pos), 2), v);
    return *this;
}

XScriptExtendData& XScriptExtendData::writeU32(uint32_t v, uint32_t pos)
{
    le::put32(grow(at(pos), 4), v);
    return *this;
}

XScriptExtendData& XScriptExtendData::writeU64(uint64_t v, uint32_t pos)
{
    le::put64(grow(at(pos), 8), v);
    return *this;
}

XScriptExtendData& XScriptExtendData::writeBytes(const void* p, size_t n, uint32_t pos)
{
    // Checked before growing, so a refused block leaves the buffer and cursor as they were.
    if (n > kMaxLengthField)
        failTooLong(n);
    // The block takes n + 2 bytes, as the length goes in front of the data.
    uint8_t* d = grow(at(pos), n + 2);
    le::put16(d, static_cast<uint16_t>(n));
    if (n)
        std::memcpy(d + 2, p, n);
    return *this;
}

XScriptExtendData& XScriptExtendData::writeBytes(const std::vector<uint8_t>& v, uint32_t pos)
{
    return writeBytes(v.data(), v.size(), pos);
}

XScriptExtendData& XScriptExtendData::writeString(const std::string& s, uint32_t pos)
{
    return writeBytes(s.data(), s.size(), pos);
}

uint8_t XScriptExtendData::readU8(uint32_t pos)
{
    size_t p = at(pos);
    uint8_t v = *need(p, 1);
    cursor = static_cast<uint32_t>(p + 1);
    return v;
}

uint16_t XScriptExtendData::readU16(uint32_t pos)
{
    size_t p = at(pos);
    uint16_t v = le::get16(need(p, 2));
    cursor = static_cast<uint32_t>(p + 2);
    return v;
}

uint32_t XScriptExtendData::readU32(uint32_t pos)
{
    size_t p = at(pos);
    uint32_t v = le::get32(need(p, 4));
    cursor = static_cast<uint32_t>(p + 4);
    return v;
}

uint64_t XScriptExtendData::readU64(uint32_t pos)
{
    size_t p = at(pos);
    uint64_t v = le::get64(need(p, 8));
    cursor = static_cast<uint32_t>(p + 8);
    return v;
}

std::vector<uint8_t> XScriptExtendData::readBytes(uint32_t pos)
{
    size_t p = at(pos);
    size_t n = le::get16(need(p, 2));
    // The length must pass its own check before it can be used to check the data. The cursor moves
    // only after both, so a truncated block leaves it in place.
    const uint8_t* d = need(p + 2, n);
    cursor = static_cast<uint32_t>(p + 2 + n);
    return std::vector<uint8_t>(d, d + n);
}

xstd::XString XScriptExtendData::readString(uint32_t pos)
{
    size_t p = at(pos);
    size_t n = le::get16(need(p, 2));
    const uint8_t* d = need(p + 2, n);
    cursor = static_cast<uint32_t>(p + 2 + n);
    return xstd::XString(reinterpret_cast<const char*>(d), n);
}

std::string XScriptExtendData::hexText() const
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// ---- od_extend ------------------------------------------------------------------

XScriptExtendData encodeExtend(const od_extend& rec)
{
    // The record is the tag 1, a 16-bit name length and the name. For "ab" that is 01 02 00 61 62.
    XScriptExtendData d;
    d.setTag(1);
    d.writeString(rec.name);
    // Rewound so that whoever receives the buffer reads it from the start.
    d.cursor = 0;
    return d;
}

void decodeExtend(XScriptExtendData& data, od_extend& rec)
{
    // The empty test must come first, since the tag is read from bytes[0].
    if (data.bytes.empty() || data.bytes[0] != 1) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptBuilder")
                        .setMess("Unrecognized external identification!")
                        .setExtend("extendSize", static_cast<uint64_t>(data.bytes.size()))
                        .setExtend("extendData", data.hexText()));
    }
    // Reading starts at 1, just past the tag, whatever the cursor was.
    xstd::XString name = data.readString(1);
    // The length has to be taken before the name is moved away on the next line.
    rec.textLen = static_cast<uint32_t>(name.size());
    rec.name = std::move(name);
}

// The 5 extra bytes are the outer 16-bit length, the tag and the name's own 16-bit length, so "ab"
// takes 7.
size_t od_extend::size() const { return name.size() + 5; }

size_t od_extend::encode(uint8_t* p) const
{
    XScriptExtendData d = encodeExtend(*this);
    le::put16(p, static_cast<uint16_t>(d.size()));
    std::memcpy(p + 2, d.data(), d.size());
    return d.size() + 2;
}

// A block that does not fit in avail gives 0, but one that fits and has a wrong tag or a truncated
// name raises from decodeExtend, so callers must be ready for both.
size_t od_extend::decode(const uint8_t* p, size_t avail)
{
    if (avail < 2)
        return 0;
    size_t n = le::get16(p);
    if (n > avail - 2)
        return 0;
    XScriptExtendData d(p + 2, n);
    decodeExtend(d, *this);
    return n + 2;
}

// ---- names ----------------------------------------------------------------------

namespace {

struct OpInfo
{
    const char* name;
    int operands;
};

// Indexed directly by opcode, so the order must follow xop_type exactly. The number is the operand
// count, with -1 for the null opcode. Entries 30 and 41 are named UNKNOWN yet take two operands,
// so the name alone does not show that an opcode is invalid.
const OpInfo kOps[OP_LAST + 1] = {
    {"NULL", -1},     {"MOV", 2},       {"REF", 2},        {"ADD", 2},           {"DEC", 2},
    {"MUL", 2},       {"DIV", 2},       {"POW", 2},        {"PERCENT", 2},       {"MODELER", 2},
    {"PUSH_NULL", 0}, {"PUSH", 1},      {"PUSH_REF", 1},   {"POP", 0},           {"POPTO", 1},
    {"EXEC", 2},      {"INVOKE", 3},    {"NOT", 1},        {"NEG", 1},           {"EQU", 2},
    {"NOTEQU", 2},    {"LESS", 2},      {"GREAT", 2},      {"LESSEQU", 2},       {"GREATEQU", 2},
    {"AND", 2},       {"OR", 2},        {"BIT_OR", 2},     {"BIT_AND", 2},       {"BIT_NOT", 1},
    {"UNKNOWN", 2},   {"BIT_SHR", 2},   {"BIT_SHL", 2},    {"ADD_TO", 2},        {"DEC_TO", 2},
    {"MUL_TO", 2},    {"DIV_TO", 2},    {"POW_TO", 2},     {"PER_TO", 2},        {"BITOR_TO", 2},
    {"BITAND_TO", 2}, {"UNKNOWN", 2},   {"BITSHR_TO", 2},  {"BITSHL_TO", 2},     {"JMP", 1},
    {"JMP_TRUE", 2},  {"JMP_FALSE", 2}, {"CLOSURE_BEGIN", 1}, {"CLOSURE_END", 0}, {"RETURN", 0},
};

struct OperatorInfo
{
    const char* text;
    xop_type op;
};

// A leading underscore marks the unary form where the same sign could be binary: "-" gives OP_DEC
// and "_-" gives OP_NEG. "^" is a second spelling of "**", so exclusive or is written "^|".
const OperatorInfo kOperators[] = {
    {"=", OP_MOV},        {"+", OP_ADD},        {"-", OP_DEC},         {"*", OP_MUL},
    {"/", OP_DIV},        {"**", OP_POW},       {"^", OP_POW},         {"%", OP_PERCENT},
    {"_!", OP_NOT},       {"_-", OP_NEG},       {"==", OP_EQU},        {"!=", OP_NOTEQU},
    {"<", OP_LESS},       {">", OP_GREAT},      {"<=", OP_LESSEQU},    {">=", OP_GREATEQU},
    {"&&", OP_AND},       {"||", OP_OR},        {"|", OP_BIT_OR},      {"&", OP_BIT_AND},
    {"_~", OP_BIT_NOT},   {"^|", OP_BIT_XOR},   {">>", OP_BIT_SHR},    {"<<", OP_BIT_SHL},
    {"+=", OP_ADD_TO},    {"-=", OP_DEC_TO},    {"*=", OP_MUL_TO},     {"/=", OP_DIV_TO},
    {"**=", OP_POW_TO},   {"^=", OP_POW_TO},    {"%=", OP_PER_TO},     {"|=", OP_BITOR_TO},
    {"&=", OP_BITAND_TO}, {"^|=", OP_BITXOR_TO}, {">>=", OP_BITSHR_TO}, {"<<=", OP_BITSHL_TO},
};

// Indexed by operand kind, so it has to stay in the order of xod_type.
const char* const kKinds[OD_LAST + 1] = {"null",     "bool",  "int",        "modint",  "offset",
                                        "float",    "imag",  "string",     "extend",  "stackvar",
                                        "stack",    "closurevar", "closure", "ax"};

}  // namespace

// Only a whole-string match counts, so the order of the table does not matter for prefixes such as
// ">" and ">>=". Text that is not in the table gives OP_NULL.
xop_type xopFromOperator(const std::string& op)
{
    for (const OperatorInfo& o : kOperators)
        if (op == o.text)
            return o.op;
    return OP_NULL;
}

xstd::XString xopName(xop_type op)
{
    return op <= OP_LAST ? xstd::XString(kOps[op].name) : xstd::XString("UNKNOWN");
}

xstd::XString xodName(xod_type kind)
{
    return kind <= OD_LAST ? xstd::XString(kKinds[kind]) : xstd::XString("unknown");
}

int xopOperandCount(uint8_t op)
{
    // -1 covers both an opcode past the table and the null opcode, so a caller can reject either
    // with one test.
    return op <= OP_LAST ? kOps[op].operands : -1;
}

// ---- number bodies ------------------------------------------------------------

size_t intMagnitudeBytes(const HugeInteger& v)
{
    if (v.isNull())
        return 0;
    // Bits in use are all limb bits less the leading zeros, rounded up to whole bytes. For 300 in
    // one limb this is 64 - 55 = 9 bits, hence 2 bytes.
    uint64_t bits = 64 * uint64_t(v.size()) - v.countLeadingZeros();
    return static_cast<size_t>((bits + 7) / 8);
}

size_t floatMantissaBytes(const HugeLimbs& v)
{
    // Low zero bits are not stored, since decoding starts from cleared limbs. A count of 9 bits
    // rounds up to 2 bytes.
    return static_cast<size_t>((v.bitsAboveLowZeros() + 7) / 8);
}

namespace {

// Writes the 8 bytes in front of each number body: limb count (2), sign (1), a zero byte, exponent
// (4). startBody reads the same offsets, so the two must change together.
void putHeader(const HugeLimbs& v, uint8_t* p)
{
    le::put16(p, static_cast<uint16_t>(v.size()));
    p[2] = v.signByte();
    p[3] = 0;
    le::put32(p + 4, static_cast<uint32_t>(v.exponent()));
}

// The byte of the limb array at index i (byte 0 is the least significant).
inline uint8_t limbByte(const uint64_t* limbs, size_t i) { return uint8_t(limbs[i / 8] >> (8 * (i % 8))); }

// Checks the header and prepares out for the magnitude bytes, whose number it returns in nbytes.
// All refusals come before out is touched, so a bad body leaves the old value in place.
bool startBody(const uint8_t* p, size_t len, HugeLimbs& out, size_t& nbytes)
{
    if (len < 8)
        return false;
    uint16_t count = le::get16(p);
    nbytes = len - 8;
    // The body may hold fewer bytes than its limbs, as zero bytes are left out, but never more.
    // This bound keeps the decoders' byte loops inside the limb array.
    if (nbytes > size_t(count) * 8 || count >= kHugeLimbLimit)
        return false;
    // A zero limb count has already forced nbytes to 0, so the loops that follow do nothing. The
    // sign and exponent in the header are ignored.
    if (count == 0) {
        out.release();
        return true;
    }
    out.resize(count, false);
    // The limbs must be cleared because bytes are merged in with OR and those left out of the body
    // must read as zero.
    out.zeroLimbs();
    out.setSignByte(p[2]);
    out.setExponent(static_cast<int32_t>(le::get32(p + 4)));
    return true;
}

// Expects the target byte to be zero beforehand, as it only sets bits.
inline void setLimbByte(uint64_t* limbs, size_t i, uint8_t b) { limbs[i / 8] |= uint64_t(b) << (8 * (i % 8)); }

}  // namespace

// Stores the lowest nbytes bytes, least significant first; nbytes should come from
// intMagnitudeBytes so that only leading zero bytes are lost. For 300 the bytes after the header
// are 2C 01.
void encodeIntBody(const HugeLimbs& v, size_t nbytes, uint8_t* p)
{
    putHeader(v, p);
    for (size_t i = 0; i < nbytes; ++i)
        p[8 + i] = limbByte(v.limbs(), i);
}

void encodeFloatBody(const HugeLimbs& v, size_t nbytes, uint8_t* p)
{
    putHeader(v, p);
    size_t top = size_t(v.size()) * 8;
    // Takes the highest nbytes bytes, still in ascending order. With one limb and nbytes = 2 these
    // are limb bytes 6 and 7.
    for (size_t i = 0; i < nbytes; ++i)
        p[8 + i] = limbByte(v.limbs(), top - nbytes + i);
}

bool decodeIntBody(const uint8_t* p, size_t len, HugeLimbs& out)
{
    size_t nbytes = 0;
    if (!startBody(p, len, out, nbytes))
        return false;
    for (size_t i = 0; i < nbytes; ++i)
        setLimbByte(out.limbs(), i, p[8 + i]);
    return true;
}

namespace {

// The float code counts on a set top bit (a zero top limb means zero, and
// the text and power code estimate sizes from the top bits), but a damaged
// or crafted program may hold any bytes: its mantissa is shifted up to the
// top and its exponent lowered to match, and a value too small for the
// exponent range, or without a set bit, becomes the canonical zero.
void normaliseFloat(HugeLimbs& out)
{
    const int n = static_cast<int>(out.size());
    if (n == 0)
        return;
    out.setSignByte(out.signByte() ? 1 : 0);
    // With the top bit set the mantissa is already in its final place, so the common case ends
    // here without building a second number.
    if (out.limbs()[n - 1] >> 63)
        return;
    const int64_t e = out.exponent();
    const uint8_t sign = out.signByte();
    HugeFloat f;
    f.assignLimbs(nullptr, 0, out.limbs(), n, n);  // the mantissa read as a fraction, normalised
    // Summed in 64 bits so that an exponent lowered below INT32_MIN shows up in the next test and
    // does not wrap to a large positive one.
    const int64_t ne = f.isZero() ? 0 : static_cast<int64_t>(f.exponent()) + e + 1;
    if (f.isZero() || ne < INT32_MIN) {
        f.setZero();
    } else {
        f.setExponent(static_cast<int32_t>(ne));
        // The sign was saved earlier because f is built from the limbs alone. It is put back only
        // on this branch, so a value that became zero does not keep it.
        f.setSignByte(sign ? 1 : 0);
    }
    out.swapLimbs(f);
}

}  // namespace

bool decodeFloatBody(const uint8_t* p, size_t len, HugeLimbs& out)
{
    size_t nbytes = 0;
    if (!startBody(p, len, out, nbytes))
        return false;
    size_t top = size_t(out.size()) * 8;
    // Places the bytes at the top of the limb array, mirroring encodeFloatBody, and leaves the
    // omitted low bytes zero. Placed at the bottom, the same bytes would mean a far smaller
    // mantissa.
    for (size_t i = 0; i < nbytes; ++i)
        setLimbByte(out.limbs(), top - nbytes + i, p[8 + i]);
    normaliseFloat(out);
    return true;
}

// ---- payload records ------------------------------------------------------------

size_t od_bool::encode(uint8_t* p) const
{
    p[0] = value ? 1 : 0;
    return 1;
}

size_t od_bool::decode(const uint8_t* p, size_t avail)
{
    if (avail < 1)
        return 0;
    // Any non-zero byte counts as true, though encode writes only 0 or 1.
    value = p[0] != 0;
    return 1;
}

// The 10 covers the 16-bit length and the 8-byte number header.
size_t od_int::size() const { return intMagnitudeBytes(value) + 10; }

size_t od_int::encode(uint8_t* p) const
{
    size_t nb = intMagnitudeBytes(value);
    // The length field leaves out its own two bytes, while the return value includes them: for
    // 300, nb is 2, the field holds 10 and 12 is returned.
    le::put16(p, static_cast<uint16_t>(nb + 8));
    encodeIntBody(value, nb, p + 2);
    return nb + 10;
}

size_t od_int::decode(const uint8_t* p, size_t avail)
{
    if (avail < 2)
        return 0;
    size_t len = le::get16(p);
    if (len > avail - 2 || !decodeIntBody(p + 2, len, value))
        return 0;
    return len + 2;
}

// Two bytes more than od_int, for the modulus slot between the length and the number.
size_t od_modint::size() const { return intMagnitudeBytes(value) + 12; }

size_t od_modint::encode(uint8_t* p) const
{
    size_t nb = intMagnitudeBytes(value);
    le::put16(p, static_cast<uint16_t>(nb + 10));
    le::put16(p + 2, slot);
    encodeIntBody(value, nb, p + 4);
    return nb + 12;
}

size_t od_modint::decode(const uint8_t* p, size_t avail)
{
    if (avail < 4)
        return 0;
    size_t len = le::get16(p);
    // len < 2 is refused before len - 2 can wrap. The slot is assigned only after the number
    // decodes, so a failure changes neither field.
    if (len < 2 || len > avail - 2 || !decodeIntBody(p + 4, len - 2, value))
        return 0;
    slot = le::get16(p + 2);
    return len + 2;
}

size_t od_offset::encode(uint8_t* p) const
{
    // The position is signed and travels as its 32-bit pattern, so -1 is stored as four FF bytes
    // and comes back as -1.
    le::put32(p, static_cast<uint32_t>(position));
    return 4;
}

size_t od_offset::decode(const uint8_t* p, size_t avail)
{
    if (avail < 4)
        return 0;
    position = static_cast<int32_t>(le::get32(p));
    return 4;
}

namespace {

// Used for both float and imaginary values. Their payloads are identical, so only the kind byte in
// front of them tells the two apart.
size_t encodeFloatPayload(const HugeLimbs& v, uint8_t* p)
{
    size_t nb = floatMantissaBytes(v);
    le::put16(p, static_cast<uint16_t>(nb + 8));
    encodeFloatBody(v, nb, p + 2);
    return nb + 10;
}

size_t decodeFloatPayload(const uint8_t* p, size_t avail, HugeLimbs& v)
{
    if (avail < 2)
        return 0;
    size_t len = le::get16(p);
    // The length is compared with the available bytes before the body decoder sees it, because
    // that decoder trusts len.
    if (len > avail - 2 || !decodeFloatBody(p + 2, len, v))
        return 0;
    return len + 2;
}

}  // namespace

size_t od_float::size() const { return floatMantissaBytes(value) + 10; }
size_t od_float::encode(uint8_t* p) const { return encodeFloatPayload(value, p); }
size_t od_float::decode(const uint8_t* p, size_t avail) { return decodeFloatPayload(p, avail, value); }

size_t od_imag::size() const { return floatMantissaBytes(value) + 10; }
size_t od_imag::encode(uint8_t* p) const { return encodeFloatPayload(value, p); }
size_t od_imag::decode(const uint8_t* p, size_t avail) { return decodeFloatPayload(p, avail, value); }

size_t od_str::encode(uint8_t* p) const
{
    le::put16(p, static_cast<uint16_t>(text.size()));
    // An empty text is just its two length bytes, and the copy is skipped.
    if (!text.empty())
        std::memcpy(p + 2, text.data(), text.size());
    return text.size() + 2;
}

size_t od_str::decode(const uint8_t* p, size_t avail)
{
    if (avail < 2)
        return 0;
    size_t n = le::get16(p);
    if (n > avail - 2)
        return 0;
    text.assign(reinterpret_cast<const char*>(p + 2), n);
    return n + 2;
}

namespace {

size_t encodeU16(uint16_t v, uint8_t* p)
{
    le::put16(p, v);
    return 2;
}

size_t decodeU16(uint16_t& v, const uint8_t* p, size_t avail)
{
    if (avail < 2)
        return 0;
    v = le::get16(p);
    return 2;
}

}  // namespace

size_t od_stackvar::encode(uint8_t* p) const { return encodeU16(slot, p); }
size_t od_stackvar::decode(const uint8_t* p, size_t avail) { return decodeU16(slot, p, avail); }
size_t od_stack::encode(uint8_t* p) const { return encodeU16(slot, p); }
size_t od_stack::decode(const uint8_t* p, size_t avail) { return decodeU16(slot, p, avail); }
size_t od_closurevar::encode(uint8_t* p) const { return encodeU16(index, p); }
size_t od_closurevar::decode(const uint8_t* p, size_t avail) { return decodeU16(index, p, avail); }

size_t od_closure::encode(uint8_t* p) const
{
    le::put32(p, start);
    le::put16(p + 4, maxStack);
    le::put16(p + 6, params);
    // The count goes last in the fixed part, at offset 8, where skipOperand and readClosure also
    // look for it. The slots follow at 10, 12 and so on, so three captured slots end at byte 16.
    le::put16(p + 8, static_cast<uint16_t>(captured.size()));
    for (size_t i = 0; i < captured.size(); ++i)
        le::put16(p + 10 + 2 * i, captured[i]);
    return size();
}

size_t od_closure::decode(const uint8_t* p, size_t avail)
{
    if (avail < 10)
        return 0;
    size_t n = le::get16(p + 8);
    // avail is at least 10 here, so the subtraction cannot wrap. No field has been assigned yet,
    // so a truncated slot list leaves the record as it was.
    if (2 * n > avail - 10)
        return 0;
    start = le::get32(p);
    maxStack = le::get16(p + 4);
    params = le::get16(p + 6);
    captured.resize(n);
    for (size_t i = 0; i < n; ++i)
        captured[i] = le::get16(p + 10 + 2 * i);
    return 10 + 2 * n;
}

}  // namespace huge

// Literals too long for one operand. A number or string operand carries a
// 16-bit length, so a literal whose bytes pass it is written as the parts
// that fit, joined by the program when it runs:
//
//   integer     MOV ax, top; then per lower part BITSHL_TO ax, bits and
//               ADD_TO ax, part (a run of zero limbs is a shift alone);
//               inside a modulus context MUL_TO ax, 1 (modular) last
//   float, imaginary
//               MOV ax, top; ADD_TO ax, part: each part is a window of the
//               mantissa at the literal's precision, so every sum is exact;
//               a literal so near the bottom of the exponent range that a
//               part would fall below it is built higher and shifted down
//   string      MOV ax, first; ADD_TO ax, part: a compound assignment of a
//               script never has ax as its target, so the interpreter
//               takes this one for what it is, the literal's next part,
//               and appends it whatever the length (a text that a script
//               builds by joining is capped; a literal is as long as its
//               script)
//
// The format and the operand readers stay as they are, and the listing
// shows the parts as ordinary operands.

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "XNumberText.h"
#include "XScript.h"

namespace huge {

namespace {

// Limbs of one integer or float part: 65,520 bytes and the 8-byte header
// stay within the 16-bit length.
constexpr uint32_t kPartLimbs = 8190;
// Magnitude bytes an "int" or "float" operand holds (its length counts the
// header); a "modint" operand's length also counts its slot.
constexpr size_t kOperandNumberBytes = kMaxLengthField - 8;
constexpr size_t kOperandModintBytes = kOperandNumberBytes - 2;
static_assert(kPartLimbs * 8 <= kOperandModintBytes, "a part fits one operand");

// A number literal of fewer characters, without an exponent or a
// precision, fits one operand whatever its radix: it is read only when the
// writer encodes it.
constexpr size_t kPlainlyShort = 64;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// An upper bound of the magnitude bytes of a value of so many decimal digits.
uint64_t decimalBytesBound(uint64_t digits)
{
    // log2(10) / 8 < 0.41524
    return digits * 41524 / 100000 + 2;
}

// An upper bound of the magnitude bytes of an integer literal: its digits,
// and for a decimal one the zeros its exponent appends.
uint64_t integerBytesBound(const XNumberText& t)
{
    const uint64_t digits = t.int_.size();
    switch (t.radix) {
    case 16: return digits / 2 + 1;
    case 8: return digits * 3 / 8 + 1;
    case 2: return digits / 8 + 1;
    default: break;
    }
    uint64_t zeros = 0;
    if (!t.exp.empty() && t.exp[0] != '-') {
        for (const char c : t.exp) {
            if (c < '0' || c > '9')
                break;
            zeros = zeros * 10 + static_cast<uint64_t>(c - '0');
            if (zeros > (uint64_t(1) << 40))
                break;  // far beyond any integer: its reader gives the size error
        }
    }
    return decimalBytesBound(digits + zeros);
}

}  // namespace

bool XScript_base::fitsOneOperand(const XCStoken& tok)
{
    switch (tok.type) {
    case CT_STRING: return tok.text.size() <= kMaxLengthField;
    case CT_INT:
    case CT_MODINT:
    case CT_FLOAT:
    case CT_IMAG: break;
    default: return true;
    }
    const std::string& s = tok.text;
    if (s.size() < kPlainlyShort && s.find('e') == std::string::npos && s.find('E') == std::string::npos &&
        s.find("..") == std::string::npos)
        return true;
    // Decimal digits alone, the common long literal, are counted in place.
    if (tok.type == CT_INT && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return decimalBytesBound(s.size()) <= kOperandNumberBytes;
    const XNumberText t(s);
    if (tok.type == CT_INT)
        return integerBytesBound(t) <= kOperandNumberBytes;
    if (tok.type == CT_MODINT)
        return integerBytesBound(t) <= kOperandModintBytes;
    // A float's mantissa may fill every limb of its precision.
    return uint64_t(t.precisionLimbs()) * 8 <= kOperandNumberBytes;
}

XCStoken XScript_base::longLiteral(const XCStoken& tok)
{
    switch (tok.type) {
    case CT_STRING: longString(tok.text); break;
    case CT_INT: longInteger(tok.toInt().value); break;
    case CT_MODINT: {
        longInteger(tok.toModint().value);
        // The literal's residue: the whole integer times a modular 1.
        od_modint one;
        one.slot = tok.modMark;
        one.value = HugeInteger(1);
        emit(OP_MUL_TO);
        writeAx();
        m_builder->writeModint(one, -1);
        break;
    }
    case CT_FLOAT: longFloat(tok.toFloat().value, false); break;
    case CT_IMAG: longFloat(tok.toImag().value, true); break;
    default: return tok;
    }
    return makeToken(CT_AX);
}

void XScript_base::longInteger(const HugeInteger& v)
{
    const uint32_t used = static_cast<uint32_t>((static_cast<uint64_t>(v.bitLength()) + 63) / 64);
    auto part = [&v](uint32_t lo, uint32_t hi) {
        od_int p;
        p.value.assignLimbs(v.limbs() + lo, hi - lo, hi - lo);
        p.value.setSignByte(v.signByte());
        return p;
    };
    // Parts of kPartLimbs from the bottom; the top one takes what they leave.
    uint32_t hi = used;
    uint32_t lo = used > 0 ? (used - 1) / kPartLimbs * kPartLimbs : 0;
    emit(OP_MOV);
    writeAx();
    if (used == 0) {
        m_builder->writeInt(od_int{v}, -1);
        return;
    }
    m_builder->writeInt(part(lo, hi), -1);
    uint64_t shift = 0;
    while (lo > 0) {
        hi = lo;
        lo -= kPartLimbs;
        shift += 64 * uint64_t(kPartLimbs);
        od_int p = part(lo, hi);
        if (p.value.isZero())
            continue;
        emit(OP_BITSHL_TO);
        writeAx();
        m_builder->writeInt(od_int{HugeInteger(static_cast<int64_t>(shift))}, -1);
        emit(OP_ADD_TO);
        writeAx();
        m_builder->writeInt(p, -1);
        shift = 0;
    }
    if (shift > 0) {
        emit(OP_BITSHL_TO);
        writeAx();
        m_builder->writeInt(od_int{HugeInteger(static_cast<int64_t>(shift))}, -1);
    }
}

void XScript_base::longFloat(const HugeFloat& f, bool imaginary)
{
    const uint32_t prec = f.size();
    // The windows of the mantissa from the top, each made a float of the
    // whole precision: its bits where they stand in f, the others zero.
    std::vector<std::pair<HugeFloat, int64_t>> parts;  // each with its exponent
    std::vector<uint64_t> window(prec, 0);
    int64_t lowest = f.exponent();
    for (uint32_t hi = prec; hi > 0;) {
        const uint32_t lo = hi > kPartLimbs ? hi - kPartLimbs : 0;
        std::fill(window.begin(), window.end(), 0);
        std::memcpy(window.data() + lo, f.limbs() + lo, (hi - lo) * sizeof(uint64_t));
        hi = lo;
        HugeFloat p;
        p.assignLimbs(nullptr, 0, window.data(), static_cast<int>(prec), static_cast<int>(prec));
        if (p.isZero())
            continue;
        // The fraction 0.m read above has the exponent -1 when m's top bit is set.
        const int64_t e = static_cast<int64_t>(p.exponent()) + f.exponent() + 1;
        lowest = std::min(lowest, e);
        p.setSignByte(f.signByte());
        parts.emplace_back(std::move(p), e);
    }
    // A part below the exponent range is built as high as it needs and the
    // sum shifted back down; the shift is exact, as the sum is.
    const int64_t lift = lowest < int64_t(INT32_MIN) ? int64_t(INT32_MIN) - lowest : 0;
    for (auto& p : parts)
        p.first.setExponent(static_cast<int32_t>(p.second + lift));
    auto write = [&](const HugeFloat& p) {
        if (imaginary)
            m_builder->writeImag(od_imag{p}, -1);
        else
            m_builder->writeFloat(od_float{p}, -1);
    };
    emit(OP_MOV);
    writeAx();
    write(parts.empty() ? f : parts.front().first);
    for (size_t i = 1; i < parts.size(); ++i) {
        emit(OP_ADD_TO);
        writeAx();
        write(parts[i].first);
    }
    if (lift > 0) {
        emit(OP_BITSHR_TO);
        writeAx();
        m_builder->writeInt(od_int{HugeInteger(lift)}, -1);
    }
}

void XScript_base::longString(const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        size_t n = std::min(text.size() - at, kMaxLengthField);
        // A part ends between two characters: the listing shows whole ones.
        for (int back = 0; back < 3 && at + n < text.size() && n > 1 && isContinuationByte(text[at + n]); ++back)
            --n;
        emit(at == 0 ? OP_MOV : OP_ADD_TO);
        writeAx();
        m_builder->writeStr(od_str{xstd::XString(text.substr(at, n))}, -1);
        at += n;
    }
}

}  // namespace huge

#pragma once
// The number display rule: an 8-byte value that tells every number-to-text
// operation which radix to write, how to group digits, how many fraction
// digits to show and which decorations (percent, sign, modulus) to add.
//
// Byte layout (little-endian, bit 0 the least significant bit of its byte);
// cell styles store these 8 bytes verbatim, so the layout is fixed:
//   0-1  length        signed 16-bit, -1 = unset (carried only)
//   2-3  mantissa      signed 16-bit, fraction digits; below 1 = not fixed
//   4    radix         2, 8, 10, 16, 58 (base58) or 64 (base64); else decimal
//   5    breakchar     group separator, 0 = no grouping
//   6    bits 0-6 breaksize (0 = the radix's default), bit 7 trimmant
//   7    bit 0 chinese, 1 percent, 2 mod, 3 sign, bits 4-7 dateTimeStyle

#include <cstdint>
#include <cstring>

#include "XString.h"

namespace huge {

struct XFormatRule
{
    int16_t length = -1;
    int16_t mantissa = -1;
    uint8_t radix = 10;
    uint8_t breakchar = 0;
    uint8_t breaksize : 7;
    uint8_t trimmant : 1;
    uint8_t chinese : 1;
    uint8_t percent : 1;
    uint8_t mod : 1;
    uint8_t sign : 1;
    uint8_t dateTimeStyle : 4;

    constexpr XFormatRule()
        : breaksize(0), trimmant(0), chinese(0), percent(0), mod(0), sign(0), dateTimeStyle(0)
    {
    }

    // Digits per group of integer digits, of fraction digits and of the
    // zeros written by zeroMantissa.
    uint8_t breakSize() const
    {
        if (breaksize != 0)
            return breaksize;
        if (radix == 2)
            return 8;
        if (radix == 16)
            return 4;
        return 3;
    }

    // The zero fraction written after an integer: empty unless a fixed
    // number of fraction digits is asked for. Groups are counted from the
    // point and no separator ends the text.
    xstd::XString zeroMantissa() const
    {
        xstd::XString out;
        if (trimmant || mantissa < 1)
            return out;
        out.reserve(static_cast<size_t>(mantissa) * 2 + 1);
        out.push_back('.');
        if (breakchar == 0) {
            out.append(static_cast<size_t>(mantissa), '0');
            return out;
        }
        const int g = breakSize();
        int r = mantissa;
        while (r > g) {
            out.append(static_cast<size_t>(g), '0');
            out.push_back(static_cast<char>(breakchar));
            r -= g;
        }
        out.append(static_cast<size_t>(r), '0');
        return out;
    }

    // Groups a whole text from its first character on. Used for base58,
    // base64 and raw byte digits; its default group sizes differ from
    // breakSize (3 for radix 8 and 4 for every radix but 2 and 8).
    xstd::XString breakMantissa(const std::string& text) const
    {
        if (breakchar == 0)
            return xstd::XString(text);
        size_t n = breaksize;
        if (n == 0)
            n = radix == 2 ? 8 : radix == 8 ? 3 : 4;
        xstd::XString out;
        out.reserve(text.size() + text.size() / n + 1);
        for (size_t i = 0; i < text.size(); i += n) {
            if (i != 0)
                out.push_back(static_cast<char>(breakchar));
            out.append(text, i, n);
        }
        return out;
    }

    // The rule's 8 bytes as stored in byte streams.
    void toBytes(uint8_t out[8]) const
    {
        const uint16_t len = static_cast<uint16_t>(length);
        const uint16_t man = static_cast<uint16_t>(mantissa);
        out[0] = static_cast<uint8_t>(len & 0xFF);
        out[1] = static_cast<uint8_t>(len >> 8);
        out[2] = static_cast<uint8_t>(man & 0xFF);
        out[3] = static_cast<uint8_t>(man >> 8);
        out[4] = radix;
        out[5] = breakchar;
        out[6] = static_cast<uint8_t>(breaksize | (trimmant << 7));
        out[7] = static_cast<uint8_t>(chinese | (percent << 1) | (mod << 2) | (sign << 3) | (dateTimeStyle << 4));
    }

    static XFormatRule fromBytes(const uint8_t in[8])
    {
        XFormatRule r;
        r.length = static_cast<int16_t>(static_cast<uint16_t>(in[0] | (in[1] << 8)));
        r.mantissa = static_cast<int16_t>(static_cast<uint16_t>(in[2] | (in[3] << 8)));
        r.radix = in[4];
        r.breakchar = in[5];
        r.breaksize = in[6] & 0x7F;
        r.trimmant = in[6] >> 7;
        r.chinese = in[7] & 1;
        r.percent = (in[7] >> 1) & 1;
        r.mod = (in[7] >> 2) & 1;
        r.sign = (in[7] >> 3) & 1;
        r.dateTimeStyle = in[7] >> 4;
        return r;
    }

    bool operator==(const XFormatRule& o) const
    {
        uint8_t a[8], b[8];
        toBytes(a);
        o.toBytes(b);
        return std::memcmp(a, b, 8) == 0;
    }
    bool operator!=(const XFormatRule& o) const { return !(*this == o); }
};

static_assert(sizeof(XFormatRule) == 8, "the display rule is stored as exactly 8 bytes");

// Rule used by the stream output of complex numbers.
inline const XFormatRule defaultFormatRule{};
// Rule used by the stream output and the value text of modular integers.
inline const XFormatRule defaultFormatRule2{};

} // namespace huge

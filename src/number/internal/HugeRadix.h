#pragma once
// Radix converters for integer digits: a non-negative integer held in limbs
// (least significant first) to digit text and back, in radix 2, 8, 10 and 16.
//
// A converter owns a private copy of the limbs in a pooled block. Number
// classes build one from their own limbs for a single text operation, or
// let an empty one parse a digit text and then copy its limbs out. Signs,
// output prefixes, percent and fraction decorations are the callers'
// business; a converter only writes or reads digits and groups them.
//
// Decimal conversion is subquadratic: 19 digits per single-limb step in the
// base case, then divide and conquer through the powers 10^(19 * 2^k).

#include <cstdint>
#include <string>
#include <vector>

#include "HugeInteger.h"
#include "HugeLimbs.h"
#include "XFormatRule.h"

namespace huge {

// Digit characters of a radix and the value of every byte (255 for a byte
// that is not a digit of the radix). Radix 16 also maps a-f.
template <int R>
struct XRadixDigits
{
    char digits[R];
    uint8_t values[256];

    constexpr XRadixDigits() : digits{}, values{}
    {
        for (int i = 0; i < 256; ++i)
            values[i] = 255;
        for (int i = 0; i < R; ++i) {
            const char c = static_cast<char>(i < 10 ? '0' + i : 'A' + (i - 10));
            digits[i] = c;
            values[static_cast<uint8_t>(c)] = static_cast<uint8_t>(i);
            if (i >= 10)
                values[static_cast<uint8_t>('a' + (i - 10))] = static_cast<uint8_t>(i);
        }
    }
};

// The tables of radix 16: one for the integer digits, one for the fraction
// digits. Both are the same and read-only.
extern const XRadixDigits<16> hexDigits;
extern const XRadixDigits<16> hexDigits2;

class XRadixInt
{
public:
    XRadixInt() = default;
    // A converter holding a copy of n limbs.
    XRadixInt(const uint64_t* src, int n);
    XRadixInt(const XRadixInt&) = default;
    XRadixInt& operator=(const XRadixInt&) = default;
    virtual ~XRadixInt() = default;

    virtual bool isEmpty() const;
    virtual void clear();
    virtual int64_t bitLength() const;
    virtual void assign(uint64_t word);
    virtual void assign(const uint64_t* src, int n);
    // Clears the n destination limbs, then copies min(m, n) of the m held
    // limbs: the low ones, or with top set the high ones.
    virtual void copyTo(uint64_t* dst, int n, bool top) const;
    // Replaces the value by that of a digit text of the radix. One leading
    // '+' or '-' and the radix prefix are dropped; the digits end at the
    // first character that is not a digit of the radix.
    virtual XRadixInt& parse(const std::string& text) = 0;
    // The digits, most significant first, without leading zeros, grouped;
    // "0" for zero or for an empty converter.
    virtual std::string format(const XFormatRule& rule) const = 0;
    // Inserts the rule's separator every breakSize() digits counted from
    // the right; an empty text gives "0".
    virtual std::string group(const std::string& digits, const XFormatRule& rule) const;

    HugeLimbs limbs;

protected:
    uint32_t size() const { return limbs.size(); }
    const uint64_t* data() const { return limbs.limbs(); }
    // Takes the given limbs as the new value (the block sized to exactly
    // their count).
    void store(const uint64_t* src, uint64_t n);
};

class XRadixInt2 : public XRadixInt
{
public:
    using XRadixInt::XRadixInt;
    XRadixInt& parse(const std::string& text) override;
    std::string format(const XFormatRule& rule) const override;
};

class XRadixInt8 : public XRadixInt
{
public:
    using XRadixInt::XRadixInt;
    XRadixInt& parse(const std::string& text) override;
    std::string format(const XFormatRule& rule) const override;
};

class XRadixInt10 : public XRadixInt
{
public:
    using XRadixInt::XRadixInt;
    // Decimal parsing keeps no zero limbs at the top: a decimal zero leaves
    // the converter empty.
    XRadixInt& parse(const std::string& text) override;
    std::string format(const XFormatRule& rule) const override;
    // The decimal digit values (0 to 9), most significant first; empty for
    // an empty converter, one 0 for a zero value.
    std::vector<uint8_t> toDigits() const;
};

class XRadixInt16 : public XRadixInt
{
public:
    using XRadixInt::XRadixInt;
    XRadixInt& parse(const std::string& text) override;
    std::string format(const XFormatRule& rule) const override;
};

// The ungrouped decimal digits of the magnitude in limbs a[0..n), without
// leading zeros ("0" for zero). The number text and the float text build
// on it.
std::string decimalDigits(const uint64_t* a, uint64_t n);

// The value of a text of decimal digits ('0' to '9' only): a non-negative
// integer without zero limbs at the top, null for zero.
HugeInteger decimalValue(const char* digits, size_t count);

} // namespace huge

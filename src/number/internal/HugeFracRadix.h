#pragma once
// Radix converters for fraction digits: a binary fraction held in limbs,
// aligned at the top (with m limbs the value is the sum of limb[i] *
// 2^(64(i - m)), so the top bit of the top limb weighs one half), to digit
// text after the point and back, in radix 2, 8, 10 and 16.
//
// Like the integer converters they own a private copy of the limbs and live
// for one text operation. Signs, prefixes and the integer part are the
// callers' business.

#include <cstdint>
#include <string>
#include <vector>

#include "HugeLimbs.h"
#include "XFormatRule.h"

namespace huge {

class XRadixMantissa
{
public:
    XRadixMantissa() = default;
    // A converter holding a copy of n limbs.
    XRadixMantissa(const uint64_t* src, int n);
    XRadixMantissa(const XRadixMantissa&) = default;
    XRadixMantissa& operator=(const XRadixMantissa&) = default;
    virtual ~XRadixMantissa() = default;

    virtual bool isEmpty() const;
    virtual void clear();
    // Fraction bits down to the lowest 1 bit; 0 without limbs.
    virtual int64_t bitLength() const;
    virtual void assign(uint64_t word);
    virtual void assign(const uint64_t* src, int n);
    // Clears n destination limbs and copies the held limbs to their top (the
    // top n of them when more are held).
    virtual void copyTo(uint64_t* dst, int n) const;
    // Replaces the value by the fraction the digits denote after the point,
    // at prec limbs (0: a count derived from the text's length). Digits that
    // do not fit are dropped (radix 2, 8, 16) or truncated away (radix 10).
    virtual XRadixMantissa& parse(const std::string& text, int prec) = 0;
    // The fraction digits, fitted to the rule and grouped.
    virtual std::string format(const XFormatRule& rule) const = 0;
    // Fits fraction digits to the rule's mantissa (trailing zeros trimmed
    // when it is open or trimmant is set, else padded or cut to exactly that
    // many digits) and puts breakchar between groups counted from the point.
    virtual std::string group(const std::string& digits, const XFormatRule& rule) const;

    HugeLimbs limbs;

protected:
    uint32_t size() const { return limbs.size(); }
    const uint64_t* data() const { return limbs.limbs(); }
    // Byte i of the block counted from the top (byte 0 is the high byte of
    // the top limb); 0 beyond the block.
    uint8_t topByte(uint64_t i) const;
};

class XRadixMantissa2 : public XRadixMantissa
{
public:
    using XRadixMantissa::XRadixMantissa;
    XRadixMantissa& parse(const std::string& text, int prec) override;
    std::string format(const XFormatRule& rule) const override;
};

class XRadixMantissa8 : public XRadixMantissa
{
public:
    using XRadixMantissa::XRadixMantissa;
    XRadixMantissa& parse(const std::string& text, int prec) override;
    std::string format(const XFormatRule& rule) const override;
};

class XRadixMantissa10 : public XRadixMantissa
{
public:
    using XRadixMantissa::XRadixMantissa;
    XRadixMantissa& parse(const std::string& text, int prec) override;
    std::string format(const XFormatRule& rule) const override;
    // Decimal fraction digit values (0 to 9), first digit after the point
    // first, one more than will be shown so that the caller can round: the
    // rule's mantissa digits when it is 0 or more, else
    // min(round(bits * 0.30103), bitLength()) digits.
    std::vector<uint8_t> toDigits(const XFormatRule& rule, int64_t bits) const;
    // The decimal digits a fraction of `bits` bits shows when the rule leaves
    // their number open: round(bits * 0.30103).
    static int64_t digitsFor(int64_t bits);
};

class XRadixMantissa16 : public XRadixMantissa
{
public:
    using XRadixMantissa::XRadixMantissa;
    XRadixMantissa& parse(const std::string& text, int prec) override;
    std::string format(const XFormatRule& rule) const override;
};

}  // namespace huge

// Text forms of big integers and reading them from number text.

#include <cstring>
#include <stdexcept>
#include <string>

#include "HugeInteger.h"
#include "HugeKernels.h"
#include "HugeRadix.h"
#include "XBase58.h"
#include "XFormatRule.h"
#include "XNumberText.h"

namespace huge {

namespace {

// Radix 2, 8 and 16 text of the low `width` bytes (0 = as wide as the
// value). The minus sign is written only under the rule's `sign` and only
// for a non-zero value.
std::string powerOfTwoText(const HugeInteger& x, const XFormatRule& rule, int width, XRadixInt&& conv,
                           const char* prefix)
{
    if (x.isNull())
        return "0";
    const uint64_t count = x.size();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(x.limbs());
    uint64_t w = width > 0 ? static_cast<uint64_t>(width) : 0;
    if (w == 0) {
        w = 8 * count;
        while (w > 0 && bytes[w - 1] == 0)
            --w;
        if (w == 0)
            return "0" + rule.zeroMantissa();
    }
    conv.assign(x.limbs(), static_cast<int>(count));
    if (w < 8 * count) {
        uint8_t* own = reinterpret_cast<uint8_t*>(conv.limbs.limbs());
        std::memset(own + w, 0, 8 * count - w);
    }
    std::string out = prefix + conv.format(rule);
    if (x.isNegative() && rule.sign && conv.bitLength() != 0)
        out.insert(out.begin(), '-');
    out += rule.zeroMantissa();
    return out;
}

const char kSizeError[] = "Number size must less than 20800";

// A value of D decimal digits is at least 10^(D-1); from this many digits on
// it cannot fit the largest block (20,799 limbs < 400,742 digits).
constexpr size_t kMaxDecimalDigits = 400743;

// The decimal digits that a literal with a non-negative exponent stands for:
// the integer digits, then the fraction digits that the exponent moves in
// front of the point, then the zeros it appends. Fraction digits left behind
// the point are cut (truncation toward zero).
std::string scaledDigits(const XNumberText& t)
{
    std::string digits = t.int_;
    size_t e = 0;
    bool big = false;
    for (char c : t.exp) {
        e = e * 10 + static_cast<size_t>(c - '0');
        if (e > kMaxDecimalDigits) {
            big = true;
            break;
        }
    }
    const size_t moved = big ? t.mant.size() : std::min(e, t.mant.size());
    digits.append(t.mant, 0, moved);
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return std::string();  // zero stays zero whatever the exponent
    const size_t zeros = big ? kMaxDecimalDigits : e - moved;
    if (digits.size() - first + zeros > kMaxDecimalDigits)
        throw std::runtime_error(kSizeError);
    digits.append(zeros, '0');
    return digits;
}

} // namespace

// ---- writing --------------------------------------------------------------

std::string HugeInteger::toString(const XFormatRule& rule) const
{
    switch (rule.radix) {
    case 2:
        return toBinString(rule, 0);
    case 8:
        return toOctString(rule, 0);
    case 16:
        return toHexString(rule, 0);
    case 58:
        return toBase58String(rule);
    case 64:
        return toBase64String(rule);
    default:
        return toDecString(rule);
    }
}

std::string HugeInteger::toString() const
{
    return toDecString(XFormatRule());
}

std::string HugeInteger::toHexString(const XFormatRule& rule, int width) const
{
    return powerOfTwoText(*this, rule, width, XRadixInt16(), "0x");
}

std::string HugeInteger::toOctString(const XFormatRule& rule, int width) const
{
    return powerOfTwoText(*this, rule, width, XRadixInt8(), "0c");
}

std::string HugeInteger::toBinString(const XFormatRule& rule, int width) const
{
    return powerOfTwoText(*this, rule, width, XRadixInt2(), "0b");
}

std::string HugeInteger::toHexString(int group, char separator) const
{
    XFormatRule rule;
    rule.breaksize = static_cast<uint8_t>(group & 0x7F);
    rule.breakchar = static_cast<uint8_t>(separator);
    return toHexString(rule, static_cast<int>(64 * size()));
}

std::string HugeInteger::toBase58String(const XFormatRule& rule) const
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(limbs());
    const std::string text = isNull() ? std::string() : xstd::toBase58(bytes, bytes + 8 * size());
    return rule.breakMantissa(text);
}

std::string HugeInteger::toBase64String(const XFormatRule& rule) const
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(limbs());
    const std::string text = isNull() ? std::string() : xstd::toBase64(bytes, bytes + 8 * size());
    return rule.breakMantissa(text);
}

std::string HugeInteger::toDecString(const XFormatRule& rule) const
{
    if (isNull())
        return "0";
    const HugeInteger hundredfold = rule.percent ? *this * int64_t(100) : HugeInteger();
    const HugeInteger& v = rule.percent ? hundredfold : *this;
    std::string out = XRadixInt10(v.limbs(), static_cast<int>(v.size())).format(rule);
    if (isNegative() && !isZero())
        out.insert(out.begin(), '-');
    out += rule.zeroMantissa();
    if (rule.percent)
        out += '%';
    return out;
}

std::string HugeInteger::toDecString(int group, char separator) const
{
    XFormatRule rule;
    rule.breaksize = static_cast<uint8_t>(group & 0x7F);
    rule.breakchar = static_cast<uint8_t>(separator);
    return toDecString(rule);
}

// ---- reading --------------------------------------------------------------

HugeInteger& HugeInteger::fromNumberText(const ::XNumberText& text)
{
    if (text.int_.empty() && text.mant.empty()) {
        *this = 0;
        return *this;
    }
    XRadixInt16 hex;
    XRadixInt8 oct;
    XRadixInt2 bin;
    XRadixInt10 dec;
    XRadixInt* conv = &dec;
    switch (text.radix) {
    case 16: conv = &hex; break;
    case 8: conv = &oct; break;
    case 2: conv = &bin; break;
    default: break;
    }
    // A non-negative decimal exponent scales the integer; a negative one is
    // left to the float reader, and the integer digits stand alone.
    const bool scaled = conv == &dec && !text.exp.empty() && text.exp[0] != '-';
    if (conv == &dec && !scaled) {
        // Too many digits for the largest block: refused before a
        // conversion that would take as long as a calculation (a literal
        // of a million digits pasted into a cell).
        const size_t first = text.int_.find_first_not_of('0');
        if (first != std::string::npos && text.int_.size() - first > kMaxDecimalDigits)
            throw std::runtime_error(kSizeError);
    }
    conv->parse(scaled ? scaledDigits(text) : text.int_);
    if (conv->isEmpty()) {
        *this = 0;
        return *this;
    }
    const uint64_t n = conv->limbs.size();
    HugeInteger v;
    v.resize(n, false);
    conv->copyTo(v.limbs(), static_cast<int>(n), false);
    v.setSign(text.neg);
    *this = std::move(v);
    return *this;
}

HugeInteger& HugeInteger::fromString(const std::string& text)
{
    const XNumberText literal(text);
    return fromNumberText(literal);
}

HugeInteger& HugeInteger::fromString(const char* text, int count)
{
    const XNumberText literal(text, count > 0 ? static_cast<size_t>(count) : 0);
    return fromNumberText(literal);
}

HugeInteger& HugeInteger::operator=(const std::string& text)
{
    HugeInteger v;
    v.fromString(text);
    return *this = std::move(v);
}

} // namespace huge

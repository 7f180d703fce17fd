// Operations of the string kind: conversions, operators, comparisons,
// methods and text forms. Positions, lengths and counts are in bytes.

#include "HugeVarString.h"

#include <algorithm>
#include <stdexcept>

#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugeLimbs.h"
#include "HugeMethodList.h"
#include "HugeMod.h"
#include "HugeVarKindHelp.h"
#include "HugeVariant.h"
#include "XBase58.h"
#include "XRadix.h"

namespace huge {

namespace {

using kindhelp::kindAsType;
using kindhelp::kMaxBuiltText;
using kindhelp::tooLong;

// The text of an operand: its own text when it is a string, else its
// conversion to a string (null gives the empty text).
typedef kindhelp::SameKindOperands<xstd::XString, VT_STRING, &HugeVariant::asString_> Texts;

// Lexicographic order over unsigned bytes: <0, 0 or >0.
int compareBytes(const std::string& a, const std::string& b)
{
    // std::string compares through char_traits<char>, which orders as unsigned char.
    return a.compare(b);
}

// A missing argument reads as 0, so a method that must tell "omitted" from 0 has to test argc
// itself before calling this.
int64_t argNumber(const HugeVariant* args, int argc, int i) { return i < argc ? args[i].asInt64() : 0; }

// A padding width: negative widths are refused, and so are widths past the
// largest text an operation may build.
size_t padWidth(int64_t w)
{
    // The sign is tested before the cast, because a negative width turned unsigned becomes a huge
    // number and would be reported as too long instead of negative.
    if (w < 0)
        throw std::invalid_argument("pad width can't be negative");
    if (static_cast<uint64_t>(w) > kMaxBuiltText)
        tooLong();
    return static_cast<size_t>(w);
}

}  // namespace

// ---- conversions -----------------------------------------------------------------

HugeVariant HugeVarString::asType(int id) const
{
    // In the numeric cases a text that parses to a null number is replaced by zero, so converting
    // a string to a number gives 0 rather than null, also for the empty text.
    switch (id) {
    // Only emptiness counts, the text is not interpreted: "0" and "false" both convert to true.
    case VT_BOOL:
        return HugeVariant(!m_text.empty());
    case VT_INT: {
        HugeInteger v;
        v.fromString(m_text);
        if (v.isNull())
            v = HugeInteger(0, 1);
        return HugeVariant(std::move(v));
    }
    case VT_FLOAT: {
        HugeFloat f;
        f.fromString(m_text, 0);
        if (f.isNull())
            f = HugeFloat(0, 1);
        return HugeVariant(std::move(f));
    }
    // The whole text is parsed as the real part and the imaginary part is set to zero.
    case VT_IMAG: {
        HugeFloat f;
        f.fromString(m_text, 0);
        if (f.isNull())
            f = HugeFloat(0, 1);
        return HugeVariant(std::move(f), HugeFloat(0, 1));
    }
    // The text supplies only the integer; the modulus is a default-constructed one.
    case VT_MOD: {
        HugeInteger v;
        v.fromString(m_text);
        if (v.isNull())
            v = HugeInteger(0, 1);
        return HugeVariant(HugeMod(std::move(v), HugeMod::Modulus()));
    }
    case VT_STRING:
        return copy();
    default:
        return HugeVariant();
    }
}

// The native conversions read the text directly through XString and do not pass through the
// big-number parsing of asType.
int64_t HugeVarString::asInt64() const { return m_text.toInt64(); }
double HugeVarString::asDouble() const { return m_text.toDouble(); }

// ---- operators -----------------------------------------------------------------------

void HugeVarString::add(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    // Either operand may be of another kind, since this operator also runs for mixed pairs. The
    // new text is complete before result is assigned, so result may be the same handle as left or
    // right.
    Texts t(left, right);
    // The lengths are checked before the concatenation, so that an oversized text is refused
    // before it is built.
    kindhelp::checkJoinedLength(t.l->size(), t.r->size());
    result = HugeVariant(xstd::XString(*t.l + *t.r));
}

void HugeVarString::sub(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    Texts t(left, right);
    result = HugeVariant(*t.l - *t.r);
}

void HugeVarString::mul(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    // The string may stand on either side, and the other operand is the repeat count. At least one
    // operand must be a string: when left is not one, right is read as text without a further
    // test.
    const bool ls = left.typeId() == VT_STRING, rs = right.typeId() == VT_STRING;
    // Two strings leave no operand to serve as a count, so the product is the empty text and not
    // an error.
    if (ls && rs) {
        result = HugeVariant(xstd::XString());
        return;
    }
    const HugeVariant& text = ls ? left : right;
    const HugeVariant& count = ls ? right : left;
    const int64_t n = count.asInt64();
    if (n < 0)
        throw std::invalid_argument("repeat count can't be negative");
    const uint64_t len = text.asString_().size();
    // Dividing the limit avoids computing n * len, which could wrap around 64 bits and slip past
    // the test. With a limit of 10 and a length of 3, 10 / 3 is 3, so 3 repeats (9 bytes) pass and
    // 4 (12 bytes) are refused. The test for a zero length prevents a division by zero and lets
    // the empty text take every non-negative count.
    if (len != 0 && static_cast<uint64_t>(n) > kMaxBuiltText / len)
        tooLong();
    result = HugeVariant(xstd::XString::repeat(text.asString_(), static_cast<size_t>(n)));
}

void HugeVarString::div(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    Texts t(left, right);
    result = HugeVariant(*t.l / *t.r);
}

bool HugeVarString::equ(const HugeVariant& left, const HugeVariant& right) const
{
    // Both sides are compared as text, so a null operand equals the empty string.
    Texts t(left, right);
    return *t.l == *t.r;
}

bool HugeVarString::greate(const HugeVariant& left, const HugeVariant& right) const
{
    // The order is by bytes and not by numeric value: "10" sorts below "9" because '1' is less
    // than '9'. The other three orderings follow the same rule.
    Texts t(left, right);
    return compareBytes(*t.l, *t.r) > 0;
}

bool HugeVarString::greate_equ(const HugeVariant& left, const HugeVariant& right) const
{
    Texts t(left, right);
    return compareBytes(*t.l, *t.r) >= 0;
}

bool HugeVarString::less(const HugeVariant& left, const HugeVariant& right) const
{
    Texts t(left, right);
    return compareBytes(*t.l, *t.r) < 0;
}

bool HugeVarString::less_equ(const HugeVariant& left, const HugeVariant& right) const
{
    Texts t(left, right);
    return compareBytes(*t.l, *t.r) <= 0;
}

// ---- methods -----------------------------------------------------------------------------

void HugeVarString::callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args, int argc) const
{
    // Names that the method list does not assign to strings go straight to the base class, so a
    // new method needs an entry in that list as well as a branch below.
    if (!HugeMethodList::owns(HugeMethodKind::String, name)) {
        HugeVar::callMethod(result, name, args, argc);
        return;
    }
    const size_t len = m_text.size();
    if (name == "substr") {
        if (argc == 0) {
            result = copy();
            return;
        }
        // A negative position wraps to a huge unsigned value and fails the range test below. A
        // position equal to the length is accepted and gives the empty text.
        const uint64_t pos = static_cast<uint64_t>(argNumber(args, argc, 0));
        if (pos > len)
            throw std::out_of_range("invalid string position");
        // An omitted count means "to the end", and a negative one wraps to a huge value with the
        // same effect. The count is then cut to what remains: for "hello", position 3 and count 10
        // give min(10, 2) = 2 bytes, "lo".
        const uint64_t count = argc >= 2 ? static_cast<uint64_t>(argNumber(args, argc, 1)) : UINT64_MAX;
        result = HugeVariant(xstd::XString(m_text.substr(pos, std::min<uint64_t>(count, len - pos))));
    } else if (name == "left" || name == "right") {
        if (argc == 0) {
            result = copy();
            return;
        }
        // The count is used as a signed 32-bit value. For "hello" and 2, left gives "he" and right
        // starts at 5 - 2 = 3 and gives "lo". A negative count, or one that reaches the length,
        // returns the whole text.
        const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(argNumber(args, argc, 0)));
        if (n >= 0 && static_cast<size_t>(n) < len)
            result = HugeVariant(xstd::XString(name == "left" ? m_text.substr(0, n) : m_text.substr(len - n)));
        else
            result = copy();
    } else if (name == "find" || name == "rfind") {
        // Without a search text the answer is 0, the same as for a match at the start.
        if (argc == 0) {
            result = HugeVariant(0);
            return;
        }
        const xstd::XString what = args[0].toXString();
        const size_t at = name == "find" ? m_text.find(what) : m_text.rfind(what);
        // npos is the largest size_t, so "not found" is mapped to -1 explicitly; other results are
        // byte offsets from the start, for rfind too.
        result = HugeVariant(at == std::string::npos ? int64_t(-1) : static_cast<int64_t>(at));
    } else if (name == "reverse") {
        result = HugeVariant(xstd::XString(m_text.rbegin(), m_text.rend()));
    } else if ((name == "padCenter" || name == "padRight" || name == "padLeft") && argc <= 2) {
        if (argc == 0) {
            result = copy();
            return;
        }
        const size_t w = padWidth(argNumber(args, argc, 0));
        char fill = ' ';
        // Only the first byte of the fill text is used, and an empty fill text pads with zero
        // bytes.
        if (argc == 2) {
            const xstd::XString f = args[1].toXString();
            fill = f.empty() ? '\0' : f[0];
        }
        if (name == "padCenter")
            result = HugeVariant(m_text.center(w, fill));
        else if (name == "padRight")
            result = HugeVariant(m_text.ljust(w, fill));
        else
            result = HugeVariant(m_text.rjust(w, fill));
    } else {
        // Reached by the padding names when they get more than two arguments, and by a listed name
        // that has no branch above.
        HugeVar::callMethod(result, name, args, argc);
    }
}

// ---- text ------------------------------------------------------------------------------------

xstd::XString HugeVarString::hex(int n) const
{
    // A text that already is a hex number is returned unchanged, and n does not shorten it.
    if (m_text.isHexNumber())
        return m_text;
    std::string digits = m_text.toHex();
    // A negative n widens to a count no text reaches, so it keeps every digit.
    const uint64_t keep = 2 * static_cast<uint64_t>(static_cast<int64_t>(n));
    // n counts bytes at two digits each, and the last ones are kept: digits 414243 with n = 2 keep
    // 4 digits and give 0x4243. Zero keeps them all.
    if (n != 0 && digits.size() > keep)
        digits = digits.substr(digits.size() - keep);
    return xstd::XString("0x" + digits);
}

xstd::XString HugeVarString::fmt(XFormatRule rule) const
{
    // The empty text returns at once, so neither the encoders nor the digit grouping see empty
    // input.
    if (m_text.empty())
        return xstd::XString();
    std::string digits;
    switch (rule.radix) {
    case 2:
        digits = xstd::toBinString(m_text);
        break;
    case 8:
        digits = xstd::toOctString(m_text);
        break;
    case 16:
        digits = xstd::toHexString(m_text);
        break;
    case 58:
        digits = xstd::toBase58(m_text);
        break;
    case 64:
        digits = xstd::toBase64(m_text);
        break;
    // With any other radix the text is returned as it is, without passing through breakMantissa.
    default:
        return m_text;
    }
    return rule.breakMantissa(digits);
}

xstd::XString HugeVarString::toString() const { return m_text; }

}  // namespace huge

// The decoded operand record: copies, conversions and text forms.

#include <cstdlib>

#include "XScriptBuilder.h"
#include "XTruncated.h"

namespace huge {

// ---- prog_od ----------------------------------------------------------------------

void prog_od::copyValue(const prog_od& src)
{
    // The check comes before any member is touched, so a refused source leaves this record as it
    // was.
    if (src.kind > OD_LAST) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptBuilder")
                        .setMess("Unknow prog_od data type")
                        .setExtend("prog_od_data", std::string(src.displayText())));
    }
    value = std::monostate();
    kind = src.kind;
    text = src.text;
    modSlot = src.modSlot;
    value = src.value;
}

namespace {

// A string operand as a number: "0x"/"0X" hex, "0b"/"0B" binary, else
// decimal; "'" separators and blank bytes are skipped; a leading sign counts.
std::string numberDigits(const std::string& s, bool& negative, int& radix)
{
    // Blank bytes and separators go first, so a sign and a prefix are found even with spaces
    // around them. "- 0x1'F" becomes "-0x1F", which gives negative = true, radix = 16 and the
    // digits "1F".
    std::string t;
    for (char c : s)
        if (c != '\'' && !xstd::isBlank(static_cast<unsigned char>(c)))
            t += c;
    negative = false;
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        negative = t[i] == '-';
        ++i;
    }
    radix = 10;
    // The size test stands first so that t[i + 1] is read only where it exists; a lone "0" stays
    // decimal.
    if (t.size() >= i + 2 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        radix = 16;
        i += 2;
    } else if (t.size() >= i + 2 && t[i] == '0' && (t[i + 1] == 'b' || t[i + 1] == 'B')) {
        radix = 2;
        i += 2;
    }
    return t.substr(i);
}

// A character that is no digit gives 99, above each radix used here (2, 10 and 16), so the one
// test k >= radix stops at foreign characters as well as at digits too high for the radix.
int digitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// Reads up to the first character that does not fit the radix and drops the rest: "12.7" gives 12
// and "0b102" gives 2. The sum is unsigned, so a number beyond 64 bits wraps modulo 2^64 instead
// of overflowing a signed type.
int64_t textToInt64(const std::string& s)
{
    bool neg;
    int radix;
    std::string d = numberDigits(s, neg, radix);
    uint64_t v = 0;
    for (char c : d) {
        int k = digitValue(c);
        if (k >= radix)
            break;
        v = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(k);
    }
    // Negating in unsigned arithmetic also covers the lowest int64_t, whose magnitude fits no
    // positive int64_t. For "-1", 0 - 1 is 2^64 - 1, which the cast turns into -1.
    if (neg)
        v = uint64_t(0) - v;
    return static_cast<int64_t>(v);
}

// Decimal text goes to strtod, so a fraction and an exponent count here: "-2.5e3" gives -2500,
// where textToInt64 stops at the point and gives -2. Hex and binary digits are summed in the
// double and may round past 53 bits.
double textToDouble(const std::string& s)
{
    bool neg;
    int radix;
    std::string d = numberDigits(s, neg, radix);
    double v = 0;
    if (radix == 10) {
        // strtod takes its decimal point from the current locale, so this scope object has to live
        // until the call is done.
        xstd::XCLocaleScope c;
        v = std::strtod(d.c_str(), nullptr);
    } else {
        for (char ch : d) {
            int k = digitValue(ch);
            if (k >= radix)
                break;
            v = v * radix + k;
        }
    }
    return neg ? -v : v;
}

}  // namespace

// std::get throws when kind and the alternative held in value disagree, so the two must be set
// together; the other readers below rest on the same rule. A string is true unless it is empty, so
// "0" is true.
bool prog_od::toBool() const
{
    switch (kind) {
    case OD_BOOL: return std::get<od_bool>(value).value;
    case OD_INT: return !std::get<od_int>(value).value.isZero();
    case OD_MODINT: return !std::get<od_modint>(value).value.isZero();
    case OD_OFFSET: return std::get<od_offset>(value).position != 0;
    case OD_CLOSURE: return std::get<od_closure>(value).start != 0;
    case OD_DOU: return !std::get<od_float>(value).value.isZero();
    case OD_IMAG: return !std::get<od_imag>(value).value.isZero();
    case OD_STR: return !std::get<od_str>(value).text.empty();
    case OD_EXTEND: return std::get<od_extend>(value).textPos != 0;
    case OD_STACKVAR: return std::get<od_stackvar>(value).slot != 0;
    case OD_STACK: return std::get<od_stack>(value).slot != 0;
    case OD_CLOSUREVAR: return std::get<od_closurevar>(value).index != 0;
    default: return false;
    }
}

int64_t prog_od::toInt64() const
{
    switch (kind) {
    case OD_BOOL: return std::get<od_bool>(value).value ? 1 : 0;
    case OD_INT: return std::get<od_int>(value).value.toInt64();
    // Slot numbers are read back as signed 16-bit numbers, so 0xFFFF gives -1. A modint answers
    // here with the slot of its modulus, while toBool looks at its value.
    case OD_MODINT: return static_cast<int16_t>(std::get<od_modint>(value).slot);
    case OD_OFFSET: return std::get<od_offset>(value).position;
    case OD_CLOSURE: return std::get<od_closure>(value).start;
    case OD_DOU: return xstd::truncatedInt64(std::get<od_float>(value).value.toDouble());
    case OD_IMAG: return xstd::truncatedInt64(std::get<od_imag>(value).value.toDouble());
    case OD_STR: return textToInt64(std::get<od_str>(value).text);
    case OD_EXTEND: return std::get<od_extend>(value).textPos;
    case OD_STACKVAR: return static_cast<int16_t>(std::get<od_stackvar>(value).slot);
    case OD_STACK: return static_cast<int16_t>(std::get<od_stack>(value).slot);
    case OD_CLOSUREVAR: return static_cast<int16_t>(std::get<od_closurevar>(value).index);
    default: return 0;
    }
}

double prog_od::toDouble() const
{
    switch (kind) {
    case OD_INT: return std::get<od_int>(value).value.toDouble();
    case OD_DOU: return std::get<od_float>(value).value.toDouble();
    case OD_IMAG: return std::get<od_imag>(value).value.toDouble();
    case OD_STR: return textToDouble(std::get<od_str>(value).text);
    // Booleans, offsets and slot numbers go through toInt64, which gives 0 for a kind without a
    // number.
    default: return static_cast<double>(toInt64());
    }
}

xstd::XString prog_od::valueText() const
{
    switch (kind) {
    case OD_NULL: return "null";
    case OD_BOOL: return std::get<od_bool>(value).value ? "true" : "false";
    case OD_INT: return std::get<od_int>(value).value.toString();
    case OD_MODINT: {
        const od_modint& m = std::get<od_modint>(value);
        return m.value.toString() + xstd::format("(mod stack[%d])", int(static_cast<int16_t>(m.slot)));
    }
    case OD_OFFSET: return std::to_string(std::get<od_offset>(value).position);
    case OD_DOU: return std::get<od_float>(value).value.toString();
    case OD_IMAG: return std::get<od_imag>(value).value.toString();
    case OD_STR: return std::get<od_str>(value).text;
    case OD_EXTEND: {
        const od_extend& e = std::get<od_extend>(value);
        return e.name + xstd::format("{%u, %u}", unsigned(e.textPos), unsigned(e.textLen));
    }
    case OD_STACKVAR: return std::to_string(static_cast<int16_t>(std::get<od_stackvar>(value).slot));
    case OD_STACK: return std::to_string(static_cast<int16_t>(std::get<od_stack>(value).slot));
    case OD_CLOSUREVAR: return std::to_string(static_cast<int16_t>(std::get<od_closurevar>(value).index));
    case OD_CLOSURE: {
        const od_closure& c = std::get<od_closure>(value);
        // A closure starting at 40 that captures slots 5 and 6 reads "entry:40{maxStack:3,
        // paramCount:1, closureVarCount:2, closureVars:[5, 6]}".
        std::string s = xstd::format("entry:%u{maxStack:%d, paramCount:%d, closureVarCount:%d, closureVars:[",
                                     unsigned(c.start), int(c.maxStack), int(c.params), int(c.captured.size()));
        for (size_t i = 0; i < c.captured.size(); ++i) {
            if (i)
                s += ", ";
            s += std::to_string(c.captured[i]);
        }
        return s + "]}";
    }
    // An unknown kind gives an empty text instead of failing, since copyValue asks for the text of
    // the very record it refuses.
    default: return xstd::XString();
    }
}

xstd::XString prog_od::displayText() const
{
    xstd::XString k = xodName(kind);
    xstd::XString v = valueText();
    // A modSlot that is negative as a 16-bit number means no modulus: 0xFFFF adds nothing, while
    // slot 0 counts and adds "(mod stack[0])".
    int16_t ms = static_cast<int16_t>(modSlot);
    std::string m = ms < 0 ? std::string() : xstd::format("(mod stack[%d])", int(ms));
    // A slot operand shows its number in brackets after the kind's name, wrapped in the source
    // text when there is one. With K as the kind's name, slot 3 gives "K[ 3 ]", and with the text
    // "a" it gives "a{ K[ 3 ] }".
    if (kind == OD_STACKVAR || kind == OD_STACK) {
        if (!text.empty())
            return xstd::format("%s{ %s[ %s ] }", text, k, v) + m;
        return xstd::format("%s[ %s ]", k, v) + m;
    }
    if (kind == OD_STR)
        return xstd::format("%s{ %s }", v.quoted(), k);
    return xstd::format("%s{ %s }", v, k) + m;
}

}  // namespace huge

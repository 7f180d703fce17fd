// Hex text, number tests and parsers, double formatting and code-page
// conversion of XString.

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "XRadix.h"
#include "XString.h"
#include "XSystem.h"
#include "XTextCheck.h"

namespace xstd {

namespace {

// Any character that is not a hexadecimal digit counts as its own byte value.
int hexCharValue(unsigned char c)
{
    // Bytes are passed unsigned, so values from 0x80 up stay positive and cannot be confused with
    // the negative "no digit" answer.
    const int v = hexDigitValue(c);
    return v < 0 ? c : v;
}

// Tests only the bytes [from, to), so isNumber can check the parts around a dot and an exponent
// without cutting copies.
bool isIntegerText(const std::string& s, size_t from, size_t to, bool allowSign)
{
    bool digitSeen = false;
    for (size_t i = from; i < to; ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            digitSeen = true;
        } else if (c == '+' || c == '-') {
            // A sign after a digit ends the test, so "12-3" fails. With allowSign false a sign
            // fails anywhere, which isNumber relies on for the part after the dot.
            if (!allowSign || digitSeen)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

enum class Radix { Dec, Hex, Bin };

// Picks the radix from the first two bytes and returns the digits text with
// every "'" and every blank byte removed.
std::string numberDigits(const std::string& s, Radix& radix)
{
    // The prefix counts only at offsets 0 and 1 and is tested before anything is removed.
    // "0x1F'FF" gives Hex and "1FFF", "1 000" gives Dec and "1000"; a text with a sign in front is
    // always Dec.
    size_t start = 0;
    radix = Radix::Dec;
    if (s.size() >= 2 && s[0] == '0') {
        if (s[1] == 'x' || s[1] == 'X')
            radix = Radix::Hex;
        else if (s[1] == 'b' || s[1] == 'B')
            radix = Radix::Bin;
        if (radix != Radix::Dec)
            start = 2;
    }
    std::string d;
    d.reserve(s.size() - start);
    for (size_t i = start; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c != '\'' && !isBlank(c))
            d += static_cast<char>(c);
    }
    return d;
}

// Decimal reading as strtoll does it in base 10, without depending on the
// locale: an optional sign, digits up to the first other byte, saturating at
// the limits of the signed 64-bit range.
int64_t decimalToInt64(const std::string& d)
{
    size_t i = 0;
    bool negative = false;
    if (i < d.size() && (d[i] == '+' || d[i] == '-')) {
        negative = d[i] == '-';
        ++i;
    }
    // The negative side reaches one further than the positive one, so the magnitude is held
    // unsigned: up to 9223372036854775808 after a minus, 9223372036854775807 otherwise.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t v = 0;
    bool overflow = false;
    for (; i < d.size() && d[i] >= '0' && d[i] <= '9'; ++i) {
        unsigned digit = static_cast<unsigned>(d[i] - '0');
        // Rearranged form of v * 10 + digit > limit that cannot itself overflow. With v =
        // 922337203685477580 and the positive limit, digit 7 still fits, while digit 8 lowers the
        // quotient to 922337203685477579 and sets the flag. Once set, the flag stays, so later
        // digits cannot bring v back into range.
        if (overflow || v > (limit - digit) / 10) {
            overflow = true;
            continue;
        }
        v = v * 10 + digit;
    }
    if (overflow)
        return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    // Negating in unsigned arithmetic keeps the lowest value reachable, whose magnitude has no
    // positive int64_t counterpart.
    return negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

// True for literal text around exactly one floating directive
// ("%[flags][width][.precision][l](e|E|f|F|g|G|a|A)"), "%%" allowed anywhere.
// Width and precision are kept to four digits so that a script cannot ask
// for a gigantic text.
bool isDoubleFormat(const std::string& f)
{
    int directives = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        // snprintf would stop at a zero byte, so what follows it could not be checked against what
        // is really printed.
        if (f[i] == '\0')
            return false;
        if (f[i] != '%')
            continue;
        // From here i moves through the directive and ends on its last byte; the loop's own ++i
        // then steps past it. For "%%" that is the second percent sign.
        ++i;
        if (i < f.size() && f[i] == '%')
            continue;
        // Zeros in front of the width are taken here as flags, so they do not use up its four
        // digits. A "*" is accepted nowhere, because it would make snprintf read an argument that
        // is not passed.
        while (i < f.size() && std::string("-+ #0").find(f[i]) != std::string::npos)
            ++i;
        size_t w = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9')
            ++i, ++w;
        if (w > 4)
            return false;
        if (i < f.size() && f[i] == '.') {
            ++i;
            size_t p = 0;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9')
                ++i, ++p;
            if (p > 4)
                return false;
        }
        if (i < f.size() && f[i] == 'l')
            ++i;
        if (i >= f.size() || std::string("eEfFgGaA").find(f[i]) == std::string::npos)
            return false;
        ++directives;
    }
    // fromDouble passes exactly one double: "%.2f%%" qualifies, while "100%%" has no directive and
    // "%f %f" would read a second argument.
    return directives == 1;
}

} // namespace

XString XString::toHex() const { return XString(toHexString(data(), static_cast<uint32_t>(size()))).toUpper(); }

XString& XString::fromHex(const std::string& h)
{
    // Text of odd length cannot be split into pairs and is stored as it stands: "abc" stays "abc".
    if (h.size() % 2) {
        assign(h);
        return *this;
    }
    // Only a lower-case "0x" is skipped as a prefix, so "0x41" gives the single byte 0x41.
    size_t i = (h.size() >= 2 && h[0] == '0' && h[1] == 'x') ? 2 : 0;
    std::string out;
    out.reserve(h.size() / 2);
    for (; i + 1 < h.size(); i += 2) {
        int hi = hexCharValue(static_cast<unsigned char>(h[i]));
        int lo = hexCharValue(static_cast<unsigned char>(h[i + 1]));
        // The mask matters when the high character is no hex digit: 'z' is 0x7A, shifted 0x7A0,
        // masked 0xA0.
        out += static_cast<char>(((hi << 4) & 0xFF) | lo);
    }
    assign(std::move(out));
    return *this;
}

bool XString::isInteger(bool allowSign) const { return isIntegerText(*this, 0, size(), allowSign); }

bool XString::isNumber() const
{
    size_t dot = find('.');
    if (dot == npos)
        return isIntegerText(*this, 0, size(), true);
    if (!isIntegerText(*this, 0, dot, true))
        return false;
    // An exponent is looked for only behind the dot. "1.5e-3" is tested as "1", "5" and "-3", with
    // a sign allowed in the first and last part but not in the middle one.
    size_t r = dot + 1;
    size_t e = find_first_of("eE", r);
    if (e == npos)
        return isIntegerText(*this, r, size(), false);
    return isIntegerText(*this, r, e, false) && isIntegerText(*this, e + 1, size(), true);
}

bool XString::isHexNumber() const
{
    size_t i = (size() >= 2 && (*this)[0] == '0' && ((*this)[1] == 'x' || (*this)[1] == 'X')) ? 2 : 0;
    for (; i < size(); ++i) {
        char c = (*this)[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

int64_t XString::toInt64() const
{
    Radix radix;
    std::string d = numberDigits(*this, radix);
    switch (radix) {
    case Radix::Hex: return hexToInt64(d);
    case Radix::Bin: return binToInt64(d);
    default: return decimalToInt64(d);
    }
}

double XString::toDouble() const
{
    Radix radix;
    std::string d = numberDigits(*this, radix);
    switch (radix) {
    case Radix::Hex: return hexToDouble(d);
    case Radix::Bin: return binToDouble(d);
    default: break;
    }
    // strtod follows the locale's decimal point, so the scope must be alive during the call. errno
    // is put back afterwards, so a range error in strtod does not show up in the caller's errno.
    XCLocaleScope cLocale;
    int savedErrno = errno;
    double v = std::strtod(d.c_str(), nullptr);
    errno = savedErrno;
    return v;
}

XString& XString::fromDouble(double value, const std::string& fmt)
{
    // The result is built completely before assign, so fmt may be this very string.
    assign(format(isDoubleFormat(fmt) ? fmt : std::string("%g"), value));
    return *this;
}

// Works on the C string, so only bytes before the first zero byte are tested. The xstd:: prefix is
// needed because the member hides the free function of the same name.
bool XString::isUtf8() const { return xstd::isUtf8(c_str()); }

bool XString::isGbk() const { return xstd::isGbk(c_str()); }

XString& XString::toLocal()
{
    // Text that fails the UTF-8 test is left unconverted.
    if (isUtf8())
        assign(utf8ToLocal(std::string(c_str())));
    return *this;
}

XString XString::toLocalCopy() const
{
    XString r(*this);
    // toLocal returns an lvalue reference, so without the move the result would be copied.
    return std::move(r.toLocal());
}

} // namespace xstd

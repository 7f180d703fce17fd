// The escape grammar: the one way a byte string is written as printable text
// and read back, and the quoted form of a string.

#include "XString.h"

namespace xstd {

namespace {

const char kHexUpper[] = "0123456789ABCDEF";

// Value of a digit character of radix 36 ('0'-'9', 'a'-'z', 'A'-'Z'), or -1.
int digit36(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return -1;
}

bool isOctDigit(unsigned char c) { return c >= '0' && c <= '7'; }

} // namespace

std::string toHexChar(unsigned char c)
{
    std::string r(2, '0');
    r[0] = kHexUpper[c >> 4];
    r[1] = kHexUpper[c & 15];
    return r;
}

std::string escapeChar(unsigned char c)
{
    switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '"': return "\\\"";
    case '\'': return "\\'";
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\v': return "\\v";
    case '\\': return "\\\\";
    default: break;
    }
    if (c < 0x20)
        return "\\x" + toHexChar(c);
    return std::string(1, static_cast<char>(c));
}

std::string escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 2);
    for (char c : text)
        out += escapeChar(static_cast<unsigned char>(c));
    return out;
}

std::string unescape(const std::string& text)
{
    const size_t n = text.size();
    std::string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != '\\') {
            // The delimiters of a quoted text are dropped; inner quotes stay.
            if (!(c == '"' && (i == 0 || i == n - 1)))
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (i + 1 == n)
            break; // a lone trailing backslash
        unsigned char e = static_cast<unsigned char>(text[i + 1]);
        char simple = 0;
        switch (e) {
        case 'n': simple = '\n'; break;
        case 'r': simple = '\r'; break;
        case 't': simple = '\t'; break;
        case '"': simple = '"'; break;
        case '\'': simple = '\''; break;
        case 'a': simple = '\a'; break;
        case 'b': simple = '\b'; break;
        case 'f': simple = '\f'; break;
        case 'v': simple = '\v'; break;
        case '\\': simple = '\\'; break;
        default: break;
        }
        if (simple != 0) {
            out += simple;
            i += 2;
            continue;
        }
        if (e == 'x') {
            i += 2;
            int d1 = i < n ? digit36(static_cast<unsigned char>(text[i])) : -1;
            if (d1 < 0)
                continue; // "\x" with no digit is dropped
            ++i;
            int d2 = i < n ? digit36(static_cast<unsigned char>(text[i])) : -1;
            if (d2 < 0) {
                out += static_cast<char>(d1 & 0xFF);
                continue;
            }
            ++i;
            out += static_cast<char>((16 * d1 + d2) & 0xFF);
            continue;
        }
        if (e >= '0' && e <= '3') {
            int v = e - '0';
            i += 2;
            for (int k = 0; k < 2 && i < n && isOctDigit(static_cast<unsigned char>(text[i])); ++k, ++i)
                v = v * 8 + (text[i] - '0');
            out += static_cast<char>(v);
            continue;
        }
        // Any other escaped byte: the backslash is dropped and the byte is
        // read again on its own.
        ++i;
    }
    return out;
}

XString XString::quoted() const
{
    XString r("\"");
    r += escape(*this);
    r += '"';
    return r;
}

XString& XString::unescape(const std::string& text)
{
    std::string r = xstd::unescape(text);
    assign(std::move(r));
    return *this;
}

} // namespace xstd

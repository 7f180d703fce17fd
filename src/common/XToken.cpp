#include "XToken.h"

#include "XKVNodeDetail.h"

#include <cstdlib>

namespace xstd {

namespace {

// Stand-ins for the string class's number readers while they are being
// written: radix by a "0x"/"0b" prefix, separators dropped, the rest by the
// C library. Replace with XString::toInt64 / toDouble.
std::string digitsOf(const std::string& s, int& base)
{
    base = 10;
    size_t from = 0;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        from = 2;
    } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'b' || s[1] == 'B')) {
        base = 2;
        from = 2;
    }
    std::string d;
    for (size_t i = from; i < s.size(); ++i)
        if (s[i] != '\'' && static_cast<unsigned char>(s[i]) > 32)
            d += s[i];
    return d;
}

int64_t readInt64(const std::string& s)
{
    int base;
    std::string d = digitsOf(s, base);
    if (base == 10)
        return std::strtoll(d.c_str(), nullptr, 10);
    uint64_t v = 0;
    for (char c : d) {
        int x = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (x < 0 || x >= base)
            break;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(x);
    }
    return static_cast<int64_t>(v);
}

double readDouble(const std::string& s)
{
    int base;
    std::string d = digitsOf(s, base);
    if (base == 10)
        return std::strtod(d.c_str(), nullptr);
    return static_cast<double>(readInt64(s));
}

} // namespace

int64_t detail::textToInt64(const std::string& s) { return readInt64(s); }
double detail::textToDouble(const std::string& s) { return readDouble(s); }

int64_t XToken::toInt() const
{
    if (type != XTokenType::Integer && type != XTokenType::Float)
        return 0;
    return detail::textToInt64(text);
}

double XToken::toDouble() const
{
    if (type != XTokenType::Integer && type != XTokenType::Float)
        return 0.0;
    return detail::textToDouble(text);
}

std::string XToken::typeName(uint32_t t)
{
    static const char* const names[] = {"Null", "Operator", "Bool", "Integer", "float", "Imag", "String", "Label"};
    return t < 8 ? names[t] : "Unknown";
}

XString XToken::debugText() const
{
    XString s = "type: " + typeName(type) + ", token: ";
    if (type == XTokenType::String)
        s += '"' + text + '"';
    else
        s += text;
    if (type == XTokenType::Imag)
        s += 'i';
    s += ", line: " + std::to_string(position.line + 1);
    s += ", col: " + std::to_string(position.pos - position.lineStart);
    s += ", pos: " + std::to_string(position.pos);
    s += ", size: " + std::to_string(static_cast<int32_t>(size));
    return s;
}

bool XRingStack::push(const XStringPos& p, bool overwrite)
{
    if (count < capacity) {
        slots[head] = p;
        ++count;
        head = (head + 1) % capacity;
        return true;
    }
    if (!overwrite)
        return false;
    slots[head] = p; // the oldest entry
    head = (head + 1) % capacity;
    oldest = head;
    return true;
}

XStringPos& XRingStack::pop(XStringPos& out, bool remove)
{
    if (count == 0) {
        out = XStringPos();
        return out;
    }
    if (remove) {
        head = head == 0 ? capacity - 1 : head - 1;
        out = slots[head];
        --count;
    } else {
        out = top();
    }
    return out;
}

const XStringPos& XRingStack::top() const
{
    static const XStringPos zero;
    if (count == 0)
        return zero;
    return slots[head == 0 ? capacity - 1 : head - 1];
}

} // namespace xstd

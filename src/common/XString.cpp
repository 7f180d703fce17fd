// Byte-level text operations of XString and the XCharSet builder.

#include "XString.h"

#include <algorithm>

namespace xstd {

// ---- XCharSet ---------------------------------------------------------------

XCharSet::XCharSet(const std::string& d)
{
    // `c` is the last byte added (or one past the end of the last range), so
    // a range "-x" continues from it: "a-c-e" is a, b, c and e.
    unsigned c = 0;
    // In "0-9" the 0 is added as a plain byte and the range then adds 1 to 9. A reversed range
    // such as "z-a" adds just the z, as the loop starts beyond its end.
    const size_t n = d.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char b = static_cast<unsigned char>(d[i]);
        if (b != '-') {
            add(b);
            c = b;
            continue;
        }
        if (i + 1 == n)
            break; // a trailing dash means nothing
        unsigned char x = static_cast<unsigned char>(d[i + 1]);
        ++i;
        // A doubled dash stands for the dash itself and leaves c alone, so a later range still
        // continues from the byte before it.
        if (x == '-') {
            add('-');
            continue;
        }
        // Range up to x inclusive; the end is compared as an unsigned byte so
        // that ranges into 0x80..0xFF work, and `c` is wider than a byte so
        // that a range ending at 0xFF stops.
        c = (c + 1) & 0xFF;
        while (c <= x) {
            add(static_cast<unsigned char>(c));
            ++c;
        }
        c &= 0xFF;
    }
}

std::string XCharSet::toString() const
{
    std::string out = "[";
    // An int can reach 256 and end the loop, where an unsigned char would wrap to 0 after 255.
    int v = 0;
    while (v < 256) {
        if (!contains(static_cast<unsigned char>(v))) {
            ++v;
            continue;
        }
        int end = v;
        while (end + 1 < 256 && contains(static_cast<unsigned char>(end + 1)))
            ++end;
        out += escapeChar(static_cast<unsigned char>(v));
        // A dash pays off from three bytes on; a run of two is written as its two bytes.
        if (end - v >= 2) {
            out += '-';
            out += escapeChar(static_cast<unsigned char>(end));
        } else if (end == v + 1) {
            out += escapeChar(static_cast<unsigned char>(end));
        }
        v = end + 1;
    }
    out += ']';
    return out;
}

// ---- trimming, case and filtering -------------------------------------------

namespace {

template <class Drop>
void trimBoth(std::string& s, bool front, bool back, Drop drop)
{
    // Both bounds are found before anything is erased, and the tail goes first because erasing the
    // front would shift e. If every byte is dropped, the two scans stop at the same place and the
    // string ends up empty.
    size_t b = 0, e = s.size();
    if (front)
        while (b < e && drop(static_cast<unsigned char>(s[b])))
            ++b;
    if (back)
        while (e > b && drop(static_cast<unsigned char>(s[e - 1])))
            --e;
    if (e < s.size())
        s.erase(e);
    if (b > 0)
        s.erase(0, b);
}

auto blankOnly = [](unsigned char c) { return isBlank(c); };

// Blanks are dropped whether or not the set holds them. The set is held by reference, so it must
// outlive the trim call.
struct BlankOrMember
{
    const XCharSet& set;
    bool operator()(unsigned char c) const { return isBlank(c) || set.contains(c); }
};

} // namespace

XString& XString::trimLeft()
{
    trimBoth(*this, true, false, blankOnly);
    return *this;
}

XString& XString::trimLeft(const XCharSet& set)
{
    trimBoth(*this, true, false, BlankOrMember{set});
    return *this;
}

XString& XString::trimRight()
{
    trimBoth(*this, false, true, blankOnly);
    return *this;
}

XString& XString::trimRight(const XCharSet& set)
{
    trimBoth(*this, false, true, BlankOrMember{set});
    return *this;
}

XString& XString::trim()
{
    trimBoth(*this, true, true, blankOnly);
    return *this;
}

XString& XString::trim(const XCharSet& set)
{
    trimBoth(*this, true, true, BlankOrMember{set});
    return *this;
}

XString& XString::removeBlanks()
{
    // Starting at the first blank means that a string without blanks is not written to. The casts
    // keep bytes from 0x80 up from turning negative where char is signed.
    auto first = std::find_if(begin(), end(), [](char c) { return isBlank(static_cast<unsigned char>(c)); });
    if (first != end())
        erase(std::remove_if(first, end(), [](char c) { return isBlank(static_cast<unsigned char>(c)); }), end());
    return *this;
}

XString& XString::keepOnly(const XCharSet& set)
{
    // Bytes are judged one by one, so a multi-byte UTF-8 character survives whole only if the set
    // holds each of its bytes.
    erase(std::remove_if(begin(), end(), [&](char c) { return !set.contains(static_cast<unsigned char>(c)); }), end());
    return *this;
}

XString& XString::remove(const XCharSet& set)
{
    erase(std::remove_if(begin(), end(), [&](char c) { return set.contains(static_cast<unsigned char>(c)); }), end());
    return *this;
}

XString& XString::toUpper()
{
    // Just the ASCII letters change, whatever the locale, so the bytes of multi-byte UTF-8
    // characters pass through intact.
    for (char& c : *this)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return *this;
}

XString& XString::toLower()
{
    for (char& c : *this)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return *this;
}

// ---- copies -------------------------------------------------------------------

XString XString::trimCopy() const
{
    XString r(*this);
    // trim() returns a reference to r, and returning that directly would copy the string; the move
    // hands over its buffer. The other copy methods do the same.
    return std::move(r.trim());
}

XString XString::toLowerCopy() const
{
    XString r(*this);
    return std::move(r.toLower());
}

XString XString::keepOnlyCopy(const XCharSet& set) const
{
    XString r(*this);
    return std::move(r.keepOnly(set));
}

XString XString::removeCopy(const XCharSet& set) const
{
    XString r(*this);
    return std::move(r.remove(set));
}

XString XString::leading(const XCharSet& set) const
{
    size_t i = 0;
    while (i < size() && set.contains(static_cast<unsigned char>((*this)[i])))
        ++i;
    return XString(data(), i);
}

XString XString::trailing(const XCharSet& set) const
{
    XString r;
    for (size_t i = size(); i > 0 && set.contains(static_cast<unsigned char>((*this)[i - 1])); --i)
        r += (*this)[i - 1];
    return r;
}

XString XString::left(int32_t n) const
{
    // A negative n means the whole string, as does one at or beyond the size. Lengths are bytes,
    // not characters.
    if (n < 0 || static_cast<size_t>(n) >= size())
        return *this;
    return XString(data(), static_cast<size_t>(n));
}

XString XString::right(int32_t n) const
{
    if (n < 0 || static_cast<size_t>(n) >= size())
        return *this;
    return XString(data() + size() - static_cast<size_t>(n), static_cast<size_t>(n));
}

XString XString::between(const std::string& a, const std::string& b) const
{
    // Takes the text from the first a up to the last b: "k=[v]" with "[" and "]" has p = 2, s = 3
    // and q = 4, giving "v". When b is empty or absent, q is 0 and the result is empty.
    size_t p = a.empty() ? npos : find(a);
    if (p == npos)
        p = 0;
    size_t q = b.empty() ? npos : rfind(b);
    if (q == npos)
        q = 0;
    // The length of `a` is skipped even when it does not occur.
    size_t s = p + a.size();
    if (q > s)
        return XString(data() + s, q - s);
    return XString();
}

XString XString::center(size_t w, char fill) const
{
    size_t n = size();
    if (n >= w)
        return XString(data(), w);
    // An odd leftover goes to the right: "ab" in width 7 gets two fill bytes before it and three
    // after. A longer string is cut to its first w bytes.
    size_t leftFill = (w - n) / 2;
    XString r(leftFill, fill);
    r += *this;
    r.append(w - n - leftFill, fill);
    return r;
}

XString XString::rjust(size_t w, char fill) const
{
    // A string that is too long keeps its first w bytes here too, although the padding goes on the
    // left.
    if (size() >= w)
        return XString(data(), w);
    XString r(w - size(), fill);
    r += *this;
    return r;
}

XString XString::ljust(size_t w, char fill) const
{
    if (size() >= w)
        return XString(data(), w);
    XString r(*this);
    r.append(w - size(), fill);
    return r;
}

// ---- searching ----------------------------------------------------------------

size_t XString::findFirstOf(const XCharSet& set, size_t start) const
{
    for (size_t i = start; i < size(); ++i)
        if (set.contains(static_cast<unsigned char>((*this)[i])))
            return i;
    return npos;
}

size_t XString::findLastOf(const XCharSet& set, size_t start) const
{
    if (empty())
        return npos;
    // A start of 0 means the end of the string, not its first byte, and so does one beyond the
    // last index.
    size_t i = (start == 0 || start >= size()) ? size() - 1 : start;
    for (;;) {
        if (set.contains(static_cast<unsigned char>((*this)[i])))
            return i;
        // The test comes before the decrement because i is unsigned and would wrap below 0.
        if (i == 0)
            return npos;
        --i;
    }
}

// ---- repetition, suffix removal and path joining --------------------------------

XString XString::repeat(const std::string& text, size_t n)
{
    XString r;
    r.reserve(text.size() * n);
    for (size_t i = 0; i < n; ++i)
        r += text;
    return r;
}

XString& XString::operator*=(size_t n)
{
    if (n > 1) {
        // The copy keeps the unit fixed while the string grows; appending the string to itself
        // would double it each time, giving four units for n = 3. An n of 0 or 1 changes nothing.
        const std::string one(*this);
        reserve(one.size() * n);
        for (size_t i = 1; i < n; ++i)
            append(one);
    }
    return *this;
}

XString& XString::operator-=(const std::string& s)
{
    // The size test comes first, as the subtraction would wrap for a longer suffix. One occurrence
    // is removed: "abab" minus "ab" is "ab".
    if (size() >= s.size() && compare(size() - s.size(), s.size(), s) == 0)
        erase(size() - s.size());
    return *this;
}

XString& XString::operator/=(const std::string& s)
{
    // An existing slash or backslash is not doubled, but an empty left side gets a slash, so "" /
    // "a" is "/a". A slash at the start of s is kept.
    if (empty() || (back() != '/' && back() != '\\'))
        push_back('/');
    append(s);
    return *this;
}

XString operator-(const XString& a, const std::string& s)
{
    XString r(a);
    r -= s;
    return r;
}

XString operator/(const XString& a, const std::string& s)
{
    XString r(a);
    r /= s;
    return r;
}

} // namespace xstd

// Splitting and replacing over XString.

#include "XString.h"

namespace xstd {

namespace {

// Appends the pieces of `s` between occurrences of the separator. An empty
// separator has no occurrence to cut at, so the whole text is one piece.
size_t splitInto(const std::string& s, const char* sep, size_t sepLen, std::vector<XString>& pieces)
{
    size_t start = 0;
    if (sepLen > 0) {
        for (size_t at = s.find(sep, 0, sepLen); at != std::string::npos; at = s.find(sep, start, sepLen)) {
            pieces.emplace_back(s.substr(start, at - start));
            start = at + sepLen;
        }
    }
    pieces.emplace_back(s.substr(start));
    return pieces.size();
}

using Iter = std::string::const_iterator;

} // namespace

size_t XString::split(const std::string& sep, std::vector<XString>& pieces) const
{
    return splitInto(*this, sep.data(), sep.size(), pieces);
}

size_t XString::split(char sep, std::vector<XString>& pieces) const { return splitInto(*this, &sep, 1, pieces); }

std::vector<XString> XString::split(const std::string& sep) const
{
    std::vector<XString> pieces;
    split(sep, pieces);
    return pieces;
}

std::vector<XString> XString::split(char sep) const
{
    std::vector<XString> pieces;
    split(sep, pieces);
    return pieces;
}

XString XString::replaceAllCopy(const std::string& from, const std::string& to) const
{
    // An empty `from` occurs nowhere that could be replaced: the text stays.
    if (from.empty())
        return *this;
    XString r;
    size_t start = 0;
    for (size_t at = find(from); at != npos; at = find(from, start)) {
        r.append(*this, start, at - start);
        r += to;
        start = at + from.size();
    }
    r.append(*this, start, npos);
    return r;
}

XString& XString::replaceAll(const std::string& from, const std::string& to)
{
    XString r = replaceAllCopy(from, to);
    swap(r);
    return *this;
}

} // namespace xstd

// Splitting, replacing and regular expressions over XString.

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

bool XString::regexMatch(const std::regex& re) const { return std::regex_match(cbegin(), cend(), re); }

bool XString::regexSearch(const std::regex& re) const { return std::regex_search(cbegin(), cend(), re); }

size_t XString::regexCount(const std::regex& re) const
{
    return static_cast<size_t>(std::distance(std::sregex_iterator(cbegin(), cend(), re), std::sregex_iterator()));
}

size_t XString::regexPos(const std::regex& re, size_t n) const
{
    size_t k = 0;
    for (std::sregex_iterator it(cbegin(), cend(), re), end; it != end; ++it, ++k)
        if (k == n)
            return static_cast<size_t>(it->position(0));
    return k;
}

XString XString::regexGet(const std::regex& re, size_t n) const
{
    size_t k = 0;
    for (std::sregex_iterator it(cbegin(), cend(), re), end; it != end; ++it, ++k)
        if (k == n)
            return XString(it->str(0));
    return XString();
}

size_t XString::regexFindAll(const std::regex& re, std::vector<XString>& pieces) const
{
    for (std::sregex_iterator it(cbegin(), cend(), re), end; it != end; ++it)
        pieces.emplace_back(it->str(0));
    return pieces.size();
}

std::vector<XString> XString::regexFindAll(const std::regex& re) const
{
    std::vector<XString> pieces;
    regexFindAll(re, pieces);
    return pieces;
}

std::vector<size_t> XString::regexPositions(const std::regex& re) const
{
    std::vector<size_t> r;
    for (std::sregex_iterator it(cbegin(), cend(), re), end; it != end; ++it)
        r.push_back(static_cast<size_t>(it->position(0)));
    return r;
}

size_t XString::regexSplit(const std::regex& re, std::vector<XString>& pieces) const
{
    for (std::sregex_token_iterator it(cbegin(), cend(), re, -1), end; it != end; ++it)
        pieces.emplace_back(it->str());
    return pieces.size();
}

std::vector<XString> XString::regexSplit(const std::regex& re) const
{
    std::vector<XString> pieces;
    regexSplit(re, pieces);
    return pieces;
}

XString XString::regexReplace(const std::regex& re, const std::string& fmt) const
{
    return XString(std::regex_replace(static_cast<const std::string&>(*this), re, fmt));
}

} // namespace xstd

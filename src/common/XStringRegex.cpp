// Regular expressions over XString and the string decoder.

#include "XStringRegex.h"

#include "XStringDecoder.h"

namespace xstd {

bool regexMatch(const XString& s, const std::regex& re) { return std::regex_match(s.cbegin(), s.cend(), re); }

bool regexSearch(const XString& s, const std::regex& re) { return std::regex_search(s.cbegin(), s.cend(), re); }

size_t regexCount(const XString& s, const std::regex& re)
{
    // Matches are taken left to right without overlap, so "[0-9]+" counts 2 in "a1b22".
    return static_cast<size_t>(std::distance(std::sregex_iterator(s.cbegin(), s.cend(), re), std::sregex_iterator()));
}

size_t regexPos(const XString& s, const std::regex& re, size_t n)
{
    size_t k = 0;
    // position(0) is measured from the start of s, not from the previous match. For "[0-9]+" in
    // "a1b22", n = 1 gives 3, while n = 2 runs out of matches and gives the count 2.
    for (std::sregex_iterator it(s.cbegin(), s.cend(), re), end; it != end; ++it, ++k)
        if (k == n)
            return static_cast<size_t>(it->position(0));
    return k;
}

XString regexGet(const XString& s, const std::regex& re, size_t n)
{
    size_t k = 0;
    for (std::sregex_iterator it(s.cbegin(), s.cend(), re), end; it != end; ++it, ++k)
        if (k == n)
            return XString(it->str(0));
    return XString();
}

size_t regexFindAll(const XString& s, const std::regex& re, std::vector<XString>& pieces)
{
    for (std::sregex_iterator it(s.cbegin(), s.cend(), re), end; it != end; ++it)
        pieces.emplace_back(it->str(0));
    return pieces.size();
}

std::vector<XString> regexFindAll(const XString& s, const std::regex& re)
{
    std::vector<XString> pieces;
    regexFindAll(s, re, pieces);
    return pieces;
}

std::vector<size_t> regexPositions(const XString& s, const std::regex& re)
{
    std::vector<size_t> r;
    for (std::sregex_iterator it(s.cbegin(), s.cend(), re), end; it != end; ++it)
        r.push_back(static_cast<size_t>(it->position(0)));
    return r;
}

size_t regexSplit(const XString& s, const std::regex& re, std::vector<XString>& pieces)
{
    // Index -1 selects the text between matches. Splitting "a,,b," at "," gives "a", "" and "b":
    // an inner empty piece is kept, but nothing follows the last match, unlike XString::split,
    // which appends a final empty piece.
    for (std::sregex_token_iterator it(s.cbegin(), s.cend(), re, -1), end; it != end; ++it)
        pieces.emplace_back(it->str());
    return pieces.size();
}

std::vector<XString> regexSplit(const XString& s, const std::regex& re)
{
    std::vector<XString> pieces;
    regexSplit(s, re, pieces);
    return pieces;
}

XString regexReplace(const XString& s, const std::regex& re, const std::string& fmt)
{
    // In fmt, $& and $1 expand to the match and its first group, so a literal dollar sign must be
    // written $$.
    return XString(std::regex_replace(static_cast<const std::string&>(s), re, fmt));
}

int32_t matchRegex(const XStringDecoder& d, const std::regex& re)
{
    if (d.isEnd())
        return 0;
    const XString& text = d.source();
    std::cmatch m;
    // The search sees the position as the start of its text, so ^ matches there even in mid-line.
    const char* first = text.data() + d.position().pos;
    const char* last = text.data() + text.size();
    if (!std::regex_search(first, last, m, re))
        return 0;
    // Bytes skipped before the match are not counted: "[0-9]+" from the start of "ab12" gives 2.
    // An empty match gives 0, just like no match.
    return static_cast<int32_t>(m.length(0));
}

} // namespace xstd

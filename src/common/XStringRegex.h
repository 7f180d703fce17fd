#pragma once
// Regular expressions over XString and the string decoder. Kept apart from
// XString.h so that only the units that use them compile <regex>.

#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "XString.h"

namespace xstd {

class XStringDecoder;

bool regexMatch(const XString& s, const std::regex& re);   // the whole text matches
bool regexSearch(const XString& s, const std::regex& re);  // some part matches
size_t regexCount(const XString& s, const std::regex& re);
// Offset of the n-th match (from 0); the number of matches when there are fewer.
size_t regexPos(const XString& s, const std::regex& re, size_t n);
// The n-th match (from 0); "" when there are fewer.
XString regexGet(const XString& s, const std::regex& re, size_t n);
// Appends every match; returns the size of pieces.
size_t regexFindAll(const XString& s, const std::regex& re, std::vector<XString>& pieces);
std::vector<XString> regexFindAll(const XString& s, const std::regex& re);
std::vector<size_t> regexPositions(const XString& s, const std::regex& re);
// Appends the texts between matches; returns the size of pieces.
size_t regexSplit(const XString& s, const std::regex& re, std::vector<XString>& pieces);
std::vector<XString> regexSplit(const XString& s, const std::regex& re);
XString regexReplace(const XString& s, const std::regex& re, const std::string& fmt);

// Length of the first match of `re` searched from the decoder's position to
// the end (the match may begin after the position); 0 when there is none.
int32_t matchRegex(const XStringDecoder& d, const std::regex& re);

} // namespace xstd

#pragma once
// Byte-pattern checks of texts (plain, UTF-8, GBK) and a similarity measure.

#include <cstdint>
#include <string>
#include <vector>

namespace xstd {

// Every byte is a tab, line feed, carriage return or at least 32 read as a
// signed value, so any byte from 0x80 fails.
bool isPlainText(const std::vector<char>& bytes);
// The same with bytes read unsigned: bytes from 0x80 pass.
bool isPlainText(const std::vector<uint8_t>& bytes);
// The bytes up to the first zero form UTF-8 sequences (byte pattern only:
// the old 5- and 6-byte forms, over-long forms and surrogates pass).
bool isUtf8(const char* text);
// The bytes up to the first zero form GBK characters.
bool isGbk(const char* text);
// 1 minus the byte-wise edit distance over the longer length; 1 for two
// empty texts.
double similarity(const std::string& a, const std::string& b);

} // namespace xstd

#pragma once
// Text encodings of byte strings: base58, base58check (base58 of the data
// followed by a 4-byte check) and base64 with "=" padding.
//
// Encoders return the text. Decoders never throw: they answer true or false
// and fill a byte vector, or return the decoded bytes and an empty result on
// failure. The standard-string forms of the decoders read the string as
// zero-terminated text (an embedded zero byte ends it); the encoders'
// standard-string forms encode every byte.

#include <cstdint>
#include <string>
#include <vector>

namespace xstd {

extern const char kBase58Alphabet[];  // "123456789ABC...xyz", 58 characters
extern const char kBase64Alphabet[];  // "ABC...xyz0123456789+/", 64 characters

// ---- base58 ----------------------------------------------------------------

// One "1" per leading zero byte, then the base-58 digits of the remaining
// bytes read as one big-endian number, without leading zero digits.
std::string toBase58(const unsigned char* first, const unsigned char* last);
std::string toBase58(const std::string& data);

// Leading and trailing white space is skipped; each leading "1" gives one
// zero byte. On success the vector holds exactly the decoded bytes; on
// failure (a character outside the alphabet, or anything but white space
// after the digits) it is left unchanged.
bool fromBase58(const char* text, std::vector<uint8_t>& out);
bool fromBase58(const std::string& text, std::vector<uint8_t>& out);
std::vector<uint8_t> fromBase58(const std::string& text);

// ---- base58check -----------------------------------------------------------

// The check: the low 32 bits of the 64-bit FNV-1a hash of the data, least
// significant byte first.
uint32_t base58CheckValue(const unsigned char* data, size_t len);

std::string toBase58Check(const std::vector<uint8_t>& data);

// On success the vector holds the data without its check; on any failure
// (bad base58, fewer than 4 bytes, a check that does not match) it is empty.
bool fromBase58Check(const char* text, std::vector<uint8_t>& out);
bool fromBase58Check(const std::string& text, std::vector<uint8_t>& out);

// ---- base64 ----------------------------------------------------------------

std::string toBase64(const unsigned char* first, const unsigned char* last);
std::string toBase64(const std::string& data);

// The 6-bit value of a base64 character; any other character gives 0.
int base64Value(char c);

// The text must consist of alphabet characters and "=" only, in groups of
// four. A "=" in the third or fourth place of a group drops that group's
// second or third byte, wherever the group stands. On success the decoded
// bytes are appended to the vector; on failure it is left unchanged.
bool fromBase64(const char* text, std::vector<uint8_t>& out);
bool fromBase64(const std::string& text, std::vector<uint8_t>& out);

// The decoded bytes as a fresh byte vector (the default) or as a string,
// e.g. fromBase64<std::string>(text); empty on failure.
template <class Result = std::vector<uint8_t>>
Result fromBase64(const char* text)
{
    std::vector<uint8_t> bytes;
    if (!fromBase64(text, bytes))
        return Result();
    return Result(bytes.begin(), bytes.end());
}

template <class Result = std::vector<uint8_t>>
Result fromBase64(const std::string& text)
{
    return fromBase64<Result>(text.c_str());
}

} // namespace xstd

#pragma once
// Radix texts of byte strings and 64-bit integers, their readers, radix
// conversion of digit arrays and a few number-text helpers.
//
// Byte orders: "stored order" writes the bytes first to last, each byte's
// digits most significant first (toBinString, toHexString, fromHexString).
// A "little-endian number" reads the bytes as one unsigned number whose first
// byte is least significant, written most significant digit first
// (toOctString, toHexNumber, fromHexNumber, fromOctNumber, fromBinNumber).

#include <cstdint>
#include <string>
#include <vector>

namespace xstd {

// The value of a hexadecimal digit of either case, or -1 for any other byte.
inline int hexDigitValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

using ByteVector = std::vector<uint8_t>;

// ---- byte strings to text ----------------------------------------------------
std::string toBinString(const void* bytes, uint32_t count);
std::string toHexString(const void* bytes, uint32_t count);
std::string toHexNumber(const void* bytes, uint32_t count);
std::string toOctString(const void* bytes, int32_t count);
std::string toOctChar(uint8_t byte);

inline std::string toBinString(const std::string& s) { return toBinString(s.data(), static_cast<uint32_t>(s.size())); }
inline std::string toHexString(const std::string& s) { return toHexString(s.data(), static_cast<uint32_t>(s.size())); }
inline std::string toHexNumber(const std::string& s) { return toHexNumber(s.data(), static_cast<uint32_t>(s.size())); }
inline std::string toOctString(const std::string& s) { return toOctString(s.data(), static_cast<int32_t>(s.size())); }
inline std::string toBinString(const ByteVector& v) { return toBinString(v.data(), static_cast<uint32_t>(v.size())); }
inline std::string toHexString(const ByteVector& v) { return toHexString(v.data(), static_cast<uint32_t>(v.size())); }
inline std::string toHexNumber(const ByteVector& v) { return toHexNumber(v.data(), static_cast<uint32_t>(v.size())); }
inline std::string toOctString(const ByteVector& v) { return toOctString(v.data(), static_cast<int32_t>(v.size())); }

// ---- texts to bytes --------------------------------------------------------------
// Hex readers take an optional "0x"/"0X", pad an odd text with a leading '0'
// and stop at the first character that is no hex digit, keeping the bytes
// already touched.
ByteVector fromHexString(const std::string& text);
ByteVector fromHexNumber(const std::string& text);
// Octal and binary readers take every character as a digit; a character
// outside the radix counts as 0.
ByteVector fromOctNumber(const std::string& text);
ByteVector fromBinNumber(const std::string& text);
// Text position i gives bit i mod 8 of byte i div 8.
ByteVector fromBinBits(const std::string& text);

// ---- texts to numbers (low 64 bits) ------------------------------------------------
int64_t hexToInt64(const std::string& text);
int64_t octToInt64(const std::string& text);
int64_t binToInt64(const std::string& text);
// A hex or binary text with an optional fraction after '.'; the mantissa is
// truncated, not rounded.
double hexToDouble(const std::string& text);
double binToDouble(const std::string& text);
// Two radix-36 digit characters: 16 * first + second. Throws
// std::runtime_error "[s] is not a hexstr!" unless s has two characters.
int hexPairToInt(const std::string& text);
// Three octal digits, the first 0 to 3. Throws std::runtime_error
// "[s] is not a octstr!" otherwise.
int octTripleToInt(const std::string& text);

// ---- 64-bit integers to text ------------------------------------------------------
// "0x", "0c" or "0b" (with '-' in front for a negative value) and the digits
// of the magnitude; zero is the bare prefix.
std::string toHexInt(int64_t v);
std::string toOctInt(int64_t v);
std::string toBinInt(int64_t v);

// Short decimal text of a double: "Nan", "Inf", "0", or %g with a number of
// significant digits chosen from the magnitude (precision -1) or given.
std::string doubleToString(double v, int32_t precision = -1);

// ---- radix conversion of digit arrays -------------------------------------------------
// Whole numbers, digits least significant first. The destination must be
// zero-filled; no more than dstCount digits are ever written (higher digits
// are cut off). Returns the digits in use, 0 for a zero number or a null
// pointer.
int32_t convertRadix(const uint8_t* src, int32_t srcCount, uint8_t* dst, int32_t dstCount, int32_t srcBase,
                     int32_t dstBase);
// Decimal text of a little-endian byte number; "0" for zero or null.
std::string toDecString(const void* bytes, uint32_t count);
// Writes the little-endian bytes of a decimal number into a zero-filled
// buffer of `count` bytes; returns the bytes in use.
int32_t fromDecString(const std::string& text, uint8_t* dst, int32_t count);

// Fixed-point fractions, digits least significant first (the last element is
// the first digit after the point). Writes at most dstCount digits, most
// significant first, truncated; returns the count up to the last nonzero one.
int32_t convertRadixFraction(const uint8_t* src, int32_t srcCount, uint8_t* dst, int32_t dstCount,
                             int32_t srcBase, int32_t dstBase);
// Decimal digits after the point of a byte fraction, at most digitLimit + 1.
std::string toDecFraction(const void* bytes, uint32_t count, int32_t digitLimit);
// Bytes of a decimal fraction into a zero-filled buffer; the last byte is the
// first after the point.
int32_t fromDecFraction(const std::string& digits, uint8_t* dst, int32_t count);

// Cuts the text into pieces of n characters from the left joined by `sep`;
// a group size of 0 gives the text unchanged.
std::string groupText(std::string text, uint32_t n, char sep);
// Pulls the number text out of a longer text ("-1,234.5e-3kg" -> "-1234.5e-3").
std::string cleanNumber(const char* chars, uint32_t count);
std::string cleanNumber(const std::string& text);

} // namespace xstd

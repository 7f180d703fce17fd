// Radix texts of byte strings and 64-bit integers, and their readers.

#include "XRadix.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "XString.h"

namespace xstd {

namespace {

const char kHexLower[] = "0123456789abcdef";


// The hex text without its prefix, padded to an even length.
std::string hexDigitsPadded(const std::string& text)
{
    std::string s = text;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s.erase(0, 2);
    // The readers tell high from low half-bytes by even and odd positions, so the length must be
    // even. Padding on the left keeps the value: "0xabc" becomes "0abc".
    if (s.size() % 2)
        s.insert(s.begin(), '0');
    return s;
}

// Joins the bytes with the first as least significant: {0x34, 0x12} gives 0x1234. Missing bytes
// count as 0 and bytes after the eighth are dropped, which is how the text readers below keep the
// low 64 bits.
int64_t firstEightBytes(const ByteVector& v)
{
    uint64_t r = 0;
    for (size_t i = 0; i < v.size() && i < 8; ++i)
        r |= static_cast<uint64_t>(v[i]) << (8 * i);
    return static_cast<int64_t>(r);
}

// Number of bits up to the highest one set: 5 gives 3, and 0 gives 0.
int bitLength(unsigned __int128 v)
{
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

// Splits the magnitude into groups of `bits` bits, lowest first, then appends them reversed. For
// -255 with 4 bits the loop yields 'f', 'f' and the result is "-0xff". Zero never enters the loop,
// so only the prefix remains.
std::string radixInt(int64_t v, const char* prefix, int bits)
{
    // Work on the unsigned magnitude so that the most negative value prints too.
    uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::string digits;
    const uint64_t mask = (1u << bits) - 1;
    while (m) {
        digits.push_back(kHexLower[m & mask]);
        m >>= bits;
    }
    std::string r = v < 0 ? "-" : "";
    r += prefix;
    r.append(digits.rbegin(), digits.rend());
    return r;
}

// Value of "I.F" in radix 2^bitsPerDigit, truncated to a double mantissa.
double radixToDouble(const std::string& text, int bitsPerDigit, int64_t (*reader)(const std::string&))
{
    size_t dot = text.find('.');
    std::string ip = dot == std::string::npos ? text : text.substr(0, dot);
    std::string fp = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // Behind the leading 1 only 63 bits fit.
    size_t maxFrac = static_cast<size_t>(63 / bitsPerDigit);
    if (fp.size() > maxFrac)
        fp.resize(maxFrac);
    uint64_t a = static_cast<uint64_t>(reader(ip));
    // The '1' in front protects leading zeros of the fraction, which the reader would otherwise
    // lose. Hex "08" is read as 0x108, whose bit length of 9 tells that 8 fraction bits follow the
    // marker; the mask then removes the marker.
    uint64_t f = static_cast<uint64_t>(reader("1" + fp));
    int fracBits = f ? bitLength(f) - 1 : 0;
    uint64_t fracMask = fracBits >= 64 ? ~uint64_t(0) : ((uint64_t(1) << fracBits) - 1);
    // The integer part takes at most 64 bits and the fraction at most 63, so the joined value fits
    // in 128 bits.
    unsigned __int128 v = (static_cast<unsigned __int128>(a) << fracBits) | (f & fracMask);
    if (v == 0)
        return 0.0;
    int len = bitLength(v);
    // Place of the leading 1 relative to the binary point. Hex "1.8" gives v = 0x18 with 4
    // fraction bits and length 5, so the exponent is 0 and the result is 1.5.
    int exponent = len - 1 - fracBits;
    uint64_t mant;
    // Shifting right drops the bits below the 53 that a double holds, which truncates; a shorter
    // value is shifted left without loss.
    if (len - 1 >= 52)
        mant = static_cast<uint64_t>(v >> (len - 1 - 52));
    else
        mant = static_cast<uint64_t>(v << (52 - (len - 1)));
    // mant holds the leading 1 at bit 52 and the 52 bits after it.
    return std::ldexp(static_cast<double>(mant), exponent - 52);
}

} // namespace

// ---- byte strings to text ----------------------------------------------------------

std::string toBinString(const void* bytes, uint32_t count)
{
    std::string r;
    if (!bytes)
        return r;
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    r.reserve(size_t(count) * 8);
    for (uint32_t i = 0; i < count; ++i)
        for (int bit = 7; bit >= 0; --bit)
            r.push_back((b[i] >> bit) & 1 ? '1' : '0');
    return r;
}

std::string toHexString(const void* bytes, uint32_t count)
{
    std::string r;
    if (!bytes)
        return r;
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    r.reserve(size_t(count) * 2);
    for (uint32_t i = 0; i < count; ++i) {
        r.push_back(kHexLower[b[i] >> 4]);
        r.push_back(kHexLower[b[i] & 15]);
    }
    return r;
}

// Walks from the last byte to the first, since the last is most significant: {0x34, 0x12} gives
// "1234". High zero bytes are kept as "00".
std::string toHexNumber(const void* bytes, uint32_t count)
{
    std::string r;
    if (!bytes)
        return r;
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    r.reserve(size_t(count) * 2);
    for (uint32_t i = count; i > 0; --i) {
        r.push_back(kHexLower[b[i - 1] >> 4]);
        r.push_back(kHexLower[b[i - 1] & 15]);
    }
    return r;
}

std::string toOctString(const void* bytes, int32_t count)
{
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    int32_t n = b ? count : 0;
    // High zero bytes add nothing to the number; without them the loop below has less to do.
    while (n > 0 && b[n - 1] == 0)
        --n;
    std::string digits; // least significant first
    uint32_t acc = 0;
    int bits = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Up to two bits left from earlier bytes wait in `acc`, and the new byte goes in above
        // them. For {0xFF, 0x01} the first byte yields 7, 7 and leaves 3; the second makes that 7,
        // so the text is "777".
        acc |= static_cast<uint32_t>(b[i]) << bits;
        bits += 8;
        while (bits >= 3) {
            digits.push_back(static_cast<char>('0' + (acc & 7)));
            acc >>= 3;
            bits -= 3;
        }
    }
    if (acc)
        digits.push_back(static_cast<char>('0' + acc));
    // The back of `digits` is the most significant end, so this strips leading zeros. A zero
    // number loses all its digits and is given as "0" below.
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (digits.empty())
        return "0";
    return std::string(digits.rbegin(), digits.rend());
}

// Fixed width of three digits, so 255 gives "377" and 7 gives "007". The top digit holds only two
// bits and stays within 0 to 3, the range octTripleToInt() accepts.
std::string toOctChar(uint8_t b)
{
    std::string r(3, '0');
    r[0] = static_cast<char>('0' + (b >> 6));
    r[1] = static_cast<char>('0' + ((b >> 3) & 7));
    r[2] = static_cast<char>('0' + (b & 7));
    return r;
}

// ---- texts to bytes ------------------------------------------------------------

ByteVector fromHexString(const std::string& text)
{
    if (text.empty())
        return {};
    std::string s = hexDigitsPadded(text);
    ByteVector v(s.size() / 2, 0);
    for (size_t i = 0; i < s.size(); ++i) {
        int d = hexDigitValue(static_cast<unsigned char>(s[i]));
        if (d < 0) {
            // Keeps a byte whose high half is already stored: "123g" stops at i = 3 and gives
            // {0x12, 0x30}, while "12g4" stops at i = 2 and gives {0x12}.
            v.resize((i + 1) / 2);
            break;
        }
        if (i % 2 == 0)
            v[i / 2] = static_cast<uint8_t>(d << 4);
        else
            v[i / 2] = static_cast<uint8_t>(v[i / 2] | d);
    }
    return v;
}

ByteVector fromHexNumber(const std::string& text)
{
    if (text.empty())
        return {};
    std::string s = hexDigitsPadded(text);
    const size_t n = s.size();
    ByteVector v(n / 2, 0);
    // Runs from the last digit, so the least significant byte comes first in the result. A bad
    // character therefore cuts off what stands to its left, not to its right.
    for (size_t i = n; i > 0; --i) {
        size_t pos = i - 1;
        int d = hexDigitValue(static_cast<unsigned char>(s[pos]));
        if (d < 0) {
            v.resize((n - pos) / 2);
            break;
        }
        size_t byte = (n - 1 - pos) / 2;
        // The padded length is even, so an odd position is the low half of its byte and is met
        // first; it can assign, while the high half must be merged in.
        if (pos % 2 == 1)
            v[byte] = static_cast<uint8_t>(d);
        else
            v[byte] = static_cast<uint8_t>(v[byte] | (d << 4));
    }
    return v;
}

ByteVector fromOctNumber(const std::string& text)
{
    const size_t n = text.size();
    // Three bits per digit, rounded up to whole bytes: "777" needs 9 bits and gets 2 bytes, {0xFF,
    // 0x01}.
    ByteVector v((n * 3 + 7) / 8, 0);
    for (size_t k = 0; k < n; ++k) {
        unsigned char c = static_cast<unsigned char>(text[n - 1 - k]);
        unsigned d = (c >= '0' && c <= '7') ? unsigned(c - '0') : 0u;
        size_t bit = 3 * k;
        // The three bits may straddle a byte boundary.
        unsigned shifted = d << (bit % 8);
        v[bit / 8] = static_cast<uint8_t>(v[bit / 8] | (shifted & 0xFF));
        // The carry is nonzero only when set bits cross into the next byte. In "777" the third
        // digit starts at bit 6: 7 << 6 is 0x1C0, so 0xC0 stays here and 1 moves on. The bound
        // guards the end of the vector.
        if ((shifted >> 8) && bit / 8 + 1 < v.size())
            v[bit / 8 + 1] = static_cast<uint8_t>(v[bit / 8 + 1] | (shifted >> 8));
    }
    return v;
}

ByteVector fromBinBits(const std::string& text)
{
    const size_t n = text.size();
    ByteVector v((n + 7) / 8, 0);
    for (size_t i = 0; i < n; ++i)
        if (text[i] == '1')
            v[i / 8] = static_cast<uint8_t>(v[i / 8] | (1u << (i % 8)));
    return v;
}

// Reversing puts the last character, the least significant digit, at bit 0: "110" gives the byte
// 6.
ByteVector fromBinNumber(const std::string& text)
{
    return fromBinBits(std::string(text.rbegin(), text.rend()));
}

// ---- texts to numbers ----------------------------------------------------------------

int64_t hexToInt64(const std::string& text)
{
    size_t i = 0;
    // Leading zeros do not change the value, and a text of zeros alone, or an empty one, returns 0
    // at once.
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size())
        return 0;
    return firstEightBytes(fromHexNumber(text.substr(i)));
}

int64_t octToInt64(const std::string& text)
{
    if (text.empty())
        return 0;
    return firstEightBytes(fromOctNumber(text));
}

int64_t binToInt64(const std::string& text)
{
    if (text.empty())
        return 0;
    return firstEightBytes(fromBinNumber(text));
}

double hexToDouble(const std::string& text) { return radixToDouble(text, 4, hexToInt64); }

double binToDouble(const std::string& text) { return radixToDouble(text, 1, binToInt64); }

int hexPairToInt(const std::string& text)
{
    if (text.size() != 2)
        throw std::runtime_error("[" + text + "] is not a hexstr!");
    // Letters run on past 'f', so 'z' is 35 and "1g" gives 16 + 16 = 32. A character that is
    // neither digit nor letter counts as its byte code.
    auto value = [](unsigned char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'Z')
            return c - 'A' + 10;
        return int(c);
    };
    return 16 * value(static_cast<unsigned char>(text[0])) + value(static_cast<unsigned char>(text[1]));
}

int octTripleToInt(const std::string& text)
{
    // A first digit of at most 3 keeps the result within a byte: "377" gives 192 + 56 + 7 = 255.
    if (text.size() != 3 || text[0] < '0' || text[0] > '3' || text[1] < '0' || text[1] > '7' || text[2] < '0' ||
        text[2] > '7')
        throw std::runtime_error("[" + text + "] is not a octstr!");
    return 64 * (text[0] - '0') + 8 * (text[1] - '0') + (text[2] - '0');
}

// ---- 64-bit integers to text -----------------------------------------------------------

std::string toHexInt(int64_t v) { return radixInt(v, "0x", 4); }
std::string toOctInt(int64_t v) { return radixInt(v, "0c", 3); }
std::string toBinInt(int64_t v) { return radixInt(v, "0b", 1); }

std::string doubleToString(double v, int32_t q)
{
    if (std::isnan(v))
        return "Nan";
    if (std::isinf(v))
        return "Inf";
    if (v == 0)
        return "0";
    bool negative = v < 0;
    v = std::fabs(v);
    int p;
    if (v > 10) {
        // Counts the divisions by ten that bring the value down to 10 or less: 12345 gives e = 4.
        // With q = -1 the precision is then max(4, 11) = 11 significant digits; with q = 2 it is 4
        // + 2 = 6. Both are capped at 15.
        int e = 0;
        for (double t = v; t > 10; t /= 10)
            ++e;
        p = q < 0 ? std::min(std::max(e, 15 - e), 15) : std::min(e + q, 15);
    } else {
        p = q == -1 ? 15 : q;
    }
    std::string r = format("%.*g", p, v);
    return negative ? "-" + r : r;
}

} // namespace xstd

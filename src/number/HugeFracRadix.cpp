// Radix converters for fraction digits.

#include "HugeFracRadix.h"

#include <algorithm>
#include <cmath>

#include "HugeKernels.h"
#include "HugeRadix.h"
#include "XCancel.h"

namespace huge {

namespace {


// A digit character's value in radix 2, 8 or 10; characters that are no
// digit of the radix count as 0.
inline unsigned decimalValue(char c, unsigned radix)
{
    unsigned v = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
    return v < radix ? v : 0;
}

inline unsigned hexValue(char c)
{
    uint8_t v = hexDigits2.values[static_cast<uint8_t>(c)];
    return v == 255 ? 0 : v;
}

// Steps shared by every parse: an empty text, one sign and the radix
// prefix. Returns false when no digits are left.
bool stripDigits(std::string& t, char prefixLower)
{
    if (t.empty())
        return false;
    if (t[0] == '+' || t[0] == '-')
        t.erase(0, 1);
    if (t.empty())
        return false;
    if (prefixLower && t.size() >= 2 && t[0] == '0' &&
        (t[1] == prefixLower || t[1] == prefixLower - 'a' + 'A')) {
        t.erase(0, 2);
        if (t.empty())
            return false;
    }
    return true;
}

// Writes a byte at position i counted from the top of the block; false when
// the block is full.
inline bool putTopByte(uint64_t* limbs, uint64_t m, uint64_t i, uint8_t byte)
{
    if (i >= 8 * m)
        return false;
    uint64_t limb = m - 1 - i / 8;
    unsigned shift = static_cast<unsigned>(56 - 8 * (i % 8));
    limbs[limb] |= static_cast<uint64_t>(byte) << shift;
    return true;
}

// Rounds to nearest, halves away from zero.
inline int64_t roundHalfAway(double v)
{
    return static_cast<int64_t>(std::llround(v));
}

}  // namespace

// ---------------------------------------------------------------------------
// base

XRadixMantissa::XRadixMantissa(const uint64_t* src, int n)
{
    if (n > 0) {
        limbs.resize(static_cast<uint64_t>(n), false);
        limbCopy(limbs.limbs(), src, static_cast<uint64_t>(n));
    }
}

bool XRadixMantissa::isEmpty() const
{
    return size() == 0;
}

void XRadixMantissa::clear()
{
    limbs.release();
}

int64_t XRadixMantissa::bitLength() const
{
    uint64_t m = size();
    if (m == 0)
        return 0;
    return static_cast<int64_t>(64 * m - limbCountTrailingZeros(data(), m));
}

void XRadixMantissa::assign(uint64_t word)
{
    limbs.resize(1, false);
    limbs.limbs()[0] = word;
}

void XRadixMantissa::assign(const uint64_t* src, int n)
{
    if (n <= 0) {
        clear();
        return;
    }
    limbs.resize(static_cast<uint64_t>(n), false);
    limbCopy(limbs.limbs(), src, static_cast<uint64_t>(n));
}

void XRadixMantissa::copyTo(uint64_t* dst, int n) const
{
    if (n <= 0)
        return;
    uint64_t un = static_cast<uint64_t>(n);
    limbZero(dst, un);
    uint64_t m = size();
    if (m == 0)
        return;
    if (m > un)
        limbCopy(dst, data() + (m - un), un);
    else
        limbCopy(dst + (un - m), data(), m);
}

uint8_t XRadixMantissa::topByte(uint64_t i) const
{
    uint64_t m = size();
    if (i >= 8 * m)
        return 0;
    uint64_t limb = m - 1 - i / 8;
    unsigned shift = static_cast<unsigned>(56 - 8 * (i % 8));
    return static_cast<uint8_t>(data()[limb] >> shift);
}

std::string XRadixMantissa::group(const std::string& digits, const XFormatRule& rule) const
{
    std::string t = digits;
    if (rule.trimmant || rule.mantissa < 1) {
        size_t end = t.find_last_not_of('0');
        t.erase(end == std::string::npos ? 0 : end + 1);
    } else {
        t.resize(static_cast<size_t>(rule.mantissa), '0');
    }
    if (rule.breakchar == 0)
        return t;
    size_t g = rule.breakSize();
    if (g == 0)
        return t;
    std::string out;
    out.reserve(t.size() + t.size() / g + 1);
    for (size_t i = 0; i < t.size(); i += g) {
        if (i != 0)
            out.push_back(static_cast<char>(rule.breakchar));
        out.append(t, i, g);
    }
    return out;
}

// ---------------------------------------------------------------------------
// radix 2

XRadixMantissa& XRadixMantissa2::parse(const std::string& text, int prec)
{
    std::string t = text;
    if (!stripDigits(t, 'b')) {
        clear();
        return *this;
    }
    t.append((8 - t.size() % 8) % 8, '0');
    uint64_t L = t.size();
    uint64_t m = prec > 0 ? static_cast<uint64_t>(prec) : (L + 63) / 64;
    limbs.resize(m, false);
    uint64_t* d = limbs.limbs();
    limbZero(d, m);
    for (uint64_t i = 0; i < L / 8; ++i) {
        unsigned byte = 0;
        for (unsigned j = 0; j < 8; ++j)
            byte = (byte << 1) | decimalValue(t[8 * i + j], 2);
        if (!putTopByte(d, m, i, static_cast<uint8_t>(byte)))
            break;
    }
    // keep the limbs above the zero limbs at the bottom
    uint64_t k = 0;
    while (k < m && d[k] == 0)
        ++k;
    if (k == m) {
        clear();
    } else if (k > 0) {
        HugeLimbs kept;
        kept.resize(m - k, false);
        limbCopy(kept.limbs(), d + k, m - k);
        limbs = std::move(kept);
    }
    return *this;
}

std::string XRadixMantissa2::format(const XFormatRule& rule) const
{
    int64_t L = bitLength();
    if (L == 0)
        return group("0", rule);
    uint64_t wanted = rule.mantissa < 1 ? static_cast<uint64_t>(L) : static_cast<uint64_t>(rule.mantissa);
    uint64_t bytes = static_cast<uint64_t>(L + 7) / 8;
    std::string t;
    t.reserve(std::min<uint64_t>(wanted, 8 * bytes) + 8);
    for (uint64_t i = 0; i < bytes && t.size() < wanted; ++i) {
        uint8_t b = topByte(i);
        for (int bit = 7; bit >= 0; --bit)
            t.push_back(static_cast<char>('0' + ((b >> bit) & 1)));
    }
    return group(t, rule);
}

// ---------------------------------------------------------------------------
// radix 8

XRadixMantissa& XRadixMantissa8::parse(const std::string& text, int prec)
{
    std::string t = text;
    if (!stripDigits(t, 'c')) {
        clear();
        return *this;
    }
    t.append((8 - t.size() % 8) % 8, '0');
    uint64_t L = t.size();
    uint64_t m = prec > 0 ? static_cast<uint64_t>(prec) : (3 * L + 63) / 64;
    limbs.resize(m, false);
    uint64_t* d = limbs.limbs();
    limbZero(d, m);
    uint64_t pos = 0;
    for (uint64_t i = 0; i < L / 8; ++i) {
        uint32_t w = 0;
        for (unsigned j = 0; j < 8; ++j)
            w = (w << 3) | decimalValue(t[8 * i + j], 8);
        if (!putTopByte(d, m, pos++, static_cast<uint8_t>(w >> 16)) ||
            !putTopByte(d, m, pos++, static_cast<uint8_t>(w >> 8)) ||
            !putTopByte(d, m, pos++, static_cast<uint8_t>(w)))
            break;
    }
    return *this;
}

std::string XRadixMantissa8::format(const XFormatRule& rule) const
{
    int64_t L = bitLength();
    if (L == 0)
        return group("0", rule);
    uint64_t wanted = rule.mantissa < 1 ? static_cast<uint64_t>(L + 2) / 3 : static_cast<uint64_t>(rule.mantissa);
    uint64_t bytes = static_cast<uint64_t>(L + 7) / 8;
    std::string t;
    for (uint64_t i = 0; i < bytes; i += 3) {
        if (t.size() >= wanted)
            break;
        uint32_t w = static_cast<uint32_t>(topByte(i)) << 16;
        if (i + 1 < bytes)
            w |= static_cast<uint32_t>(topByte(i + 1)) << 8;
        if (i + 2 < bytes)
            w |= topByte(i + 2);
        for (int s = 21; s >= 0; s -= 3)
            t.push_back(static_cast<char>('0' + ((w >> s) & 7)));
    }
    return group(t, rule);
}

// ---------------------------------------------------------------------------
// radix 10

// Digits are taken from the last to the first, each one dividing the
// fraction read so far (with the digit above the point) by ten. Runs of up
// to 19 digits are divided in one step by the matching power of ten: nested
// truncating divisions equal one division by their product, so the limbs
// are the same as digit by digit.
XRadixMantissa& XRadixMantissa10::parse(const std::string& text, int prec)
{
    std::string t = text;
    if (!stripDigits(t, 0)) {
        clear();
        return *this;
    }
    uint64_t L = t.size();
    uint64_t n = prec > 0 ? static_cast<uint64_t>(prec)
                          : static_cast<uint64_t>(roundHalfAway(static_cast<double>(L) * 3.321928) + 63) / 64;
    if (n == 0) {
        clear();
        return *this;
    }
    HugeLimbs work;
    work.resize(n + 2, false);
    uint64_t* w = work.limbs();
    limbZero(w, n + 2);
    uint64_t end = L;
    while (end > 0) {
        uint64_t start = end >= 19 ? end - 19 : 0;
        uint64_t chunk = 0, scale = 1;
        for (uint64_t i = start; i < end; ++i) {
            chunk = chunk * 10 + decimalValue(t[i], 10);
            scale *= 10;
        }
        w[n] = chunk;
        limbDiv1(w, w, n + 1, scale);
        end = start;
    }
    uint64_t k = 0;
    while (k < n && w[k] == 0)
        ++k;
    if (k == n) {
        clear();
        return *this;
    }
    HugeLimbs out;
    out.resize(n - k, false);
    limbCopy(out.limbs(), w + k, n - k);
    limbs = std::move(out);
    return *this;
}

std::string XRadixMantissa10::format(const XFormatRule& rule) const
{
    uint64_t m = size();
    if (m == 0)
        return "0" + std::string(rule.zeroMantissa());
    int64_t L = bitLength();
    int64_t d = rule.mantissa >= 0 ? rule.mantissa : roundHalfAway(static_cast<double>(L) * 0.30103);
    if (d == 0)
        d = 1;
    // One limb above the fraction: a pooled block could not hold it for a
    // fraction of the largest float, and every float must print.
    std::vector<uint64_t> work(m + 1);
    uint64_t* w = work.data();
    limbCopy(w, data(), m);
    w[m] = 0;
    std::string t;
    t.reserve(static_cast<size_t>(d));
    for (int64_t i = 0; i < d; ++i) {
        limbMul1(w, w, m, 10);
        t.push_back(static_cast<char>('0' + w[m]));
        w[m] = 0;
    }
    return group(t, rule);
}

int64_t XRadixMantissa10::digitsFor(int64_t bits)
{
    return roundHalfAway(static_cast<double>(bits) * 0.30103);
}

std::vector<uint8_t> XRadixMantissa10::toDigits(const XFormatRule& rule, int64_t bits) const
{
    std::vector<uint8_t> out;
    uint64_t m = size();
    if (m == 0)
        return out;
    int64_t c = rule.mantissa >= 0 ? rule.mantissa : std::min<int64_t>(digitsFor(bits), bitLength());
    if (c < 0)
        c = 0;
    uint64_t count = static_cast<uint64_t>(c) + 1;
    out.resize(count);
    // One limb above the fraction: a pooled block could not hold it for a
    // fraction of the largest float, and every float must print.
    std::vector<uint64_t> work(m + 1);
    uint64_t* w = work.data();
    limbCopy(w, data(), m);
    w[m] = 0;
    // Multiplying the exact fraction by 10^19 yields the next 19 digits as
    // the limb above it, the same digits that 19 multiplications by ten
    // give. Zero limbs at the bottom stay zero and are skipped.
    uint64_t lo = 0;
    uint64_t done = 0;
    while (done < count) {
        while (lo < m && w[lo] == 0)
            ++lo;
        if (lo == m)
            break;  // the fraction is used up: the remaining digits are 0
        uint64_t take = std::min<uint64_t>(19, count - done);
        uint64_t scale = 1;
        for (uint64_t i = 0; i < take; ++i)
            scale *= 10;
        limbMul1(w + lo, w + lo, m - lo, scale);
        // A pass over the whole fraction for every 19 digits: the digits of
        // the largest floats take long enough to be worth a stop.
        xstd::XCancel::charge(static_cast<int64_t>(m - lo));
        xstd::XCancel::tick();
        uint64_t chunk = w[m];
        w[m] = 0;
        for (uint64_t i = take; i-- > 0;) {
            out[done + i] = static_cast<uint8_t>(chunk % 10);
            chunk /= 10;
        }
        done += take;
    }
    return out;
}

// ---------------------------------------------------------------------------
// radix 16

XRadixMantissa& XRadixMantissa16::parse(const std::string& text, int prec)
{
    std::string t = text;
    if (!stripDigits(t, 'x')) {
        clear();
        return *this;
    }
    if (t.size() % 2)
        t.push_back('0');
    uint64_t L = t.size();
    uint64_t m = prec > 0 ? static_cast<uint64_t>(prec) : (L / 2 + 7) / 8;
    limbs.resize(m, false);
    uint64_t* d = limbs.limbs();
    if (m == 0)
        return *this;
    limbZero(d, m);
    for (uint64_t i = 0; i < L / 2; ++i) {
        unsigned byte = (hexValue(t[2 * i]) << 4) | hexValue(t[2 * i + 1]);
        if (!putTopByte(d, m, i, static_cast<uint8_t>(byte)))
            break;
    }
    return *this;
}

std::string XRadixMantissa16::format(const XFormatRule& rule) const
{
    int64_t L = bitLength();
    if (L == 0)
        return "0";
    uint64_t chars = static_cast<uint64_t>(L + 3) / 4;
    std::string t;
    t.reserve(chars);
    for (uint64_t i = 0; t.size() < chars; ++i) {
        uint8_t b = topByte(i);
        t.push_back(hexDigits2.digits[b >> 4]);
        if (t.size() < chars)
            t.push_back(hexDigits2.digits[b & 15]);
    }
    return group(t, rule);
}

}  // namespace huge

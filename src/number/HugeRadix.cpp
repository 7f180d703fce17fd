// Radix converters for integer digits.

#include "HugeRadix.h"

#include <algorithm>
#include <cstring>

#include "HugeKernels.h"
#include "HugeScratch.h"
#include "HugeTuning.h"

namespace huge {

const XRadixDigits<16> hexDigits;
const XRadixDigits<16> hexDigits2;

namespace {

typedef unsigned __int128 u128;

// 10^19 is the largest power of ten below 2^64. Its top bit is set, so it
// serves as a normalised divisor with a precomputed reciprocal as it is.
constexpr uint64_t kTen19 = 10000000000000000000ULL;
constexpr uint64_t kTen19Inv = static_cast<uint64_t>(~static_cast<u128>(0) / kTen19);  // floor((2^128-1)/d) - 2^64
constexpr size_t kChunkDigits = 19;

static_assert(kTen19 >> 63, "10^19 must be normalised");

// Quotient and remainder of (hi, lo) by 10^19, hi < 10^19, through the
// precomputed reciprocal (two multiplications, no hardware division).
inline uint64_t divTen19(uint64_t hi, uint64_t lo, uint64_t& rem)
{
    u128 p = static_cast<u128>(kTen19Inv) * hi;
    p += (static_cast<u128>(hi) << 64) | lo;
    uint64_t q1 = static_cast<uint64_t>(p >> 64) + 1;
    const uint64_t q0 = static_cast<uint64_t>(p);
    uint64_t r = lo - q1 * kTen19;
    if (r > q0) {
        --q1;
        r += kTen19;
    }
    if (r >= kTen19) {
        ++q1;
        r -= kTen19;
    }
    rem = r;
    return q1;
}

// a[0..n) /= 10^19 in place; returns the remainder.
uint64_t divArrayTen19(uint64_t* a, uint64_t n)
{
    uint64_t r = 0;
    for (uint64_t i = n; i-- > 0;)
        a[i] = divTen19(r, a[i], r);
    return r;
}

// a[0..n) = a * 10^19 + add; returns the carry limb.
uint64_t mulAddTen19(uint64_t* a, uint64_t n, uint64_t add)
{
    uint64_t carry = add;
    for (uint64_t i = 0; i < n; ++i) {
        const u128 t = static_cast<u128>(a[i]) * kTen19 + carry;
        a[i] = static_cast<uint64_t>(t);
        carry = static_cast<uint64_t>(t >> 64);
    }
    return carry;
}

// Writes the `count` low decimal digits of v ending just before `end`.
inline void writeDigits(char* end, uint64_t v, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
    }
}

inline uint64_t readDigits(const char* p, size_t count)
{
    uint64_t v = 0;
    for (size_t i = 0; i < count; ++i)
        v = v * 10 + static_cast<uint64_t>(p[i] - '0');
    return v;
}

uint64_t significant(const uint64_t* a, uint64_t n)
{
    while (n > 0 && a[n - 1] == 0)
        --n;
    return n;
}

HugeInteger integerFromLimbs(const uint64_t* a, uint64_t n)
{
    HugeInteger x;
    n = significant(a, n);
    if (n == 0)
        return x;
    x.resize(n, false);
    limbCopy(x.limbs(), a, n);
    return x;
}

// The powers 5^(19 * 2^k), built by squaring as far as a conversion needs.
// 10^N is 5^N 2^N: multiplying by the odd part and shifting by N bits
// works on numbers about 30 per cent shorter than 10^N. Each thread keeps
// them for the next text (see trimPowerCaches).
class FivePowers
{
public:
    const std::vector<uint64_t>& operator[](size_t k)
    {
        if (m_powers.empty())
            m_powers.push_back(std::vector<uint64_t>{19073486328125ULL});  // 5^19
        while (m_powers.size() <= k) {
            const std::vector<uint64_t>& p = m_powers.back();
            std::vector<uint64_t> sq(2 * p.size());
            limbSqr(sq.data(), p.data(), p.size());
            sq.resize(significant(sq.data(), sq.size()));
            m_powers.push_back(std::move(sq));
        }
        return m_powers[k];
    }

    uint64_t limbCount() const
    {
        uint64_t n = 0;
        for (const auto& p : m_powers)
            n += p.size();
        return n;
    }

    void clear() { m_powers.clear(); }

private:
    std::vector<std::vector<uint64_t>> m_powers;
};

// The powers 10^(19 * 2^k) for the text, built by squaring as far as a
// conversion needs and kept shifted up to their top bit (the divisor form).
// The text divides by each power once at the top and many times further
// down: from its second use on, a long power keeps its reciprocal, which
// saves computing one for every division.
class TenPowers
{
public:
    struct Power
    {
        std::vector<uint64_t> normal;  // 10^N << shift
        unsigned shift = 0;
        std::vector<uint64_t> inverse;  // limbInvertApprox of normal, or empty
        int uses = 0;
    };

    Power& operator[](size_t k)
    {
        while (m_normal.size() <= k) {
            if (m_normal.empty()) {
                m_plain.assign(1, kTen19);
            } else {
                std::vector<uint64_t> sq(2 * m_plain.size());
                limbSqr(sq.data(), m_plain.data(), m_plain.size());
                sq.resize(significant(sq.data(), sq.size()));
                m_plain = std::move(sq);
            }
            const std::vector<uint64_t>& p = m_plain;
            Power w;
            w.shift = static_cast<unsigned>(limbCountLeadingZeros(p.data(), p.size()) % 64);
            w.normal.resize(p.size());
            if (w.shift)
                limbShlSmallTo(w.normal.data(), p.data(), p.size(), w.shift);
            else
                limbCopy(w.normal.data(), p.data(), p.size());
            m_normal.push_back(std::move(w));
        }
        return m_normal[k];
    }

    // The reciprocal of power k for a division by it, or null where the
    // division does better without.
    const uint64_t* inverseFor(size_t k)
    {
        Power& w = (*this)[k];
        const uint64_t n = w.normal.size();
        if (++w.uses < 2 || n < kRadixInverseLimbs)
            return nullptr;
        if (w.inverse.empty()) {
            w.inverse.resize(n + 1);
            limbInvertApprox(w.inverse.data(), w.normal.data(), n);
        }
        return w.inverse.data();
    }

    uint64_t limbCount() const
    {
        uint64_t n = m_plain.size();
        for (const Power& p : m_normal)
            n += p.normal.size() + p.inverse.size();
        return n;
    }

    void clear()
    {
        m_plain.clear();
        m_normal.clear();
    }

private:
    std::vector<uint64_t> m_plain;  // the last power, unshifted
    std::vector<Power> m_normal;
};

// Each thread keeps its powers (and reciprocals) between texts, as long
// numbers are usually written and read many at a time; a cache grown
// beyond kRadixCacheLimbs by an unusually long text is dropped after it.
thread_local FivePowers fivePowers;
thread_local TenPowers tenPowers;

void trimPowerCaches()
{
    if (fivePowers.limbCount() > kRadixCacheLimbs)
        fivePowers.clear();
    if (tenPowers.limbCount() > kRadixCacheLimbs)
        tenPowers.clear();
}

// Writes exactly `width` digits of the value a[0..n) (< 10^width) ending at
// out + width, zero-padded on the left.
void formatBase(const uint64_t* a, uint64_t n, char* out, size_t width)
{
    uint64_t t[kRadixBaseLimbs];
    n = significant(a, n);
    std::memcpy(t, a, n * sizeof(uint64_t));
    char* p = out + width;
    while (n > 0) {
        const uint64_t r = divArrayTen19(t, n);
        n = significant(t, n);
        const size_t room = static_cast<size_t>(p - out);
        const size_t count = n > 0 ? kChunkDigits : std::min(room, kChunkDigits);
        writeDigits(p, r, count);
        p -= count;
    }
    std::memset(out, '0', static_cast<size_t>(p - out));
}

// Writes exactly 19 * 2^k digits of the value x[0..n) (< 10^(19 * 2^k)) at
// out: x = q 10^N + r with N = 19 * 2^(k-1), q and r written in halves.
void formatRecursive(const uint64_t* x, uint64_t n, size_t k, TenPowers& powers, char* out)
{
    const size_t width = kChunkDigits << k;
    n = significant(x, n);
    if (k == 0 || n <= kRadixBaseLimbs) {
        formatBase(x, n, out, width);
        return;
    }
    const TenPowers::Power& p = powers[k - 1];
    const uint64_t nv = p.normal.size();
    if (n < nv) {
        // Below the power: the top half is all zeros.
        std::memset(out, '0', width / 2);
        formatRecursive(x, n, k - 1, powers, out + width / 2);
        return;
    }
    // x 2^shift < 10^N p.normal fits 2 nv limbs with its top half below
    // p.normal: a quotient of at most nv limbs. Near that size the division
    // is taken as a full block, which can use the power's reciprocal.
    HugeScratch num(2 * nv + 1);
    uint64_t* w = num.get();
    if (p.shift)
        limbShlSmallToExt(w, x, n, p.shift);
    else
        limbCopyZeroExtend(w, n + 1, x, n);
    limbZero(w + n + 1, 2 * nv - n);
    uint64_t wn = std::max(significant(w, n + 1), nv);
    const uint64_t* inv = nullptr;
    if (wn + 2 >= 2 * nv) {
        wn = 2 * nv;
        inv = powers.inverseFor(k - 1);
    }
    HugeScratch q(wn - nv + 1);
    q.get()[wn - nv] = limbDivRemFast(q.get(), w, wn, p.normal.data(), nv, inv);
    if (p.shift)
        limbShrSmall(w, nv, p.shift);
    formatRecursive(q.get(), wn - nv + 1, k - 1, powers, out);
    formatRecursive(w, nv, k - 1, powers, out + width / 2);
}

// The value of count decimal digits (count <= 19 * kRadixBaseLimbs).
HugeInteger parseBase(const char* s, size_t count)
{
    uint64_t t[kRadixBaseLimbs + 1];
    uint64_t n = 0;
    size_t first = count % kChunkDigits;
    if (first == 0)
        first = kChunkDigits;
    for (size_t pos = 0; pos < count;) {
        const size_t take = pos == 0 ? first : kChunkDigits;
        const uint64_t carry = mulAddTen19(t, n, readDigits(s + pos, take));
        if (carry != 0)
            t[n++] = carry;
        pos += take;
    }
    return integerFromLimbs(t, n);
}

HugeInteger parseRecursive(const char* s, size_t count, FivePowers& powers)
{
    while (count > 0 && *s == '0') {
        ++s;
        --count;
    }
    if (count <= kChunkDigits * kRadixBaseLimbs)
        return parseBase(s, count);
    // The largest block 19 * 2^k below the length splits it into a high
    // part of at most as many digits and a low part of exactly that many.
    size_t k = 0;
    while ((kChunkDigits << (k + 1)) < count)
        ++k;
    const size_t low = kChunkDigits << k;
    const HugeInteger hi = parseRecursive(s, count - low, powers);
    const HugeInteger lo = parseRecursive(s + (count - low), low, powers);
    const uint64_t nh = hi.significantLength();
    if (nh == 0)
        return lo;
    // (hi 5^low) 2^low + lo, built in plain scratch: the shifted product
    // may take a limb more than the largest block although the value fits.
    const std::vector<uint64_t>& p = powers[k];
    const uint64_t np = p.size();
    std::vector<uint64_t> prod(nh + np);
    limbMul(prod.data(), p.data(), np, hi.limbs(), nh);
    const uint64_t skip = low / 64, total = skip + nh + np + 1;
    const unsigned shift = static_cast<unsigned>(low % 64);
    std::vector<uint64_t> t(total, 0);
    if (shift)
        limbShlSmallToExt(t.data() + skip, prod.data(), nh + np, shift);
    else
        limbCopy(t.data() + skip, prod.data(), nh + np);
    const uint64_t nl = lo.significantLength();
    if (nl > 0)
        limbAddTo(t.data(), total, lo.limbs(), nl);
    return integerFromLimbs(t.data(), total);
}

// Bits b..b+width-1 of the value a[0..n) (zero beyond the top), width <= 8.
inline unsigned bitsAt(const uint64_t* a, uint64_t n, uint64_t b, unsigned width)
{
    const uint64_t i = b / 64;
    const unsigned s = static_cast<unsigned>(b % 64);
    uint64_t v = i < n ? a[i] >> s : 0;
    if (s + width > 64 && i + 1 < n)
        v |= a[i + 1] << (64 - s);
    return static_cast<unsigned>(v & ((1u << width) - 1));
}

// Writes the value of digit texts of radix 2^bits (digits given as values)
// into a zero-filled block of `limbCount` limbs, the last digit lowest.
void storeBits(uint64_t* d, uint64_t limbCount, const std::string& digits, unsigned bits, const uint8_t* values)
{
    uint64_t pos = 0;
    for (size_t i = digits.size(); i-- > 0; pos += bits) {
        const uint64_t v = values ? values[static_cast<uint8_t>(digits[i])] : static_cast<uint64_t>(digits[i] - '0');
        if (v == 0)
            continue;
        const uint64_t w = pos / 64;
        const unsigned s = static_cast<unsigned>(pos % 64);
        if (w < limbCount)
            d[w] |= v << s;
        if (s + bits > 64 && w + 1 < limbCount)
            d[w + 1] |= v >> (64 - s);
    }
}

// The digits after an optional sign and radix prefix, cut at the first
// character that is not a digit of the radix. `prefix` is the prefix letter
// in lower case (0 for none).
// Where the digits of text start (after a sign and the prefix) and how many
// there are.
size_t digitSpan(const std::string& text, char prefix, int radix, size_t& start)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (prefix && i + 1 < text.size() && text[i] == '0' && (text[i + 1] | 0x20) == prefix)
        i += 2;
    size_t j = i;
    while (j < text.size()) {
        const uint8_t c = static_cast<uint8_t>(text[j]);
        if (radix == 16 ? hexDigits.values[c] == 255 : (c < '0' || c >= '0' + radix))
            break;
        ++j;
    }
    start = i;
    return j - i;
}

std::string digitText(const std::string& text, char prefix, int radix)
{
    size_t start = 0;
    const size_t count = digitSpan(text, prefix, radix, start);
    return text.substr(start, count);
}

// The digits of a radix-2^k text and the limbs its block takes. Leading
// zeros widen the block, as many as the digits ask (a 17-digit hexadecimal
// text gives two limbs), while a block holds that width; a text wider than
// every block is read by its value, as a decimal one is: its leading zeros
// are dropped, and only significant digits can pass the size limit.
template <class LimbsOf>
uint64_t widthOf(std::string& digits, LimbsOf limbsOf)
{
    const uint64_t n = limbsOf(digits.size());
    if (n < kHugeLimbLimit)
        return n;
    const size_t first = digits.find_first_not_of('0');
    digits.erase(0, first == std::string::npos ? digits.size() - 1 : first);
    return limbsOf(digits.size());
}

} // namespace

// ---- the shared operations ----------------------------------------------

XRadixInt::XRadixInt(const uint64_t* src, int n)
{
    assign(src, n);
}

bool XRadixInt::isEmpty() const
{
    return limbs.size() == 0;
}

void XRadixInt::clear()
{
    limbs.release();
}

int64_t XRadixInt::bitLength() const
{
    const uint64_t n = size();
    if (n == 0)
        return 0;
    return static_cast<int64_t>(64 * n - limbCountLeadingZeros(data(), n));
}

void XRadixInt::assign(uint64_t word)
{
    limbs.resize(1, false);
    limbs[0] = word;
}

void XRadixInt::assign(const uint64_t* src, int n)
{
    if (n <= 0) {
        limbs.resize(0, false);
        return;
    }
    limbs.resize(static_cast<uint64_t>(n), false);
    limbCopy(limbs.limbs(), src, static_cast<uint64_t>(n));
}

void XRadixInt::store(const uint64_t* src, uint64_t n)
{
    if (n == 0) {
        clear();
        return;
    }
    limbs.resize(n, false);
    limbCopy(limbs.limbs(), src, n);
}

void XRadixInt::copyTo(uint64_t* dst, int n, bool top) const
{
    if (n <= 0)
        return;
    limbZero(dst, static_cast<uint64_t>(n));
    const uint64_t m = size();
    if (m == 0)
        return;
    const uint64_t un = static_cast<uint64_t>(n);
    if (m <= un)
        limbCopy(dst, data(), m);
    else
        limbCopy(dst, data() + (top ? m - un : 0), un);
}

std::string XRadixInt::group(const std::string& digits, const XFormatRule& rule) const
{
    if (digits.empty())
        return "0";
    if (rule.breakchar == 0)
        return digits;
    const size_t g = rule.breakSize();
    const size_t len = digits.size();
    std::string out;
    out.reserve(len + len / g + 1);
    size_t head = len % g;
    if (head == 0)
        head = g;
    out.append(digits, 0, head);
    for (size_t i = head; i < len; i += g) {
        out.push_back(static_cast<char>(rule.breakchar));
        out.append(digits, i, g);
    }
    return out;
}

// ---- radix 2 --------------------------------------------------------------

XRadixInt& XRadixInt2::parse(const std::string& text)
{
    std::string digits = digitText(text, 'b', 2);
    if (digits.empty()) {
        clear();
        return *this;
    }
    const uint64_t n = widthOf(digits, [](uint64_t count) { return ((count + 7) / 8 * 8 + 63) / 64; });
    limbs.resize(n, false);
    limbs.zeroLimbs();
    storeBits(limbs.limbs(), n, digits, 1, nullptr);
    return *this;
}

std::string XRadixInt2::format(const XFormatRule& rule) const
{
    const int64_t bits = bitLength();
    if (bits == 0)
        return "0";
    std::string out(static_cast<size_t>(bits), '0');
    for (int64_t b = 0; b < bits; ++b)
        if ((data()[b / 64] >> (b % 64)) & 1)
            out[static_cast<size_t>(bits - 1 - b)] = '1';
    return group(out, rule);
}

// ---- radix 8 --------------------------------------------------------------

XRadixInt& XRadixInt8::parse(const std::string& text)
{
    std::string digits = digitText(text, 'c', 8);
    if (digits.empty()) {
        clear();
        return *this;
    }
    const uint64_t n = widthOf(digits, [](uint64_t count) { return (3 * ((count + 7) / 8 * 8) + 63) / 64; });
    limbs.resize(n, false);
    limbs.zeroLimbs();
    storeBits(limbs.limbs(), n, digits, 3, nullptr);
    return *this;
}

std::string XRadixInt8::format(const XFormatRule& rule) const
{
    const int64_t bits = bitLength();
    if (bits == 0)
        return group("0", rule);
    const uint64_t count = (static_cast<uint64_t>(bits) + 2) / 3;
    std::string out(count, '0');
    for (uint64_t i = 0; i < count; ++i)
        out[count - 1 - i] = static_cast<char>('0' + bitsAt(data(), size(), 3 * i, 3));
    return group(out, rule);
}

// ---- radix 16 -------------------------------------------------------------

XRadixInt& XRadixInt16::parse(const std::string& text)
{
    std::string digits = digitText(text, 'x', 16);
    if (digits.empty()) {
        clear();
        return *this;
    }
    const uint64_t n = widthOf(digits, [](uint64_t count) { return ((count + 1) / 2 + 7) / 8; });
    limbs.resize(n, false);
    limbs.zeroLimbs();
    storeBits(limbs.limbs(), n, digits, 4, hexDigits.values);
    return *this;
}

std::string XRadixInt16::format(const XFormatRule& rule) const
{
    const int64_t bits = bitLength();
    if (bits == 0)
        return "0";
    const uint64_t count = (static_cast<uint64_t>(bits) + 3) / 4;
    std::string out(count, '0');
    for (uint64_t i = 0; i < count; ++i)
        out[count - 1 - i] = hexDigits.digits[bitsAt(data(), size(), 4 * i, 4)];
    return group(out, rule);
}

// ---- radix 10 -------------------------------------------------------------

std::string decimalDigits(const uint64_t* a, uint64_t n)
{
    n = significant(a, n);
    if (n == 0)
        return "0";
    // Enough blocks of 19 digits for every value of n limbs, as a power of
    // two of blocks once the divide-and-conquer split is taken.
    size_t k = 0;
    std::string buf;
    if (n <= kRadixBaseLimbs) {
        buf.assign((n * 64 / 63 + 1) * kChunkDigits, '0');
        formatBase(a, n, &buf[0], buf.size());
    } else {
        // 10^(19 * 2^k) > 2^(63 * 2^k); take the first k whose power
        // exceeds every n-limb value.
        while ((uint64_t(63) << k) < 64 * n)
            ++k;
        buf.assign(kChunkDigits << k, '0');
        formatRecursive(a, n, k, tenPowers, &buf[0]);
        trimPowerCaches();
    }
    const size_t first = buf.find_first_not_of('0');
    return buf.substr(first == std::string::npos ? buf.size() - 1 : first);
}

HugeInteger decimalValue(const char* digits, size_t count)
{
    HugeInteger v = parseRecursive(digits, count, fivePowers);
    trimPowerCaches();
    return v;
}

XRadixInt& XRadixInt10::parse(const std::string& text)
{
    // Read in place: a copy of a long text costs more than its reading.
    size_t start = 0;
    const size_t count = digitSpan(text, 0, 10, start);
    const HugeInteger v = decimalValue(text.data() + start, count);
    store(v.limbs(), v.significantLength());
    return *this;
}

std::string XRadixInt10::format(const XFormatRule& rule) const
{
    if (size() == 0)
        return group("0", rule);
    return group(decimalDigits(data(), size()), rule);
}

std::vector<uint8_t> XRadixInt10::toDigits() const
{
    std::vector<uint8_t> out;
    if (size() == 0)
        return out;
    const std::string digits = decimalDigits(data(), size());
    out.reserve(digits.size());
    for (char c : digits)
        out.push_back(static_cast<uint8_t>(c - '0'));
    return out;
}

} // namespace huge

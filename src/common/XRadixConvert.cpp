// Radix conversion of digit arrays, decimal texts of byte numbers and
// fractions, digit grouping and number-text extraction.

#include <algorithm>
#include <vector>

#include "XRadix.h"

namespace xstd {

int32_t convertRadix(const uint8_t* src, int32_t n, uint8_t* dst, int32_t m, int32_t A, int32_t B)
{
    // Digits are stored in single bytes, so no base may exceed 256.
    if (!src || !dst || n <= 0 || m <= 0 || A < 2 || B < 2 || A > 256 || B > 256)
        return 0;
    while (n > 0 && src[n - 1] == 0)
        --n;
    if (n == 0)
        return 0;
    int32_t k = 0;
    // Takes the source digits from the most significant down and each time replaces dst by dst * A
    // + digit. For {44, 1} from base 256 to 10, dst first holds 1, then 1 * 256 + 44 = 300, stored
    // as 0, 0, 3. Old dst values enter the product, hence the need for a zero-filled buffer.
    for (int32_t i = n - 1; i >= 0; --i) {
        uint32_t carry = src[i];
        // Digits beyond the destination's count are cut off: the number is
        // kept modulo B^m and nothing is written past dst[m - 1].
        for (int32_t j = 0; j < m && (carry > 0 || j < k); ++j) {
            k = std::max(k, j + 1);
            uint32_t t = carry + static_cast<uint32_t>(dst[j]) * static_cast<uint32_t>(A);
            dst[j] = static_cast<uint8_t>(t % static_cast<uint32_t>(B));
            carry = t / static_cast<uint32_t>(B);
        }
    }
    // Cutting off high digits can leave zeros on top: 300 written into two decimal digits keeps 0,
    // 0 and returns 0.
    while (k > 0 && dst[k - 1] == 0)
        --k;
    return k;
}

std::string toDecString(const void* bytes, uint32_t count)
{
    if (!bytes || count == 0)
        return "0";
    // 256^n < 10^(2.41 n): three decimal digits per byte are enough.
    std::vector<uint8_t> digits(size_t(count) * 3 + 1, 0);
    int32_t k = convertRadix(static_cast<const uint8_t*>(bytes), static_cast<int32_t>(count), digits.data(),
                             static_cast<int32_t>(digits.size()), 256, 10);
    if (k == 0)
        return "0";
    std::string r;
    r.reserve(size_t(k));
    for (int32_t i = k - 1; i >= 0; --i)
        r.push_back(static_cast<char>('0' + digits[size_t(i)]));
    return r;
}

int32_t fromDecString(const std::string& text, uint8_t* dst, int32_t count)
{
    if (!dst)
        return 0;
    // The text has its most significant digit first, so it is reversed for convertRadix(). Any
    // character but a decimal digit counts as 0 and still holds its place. "300" gives the bytes
    // {44, 1} and returns 2.
    std::vector<uint8_t> digits(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[text.size() - 1 - i]);
        digits[i] = (c >= '0' && c <= '9') ? static_cast<uint8_t>(c - '0') : 0;
    }
    return convertRadix(digits.data(), static_cast<int32_t>(digits.size()), dst, count, 10, 256);
}

int32_t convertRadixFraction(const uint8_t* src, int32_t n, uint8_t* dst, int32_t m, int32_t A, int32_t B)
{
    if (!src || !dst || n <= 0 || m <= 0 || A < 2 || B < 2 || A > 256 || B > 256)
        return 0;
    // A working copy leaves the source untouched, and its wider elements are multiplied in place.
    std::vector<uint32_t> w(src, src + n);
    // Low zero digits stay zero under multiplication because no carry reaches them, so each round
    // can start at z.
    int32_t z = 0;
    while (z < n && w[size_t(z)] == 0)
        ++z;
    if (z == n)
        return 0;
    int32_t produced = 0, lastNonZero = 0;
    while (produced < m) {
        // Multiply the fraction by B; the integer part that comes out is the
        // next digit.
        uint32_t carry = 0;
        for (int32_t j = z; j < n - 1; ++j) {
            uint32_t t = w[size_t(j)] * uint32_t(B) + carry;
            w[size_t(j)] = t % uint32_t(A);
            carry = t / uint32_t(A);
        }
        // The carry out of the top digit is the integer part, so it becomes the output digit and
        // only the remainder stays. The byte fraction {128} gives 128 * 10 = 1280, that is digit 5
        // and remainder 0: 0.5.
        uint32_t t = w[size_t(n - 1)] * uint32_t(B) + carry;
        uint8_t digit = static_cast<uint8_t>(t / uint32_t(A));
        w[size_t(n - 1)] = t % uint32_t(A);
        dst[produced++] = digit;
        // Trailing zeros are written but not counted: {1} from base 256 to 10 with room for two
        // digits yields 0, 0 and returns 0.
        if (digit)
            lastNonZero = produced;
        // Nothing is left to convert, so the remaining places of dst are not written.
        if (std::all_of(w.begin() + z, w.end(), [](uint32_t d) { return d == 0; }))
            break;
    }
    return lastNonZero;
}

std::string toDecFraction(const void* bytes, uint32_t count, int32_t digitLimit)
{
    if (!bytes)
        return "0";
    if (digitLimit < 0)
        digitLimit = 0;
    // One place more than the limit: {1} with a limit of 3 gives the four digits "0039". A zero
    // fraction gives an empty text, while a null pointer gives "0".
    std::vector<uint8_t> digits(size_t(digitLimit) + 1, 0);
    int32_t k = convertRadixFraction(static_cast<const uint8_t*>(bytes), static_cast<int32_t>(count), digits.data(),
                                     static_cast<int32_t>(digits.size()), 256, 10);
    std::string r;
    for (int32_t i = 0; i < k; ++i)
        r.push_back(static_cast<char>('0' + digits[size_t(i)]));
    return r;
}

int32_t fromDecFraction(const std::string& text, uint8_t* dst, int32_t count)
{
    if (!dst || count <= 0)
        return 0;
    std::vector<uint8_t> digits(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[text.size() - 1 - i]);
        digits[i] = (c >= '0' && c <= '9') ? static_cast<uint8_t>(c - '0') : 0;
    }
    int32_t k = convertRadixFraction(digits.data(), static_cast<int32_t>(digits.size()), dst, count, 10, 256);
    // The conversion writes the first byte after the point at dst[0], but the caller expects it
    // last. The whole buffer is reversed, not just k bytes, so the unused zeros become the low
    // bytes: "5" with count 2 gives {0, 128}.
    std::reverse(dst, dst + count);
    return k;
}

std::string groupText(std::string text, uint32_t n, char sep)
{
    if (n == 0 || text.size() <= n)
        return text;
    std::string r;
    r.reserve(text.size() + text.size() / n);
    // Groups are counted from the left, so a short one falls at the end: "1234567" with n = 3 and
    // ',' gives "123,456,7". The check below avoids a separator after the last group.
    for (size_t i = 0; i < text.size(); i += n) {
        r.append(text, i, n);
        if (i + n < text.size())
            r.push_back(sep);
    }
    return r;
}

std::string cleanNumber(const char* c, uint32_t n)
{
    std::string r;
    if (!c)
        return r;
    bool hexMode = false, dotSeen = false;
    for (uint32_t i = 0; i < n; ++i) {
        char ch = c[i];
        // The cast matters where char is signed: bytes from 128 up would otherwise be negative and
        // pass as blanks.
        if (ch == ',' || ch == '\'' || ch == '_' || static_cast<unsigned char>(ch) <= 32)
            continue;
        // A minus counts only before anything else was kept; a later one is skipped without ending
        // the number, so "1-2" gives "12".
        if (ch == '-') {
            if (r.empty())
                r.push_back('-');
            continue;
        }
        if (ch == '.') {
            if (dotSeen)
                break;
            dotSeen = true;
            r.push_back('.');
            continue;
        }
        // After "0x" an 'e' is a digit, so "0x1E5" gives "0x1e5". Otherwise it starts the
        // exponent, whose digits are the last thing taken.
        if (!hexMode && (ch == 'e' || ch == 'E')) {
            r.push_back('e');
            ++i;
            if (i < n && c[i] == '-') {
                r.push_back('-');
                ++i;
            }
            for (; i < n && c[i] >= '0' && c[i] <= '9'; ++i)
                r.push_back(c[i]);
            break;
        }
        if ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')) {
            r.push_back(ch);
            continue;
        }
        if (ch >= 'A' && ch <= 'F') {
            r.push_back(static_cast<char>(ch - 'A' + 'a'));
            continue;
        }
        // The 'x' is accepted only right after a single leading zero, with or without a minus;
        // anywhere else it ends the number.
        if ((ch == 'x' || ch == 'X') && (r == "0" || r == "-0")) {
            r.push_back('x');
            hexMode = true;
            continue;
        }
        break;
    }
    return r;
}

std::string cleanNumber(const std::string& text)
{
    return cleanNumber(text.data(), static_cast<uint32_t>(text.size()));
}

} // namespace xstd

// Text checks and the edit-distance similarity.

#include "XTextCheck.h"

#include <algorithm>
#include <memory>

namespace xstd {

bool isPlainText(const std::vector<char>& bytes)
{
    for (char c : bytes) {
        // Whether plain char is signed depends on the platform. The cast fixes the result: 0xE4
        // becomes -28 and fails everywhere.
        signed char s = static_cast<signed char>(c);
        if (s != '\t' && s != '\n' && s != '\r' && s < 32)
            return false;
    }
    return true;
}

bool isPlainText(const std::vector<uint8_t>& bytes)
{
    for (uint8_t c : bytes)
        if (c != '\t' && c != '\n' && c != '\r' && c < 32)
            return false;
    return true;
}

bool isUtf8(const char* text)
{
    if (!text)
        return true;
    // Continuation bytes still owed to the current character: E4 B8 AD sets it to 2, then counts
    // down to 0.
    int expect = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char c = *p;
        if (expect > 0) {
            if ((c & 0xC0) != 0x80)
                return false;
            --expect;
            continue;
        }
        if (c < 0x80)
            continue;
        // The tests must run from the highest lead byte down, since each one checks only a lower
        // bound.
        if (c >= 0xFC && c <= 0xFD)
            expect = 5;
        else if (c >= 0xF8)
            expect = 4; // 0xF8-0xFB, and also 0xFE and 0xFF
        else if (c >= 0xF0)
            expect = 3;
        else if (c >= 0xE0)
            expect = 2;
        else if (c >= 0xC0)
            expect = 1;
        else
            return false; // a continuation byte in lead position
    }
    // Text that ends inside a character still owes bytes and fails.
    return expect == 0;
}

bool isGbk(const char* text)
{
    if (!text)
        return true;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x80)
            continue;
        if (*p == 0x80 || *p == 0xFF)
            return false;
        // The lead byte takes the next byte as its trail. If that is the terminator, the range
        // test returns before the loop can step past the end.
        ++p;
        if (*p < 0x40 || *p == 0xFF) // also the terminator
            return false;
    }
    return true;
}

double similarity(const std::string& a, const std::string& b)
{
    const size_t m = a.size(), n = b.size();
    if (m == 0 && n == 0)
        return 1.0;
    if (m == 0 || n == 0)
        return 0.0;
    // Two rows of the Levenshtein matrix suffice; short texts stay on the stack.
    constexpr size_t kStack = 64;
    size_t rowStack[2][kStack];
    std::unique_ptr<size_t[]> heap;
    size_t* prev;
    size_t* cur;
    // The rows are indexed by prefixes of a, so only its length decides: up to 63 bytes fit on the
    // stack.
    if (m + 1 <= kStack) {
        prev = rowStack[0];
        cur = rowStack[1];
    } else {
        heap.reset(new size_t[2 * (m + 1)]);
        prev = heap.get();
        cur = heap.get() + m + 1;
    }
    // Against an empty prefix of b, i bytes of a cost i edits.
    for (size_t i = 0; i <= m; ++i)
        prev[i] = i;
    for (size_t j = 1; j <= n; ++j) {
        cur[0] = j;
        for (size_t i = 1; i <= m; ++i) {
            size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            cur[i] = std::min({cur[i - 1] + 1, prev[i] + 1, prev[i - 1] + cost});
        }
        // The finished row becomes prev, which is why the result is read from prev[m] after the
        // loop.
        std::swap(prev, cur);
    }
    // "kitten" and "sitting" are 3 edits apart and the longer has 7 bytes, giving 1 - 3/7, about
    // 0.57.
    return 1.0 - static_cast<double>(prev[m]) / static_cast<double>(std::max(m, n));
}

} // namespace xstd

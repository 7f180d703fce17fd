#pragma once
// Lower-case hexadecimal text of bytes, the form in which the digest and
// encoding tests hand data to the Python reference and compare its answers.

#include <cstddef>
#include <string>

namespace hashtest {

inline std::string hex(const unsigned char* p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

inline std::string hex(const std::string& s)
{
    return hex(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

} // namespace hashtest

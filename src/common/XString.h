#pragma once
// The system's string: a standard byte string (UTF-8 as a rule) with a
// virtual destructor, plus the byte-level text helpers built on it.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace xstd {

class XString : public std::string
{
public:
    XString() = default;
    XString(const char* text) : std::string(text ? text : "") {}
    XString(const char* text, size_t n) : std::string(text, n) {}
    XString(const XString&) = default;
    XString(XString&& other) noexcept : std::string(std::move(static_cast<std::string&>(other))) { other.clear(); }
    XString(const std::string& s) : std::string(s) {}
    XString(std::string&& s) noexcept : std::string(std::move(s)) {}
    XString(size_t n, char c) : std::string(n, c) {}
    template <class It>
    XString(It first, It last) : std::string(first, last) {}
    virtual ~XString() = default;

    XString& operator=(const XString&) = default;
    XString& operator=(XString&& other) noexcept
    {
        std::string::operator=(std::move(static_cast<std::string&>(other)));
        other.clear();
        return *this;
    }
    XString& operator=(std::string&& s) noexcept
    {
        std::string::operator=(std::move(s));
        return *this;
    }
    XString& operator=(const std::string& s)
    {
        std::string::operator=(s);
        return *this;
    }
    XString& operator=(const char* s)
    {
        std::string::operator=(s ? s : "");
        return *this;
    }
};

// ---- printf-style formatting ---------------------------------------------

inline const char* formatArg(const XString& s) { return s.c_str(); }
inline const char* formatArg(const std::string& s) { return s.c_str(); }
inline const char* formatArg(const char* s) { return s; }
inline int formatArg(int v) { return v; }
inline unsigned formatArg(unsigned v) { return v; }
inline int formatArg(uint16_t v) { return static_cast<int>(v); }
inline int formatArg(int16_t v) { return v; }
inline int formatArg(char v) { return v; }
inline double formatArg(double v) { return v; }
inline long long formatArg(long long v) { return v; }
inline long long formatArg(long v) { return v; }
inline unsigned long long formatArg(unsigned long long v) { return v; }
inline unsigned long long formatArg(unsigned long v) { return v; }
inline const void* formatArg(const void* p) { return p; }

// Formats `fmt` with the arguments through snprintf: into a 4,096-byte stack
// buffer first and, when the text is longer, once more into a buffer of its
// exact size. The format text must be the program's own, never user text.
template <class... Args>
std::string format(const std::string& fmt, const Args&... args)
{
    char buf[4096];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    int n = std::snprintf(buf, sizeof buf, fmt.c_str(), formatArg(args)...);
    if (n < 0)
        return std::string();
    if (n < static_cast<int>(sizeof buf))
        return std::string(buf, static_cast<size_t>(n));
    std::unique_ptr<char[]> big(new char[static_cast<size_t>(n) + 1]());
    std::snprintf(big.get(), static_cast<size_t>(n) + 1, fmt.c_str(), formatArg(args)...);
#pragma GCC diagnostic pop
    return std::string(big.get(), static_cast<size_t>(n));
}

} // namespace xstd

#pragma once
// The system's string: a standard byte string (UTF-8 as a rule) with a
// virtual destructor, plus the byte-level text helpers built on it.
// Every operation counts bytes; none of them knows about multi-byte characters.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace xstd {

// A set of byte values, built once from a description text and then only read.
// "a-z" adds a range, "--" adds the dash, any other byte adds itself.
class XCharSet
{
public:
    explicit XCharSet(const std::string& description);
    explicit XCharSet(const char* description) : XCharSet(std::string(description ? description : "")) {}

    bool contains(unsigned char c) const { return (bits[c >> 3] >> (c & 7)) & 1; }
    // "[" the members as runs "a-z", each byte escaped, "]"; for display only.
    std::string toString() const;

    uint8_t bits[32] = {};
    // Number of additions made while building (repeats included): zero exactly
    // when the set is empty.
    uint32_t count = 0;

private:
    void add(unsigned char c)
    {
        bits[c >> 3] = static_cast<uint8_t>(bits[c >> 3] | (1u << (c & 7)));
        ++count;
    }
};

// A byte is blank when its unsigned value is 0 to 32 (space and control bytes);
// bytes from 0x80 belong to UTF-8 text and are never blank.
inline bool isBlank(unsigned char c) { return c <= 32; }

class XString : public std::string
{
public:
    static constexpr size_t npos = std::string::npos;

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

    // ---- trimming, case and filtering (in place) --------------------------
    XString& trimLeft();
    XString& trimLeft(const XCharSet& set);
    XString& trimRight();
    XString& trimRight(const XCharSet& set);
    XString& trim();
    XString& trim(const XCharSet& set);
    XString& removeBlanks();
    XString& keepOnly(const XCharSet& set);
    XString& keepOnly(const std::string& set) { return keepOnly(XCharSet(set)); }
    XString& remove(const XCharSet& set);
    XString& remove(const std::string& set) { return remove(XCharSet(set)); }
    XString& toUpper();
    XString& toLower();

    // ---- copies -------------------------------------------------------------
    XString trimCopy() const;
    XString toLowerCopy() const;
    XString keepOnlyCopy(const XCharSet& set) const;
    XString keepOnlyCopy(const std::string& set) const { return keepOnlyCopy(XCharSet(set)); }
    XString removeCopy(const XCharSet& set) const;
    XString removeCopy(const std::string& set) const { return removeCopy(XCharSet(set)); }
    XString leading(const XCharSet& set) const;
    // The trailing run of members, last byte first.
    XString trailing(const XCharSet& set) const;
    XString left(int32_t n) const;
    XString right(int32_t n) const;
    XString between(const std::string& a, const std::string& b) const;
    XString center(size_t width, char fill = ' ') const;
    XString rjust(size_t width, char fill = ' ') const;
    XString ljust(size_t width, char fill = ' ') const;

    // ---- searching ----------------------------------------------------------
    size_t findFirstOf(const XCharSet& set, size_t start = 0) const;
    size_t findFirstOf(const std::string& set, size_t start = 0) const { return findFirstOf(XCharSet(set), start); }
    // Scans backwards from `start`; a start of 0 means the last byte.
    size_t findLastOf(const XCharSet& set, size_t start = 0) const;
    size_t findLastOf(const std::string& set, size_t start = 0) const { return findLastOf(XCharSet(set), start); }

    // ---- repetition, suffix removal and path joining ------------------------
    static XString repeat(const std::string& text, size_t n);
    static XString repeat(size_t n, const std::string& text) { return repeat(text, n); }
    // Appends n - 1 further copies; 0 and 1 leave the text unchanged.
    XString& operator*=(size_t n);
    // Removes `s` from the end when the text ends with it.
    XString& operator-=(const std::string& s);
    // Joins a path: '/' unless the text already ends in '/' or '\', then s.
    XString& operator/=(const std::string& s);

    // ---- conversions ----------------------------------------------------------
    XString quoted() const;
    XString& unescape(const std::string& text);
    XString toHex() const;
    XString& fromHex(const std::string& hex);
    bool isInteger(bool allowSign = true) const;
    bool isNumber() const;
    bool isHexNumber() const;
    int64_t toInt64() const;
    double toDouble() const;
    // Formats one double with a printf-style directive such as "%.3f". The
    // format may come from a script, so it is checked first: a text that is
    // not literal bytes around exactly one floating directive is replaced by "%g".
    XString& fromDouble(double value, const std::string& fmt = "%g");
    bool isUtf8() const;
    bool isGbk() const;
    XString& toLocal();
    XString toLocalCopy() const;

    // ---- splitting and replacing (regular expressions: XStringRegex.h) ------
    size_t split(const std::string& sep, std::vector<XString>& pieces) const;
    size_t split(char sep, std::vector<XString>& pieces) const;
    std::vector<XString> split(const std::string& sep) const;
    std::vector<XString> split(char sep) const;
    XString replaceAllCopy(const std::string& from, const std::string& to) const;
    XString& replaceAll(const std::string& from, const std::string& to);
};

XString operator-(const XString& a, const std::string& s);
XString operator/(const XString& a, const std::string& s);

// ---- escape grammar --------------------------------------------------------

// Two upper-case hex digits of a byte, high digit first.
std::string toHexChar(unsigned char c);
// The escaped text of one byte (\n, \t, \", \x01, ...), or the byte itself.
std::string escapeChar(unsigned char c);
std::string escape(const std::string& text);
// Resolves every escape; a double quote at either end is dropped.
std::string unescape(const std::string& text);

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

// Switches the calling thread to the "C" locale while it lives, so that
// numbers print and parse with '.' whatever locale the process was given.
class XCLocaleScope
{
public:
    XCLocaleScope();
    ~XCLocaleScope();
    XCLocaleScope(const XCLocaleScope&) = delete;
    XCLocaleScope& operator=(const XCLocaleScope&) = delete;

private:
    void* previous_;
};

// Formats `fmt` with the arguments through snprintf in the "C" locale: into a
// 4,096-byte stack buffer first and, when the text is longer, once more into
// a buffer of its exact size. The format text must be the program's own,
// never user or document text. A formatter failure gives an empty text.
template <class... Args>
std::string format(const std::string& fmt, const Args&... args)
{
    XCLocaleScope cLocale;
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

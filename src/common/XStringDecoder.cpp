/*
 * Moves one cursor, cur, through a byte text and builds skipping, cutting and token reading on top
 * of it. Line feeds are counted in advanceByte, which charStep and step use; runs that can hold no
 * line feed move the offset and character count directly. The skip operations return byte counts,
 * which the cutting and token operations turn back into text with substr. next passes blanks and
 * then chooses a reader by the first byte. The string, identifier and number readers make their
 * token before moving, so it carries their start. Syntax errors leave through raiseError, which
 * throws with the position.
 */
#include "XStringDecoder.h"

#include <climits>
#include <cstring>
#include <stdexcept>

#include "XException.h"

namespace xstd {

namespace {

// Continuation bytes have the bit pattern 10xxxxxx.
inline bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Bytes a UTF-8 character claims from its first byte: 1 for ASCII, a stray
// continuation byte or a byte that starts no sequence.
inline int32_t declaredLength(unsigned char b)
{
    // 0xC0 and 0xC1 could only begin overlong forms, and bytes above 0xF4 lie beyond the last code
    // point, so both fall through to length 1.
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 1;
}

inline bool isIdentByte(char c)
{
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Offsets are kept as int32_t, so a longer text is refused here instead of being cut short by the
// cast.
int32_t checkedSize(const XString& s)
{
    if (s.size() > static_cast<size_t>(INT32_MAX))
        throw std::length_error("text too long for the decoder");
    return static_cast<int32_t>(s.size());
}

// Unescapes the content of a quoted literal. The escape grammar drops a bare
// double quote standing first or last in its input (the delimiters of a
// quoted text); content quoted with single quotes may begin or end with a
// double quote that must stay, so the content is wrapped in a pair of double
// quotes first and those are what gets dropped.
std::string unescapeContent(const std::string& content)
{
    // For the literal '"a"' the content is "a" with its double quotes; wrapping doubles them at
    // both ends, and dropping the outer pair leaves the content whole.
    std::string wrapped;
    wrapped.reserve(content.size() + 2);
    wrapped += '"';
    wrapped += content;
    wrapped += '"';
    return unescape(wrapped);
}

} // namespace

XStringDecoder::XStringDecoder(const XString& source) : text(source), size(checkedSize(source)) {}

XStringDecoder& XStringDecoder::setText(const XString& source)
{
    // Checked before any member changes, so a text that is too long leaves the old text and
    // position in place.
    int32_t n = checkedSize(source);
    text = source;
    size = n;
    cur = XStringPos();
    newlines = 0;
    return *this;
}

// ---- helpers ---------------------------------------------------------------

int32_t XStringDecoder::charLength(int32_t i) const
{
    // Bytes 0xE4 0xB8 followed by 'a' claim three bytes but yield 2, so the 'a' is read as a
    // character of its own.
    int32_t want = declaredLength(static_cast<unsigned char>(byteAt(i)));
    int32_t n = 1;
    while (n < want && i + n < size && isContinuation(text[static_cast<size_t>(i + n)]))
        ++n;
    return n;
}

// Moves even at the end of the text, where byteAt gives 0, so callers must test for the end
// themselves where it matters. Setting lineStart to the byte after the line feed makes columns
// count from 0.
void XStringDecoder::advanceByte()
{
    if (byteAt(cur.pos) == '\n') {
        ++cur.line;
        ++newlines;
        cur.lineStart = cur.pos + 1;
    }
    ++cur.pos;
}

void XStringDecoder::charStep()
{
    if (byteAt(cur.pos) == '\n') {
        advanceByte();
    } else if (cur.pos < size) {
        cur.pos += charLength(cur.pos);
    } else {
        // At the end the position still moves on by one, which is why the loops here test isEnd
        // before they call this.
        ++cur.pos;
    }
    ++cur.charIndex;
}

// ---- tests and searches ------------------------------------------------------

bool XStringDecoder::isEnd() const { return cur.pos >= size; }

// Counts line feeds passed since the last reset, separately from cur.line. Going back with
// restorePos or setPosition does not lower it, so text read twice is counted twice.
uint32_t XStringDecoder::newlineCount() const { return newlines; }

void XStringDecoder::resetNewlineCount() { newlines = 0; }

char XStringDecoder::current() const { return byteAt(cur.pos); }

// At the end this tests byte 0, so a set containing it would match there; the skip loops ask isEnd
// first.
bool XStringDecoder::isCharIn(const XCharSet& set) const
{
    return set.contains(static_cast<unsigned char>(current()));
}

// Goes through the C string version, so the prefix ends at its first zero byte. The version with a
// length compares zero bytes like any others.
bool XStringDecoder::startsWith(const std::string& s) const { return startsWith(s.c_str()); }

bool XStringDecoder::startsWith(const char* s, int32_t n) const
{
    if (n <= 0)
        return true;
    // Written as size - n because cur.pos + n could overflow. An offset past the end fails the
    // same test.
    if (!s || cur.pos < 0 || cur.pos > size - n)
        return false;
    return std::memcmp(text.data() + cur.pos, s, static_cast<size_t>(n)) == 0;
}

bool XStringDecoder::startsWith(const char* s) const
{
    if (!s)
        return true;
    return startsWith(s, static_cast<int32_t>(std::strlen(s)));
}

// The end test keeps a search for '\0' from matching the 0 that current gives at the end.
bool XStringDecoder::isChar(char c) const { return !isEnd() && current() == c; }

int32_t XStringDecoder::find(const std::string& s, bool inLine) const
{
    return find(s.data(), static_cast<int32_t>(s.size()), inLine);
}

int32_t XStringDecoder::find(const char* s, bool inLine) const
{
    return find(s, s ? static_cast<int32_t>(std::strlen(s)) : 0, inLine);
}

// The other two find versions end up here. An empty search text is found at the position itself,
// even at the end of the text.
int32_t XStringDecoder::find(const char* s, int32_t n, bool inLine) const
{
    if (cur.pos < 0 || cur.pos > size || n < 0 || (n > 0 && !s))
        return -1;
    int32_t limit = size; // occurrences must end at or before this offset
    if (inLine) {
        size_t lf = text.find('\n', static_cast<size_t>(cur.pos));
        if (lf != std::string::npos)
            limit = static_cast<int32_t>(lf);
    }
    // Testing the first occurrence is enough, since later ones end even further on. In "ab\ncd"
    // from offset 0, "cd" is found at 3, but in-line the limit is 2 and 3 + 2 exceeds it, so the
    // answer is -1.
    size_t at = text.find(std::string(s ? s : "", static_cast<size_t>(n)), static_cast<size_t>(cur.pos));
    if (at == std::string::npos || static_cast<int64_t>(at) + n > limit)
        return -1;
    return static_cast<int32_t>(at);
}

int32_t XStringDecoder::findChar(char c, bool inLine) const
{
    if (cur.pos < 0 || cur.pos >= size)
        return -1;
    // Without this, the loop would compare with c first and report the line feed that ends the
    // line.
    if (inLine && c == '\n')
        return -1;
    for (int32_t i = cur.pos; i < size; ++i) {
        char b = text[static_cast<size_t>(i)];
        if (b == c)
            return i;
        if (inLine && b == '\n')
            return -1;
    }
    return -1;
}

// Hands out the cursor itself, so a caller can set any offset unchecked; this is why several
// operations test for negative or too large positions.
XStringPos& XStringDecoder::position() { return cur; }

const XStringPos& XStringDecoder::position() const { return cur; }

// ---- saved positions ---------------------------------------------------------

bool XStringDecoder::pushPos(const XStringPos& p) { return saved.push(p, true); }

bool XStringDecoder::pushPos() { return saved.push(cur, true); }

bool XStringDecoder::popPos()
{
    XStringPos dropped;
    saved.pop(dropped, true);
    return true;
}

bool XStringDecoder::restorePos()
{
    // An empty ring leaves the position as it is, and the caller learns of it through false.
    if (saved.count == 0)
        return false;
    saved.pop(cur, true);
    return true;
}

// ---- stepping and skipping ---------------------------------------------------

void XStringDecoder::skip(int32_t n)
{
    for (int32_t i = 0; i < n && !isEnd(); ++i)
        charStep();
}

// For stepping through a character byte by byte: three steps over a three-byte character add 3 to
// the offset and 1 to charIndex, the same as one charStep.
void XStringDecoder::step()
{
    // A continuation byte is part of a character already counted.
    bool counts = !isContinuation(byteAt(cur.pos));
    advanceByte();
    if (counts)
        ++cur.charIndex;
}

// Takes line, line start and character count along with the offset; they must belong together, as
// nothing is recomputed here.
void XStringDecoder::setPosition(const XStringPos& p) { cur = p; }

int32_t XStringDecoder::skipSpaces()
{
    int32_t start = cur.pos;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass as
    // blanks.
    while (!isEnd() && static_cast<unsigned char>(current()) <= 32)
        charStep();
    return cur.pos - start;
}

int32_t XStringDecoder::skipLine()
{
    int32_t start = cur.pos;
    while (!isEnd()) {
        // Noted before the step, because afterwards current is already the next byte.
        bool lf = current() == '\n';
        charStep();
        if (lf)
            break;
    }
    return cur.pos - start;
}

namespace {

// Adds one to offset and character count per byte and never touches the line. The predicate must
// therefore accept only ASCII bytes other than a line feed, or line and character counts go wrong.
// It compares with size directly, so an overridden isEnd has no effect here.
template <class Pred>
int32_t skipBytes(XStringPos& cur, const XString& text, int32_t size, Pred inClass)
{
    int32_t start = cur.pos;
    while (cur.pos >= 0 && cur.pos < size && inClass(text[static_cast<size_t>(cur.pos)])) {
        ++cur.pos;
        ++cur.charIndex;
    }
    return cur.pos - start;
}

} // namespace

// The apostrophe counts as a digit separator in all four digit skips, so 1'000 passes as 5 bytes
// in skipDecDigits.
int32_t XStringDecoder::skipHexDigits()
{
    return skipBytes(cur, text, size, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == '\'';
    });
}

int32_t XStringDecoder::skipOctDigits()
{
    return skipBytes(cur, text, size, [](char c) { return (c >= '0' && c <= '7') || c == '\''; });
}

int32_t XStringDecoder::skipBinDigits()
{
    return skipBytes(cur, text, size, [](char c) { return c == '0' || c == '1' || c == '\''; });
}

int32_t XStringDecoder::skipDecDigits()
{
    return skipBytes(cur, text, size, [](char c) { return (c >= '0' && c <= '9') || c == '\''; });
}

// Accepts a digit in first place too; next calls for an identifier only on a letter or underscore.
int32_t XStringDecoder::skipIdentifier() { return skipBytes(cur, text, size, isIdentByte); }

// The byte at the position serves as the quote, whatever it is. The count returned includes both
// quotes, 4 for "ab", and getString depends on that.
int32_t XStringDecoder::skipString()
{
    int32_t start = cur.pos;
    char q = current();
    step();
    while (!isEnd() && current() != q) {
        if (current() == '\\') {
            // The escaped byte is passed unread; a character after the
            // backslash is passed whole, and a line feed still starts a line.
            step();
            if (!isEnd())
                charStep();
        } else {
            charStep();
        }
    }
    // A text ending right after a backslash also arrives here. The error names the end of the
    // text, not the opening quote, since the cursor has already moved.
    if (isEnd())
        raiseError(XSOURCE_LOCATION, "Closing quote not found for string", 0);
    step();
    return cur.pos - start;
}

int32_t XStringDecoder::skipBlank() { return skipSpaces(); }

int32_t XStringDecoder::skipCharset(const XCharSet& set)
{
    int32_t start = cur.pos;
    while (!isEnd() && isCharIn(set))
        charStep();
    return cur.pos - start;
}

int32_t XStringDecoder::skipUntilChar(char c)
{
    int32_t start = cur.pos;
    while (!isEnd() && current() != c)
        charStep();
    return cur.pos - start;
}

int32_t XStringDecoder::skipUntilCharset(const XCharSet& set)
{
    // No byte could stop the loop for an empty set, so it is refused instead of running to the
    // end.
    if (set.count == 0)
        raiseError(XSOURCE_LOCATION, "The parameter named '_chars' size is Zero", 0);
    int32_t start = cur.pos;
    while (!isEnd() && !isCharIn(set))
        charStep();
    return cur.pos - start;
}

int32_t XStringDecoder::skipUntilString(const XString& s)
{
    if (s.empty())
        raiseError(XSOURCE_LOCATION, "The parameter named _str size is Zero", 0);
    int32_t start = cur.pos;
    int64_t n = static_cast<int64_t>(s.size());
    // In "abcde" a search for "xy" stops at offset 3, with the last two bytes not compared. The
    // count alone does not tell whether s was found; startsWith at the new position does.
    while (cur.pos + n < size && !startsWith(s.data(), static_cast<int32_t>(n)))
        charStep();
    return cur.pos - start;
}

// ---- cutting out text --------------------------------------------------------

XString XStringDecoder::substr(int32_t from, int32_t to) const
{
    // An offset equal to size is allowed and gives an empty text. A `to` past the end is cut back
    // by std::string::substr.
    if (from < 0 || from > size)
        throw std::out_of_range("XStringDecoder::substr: start offset beyond the end of the text");
    if (to < from)
        return XString(text.substr(static_cast<size_t>(from)));
    return XString(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

// The argument is an absolute offset, not a length; one before the position gives everything from
// the position on.
XString XStringDecoder::substr(int32_t to) const { return substr(cur.pos, to); }

XString XStringDecoder::take(int32_t n)
{
    // A negative n is raised to 0, because an end before the start would make substr return the
    // whole rest.
    XString s = substr(cur.pos, cur.pos + (n > 0 ? n : 0));
    skip(n);
    return s;
}

XString XStringDecoder::readUntilChar(char c)
{
    int32_t start = cur.pos;
    // Called only for the exception it throws. The stop character is not consumed: the cursor is
    // left on it, or at the end when it never comes.
    if (start > size)
        substr(start, start); // reports the offset beyond the end
    int32_t n = skipUntilChar(c);
    return n > 0 ? substr(start, start + n) : XString();
}

XString XStringDecoder::readUntilCharset(const XCharSet& set)
{
    int32_t start = cur.pos;
    if (start > size)
        substr(start, start);
    int32_t n = skipUntilCharset(set);
    return n > 0 ? substr(start, start + n) : XString();
}

XString XStringDecoder::readUntilString(const XString& s)
{
    int32_t start = cur.pos;
    if (start > size)
        substr(start, start);
    int32_t n = skipUntilString(s);
    return n > 0 ? substr(start, start + n) : XString();
}

// ---- tokens ------------------------------------------------------------------

XToken XStringDecoder::delimited(const XString& open, const XString& close)
{
    if (!startsWith(open))
        return makeToken(XTokenType::Null);
    int32_t start = cur.pos;
    int32_t m = skipUntilString(close);
    XToken token = makeToken(XTokenType::String);
    skip(static_cast<int32_t>(close.size()));
    token.text = substr(start, start + m + static_cast<int32_t>(close.size()));
    return token;
}

XToken XStringDecoder::delimited(char open, char close)
{
    if (isEnd() || current() != open)
        return makeToken(XTokenType::Null);
    int32_t start = cur.pos;
    int32_t m = skipUntilChar(close);
    XToken token = makeToken(XTokenType::String);
    skip(1);
    token.text = substr(start, start + m + 1);
    return token;
}

XToken XStringDecoder::getString()
{
    XToken token = makeToken(XTokenType::String);
    char q = current();
    int32_t total = 0;
    do {
        int32_t start = cur.pos;
        int32_t k = skipString();
        // Taking off the two quotes is sound because skipString returns at least 2 or throws. Each
        // literal is unescaped before joining, so no escape can reach across the seam.
        token.text += unescapeContent(text.substr(static_cast<size_t>(start) + 1, static_cast<size_t>(k - 2)));
        total += k;
        total += skipBlank();
    } while (!isEnd() && current() == q);
    // Counts every byte passed, including blanks after the last literal. "ab" "cd" at the end of
    // the text gives 4 + 1 + 4 = 9, with abcd as the token text.
    token.size = static_cast<uint32_t>(total);
    return token;
}

XToken XStringDecoder::readIdentifier()
{
    XToken token = makeToken(XTokenType::Label);
    int32_t n = skipIdentifier();
    // With no identifier byte at the position, n is 0 and the result is a Label with empty text.
    token.text = substr(token.position.pos, token.position.pos + n);
    token.size = static_cast<uint32_t>(n);
    return token;
}

XToken XStringDecoder::getNumber()
{
    XToken token = makeToken(XTokenType::Integer);
    XNumberText scan;
    // A position outside the text leaves the scan empty, and the test below then raises the error.
    if (cur.pos >= 0 && cur.pos < size)
        scan.scan(text.data() + cur.pos, static_cast<size_t>(size - cur.pos));
    // The literal is ASCII but for the blanks the scanner passes after a
    // sign; lines and characters stay counted. A run of ASCII bytes other
    // than a line feed (a literal may have a million digits) moves the
    // position at once, the rest byte by byte.
    const int32_t end = cur.pos + static_cast<int32_t>(scan.size);
    int32_t plain = cur.pos;
    while (plain < end && static_cast<unsigned char>(text[static_cast<size_t>(plain)]) < 0x80 &&
           text[static_cast<size_t>(plain)] != '\n')
        ++plain;
    cur.charIndex += plain - cur.pos;
    cur.pos = plain;
    while (cur.pos < end)
        step();
    // Tested after the move, so the reported position lies behind whatever the scanner passed.
    if (scan.int_.empty() && scan.mant.empty())
        raiseError(XSOURCE_LOCATION, "Here could be a number", 0);
    // Tested first, so an imaginary literal with a fraction is Imag and not Float.
    if (scan.imag)
        token.type = XTokenType::Imag;
    else if (!scan.mant.empty())
        token.type = XTokenType::Float;
    // The text is what the scanner writes out, while size counts the bytes passed in the source;
    // the two lengths need not agree.
    token.text = scan.toString();
    token.size = scan.size;
    return token;
}

XToken XStringDecoder::next()
{
    skipBlank();
    // A default-constructed token, without a position, marks the end of the text.
    if (isEnd())
        return XToken();
    char c = current();
    if (c == '"' || c == '\'')
        return getString();
    if (c >= '0' && c <= '9')
        return getNumber();
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
        return readIdentifier();
    // Everything else becomes a one-byte operator: "x=-5" starts with a Label, then '=' and '-' as
    // separate tokens before the number. Outside quotes, a multi-byte character likewise comes out
    // byte by byte.
    XToken token = makeToken(XTokenType::Operator);
    token.text = XString(1, c);
    token.size = 1;
    step();
    return token;
}

// ---- positions in messages -----------------------------------------------------

XString XStringDecoder::positionText(int32_t p) const
{
    int32_t q = p == 0 ? cur.pos : p;
    // Rows count from 1 and columns from 0, in bytes. At offset 4 of "ab\ncd" the line starts at
    // 3, giving "row: 2, col: 1".
    return format("row: %d, col: %d", cur.line + 1, q - cur.lineStart);
}

XString XStringDecoder::errorText(const std::string& message, int32_t p) const
{
    return message + ": " + positionText(p);
}

XToken XStringDecoder::makeToken(XTokenType type) const
{
    XToken token(type);
    // Copies the cursor as it stands, so the moment of the call decides which position the token
    // reports.
    token.position = cur;
    return token;
}

// An override must throw as well: callers such as skipString go on as if the error case could not
// continue. Line and column follow the same counting as positionText.
void XStringDecoder::raiseError(const XSourceLocation& where, const std::string& message, int32_t p)
{
    int32_t q = p == 0 ? cur.pos : p;
    XExceptionItems report;
    report.append(XExceptionItem(where, "stringDecoder")
                      .setMess(message)
                      .setExtend("stringPos", static_cast<int64_t>(q))
                      .setExtend("stringLine", static_cast<int64_t>(cur.line) + 1)
                      .setExtend("stringCol", static_cast<int64_t>(q) - cur.lineStart));
    throw report;
}

} // namespace xstd

// The script lexer: comments, identifiers, operators and compile errors.

#include "XScriptDecoder.h"

#include <algorithm>

#include "XException.h"

namespace huge {

XScriptDecoder::XScriptDecoder(const xstd::XString& src) : xstd::XStringDecoder(src) {}

int XScriptDecoder::utf8Length(int32_t at) const
{
    const auto byte = [this, at](int k) { return static_cast<unsigned char>(byteAt(at + k)); };
    const unsigned char b0 = byte(0);
    int n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range (no overlong or surrogate forms)
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        lo = b0 == 0xE0 ? 0xA0 : 0x80;
        hi = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        lo = b0 == 0xF0 ? 0x90 : 0x80;
        hi = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < lo || byte(1) > hi)
        return 0;
    for (int k = 2; k < n; ++k) {
        if (byte(k) < 0x80 || byte(k) > 0xBF)
            return 0;
    }
    return n;
}

bool XScriptDecoder::isIdentifierByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '@' ||
           c == '$';
}

int32_t XScriptDecoder::skipBlank()
{
    const int32_t start = cur.pos;
    skipSpaces();
    // Every comment starts with '/': the common blank, before a word or a
    // number, is left at its first byte.
    while (!isEnd() && current() == '/') {
        if (startsWith("//", 2)) {
            skipLine();
        } else if (startsWith("/*", 2)) {
            skip(2);
            // An unclosed block comment runs to the end of the text.
            while (!isEnd() && !startsWith("*/", 2))
                step();
            if (!isEnd())
                skip(2);
        } else {
            break;
        }
        skipSpaces();
    }
    return cur.pos - start;
}

xstd::XToken XScriptDecoder::readIdentifier()
{
    xstd::XToken token = makeToken(XTokenType::Label);
    const int32_t start = cur.pos;
    while (!isEnd() && isIdentifierByte(current()))
        step();
    token.size = static_cast<uint32_t>(cur.pos - start);
    token.text = substr(start, cur.pos);
    return token;
}

namespace {

// The operator that starts with c, given the bytes that follow it (0 where
// the text ends). Returns its length, or 0 when c begins no operator.
int operatorLength(char c, char n1, char n2)
{
    switch (c) {
    case '~': case '(': case ')': case '[': case ']': case '{': case '}':
    case '?': case ',': case ';': case '.': case ':': case '#':
        return 1;
    case '*': case '>': case '<':
        // "**=", "**", "*=", "*" and the same shapes of the shifts.
        if (n1 == c)
            return n2 == '=' ? 3 : 2;
        return n1 == '=' ? 2 : 1;
    case '^':
        if (n1 == '|')
            return n2 == '=' ? 3 : 2;
        return n1 == '=' ? 2 : 1;
    case '=': case '+': case '-': case '/': case '%': case '!':
        return n1 == '=' ? 2 : 1;
    case '|': case '&':
        return (n1 == c || n1 == '=') ? 2 : 1;
    default:
        return 0;
    }
}

}  // namespace

xstd::XToken XScriptDecoder::next()
{
    skipBlank();
    if (isEnd())
        return makeToken(XTokenType::Null);
    const char c = current();
    if (c >= '0' && c <= '9') {
        xstd::XToken token = getNumber();
        // A negative decimal exponent cannot stay an integer: "1e-5" is a float.
        // Only a text with a '-' can hold one; the plain literal is not scanned.
        if (token.type == XTokenType::Integer && token.text.find('-') != std::string::npos) {
            const XNumberText scan(token.text);
            if (!scan.exp.empty() && scan.exp[0] == '-')
                token.type = XTokenType::Float;
        }
        return token;
    }
    if (c == '"' || c == '\'')
        return getString();
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '@' || c == '$')
        return readIdentifier();

    xstd::XToken token = makeToken(XTokenType::Operator);
    const char n1 = byteAt(cur.pos + 1);
    const char n2 = n1 ? byteAt(cur.pos + 2) : '\0';
    const int len = operatorLength(c, n1, n2);
    if (len == 0) {
        // A well-formed UTF-8 character is passed whole and shown whole; any
        // other byte (a stray continuation byte, a cut sequence) is passed
        // alone and shown escaped, never as a broken character. Either way
        // a reader going on after the error moves.
        const int n = utf8Length(cur.pos);
        std::string shown;
        if (n > 0) {
            shown = substr(cur.pos, cur.pos + n);
        } else {
            static const char hex[] = "0123456789ABCDEF";
            const unsigned char b = static_cast<unsigned char>(c);
            shown = b >= 0x80 ? std::string("\\x") + hex[b >> 4] + hex[b & 15] : std::string(1, c);
        }
        for (int i = 0; i < std::max(n, 1); ++i)
            advanceByte();
        ++cur.charIndex;
        raiseError(XSOURCE_LOCATION, "Unrecognized operator '" + shown + "'", 0);
    }
    token.text = substr(cur.pos, cur.pos + len);
    token.size = static_cast<uint32_t>(len);
    for (int i = 0; i < len; ++i)
        step();
    return token;
}

void XScriptDecoder::raiseError(const xstd::XSourceLocation& where, const std::string& message, int32_t p)
{
    const int32_t q = p == 0 ? cur.pos : p;
    xstd::XExceptionItems report;
    report.append(xstd::XExceptionItem(where, "compile")
                      .setMess(message)
                      .setExtend("scriptPos", static_cast<int64_t>(q))
                      .setExtend("scriptLine", static_cast<int64_t>(cur.line) + 1)
                      .setExtend("scriptCol", static_cast<int64_t>(q) - cur.lineStart));
    throw report;
}

}  // namespace huge

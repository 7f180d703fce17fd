#pragma once
// xstd::XStringDecoder: the tokenizer base. Reads a UTF-8 text from left to
// right, keeping the current position (line, line start, byte offset and
// character count), answers questions about the bytes ahead, skips classes of
// bytes, cuts out pieces, reads string, label and number tokens and raises
// errors that carry the position.
//
// Every operation is virtual so that a reader is built by deriving from the
// base and overriding a few of them (the JSON and INI readers override `next`,
// the INI reader also `skipBlank`, the script lexers `skipBlank`,
// `readIdentifier`, `next` and `raiseError`). The operations call one another
// through these virtual functions, so an override also changes the inherited
// operations that use it (getString skips blanks through skipBlank, every
// error goes through raiseError). The declaration order is part of that
// contract: keep it.
//
// Stepping over characters: a line feed advances the line; a UTF-8 lead byte
// steps over the whole character (2, 3 or 4 bytes), but only over the
// continuation bytes that are really there, so a truncated or malformed
// sequence never swallows the ASCII byte after it and a step never runs past
// the end of the text. Every character counts one in charIndex.

#include <cstdint>
#include <string>

#include "XNumberText.h"
#include "XString.h"
#include "XToken.h"

namespace xstd {

class XCharSet;
class XSourceLocation;

class XStringDecoder
{
public:
    XStringDecoder() = default;
    explicit XStringDecoder(const XString& source);
    XStringDecoder(const XStringDecoder&) = default;
    XStringDecoder& operator=(const XStringDecoder&) = default;
    virtual ~XStringDecoder() = default;

    // Starts over on a new text at the zero position; saved positions stay.
    XStringDecoder& setText(const XString& source);
    const XString& source() const { return text; }

    // ---- tests and searches (the position does not move) ----
    virtual bool isEnd() const;
    virtual uint32_t newlineCount() const;
    virtual void resetNewlineCount();
    // The byte at the position; 0 at the end.
    virtual char current() const;
    virtual bool isCharIn(const XCharSet& set) const;
    virtual bool startsWith(const std::string& s) const;
    virtual bool startsWith(const char* s, int32_t n) const;
    virtual bool startsWith(const char* s) const;
    virtual bool isChar(char c) const;
    // Offset of the next occurrence at or after the position, or -1. With
    // inLine, only occurrences that end before the next line feed count.
    virtual int32_t find(const std::string& s, bool inLine = false) const;
    virtual int32_t find(const char* s, bool inLine = false) const;
    virtual int32_t find(const char* s, int32_t n, bool inLine = false) const;
    virtual int32_t findChar(char c, bool inLine = false) const;
    virtual XStringPos& position();
    virtual const XStringPos& position() const;

    // ---- saved positions ----
    virtual bool pushPos(const XStringPos& p);
    virtual bool pushPos();
    // Drops the newest saved position (true also on an empty ring).
    virtual bool popPos();
    // Returns to the newest saved position and drops it; false on an empty ring.
    virtual bool restorePos();

    // ---- stepping and skipping; skips return the bytes passed ----
    // n character steps, stopping early at the end.
    virtual void skip(int32_t n);
    // One byte, whatever it is (a line feed still advances the line).
    virtual void step();
    virtual void setPosition(const XStringPos& p);
    // Bytes 0 to 32 (unsigned); bytes of 0x80 and above are no blanks here.
    virtual int32_t skipSpaces();
    // Up to and including the next line feed, or to the end.
    virtual int32_t skipLine();
    virtual int32_t skipHexDigits();
    virtual int32_t skipOctDigits();
    virtual int32_t skipBinDigits();
    virtual int32_t skipDecDigits();
    virtual int32_t skipIdentifier();
    // A literal quoted with the byte at the position; the closing quote is
    // required ("Closing quote not found for string").
    virtual int32_t skipString();
    // What separates tokens: blanks in the base.
    virtual int32_t skipBlank();
    virtual int32_t skipCharset(const XCharSet& set);
    virtual int32_t skipUntilChar(char c);
    virtual int32_t skipUntilCharset(const XCharSet& set);
    // Stops at the first occurrence of s, or with s.size() bytes left.
    virtual int32_t skipUntilString(const XString& s);

    // ---- cutting out text ----
    // Bytes [from, to); when to < from, everything from `from` on.
    virtual XString substr(int32_t from, int32_t to) const;
    virtual XString substr(int32_t to) const;
    // The n bytes at the position, then skip(n) (n characters).
    virtual XString take(int32_t n);
    virtual XString readUntilChar(char c);
    virtual XString readUntilCharset(const XCharSet& set);
    virtual XString readUntilString(const XString& s);

    // ---- tokens ----
    // A String token from an opening through a closing delimiter (no nesting);
    // a Null token when the text at the position does not open with `open`.
    virtual XToken delimited(const XString& open, const XString& close);
    virtual XToken delimited(char open, char close);
    // A String token: the literal's content, unescaped; adjacent literals with
    // the same quote are joined.
    virtual XToken getString();
    virtual XToken readIdentifier();
    // An Integer, float or Imag token from the number-literal scanner.
    virtual XToken getNumber();
    virtual XToken next();

    // ---- positions in messages; an offset p of 0 means the position ----
    // "row: %d, col: %d" with the current row.
    virtual XString positionText(int32_t p) const;
    // message + ": " + positionText(p)
    virtual XString errorText(const std::string& message, int32_t p) const;
    virtual XToken makeToken(XTokenType type) const;
    // Throws an error report of category "stringDecoder" carrying the
    // position ("stringPos", "stringLine", "stringCol"). Never returns.
    [[noreturn]] virtual void raiseError(const XSourceLocation& where, const std::string& message, int32_t p);

protected:
    // One character step from the position (see the header comment).
    void charStep();
    // Number of bytes of the character at offset i, bounded by the text.
    int32_t charLength(int32_t i) const;
    char byteAt(int32_t i) const { return i >= 0 && i < size ? text[static_cast<size_t>(i)] : '\0'; }
    // One byte over a line feed or not, without the end test.
    void advanceByte();

    XString text;
    int32_t size = 0;
    XRingStack saved;
    XStringPos cur;
    uint32_t newlines = 0;
};

} // namespace xstd

#pragma once
// Positions in a script text in two units: byte offsets into its UTF-8 form
// (what the lexers and the reference records use) and positions in the
// editor's document (UTF-16 code units: a character outside the Basic
// Multilingual Plane, such as an emoji, takes two).
//
// A character is as long as its UTF-8 lead byte says (1 to 4 bytes), but
// only the continuation bytes that are really there count, so a truncated or
// malformed sequence never swallows the byte after it. A stray byte (a lone
// continuation byte, 0xF8 and above) is one character of one unit, as the
// document shows it as one replacement character.

#include <cstdint>
#include <string>
#include <vector>

class XTextPositions
{
public:
    XTextPositions() = default;
    explicit XTextPositions(const std::string& utf8);

    // The document position of the character that holds byte b; a b at or
    // beyond the end gives the position at the end; a negative b gives 0.
    int toPosition(int32_t b) const;
    // The byte offset where the character at document position p begins; a
    // p inside a two-unit character gives the offset after it; a p beyond
    // the end or a negative p gives the byte length.
    int32_t toByte(int p) const;
    int positionCount() const { return m_ascii ? m_bytes : m_units.back(); }
    int32_t byteCount() const { return m_ascii ? m_bytes : static_cast<int32_t>(m_units.size()) - 1; }

    // Bytes of the character whose first byte is at i, bounded by the text.
    static int charBytes(const std::string& utf8, size_t i);

private:
    // m_units[b]: the document position of the character holding byte b;
    // the last entry is the position at the end. A text of ASCII alone (the
    // usual script, a long number) needs none: a byte is a position.
    bool m_ascii = true;
    int32_t m_bytes = 0;
    std::vector<int> m_units;
};

/*
 * Lexes cell text by peeking past a finished word and joining what follows only when the whole
 * reference fits. Each attempt saves the position first and rewinds on a mismatch, so the colon
 * stays unread for the next token. Text that forms no reference is left to the base lexer.
 */
#include "XCellDecoder.h"

#include <cstring>

#include "XCellRangeRef.h"

namespace huge {

bool XCellDecoder::isCellName(const std::string& text)
{
    if (text.size() < 2)
        return false;
    size_t p = 0;
    if (text[p] == '$')
        ++p;
    const size_t letters = p;
    while (p < text.size() && text[p] >= 'A' && text[p] <= 'Z')
        ++p;
    if (p == letters)
        return false;
    if (p < text.size() && text[p] == '$')
        ++p;
    // Rejects "A" (no digits), "A0" and "A01", since the first digit must be 1 to 9.
    if (p >= text.size() || text[p] < '1' || text[p] > '9')
        return false;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9')
        ++p;
    return p == text.size();
}

// The qualified call bypasses the override below; an unqualified one would recurse without end.
xstd::XToken XCellDecoder::readWord() { return XScriptDecoder::readIdentifier(); }

xstd::XToken XCellDecoder::next()
{
    skipBlank();
    const int32_t n = static_cast<int32_t>(std::strlen(XCellRangeRef::kLostText));
    if (isEnd() || current() != '#' || !startsWith(XCellRangeRef::kLostText, n))
        return XScriptDecoder::next();
    xstd::XToken token = makeToken(XTokenType::Label);
    token.text = XCellRangeRef::kLostText;
    token.size = static_cast<uint32_t>(n);
    skip(n);
    return token;
}

xstd::XToken XCellDecoder::readIdentifier()
{
    xstd::XToken word = readWord();
    if (!isChar(':'))
        return word;
    // Aliases word.text, so it changes once the joined text is assigned.
    const std::string& w = word.text;
    if (w == "r" || w == "c" || w == "n") {
        // The number must follow the colon at once: the reference's length
        // then covers every byte that a rewrite of the text replaces.
        const char first = byteAt(cur.pos + 1);
        if (first < '0' || first > '9')
            return word;
        pushPos();
        skip(1);
        const xstd::XToken number = next();
        if (number.type == XTokenType::Integer) {
            word.text = w + ":" + number.text;
            // The extra 1 counts the colon: "r:12" gives 1 + 2 + 1 = 4.
            word.size += number.size + 1;
        } else {
            restorePos();
        }
        return word;
    }
    if (isCellName(w)) {
        pushPos();
        skip(1);
        // Using readWord rather than readIdentifier joins at most two names: "A1:B2:C3" yields
        // "A1:B2" first.
        const xstd::XToken second = readWord();
        if (isCellName(second.text)) {
            word.text = w + ":" + second.text;
            word.size += second.size + 1;
        } else {
            restorePos();
        }
    }
    return word;
}

}  // namespace huge

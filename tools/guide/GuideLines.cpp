/*
 * Breaks text into lines that fit a given number of fixed-width columns. fit takes each input line
 * through decoded to code points; fitLine breaks it between words, then between the tokens of a
 * word too long for a line, and cut splits a token that is still too long, before encoded restores
 * UTF-8. A broken line ends with kContinued or, inside a grouped number, with the number's own
 * separator. width counts columns in the same way as fitLine.
 */
#include "GuideLines.h"

#include <algorithm>
#include <cassert>

namespace {

using Text = std::u32string;

Text decoded(const std::string& s)
{
    Text out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes follow. E2 86 A9 has two: the bits 2, 6 and 0x29 join
        // to U+21A9.
        const int more = c < 0x80 ? 0 : c < 0xe0 ? 1 : c < 0xf0 ? 2 : 3;
        char32_t code = more == 0 ? c : more == 1 ? c & 0x1f : more == 2 ? c & 0x0f : c & 0x07;
        for (int k = 1; k <= more && i + size_t(k) < s.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3f);
        out += code;
        i += size_t(more) + 1;
    }
    return out;
}

std::string encoded(const Text& t)
{
    std::string out;
    for (char32_t c : t) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xf0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3f));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }
    return out;
}

int columnsOf(const Text& t)
{
    int w = 0;
    // Code points from 0x2e80 up count as two columns, so a width here is not the number of
    // characters.
    for (char32_t c : t)
        w += c >= 0x2e80 ? 2 : 1;
    return w;
}

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isNameStart(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNamePart(char32_t c) { return isNameStart(c) || isDigit(c); }
bool isOperator(char32_t c) { return c < 0x80 && Text(U"+-*/%<>=!&|^~?:").find(c) != Text::npos; }
bool isSeparator(char32_t c) { return c == ',' || c == '\''; }

// The end of the quoted text that starts at from (its closing mark
// included), or the text's end.
size_t quoteEnd(const Text& t, size_t from)
{
    // A backslash skips the character after it, so an escaped quotation mark does not end the
    // text.
    for (size_t i = from + 1; i < t.size(); ++i) {
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '"')
            return i + 1;
    }
    return t.size();
}

// Words: the text between spaces that are not inside a quoted text.
std::vector<Text> words(const Text& line)
{
    // Each space outside quotes starts a new word, even an empty one, so indents and double spaces
    // come back when fitLine joins words with single spaces.
    std::vector<Text> out(1);
    for (size_t i = 0; i < line.size();) {
        if (line[i] == '"') {
            const size_t end = quoteEnd(line, i);
            out.back() += line.substr(i, end - i);
            i = end;
        } else if (line[i] == ' ') {
            out.emplace_back();
            ++i;
        } else {
            out.back() += line[i++];
        }
    }
    return out;
}

// The end of the token that starts at from.
size_t tokenEnd(const Text& w, size_t from)
{
    const char32_t c = w[from];
    size_t i = from + 1;
    if (c == '"')
        return quoteEnd(w, from);
    if (isDigit(c)) {
        // A number with its radix letters, point and group separators.
        while (i < w.size() && (isNamePart(w[i]) || w[i] == '.' || (isSeparator(w[i]) && i + 1 < w.size() && isNamePart(w[i + 1]))))
            ++i;
        return i;
    }
    // A dot stays with the name after it, so a line never breaks between the two unless the token
    // itself is too long.
    if (c == '.' && i < w.size() && isNameStart(w[i]))
        ++i;
    if (isNameStart(w[i - 1])) {
        while (i < w.size() && isNamePart(w[i]))
            ++i;
        return i;
    }
    if (isOperator(c))
        while (i < w.size() && isOperator(w[i]))
            ++i;
    return i;
}

// A token longer than a line, cut into lines: a grouped number after a
// separator, anything else with the mark. The last piece leaves room for
// the mark, should the line it starts be broken again.
std::vector<Text> cut(const Text& token, int columns)
{
    std::vector<Text> pieces;
    Text rest = token;
    const bool grouped = isDigit(token[0]) && token.find_first_of(U",'") != Text::npos;
    // With 8 columns "1,234,567,890" is cut after the last separator among its first 8 characters,
    // giving "1,234," and "567,890". An ungrouped "abcdefghijkl" gives seven letters with the
    // mark, then "hijkl"; the size less one leaves the mark out of the count.
    while (columnsOf(rest) > columns - 1) {
        size_t at = 0;
        if (grouped)
            for (size_t i = 0; i < rest.size() && int(i) < columns; ++i)
                if (isSeparator(rest[i]))
                    at = i + 1;
        Text piece;
        if (at > 0) {
            piece = rest.substr(0, at);
        } else {
            for (size_t i = 0; columnsOf(piece) + columnsOf(rest.substr(i, 1)) < columns; ++i)
                piece += rest[i];
            piece += decoded(GuideLines::kContinued);
        }
        pieces.push_back(piece);
        rest = rest.substr(at > 0 ? at : piece.size() - 1);
    }
    pieces.push_back(rest);
    return pieces;
}

void fitLine(const Text& given, int columns, std::vector<std::string>& lines)
{
    if (columnsOf(given) <= columns) {
        lines.push_back(encoded(given));
        return;
    }
    // A line the breaking ends holds the mark in its last column.
    const int room = columns - 1;
    const Text mark = decoded(GuideLines::kContinued);
    Text line;
    const auto end = [&]() {
        lines.push_back(encoded(line + mark));
        line.clear();
    };
    const std::vector<Text> all = words(given);
    for (size_t w = 0; w < all.size(); ++w) {
        // With 8 columns "abc def ghi" fills room, which is 7, with "abc def"; "ghi" does not fit,
        // so that line ends with the mark and "ghi" starts the next.
        const Text& word = all[w];
        // The text's last word may fill its line: no mark follows it.
        const int limit = w + 1 == all.size() ? columns : room;
        if (w > 0 && columnsOf(line) + 1 + columnsOf(word) <= limit) {
            line += U' ' + word;
            continue;
        }
        if (w > 0)
            end();
        // A word longer than a line goes on between its tokens.
        for (size_t i = 0; i < word.size();) {
            const size_t stop = tokenEnd(word, i);
            const Text token = word.substr(i, stop - i);
            i = stop;
            const bool last = w + 1 == all.size() && i == word.size();
            if (columnsOf(line) + columnsOf(token) <= (last ? columns : room)) {
                line += token;
                continue;
            }
            if (!line.empty())
                end();
            const std::vector<Text> pieces = cut(token, columns);
            // These pieces already end in a mark or separator, so they bypass end. The last one
            // stays in line for the following tokens to join.
            for (size_t k = 0; k + 1 < pieces.size(); ++k)
                lines.push_back(encoded(pieces[k]));
            line = pieces.back();
        }
    }
    lines.push_back(encoded(line));
}

} // namespace

// It must remain one code point of one column: room and cut both reckon with exactly that.
const char* const GuideLines::kContinued = "\u21a9";

std::vector<std::string> GuideLines::fit(const std::string& text, int columns)
{
    // With 2 columns cut would never get past a double-width character, as nothing fits beside the
    // mark.
    assert(columns >= 4);
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        fitLine(decoded(text.substr(from, end - from)), columns, lines);
    // The text after the last line break counts even when empty, so empty input gives one empty
    // line.
    fitLine(decoded(text.substr(from)), columns, lines);
    return lines;
}

int GuideLines::width(const std::string& text)
{
    int widest = 0;
    size_t from = 0;
    for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        widest = std::max(widest, columnsOf(decoded(text.substr(from, end - from))));
    return std::max(widest, columnsOf(decoded(text.substr(from))));
}

#include "XCellScriptShapes.h"

#include <algorithm>

#include "XCellScriptItem.h"

namespace huge {

namespace {

// Bytes that end a word: blanks and operator characters. Everything else
// (letters, digits, "$", ":", ".", quotes, "#", UTF-8) belongs to words, so
// a masked word is never part of a number, a member name, a string's
// delimiter or a longer name.
struct Separators
{
    bool is[256] = {};
    Separators()
    {
        for (const char* c = " \t\r\n+-*/%^=<>!&|,;()[]{}?~"; *c; ++c)
            is[static_cast<unsigned char>(*c)] = true;
    }
};

bool isSeparator(char c)
{
    static const Separators table;
    return table.is[static_cast<unsigned char>(c)];
}

// "$"? capitals "$"? digits, the first digit not 0: a cell name as the
// lexer joins and the reference parser reads it.
bool isCellWord(const std::string& text, size_t from, size_t to)
{
    size_t p = from;
    if (p < to && text[p] == '$')
        ++p;
    const size_t letters = p;
    while (p < to && text[p] >= 'A' && text[p] <= 'Z')
        ++p;
    if (p == letters)
        return false;
    if (p < to && text[p] == '$')
        ++p;
    if (p >= to || text[p] < '1' || text[p] > '9')
        return false;
    while (p < to && text[p] >= '0' && text[p] <= '9')
        ++p;
    return p == to;
}

// A cell name, or two joined by one ":". The colon is looked for within
// the word only: a text of half a million words has them all looked at.
bool isReferenceWord(const std::string& text, size_t from, size_t to)
{
    const size_t colon = static_cast<size_t>(std::find(text.begin() + static_cast<std::ptrdiff_t>(from),
                                                       text.begin() + static_cast<std::ptrdiff_t>(to), ':') -
                                             text.begin());
    if (colon >= to)
        return isCellWord(text, from, to);
    return isCellWord(text, from, colon) && isCellWord(text, colon + 1, to);
}

// Calls f(from, to) for every reference-shaped word of the text.
template <class F>
void forReferenceWords(const std::string& text, F&& f)
{
    size_t at = 0;
    while (at < text.size()) {
        if (isSeparator(text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        if (isReferenceWord(text, at, end))
            f(at, end);
        at = end;
    }
}

}  // namespace

std::string XCellScriptShapes::shapeOf(const std::string& text, std::vector<std::pair<size_t, size_t>>* words)
{
    std::string shape = text;
    forReferenceWords(text, [&](size_t from, size_t to) {
        std::fill(shape.begin() + static_cast<std::ptrdiff_t>(from), shape.begin() + static_cast<std::ptrdiff_t>(to),
                  '\x01');
        if (words)
            words->emplace_back(from, to - from);
    });
    return shape;
}

uint64_t XCellScriptShapes::shapeKey(const std::string& text)
{
    // FNV-1a over the shape's bytes: the text's, a masked word's as 1s.
    uint64_t h = 14695981039346656037ull;
    const auto feed = [&h](unsigned char c) { h = (h ^ c) * 1099511628211ull; };
    size_t done = 0;
    forReferenceWords(text, [&](size_t from, size_t to) {
        for (; done < from; ++done)
            feed(static_cast<unsigned char>(text[done]));
        for (; done < to; ++done)
            feed(1);
    });
    for (; done < text.size(); ++done)
        feed(static_cast<unsigned char>(text[done]));
    return h;
}

bool XCellScriptShapes::qualifies(const XCellScriptItem& item)
{
    if (item.ranges.empty())
        return false;
    // As many masked words as references, and each reference is one of
    // them: a whole word of the text that looks like a reference.
    size_t words = 0;
    forReferenceWords(item.text, [&words](size_t, size_t) { ++words; });
    if (words != item.ranges.size())
        return false;
    const std::string& text = item.text;
    for (const auto& entry : item.ranges) {
        const XCellRangeRef& r = entry.second;
        if (!r.isCellRef() || r.isBroken() || r.pos < 0 || r.len <= 0)
            return false;
        const size_t from = static_cast<size_t>(r.pos), to = from + static_cast<size_t>(r.len);
        if (to > text.size() || (from > 0 && !isSeparator(text[from - 1])) ||
            (to < text.size() && !isSeparator(text[to])) || !isReferenceWord(text, from, to))
            return false;
    }
    return true;
}

bool XCellScriptShapes::moves(const XCellScriptItem& item)
{
    return std::any_of(item.ranges.begin(), item.ranges.end(), [](const auto& entry) {
        const XCellRangeRef& r = entry.second;
        return !r.from.rowFixed() || !r.from.colFixed() || !r.to.rowFixed() || !r.to.colFixed();
    });
}

bool XCellScriptShapes::compilesTo(const XCellScriptItem& item, const std::string& text, int32_t row, int32_t col)
{
    // Outside the reference words the text must be the script's own, byte
    // for byte (looked at first: it tells most other texts apart at once);
    // each word must read, as the compiler reads it at (row, col), as the
    // script's reference at that place.
    if (text.size() != item.text.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == item.text[i])
            continue;
        const bool inWord = std::any_of(item.ranges.begin(), item.ranges.end(), [i](const auto& entry) {
            return i >= static_cast<size_t>(entry.second.pos) &&
                   i < static_cast<size_t>(entry.second.pos) + static_cast<size_t>(entry.second.len);
        });
        if (!inWord)
            return false;
    }
    std::string word;
    for (const auto& entry : item.ranges) {
        const XCellRangeRef& r = entry.second;
        // A whole word of the text, shaped as the lexer joins a reference.
        const size_t from = static_cast<size_t>(r.pos), to = from + static_cast<size_t>(r.len);
        if ((from > 0 && !isSeparator(text[from - 1])) || (to < text.size() && !isSeparator(text[to])) ||
            !isReferenceWord(text, from, to))
            return false;
        word.assign(text, from, to - from);
        XCellRangeRef read;
        if (!read.parse(word))
            return false;
        read.offset(-row, -col, false);
        if (read.from != r.from || read.to != r.to)
            return false;
    }
    return true;
}

void XCellScriptShapes::add(XCellScriptItem* item)
{
    if (!qualifies(*item))
        return;
    // References all of "$" coordinates read the same in every cell, so
    // such a formula's text does not change where it is copied: the last
    // item finds the next copy, and the index would only fill with the
    // shapes of a column of distinct constants.
    if (!moves(*item)) {
        m_last = item;
        return;
    }
    Bucket& b = m_byShape[shapeKey(item->text)];
    if (std::find(b.items, b.items + b.count, item) != b.items + b.count)
        return;
    if (b.count == kPerShape)
        b.count = static_cast<uint8_t>(std::remove(b.items, b.items + b.count, b.items[0]) - b.items);
    b.items[b.count++] = item;
}

void XCellScriptShapes::remove(XCellScriptItem* item)
{
    if (m_last == item)
        m_last = nullptr;
    if (m_byShape.empty())
        return;
    const auto it = m_byShape.find(shapeKey(item->text));
    if (it == m_byShape.end())
        return;
    Bucket& b = it->second;
    b.count = static_cast<uint8_t>(std::remove(b.items, b.items + b.count, item) - b.items);
    if (b.count == 0)
        m_byShape.erase(it);
}

XCellScriptItem* XCellScriptShapes::find(const std::string& text, int32_t row, int32_t col) const
{
    // Neighbouring cells mostly hold the same relative formula: the last
    // item found (or added) is tried before the text's shape is worked out.
    if (m_last && compilesTo(*m_last, text, row, col))
        return m_last;
    if (m_byShape.empty())
        return nullptr;
    const auto it = m_byShape.find(shapeKey(text));
    if (it == m_byShape.end())
        return nullptr;
    // The latest first: a column filled left to right finds its neighbour's script.
    const Bucket& b = it->second;
    for (size_t i = b.count; i-- > 0;) {
        if (compilesTo(*b.items[i], text, row, col)) {
            m_last = b.items[i];
            return b.items[i];
        }
    }
    return nullptr;
}

}  // namespace huge

/*
 * Shortens long texts for display by counting UTF-8 characters, cutting at a character's first
 * byte and appending a mark with the full count. The helpers for plain strings share one counting
 * pass, and shownReport() applies them to each part of an exception's items, or to what() for
 * other exceptions.
 */
#include "XShownText.h"

#include "XException.h"

namespace xstd {

namespace {

// The characters of text[from..] (UTF-8 code points), and the byte at which
// its character number `limit` begins (the size when there are no more).
size_t countChars(const std::string& text, size_t from, size_t limit, size_t& cut)
{
    // A character begins at each byte that does not continue one (10xxxxxx).
    size_t chars = 0;
    cut = text.size();
    // Counting goes on past the cut because the mark needs the full length. For "aéb" with limit
    // 2, the third character starts at byte 3, so cut is 3 and the count is 3.
    for (size_t i = from; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (chars == limit)
            cut = i;
        ++chars;
    }
    return chars;
}

std::string cutMark(size_t chars) { return "\u2026 (" + std::to_string(chars) + " characters)"; }

} // namespace

std::string shownText(const std::string& text, size_t limit)
{
    size_t cut;
    const size_t chars = countChars(text, 0, limit, cut);
    if (chars <= limit)
        return text;
    return text.substr(0, cut) + cutMark(chars);
}

void cutShown(std::string& text, size_t from, size_t limit)
{
    size_t cut;
    const size_t chars = countChars(text, from, limit, cut);
    if (chars <= limit)
        return;
    // cut is an offset into the whole string, so the bytes before from stay; the number in the
    // mark covers just the part after from.
    text.resize(cut);
    text += cutMark(chars);
}

// A value of 350 characters stays whole, while one of 1000 is cut to its first 300 plus the mark.
std::string shownValue(const std::string& text)
{
    if (shownText(text, kShownChars + kShownMarkChars).size() == text.size())
        return text;
    return shownText(text);
}

namespace {

// XExceptionItem::toString's lines, each quoted text cut.
std::string shownItem(const XExceptionItem& item)
{
    // Empty parts are left out, and the type is written uncut. An item with no parts gives an
    // empty string.
    std::string out;
    auto part = [&out](const std::string& s) {
        if (!out.empty())
            out += '\n';
        out += s;
    };
    if (!item.mess().empty())
        part("mess: " + shownText(item.mess(), kShownMessageChars));
    if (!item.type().empty())
        part("type: " + item.type());
    if (!item.detail().empty())
        part("detail: " + shownText(item.detail(), kShownMessageChars));
    if (!item.extendList().empty()) {
        std::string e = "extend{";
        for (size_t i = 0; i < item.extendList().size(); ++i) {
            if (i)
                e += ',';
            e += item.extendList()[i].first + ":" + shownValue(item.extendList()[i].second.toString());
        }
        part(e + '}');
    }
    return out;
}

} // namespace

std::string shownReport(const std::exception& e)
{
    // The pointer form of dynamic_cast gives null for other exception types instead of throwing,
    // which leads to the what() fallback.
    const auto* report = dynamic_cast<const XExceptionItems*>(&e);
    if (!report)
        return shownText(e.what(), kShownMessageChars);
    std::string out;
    for (const XExceptionItem& item : report->items()) {
        if (!out.empty())
            out += '\n';
        out += shownItem(item);
    }
    return out;
}

} // namespace xstd

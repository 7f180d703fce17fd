/*
 * Turns the guide's text into a flat list of typed blocks, one line at a time, and collects
 * messages for directives it cannot read instead of stopping. The constructor numbers the lines
 * and hands each to addLine, which picks a kind from the line's first characters and adds to the
 * block that open returns. Two flags carry the state between lines: whether the last block may
 * still grow, and whether a sheet is being read. Later lines therefore depend on earlier ones, and
 * the text must be read in order.
 */
#include "GuideSource.h"

#include <algorithm>
#include <sstream>

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A field written in `code` marks (so that it may hold a bar) loses them.
std::string unquoted(const std::string& field)
{
    // The second backtick must also be the last character: `a|b` becomes a|b, but `a` or `b` keeps
    // its marks because they enclose two pieces.
    if (field.size() >= 2 && field.front() == '`' && field.back() == '`' &&
        field.find('`', 1) == field.size() - 1)
        return field.substr(1, field.size() - 2);
    return field;
}

// The terms of an @term line: its words, a term written in `code` marks
// whole with its spaces ("`/* */`").
std::vector<std::string> termsOf(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = text.find_first_not_of(' '); i != std::string::npos; i = text.find_first_not_of(' ', i)) {
        const bool quoted = text[i] == '`' && text.find('`', i + 1) != std::string::npos;
        const size_t end = quoted ? text.find('`', i + 1) + 1 : std::min(text.find(' ', i), text.size());
        out.push_back(quoted ? text.substr(i + 1, end - i - 2) : text.substr(i, end - i));
        i = end;
    }
    return out;
}

} // namespace

std::vector<std::string> GuideSource::words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

std::string GuideSource::trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool GuideSource::isSheetEdit(const std::string& line)
{
    const std::vector<std::string> w = words(line);
    return !w.empty() && (w[0] == "copy" || w[0] == "move" || w[0] == "insert-rows" || w[0] == "remove-rows");
}

std::vector<std::string> GuideSource::splitFields(const std::string& text)
{
    // Starting with one field means that empty text gives one empty field, never an empty list, so
    // callers may read the first field unchecked. Backticks stay in the fields; unquoted removes
    // them where needed.
    std::vector<std::string> fields(1);
    bool code = false;
    for (char c : text) {
        if (c == '`')
            code = !code;
        if (c == '|' && !code)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    for (std::string& f : fields)
        f = trim(f);
    return fields;
}

GuideSource::GuideSource(const std::string& text)
{
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Code lines are stored without a full trim, so a carriage return left here would end up
        // in them.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        addLine(line, ++number);
    }
    if (m_inSheet)
        m_errors.push_back("line " + std::to_string(number) + ": @sheet without @end");
}

// Lines of one kind that follow each other share a block, until close is called or another kind
// comes. The reference holds only until the next block is added, since the vector may move its
// elements.
GuideSource::Block& GuideSource::open(Kind kind, int number)
{
    if (!m_open || m_blocks.back().kind != kind) {
        Block b;
        b.kind = kind;
        b.line = number;
        m_blocks.push_back(b);
        m_open = true;
    }
    return m_blocks.back();
}

void GuideSource::addLine(const std::string& line, int number)
{
    const std::string at = "line " + std::to_string(number) + ": ";
    const std::string t = trim(line);
    // This test comes first so that a sheet's lines are never taken for headings, code or
    // directives. No other block can open before @end, so the last block is the sheet.
    if (m_inSheet) {
        if (t == "@end") {
            m_inSheet = false;
            close();
        } else if (!t.empty()) {
            m_blocks.back().lines.push_back(t);
        }
        return;
    }
    // Tested on the untrimmed line and before the other marks: an indented "- x" is code, not a
    // list item.
    if (startsWith(line, "    ") && !t.empty()) {
        open(Kind::Code, number).lines.push_back(line.substr(4));
        return;
    }
    if (t.empty()) {
        close();
        return;
    }
    if (t[0] == '#') {
        const size_t level = t.find_first_not_of('#');
        // Closing before and after keeps two headings in a row as separate blocks.
        close();
        Block& b = open(Kind::Heading, number);
        b.level = static_cast<int>(level);
        b.lines.push_back(trim(t.substr(level)));
        close();
        return;
    }
    if (startsWith(t, ">")) {
        Example e;
        e.error = startsWith(t, ">!");
        e.script = trim(t.substr(e.error ? 2 : 1));
        open(Kind::Examples, number).examples.push_back(e);
        return;
    }
    if (startsWith(t, "- ")) {
        open(Kind::List, number).lines.push_back(trim(t.substr(2)));
        return;
    }
    if (t[0] == '|') {
        std::vector<std::string> cells = splitFields(t.substr(1, t.size() - (t.back() == '|' ? 2 : 1)));
        // Only the first cell is tested: "---" or ":--" marks the row as a rule to skip.
        if (cells.front().find_first_not_of("-: ") != std::string::npos)
            open(Kind::Table, number).rows.push_back(cells);
        return;
    }
    if (t == "@sheet") {
        close();
        open(Kind::Sheet, number);
        m_inSheet = true;
        return;
    }
    if (t == "@contents" || t == "@index") {
        close();
        open(t == "@index" ? Kind::Index : Kind::Contents, number);
        close();
        return;
    }
    if (startsWith(t, "@term ") && !words(t.substr(6)).empty()) {
        close();
        open(Kind::Terms, number).lines = termsOf(t.substr(6));
        close();
        return;
    }
    if (t[0] == '@') {
        const size_t space = t.find(' ');
        const std::string word = t.substr(0, space);
        // The field counts below must match exactly, so a script holding a bar needs code marks:
        // `a|b` stays one field.
        const std::vector<std::string> f = splitFields(space == std::string::npos ? "" : t.substr(space + 1));
        Entry e;
        e.line = number;
        if (word == "@fn" && f.size() == 4) {
            e.name = f[0], e.form = f[1], e.text = f[2], e.example = unquoted(f[3]);
            open(Kind::Functions, number).entries.push_back(e);
        } else if (word == "@method" && f.size() == 5 && !words(f[0]).empty()) {
            e.kinds = words(f[0]);
            e.name = f[1], e.form = f[2], e.text = f[3], e.example = unquoted(f[4]);
            open(Kind::Methods, number).entries.push_back(e);
        } else if (word == "@show" && f.size() == 3) {
            e.name = unquoted(f[0]), e.form = f[1], e.text = f[2];
            open(Kind::Shows, number).entries.push_back(e);
        } else if (word == "@picture" && f.size() == 2) {
            close();
            Block& b = open(Kind::Picture, number);
            b.lines = {f[0], f[1]};
            close();
        } else {
            // The open block is not closed here, so a run of @fn lines continues in the same block
            // after a bad one.
            m_errors.push_back(at + "cannot read the directive: " + t);
        }
        return;
    }
    Block& p = open(Kind::Paragraph, number);
    p.lines.push_back(t);
}

std::vector<GuideSource::Entry> GuideSource::entries(Kind kind) const
{
    std::vector<Entry> out;
    for (const Block& b : m_blocks)
        if (b.kind == kind)
            out.insert(out.end(), b.entries.begin(), b.entries.end());
    return out;
}

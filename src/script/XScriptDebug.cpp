// Debug positions of one compile.

#include "XScriptDebug.h"

#include "XCStoken.h"

namespace huge {

// Splits the source into lines and keeps two maps keyed by program offset, one to tokens and one
// to line numbers, which dump joins into listing text. Lookups match the offset exactly. The text
// after the last newline is also kept, so an empty source still has one line.
XDebugInfo::XDebugInfo(const xstd::XString& source)
{
    size_t start = 0;
    for (;;) {
        size_t nl = source.find('\n', start);
        if (nl == std::string::npos) {
            m_lines.emplace_back(source.substr(start));
            break;
        }
        m_lines.emplace_back(source.substr(start, nl - start));
        start = nl + 1;
    }
}

void XDebugInfo::add(uint32_t offset, const XCStoken& token)
{
    if (token.text.empty())
        return;
    DebugTokenRecord& r = m_tokens[offset];
    r.offset = offset;
    // Token lines count from 0 and records from 1; the column is the byte distance from the line
    // start, so pos 12 with lineStart 10 gives column 2.
    r.line = static_cast<uint32_t>(token.position.line + 1);
    r.column = static_cast<uint32_t>(token.position.pos - token.position.lineStart);
    r.text = token.text;
}

void XDebugInfo::addLine(uint32_t offset, int32_t line) { m_lineStarts[offset] = line; }

int32_t XDebugInfo::lineAt(uint32_t offset) const
{
    auto it = m_lineStarts.find(offset);
    return it == m_lineStarts.end() ? -1 : it->second;
}

xstd::XString XDebugInfo::sourceLine(uint32_t offset) const
{
    int32_t l = lineAt(offset);
    // Testing l < 1 first catches the -1 of an unknown offset before the cast would turn it into a
    // huge index.
    if (l < 1 || static_cast<size_t>(l) > m_lines.size())
        return xstd::XString();
    return m_lines[static_cast<size_t>(l) - 1];
}

const DebugTokenRecord* XDebugInfo::record(uint32_t offset) const
{
    auto it = m_tokens.find(offset);
    return it == m_tokens.end() ? nullptr : &it->second;
}

DebugTokenRecord* XDebugInfo::record(uint32_t offset)
{
    auto it = m_tokens.find(offset);
    return it == m_tokens.end() ? nullptr : &it->second;
}

std::string XDebugInfo::tokenText(uint32_t offset) const
{
    const DebugTokenRecord* r = record(offset);
    return r ? r->text : std::string();
}

xstd::XString XDebugInfo::recordText(const DebugTokenRecord& rec)
{
    return xstd::format("line:%d, col:%d, tok: %s", int(rec.line), int(rec.column), rec.text);
}

xstd::XString XDebugInfo::dump(uint32_t offset) const
{
    const DebugTokenRecord* r = record(offset);
    xstd::XString s = r ? recordText(*r) : xstd::XString();
    xstd::XString src = sourceLine(offset);
    // Tokens and lines are recorded separately, so either half may be empty; the arrow needs both.
    if (src.empty())
        return s;
    if (s.empty())
        return src;
    return s + " => " + src;
}

}  // namespace huge

#pragma once
// Debug positions of one compile: which source token produced the operand at
// a program offset, and on which source line the code at an offset begins.
// Only listings read it; compiling without one is the normal case.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "XString.h"

namespace huge {

class XCStoken;

struct DebugTokenRecord
{
    uint32_t offset = 0;  // program offset (the same as the map key)
    uint32_t line = 0;    // source line, from 1
    uint32_t column = 0;  // byte offset in the line, from 0
    std::string text;     // the token's text
};

class XDebugInfo
{
public:
    // Splits the text at every '\n'; empty pieces are kept.
    explicit XDebugInfo(const xstd::XString& source = xstd::XString());

    // Records the operand token written at `offset`; tokens with an empty
    // text record nothing. A later token at the same offset replaces it.
    void add(uint32_t offset, const XCStoken& token);
    void addLine(uint32_t offset, int32_t line);

    // The line recorded at exactly this offset, or -1.
    int32_t lineAt(uint32_t offset) const;
    // Source line lineAt(offset), counted from 1; empty when out of range.
    xstd::XString sourceLine(uint32_t offset) const;
    const DebugTokenRecord* record(uint32_t offset) const;
    DebugTokenRecord* record(uint32_t offset);
    std::string tokenText(uint32_t offset) const;
    static xstd::XString recordText(const DebugTokenRecord& rec);
    xstd::XString dump(uint32_t offset) const;

    const std::vector<xstd::XString>& sourceLines() const { return m_lines; }

private:
    std::vector<xstd::XString> m_lines;
    std::map<uint32_t, DebugTokenRecord> m_tokens;
    std::map<uint32_t, int32_t> m_lineStarts;
};

}  // namespace huge

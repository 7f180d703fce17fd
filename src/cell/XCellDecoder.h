#pragma once
// huge::XCellDecoder: the cell lexer. It reads a cell text like the script
// lexer does, but joins the words of a cell reference into one identifier
// token: "A1:$B$7" and "r:12" (also "c:" and "n:") come out as one token
// each, and so does "#REF#", so the compiler writes them as one external
// name.

#include "XScriptDecoder.h"

namespace huge {

class XCellDecoder : public XScriptDecoder
{
public:
    explicit XCellDecoder(const xstd::XString& text) : XScriptDecoder(text) {}

    xstd::XToken readIdentifier() override;
    // "#REF#", a reference that names no cell, is one identifier token too.
    xstd::XToken next() override;

    // An optional "$", capital letters, an optional "$" and digits not
    // starting with 0, nothing else: A1, $A$1, AB12. Not a1, A0, A01, A, 12.
    static bool isCellName(const std::string& text);

private:
    // The run of identifier bytes at the position, as a Label token.
    xstd::XToken readWord();
};

}  // namespace huge

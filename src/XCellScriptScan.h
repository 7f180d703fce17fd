#pragma once
// The colouring's pass of the cell lexer over a script text: the text cut
// into pieces (gaps, tokens, rejected text) that cover it from start to end,
// in byte offsets of the UTF-8 text.
//
// A pass may stop early: the pieces then cover the text from its start to
// the end of the first piece that reaches `stopAt` (or to the text's end).
//
// The pass always ends: a read that raises is recorded as rejected text
// from where the read began to where the lexer stopped, and when the lexer
// did not move it is moved one character on. Any byte string is accepted
// (unfinished strings and comments, stray bytes, invalid UTF-8).

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "XToken.h"

struct XCellScriptPiece
{
    enum Kind { Token, Rejected, TrailingGap };
    Kind kind = Token;
    int32_t from = 0;     // where the gap before the token, or the piece, begins
    int32_t tokenEnd = 0; // Token: end of the token's visible text (a string's closing quote)
    int32_t to = 0;       // end of the piece (a string token also covers the blanks after it)
    xstd::XToken token;   // Token: the token; Rejected: the token read last before it (type Null: none)
};

class XCellScriptScan
{
public:
    // `last`: the token read last before the text (a pass that starts in
    // the middle of a script), which a rejected text at its start names.
    static std::vector<XCellScriptPiece> scan(const std::string& utf8, int32_t stopAt = INT32_MAX,
                                              const xstd::XToken& last = xstd::XToken());
    // The same pass, each piece handed to `visit` as it is read: a pass
    // over a long text of many short lines keeps no list of its pieces.
    static void scan(const std::string& utf8, const std::function<void(const XCellScriptPiece&)>& visit,
                     int32_t stopAt = INT32_MAX, const xstd::XToken& last = xstd::XToken());

private:
    // The end of a string token's last literal, without the blanks the
    // lexer passes after it.
    static int32_t stringEnd(const std::string& utf8, const xstd::XToken& token);
};

/*
 * Runs the cell lexer from byte 0 of a script and hands on one piece per read, keeping the last
 * good token so that rejected text can name it. The list-returning scan only collects what the
 * visiting scan reports. String tokens take a second, local lexer pass that finds where their
 * visible text ends.
 */
#include "XCellScriptScan.h"

#include "XCellDecoder.h"

std::vector<XCellScriptPiece> XCellScriptScan::scan(const std::string& utf8, int32_t stopAt,
                                                    const xstd::XToken& lastBefore)
{
    std::vector<XCellScriptPiece> pieces;
    scan(utf8, [&pieces](const XCellScriptPiece& piece) { pieces.push_back(piece); }, stopAt, lastBefore);
    return pieces;
}

void XCellScriptScan::scan(const std::string& utf8, const std::function<void(const XCellScriptPiece&)>& visit,
                           int32_t stopAt, const xstd::XToken& lastBefore)
{
    huge::XCellDecoder lexer(utf8);
    const int32_t size = static_cast<int32_t>(utf8.size());
    xstd::XToken last = lastBefore;
    // One piece object serves the whole loop, so a visitor that keeps a piece must copy it, and
    // fields left from the previous round have to be reset.
    XCellScriptPiece piece;
    while (lexer.position().pos < size && lexer.position().pos < stopAt) {
        piece.kind = XCellScriptPiece::Token;
        piece.from = lexer.position().pos;
        piece.tokenEnd = 0;
        try {
            piece.token = lexer.next();
        } catch (...) {
            // The lexer passes a byte it does not know and reads an
            // unfinished string to the end before it raises; anything that
            // leaves it standing is stepped over here.
            if (lexer.position().pos <= piece.from)
                lexer.skip(1);
            piece.kind = XCellScriptPiece::Rejected;
            piece.to = lexer.position().pos;
            piece.token = last;
            visit(piece);
            continue;
        }
        // A Null token means that only skipped text was left, so the piece runs to the end of the
        // text and the pass stops.
        if (piece.token.type == XTokenType::Null) {
            piece.kind = XCellScriptPiece::TrailingGap;
            piece.to = size;
            visit(piece);
            break;
        }
        const xstd::XToken& t = piece.token;
        piece.to = t.position.pos + static_cast<int32_t>(t.size);
        piece.tokenEnd = t.type == XTokenType::String ? stringEnd(utf8, t) : piece.to;
        if (lexer.position().pos <= piece.from) // no token is empty; never stand still
            lexer.skip(1);
        last = t;
        visit(piece);
    }
}

int32_t XCellScriptScan::stringEnd(const std::string& utf8, const xstd::XToken& token)
{
    const int32_t start = token.position.pos;
    huge::XCellDecoder d(utf8.substr(static_cast<size_t>(start), token.size));
    const char quote = d.current();
    int32_t end = 0;
    try {
        // Adjacent literals with the same quote form one token: for "ab"  "c" followed by one
        // blank, starting at byte 10, end becomes 4, then 9, and the result is 19.
        do {
            d.skipString();
            end = d.position().pos;
            d.skipBlank();
        } while (!d.isEnd() && d.current() == quote);
    } catch (...) {
        end = static_cast<int32_t>(token.size);
    }
    return start + end;
}

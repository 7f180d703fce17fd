// Debug positions: source lines, token records and line starts.

#include <gtest/gtest.h>

#include "XScriptBuilder.h"

using namespace huge;

namespace {

// Checks how XDebugInfo splits a source into lines and stores line numbers and token records by
// code offset. The token helper fills in a zero-based line, the position where that line starts
// and the token's own position. From these the stored record takes a line counted from 1 and a
// column counted from 0. Line numbers and tokens are added separately, and dump joins whatever an
// offset has of the two.
XCStoken token(const char* text, int line, int lineStart, int pos)
{
    xstd::XToken t;
    t.text = text;
    t.type = XTokenType::Label;
    t.position.line = line;
    t.position.lineStart = lineStart;
    t.position.pos = pos;
    return XCStoken(t);
}

}  // namespace

TEST(DebugInfo, SplitsAtEveryLineFeed)
{
    const struct { const char* text; std::vector<std::string> lines; } cases[] = {
        {"a\nb\n", {"a", "b", ""}},
        {"", {""}},
        {"one", {"one"}},
        {"x\r\n\ny", {"x\r", "", "y"}},
    };
    for (const auto& c : cases) {
        XDebugInfo d(c.text);
        std::vector<std::string> got(d.sourceLines().begin(), d.sourceLines().end());
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

TEST(DebugInfo, LinesAreFoundAtTheirExactOffsetOnly)
{
    XDebugInfo d("first\nsecond\nthird");
    d.addLine(2, 1);
    d.addLine(10, 3);
    d.addLine(20, 0);
    d.addLine(30, 4);
    EXPECT_EQ(d.lineAt(2), 1);
    EXPECT_EQ(d.lineAt(5), -1);
    EXPECT_EQ(d.sourceLine(2), "first");
    EXPECT_EQ(d.sourceLine(5), "");
    EXPECT_EQ(d.sourceLine(10), "third");
    EXPECT_EQ(d.sourceLine(20), "");  // line 0
    EXPECT_EQ(d.sourceLine(30), "");  // past the last line
    // Adding a line at an offset already in use replaces the earlier one.
    d.addLine(10, 2);
    EXPECT_EQ(d.sourceLine(10), "second");
}

TEST(DebugInfo, TokenRecordsAndDump)
{
    XDebugInfo d("a = 1\nb = x + 1");
    d.add(7, token("", 1, 6, 6));  // empty text: nothing
    EXPECT_EQ(d.record(7), nullptr);
    EXPECT_EQ(d.tokenText(7), "");

    d.add(7, token("y", 1, 6, 8));
    d.add(7, token("x", 1, 6, 10));  // the later token at an offset wins
    const DebugTokenRecord* r = d.record(7);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->offset, 7u);
    EXPECT_EQ(r->line, 2u);
    // The column is the token's position less its line start, 10 - 6 = 4.
    EXPECT_EQ(r->column, 4u);
    EXPECT_EQ(r->text, "x");
    EXPECT_EQ(d.tokenText(7), "x");
    EXPECT_EQ(XDebugInfo::recordText(*r), "line:2, col:4, tok: x");

    // No line is known for offset 7 yet, so the dump is the token part alone.
    EXPECT_EQ(d.dump(7), "line:2, col:4, tok: x");
    d.addLine(7, 2);
    EXPECT_EQ(d.dump(7), "line:2, col:4, tok: x => b = x + 1");
    d.addLine(3, 1);
    EXPECT_EQ(d.dump(3), "a = 1");
    EXPECT_EQ(d.dump(4), "");

    // record returns a pointer to the stored record, so a change made through it shows in later
    // lookups.
    d.record(7)->text = "z";
    EXPECT_EQ(d.tokenText(7), "z");
}

// Reference records: parsing and printing reference words, their arithmetic,
// transposition and the stored form.

#include <gtest/gtest.h>

#include "XCellRangeRef.h"
#include "XCellRef.h"

using namespace huge;

namespace {

// Reference words are parsed into a record of two ends, and the tests check the ends' fields, the
// printed text, in-place edits, the stored bytes and the sort order. Each test builds its own
// records through this helper, so none depends on another. A word that fails to parse is reported
// with its text, and the test goes on with the record as parse left it.
XCellRangeRef parsed(const std::string& text)
{
    XCellRangeRef r;
    EXPECT_TRUE(r.parse(text)) << text;
    return r;
}

}  // namespace

TEST(CellRefs, ParseAndPrintWords)
{
    struct Case
    {
        const char* text;
        // Zero-based, so "$C9" gives row 8 and column 2.
        int32_t row, col;
        // In flags, 0x01 is the "$" on the row and 0x10 the "$" on the column.
        uint8_t flags, kind;
        const char* printed;   // with "$" marks
        const char* plain;     // first end without them
    };
    // The ends are put in order row by row and column by column, each coordinate keeping its own
    // mark: "$B1:A$3" has columns $B and A and rows 1 and $3, so it becomes "A1:$B$3". Two equal
    // ends print as one cell, but "$A1:A1" stays a range because the marks differ.
    const Case cases[] = {
        {"A1", 0, 0, 0x00, CRK_CELL, "A1", "A1"},
        {"$A$1", 0, 0, 0x11, CRK_CELL, "$A$1", "A1"},
        {"A$3", 2, 0, 0x01, CRK_CELL, "A$3", "A3"},
        {"$C9", 8, 2, 0x10, CRK_CELL, "$C9", "C9"},
        {"AA10", 9, 26, 0x00, CRK_CELL, "AA10", "AA10"},
        {"B3:A1", 0, 0, 0x00, CRK_CELL, "A1:B3", "A1"},
        {"A1:A1", 0, 0, 0x00, CRK_CELL, "A1", "A1"},
        {"$A1:A1", 0, 0, 0x10, CRK_CELL, "$A1:A1", "A1"},
        {"$B1:A$3", 0, 0, 0x00, CRK_CELL, "A1:$B$3", "A1"},
        {"AVLH1048576", 1048575, 32767, 0x00, CRK_CELL, "AVLH1048576", "AVLH1048576"},
        {"r:5", 5, 5, 0x00, CRK_ROW, "r:5", "r:5"},
        {"r:", 0, 0, 0x00, CRK_ROW, "r:0", "r:0"},
        {"r:0x10", 16, 16, 0x00, CRK_ROW, "r:16", "r:16"},
        {"r:-3", -3, -3, 0x00, CRK_ROW, "r:-3", "r:-3"},
        {"c:7", 7, 7, 0x00, CRK_COL, "c:7", "c:7"},
        {"n:2147483647", 2147483647, -1, 0x00, CRK_NUMBER, "n:2147483647", "n:2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const XCellRangeRef r = parsed(c.text);
        EXPECT_EQ(r.from.row(), c.row);
        EXPECT_EQ(r.from.col(), c.col);
        EXPECT_EQ(r.from.flags(), c.flags);
        EXPECT_EQ(r.from.kind(), c.kind);
        EXPECT_EQ(r.toString(false), c.printed);
        // False on a single end drops the "$" marks, whereas false on the whole record above keeps
        // them.
        EXPECT_EQ(r.from.toString(false), c.plain);
        if (c.kind != CRK_CELL) {
            EXPECT_EQ(r.to.bits(), 0u);
        }
    }
}

TEST(CellRefs, WordsThatAreNoReferenceOrOutOfBounds)
{
    // Out of bounds words never come out negative or wrapped.
    for (const char* text : {"a1", "A", "1A", "A1B", "A$", "$1", "A1:", ":A1", "", "A0", "A01:", "A1048577",
                             "AVLI1", "ZZZZZZZZZZZZZZZZZZZZ1", "A99999999999999999999", "r:2147483648",
                             "r:-2147483649", "r:0x100000000"}) {
        XCellRangeRef r;
        EXPECT_FALSE(r.parse(text)) << text;
    }
}

TEST(CellRefs, ColumnLetters)
{
    // Letters count in base 26 without a zero digit: "AB" is 1 * 26 + 2 - 1 = 27, and "AAA"
    // follows "ZZ" at 702.
    const struct { int n; const char* name; } cases[] = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}, {32767, "AVLH"},
        {-1, "@"}, {-2, "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XCellRef::colName(c.n), c.name) << c.n;
        // The names of negative columns are not letters, so only the others are read back.
        if (c.n >= 0) {
            EXPECT_EQ(XCellRef::colIndex(c.name), c.n) << c.name;
        }
    }
    EXPECT_EQ(XCellRef::colIndex("$AB"), 27);
    EXPECT_EQ(XCellRef::colIndex(""), 0);
    EXPECT_EQ(XCellRef::colIndex("AVLI"), XCellRef::kMaxCol + 1);
}

TEST(CellRefs, OffsetsMovesAndTransposes)
{
    struct Case
    {
        const char* text;
        const char* op;  // "offset", "force", "transpose" (about A1), "moveTo"
        const char* want;
    };
    // A plain offset leaves marked coordinates alone, and "force" moves them too. "r:" takes the
    // row step, "c:" the column step and "n:" their sum, 5 + 2 + 3 = 10. Transposing carries a
    // mark along with its coordinate, so "$B1" becomes "A$2".
    const Case cases[] = {
        {"$A1", "offset", "$A3"},     {"$A1", "force", "$D3"},      {"A1:B2", "offset", "D3:E4"},
        {"$A$1", "offset", "$A$1"},   {"r:5", "offset", "r:7"},    {"c:5", "offset", "c:8"},
        {"n:5", "offset", "n:10"},    {"B1", "transpose", "A2"},   {"$B1", "transpose", "A$2"},
        {"r:3", "transpose", "c:3"},  {"c:3", "transpose", "r:3"}, {"n:3", "transpose", "n:3"},
        {"A1:C2", "transpose", "A1:B3"}, {"B2:C3", "moveTo", "E6"}, {"$B2", "moveTo", "$B6"},
        {"r:1", "moveTo", "r:5"},     {"n:1", "moveTo", "n:9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.op);
        XCellRangeRef r = parsed(c.text);
        // Held as a string so that == compares the text and not the pointers.
        const std::string op = c.op;
        if (op == "offset")
            r.offset(2, 3, false);
        else if (op == "force")
            r.offset(2, 3, true);
        else if (op == "transpose")
            r.transpose(0, 0);
        else
            r.moveTo(5, 4, false);
        EXPECT_EQ(r.toString(false), c.want);
    }
}

TEST(CellRefs, BrokenReferencesAndRectangles)
{
    XCellRangeRef r = parsed("r:5");
    r.addRefError(true);
    EXPECT_EQ(r.toString(true), "#REF#");
    EXPECT_EQ(r.toString(false), "r:5");
    EXPECT_EQ(r.number(), 0);
    // The counter stops at zero: one error added and two taken away leave 0, not -1.
    r.addRefError(false).addRefError(false);
    EXPECT_EQ(r.refErrors, 0);
    EXPECT_EQ(r.number(), 5);

    // A number's rectangle is empty for N > 0; r:0 gives (0, 0, 0, 0).
    EXPECT_FALSE(parsed("r:5").toRect().isValid());
    EXPECT_EQ(parsed("r:0").toRect(), xstd::XRect(0, 0, 0, 0));
    const XCellRangeRef box = parsed("B2:C3");
    EXPECT_TRUE(box.contains(1, 1));
    EXPECT_TRUE(box.contains(2, 2));
    EXPECT_FALSE(box.contains(3, 2));
    EXPECT_EQ(box.toRect(), xstd::XRect(1, 1, 2, 2));
}

TEST(CellRefs, StoredFormAndListingText)
{
    XCellRangeRef r = parsed("$A1:B$2");
    r.id = 7;
    r.pos = 3;
    r.len = 7;
    r.refErrors = 257;
    const std::vector<uint8_t> bytes = r.toVector();
    // The 27 bytes are id (4), pos (4), len (2), the error counter (1) and two ends of 8 each. The
    // first end starts at byte 11, which puts its flags at 17 and its kind at 18.
    ASSERT_EQ(bytes.size(), 27u);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_EQ(bytes[8], 7);
    EXPECT_EQ(bytes[10], 1);  // the counter's low 8 bits
    EXPECT_EQ(bytes[17], 0x10);  // the first end's flags byte
    EXPECT_EQ(bytes[18], CRK_CELL);
    XCellRangeRef back;
    ASSERT_TRUE(back.fromVector(bytes));
    // This holds although the counter comes back as 1 instead of 257, so equality ignores it and
    // it needs a check of its own.
    EXPECT_EQ(back, r);
    EXPECT_EQ(back.id, 7u);
    EXPECT_EQ(back.refErrors, 1);
    EXPECT_FALSE(back.fromVector(std::vector<uint8_t>(26)));

    XCellRangeRef n = parsed("r:5");
    n.pos = 3;
    n.len = 3;
    EXPECT_EQ(n.toDebugString(), "(3, 3, r:5)");
    XCellRangeRef a = parsed("A1:B2");
    a.len = 5;
    EXPECT_EQ(a.toDebugString(), "(0, 5, A1:B2)");
}

TEST(CellRefs, OrderAndPositionKeys)
{
    // Ordered as little-endian 64-bit numbers: kind, flags, column, row.
    EXPECT_LT(XCellRef(5, 0), XCellRef(0, 1));
    // Flags outrank the column: unmarked Z sorts before marked A.
    EXPECT_LT(parsed("Z9").from, parsed("$A1").from);
    const uint64_t key = XCellRef::positionKey(40, 3);
    // The column fills the high half, so keys sort by column first. The 3 is widened before the
    // shift because a 32-bit value cannot be shifted by 32.
    EXPECT_EQ(key, (uint64_t(3) << 32) | 40u);
    EXPECT_EQ(XCellRef::keyRow(key), 40);
    EXPECT_EQ(XCellRef::keyCol(key), 3);
}

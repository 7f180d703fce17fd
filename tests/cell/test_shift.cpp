// Inserting and removing rows, columns and rect bands: the cells that move,
// the references that follow, the styles the inserted cells keep, the main
// rectangle's growth, the cycles the band edits refuse, and undo.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "XCellActionSetDatas.h"
#include "XCellActionShift.h"
#include "XScriptEnv.h"
#include "cell_test_util.h"
#include "cycle_oracle.h"
#include "table_snapshot.h"

using namespace huge;
using celltest::Page;
using celltest::TestStyle;
using celltest::styleOf;
using celltest::tableSnapshot;

namespace {

// Pushes the edit; "" when it succeeds, else the report's first message.
template <class Make>
std::string push(Page& p, Make make)
{
    try {
        p.undo.do_(make());
    } catch (const xstd::XExceptionItems& e) {
        return e.mess();
    }
    return "";
}

// A1..A10 hold 1..10.
void fillColumnA(Page& p)
{
    for (int i = 1; i <= 10; ++i)
        p.put("A" + std::to_string(i), std::to_string(i));
}

}  // namespace

TEST(CellShift, TwoRowsInsertedBeforeRow5)
{
    Page p;
    fillColumnA(p);
    p.put("C1", "A9");
    p.put("D1", "sum($A$3:$A$10)");
    p.put("E1", "sum(A5:A6)");
    const std::string before = tableSnapshot(p.table);
    XCellActionInsertRow* edit = new XCellActionInsertRow(&p.table, 4, 2);
    EXPECT_EQ(edit->movedRect(), xstd::XRect(4, 0, 9, 256));
    EXPECT_EQ(edit->destRect(), xstd::XRect(6, 0, 11, 256));
    p.undo.do_(edit);
    EXPECT_EQ(p.cell("A5"), nullptr);
    EXPECT_EQ(p.cell("A6"), nullptr);
    for (int i = 5; i <= 10; ++i)
        EXPECT_EQ(p.value("A" + std::to_string(i + 2)), std::to_string(i));
    EXPECT_EQ(p.text("C1"), "A11");
    EXPECT_EQ(p.value("C1"), "9");
    EXPECT_EQ(p.text("D1"), "sum($A$3:$A$12)");  // stretched whatever its "$" marks
    EXPECT_EQ(p.value("D1"), "52");               // 3 + 4 + ... + 10
    EXPECT_EQ(p.text("E1"), "sum(A7:A8)");
    EXPECT_EQ(edit->selectRects(xstd::XUndoableActionType::done), xstd::XMergedRects({xstd::XRect(4, 0, 5, 256)}));
    p.put("A11", "100");
    EXPECT_EQ(p.value("D1"), "143");
    p.undo.undo_();
    p.undo.undo_();
    EXPECT_EQ(tableSnapshot(p.table), before);
    // Undo, redo, undo leaves the table as one undo does.
    p.undo.redo_();
    p.undo.undo_();
    EXPECT_EQ(tableSnapshot(p.table), before);
}

TEST(CellShift, InsertedRowsKeepTheStylesOfTheirPlace)
{
    Page p;
    fillColumnA(p);
    p.cell("A5")->setExtend(new TestStyle(5));
    p.table.getOrCreateCell(5, 1)->setExtend(new TestStyle(6));  // B6, a style alone
    const std::string before = tableSnapshot(p.table);
    p.undo.do_(new XCellActionInsertRow(&p.table, 4, 2));
    EXPECT_EQ(styleOf(p.cell("A5")), 5);
    EXPECT_TRUE(p.cell("A5")->isEmpty() || p.value("A5").empty());
    EXPECT_EQ(p.value("A5"), "");
    EXPECT_EQ(styleOf(p.cell("B6")), 6);
    EXPECT_EQ(styleOf(p.cell("A7")), 5);  // the moved cell keeps its own
    EXPECT_EQ(p.value("A7"), "5");
    EXPECT_EQ(styleOf(p.cell("B8")), 6);
    p.undo.undo_();
    EXPECT_EQ(tableSnapshot(p.table), before);
}

TEST(CellShift, InsertingBelowEverythingChangesNothing)
{
    Page p;
    fillColumnA(p);
    p.put("B1", "sum(A1:A12)");
    const std::string before = tableSnapshot(p.table);
    XCellActionInsertRow* edit = new XCellActionInsertRow(&p.table, 12, 3);
    EXPECT_TRUE(edit->movedRect().isInvalid());
    EXPECT_TRUE(edit->destRect().isInvalid());
    p.undo.do_(edit);
    EXPECT_EQ(tableSnapshot(p.table), before);
}

TEST(CellShift, InsertingPastTheMainRectangleGrowsIt)
{
    const struct { int lastUsed, count, expectedLast; } cases[] = {
        {1020, 10, 1040},  // 1030 rounds up to a multiple of 16
        {1020, 12, 1040},  // a multiple of 16 stays
        {1000, 10, 1024},  // fits: no growth
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastUsed);
        Page p;
        p.table.getOrCreateCell(c.lastUsed, 0)->setValue(HugeVariant(int64_t(7)));
        p.undo.do_(new XCellActionInsertRow(&p.table, 0, c.count));
        EXPECT_EQ(p.table.mainRect().x2, c.expectedLast);
        ASSERT_NE(p.table.getCell(c.lastUsed + c.count, 0), nullptr);
        p.undo.undo_();
        EXPECT_EQ(p.table.mainRect().x2, c.expectedLast);  // never shrinks again
        EXPECT_NE(p.table.getCell(c.lastUsed, 0), nullptr);
    }
}

TEST(CellShift, RemovingRowsBreaksShrinksAndMoves)
{
    Page p;
    fillColumnA(p);
    const struct { const char* holder; const char* text; const char* after; } refs[] = {
        {"C20", "A3", "#REF#"},
        {"D20", "sum(A4:A10)", "sum(A3:A9)"},
        {"E20", "sum(A2:A4)", "sum(A2:A3)"},  // reaches across: shrinks by the removed row
        {"F20", "sum(A1:A3)", "sum(A1:A2)"},
        {"G20", "$A$5", "$A$4"},
        {"H20", "A50", "A49"},
    };
    for (const auto& r : refs)
        p.put(r.holder, r.text);
    const std::string before = tableSnapshot(p.table);
    p.undo.do_(new XCellActionRemoveRow(&p.table, 2, 1));
    for (const auto& r : refs)
        EXPECT_EQ(p.text(std::string(r.holder).replace(1, 2, "19")), r.after) << r.text;
    EXPECT_EQ(p.value("C19"), "refError:range is invalid");
    EXPECT_EQ(p.value("D19"), "49");  // 4 + ... + 10
    EXPECT_EQ(p.value("A3"), "4");
    p.undo.undo_();
    EXPECT_EQ(tableSnapshot(p.table), before);
    p.undo.redo_();
    p.undo.undo_();
    EXPECT_EQ(tableSnapshot(p.table), before);
}

TEST(CellShift, RemovedRowsAndTheRangesReachingIntoThem)
{
    // Rows 7 and 8 removed: a range keeps covering what the user chose of
    // what remains, and one wholly inside breaks.
    const struct { const char* text; const char* after; } cases[] = {
        {"sum(A6:A7)", "sum(A6)"},        {"A7:A8", "#REF#"}, {"sum(A5:A10)", "sum(A5:A8)"},
        {"sum(A8:A9)", "sum(A7)"},        {"sum($A$6:$A$12)", "sum($A$6:$A$10)"},
        {"A7:B8", "#REF#"},
    };
    Page p;
    fillColumnA(p);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        p.put(XCellRef::colName(static_cast<int>(i) + 3) + "1", cases[i].text);
    p.undo.do_(new XCellActionRemoveRow(&p.table, 6, 2));
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(p.text(XCellRef::colName(static_cast<int>(i) + 3) + "1"), cases[i].after) << cases[i].text;
    EXPECT_EQ(p.value("D1"), "6");
    EXPECT_EQ(p.value("G1"), "9");  // the old A9 alone
}

TEST(CellShift, RemovingEmptyRowsStillBreaksReferences)
{
    Page p;
    p.put("E1", "A50");
    p.undo.do_(new XCellActionRemoveRow(&p.table, 49, 1));
    EXPECT_EQ(p.text("E1"), "#REF#");
    p.undo.undo_();
    EXPECT_EQ(p.text("E1"), "A50");
}

TEST(CellShift, EdgesOfTheMainRectangleAndReferencesBeyondIt)
{
    // Rows or columns that include the main rectangle's last one are
    // removed like any other; a reference reaching past the main rectangle
    // does not make the removal fail half-way.
    const struct { bool rows; int first, count; const char* lastCell; } cases[] = {
        {true, 1020, 5, "A1025"}, {true, 1020, 30, "A1025"}, {false, 250, 7, "IW1"}, {false, 255, 40, "IW1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastCell);
        Page p;
        p.put(c.lastCell, "1");
        p.put("B2", "sum(A3:A5000)");
        p.put("C2", "sum(C3:ZZ3)");
        const std::string before = tableSnapshot(p.table);
        const std::string error = push(p, [&]() -> XCellAction* {
            if (c.rows)
                return new XCellActionRemoveRow(&p.table, c.first, c.count);
            return new XCellActionRemoveCol(&p.table, c.first, c.count);
        });
        EXPECT_EQ(error, "");
        EXPECT_EQ(p.cell(c.lastCell), nullptr);
        EXPECT_EQ(p.text("B2"), c.rows ? "sum(A3:A" + std::to_string(5000 - c.count) + ")" : "sum(A3:A5000)");
        EXPECT_EQ(p.text("C2"), c.rows ? "sum(C3:ZZ3)" : "sum(C3:" + XCellRef::colName(701 - c.count) + "3)");
        p.undo.undo_();
        EXPECT_EQ(tableSnapshot(p.table), before);
    }
}

TEST(CellShift, RowsAndColumnsPastTheMainRectangleStretchAndShrinkRangesReachingThere)
{
    // The main rectangle ends at row 1025 and column IW; the ranges reach
    // beyond it, and the edits lie wholly past it.
    const struct { bool rows, insert; int first, count; const char* b2; const char* c2; } cases[] = {
        {true, true, 1499, 1, "sum(A3:A5001)", "sum(C3:ZZ3)"},
        {true, false, 1499, 2, "sum(A3:A4998)", "sum(C3:ZZ3)"},
        {false, true, 299, 2, "sum(A3:A5000)", "sum(C3:AAB3)"},
        {false, false, 299, 3, "sum(A3:A5000)", "sum(C3:ZW3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.b2) + " " + c.c2);
        Page p;
        p.put("A3", "1");
        p.put("B2", "sum(A3:A5000)");
        p.put("C2", "sum(C3:ZZ3)");
        const std::string before = tableSnapshot(p.table);
        const std::string error = push(p, [&]() -> XCellAction* {
            XCellTable* t = &p.table;
            if (c.rows && c.insert)
                return new XCellActionInsertRow(t, c.first, c.count);
            if (c.rows)
                return new XCellActionRemoveRow(t, c.first, c.count);
            if (c.insert)
                return new XCellActionInsertCol(t, c.first, c.count);
            return new XCellActionRemoveCol(t, c.first, c.count);
        });
        EXPECT_EQ(error, "");
        EXPECT_EQ(p.text("B2"), c.b2);
        EXPECT_EQ(p.text("C2"), c.c2);
        EXPECT_EQ(p.value("B2"), "1");
        p.undo.undo_();
        EXPECT_EQ(tableSnapshot(p.table), before);
    }
}

// The sheet ends at row 1048576 and column AVLH. An insertion pushes past
// the edge only places that hold nothing: a range down to the last row (or
// across to the last column), the way "the rest of column B" is written,
// keeps its end on the edge; a range that merely reaches towards it is cut
// at the edge; a reference whose first cell goes past breaks.
TEST(CellShift, InsertionsKeepRangesEndingOnTheSheetsEdgeThere)
{
    const std::string lastCol = XCellRef::colName(XCellRef::kMaxCol);
    ASSERT_EQ(lastCol, "AVLH");
    // What a broken reference adds up to.
    const char* kBroken = "valueError: mess: ECellVarErrorType is not suport add(+)";
    using Make = std::function<XCellAction*(XCellTable*)>;
    const Make rowsAt3 = [](XCellTable* t) { return new XCellActionInsertRow(t, 2, 1); };
    const Make colsAtC = [](XCellTable* t) { return new XCellActionInsertCol(t, 2, 1); };
    const struct {
        const char* name;
        const char* text;  // of the owner, G1 (rows) or A7 (columns)
        Make insert;
        std::string after;
        const char* value;  // the start of the owner's value after the insertion
    } cases[] = {
        // Rows. B2, B4 and B9 hold 1, 10 and 100.
        {"a range down to the last row, rows inserted inside it", "sum(B2:B1048576)", rowsAt3, "sum(B2:B1048576)",
         "111"},
        {"three rows inserted inside it", "sum(B2:B1048576)",
         [](XCellTable* t) { return new XCellActionInsertRow(t, 2, 3); }, "sum(B2:B1048576)", "111"},
        {"its start at the inserted rows", "sum(B4:B1048576)",
         [](XCellTable* t) { return new XCellActionInsertRow(t, 3, 2); }, "sum(B6:B1048576)", "110"},
        {"its start below them", "sum(B5:B1048576)", rowsAt3, "sum(B6:B1048576)", "100"},
        {"a whole column", "sum(B1:B1048576)", [](XCellTable* t) { return new XCellActionInsertRow(t, 0, 4); },
         "sum(B5:B1048576)", "111"},
        {"a range one row short of the edge is cut there", "sum(B2:B1048575)",
         [](XCellTable* t) { return new XCellActionInsertRow(t, 2, 3); }, "sum(B2:B1048576)", "111"},
        {"a range whose start lands on the last row", "sum(B1048575:B1048576)", rowsAt3, "sum(B1048576)", "0"},
        {"a range whose start is pushed off", "sum(B1048575:B1048576)",
         [](XCellTable* t) { return new XCellActionInsertRow(t, 2, 2); }, "sum(#REF#)",
         kBroken},
        {"a cell on the last row is pushed off", "B1048576 + 1", rowsAt3, "#REF# + 1", kBroken},
        {"a range left of the band keeps its place", "sum(B2:B1048576)",
         [](XCellTable* t) { return new XCellActionInsertRowRect(t, xstd::XRect(2, 2, 2, 3)); }, "sum(B2:B1048576)",
         "111"},
        {"cells inserted down inside it", "sum(B2:B1048576)",
         [](XCellTable* t) { return new XCellActionInsertRowRect(t, xstd::XRect(2, 1, 3, 1)); }, "sum(B2:B1048576)",
         "111"},
        {"cells inserted down above its start", "sum(B3:B1048576)",
         [](XCellTable* t) { return new XCellActionInsertRowRect(t, xstd::XRect(1, 1, 1, 1)); },
         "sum(B4:B1048576)", "110"},
        {"cells inserted down under one of its columns", "sum(B2:C1048576)",
         [](XCellTable* t) { return new XCellActionInsertRowRect(t, xstd::XRect(2, 1, 2, 1)); },
         "sum(B2:C1048576)", "111"},
        // Columns. B2, D2 and I2 hold 1, 10 and 100.
        {"a range across to the last column, a column inserted inside it", "sum(B2:AVLH2)", colsAtC, "sum(B2:AVLH2)",
         "111"},
        {"its start right of the inserted columns", "sum(D2:AVLH2)",
         [](XCellTable* t) { return new XCellActionInsertCol(t, 1, 2); }, "sum(F2:AVLH2)", "110"},
        {"a range one column short of the edge is cut there", "sum(B2:AVLG2)",
         [](XCellTable* t) { return new XCellActionInsertCol(t, 2, 2); }, "sum(B2:AVLH2)", "111"},
        {"a cell in the last column is pushed off", "AVLH2 + 1", colsAtC, "#REF# + 1", kBroken},
        {"cells inserted right inside it", "sum(B2:AVLH2)",
         [](XCellTable* t) { return new XCellActionInsertColRect(t, xstd::XRect(1, 2, 1, 2)); }, "sum(B2:AVLH2)",
         "111"},
        {"cells inserted right left of its start", "sum(D2:AVLH2)",
         [](XCellTable* t) { return new XCellActionInsertColRect(t, xstd::XRect(1, 0, 1, 1)); }, "sum(F2:AVLH2)",
         "110"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool rows = std::string(c.after).find("AVL") == std::string::npos &&
                          std::string(c.text).find("AVL") == std::string::npos;
        const char* owner = rows ? "G1" : "A7";
        Page p;
        const std::vector<std::pair<std::string, std::string>> values =
            rows ? std::vector<std::pair<std::string, std::string>>{{"B2", "1"}, {"B4", "10"}, {"B9", "100"}}
                 : std::vector<std::pair<std::string, std::string>>{{"B2", "1"}, {"D2", "10"}, {"I2", "100"}};
        for (const auto& v : values)
            p.put(v.first, v.second);
        p.put(owner, c.text);
        // Failing cells that the insertion calculates again: it reports
        // them and stays made.
        p.set("A1", "1/0");
        p.set("A2", std::string(owner) + " + A1");
        const std::string before = tableSnapshot(p.table);
        const uint32_t steps = p.undo.undoCount();
        const std::string error = push(p, [&] { return c.insert(&p.table); });
        EXPECT_TRUE(error.empty() || error == "ECellVarErrorType is not suport add(+)" || error == "div with zero")
            << error;
        ASSERT_EQ(p.undo.undoCount(), steps + 1);
        // The owner stays where it is, or moves with its own row (column).
        std::string moved = owner;
        for (const char* o : {"G1", "G2", "G3", "G4", "G5", "A7", "B7", "C7", "D7"}) {
            if (p.text(o) == c.after)
                moved = o;
        }
        EXPECT_EQ(p.text(moved), c.after);
        EXPECT_EQ(p.value(moved).substr(0, strlen(c.value)), c.value);
        const std::string after = tableSnapshot(p.table);
        // Undo gives back every reference as it was written, redo the edit.
        EXPECT_NO_THROW(p.undo.undo_());
        EXPECT_EQ(tableSnapshot(p.table), before);
        EXPECT_EQ(p.text(owner), c.text);
        EXPECT_NO_THROW(p.undo.redo_());
        EXPECT_EQ(tableSnapshot(p.table), after);
        // Saved and opened (the report names the failing cells), the
        // reference reads the same.
        Page opened;
        try {
            opened.table.fromVector(p.table.toVector(), XCell::pasteAll);
        } catch (const xstd::XExceptionItems&) {
        }
        EXPECT_EQ(opened.text(moved), c.after);
        EXPECT_EQ(opened.value(moved).substr(0, strlen(c.value)), c.value);
        // The clipboard: the binary form carries the text, the plain text the value.
        xstd::XMergedRects clipRects;
        XCellActionSetDatas::Datas blobs;
        const XCellRef at = celltest::at(moved);
        const xstd::XMergedRects src({xstd::XRect(at.row(), at.col(), at.row(), at.col())});
        p.table.loadRectsFromVector(p.table.saveRectsToVector(src), clipRects, blobs);
        Page pasted;
        push(pasted, [&] { return new XCellActionSetDatas(&pasted.table, src, clipRects, blobs, XCell::pasteTexts); });
        EXPECT_EQ(pasted.text(moved), c.after);
        EXPECT_EQ(std::string(p.table.rectsToText(src)).substr(0, strlen(c.value) + 1), "\"" + std::string(c.value));
    }
}

TEST(CellShift, RemovalsMoveTheEndsOfRangesOnTheSheetsEdge)
{
    // What rows removed above such a range do: it follows its cells up,
    // and inserting the rows again puts it back on the edge.
    Page p;
    p.put("G1", "sum(B3:B1048576)");
    p.put("H1", "sum(C3:AVLH3)");
    p.undo.do_(new XCellActionRemoveRow(&p.table, 1, 1));
    EXPECT_EQ(p.text("G1"), "sum(B2:B1048575)");
    EXPECT_EQ(p.text("H1"), "sum(C2:AVLH2)");
    p.undo.do_(new XCellActionRemoveCol(&p.table, 0, 1));
    EXPECT_EQ(p.text("F1"), "sum(A2:A1048575)");
    EXPECT_EQ(p.text("G1"), "sum(B2:AVLG2)");
    p.undo.do_(new XCellActionInsertRow(&p.table, 1, 1));
    p.undo.do_(new XCellActionInsertCol(&p.table, 0, 1));
    EXPECT_EQ(p.text("G1"), "sum(B3:B1048576)");
    EXPECT_EQ(p.text("H1"), "sum(C3:AVLH3)");
    // Removing the last row or column itself shrinks them.
    p.undo.do_(new XCellActionRemoveRow(&p.table, XCellRef::kMaxRow, 1));
    p.undo.do_(new XCellActionRemoveCol(&p.table, XCellRef::kMaxCol, 1));
    EXPECT_EQ(p.text("G1"), "sum(B3:B1048575)");
    EXPECT_EQ(p.text("H1"), "sum(C3:AVLG3)");
}

TEST(CellShift, OnlyACellThatWouldLeaveTheSheetRefusesAnInsertion)
{
    // A text, a value or a style alone on the last row (column) cannot be
    // pushed off; nothing changes and no step is recorded. An insertion
    // that does not move that cell goes ahead.
    const struct {
        const char* name;
        const char* cell;  // holds "x", "7" or only a style
        int what;          // 0 text, 1 value, 2 style
        std::function<XCellAction*(XCellTable*)> insert;
        const char* error;
    } cases[] = {
        {"a text on the last row", "C1048576", 0, [](XCellTable* t) { return new XCellActionInsertRow(t, 2, 1); },
         "Inserting would move cells past the last row"},
        {"a value on the last row, cells inserted down above it", "C1048576", 1,
         [](XCellTable* t) { return new XCellActionInsertRowRect(t, xstd::XRect(5, 2, 5, 3)); },
         "Inserting would move cells past the last row"},
        {"a style alone on the last row", "Z1048576", 2,
         [](XCellTable* t) { return new XCellActionInsertRow(t, 0, 2); },
         "Inserting would move cells past the last row"},
        {"a text one row short of the edge, two rows inserted", "C1048575", 0,
         [](XCellTable* t) { return new XCellActionInsertRow(t, 2, 2); },
         "Inserting would move cells past the last row"},
        {"a value in the last column", "AVLH5", 1, [](XCellTable* t) { return new XCellActionInsertCol(t, 2, 1); },
         "Inserting would move cells past the last column"},
        {"a style alone in the last column, cells inserted right", "AVLH2", 2,
         [](XCellTable* t) { return new XCellActionInsertColRect(t, xstd::XRect(1, 3, 1, 3)); },
         "Inserting would move cells past the last column"},
        {"a text on the last row beside the band", "C1048576", 0,
         [](XCellTable* t) { return new XCellActionInsertRowRect(t, xstd::XRect(2, 1, 2, 1)); }, ""},
        {"a value on the last row, a column inserted", "C1048576", 1,
         [](XCellTable* t) { return new XCellActionInsertCol(t, 1, 1); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page p;
        p.put("B2", "sum(B3:B1048576) + sum(C2:AVLH2)");
        if (c.what == 2) {
            const XCellRef at = celltest::at(c.cell);
            p.table.getOrCreateCell(at.row(), at.col())->setExtend(new TestStyle(3));
        } else {
            p.put(c.cell, c.what == 0 ? "\"x\"" : "7");
        }
        const std::string before = tableSnapshot(p.table);
        const xstd::XRect mainBefore = p.table.mainRect();
        const uint32_t steps = p.undo.undoCount();
        EXPECT_EQ(push(p, [&] { return c.insert(&p.table); }), c.error);
        if (*c.error) {
            EXPECT_EQ(tableSnapshot(p.table), before);
            EXPECT_EQ(p.table.mainRect(), mainBefore);
            EXPECT_EQ(p.undo.undoCount(), steps);
        } else {
            p.undo.undo_();
            EXPECT_EQ(tableSnapshot(p.table), before);
        }
    }
    Page p;
    EXPECT_EQ(push(p, [&] { return new XCellActionRemoveRow(&p.table, -1, 2); }),
              "The rows or columns lie outside the table");
    EXPECT_EQ(push(p, [&] { return new XCellActionInsertCol(&p.table, 3, 0); }),
              "The rows or columns lie outside the table");
    EXPECT_EQ(push(p, [&] { return new XCellActionInsertRow(&p.table, XCellRef::kMaxRow, 2); }),
              "The rows or columns lie outside the table");
}

// What an insertion does not carry cannot leave the table: a reference
// broken with the last row or column it named has no place to push, and a
// range the band's move leaves as it is stays where it reaches.
TEST(CellShift, InsertionsThatLeaveFarReferencesWhereTheyAreGoAhead)
{
    const std::string lastCol = XCellRef::colName(XCellRef::kMaxCol);
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> cells;
        std::function<XCellAction*(XCellTable*)> remove;  // may be null
        std::function<XCellAction*(XCellTable*)> insert;
        std::vector<std::pair<std::string, std::string>> after;  // cell and text
        std::pair<std::string, std::string> value;               // cell and value
    } cases[] = {
        {"a broken reference to the last row",
         {{"B1", "A1048576"}},
         [](XCellTable* t) { return new XCellActionRemoveRow(t, XCellRef::kMaxRow, 1); },
         [](XCellTable* t) { return new XCellActionInsertRow(t, 0, 1); },
         {{"B2", "#REF#"}},
         {"B2", "refError:range is invalid"}},
        {"a broken reference to the last column",
         {{"A2", lastCol + "1"}},
         [](XCellTable* t) { return new XCellActionRemoveCol(t, XCellRef::kMaxCol, 1); },
         [](XCellTable* t) { return new XCellActionInsertCol(t, 0, 1); },
         {{"B2", "#REF#"}},
         {"B2", "refError:range is invalid"}},
        {"a range reaching past the band's columns",
         {{"C6", "sum(D7:E1048576)"}, {"D9", "4"}},
         nullptr,
         [](XCellTable* t) { return new XCellActionInsertRowRect(t, xstd::XRect(3, 3, 3, 3)); },
         {{"C6", "sum(D7:E1048576)"}, {"D10", "4"}},
         {"C6", "4"}},
        {"a range reaching past the band's rows",
         {{"F3", "sum(G4:" + lastCol + "5)"}, {"H4", "4"}},
         nullptr,
         [](XCellTable* t) { return new XCellActionInsertColRect(t, xstd::XRect(3, 6, 3, 6)); },
         {{"F3", "sum(G4:" + lastCol + "5)"}, {"I4", "4"}},
         {"F3", "4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page p;
        for (const auto& cell : c.cells)
            p.put(cell.first, cell.second);
        if (c.remove)
            push(p, [&] { return c.remove(&p.table); });
        const std::string before = tableSnapshot(p.table);
        ASSERT_EQ(push(p, [&] { return c.insert(&p.table); }), "");
        for (const auto& cell : c.after)
            EXPECT_EQ(p.text(cell.first), cell.second) << cell.first;
        EXPECT_EQ(p.value(c.value.first), c.value.second);
        p.undo.undo_();
        EXPECT_EQ(tableSnapshot(p.table), before);
    }
}

// A cell whose text gives no value ("var x") is a cell like any other: the
// last one of its rows or columns moves with the edit.
TEST(CellShift, CellsWhoseTextGivesNoValueMove)
{
    const struct {
        const char* name;
        std::function<XCellAction*(XCellTable*)> make;
        const char* after;
    } cases[] = {
        {"rows inserted", [](XCellTable* t) { return new XCellActionInsertRow(t, 0, 2); }, "C7"},
        {"a row removed", [](XCellTable* t) { return new XCellActionRemoveRow(t, 0, 1); }, "C4"},
        {"columns inserted", [](XCellTable* t) { return new XCellActionInsertCol(t, 1, 1); }, "D5"},
        {"a column removed", [](XCellTable* t) { return new XCellActionRemoveCol(t, 0, 1); }, "B5"},
        {"cells inserted down",
         [](XCellTable* t) { return new XCellActionInsertRowRect(t, xstd::XRect(0, 2, 0, 2)); }, "C6"},
        {"cells removed left",
         [](XCellTable* t) { return new XCellActionRemoveColRect(t, xstd::XRect(4, 1, 4, 1)); }, "B5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page p;
        p.put("C5", "var x");
        ASSERT_EQ(p.value("C5"), "");
        const std::string before = tableSnapshot(p.table);
        ASSERT_EQ(push(p, [&] { return c.make(&p.table); }), "");
        EXPECT_EQ(p.text(c.after), "var x");
        EXPECT_EQ(p.cell("C5"), nullptr);
        p.undo.undo_();
        EXPECT_EQ(tableSnapshot(p.table), before);
    }
}

TEST(CellShift, OneColumnInsertedBeforeD)
{
    Page p;
    for (const char* col : {"D", "E", "F"})
        for (int r = 1; r <= 9; ++r)
            p.put(col + std::to_string(r), std::to_string(r));
    p.put("A1", "E2 * 10");
    p.put("A2", "sum(C1:E1)");
    const std::string before = tableSnapshot(p.table);
    p.undo.do_(new XCellActionInsertCol(&p.table, 3, 1));
    EXPECT_EQ(p.cell("D1"), nullptr);
    EXPECT_EQ(p.value("G9"), "9");
    EXPECT_EQ(p.text("A1"), "F2 * 10");
    EXPECT_EQ(p.text("A2"), "sum(C1:F1)");
    p.undo.do_(new XCellActionRemoveCol(&p.table, 2, 2));  // columns C and D
    EXPECT_EQ(p.text("A2"), "sum(C1:D1)");
    EXPECT_EQ(p.value("C9"), "9");
    p.undo.undo_();
    p.undo.undo_();
    EXPECT_EQ(tableSnapshot(p.table), before);
}

TEST(CellShiftRect, RowBandInsertion)
{
    Page p;
    p.put("B3", "1");
    p.put("C20", "20");
    p.put("A5", "5");
    p.put("D5", "6");
    p.put("H1", "B10");
    p.put("H2", "A10");
    p.put("H3", "sum(B3:C4)");
    const std::string before = tableSnapshot(p.table);
    XCellActionInsertRowRect* edit = new XCellActionInsertRowRect(&p.table, xstd::XRect(2, 1, 3, 2));
    EXPECT_EQ(edit->movedRect(), xstd::XRect(2, 1, 19, 2));
    EXPECT_EQ(edit->destRect(), xstd::XRect(4, 1, 21, 2));
    p.undo.do_(edit);
    EXPECT_EQ(p.value("B5"), "1");
    EXPECT_EQ(p.value("C22"), "20");
    EXPECT_EQ(p.value("A5"), "5");
    EXPECT_EQ(p.value("D5"), "6");
    EXPECT_EQ(p.cell("B3"), nullptr);
    EXPECT_EQ(p.text("H1"), "B12");
    EXPECT_EQ(p.text("H2"), "A10");
    EXPECT_EQ(p.text("H3"), "sum(B5:C6)");
    p.undo.undo_();
    EXPECT_EQ(tableSnapshot(p.table), before);

    // As columns: only rows 3 and 4 move right.
    p.put("B4", "4");
    p.put("B5", "x");
    p.undo.do_(new XCellActionInsertColRect(&p.table, xstd::XRect(2, 1, 3, 2)));
    EXPECT_EQ(p.value("D3"), "1");
    EXPECT_EQ(p.value("D4"), "4");
    EXPECT_EQ(p.value("B5"), "x");
    EXPECT_EQ(p.cell("H3"), nullptr);  // rows 3 and 4 move right to their end
    EXPECT_EQ(p.text("J3"), "sum(D3:E4)");
}

TEST(CellShiftRect, RowBandRemoval)
{
    Page p;
    p.put("B3", "1");
    p.put("C4", "2");
    p.put("B5", "5");
    p.put("C6", "6");
    p.put("A5", "7");
    p.put("H1", "sum(B5:C6)");
    p.put("H2", "B3");
    p.put("H3", "sum(B2:B10)");
    p.put("H4", "sum(A5:C5)");
    const std::string before = tableSnapshot(p.table);
    XCell* const taken = p.cell("B3");
    p.undo.do_(new XCellActionRemoveRowRect(&p.table, xstd::XRect(2, 1, 3, 2)));
    EXPECT_EQ(p.value("B3"), "5");
    EXPECT_EQ(p.value("C4"), "6");
    EXPECT_EQ(p.value("A5"), "7");
    EXPECT_EQ(p.text("H1"), "sum(B3:C4)");
    EXPECT_EQ(p.text("H2"), "#REF#");
    EXPECT_EQ(p.text("H3"), "sum(B2:B8)");
    EXPECT_EQ(p.text("H4"), "sum(A5:C5)");  // only part of it lies in the band
    p.undo.undo_();
    EXPECT_EQ(p.cell("B3"), taken);  // the removed cell objects come back
    EXPECT_EQ(tableSnapshot(p.table), before);

    Page q;
    q.put("H1", "sum(B2:B10)");
    q.undo.do_(new XCellActionRemoveRowRect(&q.table, xstd::XRect(4, 1, 5, 1)));
    EXPECT_EQ(q.text("H1"), "sum(B2:B8)");
}

TEST(CellShiftRect, ColumnBandRemovalWithNothingRightOfIt)
{
    Page p;
    p.put("A3", "1");
    p.put("A4", "A3");
    XCellActionRemoveColRect* edit = new XCellActionRemoveColRect(&p.table, xstd::XRect(2, 0, 2, 0));
    EXPECT_TRUE(edit->movedRect().isInvalid());
    p.undo.do_(edit);
    EXPECT_EQ(p.cell("A3"), nullptr);
    EXPECT_EQ(p.text("A4"), "#REF#");
    EXPECT_EQ(p.value("A4"), "refError:range is invalid");
    p.undo.undo_();
    EXPECT_EQ(p.value("A4"), "1");
}

TEST(CellShiftRect, BandEditsThatCloseACycleAreRefused)
{
    // Each band edit moves cells past a range that reaches beyond the band
    // and stays: the moved cells fall into it and close a cycle.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> cells;
        std::function<XCellAction*(XCellTable*)> make;
        const char* cycle;
    } cases[] = {
        {"row band removal",
         {{"B4", "B5"}, {"B5", "sum(A1:B3)"}},
         [](XCellTable* t) { return new XCellActionRemoveRowRect(t, xstd::XRect(1, 1, 1, 1)); },
         "B4->B3->B4"},
        {"column band removal",
         {{"D2", "E2"}, {"E2", "sum(A1:C2)"}},
         [](XCellTable* t) { return new XCellActionRemoveColRect(t, xstd::XRect(1, 1, 1, 1)); },
         "D2->C2->D2"},
        {"row band insertion",
         {{"B2", "sum(A5:B5)"}, {"B3", "B2 + 1"}},
         [](XCellTable* t) { return new XCellActionInsertRowRect(t, xstd::XRect(2, 1, 3, 1)); },
         "B5->B2->B5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page p;
        for (const auto& cell : c.cells)
            p.put(cell.first, cell.second);
        const std::string before = tableSnapshot(p.table);
        const size_t steps = p.undo.undoCount();
        EXPECT_EQ(push(p, [&] { return c.make(&p.table); }), std::string("There is cyclic dependence: ") + c.cycle);
        // Refused: the table is as it was and holds no cycle, and the edit
        // is no step: one undo takes the last text away.
        EXPECT_EQ(tableSnapshot(p.table), before);
        EXPECT_TRUE(celltest::wholeTableCycle(p.table).empty());
        EXPECT_EQ(p.undo.undoCount(), steps);
        p.undo.undo_();
        EXPECT_EQ(p.cell(c.cells.back().first), nullptr);
    }
}

// A moved cell keeps its value only when nothing but the cells it names
// decides it: one that reads a global name, calls rand_int() or holds an
// error naming its place is calculated again, as every moved cell once was.
TEST(CellShift, MovedCellsThatReadMoreThanTheirReferencesAreCalculatedAgain)
{
    XScriptEnv_base::initVars();  // the built-ins first: it fills only an empty table
    XScriptEnv_base::vars["gmoved"] = HugeVariant(10);
    Page p;
    p.put("A1", "1");
    p.put("B1", "gmoved + A1");
    p.put("C1", "rand_int()");
    p.set("D1", "A1 / 0");
    p.put("E1", "A1 * 2");
    EXPECT_EQ(p.value("B1"), "11");
    const std::string random = p.value("C1");
    EXPECT_NE(p.value("D1").find("cellName:D1"), std::string::npos);
    XScriptEnv_base::vars["gmoved"] = HugeVariant(20);
    EXPECT_EQ(push(p, [&] { return new XCellActionInsertRow(&p.table, 0, 1); }), "div with zero");
    EXPECT_EQ(p.value("B2"), "21");
    EXPECT_NE(p.value("C2"), random);
    EXPECT_NE(p.value("D2").find("cellName:D2"), std::string::npos);
    EXPECT_EQ(p.value("E2"), "2");
    EXPECT_TRUE(p.cell("E2")->isSteady());
    EXPECT_FALSE(p.cell("B2")->isSteady());
}

// An insertion carries the cells past the end of the area it moves, into
// ranges that stay where they are: their owners are calculated again. A
// steady cell whose references moved whole with the cells they name keeps
// its value, also where those cells now stand past that end.
TEST(CellShift, InsertionsCalculateOnlyTheRangesTheMovedCellsComeInto)
{
    const struct {
        const char* name;
        const char* reader;  // a range that stays and takes a moved cell, or ""
        std::function<XCellAction*(XCellTable*)> make;
        const char* steady;  // A1 after the edit, which keeps its value
    } cases[] = {
        {"rows inserted", "", [](XCellTable* t) { return new XCellActionInsertRow(t, 0, 2); }, "A3"},
        {"columns inserted", "", [](XCellTable* t) { return new XCellActionInsertCol(t, 0, 3); }, "D1"},
        {"cells inserted down", "sum(A4:C5) + 2",
         [](XCellTable* t) { return new XCellActionInsertRowRect(t, xstd::XRect(0, 1, 1, 1)); }, "A1"},
        {"cells inserted right", "sum(C2:E4) + 2",
         [](XCellTable* t) { return new XCellActionInsertColRect(t, xstd::XRect(2, 0, 2, 1)); }, "A1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page p;
        p.put("B3", "1");
        p.put("A1", "B3 * 2");  // B3 lands past the moving area's end
        if (*c.reader) {
            p.put("G1", c.reader);
            ASSERT_EQ(p.value("G1"), "2");
        }
        auto* edit = static_cast<XCellActionShift*>(c.make(&p.table));
        ASSERT_EQ(push(p, [&] { return edit; }), "");
        EXPECT_EQ(p.value(c.steady), "2");
        const XCellRef steady = celltest::at(c.steady);
        EXPECT_FALSE(edit->changedRects().contains(steady.row(), steady.col())) << "a steady cell calculated again";
        if (*c.reader) {
            EXPECT_EQ(p.value("G1"), "3");
        }
    }
}

// A value that reads a place (a reference's name, corners or size, or the
// text of the cell it names) follows the edit that moves that place, also
// where the reader's own text keeps its form or the reader stays; undo
// and redo give each its value back.
TEST(CellShift, ValuesThatReadPlacesFollowTheEdit)
{
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> cells;
        std::function<XCellAction*(XCellTable*)> make;
        const char* reader;  // where it stands before the edit and after it
        const char* readerAfter;
        const char* before;
        const char* after;
    } cases[] = {
        {"rows inserted above the reader and what it names",
         {{"A1", "1"}, {"B1", "A1.name"}},
         [](XCellTable* t) { return new XCellActionInsertRow(t, 0, 2); },
         "B1", "B3", "A1", "A3"},
        {"a row removed above what a reader names",
         {{"A5", "5"}, {"B1", "A5.name"}},
         [](XCellTable* t) { return new XCellActionRemoveRow(t, 1, 1); },
         "B1", "B1", "A5", "A4"},
        {"columns inserted",
         {{"B1", "A1:A3.name"}},
         [](XCellTable* t) { return new XCellActionInsertCol(t, 0, 1); },
         "B1", "C1", "A1:A3", "B1:B3"},
        {"a column removed before both",
         {{"C1", "1"}, {"E1", "C1.name + \" at \" + C1.left + \",\" + C1.top"}},
         [](XCellTable* t) { return new XCellActionRemoveCol(t, 0, 1); },
         "E1", "D1", "C1 at 2,0", "B1 at 1,0"},
        {"a band carrying a range right",
         {{"A5", "1"}, {"D1", "A5:B6.left + 10 * A5:B6.top + 100 * A5:B6.right + 1000 * A5:B6.bottom"}},
         [](XCellTable* t) { return new XCellActionInsertColRect(t, xstd::XRect(4, 0, 5, 0)); },
         "D1", "D1", "5140", "5241"},
        {"a band carrying a range down",
         {{"D1", "B2:C3.height * B2:C3.width + B2:C3.top"}},
         [](XCellTable* t) { return new XCellActionInsertRowRect(t, xstd::XRect(0, 1, 1, 2)); },
         "D1", "D1", "5", "7"},
        {"the text of a cell whose reference moved",
         {{"A1", "C1 + 1"}, {"A2", "A1.code"}},
         [](XCellTable* t) { return new XCellActionInsertCol(t, 1, 1); },
         "A2", "A2", "C1 + 1", "D1 + 1"},
        {"the text of a cell whose range a removal shrank",
         {{"A1", "sum(C1:C9)"}, {"B1", "A1.code"}},
         [](XCellTable* t) { return new XCellActionRemoveRow(t, 3, 2); },
         "B1", "B1", "sum(C1:C9)", "sum(C1:C7)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page p;
        for (const auto& cell : c.cells)
            p.put(cell.first, cell.second);
        ASSERT_EQ(p.value(c.reader), c.before);
        const std::string before = tableSnapshot(p.table);
        ASSERT_EQ(push(p, [&] { return c.make(&p.table); }), "");
        EXPECT_EQ(p.value(c.readerAfter), c.after);
        const std::string after = tableSnapshot(p.table);
        p.undo.undo_();
        EXPECT_EQ(p.value(c.reader), c.before);
        EXPECT_EQ(tableSnapshot(p.table), before);
        p.undo.redo_();
        EXPECT_EQ(tableSnapshot(p.table), after);
    }
}

namespace {

// The index holds exactly the registered cells' references (their parts in
// the main rectangle), each found by a query of its own rectangle.
void expectIndexMatchesLists(const XCellTable& t)
{
    std::vector<XCellRange*> indexed = t.rangeTree()->getAllRanges();
    std::sort(indexed.begin(), indexed.end());
    indexed.erase(std::unique(indexed.begin(), indexed.end()), indexed.end());
    std::vector<XCellRange*> listed;
    for (XCell* cell : t.dependCells()) {
        for (XCellRange& r : *cell->ranges()) {
            const xstd::XRect part = r.ref.toRect().intersected(t.mainRect());
            if (!r.ref.isCellRef() || part.isInvalid())
                continue;
            listed.push_back(&r);
            const std::vector<XCellRange*> found = t.rangeTree()->getRanges(part);
            EXPECT_NE(std::find(found.begin(), found.end(), &r), found.end()) << cell->name();
        }
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(indexed, listed);
}

// Rows 1 to `rows`: A the row's number, B "$A<r> * 2", C "A<r> + 1" and,
// with `tops`, D "B<r>:C<r>.top + 1".
void fillRows(Page& p, int rows, bool tops)
{
    for (int r = 1; r <= rows; ++r) {
        const std::string row = std::to_string(r);
        p.put("A" + row, row);
        p.put("B" + row, "$A" + row + " * 2");
        p.put("C" + row, "A" + row + " + 1");
        if (tops)
            p.put("D" + row, "B" + row + ":C" + row + ".top + 1");
    }
}

}  // namespace

// An edit that moves most references builds the index again instead of
// moving each entry, and its undo puts the lists back the same way.
TEST(CellShift, AnEditOfMostReferencesRebuildsTheIndex)
{
    Page p;
    fillRows(p, 600, false);
    p.put("D1", "sum(A1:A600)");
    const std::string before = tableSnapshot(p.table);
    EXPECT_EQ(push(p, [&] { return new XCellActionInsertRow(&p.table, 0, 2); }), "");
    expectIndexMatchesLists(p.table);
    EXPECT_EQ(p.text("B3"), "$A3 * 2");
    EXPECT_EQ(p.text("D3"), "sum(A3:A602)");
    p.put("A3", "100");  // the old A1: its readers follow it
    EXPECT_EQ(p.value("B3"), "200");
    EXPECT_EQ(p.value("C3"), "101");
    EXPECT_EQ(p.value("D3"), "180399");  // 600 * 601 / 2 - 1 + 100
    p.put("B5", "A4 * 3");  // a single edit in a node the rebuild filled
    expectIndexMatchesLists(p.table);
    p.undo.undo_();
    p.undo.undo_();
    p.undo.undo_();
    EXPECT_EQ(tableSnapshot(p.table), before);
    expectIndexMatchesLists(p.table);
    p.put("A1", "7");
    EXPECT_EQ(p.value("B1"), "14");
}

// A page past the size whose index is built in position order: whole-row
// and whole-column edits there keep their move as one shift for the undo.
// Beside the plain moves, references the shift cannot give back (a range
// to the sheet's last row, cut on insertion; a cell pushed off it; a
// broken one) and a cell above the edit that reads below it: undo and redo
// give back both tables exactly, the index in step. (The cells checked are
// named where the edit leaves them.)
TEST(CellShift, TheUndoOfAShiftOnALargePageGivesBackEveryList)
{
    Page p;
    fillRows(p, 1400, true);
    p.put("E1", "sum(A3:A1048576)");
    p.put("F1", "A1048576 + B1");
    EXPECT_EQ(p.set("G1", "#REF# + B700"), "ECellVarErrorType is not suport add(+)");
    const std::string last = XCellRef::colName(XCellRef::kMaxCol);
    p.put("H1", "count($C$9:$" + last + "$9)");
    ASSERT_GE(p.table.dependCells().size(), XCellTable::kCheckedCells);
    const struct
    {
        const char* name;
        std::function<XCellAction*()> make;
        const char* cell;
        std::string text;
    } cases[] = {
        {"insert rows 5 and 6", [&] { return new XCellActionInsertRow(&p.table, 4, 2); }, "E1", "sum(A3:A1048576)"},
        {"insert rows 2 and 3", [&] { return new XCellActionInsertRow(&p.table, 1, 2); }, "F1", "#REF# + B1"},
        {"insert column B", [&] { return new XCellActionInsertCol(&p.table, 1, 1); }, "I1", "count($D$9:$" + last + "$9)"},
        {"remove rows 5 and 6", [&] { return new XCellActionRemoveRow(&p.table, 4, 2); }, "E1", "sum(A3:A1048574)"},
        {"remove column A", [&] { return new XCellActionRemoveCol(&p.table, 0, 1); }, "F1", "#REF# + A700"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = tableSnapshot(p.table);
        push(p, c.make);  // removing column A breaks what read it
        EXPECT_EQ(p.text(c.cell), c.text);
        const std::string after = tableSnapshot(p.table);
        expectIndexMatchesLists(p.table);
        p.undo.undo_();
        EXPECT_EQ(tableSnapshot(p.table), before);
        expectIndexMatchesLists(p.table);
        p.undo.redo_();
        EXPECT_EQ(tableSnapshot(p.table), after);
        p.undo.undo_();
        EXPECT_EQ(tableSnapshot(p.table), before);
    }
}

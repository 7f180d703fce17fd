// Inserting and removing rows, columns and rect bands: the cells that move,
// the references that follow, the styles the inserted cells keep, the main
// rectangle's growth, the cycles the band edits refuse, and undo.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

TEST(CellShift, InsertionPastTheLastRowIsRefusedBeforeAnyChange)
{
    // A range reaching the last rows, or a reference beyond the main
    // rectangle to one of them, would be pushed off the table.
    for (const char* text : {"sum(A1:A1048570)", "A1048570 + 1"}) {
        SCOPED_TRACE(text);
        Page p;
        p.put("A1", "5");
        p.put("B1", text);
        const std::string before = tableSnapshot(p.table);
        const xstd::XRect mainBefore = p.table.mainRect();
        EXPECT_EQ(push(p, [&] { return new XCellActionInsertRow(&p.table, 0, 10); }),
                  "Inserting would move cells past the last row");
        EXPECT_EQ(tableSnapshot(p.table), before);
        EXPECT_EQ(p.table.mainRect(), mainBefore);
        EXPECT_EQ(p.undo.undoCount(), 2u);
    }
    // A range the band's move would carry whole, or stretch by its bottom
    // edge, to past the last row.
    for (const char* text : {"sum(D7:D1048576)", "sum(D1:D1048576)"}) {
        SCOPED_TRACE(text);
        Page p;
        p.put("C6", text);
        EXPECT_EQ(push(p, [&] { return new XCellActionInsertRowRect(&p.table, xstd::XRect(3, 3, 3, 3)); }),
                  "Inserting would move cells past the last row");
    }
    Page p;
    EXPECT_EQ(push(p, [&] { return new XCellActionRemoveRow(&p.table, -1, 2); }),
              "The rows or columns lie outside the table");
    EXPECT_EQ(push(p, [&] { return new XCellActionInsertCol(&p.table, 3, 0); }),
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

}  // namespace

// An edit that moves most references builds the index again instead of
// moving each entry, and its undo puts the lists back the same way.
TEST(CellShift, AnEditOfMostReferencesRebuildsTheIndex)
{
    Page p;
    for (int r = 1; r <= 600; ++r) {
        const std::string row = std::to_string(r);
        p.put("A" + row, row);
        p.put("B" + row, "$A" + row + " * 2");
        p.put("C" + row, "A" + row + " + 1");
    }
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

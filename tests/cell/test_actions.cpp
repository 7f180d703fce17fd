// The set-text edits: one cell and a matrix of texts, with their undo, redo,
// cycle reports and the rects they report.

#include <gtest/gtest.h>

#include <functional>

#include "XCellActionSetDatas.h"
#include "XCellActionSetTexts.h"
#include "XScriptEnv.h"
#include "cell_snapshot.h"
#include "cell_test_util.h"
#include "cycle_oracle.h"

using namespace huge;
using celltest::Page;
using celltest::TestStyle;
using celltest::styleOf;

namespace {

std::string setTexts(Page& p, const xstd::XMergedRects& dest, const XCellActionSetTexts::Matrix& texts)
{
    try {
        p.undo.do_(new XCellActionSetTexts(&p.table, dest, texts));
    } catch (const xstd::XExceptionItems& e) {
        return e.mess();
    }
    return "";
}

}  // namespace

TEST(CellSetText, NoneEmptyAndUndo)
{
    Page p;
    p.put("A1", "1");
    p.put("B1", "A1 + 1");
    p.put("A1", "none");  // recorded, changes nothing
    EXPECT_EQ(p.value("A1"), "1");
    EXPECT_EQ(p.undo.undoCount(), 3u);
    p.undo.undo_();
    EXPECT_EQ(p.value("A1"), "1");

    p.put("C5", "");  // no cell made
    EXPECT_EQ(p.cell("C5"), nullptr);
    p.cell("A1")->setExtend(new TestStyle(4));
    p.put("A1", "");  // contents go, the style stays
    ASSERT_NE(p.cell("A1"), nullptr);
    EXPECT_EQ(styleOf(p.cell("A1")), 4);
    EXPECT_EQ(p.value("B1"), "1");

    p.undo.undo_();
    EXPECT_EQ(p.value("A1"), "1");
    EXPECT_EQ(p.value("B1"), "2");
    p.undo.redo_();
    EXPECT_EQ(p.value("B1"), "1");
    p.undo.undo_();
    p.undo.undo_();  // the empty text on C5
    p.undo.undo_();  // the undone "none"
    p.undo.undo_();  // B1 did not exist before
    EXPECT_EQ(p.cell("B1"), nullptr);
    EXPECT_EQ(p.indexedAt("A1"), 0u);
}

TEST(CellSetText, ACycleIsReportedAndShownUntilAnEditBreaksIt)
{
    Page p;
    p.put("A1", "5");
    p.put("B1", "A1 + 1");
    p.put("D1", "A1 * 10");
    const struct { const char* cell; const char* text; const char* cycle; int row, col; } cases[] = {
        {"C3", "C3 + 1", "C3->C3", 2, 2},
        {"A1", "B1 * 2", "B1->A1->B1", 0, 0},
        {"A1", "sum(A1:B1)", "A1->A1", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            p.undo.do_(new XCellActionSetText(&p.table, c.row, c.col, c.text));
            ADD_FAILURE() << "no cycle reported";
        } catch (const xstd::XExceptionItems& e) {
            EXPECT_EQ(e.mess(), std::string("There is a circular dependency: ") + c.cycle);
            EXPECT_EQ(e.getExtendString("action"), "setText");
            EXPECT_EQ(e.getExtendInt("destRow"), c.row);
            EXPECT_EQ(e.getExtendInt("destCol"), c.col);
            EXPECT_EQ(e.getExtendString("text"), c.text);
        }
        // The cell keeps the text, its references indexed like any cell's,
        // and every cell of the cycle shows the cycle's error.
        XCell* cell = p.table.getCell(c.row, c.col);
        EXPECT_EQ(cell->text(true), c.text);
        EXPECT_EQ(p.table.dependCells().count(cell), 1u);
        for (const XCell* on : celltest::cycleFromCell(p.table, cell)) {
            EXPECT_TRUE(on->isOnCycle()) << on->name();
            EXPECT_EQ(std::string(on->valueText()).rfind("valueError: There is cyclic dependence: ", 0), 0u)
                << on->name() << ": " << on->valueText();
        }
        if (c.row == 0) {  // a reader of the cycle shows an error, not an empty cell's value
            EXPECT_EQ(p.value("D1").rfind("valueError: ", 0), 0u) << p.value("D1");
        }
        p.undo.undo_();
    }
    EXPECT_EQ(p.value("A1"), "5");
    EXPECT_EQ(p.value("B1"), "6");
    EXPECT_EQ(p.value("D1"), "50");
    EXPECT_EQ(p.cell("C3"), nullptr);

    // An edit that breaks the cycle calculates its cells and their readers.
    EXPECT_NE(p.set("A1", "B1 * 2"), "");
    EXPECT_EQ(p.set("C1", "A1 + 100").rfind("ECellVarErrorType", 0), 0u);
    p.put("B1", "3");
    EXPECT_EQ(p.value("A1"), "6");
    EXPECT_EQ(p.value("C1"), "106");
    EXPECT_EQ(p.value("D1"), "60");
    EXPECT_FALSE(p.cell("A1")->isOnCycle());
}

// One edit runs each script it calculates once: a text without references
// is not run when it is written and again by the recalculation.
TEST(CellSetText, OneEditRunsEachScriptOnce)
{
    XScriptEnv_base::initVars();  // the built-ins first: it fills only an empty table
    int runs = 0;
    XScriptEnv_base::vars["tally"].setFunc([&runs](const HugeVariant*, int) {
        ++runs;
        return HugeVariant(1);
    });
    const auto pasteOf = [](Page& p, const char* src, const char* at) {
        const XCellRef s = celltest::at(src), a = celltest::at(at);
        xstd::XMergedRects rects;
        XCellActionSetDatas::Datas blobs;
        p.table.loadRectsFromVector(
            p.table.saveRectsToVector(xstd::XMergedRects({xstd::XRect(s.row(), s.col(), s.row(), s.col() + 2)})), rects,
            blobs);
        p.undo.do_(new XCellActionSetDatas(&p.table, xstd::XMergedRects({xstd::XRect(a.row(), a.col(), a.row(), a.col())}),
                                           rects, blobs, XCell::pasteAll));
    };
    Page p;
    const struct
    {
        const char* what;
        std::function<void()> step;
        int runs;
    } steps[] = {
        {"a text without references", [&] { p.put("A1", "tally()"); }, 1},
        {"a text of a number reference", [&] { p.put("B1", "tally() + r:1"); }, 1},
        {"a formula", [&] { p.put("C1", "tally() + A1"); }, 1},
        {"an edit read by the formula", [&] { p.put("A1", "5"); }, 1},
        {"its undo", [&] { p.undo.undo_(); }, 2},
        {"a paste of texts", [&] { EXPECT_EQ(setTexts(p, xstd::XMergedRects({xstd::XRect(1, 0, 1, 1)}), {{"tally()", "tally() + A2"}}), ""); }, 2},
        {"a paste of cells", [&] { pasteOf(p, "A1", "A3"); }, 3},
        {"its undo", [&] { p.undo.undo_(); }, 0},
        {"its redo", [&] { p.undo.redo_(); }, 3},
        {"an open", [&] {
             Page back;
             back.table.fromVector(p.table.toVector(), XCell::pasteAll);
             EXPECT_EQ(back.value("C3"), "2");
         }, 8},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        runs = 0;
        s.step();
        EXPECT_EQ(runs, s.runs);
    }
    XScriptEnv_base::vars.erase("tally");
}

TEST(CellSetText, RectsTheEditReports)
{
    Page p;
    p.put("A1", "1");
    p.put("A2", "A1 + 1");
    p.put("A3", "A2 + 1");
    XCellActionSetText edit(&p.table, 0, 0, "5");
    EXPECT_EQ(edit.rect(), xstd::XRect(0, 0, 0, 0));
    edit.setRect(xstd::XRect(4, 4, 4, 4));
    EXPECT_EQ(edit.rect(), xstd::XRect(4, 4, 4, 4));
    XCellActionSetText* pushed = new XCellActionSetText(&p.table, 0, 0, "5");
    p.undo.do_(pushed);
    EXPECT_EQ(pushed->updateRects(xstd::XUndoableActionType::done), xstd::XMergedRects({xstd::XRect(0, 0, 2, 0)}));
    EXPECT_EQ(pushed->selectRects(xstd::XUndoableActionType::undone), xstd::XMergedRects({xstd::XRect(0, 0, 0, 0)}));
    EXPECT_FALSE(pushed->rollbackOnError());
    EXPECT_EQ(p.value("A3"), "7");
}

TEST(CellActionBase, LastRowAndKeyRects)
{
    Page p;
    XCellActionSetText edit(&p.table, 0, 0, "1");
    EXPECT_EQ(edit.rect(), xstd::XRect(0, 0, 0, 0));
    EXPECT_EQ(edit.lastRow(xstd::XRect(2, 2, 5, 5)), 0);
    // A reference held outside the area that reaches into it counts.
    p.put("H1", "sum(A1:B20)");
    EXPECT_EQ(edit.lastRow(xstd::XRect(2, 0, 5, 0)), 19);
    EXPECT_EQ(edit.lastCol(xstd::XRect(2, 0, 5, 0)), 1);
    p.put("C30", "7");
    EXPECT_EQ(edit.lastRow(xstd::XRect(0, 0, 100, 5)), 29);

}

TEST(CellSavedRanges, FirstListOfAPlaceStaysAndPlacesJoin)
{
    Page p;
    p.put("C4", "A1 + B1");
    p.put("B4", "A2");
    XCellSavedRanges saved;
    EXPECT_TRUE(saved.positions().empty());
    // Out of order and repeated, as several rewriters save: each place keeps
    // the list it had first.
    saved.save(p.cell("C4"));
    XCellSavedRanges moved;
    p.table.moveRanges(xstd::XMergedRects({xstd::XRect(0, 0, 0, 1)}), 2, 0, moved);
    EXPECT_EQ(p.text("C4"), "A3 + B3");
    saved.save(p.cell("C4"));
    saved.save(p.cell("B4"));
    saved.save(p.cell("C4"));
    ASSERT_EQ(saved.size(), 2u);
    const XCellSavedRanges::Owner first = saved.owners()[0], second = saved.owners()[1];
    EXPECT_EQ(std::make_pair(first.row, first.col), std::make_pair(3, 1));
    EXPECT_EQ(std::make_pair(second.row, second.col), std::make_pair(3, 2));
    ASSERT_EQ(second.count, 2u);
    EXPECT_EQ(saved.records(second)[0].toString(false), "A1");
    EXPECT_EQ(saved.records(second)[1].toString(false), "B1");
    EXPECT_EQ(saved.positions(), xstd::XMergedRects({xstd::XRect(3, 1, 3, 2)}));
    p.table.restoreRanges(saved, xstd::XMergedRects());
    EXPECT_EQ(p.text("C4"), "A1 + B1");
    EXPECT_EQ(p.text("B4"), "A2");
    EXPECT_EQ(p.indexedAt("A1"), 1u);
    EXPECT_EQ(p.indexedAt("A3"), 0u);
    saved.clear();
    EXPECT_TRUE(saved.empty());
}

TEST(CellSetTexts, MatrixTilesPadsAndSkips)
{
    Page p;
    // 2x2 over 3x5: the cell at offsets (2, 4) gets texts[0][0].
    EXPECT_EQ(setTexts(p, xstd::XMergedRects({xstd::XRect(0, 0, 2, 4)}), {{"1", "2"}, {"3", "4"}}), "");
    EXPECT_EQ(p.value("E3"), "1");
    EXPECT_EQ(p.value("E2"), "3");
    EXPECT_EQ(p.value("D3"), "2");

    // Rows of lengths 3 and 1 over 2x3: the short row is padded with "none".
    Page q;
    q.put("B2", "\"keep\"");
    q.put("C2", "\"keep too\"");
    EXPECT_EQ(setTexts(q, xstd::XMergedRects({xstd::XRect(0, 0, 1, 2)}), {{"a", "b", "c"}, {"d"}}), "");
    EXPECT_EQ(q.value("C1"), "c");
    EXPECT_EQ(q.value("A2"), "d");
    EXPECT_EQ(q.value("B2"), "keep");
    EXPECT_EQ(q.value("C2"), "keep too");

    // Two disjoint rects are walked over their bounding rect from its corner.
    Page r;
    r.put("B1", "between");
    EXPECT_EQ(setTexts(r, xstd::XMergedRects({xstd::XRect(0, 0, 0, 0), xstd::XRect(0, 2, 0, 2)}), {{"1", "2", "3"}}),
              "");
    EXPECT_EQ(r.value("A1"), "1");
    EXPECT_EQ(r.value("B1"), "between");
    EXPECT_EQ(r.value("C1"), "3");
    r.undo.undo_();
    EXPECT_EQ(r.cell("A1"), nullptr);
    EXPECT_EQ(r.value("B1"), "between");
}

TEST(CellSetTexts, EveryTextIsWrittenAndEveryWrittenCellCalculated)
{
    // A cycle: its cells keep their texts and show its error; the other
    // written cells and their readers are calculated.
    Page p;
    p.put("C1", "1");
    p.put("D1", "A1 + 100");
    const std::string error = setTexts(p, xstd::XMergedRects({xstd::XRect(0, 0, 0, 1)}), {{"C1 + 1", "B1"}});
    EXPECT_EQ(error, "There is a circular dependency: B1->B1");
    EXPECT_EQ(p.value("A1"), "2");
    EXPECT_EQ(p.value("D1"), "102");
    EXPECT_EQ(p.text("B1"), "B1");
    EXPECT_EQ(p.value("B1"), "valueError: There is cyclic dependence: B1->B1");
    EXPECT_EQ(p.indexedAt("B1"), 1u);
    p.put("B1", "7");  // the cycle is gone
    EXPECT_EQ(p.value("B1"), "7");
    p.undo.undo_();
    p.undo.undo_();
    EXPECT_EQ(p.cell("A1"), nullptr);
    EXPECT_EQ(p.cell("B1"), nullptr);
    EXPECT_EQ(p.value("D1"), "100");

    // Texts that do not compile hold their errors; the write goes on past
    // them, and the report names the first. Undo restores it all; redo
    // writes it all again without a report.
    p.put("A2", "old");
    p.put("A3", "C2 * 2");
    const std::string before = celltest::snapshot(p.table);
    const std::string bad = setTexts(p, xstd::XMergedRects({xstd::XRect(1, 0, 1, 3)}), {{"1", "2 +", "3", "hello world"}});
    EXPECT_NE(bad, "");
    EXPECT_EQ(p.value("A2"), "1");
    EXPECT_EQ(p.text("B2"), "2 +");
    EXPECT_EQ(p.value("B2").rfind("valueError: ", 0), 0u);
    EXPECT_EQ(p.value("C2"), "3");
    EXPECT_EQ(p.value("A3"), "6");
    EXPECT_EQ(p.text("D2"), "hello world");
    const std::string written = celltest::snapshot(p.table);
    p.undo.undo_();
    EXPECT_EQ(celltest::snapshot(p.table), before);
    EXPECT_NO_THROW(p.undo.redo_());
    EXPECT_EQ(celltest::snapshot(p.table), written);
}

// Rewriting the references other cells hold when cells move, go or are
// transposed: the worked cases of inserted and removed rows, block moves
// and transpositions, each undone again from the saved lists.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "XCellActionMoveRect.h"
#include "XCellActionShift.h"
#include "XCellActionTranspose.h"
#include "cell_test_util.h"
#include "table_snapshot.h"

using namespace huge;
using celltest::Page;

namespace {

struct RefCase
{
    const char* before;
    const char* after;
};

xstd::XMergedRects rects(std::initializer_list<xstd::XRect> r) { return xstd::XMergedRects(std::vector<xstd::XRect>(r)); }

// Each reference is held by a cell of its own in row 30, far from the
// rows concerned; `edit` rewrites them into the saved map; the texts are
// checked, then the saved lists go back and the old texts return.
void checkRewrite(const std::vector<RefCase>& cases, const std::function<void(XCellTable&, XCellSavedRanges&)>& edit)
{
    Page p;
    std::vector<std::string> holders;
    for (size_t i = 0; i < cases.size(); ++i) {
        holders.push_back(XCellRef::colName(static_cast<int>(i)) + "30");
        p.put(holders.back(), cases[i].before);
    }
    XCellSavedRanges saved;
    edit(p.table, saved);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(p.text(holders[i]), cases[i].after) << "was " << cases[i].before;
    p.table.restoreRanges(saved, xstd::XMergedRects());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(p.text(holders[i]), cases[i].before) << "after undo";
}

}  // namespace

TEST(CellRewrite, TwoRowsInsertedBeforeRow5)
{
    // The area from row 5 to the last used row moves down by two.
    checkRewrite({{"A7", "A9"},
                  {"A1", "A1"},
                  {"A3", "A3"},
                  {"A3:A10", "A3:A12"},
                  {"$A$7", "$A$9"},
                  {"$A$3:$A$10", "$A$3:$A$12"},  // stretched whatever its "$" marks
                  {"A$3:$A10", "A$3:$A12"},
                  {"A6:B6", "A8:B8"},
                  {"A1:A4", "A1:A4"}},
                 [](XCellTable& t, XCellSavedRanges& saved) { t.moveRanges(rects({{4, 0, 28, 255}}), 2, 0, saved); });
}

TEST(CellRewrite, Rows7And8Removed)
{
    // Broken first, then what reaches in shrinks, then the rows below move up.
    const xstd::XRect removed(6, 0, 7, 255);
    checkRewrite({{"A7", "#REF#"},
                  {"A7:A8", "#REF#"},
                  {"$A$7:B8", "#REF#"},
                  {"A5:A10", "A5:A8"},
                  {"A6:A7", "A6"},  // reaches in from above: what remains
                  {"A6:A8", "A6"},
                  {"A8:A9", "A7"},  // reaches in from below
                  {"A7:A10", "A7:A8"},
                  {"$A$6:$A$9", "$A$6:$A$7"},
                  {"A9", "A7"},
                  {"A6", "A6"}},
                 [&](XCellTable& t, XCellSavedRanges& saved) {
                     t.invalidateRanges(rects({removed}), saved);
                     t.shrinkRanges(removed, true, saved);
                     t.moveRanges(rects({{8, 0, 28, 255}}), -2, 0, saved);
                 });
}

TEST(CellRewrite, ColumnsCAndDRemovedWithinRows1To5)
{
    // A band: only references whose rows lie within it follow.
    const xstd::XRect removed(0, 2, 4, 3);
    checkRewrite({{"C1", "#REF#"},
                  {"B2:D2", "B2"},
                  {"D3:F3", "C3:D3"},
                  {"E1:F5", "C1:D5"},
                  {"D1:E6", "D1:E6"},  // reaches below the band
                  {"E7", "E7"}},
                 [&](XCellTable& t, XCellSavedRanges& saved) {
                     t.invalidateRanges(rects({removed}), saved);
                     t.shrinkRanges(removed, false, saved);
                     t.moveRanges(rects({{0, 4, 4, 20}}), 0, -2, saved);
                 });
}

TEST(CellRewrite, BlockMovesAndTranspositions)
{
    // A diagonal move changes only what lies wholly inside the block.
    checkRewrite({{"B2", "C3"}, {"B2:D4", "B2:D4"}, {"B2:C2", "C3:D3"}, {"A1", "A1"}},
                 [](XCellTable& t, XCellSavedRanges& saved) { t.moveRanges(rects({{1, 1, 2, 2}}), 1, 1, saved); });
    // A vertical move of the top of a range shrinks it from above.
    checkRewrite({{"A1:A10", "A3:A10"}, {"A1:B10", "A1:B10"}},
                 [](XCellTable& t, XCellSavedRanges& saved) { t.moveRanges(rects({{0, 0, 2, 0}}), 2, 0, saved); });
    // A range touching both rects of the area moves once.
    checkRewrite({{"A5:B6", "A7:B8"}, {"B6", "B8"}}, [](XCellTable& t, XCellSavedRanges& saved) {
        t.moveRanges(rects({{4, 0, 5, 0}, {4, 1, 5, 1}}), 2, 0, saved);
    });
    checkRewrite({{"C1", "A3"}, {"A1:C1", "A1:A3"}, {"A1:D1", "A1:D1"}, {"B2", "B2"}, {"$B$1:C2", "$A$2:B3"}},
                 [](XCellTable& t, XCellSavedRanges& saved) { t.transposeRanges(xstd::XRect(0, 0, 1, 2), saved); });
}

TEST(CellRewrite, IndexFollowsAndBrokenReferencesAreLeftAlone)
{
    Page p;
    p.put("A7", "5");
    p.put("H1", "A7 * 2");
    p.put("H2", "sum(A5:A8)");
    XCellSavedRanges saved;
    p.table.moveRanges(rects({{4, 0, 20, 10}}), 2, 0, saved);
    EXPECT_EQ(p.text("H1"), "A9 * 2");
    EXPECT_EQ(p.text("H2"), "sum(A7:A10)");
    EXPECT_EQ(p.indexedAt("A6"), 0u);
    EXPECT_GT(p.indexedAt("A9"), 0u);
    // Each owner was saved once, as it was before.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved.records(saved.owners()[0])[0].toString(true), "A7");

    // A broken reference counts once more when invalidated again and never moves.
    p.table.invalidateRanges(rects({{8, 0, 8, 0}}), saved);
    p.table.invalidateRanges(rects({{8, 0, 8, 0}}), saved);
    EXPECT_EQ(p.cell("H1")->ranges()->list[0].ref.refErrors, 2);
    p.table.moveRanges(rects({{8, 0, 20, 10}}), 3, 0, saved);
    EXPECT_EQ(p.cell("H1")->ranges()->list[0].ref.toString(false), "A9");
    EXPECT_EQ(p.text("H2"), "sum(A7:A13)");
    p.table.restoreRanges(saved, xstd::XMergedRects());
    EXPECT_EQ(p.text("H1"), "A7 * 2");
    EXPECT_EQ(p.text("H2"), "sum(A5:A8)");
    EXPECT_GT(p.indexedAt("A5"), 0u);
    EXPECT_EQ(p.indexedAt("A9"), 0u);
}

// ---- references beyond the main rectangle ----
// A new page's main rectangle holds rows 1 to 1025 and columns A to IW; it
// grows where cells are placed beyond it (Z3000 here). References to
// places beyond it follow every edit alike on both pages.

TEST(CellRewrite, ReferencesBeyondTheMainRectangleFollowEveryEdit)
{
    using Make = std::function<XCellAction*(XCellTable&)>;
    const auto rect = [](const char* a, const char* b) {
        const XCellRef p = celltest::at(a), q = celltest::at(b);
        return xstd::XRect(p.row(), p.col(), q.row(), q.col());
    };
    const auto move = [&](const char* a, const char* b, const char* to) -> Make {
        const xstd::XRect src = rect(a, b), dest = rect(to, to);
        return [=](XCellTable& t) {
            return new XCellActionMoveRect(&t, xstd::XMergedRects({src}), dest.x1 - src.x1, dest.y1 - src.y1,
                                           xstd::XOptions(CO_WHOLE));
        };
    };
    const struct
    {
        const char* holder;
        const char* text;
        Make edit;
        const char* holderAfter;
        const char* after;
    } cases[] = {
        {"B5", "A1100", [](XCellTable& t) { return new XCellActionInsertRow(&t, 0, 1); }, "B6", "A1101"},
        {"B5", "$A$1100", [](XCellTable& t) { return new XCellActionInsertRow(&t, 0, 1); }, "B6", "$A$1101"},
        {"B5", "IZ1", [](XCellTable& t) { return new XCellActionInsertCol(&t, 0, 1); }, "C5", "JA1"},
        {"B5", "sum(A1025:A1030)", [](XCellTable& t) { return new XCellActionRemoveRow(&t, 1024, 2); }, "B5",
         "sum(A1025:A1028)"},
        {"B5", "sum(IW1:IY1)", [](XCellTable& t) { return new XCellActionRemoveCol(&t, 256, 2); }, "B5", "sum(IW1)"},
        {"B5", "A2000", [](XCellTable& t) { return new XCellActionRemoveRow(&t, 1999, 1); }, "B5", "#REF#"},
        {"B5", "A2000", [](XCellTable& t) { return new XCellActionRemoveRow(&t, 1499, 3); }, "B5", "A1997"},
        {"B5", "A1100:B1100",
         [&](XCellTable& t) { return new XCellActionRemoveRowRect(&t, rect("A1050", "B1050")); }, "B5",
         "A1099:B1099"},
        {"B5", "sum(A1000:A1100)",
         [&](XCellTable& t) { return new XCellActionInsertRowRect(&t, rect("A1050", "A1051")); }, "B5",
         "sum(A1000:A1102)"},
        {"B5", "JA5", [&](XCellTable& t) { return new XCellActionInsertColRect(&t, rect("IW5", "IX5")); }, "B5", "JC5"},
        {"B6", "A1100", move("A1100", "A1100", "A1200"), "B6", "A1200"},
        {"B5", "A1100", move("A1100", "A1100", "C1"), "B5", "C1"},
        {"B5", "A1100:A1101", move("A1100", "B1101", "C1"), "B5", "C1:C2"},
        {"B5", "C1100", [&](XCellTable& t) { return new XCellActionTranspose(&t, rect("B1100", "D1100")); }, "B5",
         "B1101"},
    };
    for (const auto& c : cases) {
        for (const bool grown : {false, true}) {
            SCOPED_TRACE(std::string(c.holder) + " = " + c.text + (grown ? ", Z3000 placed first" : ""));
            Page p;
            if (grown)
                p.put("Z3000", "1");
            p.put(c.holder, c.text);
            p.undo.do_(c.edit(p.table));
            EXPECT_EQ(p.text(c.holderAfter), c.after);
            p.undo.undo_();
            EXPECT_EQ(p.text(c.holder), c.text);
            p.undo.redo_();
            EXPECT_EQ(p.text(c.holderAfter), c.after);
            // A cell put where a single reference now points is what it reads.
            XCellRef named;
            if (named.parse(c.after) && named.isCell()) {
                p.put(named.toString(false), "7");
                EXPECT_EQ(p.value(c.holderAfter), "7");
            }
        }
    }
}

TEST(CellRewrite, RedoGivesBackTheTableTheEditMadeAfterTheMainRectangleGrew)
{
    // The move rewrites B5's reference; a cell placed beyond the main
    // rectangle afterwards grows it, and the two undone and redone give
    // back the same table.
    Page p;
    p.put("B5", "A1100");
    p.undo.do_(new XCellActionMoveRect(&p.table, xstd::XMergedRects({xstd::XRect(1099, 0, 1099, 0)}), -1099, 2,
                                       xstd::XOptions(CO_WHOLE)));
    p.put("A2000", "1");
    const std::string made = celltest::tableSnapshot(p.table);
    EXPECT_EQ(p.text("B5"), "C1");
    p.undo.undo_();
    p.undo.undo_();
    EXPECT_EQ(p.text("B5"), "A1100");
    p.undo.redo_();
    p.undo.redo_();
    EXPECT_EQ(celltest::tableSnapshot(p.table), made);
}

// The paste and delete edits: anchoring and tiling of a copied block, the
// four paste modes, gaps in the block, cycles refused, clearing cells, and
// the properties every edit keeps on random tables (undo restores, redo
// repeats, save and open keep the table).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "XCellActionDelValues.h"
#include "XCellActionSetDatas.h"
#include "XCellActionSetTexts.h"
#include "XCellBlob.h"
#include "cell_snapshot.h"
#include "deadline.h"

using namespace huge;
using celltest::Page;
using celltest::StoredStyle;
using celltest::snapshot;
using celltest::storedTag;

namespace {

xstd::XRect rectOf(const std::string& text)
{
    const size_t colon = text.find(':');
    const XCellRef a = celltest::at(text.substr(0, colon));
    const XCellRef b = colon == std::string::npos ? a : celltest::at(text.substr(colon + 1));
    return xstd::XRect(a.row(), a.col(), b.row(), b.col());
}

xstd::XMergedRects rects(std::initializer_list<const char*> texts)
{
    xstd::XMergedRects out;
    for (const char* t : texts)
        out.add(rectOf(t), false);
    return out;
}

// Copies src through the clipboard form and pastes it over dest; "" or the
// report's message.
std::string paste(Page& p, const xstd::XMergedRects& src, const xstd::XMergedRects& dest, uint32_t mode,
                  XCellActionSetDatas** made = nullptr)
{
    try {
        xstd::XMergedRects clipRects;
        XCellActionSetDatas::Datas blobs;
        p.table.loadRectsFromVector(p.table.saveRectsToVector(src), clipRects, blobs);
        auto* action = new XCellActionSetDatas(&p.table, dest, clipRects, blobs, mode);
        if (made)
            *made = action;
        p.undo.do_(action);
    } catch (const xstd::XExceptionItems& e) {
        return e.mess();
    }
    return "";
}

std::string del(Page& p, const xstd::XMergedRects& dest)
{
    try {
        p.undo.do_(new XCellActionDelValues(&p.table, dest));
    } catch (const xstd::XExceptionItems& e) {
        return e.mess();
    }
    return "";
}

// The texts of the rect row by row, "." for no cell, cells joined by ",".
std::string texts(const Page& p, const std::string& rect)
{
    const xstd::XRect r = rectOf(rect);
    std::string out;
    for (int32_t row = r.x1; row <= r.x2; ++row) {
        if (row != r.x1)
            out += " / ";
        for (int32_t col = r.y1; col <= r.y2; ++col) {
            const XCell* c = p.table.getCell(row, col);
            out += (col != r.y1 ? "," : "") + (c ? std::string(c->text(true)) : std::string("."));
        }
    }
    return out;
}

}  // namespace

TEST(CellPaste, AnchoringAndTiling)
{
    const struct { const char* src; std::vector<const char*> dest; const char* look; const char* expect; } cases[] = {
        // One cell chosen: the block lands there in its own shape.
        {"A1:B2", {"E5"}, "D4:G7", ".,.,.,. / .,1,2,. / .,3,4,. / .,.,.,."},
        // A larger destination repeats the block.
        {"A1:B1", {"D5:G7"}, "D5:G7", "1,2,1,2 / 1,2,1,2 / 1,2,1,2"},
        {"A1:B2", {"D5:F5"}, "D5:F6", "1,2,1 / .,.,."},
        // Two destination rects tile from the bounding rect's corner.
        {"A1:A2", {"D5", "D7"}, "D5:D8", "1 / . / 1 / ."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        Page p;
        p.put("A1", "1");
        p.put("B1", "2");
        p.put("A2", "3");
        p.put("B2", "4");
        xstd::XMergedRects dest;
        for (const char* d : c.dest)
            dest.add(rectOf(d), false);
        XCellActionSetDatas* action = nullptr;
        EXPECT_EQ(paste(p, rects({c.src}), dest, 4, &action), "");
        EXPECT_EQ(texts(p, c.look), c.expect);
        if (c.dest.size() == 1 && rectOf(c.dest[0]).x1 == rectOf(c.dest[0]).x2 &&
            rectOf(c.dest[0]).y1 == rectOf(c.dest[0]).y2) {
            EXPECT_EQ(action->rect(), rectOf(c.dest[0]));
            EXPECT_EQ(action->selectRects(xstd::XUndoableActionType::done), rects({"E5:F6"}));
        }
    }

    // Two separate source rects move by one offset.
    Page p;
    p.put("A1", "1");
    p.put("C1", "3");
    EXPECT_EQ(paste(p, rects({"A1", "C1"}), rects({"E1"}), 4), "");
    EXPECT_EQ(texts(p, "E1:G1"), "1,.,3");
}

TEST(CellPaste, ModesAndGaps)
{
    // Source: A1 = 5, B1 = A1*2 styled 7, C1 empty (a gap). Destination row
    // 5 starts as x, y, z, each styled 3.
    const struct { uint32_t mode; const char* look; std::vector<int> styles; } cases[] = {
        {1, "5,10,", {3, 3, 3}},
        {2, "5,A5*2,", {3, 3, 3}},
        {3, "x,y,z", {3, 7, 3}},
        {4, "5,A5*2,", {3, 7, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Page p;
        p.table.setExtend(new StoredStyle(0));
        p.put("A1", "5");
        p.put("B1", "A1*2");
        p.cell("B1")->setExtend(new StoredStyle(7));
        for (const char* name : {"A5", "B5", "C5"}) {
            p.put(name, std::string(1, char('x' + (name[0] - 'A'))));
            p.cell(name)->setExtend(new StoredStyle(3));
        }
        const std::string before = snapshot(p.table);
        EXPECT_EQ(paste(p, rects({"A1:C1"}), rects({"A5:C5"}), c.mode), "");
        EXPECT_EQ(texts(p, "A5:C5"), c.look);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(storedTag(p.table.getCell(4, i)), c.styles[static_cast<size_t>(i)]) << i;
        if (c.mode == 2 || c.mode == 4) {
            p.put("A5", "8");
            EXPECT_EQ(p.value("B5"), "16");
        }
        // Undo takes everything back, the styles a paste of styles gave included.
        while (p.undo.undoCount() > 5)
            p.undo.undo_();
        EXPECT_EQ(snapshot(p.table), before);
    }

    Page p;
    p.put("A1", "4");
    p.put("B1", "A1+1");
    EXPECT_EQ(paste(p, rects({"B1"}), rects({"B5"}), 2), "");
    EXPECT_EQ(p.text("B5"), "A5+1");
}

TEST(CellPaste, CyclesAreRefused)
{
    const struct { const char* src; const char* dest; std::vector<const char*> onCycle; } cases[] = {
        {"B1", "A1", {"A1"}},
        {"D2", "C2", {"B2", "C2"}},      // C2 := B2, while B2 refers to C2
        {"C3:C4", "A3", {"A3", "A4"}},   // A3 := $A$4 and A4 := $A$3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onCycle[0]);
        Page p;
        p.put("A1", "1");
        p.put("B1", "$A$1+1");
        p.put("C2", "2");
        p.put("B2", "C2*3");
        p.put("D2", "C2");
        p.put("C3", "$A$4");
        p.put("C4", "$A$3");
        const std::string before = snapshot(p.table);
        const size_t steps = p.undo.undoCount();
        const std::string error = paste(p, rects({c.src}), rects({c.dest}), 2);
        EXPECT_EQ(error.rfind("There is cyclic dependence: ", 0), 0u) << error;
        for (const char* name : c.onCycle)
            EXPECT_NE(error.find(std::string(name) + "->"), std::string::npos) << error;
        EXPECT_EQ(snapshot(p.table), before);
        EXPECT_NO_THROW(p.table.toVector());
        // Refused, the paste is no step: one undo takes the last text away.
        EXPECT_EQ(p.undo.undoCount(), steps);
        p.undo.undo_();
        EXPECT_EQ(p.cell("C4"), nullptr);
    }
}

TEST(CellPaste, APastePastTheSheetsEdgeIsRefusedWhole)
{
    // The last column is AVLH, the last row 1048576. A paste that would
    // write past either is refused before it writes anything: no cell of it
    // is written or cleared, and no step is recorded.
    constexpr int32_t lastRow = XCellRef::kMaxRow, lastCol = XCellRef::kMaxCol;
    const auto area = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return xstd::XMergedRects({xstd::XRect(x1, y1, x2, y2)});
    };
    const auto block = [](Page& p, const char* src, const xstd::XMergedRects& dest) {
        xstd::XMergedRects clipRects;
        XCellActionSetDatas::Datas blobs;
        p.table.loadRectsFromVector(p.table.saveRectsToVector(rects({src})), clipRects, blobs);
        return new XCellActionSetDatas(&p.table, dest, clipRects, blobs, XCell::pasteTexts);
    };
    const struct {
        const char* name;
        std::function<XCellAction*(Page&)> make;
    } cases[] = {
        {"texts stretched from AVLG1 across the last column",
         [&](Page& p) {
             return new XCellActionSetTexts(&p.table, area(0, lastCol - 1, 0, lastCol + 1), {{"5", "6", "7"}});
         }},
        {"texts stretched below the last row",
         [&](Page& p) { return new XCellActionSetTexts(&p.table, area(lastRow, 0, lastRow + 1, 0), {{"1"}, {"2"}}); }},
        {"a block anchored at ZZ1 whose shape runs past the last column",
         [&](Page& p) { return block(p, "B1:AVLG10", rects({"ZZ1"})); }},
        {"a block tiled over an area below the last row",
         [&](Page& p) { return block(p, "C5", area(lastRow - 6, 2, lastRow + 4, 2)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page p;
        p.put("A1", "1");
        p.put("C5", "A1 + 1");
        p.put("AVLG5", "2");
        p.put("AVLH1", "3");
        p.put("C1048576", "4");
        const std::string before = snapshot(p.table);
        const size_t steps = p.undo.undoCount();
        try {
            p.undo.do_(c.make(p));
            ADD_FAILURE() << "accepted";
        } catch (const xstd::XExceptionItems& e) {
            EXPECT_NE(e.mess().find("would lie outside the table"), std::string::npos) << e.mess();
        }
        EXPECT_EQ(snapshot(p.table), before);
        EXPECT_EQ(p.undo.undoCount(), steps);
        EXPECT_EQ(p.value("C5"), "2");
        EXPECT_EQ(p.value("AVLG5"), "2");
        EXPECT_EQ(p.cell("AAA5"), nullptr);
        // The page goes on: the last step is still the last text.
        p.undo.undo_();
        EXPECT_EQ(p.cell("C1048576"), nullptr);
    }
}

TEST(CellPaste, APasteThatWouldWriteTooManyCellsIsRefusedWhole)
{
    // A paste writes the block's cells one by one wherever the tiling puts
    // them: one over the whole sheet would write billions of cells and never
    // end. Past the limit it is refused when it is made; what counts is the
    // cells it writes, not the area (a whole column holding one cell pastes
    // at once over many columns).
    constexpr int32_t lastRow = XCellRef::kMaxRow, lastCol = XCellRef::kMaxCol;
    const xstd::XMergedRects sheet({xstd::XRect(0, 0, lastRow, lastCol)});
    const auto block = [](Page& p, const xstd::XMergedRects& src, const xstd::XMergedRects& dest) {
        xstd::XMergedRects clipRects;
        XCellActionSetDatas::Datas blobs;
        p.table.loadRectsFromVector(p.table.saveRectsToVector(src), clipRects, blobs);
        return new XCellActionSetDatas(&p.table, dest, clipRects, blobs, XCell::pasteAll);
    };
    const struct {
        const char* name;
        std::function<XCellAction*(Page&)> make;
        bool refused;
    } cases[] = {
        {"a text over the whole sheet", [&](Page& p) { return new XCellActionSetTexts(&p.table, sheet, {{"5"}}); },
         true},
        {"texts of none over the whole sheet",
         [&](Page& p) { return new XCellActionSetTexts(&p.table, sheet, {{"none", "none"}}); }, true},
        {"a cell tiled over the whole sheet", [&](Page& p) { return block(p, rects({"C5"}), sheet); }, true},
        {"a cell tiled over the whole sheet's rows below the first",
         [&](Page& p) { return block(p, rects({"C5"}), xstd::XMergedRects({xstd::XRect(1, 0, lastRow, lastCol)})); },
         true},
        {"a cell tiled over eight whole columns",
         [&](Page& p) { return block(p, rects({"C5"}), xstd::XMergedRects({xstd::XRect(0, 3, lastRow, 10)})); },
         true},
        {"column C, which holds two cells, over the 32 columns from E",
         [&](Page& p) {
             return block(p, rects({"C1:C1048576"}), xstd::XMergedRects({xstd::XRect(0, 4, lastRow, 35)}));
         },
         false},
        {"the whole sheet anchored at A1", [&](Page& p) { return block(p, sheet, rects({"A1"})); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Deadline deadline(c.name, std::chrono::seconds(30));
        Page p;
        p.put("A1", "1");
        p.put("C5", "A1 + 1");
        p.put("C1048576", "4");
        const std::string before = snapshot(p.table);
        const size_t steps = p.undo.undoCount();
        try {
            p.undo.do_(c.make(p));
            EXPECT_FALSE(c.refused) << "accepted";
        } catch (const xstd::XExceptionItems& e) {
            EXPECT_TRUE(c.refused) << e.mess();
            EXPECT_EQ(e.mess(), "Too many cells to write in one edit");
            EXPECT_EQ(snapshot(p.table), before);
            EXPECT_EQ(p.undo.undoCount(), steps);
        }
        if (!c.refused) {
            EXPECT_EQ(p.undo.undoCount(), steps + 1);
            p.undo.undo_();
            EXPECT_EQ(snapshot(p.table), before);
        }
    }
}

TEST(CellPaste, ReferencesPastPastTheEdgeBreak)
{
    Page p;
    p.put("A1", "1");
    p.put("B3", "count(B1:B2) + count(A2)");
    EXPECT_EQ(paste(p, rects({"B3"}), rects({"A1"}), 2), "");
    EXPECT_EQ(p.text("A1"), "count(#REF#) + count(#REF#)");
    Page q;
    try {
        q.table.fromVector(p.table.toVector(), 4);
    } catch (const xstd::XExceptionItems&) {
        // the broken references may fail the calculation; the cell stays
    }
    EXPECT_EQ(snapshot(q.table), snapshot(p.table));
}

TEST(CellPaste, EmptySourceOrDestination)
{
    Page p;
    p.put("A1", "1");
    const std::string before = snapshot(p.table);
    EXPECT_EQ(paste(p, xstd::XMergedRects(), rects({"C3"}), 4), "");
    EXPECT_EQ(paste(p, rects({"A1"}), xstd::XMergedRects(), 4), "");
    EXPECT_EQ(snapshot(p.table), before);
    EXPECT_EQ(p.undo.undoCount(), 3u);
    EXPECT_EQ(del(p, xstd::XMergedRects()), "");
    EXPECT_EQ(p.undo.undoCount(), 4u);
}

TEST(CellDelete, ClearsAndRecalculates)
{
    Page p;
    p.put("A1", "2");
    p.put("A2", "3");
    p.put("B1", "A1+A2");
    p.cell("A2")->setExtend(new celltest::TestStyle(6));
    const std::string before = snapshot(p.table);
    EXPECT_EQ(del(p, rects({"A1:A2"})), "");
    EXPECT_EQ(p.cell("A1"), nullptr);
    ASSERT_NE(p.cell("A2"), nullptr);
    EXPECT_TRUE(p.cell("A2")->isEmpty() == false);
    EXPECT_EQ(celltest::styleOf(p.cell("A2")), 6);
    EXPECT_EQ(p.text("A2"), "");
    EXPECT_NE(p.value("B1"), "5");
    p.undo.undo_();
    EXPECT_EQ(snapshot(p.table), before);
    EXPECT_EQ(p.value("B1"), "5");
}

TEST(CellEditProperties, PasteAndDeleteOnRandomTables)
{
    const uint32_t seed = celltest::propertySeed("paste and delete");
    for (uint32_t round = 0; round < 60; ++round) {
        std::mt19937 rng(seed + round);
        SCOPED_TRACE(seed + round);
        Page p;
        celltest::fillRandom(p, rng);
        auto pick = [&rng](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
        auto randomRect = [&]() {
            const int32_t r = pick(7), c = pick(6);
            return xstd::XRect(r, c, r + pick(3), c + pick(3));
        };
        const std::string before = snapshot(p.table);
        const uint32_t steps = p.undo.undoCount();
        const int kind = pick(5);
        std::string error;
        if (kind == 4) {
            error = del(p, xstd::XMergedRects({randomRect()}));
        } else {
            const xstd::XRect d = randomRect();
            const xstd::XMergedRects dest({pick(2) ? xstd::XRect(d.x1, d.y1, d.x1, d.y1) : d});
            error = paste(p, xstd::XMergedRects({randomRect()}), dest, static_cast<uint32_t>(kind + 1));
        }
        SCOPED_TRACE(error);
        const std::string done = snapshot(p.table);
        Page saved;
        saved.table.setExtend(new StoredStyle(0));
        try {
            saved.table.fromVector(p.table.toVector(), 4);
        } catch (const xstd::XExceptionItems& e) {
            // A cell that fails to calculate is named; it keeps its error value.
            EXPECT_EQ(e.mess().find("There is cyclic"), std::string::npos) << e.mess();
        }
        EXPECT_EQ(snapshot(saved.table), done);
        if (error.rfind("There is cyclic dependence: ", 0) == 0) {
            // Refused: the table is as it was, and the paste is no step.
            EXPECT_EQ(done, before);
            EXPECT_EQ(p.undo.undoCount(), steps);
            continue;
        }
        p.undo.undo_();
        EXPECT_EQ(snapshot(p.table), before);
        EXPECT_NO_THROW(p.undo.redo_());
        EXPECT_EQ(snapshot(p.table), done);
    }
}

TEST(CellPaste, HugeBlockWithFewCells)
{
    // A clipboard naming the whole sheet with one cell in it: the block is
    // pasted by what it holds, and clears every other cell of the sheet.
    XCellBlob b;
    b.text = "42";
    XCellActionSetDatas::Datas blobs = {{XCellRef::positionKey(0, 0), b.write()}};
    const xstd::XMergedRects whole({xstd::XRect(0, 0, XCellRef::kMaxRow, XCellRef::kMaxCol)});
    Page p;
    p.put("A1", "1");
    p.put("C5", "7");
    p.put("D1", "A1*2");
    const std::string before = snapshot(p.table);
    p.undo.do_(new XCellActionSetDatas(&p.table, rects({"A1"}), whole, blobs, 4));
    EXPECT_EQ(p.value("A1"), "42");
    EXPECT_EQ(p.text("C5"), "");
    EXPECT_EQ(p.text("D1"), "");
    p.undo.undo_();
    EXPECT_EQ(snapshot(p.table), before);
}

TEST(CellPaste, AFailingTextOnlyGetsItsErrorValue)
{
    // A block from elsewhere may hold a text that does not compile: that
    // cell keeps the text with an error value, the others paste, and the
    // recalculation reports the failing cell as any edit does.
    XCellBlob bad, good;
    bad.text = "1+";
    good.col = 1;
    good.text = "6*7";
    const XCellActionSetDatas::Datas blobs = {{XCellRef::positionKey(0, 0), bad.write()},
                                              {XCellRef::positionKey(0, 1), good.write()}};
    Page p;
    try {
        p.undo.do_(new XCellActionSetDatas(&p.table, rects({"C3"}), rects({"A1:B1"}), blobs, 4));
        ADD_FAILURE() << "no report";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_EQ(e.getExtendString("cellName"), "C3");
    }
    EXPECT_EQ(p.undo.undoCount(), 1u);
    EXPECT_EQ(p.text("C3"), "1+");
    EXPECT_EQ(p.value("C3").rfind("valueError: ", 0), 0u) << p.value("C3");
    EXPECT_EQ(p.value("D3"), "42");
}

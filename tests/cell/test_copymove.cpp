// Copying, moving and transposing blocks of cells: tiling, the references
// that follow a move or a transposition, the cells a move or a
// transposition overwrites, the refused overlaps and cycles, and undo.

#include <gtest/gtest.h>

#include <map>

#include "XCellActionCopyRect.h"
#include "XCellActionMoveRect.h"
#include "XCellActionSetDatas.h"
#include "XCellActionTranspose.h"
#include "cell_test_util.h"
#include "cycle_oracle.h"
#include "table_snapshot.h"

using namespace huge;
using celltest::Page;
using celltest::TestStyle;
using celltest::styleOf;
using celltest::tableSnapshot;

namespace {

const xstd::XOptions kWhole{CO_WHOLE};

// Corners are zero-based, row before column, and both belong to the rectangle: area(0, 0, 1, 1) is
// A1:B2.
xstd::XMergedRects area(int32_t r0, int32_t c0, int32_t r1, int32_t c1)
{
    return xstd::XMergedRects({xstd::XRect(r0, c0, r1, c1)});
}

// The action is made inside the try block, so a refusal raised by its constructor and one raised
// while it is done both come back as the message; "" means the edit went through.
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

}  // namespace

TEST(CellCopyRect, OverlapIsRefusedAndBlocksTile)
{
    Page p;
    p.put("A1", "1");
    p.put("B1", "2");
    p.put("A2", "A1 * 10");
    const size_t steps = p.undo.undoCount();
    try {
        // A1:B2 and B2:C3 share B2. The constructor itself refuses, so the action never reaches
        // the undo stack and the step count below stays as it was.
        XCellActionCopyRect bad(&p.table, area(0, 0, 1, 1), area(1, 1, 2, 2), kWhole);
        ADD_FAILURE() << "an overlapping copy was made";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_EQ(e.mess(), "Destination and source rectangles overlap");
        EXPECT_EQ(e.getExtendString("action"), "copyRect");
    }
    EXPECT_EQ(p.undo.undoCount(), steps);

    // A1:B2 onto C1:D2 copies the block, the formula relative to its place.
    XCellActionCopyRect* copy = new XCellActionCopyRect(&p.table, area(0, 0, 1, 1), area(0, 2, 1, 3), kWhole);
    p.undo.do_(copy);
    EXPECT_EQ(p.value("C1"), "1");
    EXPECT_EQ(p.text("C2"), "C1 * 10");
    EXPECT_EQ(p.value("C2"), "10");
    // Once done, the selection spans source and destination together, A1:D2; once undone, it is
    // the source alone.
    EXPECT_EQ(copy->selectRects(xstd::XUndoableActionType::done), area(0, 0, 1, 3));
    EXPECT_EQ(copy->selectRects(xstd::XUndoableActionType::undone), area(0, 0, 1, 1));

    // A copied formula whose reference would leave the table breaks it.
    Page q;
    // B2 is one row up and one column left of C3. Copied to A1 it would leave the table on both
    // axes, copied to B1 only at the top; either is enough to break the formula.
    q.put("C3", "B2");
    q.undo.do_(new XCellActionCopyRect(&q.table, area(2, 2, 2, 2), area(0, 0, 0, 1), kWhole));
    EXPECT_EQ(q.text("A1"), "#REF#");
    EXPECT_EQ(q.value("A1"), "refError:range is invalid");
    EXPECT_EQ(q.text("B1"), "#REF#");
    q.put("C3", "C1:C2");
    q.undo.do_(new XCellActionCopyRect(&q.table, area(2, 2, 2, 2), area(1, 0, 1, 0), kWhole));
    EXPECT_EQ(q.text("A2"), "#REF#");  // A0:A1 would reach above the table

    // One cell over 3 x 3 fills all nine; an empty source position empties.
    p.cell("B1")->setExtend(new TestStyle(3));
    p.undo.do_(new XCellActionCopyRect(&p.table, area(0, 1, 0, 1), area(4, 4, 6, 6), kWhole));
    for (const char* name : {"E5", "F5", "G5", "E6", "F6", "G6", "E7", "F7", "G7"}) {
        EXPECT_EQ(p.value(name), "2") << name;
        EXPECT_EQ(styleOf(p.cell(name)), 3) << name;
    }
    p.undo.do_(new XCellActionCopyRect(&p.table, area(9, 9, 9, 9), area(4, 4, 4, 5), kWhole));
    EXPECT_EQ(p.cell("E5"), nullptr);
    // The first undo brings back the copies in E5 and F5, the second takes away the block of nine,
    // so G7 has no cell again.
    p.undo.undo_();
    p.undo.undo_();
    EXPECT_EQ(p.cell("G7"), nullptr);
}

// A copy, a fill or a paste that carries a range's relative corner past its
// "$" corner gives the rectangle the two corners span: read, indexed (an
// edit inside it recalculates the formula), saved and opened again like any
// range, its corners written in order.
TEST(CellCopyRect, ARangeTurnedInsideOutSpansItsCorners)
{
    struct Want
    {
        // The cell to look at after the edit, the text it must show, and the rectangles its value
        // adds up.
        const char* cell;
        const char* text;
        std::vector<xstd::XRect> summed;  // the value is the sum over these
    };
    // Rows and columns are put in order separately, and a "$" travels with its coordinate. In the
    // first case F1 goes to A1, five columns left: $B2:F3 becomes $B2:A3, written A2:$B3. In the
    // second, $C$1:F$3 becomes $C$1:B$3, written B$1:$C$3, where only the columns change places.
    const struct {
        const char* road;
        const char* from;
        const char* text;
        xstd::XRect dest;
        std::vector<Want> want;
    } cases[] = {
        {"copy", "F1", "sum($B2:F3)", xstd::XRect(0, 0, 0, 0), {{"A1", "sum(A2:$B3)", {xstd::XRect(1, 0, 2, 1)}}}},
        {"copy", "G7", "sum($C$1:F$3)", xstd::XRect(7, 2, 7, 2), {{"C8", "sum(B$1:$C$3)", {xstd::XRect(0, 1, 2, 2)}}}},
        {"fill", "G7", "sum($D2:F4)", xstd::XRect(6, 1, 6, 2),
         {{"B7", "sum(A2:$D4)", {xstd::XRect(1, 0, 3, 3)}}, {"C7", "sum(B2:$D4)", {xstd::XRect(1, 1, 3, 3)}}}},
        {"copy up", "F5", "sum(B$3:C5)", xstd::XRect(0, 5, 0, 5), {{"F1", "sum(B1:C$3)", {xstd::XRect(0, 1, 2, 2)}}}},
        {"paste", "F1", "sum($B2:F3)", xstd::XRect(0, 0, 0, 0), {{"A1", "sum(A2:$B3)", {xstd::XRect(1, 0, 2, 1)}}}},
        {"paste", "H9", "sum($C$2:G$5) + sum($D2:H3)", xstd::XRect(8, 1, 8, 1),
         {{"B9", "sum(A$2:$C$5) + sum(B2:$D3)", {xstd::XRect(1, 0, 4, 2), xstd::XRect(1, 1, 2, 3)}}}},
    };
    // A number in each cell of A2:E5; the formulas stand outside them.
    std::map<std::pair<int32_t, int32_t>, int64_t> numbers;
    // The numbers differ from row to row and column to column, so that a rectangle read wrongly
    // tends to give another sum. A2:B3 holds 8, 9, 15 and 16, which makes 48 for the first case.
    for (int32_t row = 1; row <= 4; ++row)
        for (int32_t col = 0; col <= 4; ++col)
            numbers[{row, col}] = 7 * row + col * col + 1;
    // Takes the map by reference, so a number changed later counts in the next call. A cell lying
    // in two of the rectangles is added twice, as B2:C3 is in the last case, where two sums
    // overlap. Cells missing from the map add nothing.
    const auto expected = [&numbers](const std::vector<xstd::XRect>& rects) {
        int64_t total = 0;
        for (const xstd::XRect& r : rects)
            for (const auto& n : numbers)
                total += r.contains(xstd::XRect(n.first.first, n.first.second, n.first.first, n.first.second)) ? n.second : 0;
        return std::to_string(total);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.road) + " " + c.text);
        Page p;
        for (const auto& n : numbers)
            p.put(std::string(XCellRef(n.first.first, n.first.second).toString(false)), std::to_string(n.second));
        p.put(c.from, c.text);
        const XCellRef at = celltest::at(c.from);
        const xstd::XMergedRects src({xstd::XRect(at.row(), at.col(), at.row(), at.col())});
        const xstd::XMergedRects dest({c.dest});
        // Only "paste" takes another way: the source is saved to bytes and loaded again, which
        // fills the clip rectangles and the cell blobs the action needs. The other names all run
        // the copy action and merely label the case.
        if (std::string(c.road) == "paste") {
            xstd::XMergedRects clip;
            XCellActionSetDatas::Datas blobs;
            p.table.loadRectsFromVector(p.table.saveRectsToVector(src), clip, blobs);
            EXPECT_EQ(push(p, [&] { return new XCellActionSetDatas(&p.table, dest, clip, blobs, 2); }), "");
        } else {
            EXPECT_EQ(push(p, [&] { return new XCellActionCopyRect(&p.table, src, dest, kWhole); }), "");
        }
        for (const Want& w : c.want) {
            EXPECT_EQ(p.text(w.cell), w.text) << w.cell;
            EXPECT_EQ(p.value(w.cell), expected(w.summed)) << w.cell;
        }
        // Indexed: a number changed inside the first rectangle reaches the formula.
        const Want& first = c.want.front();
        const xstd::XRect corner = first.summed.front();
        // x1 is the row and y1 the column. The map changes together with the page, so the expected
        // sum below already counts the 1000.
        numbers[{corner.x1, corner.y1}] = 1000;
        p.put(std::string(XCellRef(corner.x1, corner.y1).toString(false)), "1000");
        EXPECT_EQ(p.value(first.cell), expected(first.summed));
        const std::string before = tableSnapshot(p.table);
        Page q;
        // The second page is built from the saved bytes alone; an equal snapshot shows that the
        // reordered corners survive saving.
        q.table.fromVector(p.table.toVector(), 4);
        EXPECT_EQ(tableSnapshot(q.table), before);
        // The map is shared by the cases, so the number is put back by the formula that made it.
        // Where the corner is B1, which the map did not hold at first, this leaves 0 + 1 + 1 = 2
        // there; later cases write that 2 to their page and count it as well.
        numbers[{corner.x1, corner.y1}] = 7 * corner.x1 + corner.y1 * corner.y1 + 1;
    }
}

TEST(CellMoveRect, CellsAndReferencesFollow)
{
    Page p;
    p.put("A1", "1");
    p.put("A2", "2");
    p.put("A3", "3");
    p.put("A4", "4");
    p.put("C1", "A4");
    p.put("C2", "A2 * 100");
    p.put("C3", "sum(A1:A3)");
    const std::string before = tableSnapshot(p.table);
    // One row down takes A1:A3 to A2:A4. Only A4 counts as covered, since A2 and A3 are themselves
    // among the cells that move.
    XCellActionMoveRect* move = new XCellActionMoveRect(&p.table, area(0, 0, 2, 0), 1, 0, kWhole);
    EXPECT_EQ(move->coveredRects(), area(3, 0, 3, 0));
    p.undo.do_(move);
    EXPECT_EQ(p.cell("A1"), nullptr);
    EXPECT_EQ(p.value("A2"), "1");
    EXPECT_EQ(p.value("A4"), "3");
    // C1 read A4, whose old cell was overwritten, so the reference breaks although A4 holds a
    // value again. C2 read A2, which moved, so it follows to A3 and still finds the 2: 2 * 100 =
    // 200.
    EXPECT_EQ(p.text("C1"), "#REF#");
    EXPECT_EQ(p.text("C2"), "A3 * 100");
    EXPECT_EQ(p.value("C2"), "200");
    EXPECT_EQ(p.text("C3"), "sum(A2:A4)");
    EXPECT_EQ(move->selectRects(xstd::XUndoableActionType::done), area(1, 0, 3, 0));
    p.undo.undo_();
    EXPECT_EQ(tableSnapshot(p.table), before);
    // A second round shows that redo also leaves behind what undo needs, here the broken reference
    // in C1 and the overwritten A4.
    p.undo.redo_();
    p.undo.undo_();
    EXPECT_EQ(tableSnapshot(p.table), before);

    // Moving the bottom of a range down stretches it, a "$" edge too.
    p.put("D1", "sum($A$1:$A$4)");
    // The table is back to 1 to 4 in A1:A4. Only the last cell of the range moves, so its lower
    // edge goes along to A5 while the upper one stays. A "$" fixes a reference against copying,
    // not against a move of the cell it names.
    p.undo.do_(new XCellActionMoveRect(&p.table, area(3, 0, 3, 0), 1, 0, kWhole));
    EXPECT_EQ(p.text("D1"), "sum($A$1:$A$5)");
    EXPECT_EQ(p.text("C1"), "A5");
}

TEST(CellMoveRect, OutsideTheTableIsRefused)
{
    Page p;
    p.put("A1", "1");
    EXPECT_EQ(push(p, [&] { return new XCellActionMoveRect(&p.table, area(0, 0, 0, 0), -1, 0, kWhole); }),
              "The cells would move outside the table");
    // From column 0 this step lands one past the last column; the case above leaves at the top.
    EXPECT_EQ(push(p, [&] { return new XCellActionMoveRect(&p.table, area(0, 0, 0, 0), 0, XCellRef::kMaxCol + 1,
                                                           kWhole); }),
              "The cells would move outside the table");
    EXPECT_EQ(p.value("A1"), "1");
}

TEST(CellTranspose, RectangleAndSquare)
{
    // Transposing keeps the top left corner and swaps the offsets from it: C1, two columns right,
    // goes to A3, two rows down. Two rows by three columns become three by two.
    Page p;
    // Rows 1-2, columns A-C: 1 2 3 / 4 5 6; A3 and B3 are overwritten.
    const char* names[] = {"A1", "B1", "C1", "A2", "B2", "C2"};
    for (int i = 0; i < 6; ++i)
        p.put(names[i], std::to_string(i + 1));
    p.put("A3", "old");
    p.put("E1", "C1");
    p.put("E2", "sum(A1:C1)");
    p.put("E3", "B3");
    p.put("E4", "sum(A1:D1)");
    p.cell("C1")->setExtend(new TestStyle(9));
    const std::string before = tableSnapshot(p.table);
    XCellActionTranspose* t = new XCellActionTranspose(&p.table, xstd::XRect(0, 0, 1, 2));
    EXPECT_EQ(t->transposedRect(), xstd::XRect(0, 0, 2, 1));
    // The covered part is what the turned block takes beyond the source, here A3:B3.
    EXPECT_EQ(t->coveredRect(), xstd::XRect(2, 0, 2, 1));
    p.undo.do_(t);
    const char* expected[][2] = {{"A1", "1"}, {"B1", "4"}, {"A2", "2"}, {"B2", "5"}, {"A3", "3"}, {"B3", "6"}};
    for (const auto& e : expected)
        EXPECT_EQ(p.value(e[0]), e[1]) << e[0];
    // The turned block is only two columns wide, so column C is left without cells.
    EXPECT_EQ(p.cell("C1"), nullptr);
    EXPECT_EQ(p.cell("C2"), nullptr);
    EXPECT_EQ(styleOf(p.cell("A3")), 9);
    // The style moves with its cell from C1 to A3 and is told that it was turned.
    EXPECT_TRUE(static_cast<TestStyle*>(p.cell("A3")->extend())->transposed);
    EXPECT_EQ(p.text("E1"), "A3");
    // The range lies wholly inside the source and turns with it. The one in E4 reaches out to D1,
    // has no turned counterpart, and so keeps its text.
    EXPECT_EQ(p.text("E2"), "sum(A1:A3)");
    EXPECT_EQ(p.text("E3"), "#REF#");  // B3 was overwritten
    EXPECT_EQ(p.text("E4"), "sum(A1:D1)");
    EXPECT_EQ(t->selectRects(xstd::XUndoableActionType::done), area(0, 0, 2, 1));
    EXPECT_EQ(t->selectRects(xstd::XUndoableActionType::undone), area(0, 0, 1, 2));
    p.undo.undo_();
    EXPECT_EQ(tableSnapshot(p.table), before);

    // A square breaks nothing outside it.
    p.put("E5", "C3");
    p.put("C3", "7");
    // Turning A1:B2 gives A1:B2 again, so nothing is covered and the covered rectangle is invalid.
    // B1 and A2 change places, which puts the 2 into A2.
    XCellActionTranspose* square = new XCellActionTranspose(&p.table, xstd::XRect(0, 0, 1, 1));
    EXPECT_TRUE(square->coveredRect().isInvalid());
    p.undo.do_(square);
    EXPECT_EQ(p.text("E5"), "C3");
    EXPECT_EQ(p.value("A2"), "2");
}

TEST(CellCopyMoveTranspose, EditsThatCloseACycleAreRefused)
{
    // Each case gets a fresh page, so make receives the table to build its action on. The cells
    // are written in the order listed and must not form a cycle themselves; the last one must be a
    // cell not written before, since the end of the test undoes it and expects no cell there.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> cells;
        std::function<XCellAction*(XCellTable*)> make;
        const char* cycle;
    } cases[] = {
        {"move into its own range",
         {{"A1", "1"}, {"B1", "sum(A1:A5)"}},
         [](XCellTable* t) { return new XCellActionMoveRect(t, area(0, 1, 0, 1), 2, -1, kWhole); },
         "A3->A3"},
        {"copy onto the cell it reads",
         {{"A1", "1"}, {"C2", "$C$3 + 1"}, {"C5", "7"}},
         [](XCellTable* t) { return new XCellActionCopyRect(t, area(1, 2, 1, 2), area(2, 2, 2, 2), kWhole); },
         "C3->C3"},
        {"copy next to a cell that refers back",
         {{"A1", "B2"}, {"C3", "B2"}},
         [](XCellTable* t) { return new XCellActionCopyRect(t, area(0, 0, 0, 0), area(1, 1, 1, 1), kWhole); },
         "C3->B2->C3"},
        {"copy of a range that turns inside out over its own cell",
         {{"G5", "sum($C$1:F$3)"}},
         [](XCellTable* t) { return new XCellActionCopyRect(t, area(4, 6, 4, 6), area(1, 2, 1, 2), kWhole); },
         "C2->C2"},
        {"transposition into a range reaching out",
         {{"C1", "sum(A2:C2)"}, {"B1", "C1"}},
         [](XCellTable* t) { return new XCellActionTranspose(t, xstd::XRect(0, 0, 1, 1)); },
         "A2->C1->A2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page p;
        for (const auto& cell : c.cells)
            p.put(cell.first, cell.second);
        const std::string before = tableSnapshot(p.table);
        const size_t steps = p.undo.undoCount();
        // The refusal must name the path of the cycle, not merely fail.
        EXPECT_EQ(push(p, [&] { return c.make(&p.table); }), std::string("There is cyclic dependence: ") + c.cycle);
        // By the time the cycle is found the cells may have changed, so the refusal has to restore
        // texts, values and references, which the snapshot compares.
        EXPECT_EQ(tableSnapshot(p.table), before);
        EXPECT_TRUE(celltest::wholeTableCycle(p.table).empty());
        // The refused edit is no step: one undo takes the last text away.
        EXPECT_EQ(p.undo.undoCount(), steps);
        // Were the refused edit still on the stack, this undo would take that back instead and the
        // last cell would remain.
        p.undo.undo_();
        EXPECT_EQ(p.cell(c.cells.back().first), nullptr);
    }
}

// Reference editing with the mouse on a real grid while the formula bar
// edits a cell: a click or a drag inserts a reference at the caret, and a
// reference grabbed by a corner or an edge is moved or resized in the text.
#include <gtest/gtest.h>

#include <QTest>

#include "XCellEditor.h"
#include "XCellScriptEditor.h"
#include "ref_drag_fixture.h"
#include "ui_test_util.h"

namespace {

using Mode = XCellTableView::RefMode;

} // namespace

TEST(GridReferenceDrag, AClickInsertsTheCellAtTheCaret)
{
    RefDragFixture f("");
    QTest::keyClicks(&f.bar, "1 + ");
    QTest::mouseClick(f.port(), Qt::LeftButton, Qt::NoModifier, f.cell(2, 2).center()); // C3
    EXPECT_EQ(f.bar.toPlainText(), "1 + C3");
    EXPECT_EQ(f.grid.view->dragState(), XCellTableView::DragState::referenceEditing); // still editing references
    EXPECT_EQ(f.grid.view->traceRefs().size(), 1u);
    EXPECT_EQ(f.grid.stack.undoCount(), 0u); // nothing written to the table yet
}

TEST(GridReferenceDrag, ADragInsertsTheNormalisedRangeClampedToTheGrid)
{
    struct Case
    {
        const char* typed;
        int r0, c0, r1, c1; // pressed cell, cell released on
        const char* expected;
    };
    const Case cases[] = {
        {"1 + ", 2, 2, 3, 3, "1 + C3:D4"},
        {"sum(", 3, 3, 2, 2, "sum(C3:D4"},   // up and left: still top-left first
        {"2*", 4, 1, 1, 6, "2*B2:G5"},       // up and right
    };
    for (const Case& c : cases) {
        RefDragFixture f("");
        QTest::keyClicks(&f.bar, c.typed);
        const QPoint mid = (f.cell(c.r0, c.c0).center() + f.cell(c.r1, c.c1).center()) / 2;
        f.drag(f.cell(c.r0, c.c0).center(), {mid, f.cell(c.r1, c.c1).center()});
        EXPECT_EQ(f.bar.toPlainText(), c.expected) << c.typed;
    }
    // Beyond the top-left of the grid the drag keeps to A1.
    RefDragFixture f("");
    QTest::keyClicks(&f.bar, "7-");
    f.drag(f.cell(1, 1).center(), {QPoint(-40, -30)});
    EXPECT_EQ(f.bar.toPlainText(), "7-A1:B2");
}

TEST(GridReferenceDrag, ACornerMovesTheWholeReferenceDollarPartsToo)
{
    struct Case
    {
        bool bottom, right; // the corner of the B2 end grabbed or of the A1 end
        const char* expected;
    };
    // sum($A$1:B2) dropped three columns right and one row down.
    const Case cases[] = {
        {true, true, "sum($D$2:E3)"},
        {false, false, "sum($D$2:E3)"},
    };
    for (const Case& c : cases) {
        RefDragFixture f("sum($A$1:B2)");
        XCellTableView& v = *f.grid.view;
        ASSERT_EQ(v.traceRefs().size(), 1u);
        const QRect grab = c.bottom ? f.cell(1, 1) : f.cell(0, 0);
        QPoint at = c.right ? grab.bottomRight() : grab.topLeft();
        if (!c.bottom)
            at += QPoint(1, 1); // inside the viewport
        f.hover(at);
        ASSERT_NE(v.currentRef(), nullptr);
        EXPECT_EQ(v.hoverRefMode(), c.bottom ? Mode::moveBottomRight : Mode::moveTopLeft);
        EXPECT_EQ(v.cursor().shape(), v.cursors().moveCursor.shape());
        const QRect drop = c.bottom ? f.cell(2, 4) : f.cell(1, 3);
        f.drag(at, {drop.center()});
        EXPECT_EQ(f.bar.toPlainText(), c.expected);
    }
}

TEST(GridReferenceDrag, AnEdgeMovesOnlyThatSideAndNotPastTheOther)
{
    RefDragFixture f("A3:B4*2");
    XCellTableView& v = *f.grid.view;
    const QRect b4 = f.cell(3, 1);
    const QPoint bottomEdge(b4.center().x(), b4.bottom());
    f.hover(bottomEdge);
    EXPECT_EQ(v.hoverRefMode(), Mode::bottomEdge);
    EXPECT_EQ(v.cursor().shape(), v.cursors().vResizeCursor.shape());
    // Above the first row: ignored, the release changes nothing.
    f.drag(bottomEdge, {f.cell(0, 1).center()});
    EXPECT_EQ(f.bar.toPlainText(), "A3:B4*2");
    f.hover(bottomEdge);
    f.drag(bottomEdge, {f.cell(0, 1).center(), f.cell(6, 0).center()});
    EXPECT_EQ(f.bar.toPlainText(), "A3:B7*2");

    // The right edge of B3 moves the last column.
    const QRect b3 = f.cell(2, 1);
    const QPoint rightEdge(b3.right(), b3.center().y());
    f.hover(rightEdge);
    EXPECT_EQ(v.hoverRefMode(), Mode::rightEdge);
    f.drag(rightEdge, {f.cell(2, 3).center()});
    EXPECT_EQ(f.bar.toPlainText(), "A3:D7*2");
}

TEST(GridReferenceDrag, AZoneBesideAReferenceOffersTheNeighboursBorder)
{
    RefDragFixture f("B2:C3+1");
    XCellTableView& v = *f.grid.view;
    struct Case
    {
        int row, col;     // the hovered cell, outside B2:C3
        bool top, left;   // which corner or edge of that cell
        bool cornerX, cornerY; // a corner (else the middle of the edge)
        Mode mode;
    };
    const Case cases[] = {
        {3, 3, true, true, true, true, Mode::moveBottomRight}, // D4's top-left: C3's bottom-right corner
        {0, 0, false, false, true, true, Mode::moveTopLeft},   // A1's bottom-right: B2's top-left corner
        {3, 1, true, true, false, true, Mode::bottomEdge},     // B4's top edge: the bottom edge
        {1, 3, true, true, true, false, Mode::rightEdge},      // D2's left edge: the right edge
    };
    for (const Case& c : cases) {
        const QRect r = f.cell(c.row, c.col);
        const int x = !c.cornerX ? r.center().x() : c.left ? r.left() + 1 : r.right();
        const int y = !c.cornerY ? r.center().y() : c.top ? r.top() + 1 : r.bottom();
        f.hover(QPoint(x, y));
        EXPECT_EQ(v.hoverRefMode(), c.mode) << c.row << "," << c.col;
        EXPECT_NE(v.currentRef(), nullptr) << c.row << "," << c.col;
    }
    // Away from any reference, and at the viewport's own edge: nothing offered.
    for (const QPoint at : {f.cell(6, 6).center(), QPoint(0, f.cell(1, 1).center().y())}) {
        f.hover(at);
        EXPECT_EQ(v.hoverRefMode(), Mode::none);
        EXPECT_EQ(v.currentRef(), nullptr);
        EXPECT_EQ(v.cursor().shape(), Qt::ArrowCursor);
    }
}

TEST(GridReferenceDrag, AClickWhereNoReferenceFitsEndsReferenceEditingAndSelects)
{
    RefDragFixture f("sum(A1)");
    XCellTableView& v = *f.grid.view;
    QTest::mouseClick(f.port(), Qt::LeftButton, Qt::NoModifier, f.cell(4, 2).center()); // C5
    EXPECT_EQ(f.bar.toPlainText(), "sum(A1)");
    EXPECT_EQ(v.dragState(), XCellTableView::DragState::none);
    EXPECT_TRUE(v.traceRefs().empty());
    EXPECT_EQ(v.focusPolicy(), Qt::ClickFocus);
    EXPECT_TRUE(v.isCellSelected(4, 2));
}

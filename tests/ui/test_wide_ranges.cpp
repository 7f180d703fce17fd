// Ranges as wide as the sheet (whole columns, whole rows, the whole sheet)
// cost the grid what their visible part costs: the current cell's marked
// references, at the window's start too, the marks of the edited script and
// the drag of one of their borders, the selection and the clipboard. Each
// piece runs under a deadline, so that work over the area fails the run at
// once instead of holding it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <chrono>
#include <functional>
#include <random>

#include "XCellEditor.h"
#include "XCellRef.h"
#include "XCellScriptEditor.h"
#include "XEdgedRects.h"
#include "deadline.h"
#include "grid_fixture.h"
#include "ref_drag_fixture.h"
#include "test_seed.h"
#include "ui_test_util.h"

namespace {

using std::chrono::seconds;
constexpr int32_t kMaxRow = huge::XCellRef::kMaxRow;
constexpr int32_t kMaxCol = huge::XCellRef::kMaxCol;

// The edges of a cell as the rectangles define them, one by one.
XCellEdges edgesByHand(const std::vector<xstd::XRect>& rects, int64_t row, int64_t col)
{
    XCellEdges e;
    for (const xstd::XRect& r : rects)
        if (r.isValid() && row >= r.x1 && row <= r.x2 && col >= r.y1 && col <= r.y2) {
            e.onTop |= row == r.x1;
            e.onLeft |= col == r.y1;
            e.onBottom |= row == r.x2;
            e.onRight |= col == r.y2;
            e.count = 1;
        }
    return e;
}

QImage shot(XCellTableView* view)
{
    QApplication::processEvents();
    return view->viewport()->grab().toImage();
}

bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90; }

// Whether the mark's dotted red line runs along the pixels from a to b
// (a straight line): a red dot at least every fourth pixel.
bool redAlong(const QImage& img, QPoint a, const QPoint& b)
{
    const QPoint step((b.x() > a.x()) - (b.x() < a.x()), (b.y() > a.y()) - (b.y() < a.y()));
    int red = 0, all = 0;
    for (; a != b + step; a += step, ++all)
        red += isRed(img.pixel(a));
    return red * 4 >= all;
}

bool anyRedAlong(const QImage& img, QPoint a, const QPoint& b)
{
    const QPoint step((b.x() > a.x()) - (b.x() < a.x()), (b.y() > a.y()) - (b.y() < a.y()));
    for (; a != b + step; a += step)
        if (isRed(img.pixel(a)))
            return true;
    return false;
}

// The marks of the visible cells of rows 0 to 11 and columns 0 to 5 are
// those of the rectangles: the tint inside, and the red line along each of
// a cell's sides that lies on a rectangle's side, and along no other.
void expectMarks(XCellTableView* view, const std::vector<xstd::XRect>& rects)
{
    const QImage img = shot(view);
    const QColor tint((255 * 80 + 255 * 175) / 255, (240 * 80 + 255 * 175) / 255, (240 * 80 + 255 * 175) / 255);
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 6; ++col) {
            SCOPED_TRACE(huge::XCellRef(row, col).toString(false));
            const QRect c = view->visualRect(view->model()->index(row, col));
            const XCellEdges want = edgesByHand(rects, row, col);
            const QColor centre = img.pixelColor(c.center() + QPoint(c.width() / 4, 0));
            EXPECT_EQ(centre == tint, want.count != 0) << centre.name().toStdString();
            const struct
            {
                bool on;
                QPoint a, b;
            } sides[] = {
                {want.onTop != 0, QPoint(c.left() + 2, c.top()), QPoint(c.right() - 2, c.top())},
                {want.onLeft != 0, QPoint(c.left(), c.top() + 2), QPoint(c.left(), c.bottom() - 2)},
                {want.onBottom != 0, QPoint(c.left() + 2, c.bottom()), QPoint(c.right() - 2, c.bottom())},
                {want.onRight != 0, QPoint(c.right(), c.top() + 2), QPoint(c.right(), c.bottom() - 2)},
            };
            for (const auto& s : sides) {
                if (s.on)
                    EXPECT_TRUE(redAlong(img, s.a, s.b)) << s.a.x() << "," << s.a.y();
                else
                    EXPECT_FALSE(anyRedAlong(img, s.a, s.b)) << s.a.x() << "," << s.a.y();
            }
        }
}

// A sum over each wide range and the rectangles it names, with a small one
// beside them.
const struct WideCase
{
    const char* text;
    std::vector<xstd::XRect> rects;
} kWide[] = {
    {"sum(B1:XFD1048576)", {xstd::XRect(0, 1, kMaxRow, 16383)}},
    {"sum(B1:B1048576)", {xstd::XRect(0, 1, kMaxRow, 1)}},
    {"sum(A2:XFD2)", {xstd::XRect(1, 0, 1, 16383)}},
    {"sum(C4:D1048576)+sum(A6:XFD7)+B3", {xstd::XRect(3, 2, kMaxRow, 3), xstd::XRect(5, 0, 6, 16383), xstd::XRect(2, 1, 2, 1)}},
};

} // namespace

// The grid answers a cell's edges from the rectangles: random sets of
// rectangles, small and sheet-wide, off the sheet's top and left, empty and
// reversed, asked about at cells on and beside their corners and anywhere,
// against the definition; also after the set is replaced.
TEST(WideRanges, EdgesOfAnyRectanglesAsDefined)
{
    const Deadline deadline("EdgesOfAnyRectanglesAsDefined", seconds(60));
    std::mt19937_64 rng(testseed::testSeed("EdgesOfAnyRectanglesAsDefined"));
    const auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
    const auto coordinate = [&](int64_t max) {
        switch (pick(0, 4)) {
        case 0: return int64_t(0);
        case 1: return max;
        case 2: return pick(-40, 40);
        case 3: return pick(0, 200);
        default: return pick(-3, max);
        }
    };
    const int rounds = std::getenv("NORIK_TEST_LONG") ? 2000 : 60;
    XEdgedRects edged;
    for (int round = 0; round < rounds; ++round) {
        std::vector<xstd::XRect> rects;
        for (int64_t n = pick(0, 6); n > 0; --n) {
            int64_t x1 = coordinate(kMaxRow), x2 = coordinate(kMaxRow), y1 = coordinate(kMaxCol), y2 = coordinate(kMaxCol);
            if (pick(0, 9) != 0) { // now and then a reversed one, which holds no cell
                if (x1 > x2)
                    std::swap(x1, x2);
                if (y1 > y2)
                    std::swap(y1, y2);
            }
            rects.emplace_back(int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2));
        }
        edged.assign(rects);
        ASSERT_EQ(edged.rects(), rects);
        for (int probe = 0; probe < 400; ++probe) {
            int64_t row = coordinate(kMaxRow), col = coordinate(kMaxCol);
            if (!rects.empty() && pick(0, 1) == 0) { // at or beside a corner of some rectangle
                const xstd::XRect& r = rects[size_t(pick(0, int64_t(rects.size()) - 1))];
                row = (pick(0, 1) ? r.x1 : r.x2) + pick(-1, 1);
                col = (pick(0, 1) ? r.y1 : r.y2) + pick(-1, 1);
            }
            const XCellEdges want = edgesByHand(rects, row, col), got = edged.edgesAt(int(row), int(col));
            ASSERT_EQ(std::vector<int>({got.onTop, got.onLeft, got.onBottom, got.onRight, got.count != 0}),
                      std::vector<int>({want.onTop, want.onLeft, want.onBottom, want.onRight, want.count != 0}))
                << "round " << round << " cell (" << row << ", " << col << ")";
        }
    }
    edged.clear();
    EXPECT_EQ(edged.edgesAt(0, 0).count, 0u);
}

// A cell whose script reads whole columns, whole rows or the whole sheet
// becomes current as any other: the grid keeps its references' rectangles
// and no more answers than a screen of cells needs, and marks the visible
// cells on the rectangles' sides.
TEST(WideRanges, ACurrentCellMarksTheVisiblePartOfItsReferences)
{
    for (const WideCase& c : kWide) {
        SCOPED_TRACE(c.text);
        GridFixture g;
        g.setText(0, 0, c.text);
        g.view->setMarkReferences(true);
        g.view->selectionModel()->setCurrentIndex(g.index(20, 5), QItemSelectionModel::NoUpdate);
        {
            const Deadline deadline(std::string("making current ") + c.text, seconds(20));
            g.view->selectionModel()->setCurrentIndex(g.index(0, 0), QItemSelectionModel::NoUpdate);
            expectMarks(g.view.get(), c.rects);
        }
        EXPECT_EQ(g.view->refEdges().rects(), c.rects);
        EXPECT_LE(g.view->refEdges().heldCells(), size_t(64 * 64));
    }
}

// A page kept with such a cell in A1, the cell a page starts on, comes
// back at the next start, its window shown, its A1 current and marked.
TEST(WideRanges, APageStartsWithSuchACellCurrent)
{
    for (const WideCase& c : kWide) {
        SCOPED_TRACE(c.text);
        WindowFixture f;
        const QString page = f.appData.cacheDir() + "/page1.norik";
        ASSERT_NO_FATAL_FAILURE(writeDocument(page, c.text));
        f.appData.writeList(("{activeIndex: 0, pages: [{pageName: 'page1', cacheFileName: '" + page + "'}]}").toUtf8());
        {
            const Deadline deadline(std::string("starting on ") + c.text, seconds(20));
            f.restart();
            f.window->show();
            pumpEvents();
            XCellTableView* view = f.window->currentTableView();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->currentIndex(), view->model()->index(0, 0));
            view->setMarkReferences(true);
            expectMarks(view, c.rects);
        }
        EXPECT_EQ(f.window->currentTableView()->refEdges().rects(), c.rects);
    }
}

// The edited script's wide references are marked on the visible cells, the
// one the bar points at among them, and a drag of a side or a corner
// rewrites the text (a corner zone of any cell inside moves the reference
// from its own corner). A reference moved by a corner stops at the sheet's
// edge: a whole column moves sideways only, and nothing moves past A1.
TEST(WideRanges, TheEditedScriptsWideReferencesAreMarkedAndDragged)
{
    enum Grab { leftSide, rightSide, topSide, topLeftCorner, bottomRightCorner };
    const struct
    {
        const char* text;
        int row, col; // the cell whose side or corner is grabbed
        Grab grab;
        int toRow, toCol;
        const char* expected;
    } cases[] = {
        {"sum(B1:XFD1048576)", 4, 1, leftSide, 4, 3, "sum(D1:XFD1048576)"},
        {"sum(B1:B1048576)", 4, 1, rightSide, 4, 3, "sum(B1:D1048576)"},
        {"sum(A2:XFD2)", 1, 2, topSide, 0, 2, "sum(A1:XFD2)"},
        {"sum(B2:B1048576)", 1, 1, topLeftCorner, 5, 3, "sum(D2:D1048576)"},
        {"sum(A2:XFD2)", 1, 2, topLeftCorner, 6, 2, "sum(C7:XFF7)"}, // from its own top-left corner
        {"sum(B3:C4)", 3, 2, bottomRightCorner, 0, 0, "sum(A1:B2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " to " + c.expected);
        const Deadline deadline(std::string("editing ") + c.text, seconds(20));
        RefDragFixture f(c.text);
        XCellTableView& v = *f.grid.view;
        ASSERT_EQ(v.traceRefs().size(), 1u);
        const xstd::XRect r = v.traceRefs()[0].toRect();
        // The marks: one red line on the reference's visible sides.
        QImage img = shot(&v);
        const QRect first = f.cell(std::max(r.x1, 0), std::max(r.y1, 0));
        EXPECT_TRUE(redAlong(img, QPoint(first.left(), first.top() + 2), QPoint(first.left(), first.bottom() - 2)));
        EXPECT_TRUE(redAlong(img, QPoint(first.left() + 2, first.top()), QPoint(first.right() - 2, first.top())));
        // The bar pointing at it draws a second line inside the first.
        f.controller.setCurrentRef(v.traceRefs()[0], false);
        img = shot(&v);
        EXPECT_TRUE(redAlong(img, QPoint(first.left() + 1, first.top() + 2), QPoint(first.left() + 1, first.bottom() - 2)));

        const QRect g = f.cell(c.row, c.col);
        const QPoint at = c.grab == leftSide ? QPoint(g.left() + 1, g.center().y())
                          : c.grab == rightSide ? QPoint(g.right(), g.center().y())
                          : c.grab == topSide ? QPoint(g.center().x(), g.top() + 1)
                          : c.grab == topLeftCorner ? g.topLeft() + QPoint(1, 1)
                                                     : g.bottomRight();
        const QPoint to = f.cell(c.toRow, c.toCol).center();
        f.hover(at);
        f.drag(at, {(at + to) / 2, to});
        EXPECT_EQ(f.bar.toPlainText().toStdString(), c.expected);
        EXPECT_EQ(v.dragState(), XCellTableView::DragState::referenceEditing);
    }
}

// On a page whose cells reach the sheet's last row and column, the whole
// sheet, a whole column and a whole row are selected, painted and copied
// at once: the clipboard's text follows the rows and the cells (the whole
// sheet's rows between hold "none"), and its binary form, which holds only
// the stored cells, pastes back the same cells. The sum of a whole column
// traced into a cell gives a cell whose marks are drawn at once. Delete
// clears the cells, and undo brings them back. A row height or a column
// width dragged then reaches every row or column.
TEST(WideRanges, TheWholeSheetAColumnAndARowAreSelectedCopiedAndPasted)
{
    GridFixture g(xstd::XRect(0, 0, kMaxRow, kMaxCol));
    g.setText(2, 2, "\"x\"");
    g.setText(kMaxRow, kMaxCol, "C3+\"y\"");
    ASSERT_EQ(g.model->rowCount(), kMaxRow + 1);
    ASSERT_EQ(g.model->columnCount(), kMaxCol + 1);
    const struct
    {
        const char* what;
        std::function<void()> select;
        size_t lines;
        const char* third;  // the third line of the text
        const char* last;   // the end of the last line
    } cases[] = {
        {"the whole sheet", [&] { g.view->selectAll(); }, size_t(kMaxRow) + 1, "none\tnone\t\"x\"", "\tnone\t\"xy\""},
        {"column C", [&] { g.view->selectColumn(2); }, size_t(kMaxRow) + 1, "\"x\"", "none"},
        {"row 3", [&] { g.view->selectRow(2); }, 1, nullptr, "\tnone\tnone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Deadline deadline(std::string("selecting and copying ") + c.what, seconds(30));
        c.select();
        shot(g.view.get());
        g.view->copyToClipboard();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(data->hasFormat("xcalc_binary"));
        const QStringList lines = data->text().split('\n');
        ASSERT_EQ(size_t(lines.size()), c.lines);
        if (c.third) {
            EXPECT_EQ(lines[2].toStdString(), c.third);
        }
        EXPECT_TRUE(lines.last().endsWith(c.last)) << lines.last().right(40).toStdString();
        EXPECT_LT(data->text().size(), 8 << 20);

        // The binary form onto the block's first cell on another page: the
        // same cells in the same places.
        const xstd::XRect block = g.view->selectedRects()[0];
        GridFixture other;
        other.view->selectRect(xstd::XRect(block.x1, block.y1, block.x1, block.y1), true);
        other.view->paste(XPasteMode::all);
        std::vector<huge::XCell*> cells;
        other.table.collectCells(cells, xstd::XMergedRects({xstd::XRect(0, 0, kMaxRow, kMaxCol)}));
        std::vector<huge::XCell*> source;
        g.table.collectCells(source, g.view->selectedRects());
        EXPECT_EQ(cells.size(), source.size());
        for (const huge::XCell* cell : source)
            EXPECT_EQ(other.shown(cell->row(), cell->col()), g.shown(cell->row(), cell->col()));
    }

    // The sum of column D traced into F1, which then becomes current.
    {
        const Deadline deadline("tracing the sum of a whole column", seconds(30));
        g.setText(0, 3, "37");
        g.setText(kMaxRow, 3, "5");
        g.view->selectColumn(3);
        g.view->startSumTracing();
        g.view->selectRect(xstd::XRect(0, 5, 0, 5), true);
        QTest::mouseRelease(g.view->viewport(), Qt::LeftButton, Qt::NoModifier,
                            g.view->visualRect(g.index(0, 5)).center());
        ASSERT_NE(g.table.getCell(0, 5), nullptr);
        EXPECT_EQ(std::string(g.table.getCell(0, 5)->text(true)), "sum(D1:D1048576)");
        EXPECT_EQ(g.shown(0, 5), "42");
        g.view->setMarkReferences(true);
        g.view->selectionModel()->setCurrentIndex(g.index(0, 5), QItemSelectionModel::NoUpdate);
        expectMarks(g.view.get(), {xstd::XRect(0, 3, kMaxRow, 3)});
        g.view->setMarkReferences(false);
        g.view->undo();
        g.view->undo();
        g.view->undo();
    }

    // Delete over the whole sheet, whose only cell is its last one.
    {
        const Deadline deadline("deleting the whole sheet", seconds(30));
        g.view->selectRect(xstd::XRect(2, 2, 2, 2), true);
        g.view->delSelectData();
        g.view->selectAll();
        g.view->delSelectData();
        EXPECT_EQ(g.table.getCell(kMaxRow, kMaxCol), nullptr);
        g.view->undo();
        EXPECT_NE(g.table.getCell(kMaxRow, kMaxCol), nullptr);
        g.view->undo();
        EXPECT_EQ(g.shown(2, 2), "x");
        EXPECT_EQ(g.shown(kMaxRow, kMaxCol), "xy");
    }

    // A row's height dragged while the whole sheet is selected: every row
    // takes it, and every column a column's width.
    {
        const Deadline deadline("resizing the rows of the whole sheet", seconds(30));
        g.view->selectAll();
        g.view->verticalHeader()->resizeSection(5, 41);
        g.view->horizontalHeader()->resizeSection(5, 97);
        for (int row : {0, 700000, kMaxRow})
            EXPECT_EQ(g.view->verticalHeader()->sectionSize(row), 41) << row;
        for (int col : {0, 20000, kMaxCol})
            EXPECT_EQ(g.view->horizontalHeader()->sectionSize(col), 97) << col;
        shot(g.view.get());
    }
}

// The marks follow the current cell's references when an edit changes
// them without moving the current cell: its own new text, its undo and redo,
// and a row inserted above what it reads.
TEST(WideRanges, TheMarksFollowAnEditOfTheCurrentCell)
{
    GridFixture g;
    g.setText(0, 0, "sum(B2:C3)");
    g.view->setMarkReferences(true);
    g.view->selectionModel()->setCurrentIndex(g.index(0, 0), QItemSelectionModel::NoUpdate);
    expectMarks(g.view.get(), {xstd::XRect(1, 1, 2, 2)});
    const Deadline deadline("editing the current cell", seconds(20));
    g.setText(0, 0, "sum(D1:D1048576)+E5");
    expectMarks(g.view.get(), {xstd::XRect(0, 3, kMaxRow, 3), xstd::XRect(4, 4, 4, 4)});
    g.view->undo();
    g.view->selectionModel()->setCurrentIndex(g.index(0, 0), QItemSelectionModel::NoUpdate);
    expectMarks(g.view.get(), {xstd::XRect(1, 1, 2, 2)});
    g.view->pushInsertRowAction(1, 2); // B2:C3 becomes B4:C5
    expectMarks(g.view.get(), {xstd::XRect(3, 1, 4, 2)});
    g.setText(0, 0, "1");
    expectMarks(g.view.get(), {});
    EXPECT_TRUE(g.view->refEdges().rects().empty());
}

// A range down to the last row (across to the last column) does not block
// the grid's inserts above (left of) it: the range keeps reaching the
// edge, the moved cell is summed where it lands, the marks follow, and undo
// gives back every text.
TEST(WideRanges, InsertsAboveARangeToTheSheetsEdgeKeepItThere)
{
    GridFixture g;
    g.setText(1, 1, "5");  // B2
    g.setText(0, 0, "sum(B2:B1048576) + sum(B2:AVLH2)");
    g.view->setMarkReferences(true);
    g.view->selectionModel()->setCurrentIndex(g.index(0, 0), QItemSelectionModel::NoUpdate);
    const Deadline deadline("inserting above and left of ranges to the sheet's edge", seconds(20));
    ASSERT_NE(g.view->pushInsertRowAction(1, 2), nullptr);  // B2 moves to B4
    ASSERT_NE(g.view->pushInsertColAction(1, 1), nullptr);  // and on to C4
    const huge::XCell* a1 = g.table.getCell(0, 0);
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(std::string(a1->text(true)), "sum(C4:C1048576) + sum(C4:AVLH4)");
    EXPECT_EQ(g.shown(0, 0), "10");
    expectMarks(g.view.get(), {xstd::XRect(3, 2, kMaxRow, 2), xstd::XRect(3, 2, 3, kMaxCol)});
    g.view->undo();
    g.view->undo();
    EXPECT_EQ(std::string(g.table.getCell(0, 0)->text(true)), "sum(B2:B1048576) + sum(B2:AVLH2)");
    EXPECT_EQ(g.shown(0, 0), "10");
}

// The grid's commands: refusals, structure edits, the cut-then-paste move,
// delete, drags driven by mouse events, the clipboard in both forms, the
// keyboard and the context menu.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <tuple>

#include "XCellEditor.h"
#include "XCellScriptEditor.h"
#include "grid_fixture.h"
#include "ui_test_util.h"

namespace {

// Selects the given rectangles. An XRect names its first row, first column, last row and last
// column, counted from 0 and with both ends included: (1, 0, 3, 2) is A2:C4, three rows by three
// columns.
void select(GridFixture& g, std::vector<xstd::XRect> rects)
{
    g.view->selectRects(xstd::XMergedRects(rects), true);
}

// Sends a key press alone, straight to the view, so no shown window or focus is needed. The event
// is handled before the call returns, and the result can be checked on the next line.
void key(GridFixture& g, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    QKeyEvent e(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(g.view.get(), &e);
}

// A move with the left button held (QTest's moves carry no buttons).
void dragTo(QWidget* w, const QPoint& pos)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Flattens a menu into one list, so that a single comparison covers labels, order and structure: a
// separator reads "-" and an entry that opens a submenu has its text in square brackets.
QStringList menuTexts(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions())
        out << (a->isSeparator() ? QString("-") : a->menu() ? "[" + a->text() + "]" : a->text());
    return out;
}

} // namespace

TEST(GridCommands, OneRangeCommandsRefuseOtherSelectionsWithTheirMessage)
{
    GridFixture g;
    struct Case
    {
        // The commands share one signature, so the table can hold them as member pointers; the
        // value they return is not looked at.
        int (XCellTableView::*command)();
        const char* message;
    } cases[] = {
        {&XCellTableView::insertRow, "Please select one rect"},
        {&XCellTableView::insertCol, "Please select one rect"},
        {&XCellTableView::removeRow, "Please select one rect"},
        {&XCellTableView::removeCol, "Please select one rect"},
        {&XCellTableView::insertRowRect, "You cannot insert multiple Rect at the same time"},
        {&XCellTableView::insertColRect, "You cannot insert multiple Rect at the same time"},
        {&XCellTableView::removeRowRect, "You cannot remove multiple Rect at the same time"},
        {&XCellTableView::removeColRect, "You cannot remove multiple Rect at the same time"},
        {&XCellTableView::transposeRect, "You cannot remove multiple Rect at the same time"},
    };
    // Each command runs twice, with two separate ranges and with no selection at all, and must
    // give the same message for both.
    for (bool none : {false, true}) {
        for (const Case& c : cases) {
            if (none)
                g.view->selectionModel()->clear();
            else
                select(g, {xstd::XRect(0, 0, 0, 0), xstd::XRect(3, 3, 4, 4)});
            // A new collector for each command, so that exactly one window has to come from this
            // call.
            ModalAnswers answers;
            (g.view.get()->*c.command)();
            // Stops the test here when no window came up, since the next lines read the first one.
            ASSERT_EQ(answers.shown.size(), 1u) << c.message;
            EXPECT_EQ(answers.shown[0].title, "错误信息");
            EXPECT_EQ(answers.shown[0].text.trimmed(), c.message);
            EXPECT_EQ(g.stack.undoCount(), 0u);
        }
    }
}

// The selected range sets both place and number: three rows, 1 to 3, put three new rows at row 1,
// so the value in row 1 moves to row 4 and the one in row 4 to row 7.
TEST(GridCommands, InsertRowsAtTheRangeAndUndoRestoresTheCurrentCell)
{
    GridFixture g;
    g.setText(1, 0, "1");
    g.setText(4, 0, "5");
    select(g, {xstd::XRect(1, 0, 3, 2)});
    // The current cell B3 is not the range's corner A2, so the last check can tell the restored
    // cell from the start of the range.
    g.view->selectionModel()->setCurrentIndex(g.index(2, 1), QItemSelectionModel::Current);
    g.view->insertRow();
    EXPECT_EQ(g.shown(4, 0), "1");
    EXPECT_EQ(g.shown(7, 0), "5");
    // Moves the selection far away first; undo has to bring the current cell back, not merely
    // leave it alone.
    g.view->selectRect(xstd::XRect(9, 9, 9, 9), true);
    g.view->undo();
    EXPECT_EQ(g.shown(1, 0), "1");
    EXPECT_EQ(g.shown(4, 0), "5");
    EXPECT_EQ(g.view->currentCellPos(), xstd::XRect(2, 1, 2, 1));
}

// Moves A1:B2 to E3:F4. One selected cell is enough as the target: it gives the upper left corner,
// and the cut block gives the size.
TEST(GridCommands, CutThenPasteMovesTheBlockToTheSelection)
{
    GridFixture g;
    g.setText(0, 0, "1");
    g.setText(1, 1, "4");
    g.setText(3, 0, "A1+B2"); // follows the move
    select(g, {xstd::XRect(0, 0, 1, 1)});
    g.view->cutSelection();
    select(g, {xstd::XRect(2, 4, 2, 4)}); // E3
    g.view->paste(XPasteMode::values);                      // any mode moves cut cells
    EXPECT_EQ(g.shown(2, 4), "1");
    EXPECT_EQ(g.shown(3, 5), "4");
    EXPECT_EQ(g.shown(0, 0), "");
    // The script in A4 still adds 1 and 4 after its sources have moved. Had it kept pointing at
    // the emptied A1 and B2, it could not show 5.
    EXPECT_EQ(g.shown(3, 0), "5");
    // The move uses up the cut: with the marks gone, a second paste has no cells left to move.
    EXPECT_TRUE(g.view->cutRects().empty());
    ASSERT_EQ(g.view->selectedRects().size(), 1u);
    EXPECT_EQ(g.view->selectedRects()[0], xstd::XRect(2, 4, 3, 5));
    // Three texts and one move. The cut itself records nothing, and the paste is one step, though
    // it changes two blocks.
    EXPECT_EQ(g.stack.undoCount(), 4u);
}

TEST(GridCommands, DeleteRecordsNothingOnEmptyCellsAndOneActionOtherwise)
{
    GridFixture g;
    // The cell exists but has no text, so the command must go by contents and not by whether a
    // cell is there.
    g.table.getOrCreateCell(2, 2); // an empty cell
    select(g, {xstd::XRect(0, 0, 3, 3)});
    g.view->delSelectData();
    EXPECT_EQ(g.stack.undoCount(), 0u);
    g.setText(3, 3, "8");
    select(g, {xstd::XRect(0, 0, 3, 3)});
    g.view->delSelectData();
    // One step for setting the text and one for the deletion; the empty cells in the range add
    // none.
    EXPECT_EQ(g.stack.undoCount(), 2u);
    EXPECT_EQ(g.shown(3, 3), "");
}

TEST(GridCommands, CopyAndMoveDragsByMouse)
{
    GridFixture g;
    for (int r = 0; r < 3; ++r)
        g.setText(r, 0, std::to_string(r + 1).c_str());
    // Only A1 has a style, so the cells that receive A1's copy show whether styles came along.
    g.style(0, 0).colors.background = 0xFF00FF00u;
    // Item views take mouse events on their viewport, and visualRect gives its rectangles in the
    // viewport's coordinates, so points can be used as they are.
    QWidget* vp = g.view->viewport();
    auto rectOf = [&](int r, int c) { return g.view->visualRect(g.index(r, c)); };

    // Copy: the handle at A3's bottom-right corner, dropped on A6.
    select(g, {xstd::XRect(0, 0, 2, 0)});
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, rectOf(2, 0).bottomRight());
    dragTo(vp, rectOf(5, 0).center());
    // While the button is held, the target covers only the cells to be filled, A4:A6, and not the
    // source A1:A3.
    EXPECT_EQ(g.view->dragTargetRect(), xstd::XRect(3, 0, 5, 0));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, rectOf(5, 0).center());
    EXPECT_EQ(g.shown(5, 0), "3");
    EXPECT_NE(g.view->cellAt(3, 0), nullptr); // whole cells: with their styles
    // After a copy the selection spans source and copy together, A1:A6.
    EXPECT_EQ(g.view->selectedRects()[0], xstd::XRect(0, 0, 5, 0));

    // Copy with Ctrl held at the release: contents without styles.
    select(g, {xstd::XRect(0, 0, 0, 0)});
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, rectOf(0, 0).bottomRight());
    dragTo(vp, rectOf(0, 2).center());
    // Only the release carries Ctrl. The press and the move came without it, so the modifier is
    // read when the button goes up.
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::ControlModifier, rectOf(0, 2).center());
    EXPECT_EQ(g.shown(0, 2), "1");
    // C1 has the value but no style entry, although its source A1 has a background.
    EXPECT_EQ(g.view->cellAt(0, 2), nullptr);

    // Move: grabbed at the left border of A1:A3, dropped three columns right.
    select(g, {xstd::XRect(0, 0, 2, 0)});
    // A point halfway up the left edge of A2, well away from the corner handle, so that the press
    // starts a move and not a copy.
    const QPoint grab(rectOf(1, 0).left(), rectOf(1, 0).center().y());
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, grab);
    dragTo(vp, rectOf(1, 3).center());
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, rectOf(1, 3).center());
    // The grabbed cell A2 is dropped on D2, so the whole block shifts by three columns: A1:A3 goes
    // to D1:D3 and leaves its old place empty.
    EXPECT_EQ(g.shown(0, 3), "1");
    EXPECT_EQ(g.shown(2, 3), "3");
    EXPECT_EQ(g.shown(0, 0), "");
    EXPECT_EQ(g.view->selectedRects()[0], xstd::XRect(0, 3, 2, 3));
    EXPECT_EQ(g.view->dragState(), XCellTableView::DragState::none);
}

// Positions outside the viewport must still give a target made of existing cells, both during the
// drag and at the release.
TEST(GridCommands, ADragThatLeavesTheGridStaysOnIt)
{
    GridFixture g;
    g.setText(2, 2, "7");
    g.setText(3, 2, "8");
    QWidget* vp = g.view->viewport();
    auto rectOf = [&](int r, int c) { return g.view->visualRect(g.index(r, c)); };
    select(g, {xstd::XRect(2, 2, 3, 2)});
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(rectOf(2, 2).left(), rectOf(2, 2).center().y()));
    // Above and to the left of the first cell. An offset taken straight from the mouse would give
    // negative rows and columns; the target has to stop at A1 and keep its size, so C3:C4 lands on
    // A1:A2.
    dragTo(vp, QPoint(-60, -40));
    EXPECT_GE(g.view->dragTargetRect().x1, 0);
    EXPECT_GE(g.view->dragTargetRect().y1, 0);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, QPoint(-60, -40));
    EXPECT_EQ(g.shown(0, 0), "7");
    EXPECT_EQ(g.shown(1, 0), "8");

    // A copy handle dragged beyond the right and bottom ends stays inside too.
    select(g, {xstd::XRect(0, 0, 0, 0)});
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, rectOf(0, 0).bottomRight());
    dragTo(vp, QPoint(5000, 20));
    EXPECT_TRUE(g.view->dragTargetRect().isValid());
    // The second coordinate is the column, so the last one allowed is the column count less one.
    EXPECT_LE(g.view->dragTargetRect().y2, g.model->columnCount() - 1);
    QTest::mouseRelease(vp, Qt::RightButton, Qt::NoModifier, QPoint(5000, 20)); // cancels
    EXPECT_EQ(g.view->dragState(), XCellTableView::DragState::none);
}

TEST(GridClipboard, CopyThenPasteInBothForms)
{
    GridFixture g;
    g.setText(1, 1, "1");
    g.setText(1, 2, "2");
    g.setText(2, 1, "3");
    g.setText(2, 2, "B2*10");
    select(g, {xstd::XRect(1, 1, 2, 2)});
    g.view->copyToClipboard();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat("xcalc_binary"));
    // The text form holds values, not scripts: C3 gives "10" for B2*10. Each field is quoted, tabs
    // part the columns, a line feed parts the rows, and none follows the last row.
    EXPECT_EQ(data->text(), "\"1\"\t\"2\"\n\"3\"\t\"10\"");

    select(g, {xstd::XRect(4, 4, 4, 4)}); // E5 alone: the block lands at E5:F6
    g.view->paste(XPasteMode::all);
    EXPECT_EQ(g.shown(4, 4), "1");
    EXPECT_EQ(g.shown(5, 5), "10");
    // A pasted value would stay at 10. That F6 turns to 20 shows that its script now reads E5,
    // just as the original reads B2.
    g.setText(4, 4, "2");
    EXPECT_EQ(g.shown(5, 5), "20"); // the formula came along, moved

    // Text only: values.
    QGuiApplication::clipboard()->setText("\"7\"\t\"abc\"\nnone\t9");
    // The field "none" falls on this cell, A10, and must leave its content alone while its
    // neighbour B10 takes the 9.
    g.setText(9, 0, "keep");
    select(g, {xstd::XRect(8, 0, 8, 0)});
    g.view->paste(XPasteMode::all);
    EXPECT_EQ(g.shown(8, 0), "7");
    EXPECT_EQ(g.shown(8, 1), "abc");
    EXPECT_EQ(g.shown(9, 0), "keep");
    EXPECT_EQ(g.shown(9, 1), "9");

    // Modes 2 and 3 paste nothing from text.
    const uint32_t steps = g.stack.undoCount();
    // The clipboard still holds text only, without scripts or styles to take, so neither mode may
    // add a step to the history.
    g.view->paste(XPasteMode::formulas);
    g.view->paste(XPasteMode::styles);
    EXPECT_EQ(g.stack.undoCount(), steps);
}

TEST(GridClipboard, TextEndingWithALineBreakDoesNotClearTheRowBelow)
{
    GridFixture g;
    // B4 lies right under the block B2:C3 that the text fills. Reading the final line break as the
    // start of a third, empty line would overwrite it.
    g.setText(3, 1, "below");
    QGuiApplication::clipboard()->setText("1\t2\n3\t4\n");
    select(g, {xstd::XRect(1, 1, 1, 1)});
    g.view->paste(XPasteMode::all);
    EXPECT_EQ(g.shown(2, 2), "4");
    EXPECT_EQ(g.shown(3, 1), "below");
    // The selection has the size of what was pasted, two rows by two columns, and no row for the
    // final line break.
    EXPECT_EQ(g.view->selectedRects()[0], xstd::XRect(1, 1, 2, 2));
}

// Text with the line ends of other systems: CR LF and a lone CR end a line
// as LF does (no "\r" left in the last field of a line, a quoted field still
// reads), the one line break at the end is dropped, and the paste undoes and
// redoes as one step, also where a field fails.
TEST(GridClipboard, CarriageReturnsEndLines)
{
    const struct
    {
        const char* what;
        QString text;
        bool fails; // the first field does not compile
    } cases[] = {
        {"CR LF", "1\t2\r\n3\t4\r\n", false},
        {"quoted, CR LF", "\"1\"\t\"2\"\r\n\"3\"\t\"4\"\r\n", false},
        {"lone CR", "1\t2\r3\t4\r", false},
        {"mixed, no break at the end", "1\t2\r\n3\t4", false},
        {"a field that fails, CR LF", "1 +\t2\r\n3\t4\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new grid for each case, so that cells and history left by one text cannot hide a
        // failure of the next.
        GridFixture g;
        g.setText(3, 1, "below");
        QGuiApplication::clipboard()->setText(c.text);
        select(g, {xstd::XRect(1, 1, 1, 1)});
        // The exception reports the bad field only after the paste has been carried out, so the
        // same cell checks follow in both branches.
        if (c.fails)
            EXPECT_THROW(g.view->paste(XPasteMode::all), xstd::XExceptionItems);
        else
            g.view->paste(XPasteMode::all);
        // Run after the paste and again after the redo, so both must lead to the same cells.
        const auto expectPasted = [&] {
            // A field that does not compile keeps its source: "1 +" stays in B2 to be corrected.
            EXPECT_EQ(std::string(g.table.getCell(1, 1)->text(true)), c.fails ? "1 +" : "1");
            for (const auto& [row, col, text] : {std::make_tuple(1, 2, "2"), std::make_tuple(2, 1, "3"),
                                                 std::make_tuple(2, 2, "4")}) {
                // ASSERT leaves only this lambda. The callers wrap it in ASSERT_NO_FATAL_FAILURE
                // so that a missing cell ends the test.
                ASSERT_NE(g.table.getCell(row, col), nullptr) << row << "," << col;
                EXPECT_EQ(std::string(g.table.getCell(row, col)->text(true)), text) << row << "," << col;
                EXPECT_EQ(g.shown(row, col), text) << row << "," << col;
            }
            EXPECT_EQ(g.shown(3, 1), "below");
            // D2 must not even exist: a carriage return taken for a field of its own would create
            // a cell there.
            EXPECT_EQ(g.table.getCell(1, 3), nullptr);
        };
        ASSERT_NO_FATAL_FAILURE(expectPasted());
        EXPECT_EQ(g.view->selectedRects()[0], xstd::XRect(1, 1, 2, 2));
        g.view->undo();
        // Undo removes the cells that the paste created, not just their contents.
        EXPECT_EQ(g.table.getCell(2, 2), nullptr);
        EXPECT_EQ(g.shown(3, 1), "below");
        g.view->redo();
        ASSERT_NO_FATAL_FAILURE(expectPasted());
    }
}

// Text from another program: a field that does not compile holds its error
// and the others are written; the paste is one step of the history.
TEST(GridClipboard, TextFromAnotherProgramWritesEveryCell)
{
    GridFixture g;
    g.setText(9, 6, "F8 + E9"); // G10 reads two of the pasted cells
    // Remembers what G10 shows while the cells it reads are still empty, for comparison after the
    // undo.
    const QString before = g.shown(9, 6);
    QGuiApplication::clipboard()->setText("hello world\t2\n3\t4");
    select(g, {xstd::XRect(7, 4, 7, 4)}); // E8
    EXPECT_THROW(g.view->paste(XPasteMode::all), xstd::XExceptionItems); // "hello world" does not compile
    EXPECT_TRUE(g.shown(7, 4).startsWith("valueError: ")) << g.shown(7, 4).toStdString();
    EXPECT_EQ(std::string(g.table.getCell(7, 4)->text(true)), "hello world");
    EXPECT_EQ(g.shown(7, 5), "2");
    EXPECT_EQ(g.shown(8, 4), "3");
    EXPECT_EQ(g.shown(8, 5), "4");
    // F8 and E9 received 2 and 3, so G10 was calculated anew, although another field of the same
    // paste failed.
    EXPECT_EQ(g.shown(9, 6), "5");
    EXPECT_EQ(g.view->selectedRects()[0], xstd::XRect(7, 4, 8, 5));
    // One step for G10's text and one for the paste. The exception must not keep the paste out of
    // the history, or the undo below would take back the wrong step.
    EXPECT_EQ(g.stack.undoCount(), 2u);

    g.view->undo();
    for (const auto& [row, col] : {std::make_pair(7, 4), std::make_pair(7, 5), std::make_pair(8, 4), std::make_pair(8, 5)})
        EXPECT_EQ(g.table.getCell(row, col), nullptr) << row << "," << col;
    EXPECT_EQ(g.shown(9, 6), before);
    // Redo writes the failing field again without throwing: an exception here would end the test.
    g.view->redo();
    EXPECT_EQ(g.shown(7, 5), "2");
    EXPECT_EQ(g.shown(8, 5), "4");
    EXPECT_EQ(g.shown(9, 6), "5");
    EXPECT_TRUE(g.shown(7, 4).startsWith("valueError: "));
}

TEST(GridClipboard, DamagedOrEmptyBinaryBlocksPasteNothing)
{
    GridFixture g;
    select(g, {xstd::XRect(0, 0, 0, 0)});
    std::vector<QByteArray> blocks = {
        QByteArray("\x00\x00\x00\x00", 4),             // no rectangle: no source
        QByteArray("\xff\xff\xff\x7f\x01", 5),         // a count far beyond the bytes
        QByteArray("\x01\x00\x00\x00\x00\x00", 6),     // a rectangle cut short
    };
    for (const QByteArray& b : blocks) {
        auto* data = new QMimeData;
        data->setData("xcalc_binary", b);
        // Sound text next to the damaged block. A1 must stay empty, so the paste may not fall back
        // on the text.
        data->setText("1");
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        // Throwing and returning quietly are both accepted. What counts is that no cell and no
        // history step comes of it.
        try {
            g.view->paste(XPasteMode::all);
        } catch (const std::exception&) {
        }
        EXPECT_EQ(g.stack.undoCount(), 0u);
        EXPECT_EQ(g.shown(0, 0), "");
    }
}

TEST(GridKeys, KeyTableAndExactModifiers)
{
    GridFixture g;
    g.setText(0, 0, "1");
    // The extra Shift must stop this from acting as undo, which would empty A1.
    key(g, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(g.shown(0, 0), "1");
    key(g, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g.shown(0, 0), "");
    key(g, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(g.shown(0, 0), "1");

    select(g, {xstd::XRect(0, 0, 0, 0)});
    key(g, Qt::Key_X, Qt::ControlModifier);
    // Ctrl+X only marks the cells; they stay in place until a paste, and Escape drops the marks.
    EXPECT_FALSE(g.view->cutRects().empty());
    key(g, Qt::Key_Escape);
    EXPECT_TRUE(g.view->cutRects().empty());

    // Delete is the exception to the exact modifiers: it empties the selection with Alt held too.
    key(g, Qt::Key_Delete, Qt::AltModifier);
    EXPECT_EQ(g.shown(0, 0), "");

    // Ctrl+C then Ctrl+V through the clipboard.
    g.setText(0, 0, "5");
    select(g, {xstd::XRect(0, 0, 0, 0)});
    key(g, Qt::Key_C, Qt::ControlModifier);
    select(g, {xstd::XRect(6, 6, 6, 6)});
    key(g, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g.shown(6, 6), "5");
}

TEST(GridMenu, LabelsOrderAndThePartialPastesWhileACutIsPending)
{
    GridFixture g;
    QMenu* m = g.view->menu().tableMenu;
    EXPECT_EQ(menuTexts(m), QStringList({"复制(Ctrl+C)", "剪切(Ctrl+X)", "粘贴(Ctrl+V)", "仅粘贴文本", "仅粘贴公式",
                                         "仅粘贴样式", "-", "重新计算( Ctrl + R )", "-", "计算汇总值", "计算平均值", "-",
                                         "[插入单元格]", "[删除单元格]", "转置：行列翻转"}));
    // Positions count the separators as well: in the list above, the two submenus are entries 12
    // and 13, counted from 0.
    QMenu* ins = m->actions()[12]->menu();
    QMenu* rem = m->actions()[13]->menu();
    EXPECT_EQ(menuTexts(ins), QStringList({"插入行", "插入列", "插入单元格：单元格下移", "插入单元格：单元格右移"}));
    EXPECT_EQ(menuTexts(rem), QStringList({"删除行", "删除列", "删除单元格：单元格上移", "删除单元格：单元格左移"}));
    EXPECT_GE(m->minimumWidth(), 260);
    for (QMenu* menu : {m, ins, rem})
        EXPECT_EQ(menu->style()->pixelMetric(QStyle::PM_SmallIconSize), 24);

    select(g, {xstd::XRect(0, 0, 0, 0)});
    g.view->cutSelection();
    // Emitting the signal by hand brings the entries up to date as opening the menu would, without
    // a popup that waits for the user.
    Q_EMIT m->aboutToShow();
    EXPECT_TRUE(g.view->menu().actPaste->isEnabled());
    // Cut cells are moved whole in whatever mode, so the partial pastes are switched off while a
    // cut is pending and plain paste stays on.
    EXPECT_FALSE(g.view->menu().actPasteText->isEnabled());
    EXPECT_FALSE(g.view->menu().actPasteScript->isEnabled());
    EXPECT_FALSE(g.view->menu().actPasteStyle->isEnabled());
    g.view->clearCopyCutMarks();
    Q_EMIT m->aboutToShow();
    EXPECT_TRUE(g.view->menu().actPasteText->isEnabled());

    // An entry runs its command: insert row with two ranges refuses.
    select(g, {xstd::XRect(0, 0, 0, 0), xstd::XRect(2, 2, 2, 2)});
    ModalAnswers answers;
    // Entry 0 inserts rows and entry 2 inserts cells that push others down. Their messages differ,
    // so the two checks also show that each entry runs its own command.
    ins->actions()[0]->trigger();
    ins->actions()[2]->trigger();
    ASSERT_EQ(answers.shown.size(), 2u);
    EXPECT_EQ(answers.shown[0].text.trimmed(), "Please select one rect");
    EXPECT_EQ(answers.shown[1].text.trimmed(), "You cannot insert multiple Rect at the same time");
}

TEST(GridKeys, TypedCharactersGoToTheEndOfTheFormulaBar)
{
    GridFixture g;
    XCellEditor editor;
    XCellScriptEditor bar(nullptr);
    editor.setMainEditor(&bar);
    g.view->setCellEditor(&editor);
    bar.setPlainText("1+");
    // With the caret at the start, typed text could land before "1+". The result shows that the
    // grid moves the caret to the end first.
    bar.moveCursor(QTextCursor::Start);
    const struct
    {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
    } typed[] = {
        {Qt::Key_B, Qt::NoModifier, "b"},
        {Qt::Key_A, Qt::ShiftModifier, "A"},
        {Qt::Key_Underscore, Qt::ShiftModifier, "_"},
        {Qt::Key_7, Qt::NoModifier, "7"},
        {Qt::Key_Exclam, Qt::ShiftModifier, "!"}, // a symbol types itself as well
    };
    for (const auto& t : typed)
        key(g, t.key, t.mods, t.text);
    EXPECT_EQ(bar.toPlainText(), "1+bA_7!");
    // The two characters already there and five typed ones: the caret stands after the seventh.
    EXPECT_EQ(bar.textCursor().position(), 7);
    // The editor and the bar are destroyed before the fixture, which was declared first. Detaching
    // them keeps the view from holding a pointer to an editor that no longer exists.
    g.view->setCellEditor(nullptr);
}

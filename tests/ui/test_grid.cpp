// The grid: the model's sizes, headers and edits, the view's selection,
// current cell and header sizes, the action factories and the undo listener.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSignalSpy>
#include <QTextBrowser>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "XByteStream.h"
#include "XCellScriptEditor.h"
#include "XCellTableViewItemDelegate.h"
#include "XTablePage.h"
#include "grid_fixture.h"
#include "ui_test_util.h"

// Drives the table model, its view and the in-cell delegate, mostly on a GridFixture, and checks
// what they show and signal. An edit becomes an action on the undo stack, changes the table and
// comes back as dataChanged or as inserted rows and columns, which the tests catch with
// QSignalSpy. Rectangles hold rows in x and columns in y, zero-based with both ends included, so
// B2:C3 is (1, 1, 2, 2). The last tests work on whole XTablePage objects and compare the header
// counts with the table's area through growth, undo, redo, saving and opening.
TEST(GridModel, SizesFollowTheMainRectWithAFloorOf100)
{
    struct Case
    {
        xstd::XRect main;
        int rows, cols;
    } cases[] = {
        {{0, 0, 1024, 256}, 1025, 257},
        {{0, 0, 9, 9}, 100, 100},
        {{0, 0, 150, 20}, 151, 100},
    };
    // The floor applies to rows and columns separately: {0, 0, 150, 20} spans 151 rows, which
    // stand, and 21 columns, which become 100.
    for (const Case& c : cases) {
        huge::XCellTable table(c.main, 4);
        XCellTableModel model(&table, nullptr);
        EXPECT_EQ(model.rowCount(), c.rows) << c.main.toString();
        EXPECT_EQ(model.columnCount(), c.cols) << c.main.toString();
    }
}

TEST(GridModel, HeadersAreColumnLettersAndRowNumbers)
{
    huge::XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    XCellTableModel model(&table, nullptr);
    // The letters have no zero digit, so the pairs sit where a letter is added: 26 one-letter
    // names end at index 25, and 26 + 676 = 702 names of one or two letters end at 701 with ZZ.
    const std::pair<int, const char*> cols[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (auto& c : cols)
        EXPECT_EQ(model.headerData(c.first, Qt::Horizontal, Qt::DisplayRole).toString(), c.second);
    EXPECT_EQ(model.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "1");
    EXPECT_EQ(model.headerData(1024, Qt::Vertical, Qt::DisplayRole).toString(), "1025");
    EXPECT_FALSE(model.headerData(0, Qt::Vertical, Qt::ToolTipRole).isValid());
    EXPECT_TRUE(model.flags(model.index(3, 3)) & Qt::ItemIsEditable);
    EXPECT_EQ(model.flags(QModelIndex()), Qt::ItemIsEnabled);
}

TEST(GridModel, SetDataPushesOneActionAndAnnouncesTheCell)
{
    GridFixture g;
    QSignalSpy changed(g.model.get(), &QAbstractItemModel::dataChanged);
    // Only an edit under EditRole counts; the refused DisplayRole call must also leave the undo
    // stack empty.
    EXPECT_FALSE(g.model->setData(g.index(0, 0), "1", Qt::DisplayRole));
    EXPECT_EQ(g.stack.undoCount(), 0u);
    EXPECT_TRUE(g.model->setData(g.index(0, 0), "6*7", Qt::EditRole));
    EXPECT_EQ(g.stack.undoCount(), 1u);
    EXPECT_EQ(g.shown(0, 0), "42");
    EXPECT_GE(changed.count(), 1);
    // References name the column first and then count rows from 1, so index (1, 0) is A2 and its
    // A1 reads the 42 set above: 42 + 1 = 43.
    EXPECT_TRUE(g.model->setData(g.index(1, 0), "A1+1", Qt::EditRole));
    EXPECT_EQ(g.shown(1, 0), "43");
    EXPECT_FALSE(g.model->data(g.index(5, 5), Qt::DisplayRole).isValid());

    // A text that does not compile is recorded and its report reaches the caller.
    changed.clear();
    EXPECT_THROW(g.model->setData(g.index(2, 0), "1+*", Qt::EditRole), std::exception);
    // Two good edits and the failing one make 3. A caller that catches the exception must
    // therefore expect the stack to have grown.
    EXPECT_EQ(g.stack.undoCount(), 3u);
}

TEST(GridModel, CellExtendOrCreateClonesThePrototypeOnce)
{
    GridFixture g;
    // Plain cellExtend() only looks and gives null for a cell without an extend;
    // cellExtendOrCreate() is the call that adds one.
    EXPECT_EQ(g.model->cellExtend(4, 4), nullptr);
    huge::XCellExtend* e = g.model->cellExtendOrCreate(4, 4);
    ASSERT_NE(e, nullptr);
    // The new extend must not be the table's own, or styling this one cell would write to the
    // object the table holds. The repeated call then returns the same pointer instead of cloning
    // again.
    EXPECT_NE(e, g.table.extend());
    EXPECT_EQ(g.model->cellExtendOrCreate(4, 4), e);
    EXPECT_EQ(g.model->cellExtend(4, 4), e);
    EXPECT_EQ(g.view->cellAt(4, 4), e);
}

TEST(GridView, SelectedRectsAndCurrentCell)
{
    GridFixture g;
    g.setText(1, 1, "5");
    g.view->selectRects(xstd::XMergedRects({xstd::XRect(1, 1, 2, 3), xstd::XRect(5, 0, 5, 0)}), true);
    // The two rectangles do not touch, so they come back as two, in the order they were given.
    const xstd::XMergedRects sel = g.view->selectedRects();
    ASSERT_EQ(sel.size(), 2u);
    EXPECT_EQ(sel[0], xstd::XRect(1, 1, 2, 3));
    EXPECT_EQ(sel[1], xstd::XRect(5, 0, 5, 0));
    ASSERT_NE(g.view->currentCell(), nullptr);
    EXPECT_EQ(g.view->currentCell()->row(), 1);
    EXPECT_TRUE(g.view->isCellSelected(2, 3));
    EXPECT_FALSE(g.view->isCellSelected(3, 3));
    // QItemSelectionModel::clear() drops the current index along with the selection, so
    // currentCell() has to cope with no current cell and return null.
    g.view->selectionModel()->clear();
    EXPECT_TRUE(g.view->selectedRects().empty());
    EXPECT_EQ(g.view->currentCell(), nullptr);
}

// Qt drops (or guesses at) a colour it cannot parse and says so on standard
// error at every start; the grid's and its menu's colours must parse as
// written, the selection keeping its translucent lavender.
namespace {
// Kept at namespace scope because a Qt message handler is a plain function pointer and cannot
// carry a capture.
QStringList cssWarnings;
void collectCssWarnings(QtMsgType, const QMessageLogContext&, const QString& text)
{
    // While this handler is installed, messages without the parser's name are dropped, so it must
    // stay in place only briefly.
    if (text.contains("QCssParser"))
        cssWarnings << text;
}
} // namespace

TEST(GridView, StyleSheetsParseWithoutWarnings)
{
    cssWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectCssWarnings);
    {
        // The fixture is built after the handler is installed, so warnings raised during
        // construction are caught, and the inner scope destroys it before the previous handler
        // returns.
        GridFixture f;
        // A widget that is never shown is not polished by itself; without this call a style
        // sheet's colours might not have reached the palette read below.
        f.view->ensurePolished();
        f.view->menu().tableMenu->ensurePolished();
        EXPECT_EQ(f.view->palette().color(QPalette::Highlight), QColor(210, 210, 250, 128));
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(cssWarnings.isEmpty()) << cssWarnings.join("\n").toStdString();
}

TEST(GridView, SelectionRepaintsOneRowAndColumnBeyond)
{
    GridFixture g;
    QSignalSpy changed(g.model.get(), &QAbstractItemModel::dataChanged);
    g.view->selectRect(xstd::XRect(2, 3, 4, 5), true);
    bool found = false;
    // Selecting may announce several ranges, so the wanted one is searched for. Rows 2 to 4 and
    // columns 3 to 5 must be announced as far as (5, 6), one further each way.
    for (const QList<QVariant>& args : changed) {
        const QModelIndex a = args[0].value<QModelIndex>(), b = args[1].value<QModelIndex>();
        if (a == g.index(2, 3) && b == g.index(5, 6))
            found = true;
    }
    EXPECT_TRUE(found);
}

// The model announces cells it has: a rectangle is cut to its rows and
// columns (and put in order), one wholly outside announces nothing, and a
// repaint at the last row and column stays on valid indexes.
TEST(GridModel, UpdateCellsAnnouncesOnlyCellsItHas)
{
    GridFixture g;  // rows 0..1024, columns 0..256
    struct Case
    {
        xstd::XRect rect;
        bool announced;
        // Read only when announced is true; the rectangles outside the grid leave it at its
        // default.
        xstd::XRect want;
    } cases[] = {
        {{2, 3, 4, 5}, true, {2, 3, 4, 5}},
        {{1020, 250, 1030, 260}, true, {1020, 250, 1024, 256}},
        {{-3, -1, 1, 1}, true, {0, 0, 1, 1}},
        {{5, 6, 2, 3}, true, {2, 3, 5, 6}},
        {{2000, 0, 2001, 5}, false, {}},
        {{0, 300, 4, 301}, false, {}},
    };
    for (const Case& c : cases) {
        // A new spy per case counts this call's signals alone.
        QSignalSpy changed(g.model.get(), &QAbstractItemModel::dataChanged);
        g.model->updateCells({c.rect});
        // This has to be an ASSERT: the lines below index changed[0], which does not exist when
        // nothing was emitted.
        ASSERT_EQ(changed.count(), c.announced ? 1 : 0) << c.rect.toString();
        if (c.announced) {
            EXPECT_EQ(changed[0][0].value<QModelIndex>(), g.index(c.want.x1, c.want.y1)) << c.rect.toString();
            EXPECT_EQ(changed[0][1].value<QModelIndex>(), g.index(c.want.x2, c.want.y2)) << c.rect.toString();
        }
    }

    QSignalSpy changed(g.model.get(), &QAbstractItemModel::dataChanged);
    // This is the last cell. One row and column beyond would be (1025, 257), for which the model
    // has no valid index, so the extra strip must be cut off here.
    g.view->selectRect(xstd::XRect(1024, 256, 1024, 256), true);
    g.view->repaintRects(xstd::XMergedRects(std::vector<xstd::XRect>{xstd::XRect(1023, 255, 1024, 256)}));
    ASSERT_GE(changed.count(), 2);
    for (const QList<QVariant>& args : changed) {
        EXPECT_TRUE(args[0].value<QModelIndex>().isValid());
        EXPECT_TRUE(args[1].value<QModelIndex>().isValid());
    }
}

TEST(GridView, CurrentCellCollectsItsCellReferences)
{
    GridFixture g;
    g.setText(0, 0, "sum(B2:C3)+D5+r:2");
    g.setText(0, 1, "r:1+2");
    // currentChanged is emitted only when the index really changes, so the current cell is first
    // moved to (5, 5) and the step to (0, 0) is then sure to be noticed.
    g.view->selectionModel()->setCurrentIndex(g.index(5, 5), QItemSelectionModel::ClearAndSelect);
    g.view->selectionModel()->setCurrentIndex(g.index(0, 0), QItemSelectionModel::ClearAndSelect);
    // B2:C3 and D5 give rectangles, in text order, while r:2 gives none. D5 is row index 4 and
    // column index 3.
    ASSERT_EQ(g.view->refEdges().rects().size(), 2u);
    EXPECT_EQ(g.view->refEdges().rects()[0], xstd::XRect(1, 1, 2, 2));
    EXPECT_EQ(g.view->refEdges().rects()[1], xstd::XRect(4, 3, 4, 3));
    // Cell (1, 1) is the top-left corner of B2:C3, hence top and left only.
    const XCellEdges e = g.view->refEdges().edgesAt(1, 1);
    EXPECT_TRUE(e.onTop && e.onLeft && !e.onBottom && !e.onRight && e.count);
    EXPECT_EQ(g.view->refEdges().edgesAt(0, 0).count, 0u);
    // The new current cell's text yields no rectangle, and the two collected from the previous
    // cell must go as well.
    g.view->selectionModel()->setCurrentIndex(g.index(0, 1), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(g.view->refEdges().rects().empty());
}

TEST(GridView, EdgedRectsCollectEveryRectanglesEdges)
{
    XEdgedRects r;
    r.assign({xstd::XRect(0, 0, 2, 2), xstd::XRect(2, 0, 4, 0)});
    const XCellEdges a = r.edgesAt(2, 0); // bottom of the first, top of the second
    // The flags are joined over the rectangles holding the cell: the first adds bottom and left,
    // the one-column second adds top, left and right.
    EXPECT_TRUE(a.onTop && a.onBottom && a.onLeft && a.onRight);
    const XCellEdges b = r.edgesAt(1, 1);
    EXPECT_FALSE(b.onTop || b.onBottom || b.onLeft || b.onRight);
    // The count tells a cell inside a rectangle from one outside; both have no edge flags, but
    // only the outside cell has a count of 0.
    EXPECT_NE(b.count, 0u);
    r.clear();
    EXPECT_EQ(r.edgesAt(2, 0).count, 0u);
}

TEST(GridHeaderSizes, NewGridWritesEveryColumnAndRow)
{
    GridFixture g;
    // One column and the very last row get sizes of their own, so a block filled with default
    // sizes, or one that stops a row early, would not match.
    g.view->horizontalHeader()->resizeSection(3, 123);
    g.view->verticalHeader()->resizeSection(1024, 40);
    std::vector<uint8_t> block = g.view->saveHeaderSizes();
    // Two counts, 257 widths and 1025 heights are 1284 integers of 4 bytes: 1284 * 4 = 5136.
    ASSERT_EQ(block.size(), 5136u);
    xstd::XByteStream r(block);
    const QHeaderView* h = g.view->horizontalHeader();
    const QHeaderView* v = g.view->verticalHeader();
    // The stream is read strictly forward, so these reads state the layout: column count, widths,
    // row count, heights.
    EXPECT_EQ(r.readInt32(), 257);
    for (int i = 0; i < 257; ++i)
        EXPECT_EQ(r.readInt32(), h->sectionSize(i)) << "column " << i;
    EXPECT_EQ(r.readInt32(), 1025);
    for (int i = 0; i < 1025; ++i)
        EXPECT_EQ(r.readInt32(), v->sectionSize(i)) << "row " << i;
    EXPECT_EQ(h->sectionSize(3), 123);
    EXPECT_EQ(v->sectionSize(1024), 40);
}

TEST(GridHeaderSizes, RestoreAppliesWhatFitsAndNeverSpreadsToTheSelection)
{
    GridFixture g;
    // Whole columns 1 and 2 selected: a propagating resize would reach them.
    g.view->selectRect(xstd::XRect(0, 1, 1024, 2), true);
    std::vector<uint8_t> block;
    // The stream writes into block itself, which is why block can be handed to
    // restoreHeaderSizes() without a further step.
    xstd::XByteStream w(block);
    w.writeInt32(300); // more columns than the grid has: the rest are skipped
    for (int i = 0; i < 300; ++i)
        w.writeInt32(i == 1 ? 90 : i == 5 ? 53 : 80);
    // Only two heights for a grid of 1025 rows: a list shorter than the grid is accepted as long
    // as its count matches the bytes that follow.
    w.writeInt32(2);
    w.writeInt32(50);
    w.writeInt32(60);
    g.view->restoreHeaderSizes(block);
    // Columns 1 and 2 are both selected. If sizes were applied in ascending order and spread,
    // column 2's 80 would overwrite this 90.
    EXPECT_EQ(g.view->horizontalHeader()->sectionSize(1), 90);
    EXPECT_EQ(g.view->horizontalHeader()->sectionSize(2), 80);
    EXPECT_EQ(g.view->horizontalHeader()->sectionSize(5), 53);
    EXPECT_EQ(g.view->verticalHeader()->sectionSize(0), 50);
    EXPECT_EQ(g.view->verticalHeader()->sectionSize(1), 60);
    // The restore must leave this flag on, whatever it does with it while the sizes are applied.
    EXPECT_TRUE(g.view->syncSectionResize());

    // The user's resize of a selected column still spreads.
    g.view->horizontalHeader()->resizeSection(1, 71);
    EXPECT_EQ(g.view->horizontalHeader()->sectionSize(2), 71);
}

TEST(GridHeaderSizes, DamagedBlocksAreRefusedWithoutReadingPastTheirEnd)
{
    GridFixture g;
    // Integers are stored low byte first, so {2, 0, 0, 0, 40, 0, 0, 0} reads as count 2 and a
    // single width of 40. The third block claims 2147483647 entries; four times that does not fit
    // in 32 bits, so a length check has to avoid such a product.
    std::vector<std::vector<uint8_t>> bad = {
        {},
        {1, 0, 0},
        {0xFF, 0xFF, 0xFF, 0x7F},          // a count far beyond the bytes
        {2, 0, 0, 0, 40, 0, 0, 0},         // one width missing
        {1, 0, 0, 0, 40, 0, 0, 0},         // the row count missing
        {0, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0}, // row heights missing
    };
    for (const auto& block : bad) {
        EXPECT_THROW(g.view->restoreHeaderSizes(block), std::runtime_error) << block.size();
        // The flag must be on again on the throwing path too, not just after a successful restore.
        EXPECT_TRUE(g.view->syncSectionResize());
    }
    // An empty block of counts 0 changes nothing.
    const std::vector<uint8_t> before = g.view->saveHeaderSizes();
    // Eight zero bytes are two complete counts of 0 and therefore valid, unlike the block of no
    // bytes at all in the list above.
    g.view->restoreHeaderSizes({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(g.view->saveHeaderSizes(), before);
}

TEST(GridActions, CutMarksDropWhenAnEditTouchesThem)
{
    GridFixture g;
    // The marks cover A1:B2. Cell (4, 2) lies outside and leaves them alone; (1, 1) lies inside
    // and drops them.
    g.view->selectRect(xstd::XRect(0, 0, 1, 1), true);
    g.view->cutSelection();
    ASSERT_FALSE(g.view->cutRects().empty());
    g.setText(4, 2, "1"); // C5
    EXPECT_FALSE(g.view->cutRects().empty());
    g.setText(1, 1, "2"); // B2
    EXPECT_TRUE(g.view->cutRects().empty());

    // Undoing an action whose cells touch the marks drops them too.
    g.view->selectRect(xstd::XRect(4, 2, 4, 2), true);
    g.view->cutSelection();
    // From the bottom the stack now holds C5's edit, B2's edit and the marker, so the first undo()
    // has to pass the marker and still reverse an edit.
    g.stack.save();
    g.view->undo(); // the save marker (not a cell action) and B2's edit, which does not touch C5
    EXPECT_FALSE(g.view->cutRects().empty());
    g.view->undo(); // C5's edit does
    EXPECT_TRUE(g.view->cutRects().empty());
}

TEST(GridActions, SingleTextEditKeepsTheSelectionAndItsUndoMakesTheCellCurrent)
{
    GridFixture g;
    // The selection is kept well away from the edited cell, so an edit that moved it would show at
    // once.
    g.view->selectRect(xstd::XRect(5, 5, 6, 6), true);
    g.setText(2, 3, "7");
    ASSERT_EQ(g.view->selectedRects().size(), 1u);
    EXPECT_EQ(g.view->selectedRects()[0], xstd::XRect(5, 5, 6, 6));
    g.view->undo();
    // The position comes back as a rectangle of one cell. Undo moves the current cell to the place
    // it changed, whereas the edit itself left the selection alone.
    EXPECT_EQ(g.view->currentCellPos(), xstd::XRect(2, 3, 2, 3));
    EXPECT_EQ(g.shown(2, 3), "");
    g.view->redo();
    EXPECT_EQ(g.shown(2, 3), "7");
    EXPECT_EQ(g.view->currentCellPos(), xstd::XRect(2, 3, 2, 3));
}

TEST(GridActions, UndoWithNothingToUndoDoesNothing)
{
    WindowFixture w;
    GridFixture g;
    // The log is taken once both fixtures exist, so only something written by undo() or redo() can
    // make the final comparison fail.
    const QString log = w.log();
    g.view->undo();
    g.view->redo();
    EXPECT_EQ(w.log(), log);
}

TEST(GridActions, SetTextsSelectsItsDestination)
{
    GridFixture g;
    // The outer list runs over rows and the inner one over columns, so "3" goes to (2, 1). The
    // word none leaves (2, 2) showing an empty text.
    g.view->pushSetTextsAction(xstd::XMergedRects({xstd::XRect(1, 1, 2, 2)}), {{"1", "2"}, {"3", "none"}});
    EXPECT_EQ(g.shown(2, 1), "3");
    EXPECT_EQ(g.shown(2, 2), "");
    ASSERT_EQ(g.view->selectedRects().size(), 1u);
    EXPECT_EQ(g.view->selectedRects()[0], xstd::XRect(1, 1, 2, 2));
}

TEST(GridStyleClipboard, CopyKeepsClonesOfTheStyledCellsOnly)
{
    GridFixture g;
    g.style(0, 0).colors.background = 0xFF00FF00u;
    g.setText(1, 1, "3"); // a cell without a style
    // The copied rectangle covers four cells, but having a text is not enough to be copied; only
    // (0, 0), which has a style, is expected.
    g.view->copyStyle(xstd::XMergedRects({xstd::XRect(0, 0, 1, 1)}));
    ASSERT_EQ(g.view->copiedStyles().size(), 1u);
    const auto it = g.view->copiedStyles().find(huge::XCellRef(0, 0));
    ASSERT_NE(it, g.view->copiedStyles().end());
    // Separate objects mean that restyling the source cell after the copy does not alter what a
    // later paste applies.
    EXPECT_NE(it->second.get(), g.view->cellAt(0, 0)); // a clone, not the cell's own
    EXPECT_EQ(static_cast<XCalcCellExtend*>(it->second.get())->colors.background, 0xFF00FF00u);
    EXPECT_EQ(g.view->copiedStyleRects().size(), 1u);

    // Ctrl+Shift+C copies the selection's styles; an empty selection empties the clipboard.
    g.view->selectionModel()->clear();
    // sendEvent() delivers at once and takes no ownership, so the event can live on the stack and
    // its effect is visible on the next line.
    QKeyEvent e(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(g.view.get(), &e);
    EXPECT_TRUE(g.view->copiedStyles().empty());
    EXPECT_TRUE(g.view->copiedStyleRects().empty());
}

TEST(GridInCellEdit, OnlyAChangedTextIsPushedAndFailuresOpenTheErrorWindow)
{
    GridFixture g;
    g.setText(0, 0, "2");
    g.setText(0, 1, "A1*3");
    // The test calls the delegate's steps itself, in a view's order: create, place, fill, commit.
    XCellTableViewItemDelegate* d = g.view->delegate();
    QStyleOptionViewItem option;
    option.rect = QRect(10, 20, 80, 24);
    const QModelIndex b1 = g.index(0, 1), c1 = g.index(0, 2);
    // The viewport is passed as the editor's parent. Since w is declared after g it is destroyed
    // first, and a deleted QObject leaves its parent, so the editor is not deleted twice.
    std::unique_ptr<QWidget> w(d->createEditor(g.view->viewport(), option, b1));
    auto* editor = static_cast<XCellScriptEditor*>(w.get());
    d->updateEditorGeometry(editor, option, b1);
    EXPECT_EQ(editor->geometry(), option.rect);
    d->setEditorData(editor, b1);
    EXPECT_EQ(editor->toPlainText(), "A1*3");
    d->setModelData(editor, g.model.get(), b1); // unchanged: nothing recorded
    d->setEditorData(editor, c1);
    EXPECT_EQ(editor->toPlainText(), "");
    d->setModelData(editor, g.model.get(), c1); // empty into no cell: nothing
    // The two actions are the setText() calls at the top; neither commit added one.
    EXPECT_EQ(g.stack.undoCount(), 2u);

    editor->setPlainText("A1*4");
    d->setModelData(editor, g.model.get(), b1);
    EXPECT_EQ(g.stack.undoCount(), 3u);
    // A1 holds 2, so the new text gives 2 * 4 = 8 where the old one gave 6.
    EXPECT_EQ(g.shown(0, 1), "8");

    // Has to exist before the failing commit, as it collects the windows shown from then on.
    ModalAnswers answers;
    editor->setPlainText("1+*");
    // No exception is expected here, although the model's setData() throws for the same text: the
    // delegate turns the failure into a window.
    d->setModelData(editor, g.model.get(), c1);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].title, "错误信息");
    EXPECT_EQ(g.stack.undoCount(), 4u); // the failed edit stays recorded
}

namespace {

// The view's headers have the model's counts, and those are the table's area
// (at least 100 each).
void expectCountsFollowTheTable(const XTablePage& page, const std::string& what)
{
    const xstd::XRect& area = page.table().mainRect();
    // Both ends of the area are included, hence the + 1: rows 0 to 1024 are 1025 rows, while rows
    // 0 to 9 are 10 and are raised to the minimum.
    const int rows = std::max(XCellTableModel::kMinCount, area.x2 - area.x1 + 1);
    const int cols = std::max(XCellTableModel::kMinCount, area.y2 - area.y1 + 1);
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop their own test as well.
    ASSERT_EQ(page.model()->rowCount(), rows) << what;
    ASSERT_EQ(page.model()->columnCount(), cols) << what;
    ASSERT_EQ(page.tableView()->verticalHeader()->count(), rows) << what;
    ASSERT_EQ(page.tableView()->horizontalHeader()->count(), cols) << what;
}

// Runs an edit whose failure (the page holds an error cell) is no failure here.
template <class F>
void whetherItFails(F&& edit)
{
    // Only exceptions derived from std::exception are swallowed; anything else still escapes and
    // fails the test.
    try {
        edit();
    } catch (const std::exception&) {
    }
}

void pushText(XTablePage& page, int row, int col, const char* text)
{
    whetherItFails([&] { page.tableView()->pushSetTextAction(row, col, text, false); });
}

} // namespace

// Rows and columns the table gains are announced at the end of the model,
// also by an edit that fails and by an edit's redo; an open resets the
// model, and the grid starts over at A1 with its script in the formula bar.
TEST(GridModel, GrowthIsAnnouncedAndAnOpenResets)
{
    TempWorkDir dir;
    XTablePage page(nullptr, "p");
    page.tableView()->resize(640, 420);
    QSignalSpy rows(page.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy cols(page.model(), &QAbstractItemModel::columnsInserted);
    QSignalSpy resets(page.model(), &QAbstractItemModel::modelReset);
    // The counts before growth are kept because the first announced row or column must equal the
    // old count.
    const int rows0 = page.model()->rowCount(), cols0 = page.model()->columnCount();

    pushText(page, 1024 + 1, 0, "1 / 0"); // row 1026: beyond the area, and failing
    ASSERT_EQ(rows.count(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row. The range starts at the
    // old count and ends at the new last row, even though the edit itself failed.
    EXPECT_EQ(rows[0][1].toInt(), rows0);
    EXPECT_EQ(rows[0][2].toInt(), page.model()->rowCount() - 1);
    ASSERT_NO_FATAL_FAILURE(expectCountsFollowTheTable(page, "row 1026"));
    whetherItFails([&] { page.tableView()->pushInsertRowAction(0, 1); });
    ASSERT_NO_FATAL_FAILURE(expectCountsFollowTheTable(page, "inserted row"));

    pushText(page, 0, 300, "2");
    ASSERT_EQ(cols.count(), 1);
    EXPECT_EQ(cols[0][1].toInt(), cols0);
    ASSERT_NO_FATAL_FAILURE(expectCountsFollowTheTable(page, "column 301"));
    page.tableView()->undo();
    page.tableView()->redo();
    ASSERT_NO_FATAL_FAILURE(expectCountsFollowTheTable(page, "undo and redo"));

    pushText(page, 0, 0, "6 * 7");
    // The current cell is moved off A1 before saving, so finding A1 current after the open is not
    // just the state at the time of saving.
    page.tableView()->setCurrentIndex(page.model()->index(5, 5));
    ASSERT_TRUE(page.save(dir.path("big.norik")));
    XTablePage small(nullptr, "s");
    ASSERT_NO_FATAL_FAILURE(expectCountsFollowTheTable(small, "a new page"));
    // The spy is attached after construction and so counts only the reset caused by open().
    QSignalSpy smallResets(small.model(), &QAbstractItemModel::modelReset);
    ASSERT_TRUE(small.open(dir.path("big.norik")));
    EXPECT_EQ(smallResets.count(), 1);
    ASSERT_NO_FATAL_FAILURE(expectCountsFollowTheTable(small, "opened"));
    EXPECT_EQ(small.tableView()->currentIndex(), small.model()->index(0, 0));
    EXPECT_EQ(small.teCellScript()->toPlainText(), "6 * 7");
    EXPECT_EQ(small.cellEditor().originalText, "6 * 7");
    EXPECT_EQ(small.tbCellValue()->toPlainText(), "42");
    // On the page that was edited, growth, undo and redo were told as insertions; a reset would
    // have made the view drop its selection and current cell.
    EXPECT_EQ(resets.count(), 0);
}

// Random edits, failing ones among them, undo, redo, structure edits and
// opens: the grid always knows every row and column of the table.
TEST(GridModel, RandomEditsKeepTheGridsCountsOnTheTable)
{
    const char* env = std::getenv("NORIK_TEST_SEED");
    // Setting the variable to a printed seed repeats that run with the same build. Text that is
    // not a number is read by strtoull as 0.
    const uint64_t seed = env ? std::strtoull(env, nullptr, 10) : std::random_device{}();
    std::printf("[ seed ] NORIK_TEST_SEED=%llu\n", static_cast<unsigned long long>(seed));
    SCOPED_TRACE("NORIK_TEST_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    TempWorkDir dir;
    XTablePage page(nullptr, "p");
    // The mix holds a plain value, a division by zero, references to other cells and a text that
    // does not compile.
    const char* const texts[] = {"1", "1 / 0", "A1 + 1", "1 +", "B2 * 2"};
    for (int step = 0; step < 60; ++step) {
        const std::string what = "step " + std::to_string(step);
        // Of the eight values, 0 to 2 edit a text, 3 to 6 are undo, redo, row insertion and column
        // removal, and 7 saves and reopens.
        const int op = int(rng() % 8);
        // Fetched again at each step, so no view pointer is held across an open().
        XCellTableView* view = page.tableView();
        if (op < 3)
            pushText(page, int(rng() % 3000), int(rng() % 600), texts[rng() % 5]);
        else if (op == 3)
            view->undo();
        else if (op == 4)
            view->redo();
        else if (op == 5)
            whetherItFails([&] { view->pushInsertRowAction(int(rng() % 50), 1 + int(rng() % 3)); });
        else if (op == 6)
            whetherItFails([&] { view->pushRemoveColAction(int(rng() % 50), 1); });
        else if (page.save(dir.path("p.norik"))) {
            ASSERT_TRUE(page.open(dir.path("p.norik"))) << what;
        }
        // Checked after every step, so the step named in the message is the one that broke the
        // counts.
        ASSERT_NO_FATAL_FAILURE(expectCountsFollowTheTable(page, what));
    }
}

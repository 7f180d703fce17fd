// Edits that fail (a text that closes a cycle among them) or are stopped
// reach the page as any edit does: it is marked changed (red tab, undo
// enabled, written to the cache at the next turn), and the formula bar, the
// cell-name box and the value browser show the current cell as it now is.
// An edit refused whole is no step and leaves the page as it was. Structural edits on a page
// holding an error cell leave the formula bar on the new current cell, so
// the next typed text is measured against what the cell holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <functional>
#include <tuple>
#include <vector>

#include "XCell.h"
#include "XCellRef.h"
#include "XCellScriptEditor.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XPageCacheKeeper.h"
#include "XTablePage.h"
#include "stop_request.h"
#include "ui_test_util.h"

namespace {

const char kEndless[] = "for (var i = 0; true; i += 1) { }; 1";

std::string cellText(const XTablePage* page, int row, int col)
{
    const huge::XCell* cell = page->table().getCell(row, col);
    return cell ? std::string(cell->text(true)) : std::string();
}

// Makes the cell current and selected, as a click does.
void clickCell(XTablePage* page, int row, int col)
{
    XCellTableView* view = page->tableView();
    const QModelIndex cell = page->model()->index(row, col);
    view->setCurrentIndex(cell);
    view->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
    pumpEvents();
}

// Types the text into the formula bar of the cell and commits it, as
// Ctrl+Return does.
void commitText(XTablePage* page, int row, int col, const char* text)
{
    clickCell(page, row, col);
    page->teCellScript()->setPlainText(QString::fromUtf8(text));
    page->cellEditor().commit();
    pumpEvents();
}

// What the page shows of its current cell is that cell: its script in the
// formula bar (which the edit starts from), its value in the browser, its
// name in the cell-name box.
void expectShowsCurrentCell(XTablePage* page, const char* what)
{
    const QModelIndex current = page->tableView()->currentIndex();
    ASSERT_TRUE(current.isValid()) << what;
    const huge::XCell* cell = page->table().getCell(current.row(), current.column());
    const QString script = cell ? QString::fromStdString(cell->scriptText(true)) : QString();
    const QString value = cell ? QString::fromStdString(cell->valueText()) : QString();
    EXPECT_EQ(page->teCellScript()->toPlainText(), script) << what;
    EXPECT_EQ(page->cellEditor().originalText, script) << what;
    EXPECT_EQ(page->cellEditor().row, current.row()) << what;
    EXPECT_EQ(page->cellEditor().col, current.column()) << what;
    EXPECT_EQ(page->tbCellValue()->toPlainText(), value) << what;
    // The box names the selection, which the edit chose as a good one does.
    EXPECT_EQ(page->lrangeName()->text(), page->selectionRangeName(true)) << what;
    EXPECT_TRUE(page->tableView()->selectionModel()->isSelected(current)) << what;
}

// The window's state follows the stack, whatever the step did to it.
void expectStateFollowsTheStack(norik* w, XTablePage* page, const char* what)
{
    EXPECT_EQ(w->tabWidget()->tabBar()->tabTextColor(0), QColor(page->isModified() ? Qt::red : Qt::black)) << what;
    EXPECT_EQ(w->undoButton()->isEnabled(), page->undoableActions().canUndo()) << what;
    EXPECT_EQ(w->redoButton()->isEnabled(), page->undoableActions().canRedo()) << what;
    ASSERT_NO_FATAL_FAILURE(expectShowsCurrentCell(page, what));
}

} // namespace

// Each failing edit on a clean page: the page is changed, its tab red, undo
// enabled, the cache stale, the page shows the current cell; the cache
// write keeps the edit, which comes back at the next start. Undo and redo
// of it (which may fail as well) leave the window in step with the stack.
TEST(FailingEdits, EveryFailingEditReachesThePageAndTheCache)
{
    struct Case
    {
        const char* what;
        std::function<void(XTablePage*)> prepare;
        std::function<void(XTablePage*)> edit;
        int row, col;      // the cell whose text the edit leaves
        const char* text;  // that text, as it comes back after a restart
        bool errorWindow;  // a text the user must mend is shown in the error window
    };
    const Case cases[] = {
        {"a division by zero", [](XTablePage*) {}, [](XTablePage* p) { commitText(p, 1, 1, "1 / 0"); }, 1, 1,
         "1 / 0", true},
        {"a text that does not compile", [](XTablePage*) {}, [](XTablePage* p) { commitText(p, 1, 1, "1 +"); }, 1,
         1, "1 +", true},
        {"a refused cycle", [](XTablePage* p) { commitText(p, 0, 0, "B2"); },
         [](XTablePage* p) { commitText(p, 1, 1, "A1 + 1"); }, 1, 1, "A1 + 1", true},
        {"a stopped calculation", [](XTablePage*) {},
         [](XTablePage* p) {
             StopAtFirstTurn stop;
             commitText(p, 1, 1, kEndless);
         },
         1, 1, kEndless, false},
        {"a removed row that leaves #REF#",
         [](XTablePage* p) {
             commitText(p, 0, 0, "5");
             commitText(p, 1, 0, "A1 * 2");
         },
         [](XTablePage* p) {
             clickCell(p, 0, 0);
             p->tableView()->removeRow();
         },
         0, 0, "#REF# * 2", false},
        {"an inserted row on a page holding an error cell", [](XTablePage* p) { commitText(p, 8, 4, "1 / 0"); },
         [](XTablePage* p) {
             clickCell(p, 1, 2);
             p->tableView()->insertRow();
         },
         9, 4, "1 / 0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f;
        norik* w = f.window;
        w->show();
        XTablePage* page = w->currentPage();
        ASSERT_NE(page, nullptr);
        ModalAnswers modal; // the error window of a refused text closes at once
        c.prepare(page);
        page->undoableActions().save();
        page->setCacheStale(false);
        w->updateCurrentTabColor();
        ASSERT_FALSE(page->isModified());

        // No cache round until the checks below: the red tab changes the
        // list, and the next turn of the keeper would write the page, sooner
        // or later after the edit as the machine is more or less busy. The
        // write below and the restart show that the edit reaches the cache.
        w->cacheKeeper()->stop();
        const size_t windowsBefore = modal.shown.size();
        c.edit(page);
        EXPECT_EQ(cellText(page, c.row, c.col), c.text);
        EXPECT_TRUE(page->isModified());
        EXPECT_TRUE(page->cacheStale());
        EXPECT_EQ(w->tabWidget()->tabBar()->tabTextColor(0), QColor(Qt::red));
        EXPECT_TRUE(w->undoButton()->isEnabled());
        ASSERT_NO_FATAL_FAILURE(expectShowsCurrentCell(page, "after the edit"));
        EXPECT_EQ(modal.shown.size() - windowsBefore, c.errorWindow ? 1u : 0u);
        w->saveCacheListFile(true);

        {
            StopAtFirstTurn stop; // the endless cell stops again
            page->tableView()->undo();
            ASSERT_NO_FATAL_FAILURE(expectStateFollowsTheStack(w, page, "after undo"));
            page->tableView()->redo();
            ASSERT_NO_FATAL_FAILURE(expectStateFollowsTheStack(w, page, "after redo"));
        }

        {
            StopAtFirstTurn stop;
            f.restart();
        }
        page = f.window->currentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isModified());
        EXPECT_EQ(cellText(page, c.row, c.col), c.text);
    }
}

// 插入行 and 删除行 on a page that holds an error cell: the edits fail on
// that cell, and the formula bar follows the cell now under the current
// position, so that typing on it starts from its own text.
TEST(FailingEdits, TypingAfterRowEditsOnAPageWithAnErrorCell)
{
    WindowFixture f;
    norik* w = f.window;
    w->show();
    QApplication::setActiveWindow(w);
    XTablePage* page = w->currentPage();
    ASSERT_NE(page, nullptr);
    ModalAnswers modal;
    commitText(page, 1, 2, "20");    // C2
    commitText(page, 5, 3, "1 / 0"); // D6, below the rows that move
    XCellTableView* view = page->tableView();

    clickCell(page, 1, 2);
    view->setFocus();
    view->insertRow();
    EXPECT_EQ(cellText(page, 2, 2), "20");
    EXPECT_EQ(page->teCellScript()->toPlainText(), "");
    view->setFocus();
    sendKey(view, Qt::Key_5, Qt::NoModifier, "5");
    EXPECT_EQ(page->teCellScript()->toPlainText(), "5");
    page->cellEditor().commit();
    EXPECT_EQ(cellText(page, 1, 2), "5");
    EXPECT_EQ(cellText(page, 2, 2), "20");

    clickCell(page, 1, 2);
    view->setFocus();
    view->removeRow();
    EXPECT_EQ(cellText(page, 1, 2), "20");
    EXPECT_EQ(page->teCellScript()->toPlainText(), "20");
    view->setFocus();
    sendKey(view, Qt::Key_1, Qt::NoModifier, "1");
    page->cellEditor().commit();
    EXPECT_EQ(cellText(page, 1, 2), "201");
    EXPECT_EQ(cellText(page, 2, 2), "");

    // The same text as the old cell's, typed into the new empty cell, is
    // an edit too.
    clickCell(page, 1, 2);
    view->insertRow();
    EXPECT_EQ(cellText(page, 1, 2), "");
    page->teCellScript()->setPlainText("201");
    page->cellEditor().commit();
    EXPECT_EQ(cellText(page, 1, 2), "201");
    EXPECT_EQ(cellText(page, 2, 2), "201");
}

// B1 = 1, B2 = 2, C5 = B1 + B2, then row 1 removed: C4 shows "#REF# + B1".
// Its value in the browser, the log's line of the removal and, after a save
// and an open, the open's report quote that text, never "B1 + B1", which
// the broken reference's old coordinates spell; so after undo and redo.
TEST(FailingEdits, ABrokenReferenceIsQuotedAsTheCellShowsIt)
{
    WindowFixture f;
    norik* w = f.window;
    XTablePage* page = w->currentPage();
    ASSERT_NE(page, nullptr);
    ModalAnswers modal;
    commitText(page, 0, 1, "1");
    commitText(page, 1, 1, "2");
    commitText(page, 4, 2, "B1 + B2");
    clickCell(page, 0, 1);
    page->tableView()->removeRow();
    const auto expectQuoted = [](XTablePage* p, const QString& log) {
        clickCell(p, 3, 2);
        EXPECT_EQ(cellText(p, 3, 2), "#REF# + B1");
        const QString value = p->tbCellValue()->toPlainText();
        EXPECT_TRUE(value.contains("text:#REF# + B1")) << value.toStdString();
        EXPECT_FALSE(value.contains("B1 + B1")) << value.toStdString();
        EXPECT_FALSE(log.contains("B1 + B1")) << log.toStdString();
    };
    expectQuoted(page, f.log());
    EXPECT_TRUE(f.log().contains("text:#REF# + B1")) << f.log().toStdString();
    w->undo();
    EXPECT_EQ(cellText(page, 4, 2), "B1 + B2");
    EXPECT_EQ(page->table().getCell(4, 2)->valueText(), "3");
    w->redo();
    expectQuoted(page, f.log());

    const QString doc = f.dir.path("broken.norik");
    {
        FileAnswers answers({doc});
        w->savePageAs(0);
    }
    ASSERT_EQ(page->fileName(), QFileInfo(doc).absoluteFilePath());
    f.appData.writeList(("{activeIndex: 0, pages: [{pageName: 'broken', fileName: '" + doc + "'}]}").toUtf8());
    f.restart();
    page = f.window->pageAt(0);
    ASSERT_NE(page, nullptr);
    expectQuoted(page, f.log());
    EXPECT_TRUE(f.log().contains("1 cells failed to load: C4 \"#REF# + B1\": ")) << f.log().toStdString();
}

// Keys typed after a failing edit that the cell took (its error window
// closed) go to the grid, as after a good edit: Down moves to the cell below
// and what is typed there is that cell's. Undo and redo walk both edits.
TEST(FailingEdits, KeysAfterAFailingEditGoToTheGrid)
{
    struct Case
    {
        const char* what;
        const char* prepare; // B5's text first, when set
        const char* text;    // committed into A5
    };
    const Case cases[] = {
        {"a division by zero", nullptr, "1/0"},
        {"a text that does not compile", nullptr, "1 +"},
        {"a refused cycle", "A5", "B5 + 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f;
        norik* w = f.window;
        w->show();
        QApplication::setActiveWindow(w);
        XTablePage* page = w->currentPage();
        ASSERT_NE(page, nullptr);
        ModalAnswers modal;
        if (c.prepare)
            commitText(page, 4, 1, c.prepare);
        // Keys go where the focus is, as the window system sends them.
        const auto press = [](int key, Qt::KeyboardModifiers mods, const QString& text) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            sendKey(focus, key, mods, text);
        };
        const auto typed = [&press](const QString& keys) {
            for (QChar ch : keys)
                ASSERT_NO_FATAL_FAILURE(press(ch.toUpper().unicode(), Qt::NoModifier, QString(ch)));
        };
        const auto commitKeys = [&press] { ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Return, Qt::ControlModifier, QString())); };
        clickCell(page, 4, 0);
        page->tableView()->setFocus();
        pumpEvents();
        const size_t windowsBefore = modal.shown.size();
        ASSERT_NO_FATAL_FAILURE(typed(c.text));
        ASSERT_TRUE(page->teCellScript()->hasFocus());
        ASSERT_NO_FATAL_FAILURE(commitKeys());
        EXPECT_EQ(modal.shown.size() - windowsBefore, 1u);
        EXPECT_EQ(cellText(page, 4, 0), c.text);
        // The error window closed, the main window is active again (the
        // window manager's part) with the focus where the edit left it.
        QApplication::setActiveWindow(w);
        pumpEvents();
        ASSERT_TRUE(page->tableView()->hasFocus());

        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Down, Qt::NoModifier, QString()));
        EXPECT_EQ(page->tableView()->currentIndex(), page->model()->index(5, 0));
        ASSERT_NO_FATAL_FAILURE(typed("55"));
        ASSERT_NO_FATAL_FAILURE(commitKeys());
        EXPECT_EQ(cellText(page, 4, 0), c.text);
        EXPECT_EQ(cellText(page, 5, 0), "55");
        EXPECT_TRUE(page->tableView()->hasFocus());
        ASSERT_NO_FATAL_FAILURE(expectShowsCurrentCell(page, "after the second edit"));

        page->tableView()->undo();
        page->tableView()->undo();
        EXPECT_EQ(cellText(page, 4, 0), "");
        EXPECT_EQ(cellText(page, 5, 0), "");
        page->tableView()->redo();
        page->tableView()->redo();
        EXPECT_EQ(cellText(page, 4, 0), c.text);
        EXPECT_EQ(cellText(page, 5, 0), "55");
    }
}

// An edit refused for a cycle it would close, or for the sheet's edge, is
// no step: the cells, the undo and redo buttons, the tab, the selection,
// the current cell and the cut marks stay as they were, the page shows the
// current cell, and the next undo is the last edit's. Each goes the grid's
// own road (a drag, a paste, a menu command); the report is logged or
// raised as that road does.
TEST(FailingEdits, RefusedEditsPushNoStep)
{
    struct Case
    {
        const char* what;
        std::vector<std::tuple<int, int, const char*>> cells; // made in order
        std::function<void(XTablePage*)> prepare;            // the clicks before the command
        std::function<void(XTablePage*)> edit;               // the command
        bool cutMarks; // cut marks are pending before the command (a drag ends them)
    };
    const auto rectCenter = [](XTablePage* p, int row, int col) {
        return p->tableView()->visualRect(p->model()->index(row, col)).center();
    };
    // A press at from, a move to the centre of the cell and a release there.
    const auto drag = [&](XTablePage* p, QPoint from, int row, int col) {
        QWidget* vp = p->tableView()->viewport();
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, rectCenter(p, row, col), vp->mapToGlobal(rectCenter(p, row, col)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, rectCenter(p, row, col));
    };
    const auto cutCell = [](XTablePage* p, int row, int col) {
        clickCell(p, row, col);
        p->tableView()->cutSelection();
    };
    const Case cases[] = {
        {"a copy drag of C2 onto the C3 it reads",
         {{0, 0, "1"}, {1, 2, "$C$3 + 1"}, {4, 2, "7"}},
         [](XTablePage* p) { clickCell(p, 1, 2); },
         [&](XTablePage* p) { drag(p, p->tableView()->visualRect(p->model()->index(1, 2)).bottomRight(), 2, 2); },
         false},
        {"a move drag of B1 into A1:A3, which D1 sums and B1 reads",
         {{0, 3, "sum(A1:A3)"}, {0, 1, "D1"}, {4, 2, "7"}},
         [](XTablePage* p) { clickCell(p, 0, 1); },
         [&](XTablePage* p) {
             const QRect b1 = p->tableView()->visualRect(p->model()->index(0, 1));
             drag(p, QPoint(b1.left() + 1, b1.center().y()), 1, 0);
         },
         false},
        {"a paste of B1 into A1, which it reads",
         {{0, 0, "1"}, {0, 1, "$A$1 + 1"}, {4, 2, "7"}},
         [](XTablePage* p) {
             clickCell(p, 0, 1);
             p->tableView()->copyToClipboard();
             clickCell(p, 0, 0);
         },
         [](XTablePage* p) { p->tableView()->paste(XPasteMode::all); },
         false},
        {"a paste of the cut B1 into A1:A3, which D1 sums and B1 reads",
         {{0, 3, "sum(A1:A3)"}, {0, 1, "D1"}, {4, 2, "7"}},
         [&](XTablePage* p) {
             cutCell(p, 0, 1);
             clickCell(p, 1, 0);
         },
         [](XTablePage* p) { p->tableView()->paste(XPasteMode::all); },
         true},
        {"cells inserted down into the range above them",
         {{1, 1, "sum(A5:B5)"}, {2, 1, "B2 + 1"}, {4, 2, "7"}},
         [&](XTablePage* p) {
             // B5: inside the area the refused insertion would have moved.
             cutCell(p, 4, 1);
             clickCell(p, 2, 1);
             p->tableView()->selectionModel()->select(
                 QItemSelection(p->model()->index(2, 1), p->model()->index(3, 1)), QItemSelectionModel::ClearAndSelect);
         },
         [](XTablePage* p) { p->tableView()->insertRowRect(); },
         true},
        {"a text of three fields pasted at the last column but one",
         {{0, 0, "1"}, {0, huge::XCellRef::kMaxCol, "3"}, {4, 2, "7"}},
         [](XTablePage* p) {
             QGuiApplication::clipboard()->setText("5\t6\t7");
             clickCell(p, 0, huge::XCellRef::kMaxCol - 1);
         },
         [](XTablePage* p) { p->tableView()->paste(XPasteMode::all); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f;
        norik* w = f.window;
        w->show();
        XTablePage* page = w->currentPage();
        ASSERT_NE(page, nullptr);
        ModalAnswers modal;
        for (const auto& [row, col, text] : c.cells)
            page->tableView()->pushSetTextAction(row, col, text, true);
        // Something to redo, which the refused edit keeps.
        commitText(page, 9, 9, "99");
        page->tableView()->undo();
        XCellTableView* view = page->tableView();
        c.prepare(page);
        const xstd::XMergedRects selected = view->selectedRects(), cut = view->cutRects();
        const QModelIndex current = view->currentIndex();
        ASSERT_EQ(!cut.empty(), c.cutMarks);
        std::vector<std::string> texts;
        for (const auto& cell : c.cells)
            texts.push_back(cellText(page, std::get<0>(cell), std::get<1>(cell)));
        const xstd::XUndoableAction* top = page->undoableActions().topUndo();
        const uint32_t steps = page->undoableActions().undoCount();
        const QString logBefore = f.log();

        bool raised = false;
        try {
            c.edit(page);
        } catch (const xstd::XExceptionItems& e) {
            raised = true;
            EXPECT_TRUE(e.mess().find("outside the table") != std::string::npos ||
                        e.mess().rfind("There is cyclic dependence: ", 0) == 0)
                << e.mess();
        }
        pumpEvents();
        EXPECT_TRUE(raised || f.log().size() > logBefore.size()) << "the refusal was not told";
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(cellText(page, std::get<0>(c.cells[i]), std::get<1>(c.cells[i])), texts[i]) << i;
        EXPECT_EQ(page->undoableActions().topUndo(), top);
        EXPECT_EQ(page->undoableActions().undoCount(), steps);
        EXPECT_TRUE(page->undoableActions().canRedo());
        if (c.cutMarks) {
            EXPECT_EQ(view->cutRects().size(), 1u);
        }
        EXPECT_EQ(view->cutRects(), cut);
        EXPECT_EQ(view->selectedRects(), selected);
        EXPECT_EQ(view->currentIndex(), current);
        ASSERT_NO_FATAL_FAILURE(expectStateFollowsTheStack(w, page, "after the refused edit"));
        EXPECT_TRUE(w->redoButton()->isEnabled());

        // The next undo takes the last edit back: C5 goes.
        view->undo();
        EXPECT_EQ(cellText(page, 4, 2), "");
        ASSERT_NO_FATAL_FAILURE(expectStateFollowsTheStack(w, page, "after undo"));
    }
}

// The page shows its current cell as it now is after whatever changed it:
// an edit, a delete, a paste, a cleared style, a structure edit that moves
// cells under it, a recalculation, a stopped calculation, undo and redo.
// The formula bar holds the cell's script, the text the next edit starts
// from; the value browser holds its value; and a text typed onto the bar
// and committed lands in the cell after that script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBrowser>
#include <functional>
#include <random>
#include <string>

#include "XCell.h"
#include "XCellEditor.h"
#include "XCellScriptEditor.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XTablePage.h"
#include "stop_request.h"
#include "test_seed.h"
#include "ui_test_util.h"

namespace {

// A loop long enough to meet a stop at its first poll, and short enough to
// take a few milliseconds when nothing stops it.
const char kLoop[] = "var s = 0; for (var i = 0; i < 20000; i += 1) { s += i; }; s";

// A page of a shown, active window, worked with keys sent where the focus
// is and clicks on the grid, as the window system delivers them.
class PageDriver
{
public:
    PageDriver()
    {
        window->show();
        activate();
        page = window->currentPage();
        view = page->tableView();
        view->setFocus();
        pumpEvents();
    }

    // The window is active again (an error window has closed).
    void activate()
    {
        QApplication::setActiveWindow(window);
        pumpEvents();
    }
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        sendKey(focus, key, mods, text);
    }
    void typed(const QString& keys)
    {
        for (const QChar ch : keys)
            ASSERT_NO_FATAL_FAILURE(press(ch.toUpper().unicode(), Qt::NoModifier, QString(ch)));
    }
    void click(int row, int col)
    {
        ASSERT_TRUE(view->hasFocus()); // a click while the bar edits would pick a reference
        const QRect cell = view->visualRect(page->model()->index(row, col));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        pumpEvents();
    }
    // A click on the top-left cell, then Shift and the arrows to the
    // bottom-right one, which becomes current.
    void selectRange(int top, int left, int rows, int cols)
    {
        ASSERT_NO_FATAL_FAILURE(click(top, left));
        for (int i = 1; i < rows; ++i)
            ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Down, Qt::ShiftModifier));
        for (int i = 1; i < cols; ++i)
            ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Right, Qt::ShiftModifier));
    }
    // A click on the button, which the event loop's guard answers for.
    void clickButton(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        pumpEvents();
    }
    // The bar's whole text replaced by the text and committed with Ctrl+Return.
    void commit(const QString& text)
    {
        page->teCellScript()->setFocus();
        pumpEvents();
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_A, Qt::ControlModifier));
        QTest::keyClicks(page->teCellScript(), text);
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Return, Qt::ControlModifier));
        activate();
    }

    std::string script(int row, int col) const
    {
        const huge::XCell* cell = page->table().getCell(row, col);
        return cell ? std::string(cell->scriptText(true)) : std::string();
    }

    WindowFixture fixture;
    norik* window = fixture.window;
    ModalAnswers modal; // a refused text's error window closes at once
    XTablePage* page = nullptr;
    XCellTableView* view = nullptr;
};

// The formula bar and the edit hold the current cell's script, the value
// browser its value, and the keys go to the grid.
void expectShowsCurrentCell(const PageDriver& d, const std::string& what)
{
    const QModelIndex current = d.view->currentIndex();
    ASSERT_TRUE(current.isValid()) << what;
    const huge::XCell* cell = d.page->table().getCell(current.row(), current.column());
    const QString script = QString::fromStdString(d.script(current.row(), current.column()));
    const QString value = cell ? QString::fromStdString(cell->valueText()) : QString();
    EXPECT_EQ(d.page->teCellScript()->toPlainText(), script) << what;
    EXPECT_EQ(d.page->cellEditor().originalText, script) << what;
    EXPECT_EQ(d.page->cellEditor().row, current.row()) << what;
    EXPECT_EQ(d.page->cellEditor().col, current.column()) << what;
    EXPECT_EQ(d.page->tbCellValue()->toPlainText(), value) << what;
    EXPECT_TRUE(d.view->hasFocus()) << what;
}

// Typed on the grid, the text goes to the end of the bar's script, and
// Ctrl+Return writes both into the current cell.
void expectAppendedEditCommits(PageDriver& d, const QString& appended, const std::string& what)
{
    const QModelIndex current = d.view->currentIndex();
    ASSERT_TRUE(current.isValid()) << what;
    const std::string before = d.script(current.row(), current.column());
    ASSERT_NO_FATAL_FAILURE(d.typed(appended));
    ASSERT_NO_FATAL_FAILURE(d.press(Qt::Key_Return, Qt::ControlModifier));
    d.activate();
    EXPECT_EQ(d.script(current.row(), current.column()), before + appended.toStdString()) << what;
    ASSERT_NO_FATAL_FAILURE(expectShowsCurrentCell(d, what + ", then an appended edit"));
}

} // namespace

// The user's sequence: a text committed, Delete, Ctrl+Z; the bar and the
// browser show the text and value that came back, an appended edit lands on
// them, and so after redo and undo of the delete.
TEST(CurrentCell, DeleteThenUndoShowsTheCellAndTakesTheNextEdit)
{
    struct Case
    {
        const char* what;
        int row, col;
        const char* prepare; // the cell to the right first, when set
        const char* text;
    } cases[] = {
        {"A1", 0, 0, nullptr, "5"},
        {"D4", 3, 3, nullptr, "5"},
        {"a cycle cell", 1, 1, "B2 + 1", "C2 * 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageDriver d;
        if (c.prepare) {
            ASSERT_NO_FATAL_FAILURE(d.click(c.row, c.col + 1));
            ASSERT_NO_FATAL_FAILURE(d.commit(c.prepare));
        }
        ASSERT_NO_FATAL_FAILURE(d.click(c.row, c.col));
        ASSERT_NO_FATAL_FAILURE(d.typed(c.text));
        ASSERT_NO_FATAL_FAILURE(d.press(Qt::Key_Return, Qt::ControlModifier));
        d.activate();
        if (c.row == 0) {
            ASSERT_NO_FATAL_FAILURE(d.press(Qt::Key_Up)); // stays on the first row
        }
        ASSERT_NO_FATAL_FAILURE(d.press(Qt::Key_Delete));
        EXPECT_EQ(d.script(c.row, c.col), "");
        ASSERT_NO_FATAL_FAILURE(expectShowsCurrentCell(d, "after Delete"));
        ASSERT_NO_FATAL_FAILURE(d.press(Qt::Key_Z, Qt::ControlModifier));
        EXPECT_EQ(d.script(c.row, c.col), c.text);
        EXPECT_EQ(d.view->currentIndex(), d.page->model()->index(c.row, c.col));
        ASSERT_NO_FATAL_FAILURE(expectShowsCurrentCell(d, "after Delete and Ctrl+Z"));
        ASSERT_NO_FATAL_FAILURE(expectAppendedEditCommits(d, "+1", "after Delete and Ctrl+Z"));
        ASSERT_NO_FATAL_FAILURE(d.press(Qt::Key_Down));
        ASSERT_NO_FATAL_FAILURE(d.press(Qt::Key_Up));
        EXPECT_EQ(d.script(c.row, c.col), std::string(c.text) + "+1"); // leaving the cell keeps it

        ASSERT_NO_FATAL_FAILURE(d.press(Qt::Key_Delete));
        ASSERT_NO_FATAL_FAILURE(d.press(Qt::Key_Z, Qt::ControlModifier));
        ASSERT_NO_FATAL_FAILURE(d.press(Qt::Key_Y, Qt::ControlModifier));
        EXPECT_EQ(d.script(c.row, c.col), "");
        ASSERT_NO_FATAL_FAILURE(expectShowsCurrentCell(d, "after a redone Delete"));
        ASSERT_NO_FATAL_FAILURE(d.press(Qt::Key_Z, Qt::ControlModifier));
        ASSERT_NO_FATAL_FAILURE(expectAppendedEditCommits(d, "*2", "after the Delete undone again"));
        EXPECT_EQ(d.script(c.row, c.col), std::string(c.text) + "+1*2");
    }
}

// Random sequences of the steps that change cells, each now and then
// stopped at its first poll, with undo and redo among them; after every
// step the page shows its current cell, and every other step an edit
// appended on the bar lands in the cell. Edits stay in A1:E6, so that they
// read, overwrite, move and undo one another's cells.
TEST(CurrentCell, EveryStepLeavesThePageShowingItsCurrentCell)
{
    std::mt19937_64 random(testseed::testSeed("CurrentCell.EveryStepLeavesThePageShowingItsCurrentCell"));
    const auto below = [&random](int n) { return static_cast<int>(random() % uint64_t(n)); };
    // Numbers, references within the region (which now and then close a
    // cycle), a value each calculation changes, failing and uncompilable
    // texts, and the loop a stop cuts short.
    const char* const texts[] = {"5",     "-2",         "A1 + 1",      "B2 * 2",     "C3 - A2 * 3",
                                 "E6",    "sum(A1:B3)", "avg(A1:E6)",  "D4 % 7 + C5", "rand_int()",
                                 "1 / 0", "1 +",        "\"x\" + A1", kLoop};
    PageDriver d;
    XCellTableView* v = d.view;
    // A cell or a range of A1:E6 drawn one number after another, so that a
    // seed replays the same steps.
    const auto clickAny = [&] {
        const int row = below(6);
        d.click(row, below(5));
    };
    const auto selectAny = [&](int rows, int cols) {
        const int top = below(6), left = below(5), height = 1 + below(rows);
        d.selectRange(top, left, height, 1 + below(cols));
    };
    const auto copyThenPaste = [&](int copyKey, Qt::KeyboardModifiers mods, const std::function<void()>& paste) {
        selectAny(2, 2);
        d.press(copyKey, mods);
        clickAny();
        paste();
    };
    // Each step names itself for the failure message.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"edit",
         [&] {
             clickAny();
             d.commit(texts[below(int(std::size(texts)))]);
         }},
        {"move", clickAny},
        {"delete",
         [&] {
             selectAny(3, 2);
             d.press(Qt::Key_Delete);
         }},
        {"copy and paste",
         [&] { copyThenPaste(Qt::Key_C, Qt::ControlModifier, [&] { d.press(Qt::Key_V, Qt::ControlModifier); }); }},
        {"cut and paste",
         [&] { copyThenPaste(Qt::Key_X, Qt::ControlModifier, [&] { d.press(Qt::Key_V, Qt::ControlModifier); }); }},
        {"copy and paste styles",
         [&] {
             const Qt::KeyboardModifiers mods = Qt::ControlModifier | Qt::ShiftModifier;
             copyThenPaste(Qt::Key_C, mods, [&] { d.press(Qt::Key_V, mods); });
         }},
        {"paste values or formulas",
         [&] {
             copyThenPaste(Qt::Key_C, Qt::ControlModifier,
                           [&] { d.clickButton(panelButton(d.window, below(2) ? "数值" : "公式")); });
         }},
        {"bold",
         [&] {
             selectAny(2, 1);
             d.press(Qt::Key_B, Qt::ControlModifier);
         }},
        {"clear style",
         [&] {
             selectAny(2, 2);
             d.clickButton(panelButton(d.window, "清格式"));
         }},
        {"insert rows",
         [&] {
             selectAny(2, 1);
             v->insertRow();
         }},
        {"remove rows",
         [&] {
             selectAny(2, 1);
             v->removeRow();
         }},
        {"insert columns",
         [&] {
             selectAny(1, 2);
             v->insertCol();
         }},
        {"remove columns",
         [&] {
             selectAny(1, 2);
             v->removeCol();
         }},
        {"insert cells",
         [&] {
             selectAny(2, 2);
             if (below(2))
                 v->insertRowRect();
             else
                 v->insertColRect();
         }},
        {"remove cells",
         [&] {
             selectAny(2, 2);
             if (below(2))
                 v->removeRowRect();
             else
                 v->removeColRect();
         }},
        {"transpose",
         [&] {
             selectAny(3, 3);
             v->transposeRect();
         }},
        {"recalculate",
         [&] {
             selectAny(6, 5);
             d.press(Qt::Key_R, Qt::ControlModifier);
         }},
        {"undo", [&] { d.press(Qt::Key_Z, Qt::ControlModifier); }},
        {"undo", [&] { d.press(Qt::Key_Z, Qt::ControlModifier); }},
        {"redo", [&] { d.press(Qt::Key_Y, Qt::ControlModifier); }},
        {"undo on the tool bar", [&] { d.clickButton(d.window->undoButton()); }},
        {"redo on the tool bar", [&] { d.clickButton(d.window->redoButton()); }},
    };
    for (int i = 0; i < 240; ++i) {
        const auto& [name, step] = steps[size_t(below(int(steps.size())))];
        const bool stopped = below(6) == 0;
        const std::string what = "step " + std::to_string(i) + ": " + name + (stopped ? " (stopped)" : "");
        {
            std::unique_ptr<StopAtFirstTurn> stop(stopped ? new StopAtFirstTurn : nullptr);
            try {
                step();
            } catch (const std::exception& e) {
                FAIL() << what << " raised " << e.what();
            }
        }
        if (testing::Test::HasFatalFailure())
            FAIL() << what;
        d.activate();
        ASSERT_NO_FATAL_FAILURE(expectShowsCurrentCell(d, what));
        if (below(2) == 0) {
            ASSERT_NO_FATAL_FAILURE(expectAppendedEditCommits(d, below(2) ? "+1" : "*2", what));
        }
        if (testing::Test::HasFailure())
            FAIL() << "the page does not show its current cell after " << what;
    }
}

// A long calculation in the window: the progress window and its "取消", the
// busy cursor, Escape, the grid repainting meanwhile, input and closes kept
// away from the window, and what a stopped edit, open and start-up leave.
// The progress window's seam answers it at every turn of the event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include "XCalcProgress.h"
#include "XCalcState.h"
#include "XCancel.h"
#include "XCell.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XTablePage.h"
#include "grid_fixture.h"
#include "ui_test_util.h"

namespace {

const char kEndless[] = "for (var i = 0; true; i += 1) { }; 1";
const QString kCancelled = QString("valueError: ") + xstd::XCancel::kMessage;

// The progress display installed with no delays, answered by `answer` at
// every turn while its window shows.
class Progress
{
public:
    explicit Progress(std::function<void(QDialog*)> answer)
    {
        XCalcProgress::install();
        XCalcProgress::setDelays(0, 0, 0);
        XCalcProgress::setHook([this, answer](QDialog* d) {
            ++turns;
            answer(d);
        });
    }
    ~Progress()
    {
        XCalcProgress::setHook(XCalcProgress::Hook());
        XCalcProgress::setDelays(-1, -1, -1);
        XCalcProgress::uninstall();
    }
    int turns = 0;
};

void clickCancel(QDialog* d)
{
    auto* cancel = d->findChild<QPushButton*>("calcProgressCancel");
    ASSERT_NE(cancel, nullptr);
    cancel->click();
}

// Pushes the text as the grid does; answers the report's first message ("" when none).
QString push(XCellTableView* view, int row, int col, const char* text)
{
    try {
        view->pushSetTextAction(row, col, text, false);
    } catch (const xstd::XExceptionItems& report) {
        return QString::fromStdString(report.mess());
    }
    return QString();
}

std::string cellText(const huge::XCellTable& table, int row, int col)
{
    const huge::XCell* c = table.getCell(row, col);
    return c ? std::string(c->text(false)) : std::string();
}

std::string cellValue(const huge::XCellTable& table, int row, int col)
{
    const huge::XCell* c = table.getCell(row, col);
    return c ? std::string(c->valueText()) : std::string();
}

// Counts the paints and the key presses and closes that reach a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0, keys = 0, closes = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        keys += e->type() == QEvent::KeyPress;
        closes += e->type() == QEvent::Close;
        return false;
    }
};

TEST(CalcProgress, TheWindowShowsRepaintsAndItsButtonStopsTheEdit)
{
    GridFixture f;
    f.setText(0, 0, "7");
    f.setText(1, 1, "A2 + 1");
    PaintCounter counter;
    f.view->viewport()->installEventFilter(&counter);
    QString label, button;
    int paintsBefore = -1;
    bool cursorShown = false;
    Progress progress([&](QDialog* d) {
        cursorShown = cursorShown || (QApplication::overrideCursor() &&
                                      QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        if (progress.turns == 1) {
            label = d->findChild<QLabel*>("calcProgressText")->text();
            button = d->findChild<QPushButton*>("calcProgressCancel")->text();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
            paintsBefore = counter.paints;
            f.view->viewport()->update();  // painted at the next turn
            return;
        }
        if (counter.paints > paintsBefore)
            clickCancel(d);
    });
    EXPECT_EQ(push(f.view.get(), 1, 0, kEndless), xstd::XCancel::kMessage);

    EXPECT_EQ(label, "正在计算……");
    EXPECT_EQ(button, "取消");
    EXPECT_GT(counter.paints, paintsBefore);
    EXPECT_TRUE(cursorShown);
    // The calculation over: no window, no busy cursor, no request left.
    EXPECT_EQ(XCalcProgress::window(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(xstd::XCancel::requested());
    // The edit failed like any: its text stays, the cells it did not
    // calculate show it, and one undo restores what it changed.
    EXPECT_EQ(f.shown(0, 0), "7");
    EXPECT_EQ(cellText(f.table, 1, 0), kEndless);
    EXPECT_EQ(f.shown(1, 0), kCancelled);
    EXPECT_EQ(f.shown(1, 1), kCancelled);
    ASSERT_TRUE(f.stack.canUndo());
    f.view->undo();
    EXPECT_EQ(f.table.getCell(1, 0), nullptr);
    EXPECT_EQ(f.shown(1, 1), "1");
    EXPECT_EQ(f.shown(0, 0), "7");
}

TEST(CalcProgress, EscapeStopsAndNoOtherInputOrCloseGetsThrough)
{
    GridFixture f;
    f.setText(0, 0, "7");
    PaintCounter reached;
    f.view->installEventFilter(&reached);
    bool closeAccepted = true;
    Progress progress([&](QDialog*) {
        // A key for the grid (it would start an edit), a click on it, a
        // close of its window: none reaches it while the calculation runs.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(f.view.get(), &key);
        QCloseEvent close;
        QApplication::sendEvent(f.view.get(), &close);
        closeAccepted = close.isAccepted();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f.view->viewport(), &escape);
    });
    EXPECT_EQ(push(f.view.get(), 1, 0, kEndless), xstd::XCancel::kMessage);
    EXPECT_EQ(progress.turns, 1);  // Escape stopped it at the turn it came
    EXPECT_FALSE(closeAccepted);
    EXPECT_TRUE(f.view->isVisible());
    EXPECT_EQ(reached.keys, 0);
    EXPECT_EQ(reached.closes, 0);
    EXPECT_EQ(f.shown(0, 0), "7");
    EXPECT_EQ(f.shown(1, 0), kCancelled);

    // Without a calculation the same key reaches the grid again.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(f.view.get(), &key);
    EXPECT_EQ(reached.keys, 1);
}

TEST(CalcProgress, IdleWorkWaitsForTheCalculationToEnd)
{
    int runs = 0;
    {
        XCalcState::Scope calculating;
        XCalcProgress::whenIdle([&runs] { ++runs; }, 10);
        // Turns of the event loop inside a calculation, as its hook makes them.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
            QThread::msleep(10);
        }
        EXPECT_EQ(runs, 0);
    }
    for (int i = 0; i < 50 && runs == 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
        QThread::msleep(5);
    }
    EXPECT_EQ(runs, 1);
}

TEST(CalcProgress, AShortCalculationShowsNothing)
{
    GridFixture f;
    XCalcProgress::install();  // the program's own delays
    int shown = 0;
    XCalcProgress::setHook([&shown](QDialog*) { ++shown; });
    f.setText(0, 0, "var s = 0; for (var i = 0; i < 20000; i += 1) s += i; s");
    XCalcProgress::setHook(XCalcProgress::Hook());
    XCalcProgress::uninstall();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(f.shown(0, 0), "199990000");
}

// Cells of a page with a loop that only a stop ends: A1 = 7, B1 = A1 + 1,
// A2 loops, B2 = A2 + 1, A3 a text.
void fillLoopPage(XCellTableView* view)
{
    Progress progress(clickCancel);
    EXPECT_EQ(push(view, 0, 0, "7"), "");
    EXPECT_EQ(push(view, 0, 1, "A1 + 1"), "");
    EXPECT_EQ(push(view, 1, 1, "A2 + 1"), "");
    EXPECT_EQ(push(view, 2, 0, "\"text\""), "");
    EXPECT_EQ(push(view, 1, 0, kEndless), xstd::XCancel::kMessage);
}

void expectLoopPageTexts(const huge::XCellTable& table)
{
    EXPECT_EQ(cellText(table, 0, 0), "7");
    EXPECT_EQ(cellText(table, 0, 1), "A1 + 1");
    EXPECT_EQ(cellText(table, 1, 0), kEndless);
    EXPECT_EQ(cellText(table, 1, 1), "A2 + 1");
    EXPECT_EQ(cellText(table, 2, 0), "\"text\"");
    EXPECT_EQ(cellValue(table, 1, 0), kCancelled.toStdString());
    EXPECT_EQ(cellValue(table, 1, 1), kCancelled.toStdString());
}

TEST(CalcProgress, AStoppedOpenKeepsEveryText)
{
    TempWorkDir dir;
    {
        XTablePage doc(nullptr, "doc");
        fillLoopPage(doc.tableView());
        ASSERT_TRUE(doc.save(dir.path("loop.norik")));
    }
    XTablePage page(nullptr, "page");
    Progress progress(clickCancel);
    EXPECT_TRUE(page.open(dir.path("loop.norik")));
    EXPECT_GE(progress.turns, 1);
    expectLoopPageTexts(page.table());
    EXPECT_FALSE(page.undoableActions().isModified());

    // "重新计算" calculates a cell left uncalculated; stopped again on the
    // loop, it raises nothing and the loop shows the stop once more.
    XCellTableView* view = page.tableView();
    view->selectRects(xstd::XMergedRects({xstd::XRect(2, 0, 2, 0)}), true);
    view->recalcSelection();
    EXPECT_EQ(cellValue(page.table(), 2, 0), "text");
    view->selectRects(xstd::XMergedRects({xstd::XRect(1, 0, 1, 1)}), true);
    const int turns = progress.turns;
    view->recalcSelection();
    EXPECT_GT(progress.turns, turns);
    EXPECT_EQ(cellValue(page.table(), 1, 0), kCancelled.toStdString());
}

TEST(CalcProgress, AStoppedStartKeepsEveryPageAndText)
{
    WindowFixture f;
    const QString cache = f.appData.cacheDir();
    for (const char* name : {"/page1.norik", "/page2.norik"}) {
        XTablePage doc(nullptr, "doc");
        fillLoopPage(doc.tableView());
        ASSERT_TRUE(doc.save(cache + name));
    }
    f.appData.writeList(("{activeIndex: 0, pages: [{pageName: 'first', cacheFileName: '" + cache +
                         "/page1.norik'}, {pageName: 'second', cacheFileName: '" + cache + "/page2.norik'}]}")
                            .toUtf8());
    {
        // One stop ends the start's calculations: the second page is read
        // with its cells left uncalculated.
        Progress progress(clickCancel);
        f.restart();
        EXPECT_GE(progress.turns, 1);
    }
    ASSERT_EQ(f.window->tabWidget()->count(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        XTablePage* page = f.window->pageAt(i);
        ASSERT_NE(page, nullptr);
        expectLoopPageTexts(page->table());
        EXPECT_TRUE(page->isModified());
    }
    EXPECT_NE(f.log().indexOf(xstd::XCancel::kMessage), -1);
}

} // namespace

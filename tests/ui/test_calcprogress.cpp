// A long calculation in the window: the progress window and its "取消", the
// busy cursor, Escape, the grid repainting meanwhile, input and closes kept
// away from the window, and what a stopped edit, open and start-up leave.
// The progress window's seam answers it at every turn of the event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <stdexcept>

#include "XCalcProgress.h"
#include "XCalcState.h"
#include "XCancel.h"
#include "XCell.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XTablePage.h"
#include "calc_progress_fixture.h"
#include "grid_fixture.h"
#include "ui_test_util.h"

namespace {

const char kEndless[] = "for (var i = 0; true; i += 1) { }; 1";
const QString kCancelled = QString("valueError: ") + xstd::XCancel::kMessage;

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

// Counts the paints and the key presses, mouse presses and closes that
// reach a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0, keys = 0, clicks = 0, closes = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        keys += e->type() == QEvent::KeyPress;
        clicks += e->type() == QEvent::MouseButtonPress;
        closes += e->type() == QEvent::Close;
        return false;
    }
};

void sendKey(QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(to, &release);
}

TEST(CalcProgress, TheWindowShowsRepaintsAndItsButtonStopsTheEdit)
{
    GridFixture f;
    f.setText(0, 0, "7");
    f.setText(1, 1, "A2 + 1");
    PaintCounter counter;
    f.view->viewport()->installEventFilter(&counter);
    QString label, button;
    Qt::WindowFlags flags;
    int paintsBefore = -1;
    bool cursorShown = false;
    Progress progress([&](QDialog* d) {
        cursorShown = cursorShown || (QApplication::overrideCursor() &&
                                      QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        if (progress.turns == 1) {
            label = d->findChild<QLabel*>("calcProgressText")->text();
            button = d->findChild<QPushButton*>("calcProgressCancel")->text();
            flags = d->windowFlags();
            EXPECT_TRUE(d->isVisible());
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
    // A window manager may close it (which stops) but not minimise it: it
    // would take the main window along, and Escape with it.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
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

// A window manager that minimises the progress window takes the main window
// along; both come back at the next turn, so that Escape still reaches the
// calculation. The stopped edit undoes and redoes as any.
TEST(CalcProgress, MinimisedWindowsComeBackWhileItRuns)
{
    GridFixture f;
    f.setText(0, 0, "7");
    f.view->show();
    bool minimised = false, restored = false;
    Progress progress([&](QDialog* d) {
        if (!minimised) {
            d->setWindowState(Qt::WindowMinimized);
            f.view->setWindowState(Qt::WindowMinimized);
            minimised = d->isMinimized() && f.view->isMinimized();
            return;
        }
        restored = !d->isMinimized() && d->isVisible() && !f.view->isMinimized() && f.view->isVisible();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f.view.get(), &escape);
    });
    EXPECT_EQ(push(f.view.get(), 1, 0, kEndless), xstd::XCancel::kMessage);
    EXPECT_TRUE(minimised);
    EXPECT_TRUE(restored);
    EXPECT_EQ(f.shown(1, 0), kCancelled);
    f.view->undo();
    EXPECT_EQ(f.table.getCell(1, 0), nullptr);
    {
        Progress again([](QDialog* d) { clickCancel(d); });
        f.view->redo();
    }
    EXPECT_EQ(f.shown(1, 0), kCancelled);
    // Outside a calculation a minimise is the user's.
    f.view->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_TRUE(f.view->isMinimized());
    f.view->setWindowState(Qt::WindowNoState);
}

// Keys typed ahead while the progress window shows, sent to the window, to
// its button and to the grid: Space, Return and Enter would press the
// button, a letter would start an edit. None acts; the calculation goes on
// until Escape.
TEST(CalcProgress, OnlyEscapeStopsAndNoOtherKeyActs)
{
    GridFixture f;
    PaintCounter reached;
    f.view->installEventFilter(&reached);
    f.view->viewport()->installEventFilter(&reached);
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* text;
    };
    const Key keys[] = {{Qt::Key_Space, Qt::NoModifier, " "},        {Qt::Key_Return, Qt::NoModifier, "\r"},
                        {Qt::Key_Enter, Qt::KeypadModifier, "\r"},  {Qt::Key_Return, Qt::ControlModifier, ""},
                        {Qt::Key_Return, Qt::ShiftModifier, "\r"},   {Qt::Key_Y, Qt::NoModifier, "y"}};
    bool requested = false;
    Progress progress([&](QDialog* d) {
        QWidget* const targets[] = {d, d->findChild<QPushButton*>("calcProgressCancel"), f.view.get()};
        if (progress.turns <= 3) {
            for (const Key& k : keys)
                sendKey(targets[progress.turns - 1], k.key, k.mods, k.text);
            requested = requested || xstd::XCancel::requested();
            return;
        }
        sendKey(d, Qt::Key_Escape);
    });
    EXPECT_EQ(push(f.view.get(), 1, 0, kEndless), xstd::XCancel::kMessage);
    EXPECT_EQ(progress.turns, 4);
    EXPECT_FALSE(requested);
    EXPECT_EQ(reached.keys, 0);
    EXPECT_EQ(f.shown(1, 0), kCancelled);
}

// Input that comes after the last turn of the event loop is still queued
// when the calculation ends: typing and a click on another cell, then the
// stop. It is taken in by the calculation, not carried out after it.
TEST(CalcProgress, InputQueuedAtTheEndLandsNowhere)
{
    GridFixture f;
    f.setText(0, 0, "7");
    f.view->setCurrentIndex(f.index(0, 0));
    PaintCounter reached;
    f.view->installEventFilter(&reached);
    f.view->viewport()->installEventFilter(&reached);
    Progress progress([&](QDialog* d) {
        for (const char* c : {"v", "a", "r", " ", "y"})
            QCoreApplication::postEvent(f.view.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, c));
        const QPoint at = f.view->visualRect(f.index(5, 2)).center();
        QCoreApplication::postEvent(f.view->viewport(), new QMouseEvent(QEvent::MouseButtonPress, at, Qt::LeftButton,
                                                                         Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(f.view->viewport(), new QMouseEvent(QEvent::MouseButtonRelease, at, Qt::LeftButton,
                                                                         Qt::NoButton, Qt::NoModifier));
        clickCancel(d);
    });
    EXPECT_EQ(push(f.view.get(), 1, 0, kEndless), xstd::XCancel::kMessage);
    QApplication::processEvents();
    EXPECT_EQ(progress.turns, 1);
    EXPECT_EQ(reached.keys, 0);
    EXPECT_EQ(reached.clicks, 0);
    EXPECT_EQ(f.view->currentIndex(), f.index(0, 0));
    EXPECT_EQ(cellText(f.table, 0, 0), "7");
    EXPECT_EQ(cellText(f.table, 1, 0), kEndless);

    // A calculation too short to turn the event loop keeps what is typed
    // meanwhile for after it.
    XCalcProgress::setDelays(-1, -1, -1);
    QCoreApplication::postEvent(f.view.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
    EXPECT_EQ(push(f.view.get(), 2, 0, "1 + 1"), "");
    QApplication::processEvents();
    EXPECT_EQ(reached.keys, 1);
}

// Escape pressed as the calculation starts, long before its window would
// show, is taken at the first turn of the event loop and stops it.
TEST(CalcProgress, AnEscapeBeforeTheWindowShowsStops)
{
    GridFixture f;
    XCalcProgress::install();
    XCalcProgress::setDelays(-1, -1, 3600 * 1000);
    int shown = 0;
    XCalcProgress::setHook([&shown](QDialog*) { ++shown; });
    QCoreApplication::postEvent(f.view.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    const QString result = push(f.view.get(), 0, 0, kEndless);
    XCalcProgress::setHook(XCalcProgress::Hook());
    XCalcProgress::setDelays(-1, -1, -1);
    XCalcProgress::uninstall();
    EXPECT_EQ(result, xstd::XCancel::kMessage);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(f.shown(0, 0), kCancelled);
}

// An arcsine at 10,000 limbs runs for most of a second unstopped; the stop
// is taken from inside it, at the third turn of the event loop (turns come
// at least 20 ms apart), in an edit and in the open of a document holding
// it.
TEST(CalcProgress, AHighPrecisionFunctionStopsFromInside)
{
    const char* const kAsin = "asin(float(0.5).asPrec(10000))";
    TempWorkDir dir;
    {
        XTablePage doc(nullptr, "doc");
        Progress progress([&](QDialog* d) {
            if (progress.turns == 3)
                clickCancel(d);
        });
        EXPECT_EQ(push(doc.tableView(), 0, 0, "7"), "");
        EXPECT_EQ(push(doc.tableView(), 1, 0, kAsin), xstd::XCancel::kMessage);
        EXPECT_EQ(progress.turns, 3);
        EXPECT_EQ(cellValue(doc.table(), 1, 0), kCancelled.toStdString());
        ASSERT_TRUE(doc.save(dir.path("asin.norik")));
    }
    XTablePage page(nullptr, "page");
    Progress progress([&](QDialog* d) {
        if (progress.turns == 3)
            clickCancel(d);
    });
    EXPECT_TRUE(page.open(dir.path("asin.norik")));
    EXPECT_EQ(progress.turns, 3);
    EXPECT_EQ(cellText(page.table(), 1, 0), kAsin);
    EXPECT_EQ(cellValue(page.table(), 1, 0), kCancelled.toStdString());
    EXPECT_EQ(cellValue(page.table(), 0, 0), "7");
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

// What an event handler lets escape during a calculation (a timer firing in
// one of its turns) shows in the error window once the calculation is over:
// meanwhile input reaches nothing but the progress window, so a window
// opened in the turn could never be answered and the calculation would wait
// for it for good.
TEST(CalcProgress, AnErrorRaisedInATurnShowsOnceTheCalculationIsOver)
{
    GridFixture f;
    ModalAnswers answers;
    size_t shownDuring = 0;
    Progress progress([&](QDialog* d) {
        if (progress.turns == 1) {
            QTimer::singleShot(0, [] { throw std::runtime_error("a timer failed"); });
            return;
        }
        shownDuring = std::max(shownDuring, answers.shown.size());
        if (progress.turns == 4)
            clickCancel(d);
    });
    EXPECT_EQ(push(f.view.get(), 0, 0, kEndless), xstd::XCancel::kMessage);
    EXPECT_EQ(shownDuring, 0u);
    EXPECT_EQ(f.shown(0, 0), kCancelled);

    QElapsedTimer clock;
    clock.start();
    while (answers.shown.empty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].title, "错误信息");
    EXPECT_TRUE(answers.shown[0].text.contains("a timer failed"));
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

// A structure edit cannot turn the event loop halfway: one of many cells
// says how long it holds the window before it begins, so the busy cursor
// shows at once, and what is typed or clicked meanwhile is taken in at its
// end. A small one shows nothing. The grid's own commands, undo and redo.
TEST(CalcProgress, ALongStructureEditShowsTheBusyCursorAndSwallowsInput)
{
    GridFixture f(xstd::XRect(0, 0, 1024, 64));
    // 60,000 cells: a number in column A and formulas reading their left neighbour.
    for (int r = 0; r < 1000; ++r) {
        for (int c = 0; c < 60; ++c) {
            huge::XCell* cell = f.table.getOrCreateCell(r, c);
            cell->setText_(&f.table, c == 0 ? std::to_string(r) : huge::XCellRef(r, c - 1).toString(false) + " + 1");
            f.table.addCellRanges(cell);
        }
    }
    f.table.calcAll();
    f.view->setCurrentIndex(f.index(3, 2));
    PaintCounter reached;
    f.view->installEventFilter(&reached);
    f.view->viewport()->installEventFilter(&reached);
    XCalcProgress::install();
    // The cursor is due after 50 ms: 100,000 units of held work reach it.
    XCalcProgress::setDelays(0, 50, 3600 * 1000);
    bool cursorShown = false;
    xstd::XCancel::HoldHook shows = xstd::XCancel::setHoldHook(xstd::XCancel::HoldHook());
    xstd::XCancel::setHoldHook([&](int64_t units) {
        shows(units);
        cursorShown = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    auto typeAhead = [&] {
        cursorShown = false;
        for (const char* c : {"9", "9"})
            QCoreApplication::postEvent(f.view.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, c));
        const QPoint at = f.view->visualRect(f.index(5, 1)).center();
        QCoreApplication::postEvent(f.view->viewport(), new QMouseEvent(QEvent::MouseButtonPress, at, Qt::LeftButton,
                                                                         Qt::LeftButton, Qt::NoModifier));
    };
    struct Step
    {
        const char* name;
        std::function<void()> run;
        bool held;
    };
    const std::vector<Step> steps = {
        {"insert row", [&] { f.view->pushInsertRowAction(0, 1); }, true},
        {"undo", [&] { f.view->undo(); }, true},
        {"redo", [&] { f.view->redo(); }, true},
        {"remove row", [&] { f.view->pushRemoveRowAction(0, 1); }, true},
        {"remove the last column, small", [&] { f.view->pushRemoveColAction(59, 1); }, false},
        {"insert cells down, small", [&] { f.view->pushInsertRowRectAction(xstd::XRect(2000, 0, 2000, 2)); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        typeAhead();
        const int keysBefore = reached.keys, clicksBefore = reached.clicks;
        step.run();
        QApplication::processEvents();
        EXPECT_EQ(cursorShown, step.held);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Taken in by the edit however long it was (the events delay is 0).
        EXPECT_EQ(reached.keys, keysBefore);
        EXPECT_EQ(reached.clicks, clicksBefore);
        EXPECT_EQ(f.view->currentIndex(), f.index(3, 2));
        EXPECT_FALSE(f.view->isPersistentEditorOpen(f.view->currentIndex()));
    }
    xstd::XCancel::setHoldHook(shows);
    XCalcProgress::setDelays(-1, -1, -1);
    XCalcProgress::uninstall();
    // The edits did what they do: row 1 in and out again, column BH out.
    EXPECT_EQ(cellText(f.table, 1, 1), "A2 + 1");
    EXPECT_EQ(cellText(f.table, 1, 58), "BF2 + 1");
    EXPECT_EQ(cellText(f.table, 1, 59), "");
    EXPECT_EQ(cellValue(f.table, 999, 58), "1057");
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

// The tool bar's panel switches, the handler-carrying buttons and actions,
// the signal guard and the window's form after construction.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>

#include "XCommonAction.h"
#include "XCommonToolButton.h"
#include "XSignalBlocker.h"
#include "XTablePage.h"
#include "ui_test_util.h"

// Clicks the tool bar of a real window and compares the checked states, the stacked page and the
// window's own active switch after each step. The handler tests need no window: a lambda records
// the object it is passed, which must be the button or action that fired. The signal guard is
// tried on a bare QObject in nested scopes. The tests that read sizes show the window and let
// events run before they measure.
TEST(ToolBar, PanelSwitchesKeepExactlyOneChecked)
{
    WindowFixture f;
    QToolButton* base = toolButton(f.window, "基本");
    QToolButton* extra = toolButton(f.window, "附加");
    ASSERT_TRUE(base && extra);
    // The rows run in order on one window, so each expects the state left by the row before it; a
    // row put in between changes the start of those after it.
    struct Step
    {
        QToolButton* click; // null: the state after start-up
        bool baseChecked, extraChecked;
        int page;
    } steps[] = {
        {nullptr, true, false, 0},
        {extra, false, true, 1},
        {extra, false, true, 1}, // the active switch again: nothing changes
        {base, true, false, 0},
        {base, true, false, 0},
    };
    for (const Step& s : steps) {
        if (s.click)
            s.click->click();
        EXPECT_EQ(base->isChecked(), s.baseChecked);
        EXPECT_EQ(extra->isChecked(), s.extraChecked);
        EXPECT_EQ(f.window->stackedWidget()->currentIndex(), s.page);
        EXPECT_EQ(f.window->activePanelButton(), s.baseChecked ? base : extra);
    }
    EXPECT_EQ(f.window->undoButton(), toolButton(f.window, "undo"));
    EXPECT_EQ(f.window->redoButton(), toolButton(f.window, "redo"));
}

TEST(ToolBar, HandlersGetTheirOwnButtonOrAction)
{
    QObject* seen = nullptr;
    // One lambda serves both objects. When the action fires, seen still holds the button, so the
    // second check passes only if the action's handler ran with the action itself.
    auto record = [&](QObject* o) { seen = o; };
    XCommonToolButton button(record, QIcon(), "b", "tip", Qt::ToolButtonIconOnly, nullptr);
    button.click();
    EXPECT_EQ(seen, &button);
    XCommonAction action(record, QIcon(), "a", nullptr);
    action.trigger();
    EXPECT_EQ(seen, &action);
}

TEST(ToolBar, SignalGuardAlwaysUnblocksAtItsEnd)
{
    QObject o;
    {
        // QObject keeps one blocked flag and no count, so whichever guard ends first clears it for
        // both.
        XSignalBlocker outer(&o);
        {
            XSignalBlocker inner(&o);
            EXPECT_TRUE(o.signalsBlocked());
        }
        EXPECT_FALSE(o.signalsBlocked()); // the inner end unblocks early
    }
    EXPECT_FALSE(o.signalsBlocked());
    // A null object must be accepted when the guard is made and again when it ends.
    XSignalBlocker none(nullptr);
}

TEST(Window, FormTabsAreGoneAndTheToolStackKeepsItsHeight)
{
    WindowFixture f;
    f.window->show();
    // No design-time tab survives: the only tab is start-up's new page.
    ASSERT_EQ(f.window->tabWidget()->count(), 1);
    ASSERT_NE(f.window->currentPage(), nullptr);
    EXPECT_EQ(f.window->tabWidget()->widget(0), f.window->currentPage()->tab());
    // One size below and one above the first, so neither shrinking nor growing the window may
    // stretch or squeeze the stack.
    for (QSize size : {QSize(1114, 871), QSize(700, 500), QSize(1400, 1000)}) {
        f.window->resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.window->stackedWidget()->height(), 60);
    }
    f.window->closeAllPages();
    EXPECT_EQ(f.window->currentPage(), nullptr);
    EXPECT_EQ(f.window->currentIndex(), -1);
}

TEST(ToolBar, PanelSwitchLabelsAreNotClippedAndIconsKeepTheirSize)
{
    WindowFixture f;
    f.window->show();
    pumpEvents();
    for (const char* label : {"基本", "附加"}) {
        QToolButton* b = toolButton(f.window, label);
        ASSERT_NE(b, nullptr) << label;
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << label;
        EXPECT_EQ(b->iconSize(), QSize(24, 24)) << label;
        // The icon and the label under it need the button's whole hint.
        EXPECT_GE(b->height(), b->sizeHint().height()) << label;
        // The bar must be as tall as the hint too, or it would cut off a button of the right
        // height.
        EXPECT_GE(f.window->toolBar()->height(), b->sizeHint().height()) << label;
    }
}

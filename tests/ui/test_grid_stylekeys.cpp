// The grid's Ctrl+B, Ctrl+I and Ctrl+U reach the window's style commands
// for the current page's selection.
#include <gtest/gtest.h>

#include <QTest>

#include "XCalcCellExtend.h"
#include "XCellTableView.h"
#include "XTablePage.h"
#include "norik.h"
#include "ui_test_util.h"

// Sends key presses to the table view of a real window and reads the result back from the cells'
// style flags. A key acts on whatever selectRect() chose last, so each test selects first,
// presses, and then looks at cells inside and outside the selection. The second test chains bold,
// copy, paste and undo, where the order matters because the paste uses what the copy took.
TEST(GridStyleKeys, CtrlBIUToggleTheSelectedCellsFontFlags)
{
    struct Case
    {
        Qt::Key key;
        // A lambda without captures converts to this pointer, so one loop body can read a
        // different flag for each key.
        int (*flag)(const XCalcCellExtend&);
    };
    const Case cases[] = {
        {Qt::Key_B, [](const XCalcCellExtend& e) { return int(e.extFlags.bold); }},
        {Qt::Key_I, [](const XCalcCellExtend& e) { return int(e.extFlags.italic); }},
        {Qt::Key_U, [](const XCalcCellExtend& e) { return int(e.extFlags.underLine); }},
    };
    for (const Case& c : cases) {
        // A new window per key, so flags set by one case cannot reach the next.
        WindowFixture f;
        XCellTableView* view = f.window->currentTableView();
        ASSERT_NE(view, nullptr);
        view->selectRect(xstd::XRect(1, 1, 2, 2), true); // B2:C3
        auto flagAt = [&](int row, int col) {
            return c.flag(*static_cast<XCalcCellExtend*>(view->cellExtendAt(row, static_cast<short>(col))));
        };
        QTest::keyClick(view, c.key, Qt::ControlModifier);
        EXPECT_EQ(flagAt(1, 1), 1) << c.key;
        EXPECT_EQ(flagAt(2, 2), 1) << c.key;
        EXPECT_EQ(flagAt(0, 0), 0) << c.key; // outside the selection
        // Shift as well is another shortcut set: nothing changes.
        QTest::keyClick(view, c.key, Qt::ControlModifier | Qt::ShiftModifier);
        // Still 1: had the Shift variant toggled as well, the flag would be back at 0 here.
        EXPECT_EQ(flagAt(1, 1), 1) << c.key;
        QTest::keyClick(view, c.key, Qt::ControlModifier); // and off again
        EXPECT_EQ(flagAt(1, 1), 0) << c.key;
        EXPECT_EQ(flagAt(2, 2), 0) << c.key;
    }
}

TEST(GridStyleKeys, CtrlShiftCAndVCopyAndPasteStylesAsOneUndoStep)
{
    WindowFixture f;
    XCellTableView* view = f.window->currentTableView();
    ASSERT_NE(view, nullptr);
    auto boldAt = [&](int row, int col) {
        return int(static_cast<XCalcCellExtend*>(view->cellExtendAt(row, static_cast<short>(col)))->extFlags.bold);
    };
    view->selectRect(xstd::XRect(1, 1, 1, 1), true); // B2
    QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
    // An ASSERT, since without bold on B2 the copy would carry nothing that the paste could show.
    ASSERT_EQ(boldAt(1, 1), 1);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    view->selectRect(xstd::XRect(3, 3, 3, 3), true); // D4
    // Makes sure that D4 starts without bold, so the 1 read later can only come from the paste.
    ASSERT_EQ(boldAt(3, 3), 0);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(boldAt(3, 3), 1);
    EXPECT_EQ(boldAt(2, 2), 0);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier); // undoes the paste only
    EXPECT_EQ(boldAt(3, 3), 0);
    // B2's bold came from an earlier step and must survive; only the last step is taken back.
    EXPECT_EQ(boldAt(1, 1), 1);
}

// The grid's commands: refusals, structure edits, the cut-then-paste move,
// delete, drags driven by mouse events, the clipboard in both forms, the
// keyboard and the context menu.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include "grid_fixture.h"
#include "ui_test_util.h"

namespace {

void select(GridFixture& g, std::vector<xstd::XRect> rects)
{
    g.view->selectRects(xstd::XMergedRects(rects), true);
}

} // namespace

TEST(GridCommands, OneRangeCommandsRefuseOtherSelectionsWithTheirMessage)
{
    GridFixture g;
    struct Case
    {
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
    };
    for (bool none : {false, true}) {
        for (const Case& c : cases) {
            if (none)
                g.view->selectionModel()->clear();
            else
                select(g, {xstd::XRect(0, 0, 0, 0), xstd::XRect(3, 3, 4, 4)});
            ModalAnswers answers;
            (g.view.get()->*c.command)();
            ASSERT_EQ(answers.shown.size(), 1u) << c.message;
            EXPECT_EQ(answers.shown[0].title, "错误信息");
            EXPECT_EQ(answers.shown[0].text.trimmed(), c.message);
            EXPECT_EQ(g.stack.undoCount(), 0u);
        }
    }
}

TEST(GridCommands, InsertRowsAtTheRangeAndUndoRestoresTheCurrentCell)
{
    GridFixture g;
    g.setText(1, 0, "1");
    g.setText(4, 0, "5");
    select(g, {xstd::XRect(1, 0, 3, 2)});
    g.view->selectionModel()->setCurrentIndex(g.index(2, 1), QItemSelectionModel::Current);
    g.view->insertRow();
    EXPECT_EQ(g.shown(4, 0), "1");
    EXPECT_EQ(g.shown(7, 0), "5");
    g.view->selectRect(xstd::XRect(9, 9, 9, 9), true);
    g.view->undo();
    EXPECT_EQ(g.shown(1, 0), "1");
    EXPECT_EQ(g.shown(4, 0), "5");
    EXPECT_EQ(g.view->currentCellPos(), xstd::XRect(2, 1, 2, 1));
}


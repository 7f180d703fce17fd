// The sum, average and style-brush tools on a page built here: the formula
// they write, the one-cell rule, undo, and the styles the brush carries.
#include <gtest/gtest.h>

#include <QTest>
#include <stdexcept>

#include "XCellActionSetText.h"
#include "XTracingCalcAvg.h"
#include "XTracingCalcSum.h"
#include "XTracingStyleBrush.h"
#include "XViewPage.h"
#include "grid_fixture.h"
#include "style_test_util.h"
#include "ui_test_util.h"

using xstd::XRect;

namespace {

// Lets the tools run without a window or a grid. They reach the table, the undo stack and the
// selection through XPageAccess, while a test sets selected by hand: first the source, before the
// tool is made, then the target, before apply().
struct TestPage : XPageAccess
{
    StylePage page;
    xstd::XMergedRects selected;
    // Counts the refresh() calls, so a test can tell an applied tool from a refused one.
    int repaints = 0;

    // The getter is const but hands out a table that can be changed, hence the cast. It is well
    // defined because the tests create their pages as non-const objects.
    huge::XCellTable* table() const override { return const_cast<huge::XCellTable*>(&page.table); }
    xstd::XUndoableActions* undoStack() const override { return const_cast<xstd::XUndoableActions*>(&page.undo); }
    xstd::XMergedRects selection() const override { return selected; }
    void refresh(const xstd::XMergedRects&) override { ++repaints; }
    // Goes through the undo stack like a tool's own edit, so a test must read its base undoCount()
    // after the last put().
    void put(int row, int col, const char* text) { page.undo.do_(new huge::XCellActionSetText(&page.table, row, col, text)); }
    std::string textAt(int row, int col) const
    {
        // A cell that does not exist reads as an empty string, so a check after an undo holds
        // whether the cell was emptied or removed.
        huge::XCell* c = page.table.getCell(row, col);
        return c ? std::string(c->text(true)) : std::string();
    }
    // The result where textAt() gives the formula: "42" for a cell whose text is "sum(A1:A3)".
    std::string valueAt(int row, int col) const
    {
        huge::XCell* c = page.table.getCell(row, col);
        return c ? std::string(c->valueText()) : std::string();
    }
};

} // namespace

TEST(Tracing, SumOfASelectedColumnIntoTheCellReleasedOn)
{
    auto t = std::make_shared<TestPage>();
    t->put(0, 0, "1");
    t->put(1, 0, "2");
    t->put(2, 0, "39");
    // The numbers are first row, first column, last row and last column, counted from 0.
    t->selected = rectSet({XRect(0, 0, 2, 0)}); // A1:A3
    XTracingCalcSum tool(t, QCursor(Qt::CrossCursor));
    EXPECT_EQ(tool.cursor(nullptr).shape(), Qt::CrossCursor);

    // Two cells, or two one-cell ranges: refused, nothing changes.
    const uint32_t done = t->page.undo.undoCount();
    // The same tool is applied again after each refusal, so a throw must leave its source as it
    // was.
    for (const auto& target : {rectSet({XRect(4, 1, 4, 2)}), rectSet({XRect(4, 1, 4, 1), XRect(5, 1, 5, 1)})}) {
        t->selected = target;
        try {
            tool.apply();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "You can only put the calculation results in one cell");
        }
        EXPECT_EQ(t->page.undo.undoCount(), done);
    }

    // Then one cell: B5.
    t->selected = rectSet({XRect(4, 1, 4, 1)});
    tool.apply();
    EXPECT_EQ(t->textAt(4, 1), "sum(A1:A3)");
    EXPECT_EQ(t->valueAt(4, 1), "42");
    // One in total, so neither refused attempt repainted.
    EXPECT_EQ(t->repaints, 1);
    t->page.undo.undo_();
    EXPECT_EQ(t->textAt(4, 1), "");
    EXPECT_EQ(t->page.undo.undoCount(), done);
}

TEST(Tracing, TheFormulaNamesTheSourceAsItWasSelected)
{
    struct Case
    {
        const char* name;
        bool sum;
        // An empty source is not refused: it gives a formula with no arguments, which still has a
        // value.
        xstd::XMergedRects source;
        const char* text;
        // The average is over the cells, not over the ranges: (2 + 4 + 9) / 3 = 5, where the mean
        // of the two ranges' averages would be 6. The block gives 2 + 4 + 9 + 3 + 5 + 10 = 33.
        const char* value;
    } cases[] = {
        {"two ranges", false, rectSet({XRect(0, 0, 1, 0), XRect(0, 2, 0, 2)}), "avg(A1:A2,C1)", "5"},
        {"a block", true, rectSet({XRect(0, 0, 1, 2)}), "sum(A1:C2)", "33"},
        {"nothing selected", true, xstd::XMergedRects(), "sum()", "0"},
    };
    for (const Case& c : cases) {
        auto t = std::make_shared<TestPage>();
        // A1=2, A2=4, C1=9, B1=3, B2=5, C2=10
        t->put(0, 0, "2");
        t->put(1, 0, "4");
        t->put(0, 2, "9");
        t->put(0, 1, "3");
        t->put(1, 1, "5");
        t->put(1, 2, "10");
        t->selected = c.source;
        std::unique_ptr<XTracingAction> tool;
        if (c.sum)
            tool = std::make_unique<XTracingCalcSum>(t, QCursor());
        else
            tool = std::make_unique<XTracingCalcAvg>(t, QCursor());
        // D2 lies outside all the sources; a target within one would end in the cycle error
        // instead.
        t->selected = rectSet({XRect(1, 3, 1, 3)}); // the selection moves on before the release
        tool->apply();
        EXPECT_EQ(t->textAt(1, 3), c.text) << c.name;
        EXPECT_EQ(t->valueAt(1, 3), c.value) << c.name;
    }
}

TEST(Tracing, ATargetInsideTheSourceFailsWithTheCycleError)
{
    auto t = std::make_shared<TestPage>();
    t->put(0, 0, "1");
    t->selected = rectSet({XRect(0, 0, 2, 0)});
    XTracingCalcSum tool(t, QCursor());
    // A2 is part of A1:A3, so the formula would refer to its own cell.
    t->selected = rectSet({XRect(1, 0, 1, 0)});
    EXPECT_THROW(tool.apply(), xstd::XExceptionItems);
    EXPECT_EQ(t->repaints, 0);
}

TEST(Tracing, BrushPastesTheStylesTheSourceHadWhenItStarted)
{
    auto t = std::make_shared<TestPage>();
    // Only the diagonal of the block gets styles. A2 and B1 stay without one, so the paste can be
    // checked for its gaps as well.
    t->page.style(0, 0, [](XCalcCellExtend& e) { e.fontName = "A"; });
    t->page.style(1, 1, [](XCalcCellExtend& e) { e.fontName = "D"; });
    t->selected = rectSet({XRect(0, 0, 1, 1)});
    XTracingStyleBrush brush(t, QCursor());
    EXPECT_EQ(brush.sourceText(), "A1:B2");
    // Changed after the start: the brush keeps the old styles.
    t->page.style(0, 0, [](XCalcCellExtend& e) { e.fontName = "changed"; });
    // Taken after the late change to A1, so the undo must take back the paste and nothing before
    // it.
    const auto before = t->page.records();
    t->selected = rectSet({XRect(5, 5, 5, 5)}); // one cell takes the whole block
    brush.apply();
    EXPECT_EQ(t->page.styleAt(5, 5)->fontName, "A");
    // The offsets within the block are kept: B1 lands on G6 and A2 on F7, both still without a
    // style, and B2 lands on G7.
    EXPECT_EQ(t->page.styleAt(5, 6), nullptr);
    EXPECT_EQ(t->page.styleAt(6, 5), nullptr);
    EXPECT_EQ(t->page.styleAt(6, 6)->fontName, "D");
    EXPECT_EQ(t->repaints, 1);
    t->page.undo.undo_();
    EXPECT_EQ(t->page.records(), before);
}

TEST(Tracing, ToolsOnAWindowWithoutPagesDoNothing)
{
    WindowFixture f;
    f.window->closeAllPages(); // the user may close every tab
    // The tools are made after the pages are closed, so the constructors meet the missing page as
    // well as apply().
    XTracingCalcSum sum(f.window, QCursor());
    XTracingCalcAvg avg(f.window, QCursor());
    XTracingStyleBrush brush(f.window, QCursor());
    EXPECT_NO_THROW(sum.apply());
    EXPECT_NO_THROW(avg.apply());
    EXPECT_NO_THROW(brush.apply());
    EXPECT_EQ(sum.sourceText(), "");
}

TEST(Tracing, SumToolOnTheGridAppliesAtTheMouseRelease)
{
    GridFixture g;
    g.setText(0, 0, "1");
    g.setText(1, 0, "2");
    g.setText(2, 0, "39");
    const uint32_t done = g.stack.undoCount();
    g.view->selectRect(XRect(0, 0, 2, 0), true); // A1:A3
    // The selection must be made before this line, as the tool takes its source when it is
    // constructed. The view owns the tool from here on.
    g.view->setTracing(std::make_unique<XTracingCalcSum>(std::make_shared<XViewPage>(g.view.get()), QCursor(Qt::CrossCursor)));

    // Released with two cells selected: the error window shows the message
    // and the tool stays for the next release.
    g.view->selectRect(XRect(4, 1, 4, 2), true);
    {
        // Must exist before the event is sent, because the error window opens while sendEvent() is
        // still running.
        ModalAnswers answers;
        const QPoint at = g.view->visualRect(g.index(4, 2)).center();
        // Only a release is sent. A press would first select the single cell under the mouse, and
        // the two-cell case would be lost.
        QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g.view->viewport(), &release);
        ASSERT_EQ(answers.shown.size(), 1u);
        EXPECT_TRUE(answers.shown[0].text.contains("You can only put the calculation results in one cell"));
    }
    EXPECT_NE(g.view->tracing(), nullptr);
    EXPECT_EQ(g.stack.undoCount(), done);

    // Pressed and released on B5.
    const QPoint b5 = g.view->visualRect(g.index(4, 1)).center();
    // The press makes B5 the whole selection, so the release finds a one-cell target and the tool
    // kept from the refusal can finish.
    QTest::mousePress(g.view->viewport(), Qt::LeftButton, Qt::NoModifier, b5);
    QTest::mouseRelease(g.view->viewport(), Qt::LeftButton, Qt::NoModifier, b5);
    EXPECT_EQ(g.view->tracing(), nullptr);
    EXPECT_EQ(std::string(g.table.getCell(4, 1)->text(true)), "sum(A1:A3)");
    EXPECT_EQ(g.shown(4, 1), "42");
    // One step for the whole tool, so a single undo takes the formula back.
    EXPECT_EQ(g.stack.undoCount(), done + 1);
    g.stack.undo_();
    huge::XCell* b5cell = g.table.getCell(4, 1);
    EXPECT_TRUE(!b5cell || b5cell->isEmpty());
}

TEST(Tracing, ContextMenuToolsWriteTheirFormulaWhereTheMouseIsReleased)
{
    // Member pointers let both menu entries run the same steps. With 1, 2 and 39 in the column the
    // sum is 42 and the average 42 / 3 = 14.
    const struct { void (XCellTableView::*start)(); const char* text; const char* shown; } cases[] = {
        {&XCellTableView::startSumTracing, "sum(A1:A3)", "42"},
        {&XCellTableView::startAvgTracing, "avg(A1:A3)", "14"},
    };
    for (const auto& c : cases) {
        GridFixture g;
        g.setText(0, 0, "1");
        g.setText(1, 0, "2");
        g.setText(2, 0, "39");
        g.view->selectRect(XRect(0, 0, 2, 0), true);
        (g.view.get()->*c.start)();
        ASSERT_NE(g.view->tracing(), nullptr) << c.text;
        const QPoint b5 = g.view->visualRect(g.index(4, 1)).center();
        QTest::mousePress(g.view->viewport(), Qt::LeftButton, Qt::NoModifier, b5);
        QTest::mouseRelease(g.view->viewport(), Qt::LeftButton, Qt::NoModifier, b5);
        EXPECT_EQ(g.view->tracing(), nullptr) << c.text;
        // Stops here if nothing was written, since the next line reads through the pointer.
        ASSERT_NE(g.table.getCell(4, 1), nullptr) << c.text;
        EXPECT_EQ(std::string(g.table.getCell(4, 1)->text(true)), c.text);
        EXPECT_EQ(g.shown(4, 1), c.shown) << c.text;
    }
}

// Escape leaves the sum tool: the next click only selects.
TEST(Tracing, EscapeLeavesTheSumToolWritingNothing)
{
    GridFixture g;
    g.setText(0, 0, "1");
    g.setText(1, 0, "2");
    g.view->selectRect(XRect(0, 0, 1, 0), true);
    g.view->startSumTracing();
    ASSERT_NE(g.view->tracing(), nullptr);
    // Read once the tool is active, so the last check covers both the Escape and the click after
    // it.
    const uint32_t done = g.stack.undoCount();
    QTest::keyClick(g.view.get(), Qt::Key_Escape);
    // The tool must be gone before the click; otherwise the release on B5 would write the formula.
    EXPECT_EQ(g.view->tracing(), nullptr);
    const QPoint b5 = g.view->visualRect(g.index(4, 1)).center();
    QTest::mousePress(g.view->viewport(), Qt::LeftButton, Qt::NoModifier, b5);
    QTest::mouseRelease(g.view->viewport(), Qt::LeftButton, Qt::NoModifier, b5);
    huge::XCell* b5cell = g.table.getCell(4, 1);
    EXPECT_TRUE(!b5cell || b5cell->isEmpty());
    EXPECT_EQ(g.stack.undoCount(), done);
}

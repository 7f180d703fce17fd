// Pastes from the clipboard as Ctrl+V makes them: a paste over too many
// cells refused before its text is split (bounded time and memory), one
// text over a whole column compiled once, and a paste stopped from the
// progress window before its cells are written or in its calculation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <chrono>

#include "XCalcProgress.h"
#include "XCancel.h"
#include "XCell.h"
#include "XCellRef.h"
#include "XCellScriptItem.h"
#include "calc_progress_fixture.h"
#include "deadline.h"
#include "grid_fixture.h"
#include "peak_memory.h"

namespace {

using std::chrono::seconds;

const QString kCancelled = QString("valueError: ") + xstd::XCancel::kMessage;

// Pastes as Ctrl+V does; the report's message, "" when none.
std::string paste(GridFixture& g, XPasteMode mode = XPasteMode::all)
{
    try {
        g.view->paste(mode);
    } catch (const xstd::XExceptionItems& report) {
        return report.mess();
    }
    return "";
}

size_t cellCount(const huge::XCellTable& table)
{
    std::vector<huge::XCell*> cells;
    table.collectCells(cells, xstd::XMergedRects({xstd::XRect(0, 0, huge::XCellRef::kMaxRow, huge::XCellRef::kMaxCol)}));
    return cells.size();
}

} // namespace

// On a page that reaches the sheet's last row and column, the whole sheet
// is too many cells for one edit: a long number, ten million line breaks
// and a copied cell in every paste mode are refused with the limit's
// message, and ten million line breaks from one cell would run past the
// last row. Each is refused before anything is split or written: the
// process's peak memory grows by far less than the rows' matrix (over a
// gigabyte), and nothing changes.
TEST(Pastes, APasteOverTooManyCellsIsRefusedBeforeItsTextIsSplit)
{
    GridFixture g(xstd::XRect(0, 0, huge::XCellRef::kMaxRow, huge::XCellRef::kMaxCol));
    g.setText(2, 2, "7");
    g.view->selectRect(xstd::XRect(2, 2, 2, 2), true);
    g.view->copyToClipboard();
    auto* copied = new QMimeData;
    copied->setData("xcalc_binary", QGuiApplication::clipboard()->mimeData()->data("xcalc_binary"));
    const size_t cells = cellCount(g.table), steps = g.stack.undoCount();
    const std::string tooMany = "Too many cells to write in one edit";
    const struct
    {
        const char* what;
        std::function<void()> clip;
        bool wholeSheet;
        XPasteMode mode;
        std::string message;
    } cases[] = {
        {"a 10,000-digit number", [] { QGuiApplication::clipboard()->setText(QString(10000, '7')); }, true,
         XPasteMode::all, tooMany},
        {"10 MB of line breaks", [] { QGuiApplication::clipboard()->setText(QString(10 << 20, '\n')); }, true,
         XPasteMode::values, tooMany},
        {"10 MB of line breaks from one cell", [] { QGuiApplication::clipboard()->setText(QString(10 << 20, '\n')); },
         false, XPasteMode::all, "The pasted texts would lie outside the table"},
        {"a copied cell", [] {}, true, XPasteMode::all, tooMany},
        {"a copied cell's value", [] {}, true, XPasteMode::values, tooMany},
        {"a copied cell's formula", [] {}, true, XPasteMode::formulas, tooMany},
        {"a copied cell's style", [] {}, true, XPasteMode::styles, tooMany},
    };
    bool binary = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what).rfind("a copied", 0) == 0 && !binary) {
            QGuiApplication::clipboard()->setMimeData(copied);
            binary = true;
        }
        c.clip();
        if (c.wholeSheet)
            g.view->selectAll();
        else
            g.view->selectRect(xstd::XRect(0, 0, 0, 0), true);
        const double before = peakMb();
        {
            const Deadline deadline(c.what, seconds(20));
            EXPECT_EQ(paste(g, c.mode), c.message);
        }
        EXPECT_LT(peakMb() - before, 200.0);
        EXPECT_EQ(cellCount(g.table), cells);
        EXPECT_EQ(g.stack.undoCount(), steps);
    }
}

// A 10,000-digit number pasted over column B compiles once: the 1,025
// cells hold one pooled script and show the number; undo empties the
// column and the pool, redo brings both back.
TEST(Pastes, ANumberOverAWholeColumnIsCompiledOnce)
{
    GridFixture g;
    const QString digits(10000, '7');
    g.setText(0, 0, digits.toUtf8().constData());
    const QString shown = g.shown(0, 0);
    QGuiApplication::clipboard()->setText(digits + "\n");
    g.view->selectColumn(1);
    {
        const Deadline deadline("a number over a whole column", seconds(60));
        EXPECT_EQ(paste(g), "");
    }
    ASSERT_EQ(g.model->rowCount(), 1025);
    const huge::XCell* first = g.table.getCell(0, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->script());
    EXPECT_EQ(first->script()->count, 1025u);
    EXPECT_EQ(g.table.scriptPool().size(), 1u);
    for (int row : {0, 1, 511, 1024}) {
        EXPECT_EQ(g.table.getCell(row, 1)->text(true), std::string(digits.toStdString())) << row;
        EXPECT_EQ(g.shown(row, 1), shown) << row;
    }
    g.view->undo();
    EXPECT_EQ(g.table.getCell(1024, 1), nullptr);
    EXPECT_EQ(g.table.scriptPool().size(), 0u);
    g.view->redo();
    EXPECT_EQ(g.shown(1024, 1), shown);
    EXPECT_EQ(g.table.scriptPool().size(), 1u);
}

// "取消" in the progress window while a long formula over column B
// compiles, or while the column is written: the column stays as it was and
// the undo stack takes no step. Clicked once every cell holds the text,
// in the calculation: the cells show the stop, the step is recorded and
// undo restores.
TEST(Pastes, TheProgressWindowStopsAPasteAtEveryPhase)
{
    std::string sum = "1";
    for (int i = 0; i < 20000; ++i)
        sum += "+1";
    const std::string loop = "for (var i = 0; A1 == 2; i += 1) { }; A1 * 10";
    const struct
    {
        const char* what;
        std::string text;
        bool written;  // stopped in the calculation
    } cases[] = {
        {"while it compiles", sum, false},
        {"while it writes", std::string(1000, '3'), false},
        {"while it calculates", loop, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GridFixture g;
        g.setText(0, 0, "2");
        g.setText(4, 1, "\"kept\"");
        g.setText(4, 2, "B5 + \"!\"");
        const size_t steps = g.stack.undoCount();
        QGuiApplication::clipboard()->setText(QString::fromStdString(c.text));
        g.view->selectColumn(1);
        bool cursor = false;
        Progress progress([&](QDialog* d) {
            cursor = cursor || (QApplication::overrideCursor() &&
                                QApplication::overrideCursor()->shape() == Qt::WaitCursor);
            const huge::XCell* last = g.table.getCell(1024, 1);
            if ((last && last->text(true) == c.text) == c.written)
                clickCancel(d);
        });
        {
            const Deadline deadline(c.what, seconds(60));
            EXPECT_EQ(paste(g), "");
        }
        EXPECT_GE(progress.turns, 1);
        EXPECT_TRUE(cursor);
        EXPECT_EQ(XCalcProgress::window(), nullptr);
        EXPECT_FALSE(xstd::XCancel::requested());
        if (!c.written) {
            EXPECT_EQ(g.stack.undoCount(), steps);
            EXPECT_EQ(g.table.getCell(0, 1), nullptr);
            EXPECT_EQ(g.shown(4, 1), "kept");
            EXPECT_EQ(g.shown(4, 2), "kept!");
            continue;
        }
        EXPECT_EQ(g.stack.undoCount(), steps + 1);
        EXPECT_EQ(g.shown(0, 1), kCancelled);
        EXPECT_EQ(g.shown(4, 2), kCancelled);
        g.view->undo();
        EXPECT_EQ(g.table.getCell(0, 1), nullptr);
        EXPECT_EQ(g.shown(4, 1), "kept");
        EXPECT_EQ(g.shown(4, 2), "kept!");
    }
}

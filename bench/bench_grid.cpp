// Grid painting: a page of 100,000 cells (2,500 rows by 40 columns), each
// styled (fill, borders, bold, centred) and holding a 40-digit number, shown
// in a grid whose viewport holds about 40 x 15 cells, offscreen.
//   (a) repainting the visible area;
//   (b) scrolling down by one screen and painting the new area (the value
//       texts of the new cells are made on the way, as on a real scroll;
//       the repaint the scroll posts is flushed outside the timing).
//   (c) making current a cell whose script reads the whole sheet, a whole
//       column or a whole row, with its references marked, and painting,
//       beside a cell holding 1.
// Target: under 16 ms per frame; (c) at most 20 ms more than the cell
// holding 1. Each frame paints the whole viewport into an image
// (QWidget::grab); thread CPU times, best, median and worst are shown.
// `bench_grid c` runs (c) alone.
// `bench_grid p` times pastes of plain text from another program, as Ctrl+V
// makes them (thread CPU time, one run each): a 10,000-digit and a
// 100,000-digit number onto a whole column of a new page (1,025 cells; the
// cells must hold the number's value); the refusal of a 10,000-digit number
// onto the whole sheet of a page that reaches the sheet's last row and
// column (target: under 100 ms), and of 10 MB of line breaks there (target:
// under 100 ms, with the memory it holds at its peak a small multiple of
// the text's: the growth of the process's peak resident size is shown),
// and of those line breaks pasted from one cell, past the sheet's last row
// (one pass over the text).
// `bench_grid s` times structure edits through the window, as the menu
// makes them, on a page of 1,000,000 cells (10,000 rows of a number and 99
// formulas, each reading its left neighbour): inserting row 1, inserting
// column A and removing row 1 at the current cell A1, and removing column B
// at B1 (its 990,000 readers fail), each with its undo (Ctrl+Z) and redo
// (Ctrl+Y), from the command to the repainted viewport (thread CPU time,
// best and median of 5). Target: at most 500 ms per edit.

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "bench_timing.h"
#include "XCalcCellExtend.h"
#include "XCell.h"
#include "XCellActionSetTexts.h"
#include "XCellRef.h"
#include "XCellTable.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XUndoableAction.h"

namespace {

using Clock = std::chrono::steady_clock;

// The thread's CPU time: painting offscreen runs on this thread, so a busy
// machine does not inflate the figures.
double cpuMs() { return benchtime::threadMs(); }

constexpr int kRows = 2500, kCols = 40, kVisibleRows = 15, kColWidth = 60, kRowHeight = 24;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void report(const char* name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2], worst = ms.back();
    std::printf("%-34s best %7.2f ms  median %7.2f ms  worst %7.2f ms  (target 16 ms: %s)\n", name, ms.front(), median,
                worst, median < 16 ? "met" : "MISSED");
}

// A 40-digit number that differs from cell to cell.
std::string number(int row, int col)
{
    std::string s = std::to_string(1000000 + row * kCols + col);
    while (s.size() < 40)
        s += char('0' + (s.size() * 7 + row + col) % 10);
    return s;
}

// A page's grid over a table: its view, model and undo stack, the cells'
// formats measured with the view's font.
struct Grid
{
    explicit Grid(huge::XCellTable& table) : model(&table, nullptr)
    {
        table.setExtend(new XCalcCellExtend(view.font()));
        view.setModel(&model);
        view.setUndoableActions(&stack);
    }
    xstd::XUndoableActions stack{50};
    XCellTableView view;
    XCellTableModel model;
};

// (c) A page's grid and a viewport as above; the cells in column A, away
// from the ranges they read (a script inside its own range is a cycle).
void currentCellCases(QApplication& app)
{
    huge::XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    Grid grid(table);
    XCellTableView& view = grid.view;
    view.horizontalHeader()->setDefaultSectionSize(kColWidth);
    view.verticalHeader()->setDefaultSectionSize(kRowHeight);
    view.show();
    const QSize frame = view.size() - view.viewport()->size();
    view.resize(frame.width() + kCols * kColWidth, frame.height() + kVisibleRows * kRowHeight);
    view.setMarkReferences(true);
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"(c) current: 1", "1"},
        {"(c) current: sum(B1:B1048576)", "sum(B1:B1048576)"},
        {"(c) current: sum(A2:XFD2)", "sum(A2:XFD2)"},
        {"(c) current: sum(B1:XFD1048576)", "sum(B1:XFD1048576)"},
    };
    const int away = 40; // a cell without references
    for (int i = 0; i < int(sizeof cases / sizeof cases[0]); ++i)
        view.pushSetTextAction(3 + i, 0, cases[i].text, false);
    app.processEvents();
    double plain = 0;
    for (int i = 0; i < int(sizeof cases / sizeof cases[0]); ++i) {
        std::vector<double> ms;
        for (int k = 0; k < 21; ++k) {
            view.setCurrentIndex(grid.model.index(away, 0));
            view.viewport()->grab();
            const double t0 = cpuMs();
            view.setCurrentIndex(grid.model.index(3 + i, 0));
            view.viewport()->grab();
            ms.push_back(cpuMs() - t0);
        }
        const benchtime::Stats s = benchtime::stats(ms);
        if (i == 0)
            plain = s.median;
        std::printf("%-34s best %7.2f ms  median %7.2f ms  worst %7.2f ms", cases[i].name, s.best, s.median, s.worst);
        if (i > 0)
            std::printf("  (+%.2f ms; target at most 20 ms more: %s)", s.median - plain,
                        s.median - plain <= 20 ? "met" : "MISSED");
        std::printf("\n");
        std::fflush(stdout);
    }
}

// The process's peak resident size in MB.
double peakMb()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// A grid over the rows and columns, shown offscreen, and its undo stack.
struct PasteGrid
{
    huge::XCellTable table;
    Grid grid;
    XCellTableView& view = grid.view;
    xstd::XUndoableActions& stack = grid.stack;

    explicit PasteGrid(const xstd::XRect& main) : table(main, 4), grid(table)
    {
        view.resize(640, 420);
        view.show();
        QApplication::processEvents();
    }
    // Pastes the text as Ctrl+V does; the report's message ("" for none)
    // and the thread CPU time.
    std::string paste(const QString& text, double& ms)
    {
        QGuiApplication::clipboard()->setText(text);
        std::string message;
        const double t0 = cpuMs();
        try {
            view.paste(XPasteMode::all);
        } catch (const xstd::XExceptionItems& report) {
            message = report.mess();
        }
        ms = cpuMs() - t0;
        return message;
    }
};

void pasteCases()
{
    {
        PasteGrid g(xstd::XRect(0, 0, huge::XCellRef::kMaxRow, huge::XCellRef::kMaxCol));
        g.view.selectAll();
        double ms = 0;
        const double before = peakMb();
        const std::string breaks = g.paste(QString(10 << 20, QChar('\n')), ms);
        std::printf("%-52s %9.2f ms  peak +%.0f MB  (%s; target under 100 ms: %s)\n",
                    "refusal of 10 MB of line breaks, whole sheet", ms, peakMb() - before, breaks.c_str(),
                    ms < 100 ? "met" : "MISSED");
        g.view.selectRect(xstd::XRect(0, 0, 0, 0), true);
        const std::string fromCell = g.paste(QString(10 << 20, QChar('\n')), ms);
        std::printf("%-52s %9.2f ms  (%s; one pass over the text)\n", "refusal of 10 MB of line breaks from one cell",
                    ms, fromCell.c_str());
        g.view.selectAll();
        const std::string number = g.paste(QString(10000, QChar('7')), ms);
        std::printf("%-52s %9.2f ms  (%s; target under 100 ms: %s)\n", "refusal of a 10,000-digit number, whole sheet",
                    ms, number.c_str(), ms < 100 ? "met" : "MISSED");
        std::fflush(stdout);
    }
    for (int digits : {10000, 100000}) {
        PasteGrid g(xstd::XRect(0, 0, 1024, 256));
        g.view.selectColumn(1);
        double ms = 0;
        const std::string message = g.paste(QString(digits, QChar('7')), ms);
        const huge::XCell* last = g.table.getCell(1024, 1);
        const bool valued = last && last->valueText().size() >= size_t(digits);
        std::printf("%-52s %9.2f ms  (%s%s)\n",
                    (std::to_string(digits) + "-digit number onto a whole column (1,025 cells)").c_str(), ms,
                    message.empty() ? "pasted" : message.c_str(), valued ? "" : "; NO VALUE IN B1025");
        std::fflush(stdout);
    }
}

// The structure edits' page, filled straight into its table before the
// grid shows it (as a document opens).
void structureCases(QApplication& app)
{
    constexpr int rows = 10000, cols = 100;
    huge::XCellTable table(xstd::XRect(0, 0, 10239, 127), 4);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            huge::XCell* cell = table.getOrCreateCell(r, c);
            cell->setText_(&table, c == 0 ? std::to_string(r + 1) : huge::XCellRef(r, c - 1).toString(false) + " + 1");
            table.addCellRanges(cell);
        }
    }
    table.calcAll();
    Grid grid(table);
    XCellTableView& view = grid.view;
    view.resize(1200, 800);
    view.show();
    app.processEvents();
    view.viewport()->grab();
    const struct
    {
        const char* name;
        int (XCellTableView::*edit)();
        int col;  // of the current cell
    } cases[] = {
        {"insert row 1", &XCellTableView::insertRow, 0},
        {"insert column A", &XCellTableView::insertCol, 0},
        {"remove row 1", &XCellTableView::removeRow, 0},
        {"remove column B", &XCellTableView::removeCol, 1},
    };
    auto timed = [&](const std::function<void()>& step) {
        const double t0 = cpuMs();
        step();
        app.processEvents();
        view.viewport()->grab();
        return cpuMs() - t0;
    };
    auto line = [](const std::string& what, const benchtime::Stats& s) {
        std::printf("%-52s best %8.2f ms  median %8.2f ms  target < 500 ms %s\n", what.c_str(), s.best, s.median,
                    s.median < 500 ? "(met)" : "(MISSED)");
    };
    for (const auto& c : cases) {
        std::vector<double> done, undone, redone;
        for (int i = 0; i < 5; ++i) {
            view.setCurrentIndex(grid.model.index(0, c.col));
            app.processEvents();
            done.push_back(timed([&] { (view.*c.edit)(); }));
            undone.push_back(timed([&] { view.undo(); }));
            redone.push_back(timed([&] { view.redo(); }));
            undone.push_back(timed([&] { view.undo(); }));
        }
        line(std::string("window, 1,000,000 cells: ") + c.name, benchtime::stats(done));
        line("window, ... and its undo", benchtime::stats(undone));
        line("window, ... and its redo", benchtime::stats(redone));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "c") {
        currentCellCases(app);
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "p") {
        pasteCases();
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "s") {
        structureCases(app);
        return 0;
    }

    huge::XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    Grid grid(table);
    XCellTableView& view = grid.view;
    xstd::XUndoableActions& stack = grid.stack;

    const Clock::time_point fill0 = Clock::now();
    std::vector<std::vector<xstd::XString>> texts(kRows, std::vector<xstd::XString>(kCols));
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            texts[r][c] = number(r, c);
    stack.do_(new huge::XCellActionSetTexts(&table, xstd::XMergedRects({xstd::XRect(0, 0, kRows - 1, kCols - 1)}), texts));
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            auto* e = static_cast<XCalcCellExtend*>(view.cellExtendAt(r, static_cast<short>(c)));
            e->colors.background = (r + c) % 2 ? 0xFFF0F8FFu : 0xFFFFF8E0u;
            e->extFlags.borderTop = 1;
            e->extFlags.borderLeft = 2;
            e->extFlags.bold = (r % 3) == 0;
            e->extFlags.align = 1;
            e->colors.borderTop = 0xFF8080C0u;
            e->colors.borderLeft = 0xFF404040u;
        }
    std::printf("filled %d styled cells of 40 digits in %.0f ms\n", kRows * kCols, msSince(fill0));

    view.horizontalHeader()->setDefaultSectionSize(kColWidth);
    view.verticalHeader()->setDefaultSectionSize(kRowHeight);
    view.horizontalHeader()->setMinimumSectionSize(10);
    view.verticalHeader()->setMinimumSectionSize(10);
    view.show();
    // The viewport: 40 columns by 15 rows.
    const QSize frame = view.size() - view.viewport()->size();
    view.resize(frame.width() + kCols * kColWidth, frame.height() + kVisibleRows * kRowHeight);
    app.processEvents();
    std::printf("viewport %d x %d pixels\n", view.viewport()->width(), view.viewport()->height());

    std::vector<double> repaint, scroll;
    view.viewport()->grab(); // warm up fonts and caches
    for (int i = 0; i < 40; ++i) {
        const double t0 = cpuMs();
        view.viewport()->grab();
        repaint.push_back(cpuMs() - t0);
    }
    QScrollBar* bar = view.verticalScrollBar();
    for (int i = 0; i < 60; ++i) {
        // One frame: the scroll and one paint of the new area. The update
        // the scroll posts is flushed outside the timing, since grab has
        // already painted that frame.
        const double t0 = cpuMs();
        bar->setValue(bar->value() + bar->pageStep());
        view.viewport()->grab();
        scroll.push_back(cpuMs() - t0);
        app.processEvents();
    }
    const int firstRow = view.rowAt(0);
    std::printf("after scrolling the first visible row is %d\n", firstRow + 1);
    report("(a) repaint visible area", repaint);
    report("(b) scroll one screen and paint", scroll);
    currentCellCases(app);
    return 0;
}

// Structure edits of a large table, each against its target of 200 ms:
//   (a) inserting one row above 100,000 formula cells (every cell moves, every
//       reference is rewritten; the formulas move with the cells they read,
//       so none is calculated again), and its undo;
//   (b) removing a column of that table, and its undo;
//   (c) moving a 10,000-cell block that 100,000 formulas read;
//   (d) on a page of 1,000,000 cells (10,000 rows of a number and 99
//       formulas, each reading its left neighbour), inserting and removing
//       row 1 and column A and removing column B, each with its undo
//       and redo (target: each under 500 ms); beside them, the time to
//       calculate the whole page, and the removal of column B (which
//       calculates all but column A again) as a multiple of it; and the
//       removal of column B again on the page read back from its document
//       form, whose cells and values lie in memory as a read places them.
// The edits go through the undo stack as the grid's do; each is undone,
// redone and undone again, and the redo is shown too. Each timed step runs
// several times; the best and the median are shown (thread CPU time).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "XCell.h"
#include "XCellActionMoveRect.h"
#include "XCellActionShift.h"
#include "XCellTable.h"
#include "XException.h"
#include "XUndoableAction.h"

using namespace huge;

namespace {

int g_repeat = 7;

double nowMs() { return benchtime::threadMs(); }

using benchtime::Stats;
using benchtime::stats;

void report(const char* what, const Stats& s, double target = 200)
{
    std::printf("%-52s best %8.2f ms  median %8.2f ms  target < %.0f ms %s\n", what, s.best, s.median, target,
                s.median < target ? "(met)" : "(MISSED)");
}

// 1,000 rows: a number in column A and 100 formulas $A(r) * c beside it.
struct Page
{
    XCellTable table{xstd::XRect(0, 0, 1024, 256), 4};
    xstd::XUndoableActions undo{50};

    Page()
    {
        for (int r = 0; r < 1000; ++r) {
            put(r, 0, std::to_string(r + 1));
            for (int c = 1; c <= 100; ++c)
                put(r, c, "$A" + std::to_string(r + 1) + " * " + std::to_string(c));
        }
        table.calcAll();
    }
    void put(int row, int col, const std::string& text)
    {
        XCell* cell = table.getOrCreateCell(row, col);
        table.removeCellRanges(cell);
        cell->setText_(&table, text);
        table.addCellRanges(cell);
    }
};

// 10,000 rows: a number in column A and 99 formulas, each reading its left
// neighbour (B1 holds "A1 + 1"), as a page of a million cells is typed.
// Down the columns instead: a number in row 1 and formulas reading the cell
// above (A2 holds "A1 + 1"), typed row by row all the same.
struct BigPage
{
    static constexpr int kRows = 10000, kCols = 100;
    // As a page of the window starts; it grows as the cells are made.
    XCellTable table{xstd::XRect(0, 0, 1024, 256), 4};
    xstd::XUndoableActions undo{50};

    explicit BigPage(bool down = false)
    {
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                XCell* cell = table.getOrCreateCell(r, c);
                const bool first = down ? r == 0 : c == 0;
                cell->setText_(&table, first  ? std::to_string(down ? c + 1 : r + 1)
                                       : down ? XCellRef(r - 1, c).toString(false) + " + 1"
                                              : XCellRef(r, c - 1).toString(false) + " + 1");
                table.addCellRanges(cell);
            }
        }
        table.calcAll();
    }
};

// The same page as a user's page is: written to its document form and read
// back (its cells, texts and values allocated as a read allocates them).
struct OpenedPage
{
    XCellTable table{xstd::XRect(0, 0, 1024, 256), 4};
    xstd::XUndoableActions undo{50};

    explicit OpenedPage(const std::vector<uint8_t>& form) { table.fromVector(form, XCell::pasteAll); }
};

// Calculates the whole page, not an edit: the yardstick for an edit that
// recalculates most of it (the removal of column B).
Stats timeCalcAll(BigPage& p, const char* what)
{
    std::vector<double> took;
    for (int i = 0; i < g_repeat; ++i) {
        const double t0 = nowMs();
        p.table.calcAll();
        took.push_back(nowMs() - t0);
    }
    const Stats s = stats(took);
    std::printf("%-52s best %8.2f ms  median %8.2f ms  (reference)\n", what, s.best, s.median);
    std::fflush(stdout);
    return s;
}

// Times do, undo, redo and undo again of edits that make() creates, on the
// page. The redo and the second undo are shown as one figure each way; the
// figures of the do are returned.
template <class P, class Make>
Stats timeOn(P& p, const char* what, const char* undoWhat, Make make, double target = 200)
{
    std::vector<double> done, undone, redone;
    const auto timed = [](std::vector<double>& into, auto step) {
        // An edit that leaves error cells (column B's readers once it
        // goes) fails with their report but is done all the same.
        const double t0 = nowMs();
        try {
            step();
        } catch (const xstd::XExceptionItems&) {
        }
        into.push_back(nowMs() - t0);
    };
    for (int i = 0; i < g_repeat; ++i) {
        timed(done, [&] { p.undo.do_(make(p.table)); });
        timed(undone, [&] { p.undo.undo_(); });
        timed(redone, [&] { p.undo.redo_(); });
        timed(undone, [&] { p.undo.undo_(); });
    }
    report(what, stats(done), target);
    report(undoWhat, stats(undone), target);
    report("    ... and its redo", stats(redone), target);
    std::fflush(stdout);
    return stats(done);
}

template <class Make>
void timeEdit(const char* what, const char* undoWhat, Make make)
{
    Page p;
    timeOn(p, what, undoWhat, make);
}

// `steps` picks the edits by their keys: "ir" inserts row 1, "rr" removes
// it, "ic" inserts column A, "rc" removes column B; "ro" removes column B
// of the page read back from its document form; "ca" calculates the whole
// page, "cd" the page whose chains run down the columns.
void timeBigPage(const std::string& steps)
{
    BigPage p;
    const double target = 500;
    auto picked = [&](const char* key) { return steps.find(key) != std::string::npos; };
    if (picked("ir"))
        timeOn(p, "(d) 1,000,000 cells: insert row 1", "(d) ... and its undo",
               [](XCellTable& t) { return new XCellActionInsertRow(&t, 0, 1); }, target);
    if (picked("rr"))
        timeOn(p, "(d) 1,000,000 cells: remove row 1", "(d) ... and its undo",
               [](XCellTable& t) { return new XCellActionRemoveRow(&t, 0, 1); }, target);
    if (picked("ic"))
        timeOn(p, "(d) 1,000,000 cells: insert column A", "(d) ... and its undo",
               [](XCellTable& t) { return new XCellActionInsertCol(&t, 0, 1); }, target);
    Stats all{0, 0, 0};
    if (picked("ca"))
        all = timeCalcAll(p, "(d) 1,000,000 cells: calculate all");
    if (picked("rc")) {
        const Stats removal =
            timeOn(p, "(d) 1,000,000 cells: remove column B", "(d) ... and its undo",
                   [](XCellTable& t) { return new XCellActionRemoveCol(&t, 1, 1); }, target);
        // Column B's readers all fail and are calculated again: the removal
        // costs the page's calculation and the move, so it is shown beside
        // the calculation, measured in the same run.
        if (all.median > 0)
            std::printf("%-52s best %8.2f     median %8.2f\n", "    ... as a multiple of calculating all",
                        removal.best / all.best, removal.median / all.median);
    }
    if (picked("ro")) {
        // Read back from the document form of the page built above.
        OpenedPage opened(p.table.toVector());
        timeOn(opened, "(d) opened from its document: remove column B", "(d) ... and its undo",
               [](XCellTable& t) { return new XCellActionRemoveCol(&t, 1, 1); }, target);
    }
    if (picked("cd")) {
        BigPage down(true);
        timeCalcAll(down, "(d) 1,000,000 cells down columns: calculate all");
    }
}

}  // namespace

// Without arguments every case runs; "a" to "d" pick cases (for profiling),
// the second argument is the repeat count and the third picks (d)'s edits
// (`bench_edits d 1 rc`).
int main(int argc, char** argv)
{
    const std::string pick = argc > 1 ? argv[1] : "abcd";
    if (argc > 2)
        g_repeat = std::max(1, std::atoi(argv[2]));
    if (pick.find('a') != std::string::npos)
        timeEdit("(a) insert a row above 100,000 formula cells", "(a) ... and its undo",
                 [](XCellTable& t) { return new XCellActionInsertRow(&t, 0, 1); });
    if (pick.find('b') != std::string::npos)
        timeEdit("(b) remove column B of 100,000 formula cells", "(b) ... and its undo",
                 [](XCellTable& t) { return new XCellActionRemoveCol(&t, 1, 1); });
    if (pick.find('c') != std::string::npos)
        timeEdit("(c) move A1:A1000 that 100,000 formulas read", "(c) ... and its undo", [](XCellTable& t) {
            return new XCellActionMoveRect(&t, xstd::XMergedRects({xstd::XRect(0, 0, 999, 0)}), 0, 120,
                                           xstd::XOptions(CO_WHOLE));
        });
    if (pick.find('d') != std::string::npos)
        timeBigPage(argc > 3 ? argv[3] : "ir rr ic rc ro ca cd");
    return 0;
}

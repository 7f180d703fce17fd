// Cell engine benchmarks, each against its target:
//   (a) recalculation after editing A1 of a 10,000-cell chain A(i) = A(i-1) + 1
//       (target: above 1,000,000 cells per second);
//   (b) 100,000 cells each $A$1 * k, then an edit of A1 (same target);
//   (c) sum over a 100,000-cell range (cells per second);
//   (d) single set-text edits in a table of 100,000 formula cells
//       (target: every edit under 20 ms);
//   (e) filling 100,000 cells with one relative formula (pool sharing);
//   (f) building a chain A(i) = A(i-1) + 1 by single set-text edits, 10,000
//       cells (target: under 0.5 s) and 100,000 (target: within 15 times
//       the 10,000, growth in proportion to the length);
//   (g) one edit at the end of a 100,000-cell chain (target: under 1 ms) and
//       one at its head, which recalculates the whole chain (target: above
//       1,000,000 cells per second).
// Edits go through the set-text action on an undo stack, as the grid does.
// Each timed step runs several times; the best and the median are shown.

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "XCell.h"
#include "XCellActionSetText.h"
#include "XCellTable.h"
#include "XUndoableAction.h"

using namespace huge;

namespace {

// Timed repetitions of each step (a second argument raises it for profiling).
int g_repeat = 9;

// Times are the thread's CPU time: the engine runs on one thread, so on an
// idle machine this is the wall time, and on a shared one it leaves out the
// time other processes take.
struct Clock
{
    typedef double time_point;
    static double now() { return benchtime::threadMs(); }
};

double msSince(double t0) { return Clock::now() - t0; }

std::string name(int row, int col) { return XCellRef(row, col).toString(false); }

// A page's table with its undo stack; cells are written without undo
// records while the benchmark builds its table.
struct Page
{
    XCellTable table{xstd::XRect(0, 0, 1024, 256), 4};
    xstd::XUndoableActions undo{50};

    void put(int row, int col, const std::string& text)
    {
        XCell* cell = table.getOrCreateCell(row, col);
        table.removeCellRanges(cell);
        cell->setText_(&table, text);
        table.addCellRanges(cell);
    }
    // One edit as the grid makes it; its time in ms.
    double edit(int row, int col, const std::string& text)
    {
        const auto t0 = Clock::now();
        undo.do_(new XCellActionSetText(&table, row, col, text));
        return msSince(t0);
    }
};

using benchtime::Stats;
using benchtime::stats;

void report(const char* what, double cells, const Stats& ms, const char* target, bool met)
{
    std::printf("%-58s %9.0f cells  best %8.3f ms  median %8.3f ms  %12.0f cells/s  %s %s\n", what, cells, ms.best,
                ms.median, cells / (ms.median / 1000.0), target, met ? "(met)" : "(MISSED)");
}

void chain()
{
    const int n = 10000;
    Page p;
    p.put(0, 0, "1");
    for (int r = 1; r < n; ++r)
        p.put(r, 0, name(r - 1, 0) + " + 1");
    p.table.calcAll();
    std::vector<double> times;
    for (int i = 0; i < g_repeat; ++i)
        times.push_back(p.edit(0, 0, std::to_string(i + 2)));
    const Stats s = stats(times);
    report("(a) chain of 10,000: edit A1", n, s, "target > 1,000,000 cells/s", n / (s.median / 1000) > 1e6);
}

void absolute()
{
    const int rows = 1000, cols = 100;
    Page p;
    p.put(0, 0, "3");
    int k = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 1; c <= cols; ++c)
            p.put(r, c, "$A$1 * " + std::to_string(++k));
    }
    p.table.calcAll();
    std::vector<double> times;
    for (int i = 0; i < g_repeat; ++i)
        times.push_back(p.edit(0, 0, std::to_string(i + 5)));
    const Stats s = stats(times);
    const double cells = rows * cols + 1;
    report("(b) 100,000 cells $A$1 * k: edit A1", cells, s, "target > 1,000,000 cells/s",
           cells / (s.median / 1000) > 1e6);
}

void sumRange()
{
    const int n = 100000;
    Page p;
    for (int r = 0; r < n; ++r)
        p.put(r, 0, std::to_string(r * 7 + 1));
    p.put(0, 1, "sum(A1:A100000)");
    std::vector<double> times;
    for (int i = 0; i < g_repeat; ++i) {
        const auto t0 = Clock::now();
        p.table.calcRects(xstd::XMergedRects({xstd::XRect(0, 1, 0, 1)}));
        times.push_back(msSince(t0));
    }
    report("(c) sum over a 100,000-cell range", n, stats(times), "", true);
}

void formulaTable()
{
    // 1,000 rows of 100 cells: a number, then 99 cells each its left
    // neighbour + 1.
    const int rows = 1000, cols = 100;
    Page p;
    for (int r = 0; r < rows; ++r) {
        p.put(r, 0, std::to_string(r));
        for (int c = 1; c < cols; ++c)
            p.put(r, c, name(r, c - 1) + " + 1");
    }
    p.table.calcAll();
    std::mt19937 rng(16);
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        const int r = static_cast<int>(rng() % rows);
        const int c = i % 2 == 0 ? 0 : 1 + static_cast<int>(rng() % (cols - 1));
        const std::string text = c == 0 ? std::to_string(i) : name(r, c - 1) + " + " + std::to_string(i % 5 + 1);
        times.push_back(p.edit(r, c, text));
    }
    const Stats s = stats(times);
    std::printf("%-58s %9d cells  best %8.3f ms  median %8.3f ms  worst %8.3f ms  target every edit < 20 ms %s\n",
                "(d) 200 single edits in 100,000 formula cells", rows * cols, s.best, s.median, s.worst,
                s.worst < 20 ? "(met)" : "(MISSED)");
}

void fill()
{
    const int rows = 1000, cols = 100;
    std::vector<double> times;
    size_t items = 0;
    for (int i = 0; i < 5; ++i) {
        Page p;
        for (int r = 0; r < rows; ++r)
            p.put(r, 0, std::to_string(r));
        // B1 holds the formula; it fills the rest of B1:CW1000, each copy
        // reading the cell to its left.
        p.put(0, 1, "A1 * 2 + 1");
        const auto t0 = Clock::now();
        const xstd::XMergedRects dest({xstd::XRect(1, 1, rows - 1, 1), xstd::XRect(0, 2, rows - 1, cols)});
        p.table.copyRects(dest, xstd::XMergedRects({xstd::XRect(0, 1, 0, 1)}), xstd::XOptions(CO_WHOLE));
        p.table.calcRects(dest);
        times.push_back(msSince(t0));
        items = p.table.scriptPool().size();
    }
    char what[96];
    std::snprintf(what, sizeof what, "(e) fill 100,000 cells with one formula (%zu pooled)", items);
    report(what, double(rows) * cols - 1, stats(times), "", true);
}

// A chain of n cells built as a user types it, one set-text edit per cell;
// the total time in ms.
double buildChain(Page& p, int n)
{
    const auto t0 = Clock::now();
    p.undo.do_(new XCellActionSetText(&p.table, 0, 0, "1"));
    for (int r = 1; r < n; ++r)
        p.undo.do_(new XCellActionSetText(&p.table, r, 0, name(r - 1, 0) + " + 1"));
    return msSince(t0);
}

void chainBuild()
{
    // Fewer runs: a run of the long chain builds 100,000 cells.
    const int runs = std::max(1, std::min(g_repeat, 5));
    std::vector<double> shortRuns, longRuns;
    for (int i = 0; i < runs; ++i) {
        Page small;
        shortRuns.push_back(buildChain(small, 10000));
        Page large;
        longRuns.push_back(buildChain(large, 100000));
    }
    const Stats s = stats(shortRuns), l = stats(longRuns);
    report("(f) build a 10,000-cell chain by single edits", 10000, s, "target < 500 ms", s.median < 500);
    char target[64];
    std::snprintf(target, sizeof target, "target < 15 x 10,000 (%.1f x)", l.median / s.median);
    report("(f) build a 100,000-cell chain by single edits", 100000, l, target, l.median < 15 * s.median);
}

void chainEnds()
{
    const int n = 100000;
    Page p;
    buildChain(p, n);
    std::vector<double> tail, head;
    for (int i = 0; i < g_repeat; ++i) {
        tail.push_back(p.edit(n - 1, 0, name(n - 2, 0) + " + " + std::to_string(i + 2)));
        head.push_back(p.edit(0, 0, std::to_string(i + 2)));
    }
    const Stats t = stats(tail), h = stats(head);
    std::printf("%-58s %9d cells  best %8.3f ms  median %8.3f ms  target < 1 ms %s\n",
                "(g) chain of 100,000: edit its last cell", 1, t.best, t.median, t.median < 1 ? "(met)" : "(MISSED)");
    report("(g) chain of 100,000: edit A1", n, h, "target > 1,000,000 cells/s", n / (h.median / 1000) > 1e6);
}

}  // namespace

// Without arguments every case runs; "a" to "g" pick cases (for profiling).
int main(int argc, char** argv)
{
    const std::string pick = argc > 1 ? argv[1] : "abcdefg";
    if (argc > 2)
        g_repeat = std::max(1, std::atoi(argv[2]));
    void (*const cases[])() = {chain, absolute, sumRange, formulaTable, fill, chainBuild, chainEnds};
    for (int i = 0; i < 7; ++i) {
        if (pick.find(static_cast<char>('a' + i)) != std::string::npos)
            cases[i]();
    }
    return 0;
}

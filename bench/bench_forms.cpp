// Document and clipboard forms of the cell engine, each against its target:
//   (a) save and open a 100,000-cell table: 1,000 rows of a number and 99
//       formulas each reading its left neighbour (target: each under 200 ms);
//   (b) copy and paste a 10,000-cell block of formulas through the
//       clipboard's binary form, the paste an undoable edit that recalculates
//       (target: copy and paste together under 200 ms);
//   (c) opening 100,000 distinct formulas $A$1 * k beside opening 100,000
//       cells of one relative formula of the same shape, each beside a
//       column of 100,000 numbers (target: within 1.5 times);
//   (d) opening a column of 100,000 cells each reading the one above, whose
//       first reads the last (a stored cycle: every cell takes its error),
//       beside the same column as a chain from a number (target: within 2
//       times, and the memory the open leaves in use of the same order);
//   (e) opening a 100,000-cell table whose chains read a removed column
//       (98,000 cells fail: the open names 20 and counts the rest) beside
//       the table before the removal (target: within 1.5 times: the
//       failures' report costs less than half the open).
// Times are the thread's CPU time; each step runs several times and the
// best and the median are shown.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <malloc.h>
#include <vector>

#include "bench_timing.h"
#include "XCell.h"
#include "XCellActionSetDatas.h"
#include "XCellActionShift.h"
#include "XCellTable.h"
#include "XException.h"
#include "XUndoableAction.h"

using namespace huge;

namespace {

int g_repeat = 7;

double nowMs() { return benchtime::threadMs(); }

std::string name(int row, int col) { return XCellRef(row, col).toString(false); }

using benchtime::Stats;
using benchtime::stats;

void report(const char* what, double cells, const Stats& s, double target)
{
    std::printf("%-48s %8.0f cells  best %8.2f ms  median %8.2f ms  target < %.0f ms %s\n", what, cells, s.best,
                s.median, target, s.median < target ? "(met)" : "(MISSED)");
}

// rows x cols: a number in the first column, then formulas reading the
// cell to their left.
void fillTable(XCellTable& table, int rows, int cols, int row0 = 0, int col0 = 0)
{
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            XCell* cell = table.getOrCreateCell(row0 + r, col0 + c);
            cell->setText_(&table, c == 0 ? std::to_string(r) : name(row0 + r, col0 + c - 1) + " + 1");
            table.addCellRanges(cell);
        }
    }
    table.calcAll();
}

void saveOpen()
{
    const int rows = 1000, cols = 100;
    XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    fillTable(table, rows, cols);
    std::vector<double> saves, opens;
    size_t bytes = 0;
    for (int i = 0; i < g_repeat; ++i) {
        double t0 = nowMs();
        const std::vector<uint8_t> form = table.toVector();
        saves.push_back(nowMs() - t0);
        bytes = form.size();
        XCellTable back(xstd::XRect(0, 0, 1024, 256), 4);
        t0 = nowMs();
        back.fromVector(form, XCell::pasteAll);
        opens.push_back(nowMs() - t0);
    }
    char what[96];
    std::snprintf(what, sizeof what, "(a) save a 100,000-cell table (%zu bytes)", bytes);
    report(what, rows * cols, stats(saves), 200);
    report("(a) open it again", rows * cols, stats(opens), 200);
}

void copyPaste()
{
    const int rows = 100, cols = 100;
    std::vector<double> copies, pastes, both;
    for (int i = 0; i < g_repeat; ++i) {
        XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
        xstd::XUndoableActions undo(50);
        fillTable(table, rows, cols);
        const xstd::XMergedRects src({xstd::XRect(0, 0, rows - 1, cols - 1)});
        double t0 = nowMs();
        xstd::XMergedRects rects;
        XCellActionSetDatas::Datas blobs;
        table.loadRectsFromVector(table.saveRectsToVector(src), rects, blobs);
        const double copied = nowMs() - t0;
        t0 = nowMs();
        undo.do_(new XCellActionSetDatas(&table, xstd::XMergedRects({xstd::XRect(200, 10, 200, 10)}), rects, blobs,
                                         XCell::pasteAll));
        const double pasted = nowMs() - t0;
        copies.push_back(copied);
        pastes.push_back(pasted);
        both.push_back(copied + pasted);
    }
    report("(b) copy a 10,000-cell block", rows * cols, stats(copies), 200);
    report("(b) paste it (undoable, recalculated)", rows * cols, stats(pastes), 200);
    report("(b) copy and paste together", rows * cols, stats(both), 200);
}

// Column A holds the numbers 1 to n, column B a formula per row: the
// distinct $A$1 * k, or the one relative formula A(k) * 7.
std::vector<uint8_t> formulaColumn(int n, bool distinct)
{
    XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < 2; ++c) {
            XCell* cell = table.getOrCreateCell(r, c);
            const std::string k = std::to_string(r + 1);
            cell->setText_(&table, c == 0 ? k : distinct ? "$A$1 * " + k : "A" + k + " * 7");
            table.addCellRanges(cell);
        }
    }
    table.calcAll();
    return table.toVector();
}

void openDistinct()
{
    const int n = 100000;
    const std::vector<uint8_t> distinct = formulaColumn(n, true), relative = formulaColumn(n, false);
    std::vector<double> distinctOpens, relativeOpens;
    for (int i = 0; i < g_repeat; ++i) {
        for (const bool d : {true, false}) {
            XCellTable back(xstd::XRect(0, 0, 1024, 256), 4);
            const double t0 = nowMs();
            back.fromVector(d ? distinct : relative, XCell::pasteAll);
            (d ? distinctOpens : relativeOpens).push_back(nowMs() - t0);
        }
    }
    const Stats d = stats(distinctOpens), r = stats(relativeOpens);
    std::printf("%-48s %8d cells  best %8.2f ms  median %8.2f ms\n", "(c) open 100,000 cells of one relative formula",
                n, r.best, r.median);
    std::printf("%-48s %8d cells  best %8.2f ms  median %8.2f ms  %.2f x  target < 1.5 x %s\n",
                "(c) open 100,000 distinct formulas $A$1 * k", n, d.best, d.median, d.median / r.median,
                d.median < 1.5 * r.median ? "(met)" : "(MISSED)");
}

// A1 .. A(n), each cell reading the one above; the first reads the last
// (a cycle) or holds a number (a chain).
std::vector<uint8_t> column(int n, bool cycle)
{
    XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    for (int r = 0; r < n; ++r) {
        XCell* cell = table.getOrCreateCell(r, 0);
        cell->setText_(&table, r > 0 ? name(r - 1, 0) + " + 1" : cycle ? name(n - 1, 0) + " + 1" : "1");
        table.addCellRanges(cell);
    }
    return table.toVector();
}

// Opens the form into `back` and answers the time it took. The form's
// failing cells are reported (a stored cycle, the readers of a removed
// column) and hold their errors.
double timedOpen(XCellTable& back, const std::vector<uint8_t>& form)
{
    const double t0 = nowMs();
    try {
        back.fromVector(form, XCell::pasteAll);
    } catch (const xstd::XExceptionItems&) {
    }
    return nowMs() - t0;
}

// Heap memory in use, in MB.
double heapMb() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void openCycle()
{
    const int n = 100000;
    const std::vector<uint8_t> cyclic = column(n, true), chain = column(n, false);
    std::vector<double> cycleOpens, chainOpens;
    double cycleMb = 0, chainMb = 0;
    for (int i = 0; i < g_repeat; ++i) {
        for (const bool c : {true, false}) {
            const double before = heapMb();
            XCellTable back(xstd::XRect(0, 0, 1024, 256), 4);
            (c ? cycleOpens : chainOpens).push_back(timedOpen(back, c ? cyclic : chain));
            if (i == 0)
                (c ? cycleMb : chainMb) = heapMb() - before;
        }
    }
    const Stats cy = stats(cycleOpens), ch = stats(chainOpens);
    std::printf("%-48s %8d cells  best %8.2f ms  median %8.2f ms  %6.1f MB\n", "(d) open a 100,000-cell chain", n,
                ch.best, ch.median, chainMb);
    std::printf("%-48s %8d cells  best %8.2f ms  median %8.2f ms  %6.1f MB  %.2f x  target < 2 x %s\n",
                "(d) open a 100,000-cell stored cycle", n, cy.best, cy.median, cycleMb, cy.median / ch.median,
                cy.median < 2 * ch.median ? "(met)" : "(MISSED)");
}

// The (a) table's form, with column B removed first when asked: its
// readers fail, and every cell of their chains with them.
std::vector<uint8_t> chains(bool broken)
{
    XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    fillTable(table, 1000, 100);
    if (broken) {
        xstd::XUndoableActions undo(50);
        try {
            undo.do_(new XCellActionRemoveCol(&table, 1, 1));
        } catch (const xstd::XExceptionItems&) {
            // the first failing reader is reported; the others hold errors
        }
    }
    return table.toVector();
}

void openFailing()
{
    const std::vector<uint8_t> failing = chains(true), working = chains(false);
    std::vector<double> failingOpens, workingOpens;
    for (int i = 0; i < g_repeat; ++i) {
        for (const bool f : {true, false}) {
            XCellTable back(xstd::XRect(0, 0, 1024, 256), 4);
            (f ? failingOpens : workingOpens).push_back(timedOpen(back, f ? failing : working));
        }
    }
    const Stats fa = stats(failingOpens), wo = stats(workingOpens);
    std::printf("%-48s %8d cells  best %8.2f ms  median %8.2f ms\n", "(e) open a 100,000-cell table", 100000, wo.best,
                wo.median);
    std::printf("%-48s %8d cells  best %8.2f ms  median %8.2f ms  %.2f x  target < 1.5 x %s\n",
                "(e) open it with column B removed", 99000, fa.best, fa.median, fa.median / wo.median,
                fa.median < 1.5 * wo.median ? "(met)" : "(MISSED)");
}

}  // namespace

// Without arguments every case runs; "a" to "e" pick one (for profiling).
int main(int argc, char** argv)
{
    const std::string pick = argc > 1 ? argv[1] : "abcde";
    if (argc > 2)
        g_repeat = std::max(1, std::atoi(argv[2]));
    if (pick.find('a') != std::string::npos)
        saveOpen();
    if (pick.find('b') != std::string::npos)
        copyPaste();
    if (pick.find('c') != std::string::npos)
        openDistinct();
    if (pick.find('d') != std::string::npos)
        openCycle();
    if (pick.find('e') != std::string::npos)
        openFailing();
    return 0;
}

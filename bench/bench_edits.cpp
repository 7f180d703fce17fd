// Structure edits of a large table, each against its target of 200 ms:
//   (a) inserting one row above 100,000 formula cells (every cell moves, every
//       reference is rewritten; the formulas move with the cells they read,
//       so none is calculated again), and its undo;
//   (b) removing a column of that table, and its undo;
//   (c) moving a 10,000-cell block that 100,000 formulas read.
// The edits go through the undo stack as the grid's do. Each timed step
// runs several times; the best and the median are shown (thread CPU time).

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
#include "XUndoableAction.h"

using namespace huge;

namespace {

int g_repeat = 7;

double nowMs() { return benchtime::threadMs(); }

using benchtime::Stats;
using benchtime::stats;

void report(const char* what, const Stats& s)
{
    std::printf("%-52s best %8.2f ms  median %8.2f ms  target < 200 ms %s\n", what, s.best, s.median,
                s.median < 200 ? "(met)" : "(MISSED)");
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

// Times do and undo of edits that make() creates, alternately.
template <class Make>
void timeEdit(const char* what, const char* undoWhat, Make make)
{
    Page p;
    std::vector<double> done, undone;
    for (int i = 0; i < g_repeat; ++i) {
        double t0 = nowMs();
        p.undo.do_(make(p.table));
        done.push_back(nowMs() - t0);
        t0 = nowMs();
        p.undo.undo_();
        undone.push_back(nowMs() - t0);
    }
    report(what, stats(done));
    report(undoWhat, stats(undone));
}

}  // namespace

// Without arguments every case runs; "a" to "c" pick cases (for profiling).
int main(int argc, char** argv)
{
    const std::string pick = argc > 1 ? argv[1] : "abc";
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
    return 0;
}

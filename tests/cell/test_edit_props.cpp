// Properties of the structure edits on random small tables: do then undo
// restores the table exactly, redo after undo gives what do gave (also
// after an edit that failed), a refused edit leaves the table and its undo
// stack as they were, and no edit leaves a reference cycle in a table that
// had none.
// The seed is printed; NORIK_TEST_SEED replays a run.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "XCellActionCopyRect.h"
#include "XCellActionMoveRect.h"
#include "XCellActionShift.h"
#include "XCellActionTranspose.h"
#include "XScriptEnv.h"
#include "cell_test_util.h"
#include "cycle_oracle.h"
#include "table_snapshot.h"
#include "test_seed.h"

using namespace huge;
using celltest::Page;
using celltest::TestStyle;
using celltest::tableSnapshot;

namespace {

uint64_t testSeed()
{
    uint64_t seed = std::random_device{}() ^ (uint64_t(std::random_device{}()) << 32);
    if (const char* env = std::getenv("NORIK_TEST_SEED"))
        seed = std::strtoull(env, nullptr, 10);
    std::printf("[ seed cell edits ] NORIK_TEST_SEED=%llu\n", static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    return seed;
}

// The edits work on a block of 10 rows and 8 columns.
constexpr int kRows = 10, kCols = 8;

struct Gen
{
    std::mt19937_64 rng;
    int upTo(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
    int between(int a, int b) { return a + upTo(b - a + 1); }
    std::string cellName(bool dollars)
    {
        std::string col = XCellRef::colName(upTo(kCols)), row = std::to_string(1 + upTo(kRows));
        if (dollars && upTo(3) == 0)
            col = "$" + col;
        if (dollars && upTo(3) == 0)
            row = "$" + row;
        return col + row;
    }
    // With `wide`, also texts whose values name places (errors, a
    // reference's name or corners, a cell's script) or read more than their
    // references (a global name, a name the table lacks).
    bool wide = false;
    std::string text()
    {
        if (wide && upTo(3) == 0) {
            switch (upTo(6)) {
            case 0: return cellName(true) + " / 0";
            case 1: return "1/0";
            case 2: return "gshift + " + cellName(true);
            case 3: return cellName(true) + ":" + cellName(true) + ".name + " + cellName(true) + ".top";
            case 4: return cellName(false) + ".code";
            default: return "avg(" + cellName(true) + ":" + cellName(true) + ") + nosuch";
            }
        }
        switch (upTo(6)) {
        case 0: return std::to_string(between(-50, 50));
        case 1: return "word";
        case 2: return cellName(true);
        case 3: return "sum(" + cellName(true) + ":" + cellName(true) + ")";
        case 4: return "count(" + cellName(true) + ":" + cellName(true) + ")";
        default: return cellName(true) + " + r:1";
        }
    }
    xstd::XRect rect(int maxRows, int maxCols)
    {
        const int r = upTo(kRows), c = upTo(kCols);
        return xstd::XRect(r, c, r + upTo(maxRows), c + upTo(maxCols));
    }
};

// A table of random texts and styles; texts whose edits fail are undone.
void fill(Page& p, Gen& g)
{
    for (int i = 0; i < 30; ++i) {
        const std::string name = g.cellName(false);
        if (!p.set(name, g.text()).empty())
            p.undo.undo_();
        if (g.upTo(5) == 0) {
            const XCellRef at = celltest::at(name);
            p.table.getOrCreateCell(at.row(), at.col())->setExtend(new TestStyle(g.between(1, 9)));
        }
    }
    p.undo.clear();
}

XCellAction* randomEdit(XCellTable* t, Gen& g, std::string& what)
{
    const xstd::XRect r = g.rect(3, 3);
    const int first = g.upTo(kRows), count = g.between(1, 3);
    char buf[160];
    const int kind = g.upTo(11);
    std::snprintf(buf, sizeof buf, "kind %d rect (%d,%d,%d,%d) first %d count %d", kind, r.x1, r.y1, r.x2, r.y2,
                  first, count);
    what = buf;
    const xstd::XOptions whole{CO_WHOLE};
    switch (kind) {
    case 0: return new XCellActionInsertRow(t, first, count);
    case 1: return new XCellActionRemoveRow(t, first, count);
    case 2: return new XCellActionInsertCol(t, first, count);
    case 3: return new XCellActionRemoveCol(t, first, count);
    case 4: return new XCellActionInsertRowRect(t, r);
    case 5: return new XCellActionInsertColRect(t, r);
    case 6: return new XCellActionRemoveRowRect(t, r);
    case 7: return new XCellActionRemoveColRect(t, r);
    case 8: {
        const xstd::XRect d = g.rect(4, 4);
        what += " dest " + d.toString();
        return new XCellActionCopyRect(t, xstd::XMergedRects({r}), xstd::XMergedRects({d}), whole);
    }
    case 9: {
        const int dRow = std::max(-r.x1, g.between(-2, 2)), dCol = std::max(-r.y1, g.between(-2, 2));
        what += " by " + std::to_string(dRow) + "," + std::to_string(dCol);
        return new XCellActionMoveRect(t, xstd::XMergedRects({r}), dRow, dCol, whole);
    }
    default: return new XCellActionTranspose(t, r);
    }
}

}  // namespace

TEST(CellEditProperties, UndoRestoresAndRedoRepeats)
{
    const uint64_t seed = testSeed();
    for (int table = 0; table < 12; ++table) {
        Gen g{std::mt19937_64(seed + static_cast<uint64_t>(table))};
        Page p;
        fill(p, g);
        for (int step = 0; step < 25; ++step) {
            // Something to redo now and then, which a refused edit keeps.
            if (step > 0 && g.upTo(4) == 0) {
                ASSERT_NO_THROW(p.undo.undo_());
            }
            std::string what;
            const std::string before = tableSnapshot(p.table);
            SCOPED_TRACE("seed " + std::to_string(seed) + " table " + std::to_string(table) + " step " +
                         std::to_string(step));
            XCellAction* edit = nullptr;
            try {
                edit = randomEdit(&p.table, g, what);
            } catch (const xstd::XExceptionItems&) {
                // Refused when made: nothing changed.
                ASSERT_EQ(tableSnapshot(p.table), before) << what;
                continue;
            }
            SCOPED_TRACE(what);
            const xstd::XUndoableAction* top = p.undo.topUndo();
            const uint32_t done = p.undo.undoCount(), undone = p.undo.redoCount();
            std::string error;
            try {
                p.undo.do_(edit);
            } catch (const xstd::XExceptionItems& e) {
                error = e.mess();
            }
            const std::string after = tableSnapshot(p.table);
            EXPECT_EQ(celltest::pathText(celltest::wholeTableCycle(p.table)), "") << "a cycle is left behind";
            if (error.rfind("There is cyclic dependence: ", 0) == 0) {
                ASSERT_EQ(after, before) << "a refused edit changed the table";
                ASSERT_EQ(p.undo.topUndo(), top) << "a refused edit left a step";
                ASSERT_EQ(p.undo.undoCount(), done);
                ASSERT_EQ(p.undo.redoCount(), undone) << "a refused edit dropped what could be redone";
                continue;
            }
            ASSERT_NO_THROW(p.undo.undo_());
            ASSERT_EQ(tableSnapshot(p.table), before) << "undo after: " << error;
            // Redo makes the edit again as do made it, failing cells and all.
            ASSERT_NO_THROW(p.undo.redo_());
            ASSERT_EQ(tableSnapshot(p.table), after) << "redo after: " << error;
        }
    }
}

// The edits calculate again only the cells whose values can change (see
// XCell::isSteady); what they leave must be what calculating every cell
// again gives, whatever the cells read.
TEST(CellEditProperties, EditsLeaveWhatAFullRecalculationGives)
{
    XScriptEnv_base::initVars();  // the built-ins first: it fills only an empty table
    XScriptEnv_base::vars["gshift"] = HugeVariant(7);
    const uint64_t seed = testSeed();
    for (int table = 0; table < 12; ++table) {
        Gen g{std::mt19937_64(seed + static_cast<uint64_t>(table))};
        g.wide = true;
        Page p;
        fill(p, g);
        for (int step = 0; step < 25; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " table " + std::to_string(table) + " step " +
                         std::to_string(step));
            std::string what;
            XCellAction* edit = nullptr;
            try {
                edit = randomEdit(&p.table, g, what);
            } catch (const xstd::XExceptionItems&) {
                continue;
            }
            SCOPED_TRACE(what);
            for (int pass = 0; pass < 2; ++pass) {
                try {
                    pass == 0 ? p.undo.do_(edit) : p.undo.undo_();
                } catch (const xstd::XExceptionItems&) {
                }
                const std::string left = tableSnapshot(p.table);
                try {
                    p.table.calcRects(xstd::XMergedRects({p.table.mainRect()}));
                } catch (const xstd::XExceptionItems&) {
                }
                ASSERT_EQ(tableSnapshot(p.table), left) << (pass == 0 ? "after do" : "after undo");
            }
            try {
                p.undo.redo_();
            } catch (const xstd::XExceptionItems&) {
            }
        }
    }
}

// An error value in a recalculated cell is a value: an undo or a redo that
// puts its cells back takes its step, and the history never falls out of
// step with the table.
TEST(CellEditProperties, UndoAndRedoOverErrorCellsTakeTheirSteps)
{
    const auto undo = [](Page& p, int times) {
        for (int i = 0; i < times; ++i)
            ASSERT_NO_THROW(p.undo.undo_());
    };
    const auto redo = [](Page& p, int times) {
        for (int i = 0; i < times; ++i)
            ASSERT_NO_THROW(p.undo.redo_());
    };
    const auto push = [](Page& p, XCellAction* action) {
        try {
            p.undo.do_(action);
        } catch (const xstd::XExceptionItems&) {
        }
    };
    {
        SCOPED_TRACE("an undo whose recalculation divides by zero");
        Page p;
        p.set("A5", "1/0");
        p.set("A6", "A5 + 1");
        p.put("C1", "111");
        push(p, new XCellActionInsertRow(&p.table, 0, 1));
        p.put("B1", "7");
        push(p, new XCellActionInsertColRect(&p.table, xstd::XRect(0, 1, 0, 1)));
        const std::string last = tableSnapshot(p.table);
        undo(p, 3);
        EXPECT_EQ(p.value("C1"), "111");
        EXPECT_EQ(p.cell("B1"), nullptr);
        redo(p, 3);
        EXPECT_EQ(tableSnapshot(p.table), last);
        undo(p, 3);  // back to A5, A6 and C1
        EXPECT_EQ(p.value("C1"), "111");
        EXPECT_EQ(p.text("A6"), "A5 + 1");
        undo(p, 1);
        EXPECT_EQ(p.cell("C1"), nullptr);
        EXPECT_EQ(p.text("A6"), "A5 + 1");
    }
    {
        SCOPED_TRACE("undoing an edit read by a failing cell");
        Page p;
        p.set("C1", "1/0");
        p.set("B1", "A1 + C1");
        p.set("A1", "1");
        p.set("A1", "2");
        undo(p, 3);
        EXPECT_EQ(p.cell("A1"), nullptr);
        EXPECT_EQ(p.cell("B1"), nullptr);
        redo(p, 3);
        EXPECT_EQ(p.value("A1"), "2");
        EXPECT_EQ(p.text("B1"), "A1 + C1");
        EXPECT_FALSE(p.undo.canRedo());
    }
    {
        SCOPED_TRACE("redoing a removal that breaks a reference");
        Page p;
        p.put("A1", "1");
        p.put("A2", "2");
        p.put("A3", "3");
        p.put("B1", "A2 + 1");
        push(p, new XCellActionRemoveRow(&p.table, 1, 1));
        const std::string removed = tableSnapshot(p.table);
        undo(p, 1);
        EXPECT_EQ(p.value("B1"), "3");
        redo(p, 1);
        EXPECT_EQ(tableSnapshot(p.table), removed);
        EXPECT_EQ(p.text("B1"), "#REF# + 1");
        EXPECT_EQ(p.value("A2"), "3");
        undo(p, 1);
        EXPECT_EQ(p.value("B1"), "3");
    }
}

namespace {

// Rows 300 to 399 of a number and 14 formulas reading their left neighbour:
// whole-row edits above them rewrite most of the index, which is then
// rewritten cell by cell and built again; the block of random texts is left
// alone by them.
constexpr int kFillerTop = 300, kFillerRows = 100, kFillerCols = 15;

void addFiller(Page& p)
{
    for (int r = kFillerTop; r < kFillerTop + kFillerRows; ++r) {
        for (int c = 0; c < kFillerCols; ++c) {
            XCell* cell = p.table.getOrCreateCell(r, c);
            cell->setText_(&p.table, c == 0 ? std::to_string(r) : XCellRef(r, c - 1).toString(false) + " + 1");
            p.table.addCellRanges(cell);
        }
    }
    p.table.calcAll();
}

// The snapshot's lines of cells above row 200 (the block, wherever the
// edits moved it: each moves it by three rows at most) and every line about
// the index.
std::string blockSnapshot(const XCellTable& table)
{
    // A cell's entry may run over several lines (an error value's report);
    // the lines about the index start with their own words.
    std::string out, line;
    std::istringstream in(tableSnapshot(table));
    bool skipping = false;
    while (std::getline(in, line)) {
        const size_t bar = line.find(" | ");
        XCellRef at;
        if (bar != std::string::npos && at.parse(line.substr(0, bar)) && at.isCell())
            skipping = at.row() >= 200;
        else if (line.rfind("on a cycle: ", 0) == 0 || line.rfind("unregistered: ", 0) == 0 ||
                 line.rfind("index out of step: ", 0) == 0 || line.rfind("far references out of step: ", 0) == 0)
            skipping = false;
        if (!skipping)
            out += line + "\n";
    }
    return out;
}

}  // namespace

// The same random edits on a block of texts, alone and beside a thousand
// formulas that most whole-row and whole-column edits move with it: the
// large table rewrites most references cell by cell and builds its index
// again, the small one rewrites them one by one through the index. The
// block must end the same in both, after do, undo and redo, with errors in
// its cells and refused cycles, and the index of both in step.
TEST(CellEditProperties, EditsOfMostReferencesGiveWhatEditsOfFewGive)
{
    XScriptEnv_base::initVars();
    XScriptEnv_base::vars["gshift"] = HugeVariant(7);
    const uint64_t seed = testseed::testSeed("cell edits of many references");
    const int tables = std::getenv("NORIK_TEST_LONG") ? 200 : 4;
    for (int table = 0; table < tables; ++table) {
        Gen g{std::mt19937_64(seed + static_cast<uint64_t>(table))};
        g.wide = true;
        Page small, large;
        fill(small, g);
        Gen same{std::mt19937_64(seed + static_cast<uint64_t>(table))};
        same.wide = true;
        fill(large, same);
        addFiller(large);
        ASSERT_EQ(blockSnapshot(large.table), tableSnapshot(small.table));
        for (int step = 0; step < 20; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " table " + std::to_string(table) + " step " +
                         std::to_string(step));
            Gen twin = g;
            std::string what, twinWhat;
            XCellAction* edit = nullptr;
            XCellAction* twinEdit = nullptr;
            bool refusedSmall = false, refusedLarge = false;
            try {
                edit = randomEdit(&small.table, g, what);
            } catch (const xstd::XExceptionItems&) {
                refusedSmall = true;
            }
            try {
                twinEdit = randomEdit(&large.table, twin, twinWhat);
            } catch (const xstd::XExceptionItems&) {
                refusedLarge = true;
            }
            SCOPED_TRACE(what);
            ASSERT_EQ(refusedSmall, refusedLarge);
            if (refusedSmall)
                continue;
            std::string error, twinError;
            try {
                small.undo.do_(edit);
            } catch (const xstd::XExceptionItems& e) {
                error = e.mess();
            }
            try {
                large.undo.do_(twinEdit);
            } catch (const xstd::XExceptionItems& e) {
                twinError = e.mess();
            }
            EXPECT_EQ(error.rfind("There is cyclic dependence: ", 0) == 0,
                      twinError.rfind("There is cyclic dependence: ", 0) == 0);
            ASSERT_EQ(blockSnapshot(large.table), tableSnapshot(small.table)) << "after do: " << error;
            if (g.upTo(3) == 0 || !small.undo.canUndo() || !large.undo.canUndo())
                continue;
            ASSERT_NO_THROW(small.undo.undo_());
            ASSERT_NO_THROW(large.undo.undo_());
            ASSERT_EQ(blockSnapshot(large.table), tableSnapshot(small.table)) << "after undo";
            if (g.upTo(2) == 0)
                continue;
            ASSERT_NO_THROW(small.undo.redo_());
            ASSERT_NO_THROW(large.undo.redo_());
            ASSERT_EQ(blockSnapshot(large.table), tableSnapshot(small.table)) << "after redo";
        }
    }
}

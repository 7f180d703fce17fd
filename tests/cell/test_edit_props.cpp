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
#include <map>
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
    // With `edges`, also references at the sheet's last row or column (an
    // insertion cuts a range there or breaks a cell pushed past it) and
    // "#REF#". The ranges down to the last row lie in columns P to W ("$":
    // copies leave them there), which a page beside the block keeps empty.
    bool edges = false;
    std::string edgeText()
    {
        const std::string lastRow = std::to_string(XCellRef::kMaxRow + 1);
        const std::string lastCol = XCellRef::colName(XCellRef::kMaxCol);
        const std::string row = std::to_string(1 + upTo(kRows)), col = XCellRef::colName(upTo(kCols));
        const std::string far = XCellRef::colName(15 + upTo(8)), far2 = XCellRef::colName(15 + upTo(8));
        switch (upTo(5)) {
        case 0: return "sum($" + far + row + ":$" + far2 + lastRow + ")";
        case 1: return "count(" + cellName(true) + ":" + lastCol + row + ")";
        case 2: return col + lastRow + " + " + cellName(false);
        case 3: return "$" + lastCol + "$" + row + " + 1";
        default: return "#REF# + " + cellName(true);
        }
    }
    std::string text()
    {
        if (edges && upTo(4) == 0)
            return edgeText();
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

// Runs a step whose report (a failing cell, a stop) is part of the case.
void reported(const std::function<void()>& step)
{
    try {
        step();
    } catch (const xstd::XExceptionItems&) {
    }
}

// body(p, edit) for 25 random edits on each of 12 random tables of texts
// that also name places or read more than their references; edits refused
// when made are skipped, and the first fatal failure ends the run.
void onWideRandomEdits(const std::function<void(Page&, XCellAction*)>& body)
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
            body(p, edit);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

// Each cell's text and value, as a page opened from the table's document
// form calculates them when `fresh`.
std::string valuesOf(const XCellTable& table, bool fresh)
{
    if (fresh) {
        Page opened;
        reported([&] { opened.table.fromVector(table.toVector(), XCell::pasteAll); });
        return valuesOf(opened.table, false);
    }
    std::vector<XCell*> cells;
    table.collectCells(cells, xstd::XMergedRects({xstd::XRect(0, 0, XCellRef::kMaxRow, XCellRef::kMaxCol)}));
    std::string out;
    for (const XCell* c : cells) {
        if (c->script() || c->plainText())
            out += std::string(c->name()) + " | " + std::string(c->text(true)) + " | " +
                   std::string(c->valueText()) + "\n";
    }
    return out;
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
    onWideRandomEdits([](Page& p, XCellAction* edit) {
        for (int pass = 0; pass < 2; ++pass) {
            reported([&] { pass == 0 ? p.undo.do_(edit) : p.undo.undo_(); });
            const std::string left = tableSnapshot(p.table);
            reported([&] { p.table.calcRects(xstd::XMergedRects({p.table.mainRect()})); });
            ASSERT_EQ(tableSnapshot(p.table), left) << (pass == 0 ? "after do" : "after undo");
        }
        reported([&] { p.undo.redo_(); });
    });
}

// An undo or a redo right after its step may give the cells back the values
// they held (structure edits keep them): every value is still what a
// calculation from the texts gives, also for the texts whose values name
// places or read more than their references.
TEST(CellEditProperties, UndoAndRedoRightAfterTheirStepsGiveWhatACalculationGives)
{
    onWideRandomEdits([](Page& p, XCellAction* edit) {
        reported([&] { p.undo.do_(edit); });
        ASSERT_EQ(valuesOf(p.table, false), valuesOf(p.table, true)) << "after do";
        reported([&] { p.undo.undo_(); });
        ASSERT_EQ(valuesOf(p.table, false), valuesOf(p.table, true)) << "after undo";
        reported([&] { p.undo.redo_(); });
        ASSERT_EQ(valuesOf(p.table, false), valuesOf(p.table, true)) << "after redo";
    });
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

// A small model of one line of the sheet (column B, or row 2) near both of
// its ends: values, and owners (in column A, or row 1) of one range each
// into the line. Positions count along the line from 0 to its last, `last`.
struct EdgeModel
{
    struct Ref
    {
        int64_t owner, r1, r2;
        bool broken;
    };
    int64_t last;
    std::map<int64_t, int> values;
    std::vector<Ref> refs;

    // Cells holding something at or past `from` that `n` more would carry off the sheet.
    bool pushesOff(int64_t from, int64_t n, bool owners) const
    {
        for (const auto& v : values) {
            if (v.first >= from && v.first + n > last)
                return true;
        }
        for (const Ref& r : refs) {
            if (owners && r.owner >= from && r.owner + n > last)
                return true;
        }
        return false;
    }
    // What a spreadsheet does: places from k on move by n; a range the
    // insertion carries past the edge keeps its end there, one whose first
    // place goes past breaks.
    void insert(int64_t k, int64_t n, bool owners)
    {
        std::map<int64_t, int> moved;
        for (const auto& v : values)
            moved[v.first >= k ? v.first + n : v.first] = v.second;
        values.swap(moved);
        for (Ref& r : refs) {
            if (owners && r.owner >= k)
                r.owner += n;
            if (r.broken)
                continue;
            if (r.r1 >= k) {
                if (r.r1 + n > last) {
                    r.broken = true;
                    continue;
                }
                r.r1 += n;
            }
            if (r.r2 >= k)
                r.r2 = std::min(r.r2 + n, last);
        }
    }
    // Places k to e go; what lies past them moves back by their count; a
    // range wholly inside breaks, one reaching in shrinks to what remains.
    void remove(int64_t k, int64_t e, bool owners)
    {
        const int64_t n = e - k + 1;
        std::map<int64_t, int> moved;
        for (const auto& v : values) {
            if (v.first < k || v.first > e)
                moved[v.first > e ? v.first - n : v.first] = v.second;
        }
        values.swap(moved);
        std::vector<Ref> kept;
        for (Ref r : refs) {
            if (owners && r.owner >= k && r.owner <= e)
                continue;
            if (owners && r.owner > e)
                r.owner -= n;
            if (!r.broken) {
                if (k <= r.r1 && r.r2 <= e)
                    r.broken = true;
                else {
                    r.r1 = r.r1 < k ? r.r1 : r.r1 > e ? r.r1 - n : k;
                    r.r2 = r.r2 < k ? r.r2 : r.r2 > e ? r.r2 - n : k - 1;
                }
            }
            kept.push_back(r);
        }
        refs.swap(kept);
    }
};

}  // namespace

// Random whole and band inserts and removals near both ends of a line, with
// ranges that end on the sheet's edge, against the model: every text and
// sum, the refusals, and undo and redo restoring the table exactly.
TEST(CellEditProperties, RangesOnTheSheetsEdgeFollowInsertsAndRemovalsAsAModelSays)
{
    const uint64_t seed = testseed::testSeed("edge ranges");
    // A table with a cell near the last row spans a million rows: each of
    // its edits costs tens of milliseconds.
    const bool longRun = std::getenv("NORIK_TEST_LONG") != nullptr;
    const int tables = longRun ? 100 : 4, steps = longRun ? 25 : 10;
    for (int table = 0; table < tables; ++table) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " table " + std::to_string(table));
        std::mt19937_64 rng(seed + static_cast<uint64_t>(table));
        auto upTo = [&rng](int64_t n) { return static_cast<int64_t>(rng() % static_cast<uint64_t>(n)); };
        const bool rows = table % 2 == 0;
        EdgeModel m;
        m.last = rows ? XCellRef::kMaxRow : XCellRef::kMaxCol;
        // Near the start or near the edge.
        auto place = [&](int64_t span) { return upTo(2) ? upTo(span) : m.last - upTo(span); };
        auto name = [rows](int64_t pos, int other) {
            return rows ? XCellRef::colName(other) + std::to_string(pos + 1)
                        : XCellRef::colName(static_cast<int>(pos)) + std::to_string(other + 1);
        };
        auto refText = [&](const EdgeModel::Ref& r) {
            if (r.broken)
                return std::string("sum(#REF#)");
            return "sum(" + name(r.r1, 1) + (r.r1 == r.r2 ? std::string() : ":" + name(r.r2, 1)) + ")";
        };
        Page p;
        for (int i = 0; i < 5; ++i) {
            const int64_t at = place(12);
            if (!m.values.count(at)) {
                m.values[at] = static_cast<int>(upTo(99)) + 1;
                p.put(name(at, 1), std::to_string(m.values[at]));
            }
        }
        for (int64_t owner = 0; owner < 6; ++owner) {
            int64_t r1 = place(12), r2 = upTo(3) ? m.last : place(12);
            if (r1 > r2)
                std::swap(r1, r2);
            m.refs.push_back({owner, r1, r2, false});
            p.put(name(owner, 0), "sum(" + name(r1, 1) + ":" + name(r2, 1) + ")");
        }
        p.undo.clear();
        for (int step = 0; step < steps; ++step) {
            const bool insert = upTo(2) == 0, whole = upTo(2) == 0;
            const int64_t n = 1 + upTo(3), k = place(14), e = k + n - 1;
            SCOPED_TRACE("step " + std::to_string(step) + (insert ? " insert " : " remove ") +
                         (whole ? "whole " : "band ") + std::to_string(k) + " count " + std::to_string(n));
            const std::string before = tableSnapshot(p.table);
            XCellAction* edit = nullptr;
            std::string refused;
            try {
                const int32_t k32 = static_cast<int32_t>(k), e32 = static_cast<int32_t>(e);
                const xstd::XRect band = rows ? xstd::XRect(k32, 1, e32, 1) : xstd::XRect(1, k32, 1, e32);
                XCellTable* t = &p.table;
                if (whole && insert)
                    edit = rows ? static_cast<XCellAction*>(new XCellActionInsertRow(t, k32, int32_t(n)))
                                : new XCellActionInsertCol(t, k32, int32_t(n));
                else if (whole)
                    edit = rows ? static_cast<XCellAction*>(new XCellActionRemoveRow(t, k32, int32_t(n)))
                                : new XCellActionRemoveCol(t, k32, int32_t(n));
                else if (insert)
                    edit = rows ? static_cast<XCellAction*>(new XCellActionInsertRowRect(t, band))
                                : new XCellActionInsertColRect(t, band);
                else
                    edit = rows ? static_cast<XCellAction*>(new XCellActionRemoveRowRect(t, band))
                                : new XCellActionRemoveColRect(t, band);
            } catch (const xstd::XExceptionItems& report) {
                refused = report.mess();
            }
            std::string expected;
            if (e > m.last)
                expected = "The rows or columns lie outside the table";
            else if (insert && m.pushesOff(k, n, whole))
                expected = rows ? "Inserting would move cells past the last row"
                                : "Inserting would move cells past the last column";
            ASSERT_EQ(refused, expected);
            if (!edit) {
                ASSERT_EQ(tableSnapshot(p.table), before);
                continue;
            }
            try {
                p.undo.do_(edit);  // sums of broken ranges report their errors
            } catch (const xstd::XExceptionItems&) {
            }
            insert ? m.insert(k, n, whole) : m.remove(k, e, whole);
            for (const EdgeModel::Ref& r : m.refs) {
                const std::string owner = name(r.owner, 0);
                ASSERT_EQ(p.text(owner), refText(r)) << owner;
                if (r.broken)
                    continue;
                int64_t sum = 0;
                for (const auto& v : m.values)
                    sum += v.first >= r.r1 && v.first <= r.r2 ? v.second : 0;
                ASSERT_EQ(p.value(owner), std::to_string(sum)) << owner;
            }
            for (const auto& v : m.values)
                ASSERT_EQ(p.value(name(v.first, 1)), std::to_string(v.second));
            const std::string after = tableSnapshot(p.table);
            ASSERT_NO_THROW(p.undo.undo_());
            ASSERT_EQ(tableSnapshot(p.table), before) << "undo";
            ASSERT_NO_THROW(p.undo.redo_());
            ASSERT_EQ(tableSnapshot(p.table), after) << "redo";
        }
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

// What a saved page keeps of its cells but their styles (the test's style
// record reads nothing back): texts with their references, values, lists.
std::string savedPart(const XCellTable& table)
{
    std::vector<XCell*> cells;
    table.collectCells(cells, xstd::XMergedRects({xstd::XRect(0, 0, XCellRef::kMaxRow, XCellRef::kMaxCol)}));
    std::string out;
    for (const XCell* c : cells) {
        const std::string text = c->text(true), value = c->valueText();
        if (text.empty() && value.empty())
            continue;  // a style alone
        out += std::string(c->name()) + " | " + text + " | " + value + " |";
        for (const XCellRangeRef& r : c->rangeRefs())
            out += " " + std::to_string(r.id) + "=" + std::string(r.toString(false)) + "/" + std::to_string(r.refErrors);
        out += "\n";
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
        g.edges = table % 2 == 1;
        Page small, large;
        fill(small, g);
        Gen same{std::mt19937_64(seed + static_cast<uint64_t>(table))};
        same.wide = true;
        same.edges = g.edges;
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
            // The large table's undo moves most references back by the
            // edit's step instead of reading saved lists: it must give back
            // the whole table, the rows the block leaves out included.
            const std::string largeBefore = tableSnapshot(large.table);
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
            const bool refused = twinError.rfind("There is cyclic dependence: ", 0) == 0;
            const std::string largeAfter = tableSnapshot(large.table);
            if (g.upTo(3) == 0 || !small.undo.canUndo() || !large.undo.canUndo())
                continue;
            ASSERT_NO_THROW(small.undo.undo_());
            ASSERT_NO_THROW(large.undo.undo_());
            ASSERT_EQ(blockSnapshot(large.table), tableSnapshot(small.table)) << "after undo";
            if (!refused) {  // else the undo took back the edit before
                ASSERT_EQ(tableSnapshot(large.table), largeBefore) << "after undo";
            }
            if (g.upTo(2) == 0)
                continue;
            ASSERT_NO_THROW(small.undo.redo_());
            ASSERT_NO_THROW(large.undo.redo_());
            ASSERT_EQ(blockSnapshot(large.table), tableSnapshot(small.table)) << "after redo";
            if (!refused) {
                ASSERT_EQ(tableSnapshot(large.table), largeAfter) << "after redo";
            }
            // What the redo left saves and opens as it is.
            Page back;
            try {
                back.table.fromVector(large.table.toVector(), XCell::pasteAll);  // a cycle is reported
            } catch (const xstd::XExceptionItems&) {
            }
            ASSERT_EQ(savedPart(back.table), savedPart(large.table)) << "after save and open";
        }
    }
}

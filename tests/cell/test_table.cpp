// The cell table: storage and its bounds, registration, the levels of the
// dependency walk, cycle search and text, and recalculation that goes on
// past a failing cell.

#include <gtest/gtest.h>

#include <random>

#include "XCellRangeTree.h"
#include "cell_test_util.h"
#include "cycle_oracle.h"

using namespace huge;
using celltest::Page;
using celltest::at;

namespace {

// Cells written without the edit's checks: the way to build a table that
// holds a cycle.
void raw(Page& p, const std::string& name, const std::string& text)
{
    const XCellRef r = at(name);
    XCell* cell = p.table.getOrCreateCell(r.row(), r.col());
    p.table.removeCellRanges(cell);
    cell->setText_(&p.table, text);
    p.table.addCellRanges(cell);
}

std::map<std::string, int> levelsOf(const XCellLevels& levels)
{
    std::map<std::string, int> out;
    for (const auto& level : levels) {
        for (const XCell* c : level.second) {
            EXPECT_EQ(out.count(c->name()), 0u) << c->name() << " twice";
            out[c->name()] = level.first;
        }
    }
    return out;
}

}  // namespace

TEST(CellTable, StorageAndBounds)
{
    Page p;
    XCellTable& t = p.table;
    EXPECT_EQ(t.getCell(-1, 0), nullptr);
    EXPECT_EQ(t.getCell(0, -1), nullptr);
    EXPECT_EQ(t.getCell(5000, 5), nullptr);
    XCell* c = t.getOrCreateCell(40, 3);
    EXPECT_EQ(t.maxRow(), 40);
    EXPECT_EQ(t.maxCol(), 3);
    EXPECT_EQ(t.getOrCreateCell(40, 3), c);
    t.getOrCreateCell(2, 1);
    EXPECT_EQ(t.maxRow(), 40);
    EXPECT_EQ(c->name(), "D41");

    // Positions past row 1048576 or column AVLH are refused, wherever they come from.
    EXPECT_THROW(t.getOrCreateCell(1048576, 0), xstd::XExceptionItems);
    EXPECT_THROW(t.getOrCreateCell(0, 32768), xstd::XExceptionItems);
    EXPECT_THROW(t.getOrCreateCell(-1, 0), xstd::XExceptionItems);
    EXPECT_NE(p.set("A1", "A1048577"), "");
    // A text edit off the sheet is refused when it is made, before any step.
    for (const auto& pos : {std::make_pair(1048576, 0), std::make_pair(0, 32768), std::make_pair(-1, 0)})
        EXPECT_THROW(XCellActionSetText(&t, pos.first, pos.second, "none"), xstd::XExceptionItems);
    EXPECT_EQ(t.maxRow(), 40);
}

TEST(CellTable, RangeWalksAreBoundedByWhatIsStored)
{
    Page p;
    p.put("B2", "1");
    XCellRange whole(&p.table, nullptr, XCellRangeRef());
    ASSERT_TRUE(whole.ref.parse("A1:AVLH1048576"));
    EXPECT_EQ(whole.cells(), std::vector<XCell*>{p.cell("B2")});
    EXPECT_EQ(whole.countValues(), 1);
    // Creating every cell of a huge rectangle is refused, not attempted.
    EXPECT_THROW(whole.createCells(), xstd::XExceptionItems);
    XCellRange small(&p.table, nullptr, XCellRangeRef());
    ASSERT_TRUE(small.ref.parse("A1:B2"));
    EXPECT_EQ(small.createCells().size(), 4u);
}

TEST(CellTable, MainRectangleGrowsToCoverPlacedCells)
{
    Page p;
    p.put("B1", "A5000 + 1");  // refers outside the grid before the cell exists
    p.put("B2", "A2000 * 2");
    p.put("A2000", "21");
    p.put("A5000", "1");
    EXPECT_EQ(p.value("B2"), "42");
    EXPECT_EQ(p.value("B1"), "2");
    EXPECT_GE(p.table.mainRect().x2, 4999);
    EXPECT_EQ(p.table.mainRect().y2, 256);
    p.put("A5000", "9");
    EXPECT_EQ(p.value("B1"), "10");
}

TEST(CellTable, SetCellAndClear)
{
    Page p;
    p.put("A1", "1");
    p.put("B1", "A1 + 1");
    XCell* b1 = p.table.setCell(0, 1, nullptr);
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(p.table.getCell(0, 1), nullptr);
    EXPECT_EQ(p.indexedAt("A1"), 1u);  // its references stay for the caller to take out
    p.table.removeCellRanges(b1);
    delete b1;
    EXPECT_EQ(p.indexedAt("A1"), 0u);

    p.put("B1", "A1 + 1");
    p.table.clear();
    EXPECT_EQ(p.table.getCell(0, 0), nullptr);
    EXPECT_EQ(p.table.scriptPool().size(), 0u);
    ASSERT_NE(p.table.rangeTree(), nullptr);  // still usable
    p.undo.clear();
    p.put("A1", "2");
    p.put("B1", "A1 + 1");
    p.put("A1", "5");
    EXPECT_EQ(p.value("B1"), "6");
}

TEST(CellTable, LevelsOfTheWorkedExamples)
{
    Page p;
    p.put("A1", "1");
    p.put("B1", "A1+1");
    p.put("C1", "A1+B1");
    XCellLevels levels;
    p.table.getCalcLevels(levels, {p.cell("A1")});
    EXPECT_EQ(levelsOf(levels), (std::map<std::string, int>{{"A1", 0}, {"B1", 1}, {"C1", 2}}));

    // A chain of 20 cells seeded with its head has 20 levels of one cell.
    Page chain;
    chain.put("A1", "1");
    for (int i = 2; i <= 20; ++i)
        chain.put("A" + std::to_string(i), "A" + std::to_string(i - 1) + " + 1");
    XCellLevels steps;
    chain.table.getCalcLevels(steps, {chain.cell("A1")});
    ASSERT_EQ(steps.size(), 20u);
    for (const auto& level : steps) {
        ASSERT_EQ(level.second.size(), 1u);
        EXPECT_EQ(level.second[0]->row(), level.first);
    }
    EXPECT_EQ(chain.value("A20"), "20");
    EXPECT_TRUE(celltest::wholeTableCycle(chain.table).empty());

    // A broken reference makes no dependency.
    p.cell("C1")->ranges()->list[1].ref.addRefError(true);
    XCellLevels fromB1 = p.table.getDependCells(xstd::XMergedRects({xstd::XRect(0, 1, 0, 1)}), true);
    EXPECT_EQ(levelsOf(fromB1), (std::map<std::string, int>{{"B1", 0}}));

    Page empty;
    EXPECT_TRUE(empty.table.calcAll().empty());
}

TEST(CellTable, ARecalculationNamesEveryCellItCalculatedAndNoOther)
{
    // Readers of A1 in a pattern; the recalculation of A1 must report A1
    // and exactly them. A dense block is read off the grid, cells far apart
    // are sorted, and levels given from outside carry no walk's marks.
    // Each case also holds a cell that reads nothing beside the readers.
    struct Case
    {
        const char* what;
        std::vector<std::string> readers;
    };
    std::vector<std::string> block, holed;
    for (int r = 1; r <= 30; ++r) {
        for (const char* c : {"B", "C", "D"}) {
            block.push_back(c + std::to_string(r));
            if ((r + c[0]) % 3 != 0)
                holed.push_back(c + std::to_string(r));
        }
    }
    const std::vector<Case> cases = {
        {"a block beside A1", block},
        {"a block with holes", holed},
        {"cells far apart", {"B1", "IV1", "A1000", "IV1000", "C500"}},
        {"one column's chain", {"A2", "A3", "A4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page p;
        raw(p, "A1", "1");
        for (const std::string& name : c.readers)
            raw(p, name, "A1 + 1");
        raw(p, "E2", "7");  // beside the readers, calculated by no one
        p.table.calcAll();
        std::vector<xstd::XRect> one{xstd::XRect(0, 0, 0, 0)};
        for (const std::string& name : c.readers)
            one.emplace_back(at(name).row(), at(name).col(), at(name).row(), at(name).col());
        xstd::XMergedRects expected{one};
        expected.normalize();

        const xstd::XMergedRects seed({xstd::XRect(0, 0, 0, 0)});
        EXPECT_EQ(p.table.calcRects(seed).rects, expected.rects) << "the walk's own order";
        EXPECT_EQ(p.table.calcLevels(p.table.getDependCells(seed, true)).rects, expected.rects)
            << "levels given from outside";
    }
}

TEST(CellTable, AWalkFromAnAreaWithHolesFindsTheReadersOfItsEmptyPlaces)
{
    // Random pages, dense and sparse, whose formulas read cells and
    // ranges before them, empty places among them and places past the
    // stored rows. A walk from a random area must give each cell the
    // level of a plain search: the longest chain of references to it from
    // the area's cells and the readers of the area's places. Dense areas
    // are asked for their few empty places alone; sparse ones whole.
    constexpr int kRows = 24, kCols = 24;
    const int pages = std::getenv("NORIK_TEST_LONG") ? 2000 : 150;
    std::mt19937 rng(20261218);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto name = [](int row, int col) { return XCellRef(row, col).toString(false); };
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        Page p;
        const int fill = page % 3 == 0 ? 50 : 92;  // per cent of the places holding a cell
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col) {
                if (pick(100) >= fill)
                    continue;
                const int key = row * kCols + col;
                const auto before = [&] {
                    const int k = pick(key);
                    return name(k / kCols, k % kCols);
                };
                std::string text = std::to_string(key);
                if (key > 0 && pick(4) != 0) {
                    text = before();
                    if (pick(3) == 0)
                        text += " + " + name(kRows + pick(4), pick(kCols));  // past the stored rows
                    if (row > 0 && pick(4) == 0) {
                        const int r1 = pick(row), c1 = pick(kCols);
                        text += " + sum(" + name(r1, c1) + ":" + name(r1 + pick(row - r1), c1 + pick(kCols - c1)) + ")";
                    }
                }
                raw(p, name(row, col), text);
            }
        }
        // The plain search: a cell's readers are the registered cells whose
        // references cover its place.
        std::vector<XCell*> registered(p.table.dependCells().begin(), p.table.dependCells().end());
        const auto reads = [](const XCell* reader, int row, int col) {
            for (const XCellRange& r : *reader->ranges()) {
                if (r.ref.isCellRef() && !r.ref.isBroken() && r.ref.toRect().contains(xstd::XRect(row, col, row, col)))
                    return true;
            }
            return false;
        };
        // Every sixth area takes in the upper part of the page whole: on a
        // sparse page its empty places make too many rectangles.
        const int r1 = page % 6 ? pick(kRows + 3) : 0, c1 = page % 6 ? pick(kCols + 2) : 0;
        const int r2 = page % 6 ? r1 + pick(kRows + 4 - r1) : kRows * 2 / 3, c2 = page % 6 ? c1 + pick(kCols + 3 - c1) : kCols + 1;
        const xstd::XRect area(r1, c1, r2, c2);
        for (const bool withOwn : {true, false}) {
            SCOPED_TRACE(withOwn ? "with the area's cells" : "their readers alone");
            std::map<const XCell*, bool> in;
            for (int row = area.x1; row <= area.x2; ++row) {
                for (int col = area.y1; col <= area.y2; ++col) {
                    if (XCell* c = withOwn ? p.table.getCell(row, col) : nullptr)
                        in[c] = true;
                    for (XCell* reader : registered) {
                        if (reads(reader, row, col))
                            in[reader] = true;
                    }
                }
            }
            // References run to earlier places only: one pass in position
            // order closes the set and gives each cell its level.
            std::vector<XCell*> order(registered);
            for (const auto& entry : in)
                order.push_back(const_cast<XCell*>(entry.first));
            std::sort(order.begin(), order.end(), [](const XCell* a, const XCell* b) {
                return std::make_pair(a->row(), a->col()) < std::make_pair(b->row(), b->col());
            });
            order.erase(std::unique(order.begin(), order.end()), order.end());
            std::map<std::string, int> expected;
            std::map<const XCell*, int> level;
            for (XCell* v : order) {
                int best = -1;
                for (const auto& u : level) {
                    if (v->ranges() && reads(v, u.first->row(), u.first->col()))
                        best = std::max(best, u.second);
                }
                if (!in.count(v) && best < 0)
                    continue;
                level[v] = best + 1;
                expected[v->name()] = best + 1;
            }
            EXPECT_EQ(levelsOf(p.table.getDependCells(xstd::XMergedRects({area}), withOwn)), expected)
                << "area " << area.toString();
        }
    }
}

TEST(CellTable, CyclesAndTheirTexts)
{
    const struct { std::vector<std::pair<const char*, const char*>> cells; const char* text; } cases[] = {
        {{{"A1", "A1+1"}}, "A1->A1"},
        {{{"A1", "B1"}, {"B1", "A1"}}, "B1->A1->B1"},
        {{{"A1", "B1"}, {"B1", "C1"}, {"C1", "A1"}}, "C1->B1->A1->C1"},
        {{{"A1", "B1 + C1"}, {"B1", "A1"}, {"C1", "2"}}, "B1->A1->B1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Page p;
        for (const auto& cell : c.cells)
            raw(p, cell.first, cell.second);
        // Cells without the cycle mark: the cycle is new, and the table's
        // own search from every cell names it as the whole table's does.
        const std::vector<XCell*> path = p.table.newCycle(xstd::XMergedRects({p.table.mainRect()}));
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(XCellTable::cyclicText(path), c.text);
        EXPECT_EQ(celltest::pathText(celltest::wholeTableCycle(p.table)), c.text);
        // The walk that orders a recalculation ends and calculates each cell once.
        XCellLevels levels;
        p.table.getCalcLevels(levels, {p.cell("A1")});
        EXPECT_EQ(levelsOf(levels).count("A1"), 1u);
        // The calculation gives the cycle's cells its error and its mark;
        // the cycle is then no longer new.
        EXPECT_NO_THROW(p.table.calcAll());
        for (const XCell* cell : path) {
            EXPECT_TRUE(cell->isOnCycle()) << cell->name();
            EXPECT_EQ(std::string(cell->valueText()).rfind("valueError: There is cyclic dependence: ", 0), 0u)
                << cell->valueText();
        }
        EXPECT_TRUE(p.table.newCycle(xstd::XMergedRects({p.table.mainRect()})).empty());
    }
}

TEST(CellTable, ALongCycleIsNamedByItsFirstCellsAndItsLength)
{
    // A1 <- A2 <- ... <- A40 <- A1: the text names eight cells and the
    // length, every cell's error holds that text, and the walk costs what
    // the cycle holds.
    Page p;
    const int n = 40;
    raw(p, "A1", "A" + std::to_string(n) + " + 1");
    for (int r = 2; r <= n; ++r)
        raw(p, "A" + std::to_string(r), "A" + std::to_string(r - 1) + " + 1");
    p.table.calcAll();
    const std::string text = "A2->A3->A4->A5->A6->A7->A8->A9->...->A2 (40 cells)";
    for (int r = 1; r <= n; ++r)
        EXPECT_EQ(p.value("A" + std::to_string(r)), "valueError: There is cyclic dependence: " + text);
    p.put("A1", "5");  // broken: the chain calculates
    EXPECT_EQ(p.value("A40"), "44");
}

TEST(CellTable, AFailingCellLeavesNoOtherCellStale)
{
    Page p;
    p.put("A1", "1");
    p.put("B1", "10 / (A1 - 2)");
    p.put("C1", "A1 + 1");
    p.put("D1", "B1");
    p.put("E1", "C1 * 10");
    EXPECT_NE(p.set("A1", "2"), "");  // B1 divides by zero: the edit reports it ...
    EXPECT_EQ(p.value("C1"), "3");   // ... after every other cell is calculated
    EXPECT_EQ(p.value("E1"), "30");
    EXPECT_EQ(p.value("B1").rfind("valueError: ", 0), 0u);
    EXPECT_EQ(p.value("D1"), p.value("B1"));  // a reader of the failed cell gets its error value
    const auto* action = static_cast<XCellActionSetText*>(p.undo.topUndo());
    EXPECT_TRUE(action->changedRects().contains(xstd::XRect(0, 0, 0, 4)));
    p.undo.undo_();
    EXPECT_EQ(p.value("B1"), "-10");
    EXPECT_EQ(p.value("E1"), "20");
}

TEST(CellTable, LastUsedRowAndColumn)
{
    Page p;
    p.put("B3", "1");
    p.put("D2", "2");
    EXPECT_EQ(p.table.lastUsedRow(xstd::XRect(0, 0, 10, 10)), 2);
    EXPECT_EQ(p.table.lastUsedCol(xstd::XRect(0, 0, 10, 10)), 3);
    EXPECT_EQ(p.table.lastUsedRow(xstd::XRect(2, 0, 10, 2)), 2);  // only in its first row
    EXPECT_EQ(p.table.lastUsedRow(xstd::XRect(5, 5, 9, 9)), 0);
}

TEST(CellTable, TheLastRowAndColumnInUseAgreeWithAReadOfEveryCellAndReference)
{
    // The oracle reads every cell of the rect and every reference touching
    // it. The pages are small against their main rectangle's growth: cells
    // left empty, and ranges reaching past the rectangle, ending in it, or
    // written end first.
    std::mt19937 rng(11);
    const auto pick = [&rng](int n) { return static_cast<int32_t>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 60; ++round) {
        XCellTable table{xstd::XRect(0, 0, 15, 15), 4};
        for (int k = 0; k < 25; ++k) {
            const int32_t span = round % 2 ? 16 : 24;  // the rectangle kept or grown
            XCell* cell = table.getOrCreateCell(pick(span), pick(span));
            table.removeCellRanges(cell);
            switch (pick(3)) {
            case 0: cell->clear(); break;
            case 1: cell->setText_(&table, std::to_string(k)); break;
            default:
                cell->setText_(&table, "sum(" + XCellRef(pick(span), pick(span)).toString(false) + ":" +
                                           XCellRef(pick(48), pick(48)).toString(false) + ")");
            }
            table.addCellRanges(cell);
        }
        for (int q = 0; q < 20; ++q) {
            const int32_t x1 = pick(24), y1 = pick(24);
            const xstd::XRect rect(x1, y1, x1 + pick(q % 2 ? 30 : 8), y1 + pick(q % 2 ? 30 : 8));
            int32_t cellRow = 0, cellCol = 0, refRow = -1, refCol = -1;
            table.visitCells(rect, [&](XCell* c) {
                if (!c->isEmpty()) {
                    cellRow = std::max(cellRow, c->row());
                    cellCol = std::max<int32_t>(cellCol, c->col());
                }
            });
            std::vector<XCellRange*> refs;
            table.rangesTouching(xstd::XMergedRects({rect}), refs);
            for (const XCellRange* r : refs) {
                refRow = std::max<int32_t>(refRow, r->ref.to.row());
                refCol = std::max<int32_t>(refCol, r->ref.to.col());
            }
            SCOPED_TRACE(testing::Message() << "round " << round << ", rows " << rect.x1 << "-" << rect.x2
                                            << ", columns " << rect.y1 << "-" << rect.y2);
            EXPECT_EQ(table.lastUsedRow(rect), cellRow);
            EXPECT_EQ(table.lastUsedCol(rect), cellCol);
            EXPECT_EQ(table.lastRefEnd(rect, true), refRow);
            EXPECT_EQ(table.lastRefEnd(rect, false), refCol);
        }
    }
}

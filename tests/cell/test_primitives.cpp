// The table's edit primitives: copying, moving, tiling, saving and
// restoring cells, styles and reference lists, and transposing a block.

#include <gtest/gtest.h>

#include "XCellRangeTree.h"
#include "cell_test_util.h"
#include "table_snapshot.h"

#include <map>
#include <random>

using namespace huge;
using celltest::Page;
using celltest::TestStyle;
using celltest::styleOf;

namespace {

xstd::XMergedRects rects(std::initializer_list<xstd::XRect> list) { return xstd::XMergedRects(std::vector<xstd::XRect>(list)); }

void styled(Page& p, const std::string& name, const std::string& text, int style)
{
    p.put(name, text);
    p.cell(name)->setExtend(new TestStyle(style));
}

}  // namespace

TEST(CellPrimitives, TilingRepeatsAndCutsTheSourceBlock)
{
    Page p;
    p.put("A1", "1");
    p.put("B1", "2");
    p.put("A2", "3");
    p.put("B2", "4");
    // A 2x2 block over a 3x5 destination: rows 0, 1, 0 and columns 0, 1, 0, 1, 0.
    p.table.copyRects(rects({xstd::XRect(4, 2, 6, 6)}), rects({xstd::XRect(0, 0, 1, 1)}), xstd::XOptions(CO_WHOLE));
    const char* want[3][5] = {{"1", "2", "1", "2", "1"}, {"3", "4", "3", "4", "3"}, {"1", "2", "1", "2", "1"}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(p.table.getCell(4 + i, 2 + j)->valueText(), want[i][j]) << i << "," << j;
    }
    // Overlapping sets are refused before anything changes.
    try {
        p.table.copyRects(rects({xstd::XRect(1, 1, 2, 2)}), rects({xstd::XRect(0, 0, 1, 1)}), xstd::XOptions(CO_WHOLE));
        ADD_FAILURE() << "overlap copied";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_EQ(e.mess(), "The target and source regions cannot overlap");
        EXPECT_TRUE(e.hasExtend("srcRect"));
        EXPECT_TRUE(e.hasExtend("destRect"));
    }
    EXPECT_EQ(p.value("B2"), "4");
    EXPECT_EQ(p.table.getCell(2, 2), nullptr);
    // An empty source tiles nothing (and divides by nothing).
    p.table.copyRects(rects({xstd::XRect(10, 10, 12, 12)}), xstd::XMergedRects(), xstd::XOptions(CO_WHOLE));
    XCellExtendMap none;
    p.table.pasteExtends(rects({xstd::XRect(10, 10, 12, 12)}), none, xstd::XMergedRects(), xstd::XOptions(CO_COPY));
    EXPECT_EQ(p.table.getCell(10, 10), nullptr);
}

TEST(CellPrimitives, CopiesKeepAbsoluteReferencesWhicheverOption)
{
    for (int option : {CO_WHOLE, CO_CONTENT}) {
        SCOPED_TRACE(option);
        Page p;
        p.put("A1", "10");
        p.put("A3", "1");
        p.put("B1", "$A$1 + A1 + r:1");
        p.table.copyCell(p.cell("B1"), 2, 1, xstd::XOptions(option));
        EXPECT_EQ(p.text("B3"), "$A$1 + A3 + r:3");
        p.table.calcRects(rects({xstd::XRect(2, 1, 2, 1)}));
        EXPECT_EQ(p.value("B3"), "14");
    }
}

TEST(CellPrimitives, CopyOfAnEmptyPosition)
{
    for (int option : {CO_WHOLE, CO_CONTENT}) {
        SCOPED_TRACE(option);
        Page p;
        styled(p, "C1", "A1 + 1", 7);
        ASSERT_EQ(p.indexedAt("A1"), 1u);
        p.table.copyRects(rects({xstd::XRect(0, 2, 0, 2)}), rects({xstd::XRect(5, 5, 5, 5)}), xstd::XOptions(option));
        EXPECT_EQ(p.indexedAt("A1"), 0u);
        if (option == CO_WHOLE) {
            EXPECT_EQ(p.cell("C1"), nullptr);
        } else {
            ASSERT_NE(p.cell("C1"), nullptr);
            EXPECT_EQ(styleOf(p.cell("C1")), 7);
            EXPECT_EQ(p.text("C1"), "");
        }
    }
}

TEST(CellPrimitives, MovesCarryWhatTheirOptionSays)
{
    // The whole cell: style, state and references come along.
    Page p;
    styled(p, "B1", "A1 * 2", 3);
    p.cell("B1")->setState(XCell::isInvalid);
    p.table.moveCell(0, 1, 4, 1, xstd::XOptions(CO_WHOLE));
    EXPECT_EQ(p.cell("B1"), nullptr);
    EXPECT_EQ(styleOf(p.cell("B5")), 3);
    EXPECT_EQ(p.cell("B5")->state(), XCell::isInvalid);
    EXPECT_EQ(p.text("B5"), "A1 * 2");  // still refers to A1
    EXPECT_EQ(p.indexedAt("A1"), 1u);

    // Contents only: the source object stays, cleared, with its style; a
    // plain text moves with the rest.
    styled(p, "C1", "1 + 2", 5);
    p.table.moveCell(0, 2, 0, 3, xstd::XOptions(CO_CONTENT));
    EXPECT_EQ(styleOf(p.cell("C1")), 5);
    EXPECT_EQ(p.text("C1"), "");
    EXPECT_EQ(styleOf(p.cell("D1")), -1);
    EXPECT_EQ(p.text("D1"), "1 + 2");
    EXPECT_EQ(p.value("D1"), "3");

    // A block move visits the rows in an order that overwrites nothing.
    Page block;
    for (int r = 3; r <= 10; ++r)
        block.put("A" + std::to_string(r + 1), std::to_string(r * 11));
    block.table.moveCells(rects({xstd::XRect(3, 0, 10, 0)}), 2, 0, xstd::XOptions(CO_WHOLE));
    for (int r = 3; r <= 10; ++r)
        EXPECT_EQ(block.table.getCell(r + 2, 0)->valueText(), std::to_string(r * 11));
    EXPECT_EQ(block.table.getCell(3, 0), nullptr);
    EXPECT_EQ(block.table.getCell(4, 0), nullptr);
}

TEST(CellPrimitives, AMoveAlongTheRowsMovesEachCellAsAModelSays)
{
    // One rectangle moved sideways shifts each row as a block; the same
    // positions as one rectangle per row are moved cell by cell. Both must
    // give what a map of positions to texts gives: a source empties, its
    // destination takes its cell or is emptied, the rest stays. The main
    // rectangle grows where a cell lands past it (the page's is 257 wide,
    // some rounds narrow it).
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        Page one, two;
        std::map<std::pair<int, int>, std::string> model;
        const int base = round % 3 == 0 ? 246 : 0;
        for (Page* p : {&one, &two})
            p->put("A31", "5");
        model[{30, 0}] = "5";
        for (int r = 0; r < 5; ++r) {
            const int width = static_cast<int>(rng() % 12);
            for (int c = base; c < base + width; ++c) {
                if (rng() % 3 == 0)
                    continue;
                const std::string text =
                    rng() % 2 ? std::to_string(r * 1000 + c) : "$A$31 + " + std::to_string(c);
                const std::string name(XCellRef(r, c).toString(false));
                one.put(name, text);
                two.put(name, text);
                model[{r, c}] = text;
            }
        }
        const int r1 = static_cast<int>(rng() % 5), r2 = r1 + static_cast<int>(rng() % 3);
        const int c1 = base + static_cast<int>(rng() % 10), c2 = c1 + static_cast<int>(rng() % 6);
        int dCol = static_cast<int>(rng() % 13) - 6;
        if (c1 + dCol < 0)
            dCol = -c1;
        if (dCol == 0)
            dCol = 7;
        if (base == 0 && round % 4 == 1) {
            // Rows longer than the main rectangle (a cell that stood past
            // it is gone, its slot stays): a cell landing there grows it.
            for (Page* p : {&one, &two}) {
                for (int r = r1; r <= r2; ++r) {
                    p->put(std::string(XCellRef(r, 60).toString(false)), "1");
                    p->table.removeCell(r, 60);
                }
                p->table.setMainRect(xstd::XRect(0, 0, 1024, 10));
            }
        }
        std::vector<xstd::XRect> perRow;
        for (int r = r1; r <= r2; ++r)
            perRow.emplace_back(r, c1, r, c2);
        one.table.moveCells(rects({xstd::XRect(r1, c1, r2, c2)}), 0, dCol, xstd::XOptions(CO_WHOLE));
        two.table.moveCells(xstd::XMergedRects(perRow), 0, dCol, xstd::XOptions(CO_WHOLE));

        std::map<std::pair<int, int>, std::string> moved = model;
        for (int r = r1; r <= r2; ++r) {
            for (int c = c1; c <= c2; ++c)
                moved.erase({r, c});
        }
        for (int r = r1; r <= r2; ++r) {
            for (int c = c1; c <= c2; ++c) {
                moved.erase({r, c + dCol});
                if (model.count({r, c}))
                    moved[{r, c + dCol}] = model[{r, c}];
            }
        }
        for (Page* p : {&one, &two}) {
            std::map<std::pair<int, int>, std::string> held;
            std::vector<XCell*> cells;
            p->table.collectCells(cells, rects({xstd::XRect(0, 0, XCellRef::kMaxRow, XCellRef::kMaxCol)}));
            for (const XCell* cell : cells) {
                EXPECT_EQ(p->table.getCell(cell->row(), cell->col()), cell);
                EXPECT_TRUE(p->table.mainRect().contains(xstd::XRect(cell->row(), cell->col(), cell->row(), cell->col())));
                EXPECT_LE(cell->col(), p->table.maxCol());
                held[{cell->row(), cell->col()}] = std::string(cell->text(true));
            }
            EXPECT_EQ(held, moved) << "round " << round << " dCol " << dCol;
            const std::string table = celltest::tableSnapshot(p->table);
            EXPECT_EQ(table.find("out of step"), std::string::npos) << table;
            EXPECT_EQ(table.find("unregistered"), std::string::npos) << table;
        }
        EXPECT_EQ(one.table.maxCol(), two.table.maxCol());
        EXPECT_EQ(one.table.mainRect(), two.table.mainRect());
    }
}

TEST(CellPrimitives, SavingAndRestoring)
{
    Page p;
    p.put("A1", "1");
    p.put("B1", "A1 + 1");
    XCellMap copies;
    p.table.getCells(copies, rects({xstd::XRect(0, 0, 1, 1)}), xstd::XOptions(CO_COPY));
    EXPECT_EQ(copies.size(), 2u);
    EXPECT_NE(p.cell("B1"), nullptr);

    // New cells inside the rect are emptied by the restore, and the saved ones come back.
    p.put("A2", "9");
    p.put("B1", "5");
    p.table.restoreCells(copies, rects({xstd::XRect(0, 0, 1, 1)}), xstd::XOptions(CO_TAKE));
    EXPECT_EQ(p.cell("A2"), nullptr);
    EXPECT_EQ(p.text("B1"), "A1 + 1");
    EXPECT_EQ(p.indexedAt("A1"), 1u);
    EXPECT_EQ(copies.begin()->second, nullptr);  // handed back, the keys stay

    XCellMap taken;
    p.table.getCells(taken, rects({xstd::XRect(0, 0, 0, 1)}), xstd::XOptions(CO_TAKE));
    EXPECT_EQ(p.cell("A1"), nullptr);
    EXPECT_EQ(p.cell("B1"), nullptr);
    EXPECT_EQ(p.indexedAt("A1"), 0u);
    for (auto& e : taken)
        delete e.second;

    // Reference lists come back to their owners within the limit only.
    Page q;
    q.put("C1", "A1 + 1");
    q.put("C2", "A1 + 2");
    XCellSavedRanges lists;
    lists.save(0, 2, q.cell("C1")->ranges()->offsetted(1, 0, true));
    lists.save(1, 2, q.cell("C2")->ranges()->offsetted(1, 0, true));
    q.table.restoreRanges(lists, rects({xstd::XRect(0, 2, 0, 2)}));
    EXPECT_EQ(q.text("C1"), "A2 + 1");
    EXPECT_EQ(q.text("C2"), "A1 + 2");
    EXPECT_EQ(q.indexedAt("A2"), 1u);
}

TEST(CellPrimitives, StylesAreSavedAndTiled)
{
    Page p;
    styled(p, "A1", "1", 1);
    styled(p, "B1", "2", 2);
    XCellExtendMap saved;
    p.table.getExtends(saved, rects({xstd::XRect(0, 0, 0, 1)}), xstd::XOptions(CO_COPY));
    p.table.pasteExtends(rects({xstd::XRect(3, 0, 3, 4)}), saved, rects({xstd::XRect(0, 0, 0, 1)}),
                         xstd::XOptions(CO_COPY));
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(styleOf(p.table.getCell(3, c)), c % 2 + 1) << c;
    p.cell("A1")->setExtend(new TestStyle(9));
    p.table.setExtends(saved, rects({xstd::XRect(0, 0, 0, 2)}), xstd::XOptions(CO_TAKE));
    EXPECT_EQ(styleOf(p.cell("A1")), 1);
    EXPECT_EQ(saved.begin()->second, nullptr);
    for (auto& e : saved)
        delete e.second;
}

TEST(CellPrimitives, TransposeABlock)
{
    Page p;
    styled(p, "C1", "r:1 + 1", 4);  // (0, 2)
    p.put("A2", "\"a2\"");          // (1, 0)
    p.put("B2", "\"b2\"");          // (1, 1)
    p.table.transposeCells(xstd::XRect(0, 0, 1, 2), xstd::XOptions());
    EXPECT_EQ(p.text("A3"), "c:1 + 1");  // (2, 0); r: became c:
    EXPECT_TRUE(static_cast<const TestStyle*>(p.cell("A3")->extend())->transposed);
    EXPECT_EQ(p.value("B1"), "a2");      // (0, 1)
    EXPECT_EQ(p.value("B2"), "b2");
    EXPECT_EQ(p.cell("C1"), nullptr);
}

TEST(CellPrimitives, MainRectangle)
{
    Page p;
    const XCellRangeTree* tree = p.table.rangeTree();
    p.table.setMainRect(xstd::XRect(0, 0, 1024, 256));
    EXPECT_EQ(p.table.rangeTree(), tree);  // the same rectangle rebuilds nothing
    p.put("B1", "A1 + 1");
    p.table.setMainRect(xstd::XRect(0, 0, 2047, 300));
    EXPECT_EQ(p.table.rangeTree()->rect(), xstd::XRect(0, 0, 2047, 300));
    EXPECT_EQ(p.indexedAt("A1"), 1u);  // registered again in the new index
}

// The cell environment: references resolved through the cell's own list,
// names through the global table, which a cell script cannot change, and
// closures that outlive their cell's run.

#include <gtest/gtest.h>

#include "HugeVariant.h"
#include "XCellEnv.h"
#include "cell_test_util.h"

using namespace huge;
using celltest::Page;

TEST(CellEnv, BrokenOrMissingReferencesGiveErrorValues)
{
    Page p;
    p.put("A1", "3");
    p.put("B1", "A1");
    p.put("B2", "r:4");
    p.put("B3", "A1 + 1");
    ASSERT_EQ(p.value("B1"), "3");
    // As a removed row leaves them: the references count an invalidation.
    for (const char* name : {"B1", "B2", "B3"})
        p.cell(name)->ranges()->list[0].ref.addRefError(true);
    // The reads give error values and the calculation goes on; only the
    // addition of an error to a number fails, as it fails anywhere.
    EXPECT_THROW(p.table.calcRects(xstd::XMergedRects({xstd::XRect(0, 1, 2, 1)})), xstd::XExceptionItems);
    EXPECT_EQ(p.value("B1"), "refError:range is invalid");
    EXPECT_EQ(p.value("B2"), "valueError: range is invalid");
    EXPECT_NE(p.value("B3").find("ECellVarErrorType is not suport add(+)"), std::string::npos);
    EXPECT_EQ(p.text("B3"), "#REF# + 1");
    EXPECT_EQ(p.cell("B3")->text(false), "A1 + 1");

    // A payload whose id the list does not hold (the list was dropped).
    p.put("C1", "A1");
    XCell* c1 = p.cell("C1");
    p.table.removeCellRanges(c1);
    delete c1->swapRanges(nullptr);
    p.table.calcRects(xstd::XMergedRects({xstd::XRect(0, 2, 0, 2)}));
    EXPECT_EQ(p.value("C1"), "refError:range is invalid");
}

TEST(CellEnv, NamesResolveThroughTheGlobalTable)
{
    Page p;
    const struct { const char* text; const char* want; } cases[] = {
        {"SUM(1, 2)", "3"}, {"sum(1, 2)", "3"}, {"total", "total"}, {"a1", "a1"}, {"true", "true"},
    };
    for (const auto& c : cases) {
        p.put("A1", c.text);
        EXPECT_EQ(p.value("A1"), c.want) << c.text;
    }
}

TEST(CellEnv, ACellNeverHoldsAReferenceToAGlobal)
{
    // A text that is a global's name yields a reference to the table's
    // entry; the cell keeps the entry's value, so its next value cannot
    // land in the global table.
    Page p;
    p.put("A1", "true");
    EXPECT_FALSE(p.cell("A1")->value().isRef());
    p.put("A1", "false");
    p.put("A2", "true");
    EXPECT_EQ(p.value("A2"), "true");
}

TEST(CellEnv, CellScriptsCannotChangeGlobalsOrOtherCells)
{
    Page p;
    p.put("A1", "1");
    const struct { const char* text; const char* name; } cases[] = {
        {"sum = 1", "sum"}, {"true = 0", "true"}, {"SIN = 0", "SIN"}, {"total = 5", "total"},
        {"max += 1", "max"}, {"A1 = 5", "A1"}, {"r:3 = 1", "r:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string error = p.set("B1", c.text);
        EXPECT_NE(error.find("A cell script can't assign to"), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("'") + c.name + "'"), std::string::npos) << error;
    }
    // Nothing changed for anyone.
    p.put("C1", "sum(2, 3) + max(1, 4)");
    EXPECT_EQ(p.value("C1"), "9");
    p.put("C2", "true");
    EXPECT_EQ(p.value("C2"), "true");
    EXPECT_EQ(p.value("A1"), "1");
    // Local variables are the script's own.
    p.put("C3", "var s = 1; s += A1; s");
    EXPECT_EQ(p.value("C3"), "2");
}

TEST(CellEnv, ClosuresOutliveTheirCellAndItsRun)
{
    Page p;
    p.put("A1", "5");
    p.put("A2", "var r = A1; [x] r + x + A1");
    p.put("B1", "A2.value()(1)");
    EXPECT_EQ(p.value("B1"), "11");
    const HugeVariant kept(p.cell("A2")->value());
    ASSERT_TRUE(kept.isClosure());

    // The cells, the closure's owner among them, go; the closure still runs
    // on its own copies and reads the table as it is now.
    p.table.deleteCells(xstd::XMergedRects({xstd::XRect(0, 0, 1, 0)}));
    HugeVariant arg(10);
    EXPECT_EQ(kept.exec(&arg, 1).toString(), "10");
    p.put("A1", "7");
    HugeVariant arg2(10);
    EXPECT_EQ(kept.exec(&arg2, 1).toString(), "24");
}

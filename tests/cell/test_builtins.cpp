// The cell built-ins: aggregates over values and ranges, which skip empty
// cells wherever they stand, and the series sigma and pai over whole
// integer bounds. Results are checked against Python.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XCellEnv.h"
#include "XScriptEnv.h"
#include "cell_test_util.h"
#include "python_ref.h"

using celltest::Page;

namespace {

// One check: a cell text as the user would type it, and the value text it must show. The
// comparison is between strings, so numbers are written in decimal.
struct Case
{
    std::string text;
    std::string want;
};

// Each text replaces the last one in Z1 and must be accepted without a report, since it goes
// through put(). Formulas here must not cover Z1, or they would form a cycle.
void expectCells(Page& p, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        p.put("Z1", c.text);
        EXPECT_EQ(p.value("Z1"), c.want);
    }
}

}  // namespace

// avg drops the fraction: B1:B3 holds 1 and 2, so 3 / 2 shows 1. A literal null counts as a value,
// while an empty cell does not.
TEST(CellBuiltins, AggregatesSkipEmptyCells)
{
    Page p;
    p.put("A2", "5");
    p.put("B1", "1");
    p.put("B3", "2");
    expectCells(p, {
                       {"sum()", "0"}, {"avg()", "0"}, {"count()", "0"}, {"max()", "0"}, {"min()", "0"},
                       // An empty first cell is no error: the range's values are what it holds.
                       {"sum(A1:A2)", "5"}, {"count(A1:A2)", "1"}, {"max(A1:A2)", "5"}, {"min(A1:A2)", "5"},
                       {"avg(A1:A2)", "5"}, {"sum(7, A1:A2)", "12"},
                       {"sum(B1:B3)", "3"}, {"count(B1:B3)", "2"}, {"avg(B1:B3)", "1"}, {"max(B1:B3)", "2"},
                       {"min(B1:B3)", "1"},
                       {"sum(C1:C9)", "0"}, {"count(C1:C9)", "0"}, {"avg(C1:C9)", "0"},
                       {"max(C1:C9, 9)", "9"}, {"min(4, C1:C9)", "4"},
                       {"count(1, \"x\", A2)", "3"}, {"count(1, null)", "2"},
                       {"sum(1, 2, 3)", "6"}, {"max(3, 7, 7)", "7"}, {"max(A1:B3, 9)", "9"}, {"max(A1:B3, 4)", "5"},
                       {"SUM(B1:B3)", "3"}, {"Max(B1:B3)", "2"},
                   });
}

// An error value held in a cell makes sum fail, but count includes it. For max the order matters:
// the error stays when it comes first, and does not displace the 4 when it comes later.
TEST(CellBuiltins, ErrorsAndTextsInRanges)
{
    Page p;
    p.put("A1", "A9:B9(5, 5)");  // refError:range is invalied
    p.put("A2", "4");
    p.put("C1", "\"b\"");
    p.put("C2", "\"a\"");
    // set() rather than put(), because this edit must report an error; the cell still shows it
    // afterwards.
    EXPECT_NE(p.set("Z2", "sum(A1:A2)"), "");
    EXPECT_EQ(p.value("Z2").rfind("valueError: ", 0), 0u) << p.value("Z2");
    EXPECT_NE(p.value("Z2").find("ECellVarErrorType is not suport add(+)"), std::string::npos);
    expectCells(p, {{"count(A1:A2)", "2"}, {"max(A1:A2)", "refError:range is invalied"},
                    {"max(A2:A3, A1)", "4"}, {"count(C1:C2)", "2"}, {"max(C1:C2)", "b"}, {"min(C1:C2)", "a"}});
}

// The terms run from 3 ** 1 to 3 ** 274 - 39000117, far past 64 bits. Row 2 is negative (6561 -
// 1000003 = -993442) and is the minimum.
TEST(CellBuiltins, SumsOfBigValuesMatchPython)
{
    Page p;
    std::string py = "v = [";
    for (int i = 0; i < 40; ++i) {
        const std::string n = "3 ** " + std::to_string(i * 7 + 1) + " - " + std::to_string(i * 1000003);
        // The same expression goes to the cell and to Python, so the two lists cannot differ.
        p.put("A" + std::to_string(i + 1), n);
        py += "3 ** " + std::to_string(i * 7 + 1) + " - " + std::to_string(i * 1000003) + ", ";
    }
    py += "]\nprint(sum(v))\nprint(sum(v) // len(v))\nprint(max(v))\nprint(min(v))\n";
    const std::vector<std::string> want = pyref::lines(pyref::run(py));
    // Stops the test here if Python printed too little, before want is indexed.
    ASSERT_EQ(want.size(), 4u);
    expectCells(p, {{"sum(A1:A40)", want[0]}, {"avg(A1:A40)", want[1]}, {"max(A1:A40)", want[2]},
                    {"min(A1:A40)", want[3]}});
}

// The upper bound is included, so sigma(1, 3) pairs with range(1, 4): 1 + 4 + 9 = 14. Reversed
// bounds give 0.
TEST(CellBuiltins, SeriesUseTheirWholeBounds)
{
    Page p;
    const std::vector<std::string> want = pyref::lines(pyref::run(
        "print(sum(i * i for i in range(1, 4)))\n"
        "print(sum(range(2**32, 2**32 + 3)))\n"
        "print(sum(range(-2**40, -2**40 + 2)))\n"
        "import math\nprint(math.prod(range(1, 5)))\n"
        "print(math.prod(range(2**64, 2**64 + 3)))\n"));
    ASSERT_EQ(want.size(), 5u);
    expectCells(p, {
                       {"sigma(1, 3, [x] x * x)", want[0]},
                       {"sigma(3, 1, [x] x * x)", "0"},
                       {"sigma(1, 3)", "0"},
                       {"sigma(1, 3, sin)", "0"},
                       {"pai(1, 4, [x] x)", want[3]},
                       {"pai(1, 4)", "0"},
                       // Bounds past 32 bits are taken whole, not cut to their low bits.
                       {"sigma(2 ** 32, 2 ** 32 + 2, [x] x)", want[1]},
                       {"sigma(0 - 2 ** 40, 1 - 2 ** 40, [x] x)", want[2]},
                       {"pai(2 ** 64, 2 ** 64 + 2, [x] x)", want[4]},
                   });
}

// Ranges end at column Y to leave out Z1, which holds the formula. That is still 25 * 1048576
// positions with two stored values.
TEST(CellBuiltins, RangeWalkersTouchOnlyStoredCells)
{
    // A walk over every position of these rectangles would not finish.
    Page p;
    p.put("A1", "1");
    p.put("A7", "6");
    expectCells(p, {{"sum(A1:A1048576)", "7"}, {"count(A1:Y1048576)", "2"}, {"max(A1:Y1048576)", "6"},
                    {"avg(A1:Y1048576)", "3"}});
}

TEST(CellBuiltins, RegisteredOncePerProcess)
{
    Page p;
    p.put("A1", "1");  // the first cell environment registers the built-ins
    huge::HugeVariant* sum = huge::XScriptEnv_base::vars.count("sum") ? &huge::XScriptEnv_base::vars["sum"] : nullptr;
    ASSERT_NE(sum, nullptr);
    // The variables are shared by the whole process, so the built-in is kept here and put back
    // below for later tests.
    const huge::HugeVariant saved = *sum;
    *sum = huge::HugeVariant(42);  // as a plain script may
    p.put("B1", "sum");
    EXPECT_EQ(p.value("B1"), "42");  // a later cell environment registers nothing again
    *sum = saved;
    p.put("B1", "sum(5, 6)");
    EXPECT_EQ(p.value("B1"), "11");
}

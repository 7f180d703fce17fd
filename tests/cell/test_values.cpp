// The range value and the cell error value: what scripts compute with a
// reference, the range call and members, and how errors print, convert and
// compare; copies of a cell's integer against Python.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "HugeInteger.h"
#include "HugeMethodList.h"
#include "HugeVariant.h"
#include "XCellVarError.h"
#include "XCellVarRange.h"
#include "cell_test_util.h"
#include "python_ref.h"
#include "stop_request.h"

using namespace huge;
using celltest::Page;

TEST(CellErrorValue, PrintsConvertsAndCompares)
{
    EXPECT_EQ(XCellVarError::make(refError, "range is invalied").toString(), "refError:range is invalied");
    EXPECT_EQ(XCellVarError::make(valueError, "x").toString(), "valueError: x");
    EXPECT_EQ(XCellVarError::make(static_cast<ECellVarErrorType>(7), "x").toString(), "unknownError: x");
    HugeVariant cleared = XCellVarError::make(refError, "x");
    cleared.kind()->clear();
    EXPECT_EQ(cleared.kind()->toString(), "noerror");
    EXPECT_TRUE(cleared.isNull());

    const HugeVariant ref = XCellVarError::make(refError, "r");
    const HugeVariant val = XCellVarError::make(valueError, "v");
    EXPECT_EQ(ref.asType(VT_BOOL).toString(), "true");
    EXPECT_EQ(ref.asType(VT_INT).toString(), "2");
    EXPECT_EQ(ref.asType(VT_FLOAT).asDouble(), 2.0);
    EXPECT_EQ(ref.asType(VT_STRING).toString(), "refError:r");
    EXPECT_THROW(ref.asType(VT_TIME), std::runtime_error);

    EXPECT_TRUE(ref == XCellVarError::make(refError, "other text"));
    EXPECT_TRUE(ref > val);
    EXPECT_FALSE(ref < val);
    const HugeVariant two(2);
    EXPECT_FALSE(ref == two);
    EXPECT_TRUE(ref != two);
    EXPECT_FALSE(ref > two);
    EXPECT_FALSE(ref < two);
    EXPECT_FALSE(two == ref);
    try {
        (void)(ref + two);
        ADD_FAILURE() << "an error added";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ECellVarErrorType is not suport add(+)");
    }
}

TEST(CellRangeValue, ActsAsTheReferencedValue)
{
    Page p;
    p.put("A1", "3");
    p.put("A2", "2 ** 70");
    p.put("A3", "-4");
    const struct { const char* text; const char* want; } cases[] = {
        {"A1 + 1", "4"},
        {"1 - A1", "-2"},
        {"A5 + 5", "5"},  // an empty cell acts as null
        {"A1 * A2", "3541774862152233910272"},
        {"A2 >> 60", "1024"},
        {"-A1", "-3"},
        {"A1 == 3", "true"},
        {"A1 < A2", "true"},
        {"A1 ^| 5", "6"},
        {"A1", "3"},
        {"r:7 + c:2", "9"},
        {"A1.value() + 1", "4"},
        {"A1.hex()", "0x3"},
        // abs and sqrt answer as the cell's value does, never with nothing:
        // an empty cell is the integer 0 to them, as to sin
        {"abs(A3)", "4"},
        {"sqrt(A2)", "34359738368"},
        {"sqrt(A3)", "2i"},
        {"abs(A5)", "0"},
        {"sqrt(A5)", "0"},
        {"abs(A5).typeName", "HugeInteger"},
        {"sqrt(A5).typeName", "HugeInteger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        p.put("C1", c.text);
        EXPECT_EQ(p.value("C1"), c.want);
    }
}

TEST(CellRangeValue, CallAndMembers)
{
    Page p;
    p.put("B2", "22");
    p.put("C5", "35");
    p.put("A1", "\"x\"");
    const struct { const char* text; const char* want; } cases[] = {
        {"A1:B2(1, 1)", "22"},
        {"A1:C5(4, 2)", "35"},
        {"A1:C5(r:4, c:2)", "35"},
        {"A1:C5(c:2, r:4)", "35"},
        {"A1:B2(0, 1)", ""},  // an empty position reads null
        {"A1:B2(0, 2)", "refError:range is invalied"},
        {"A1:B2(-1, 0)", "refError:range is invalied"},
        {"A1:B2(2 ** 80, 0)", "refError:range is invalied"},
        {"A1:B2(1)", "valueError: here should 2 args"},
        {"A1:C5.height()", "5"},
        {"A1:C5.width()", "3"},
        {"A1:C5.top()", "0"},
        {"A1:C5.right()", "2"},
        {"A1:C5.name()", "A1:C5"},
        {"B2.text()", "22"},
        {"D9.text()", ""},
        {"B2.code()", "22"},
        {"D9.code()", ""},
        {"r:5.name()", "r:5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        p.put("E1", c.text);
        EXPECT_EQ(p.value("E1"), c.want);
    }
}

// Every method name of the engine's list on range values (a cell of each
// kind, an empty cell, a block, a cell whose value is an error, a broken
// reference), without an argument and with one of a few: each call gives a
// value or a report with a message, never a crash or an exception of
// another type. A call that runs past its time is stopped.
TEST(CellRangeValue, EveryMethodGivesAValueOrAnError)
{
    Page p;
    const char* const cells[][2] = {
        {"A1", "2 ** 64"}, {"A2", "imag(1, -1)"}, {"A3", "mod(3, 7)"}, {"A4", "time(2024, 5, 6)"},
        {"A5", "\"abc\""}, {"A6", "\"abc\".data"}, {"A7", "-0.5"}, {"B1", "1 / 0"},
    };
    for (const auto& c : cells)
        p.set(c[0], c[1]);
    std::vector<std::pair<std::string, HugeVariant>> ranges;
    for (const char* name : {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A9", "B1", "A1:B7", "r:1", "c:1"}) {
        XCellRangeRef ref;
        ASSERT_TRUE(ref.parse(name)) << name;
        ranges.emplace_back(name, XCellVarRange::make(XCellRange(&p.table, nullptr, ref)));
    }
    XCellRangeRef broken;
    ASSERT_TRUE(broken.parse("A1"));
    broken.addRefError(true);
    ranges.emplace_back("#REF#", XCellVarRange::make(XCellRange(&p.table, nullptr, broken)));
    const HugeVariant args[] = {HugeVariant(0), HugeVariant(-1), HugeVariant(3), HugeVariant(HugeInteger(1) << 64),
                                HugeVariant(""), HugeVariant(1.5)};

    int values = 0, errors = 0;
    for (const std::string& method : HugeMethodList::all()) {
        for (const auto& range : ranges) {
            for (int a = -1; a < int(sizeof args / sizeof args[0]); ++a) {
                const std::string what = range.first + "." + method + (a < 0 ? "" : "(" + args[a].toString() + ")");
                StopAtTurn stop(4);
                try {
                    const HugeVariant v = range.second.callMethod(method, a < 0 ? nullptr : &args[a], a < 0 ? 0 : 1);
                    (void)v.toString();
                    ++values;
                } catch (const xstd::XExceptionItems& report) {
                    EXPECT_FALSE(report.toString().empty()) << what;
                    ++errors;
                } catch (const std::exception& e) {
                    EXPECT_NE(std::string(e.what()), "") << what;
                    EXPECT_EQ(std::string(e.what()).find("the range has no member"), std::string::npos) << what;
                    ++errors;
                } catch (...) {
                    ADD_FAILURE() << what << ": an exception of an unknown type";
                }
            }
        }
    }
    EXPECT_GT(values, 0);
    EXPECT_GT(errors, 0);
}

// A formula that copies a cell's integer and changes its copy (the copy
// shares the cell's limbs until then) leaves the cell and every other cell
// that reads it as they were, through an edit of the cell, undo and redo.
TEST(CellRangeValue, CopiesOfACellsIntegerAreIndependent)
{
    const std::vector<std::string> want = pyref::lines(pyref::run(
        "for a in (2 ** 300 + 1, 2 ** 301):\n"
        "    print(a); print(a + 3); print(a); print(a - 5)\n"));
    ASSERT_EQ(want.size(), 8u);
    Page p;
    p.put("A1", "2 ** 300 + 1");
    p.put("B1", "var x = A1; for (var i = 0; i < 3; i += 1) { x += 1; } x");
    p.put("C1", "A1");
    p.put("D1", "var y = C1; var z = y; z -= 5; y = z; y");
    auto expectRow = [&](size_t first) {
        EXPECT_EQ(p.value("A1"), want[first]);
        EXPECT_EQ(p.value("B1"), want[first + 1]);
        EXPECT_EQ(p.value("C1"), want[first + 2]);
        EXPECT_EQ(p.value("D1"), want[first + 3]);
    };
    expectRow(0);
    p.put("A1", "2 ** 301");
    expectRow(4);
    p.undo.undo_();
    expectRow(0);
    p.undo.redo_();
    expectRow(4);
}

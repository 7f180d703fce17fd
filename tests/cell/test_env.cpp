// The cell environment: references resolved through the cell's own list,
// names through the global table, which a cell script cannot change, and
// closures that outlive their cell's run.

#include <gtest/gtest.h>

#include "HugeVariant.h"
#include "XCellActionShift.h"
#include "XCellEnv.h"
#include "XScriptRunner.h"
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

// The interpreter keeps a formula's decoded instructions for all its cells
// and asks the environment for the names at every run: each cell must read
// its own cells, as reading every instruction from its bytes gives. Every
// value and every report (with positions) is compared, the formulas shared
// by a column and the failures among them included.
TEST(CellEnv, DecodedInstructionsReadEachCellsOwnNames)
{
    const char* formulas[] = {
        "A# + 1", "A# * B# - 2", "B# / A#", "A# - C#", "sum(A#:B#) + max(A#, 2) * abs(-B#)",
        "var s = 0; for (var i = 0; i < 4; i += 1) { s += A# * i + B#; } s",
        "iif(A# > 2, B#, 'small') + A#", "var f = [x] x * A# + B#; f(2) + f(B#)", "A# + B# + C# + #REF#",
        "A# < B#", "A# == B# || B# > 3", "A# + 'x' + B#", "pi + A#", "B# % A#", "A$1 * B#",
        // A failed cell met by the first instruction, on either side.
        "2 - B#", "A# ** 2", "#REF# * A#", "'t' / B#",
    };
    // The formula as row r (from 1) reads it.
    const auto placed = [](std::string text, int r) {
        for (size_t k; (k = text.find('#')) != std::string::npos && text.compare(k, 5, "#REF#") != 0;)
            text.replace(k, 1, std::to_string(r));
        return text;
    };
    const auto outcomes = [&formulas, &placed](bool cached) {
        XScriptRunner::setInstructionCache(cached);
        Page p;
        const char* a[] = {"1", "-4", "0", "2 ** 70", "'text'", "0.5", "1 / 0", "3"};
        const char* b[] = {"7", "0", "-2", "A2 ** 3", "2", "i", "'b'", "1 / 0"};
        const int rows = sizeof a / sizeof a[0];
        for (int r = 0; r < rows; ++r) {
            p.set("A" + std::to_string(r + 1), a[r]);  // failures too
            p.set("B" + std::to_string(r + 1), b[r]);
        }
        // A column per formula, filled down as the user copies it.
        std::string all;
        for (size_t f = 0; f < sizeof formulas / sizeof formulas[0]; ++f) {
            const XCellRef first(0, static_cast<int32_t>(f) + 3);
            for (int r = 0; r < rows; ++r) {
                const XCellRef at(r, first.col());
                p.set(at.toString(false), placed(formulas[f], r + 1));
            }
            // They are cells of one formula: one program for the column.
            EXPECT_EQ(p.table.getCell(0, first.col())->script().item(),
                      p.table.getCell(rows - 1, first.col())->script().item())
                << formulas[f];
        }
        try {
            p.table.calcAll();
        } catch (const xstd::XExceptionItems&) {
            // the failures' first report; each cell keeps its own
        }
        for (size_t f = 0; f < sizeof formulas / sizeof formulas[0]; ++f) {
            for (int r = 0; r < rows; ++r) {
                const XCell* c = p.table.getCell(r, static_cast<int32_t>(f) + 3);
                all += std::string(formulas[f]) + " @" + std::to_string(r + 1) + ": " +
                       (c ? std::string(c->value().toString()) : std::string("(none)")) + "\n";
            }
        }
        XScriptRunner::setInstructionCache(true);
        return all;
    };
    const std::string plain = outcomes(false);
    EXPECT_EQ(outcomes(true), plain);
    // The columns did not all fail alike: the rows read their own cells.
    EXPECT_NE(plain.find("A# + 1 @2: -3"), std::string::npos) << plain;
    EXPECT_NE(plain.find("A# + 1 @4: 1180591620717411303425"), std::string::npos) << plain;
}

// Cells whose first instruction reads failed cells are answered without a
// run, the most of them from the refusal the last such operation met. Every
// value and report must be the one the byte path gives, which runs each
// cell: here for operations of every kind, literals of every kind on either
// side (an empty text on the left acts as null and is not refused), a name
// reading a sound cell beside a failed one, and failures of different
// kinds, down columns of one formula each and after a removed column breaks
// their chains.
TEST(CellEnv, CellsReadingFailedOnesAnswerAsTheirRunsDo)
{
    const char* formulas[] = {
        "A# + 1", "A# - 1.5", "A# * 'x'", "2 ** A#", "A# % i", "'' + A#", "A# + ''", "true * A#",
        "A# / B#", "B# - A#", "A# + B# * 2", "A# + 1", "C# + 1",
    };
    const auto outcomes = [&formulas](bool cached) {
        XScriptRunner::setInstructionCache(cached);
        Page p;
        // Failures of several kinds, one sound cell and one empty one.
        const char* a[] = {"1 / 0", "#REF# + 1", "'a' - 1", "A1 + 1", "3", ""};
        const char* b[] = {"1 / 0", "2", "1 / 0", "'b'", "1 / 0", "1 / 0"};
        const int rows = sizeof a / sizeof a[0];
        const auto set = [&p](const std::string& name, const std::string& text) {
            if (!text.empty())
                p.set(name, text);
        };
        for (int r = 0; r < rows; ++r) {
            set("A" + std::to_string(r + 1), a[r]);
            set("B" + std::to_string(r + 1), b[r]);
        }
        for (size_t f = 0; f < sizeof formulas / sizeof formulas[0]; ++f) {
            for (int r = 0; r < rows; ++r) {
                std::string text = formulas[f];
                for (size_t k; (k = text.find('#')) != std::string::npos;)
                    text.replace(k, 1, std::to_string(r + 1));
                p.set(XCellRef(r, static_cast<int32_t>(f) + 3).toString(false), text);
            }
        }
        // A chain below, calculated in its order: the empty text on the
        // left of C8 comes right after B8's refusal of the same operation.
        const char* chain[] = {"1 / 0", "A8 + 1", "'' + B8", "C8 * 2", "true * D8"};
        for (int c = 0; c < 5; ++c)
            p.set(XCellRef(7, c).toString(false), chain[c]);
        std::string all;
        const auto record = [&](const char* when) {
            for (int r = 0; r < 8; ++r) {
                for (size_t c = 0; c < sizeof formulas / sizeof formulas[0] + 3; ++c) {
                    const XCell* cell = p.table.getCell(r, static_cast<int32_t>(c));
                    all += std::string(when) + " " + XCellRef(r, static_cast<int32_t>(c)).toString(false) + ": " +
                           (cell ? std::string(cell->value().toString()) : std::string("(none)")) + "\n";
                }
            }
        };
        try {
            p.table.calcAll();
        } catch (const xstd::XExceptionItems&) {
        }
        record("all");
        // Column A goes: B's failures are read through broken references
        // and through the cells reading them.
        try {
            p.undo.do_(new XCellActionRemoveCol(&p.table, 0, 1));
        } catch (const xstd::XExceptionItems&) {
        }
        record("removed");
        XScriptRunner::setInstructionCache(true);
        return all;
    };
    const std::string plain = outcomes(false);
    EXPECT_EQ(outcomes(true), plain);
    // The refusals differ by operation; the empty text on the left is not refused.
    EXPECT_NE(plain.find("all D1: valueError: mess: ECellVarErrorType is not suport add(+)"), std::string::npos) << plain;
    EXPECT_NE(plain.find("all E1: valueError: mess: ECellVarErrorType is not suport sub(-)"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("all I1: valueError: mess: ECellVarErrorType is not suport add(+)"), std::string::npos) << plain;
}

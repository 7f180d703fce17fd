// Values a structure edit keeps for its undo and redo: a step made right
// after the other gives back what the cells held instead of calculating
// them; anything calculated in between, a value that would come out
// differently (a random number), and a calculation that was stopped make
// the cells calculate again. Every case ends with the values a calculation
// from the texts gives.

#include <gtest/gtest.h>

#include <string>

#include "XCellActionShift.h"
#include "cell_test_util.h"
#include "stop_request.h"
#include "table_snapshot.h"

using namespace huge;
using celltest::Page;
using celltest::tableSnapshot;

namespace {

// The table as a fresh page calculates it from the same document.
std::string recalculated(const Page& p)
{
    Page fresh;
    try {
        fresh.table.fromVector(p.table.toVector(), XCell::pasteAll);
    } catch (const xstd::XExceptionItems&) {
    }
    return tableSnapshot(fresh.table);
}

// No cell shows a stop, and every value is what a calculation gives.
void expectCalculated(const Page& p, const char* when)
{
    SCOPED_TRACE(when);
    const std::string now = tableSnapshot(p.table);
    EXPECT_EQ(now.find(xstd::XCancel::kMessage), std::string::npos) << now;
    EXPECT_EQ(now, recalculated(p));
}

void make(Page& p, XCellAction* edit)
{
    try {
        p.undo.do_(edit);
    } catch (const xstd::XExceptionItems&) {
    }
}

// Numbers, readers across the edits' places, ranges, cells failing before
// any edit and one reading a failing one; with `placeReader`, a cell
// reading a place (calculated again at every step).
void fill(Page& p, bool placeReader = true)
{
    const char* cells[][2] = {
        {"A1", "1"},          {"A2", "2"},         {"A3", "3"},
        {"B1", "A1 + 1"},     {"B2", "A2 * 2"},    {"B3", "sum(A1:A3)"},
        {"C1", "B1 + B2"},    {"C2", "B3 - A1"},   {"C3", "1 / 0"},
        {"D1", "C1 + C2"},    {"D2", "C3 + 1"},    {"D3", "sum(B1:C2)"},
        {"E1", "row(D1)"},    {"E2", "D1 * D3"},
    };
    for (const auto& c : cells) {
        if (placeReader || std::string(c[0]) != "E1")
            p.set(c[0], c[1]);
    }
}

}  // namespace

TEST(KeptValues, EachStepRightAfterTheOtherGivesWhatACalculationGives)
{
    struct Case
    {
        const char* name;
        XCellAction* (*make)(XCellTable*);
    };
    const Case cases[] = {
        {"remove column B", [](XCellTable* t) -> XCellAction* { return new XCellActionRemoveCol(t, 1, 1); }},
        {"remove column A", [](XCellTable* t) -> XCellAction* { return new XCellActionRemoveCol(t, 0, 1); }},
        {"insert column A", [](XCellTable* t) -> XCellAction* { return new XCellActionInsertCol(t, 0, 1); }},
        {"remove row 1", [](XCellTable* t) -> XCellAction* { return new XCellActionRemoveRow(t, 0, 1); }},
        {"insert row 2", [](XCellTable* t) -> XCellAction* { return new XCellActionInsertRow(t, 1, 1); }},
        {"remove B1:C2 upwards",
         [](XCellTable* t) -> XCellAction* { return new XCellActionRemoveRowRect(t, xstd::XRect(0, 1, 1, 2)); }},
    };
    for (const bool placeReader : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + std::string(placeReader ? ", a place read" : ""));
            Page p;
            fill(p, placeReader);
            const std::string before = tableSnapshot(p.table);
            ASSERT_EQ(before, recalculated(p));
            make(p, c.make(&p.table));
            const std::string after = tableSnapshot(p.table);
            EXPECT_EQ(after, recalculated(p));
            for (int round = 0; round < 2; ++round) {
                p.undo.undo_();
                EXPECT_EQ(tableSnapshot(p.table), before);
                p.undo.redo_();
                EXPECT_EQ(tableSnapshot(p.table), after);
            }
        }
    }
}

TEST(KeptValues, ACalculationBetweenTheStepsIsNotUndone)
{
    // C1 reads A1 and a range the removal of column B shrinks, so each step
    // calculates it. A1 draws a new number (Ctrl+R) between the steps: the
    // undo and the redo must not give C1 the sum it held before.
    Page p;
    p.put("A1", "rand_int() % 1000");
    p.put("A2", "1");
    p.put("B2", "2");
    p.put("C2", "3");
    p.put("C1", "A1 + count(A2:C2)");
    const auto redraw = [&p] {
        const std::string old = p.value("A1");
        for (int i = 0; i < 100 && p.value("A1") == old; ++i)
            p.table.calcRects(xstd::XMergedRects({xstd::XRect(0, 0, 0, 0)}));
        ASSERT_NE(p.value("A1"), old);
    };
    const auto a1 = [&p] { return std::stoll(p.value("A1")); };
    make(p, new XCellActionRemoveCol(&p.table, 1, 1));
    ASSERT_EQ(p.text("B1"), "A1 + count(A2:B2)");
    EXPECT_EQ(p.value("B1"), std::to_string(a1() + 2));
    redraw();
    EXPECT_EQ(p.value("B1"), std::to_string(a1() + 2));
    p.undo.undo_();
    EXPECT_EQ(p.value("C1"), std::to_string(a1() + 3));
    redraw();
    p.undo.redo_();
    EXPECT_EQ(p.value("B1"), std::to_string(a1() + 2));
}

TEST(KeptValues, AValueThatWouldComeOutDifferentlyIsDrawnAgainWithItsReaders)
{
    // C1 draws a random number whenever it is calculated; D1 and E1 read it.
    // Every step calculates C1 again, and its readers follow it.
    Page p;
    p.put("A1", "1");
    p.put("B1", "A1 + 0");
    p.put("C1", "rand_int() + B1 * 0");
    p.put("D1", "C1");
    p.put("E1", "D1 - C1");
    const std::string first = p.value("C1");
    make(p, new XCellActionInsertCol(&p.table, 0, 1));
    EXPECT_NE(p.value("D1"), first);
    EXPECT_EQ(p.value("E1"), p.value("D1"));
    EXPECT_EQ(p.value("F1"), "0");
    for (int round = 0; round < 2; ++round) {
        p.undo.undo_();
        EXPECT_EQ(p.value("D1"), p.value("C1"));
        EXPECT_EQ(p.value("E1"), "0");
        p.undo.redo_();
        EXPECT_EQ(p.value("E1"), p.value("D1"));
        EXPECT_EQ(p.value("F1"), "0");
    }
}

TEST(KeptValues, AStoppedCalculationIsUndoneWholeAndMadeWholeAgain)
{
    // The removal's calculation stops in F1's loop: F1 and the cells after
    // it show that they were not calculated. The undo gives back every
    // value, and the redo calculates the stopped cells instead of giving
    // their stop back.
    Page p;
    fill(p);
    p.put("F1", "for (var i = 0; i < 100000; i += 1) { }; A1 + D1");
    const std::string before = tableSnapshot(p.table);
    {
        StopAtFirstTurn stop;
        make(p, new XCellActionRemoveCol(&p.table, 0, 1));
    }
    const std::string stopped = tableSnapshot(p.table);
    EXPECT_NE(stopped.find(xstd::XCancel::kMessage), std::string::npos) << stopped;
    // A column inserted now calculates the stopped cells as they move; its
    // undo calculates them again rather than give their stop back.
    make(p, new XCellActionInsertCol(&p.table, 0, 1));
    EXPECT_EQ(tableSnapshot(p.table).find(xstd::XCancel::kMessage), std::string::npos);
    p.undo.undo_();
    expectCalculated(p, "the insertion undone");
    p.undo.undo_();
    EXPECT_EQ(tableSnapshot(p.table), before);
    p.undo.redo_();
    expectCalculated(p, "the removal redone");
    p.undo.undo_();
    EXPECT_EQ(tableSnapshot(p.table), before);
}

// Stopped calculations in the cell engine: an edit, its undo and redo, and
// reading a document, each stopped by a request while a cell loops. The
// texts are kept, the cells not calculated show "calculation cancelled"
// until they are calculated again, and the history stays in step.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "XCancel.h"
#include "XCellActionMoveRect.h"
#include "XCellActionSetDatas.h"
#include "XCellActionShift.h"
#include "XCellActionSetTexts.h"
#include "XTextMatrix.h"
#include "cell_test_util.h"
#include "stop_request.h"

using celltest::Page;

namespace {

const std::string kCancelled = std::string("valueError: ") + xstd::XCancel::kMessage;
// Loops for ever while A1 is 2, else gives A1 * 10.
const char kLoopOnTwo[] = "for (var i = 0; A1 == 2; i += 1) { }; A1 * 10";
const char kEndless[] = "for (var i = 0; true; i += 1) { }; 1";

// The next calculation stops at its first poll, as after a press of Escape;
// or calculations run to their end.
class StoppedCalc : public ::testing::Test
{
protected:
    void stopAtFirstTurn()
    {
        m_stop.reset();
        m_stop.emplace();
    }
    void letRun() { m_stop.reset(); }

private:
    std::optional<StopAtFirstTurn> m_stop;
};

struct Expect
{
    const char* cell;
    const char* text;
    const char* value;  // null: either its value or the cancelled one
};

void check(const Page& p, const std::vector<Expect>& cells)
{
    for (const Expect& e : cells) {
        EXPECT_EQ(p.text(e.cell), e.text) << e.cell;
        if (e.value) {
            EXPECT_EQ(p.value(e.cell), e.value) << e.cell;
        }
    }
}

TEST_F(StoppedCalc, AStoppedEditFailsKeepsItsTextsAndOneUndoRestores)
{
    Page p;
    p.put("A1", "1");
    p.put("B1", "A1 + 1");
    p.put("C1", kLoopOnTwo);
    p.put("D1", "C1 + 1");
    p.put("E1", "7");

    stopAtFirstTurn();
    EXPECT_EQ(p.set("A1", "2"), xstd::XCancel::kMessage);
    // The loop and the cell behind it were not calculated; B1 was or was not,
    // by the order of its level; E1 was not touched.
    check(p, {{"A1", "2", "2"},
              {"B1", "A1 + 1", nullptr},
              {"C1", kLoopOnTwo, kCancelled.c_str()},
              {"D1", "C1 + 1", kCancelled.c_str()},
              {"E1", "7", "7"}});
    EXPECT_TRUE(p.value("B1") == "3" || p.value("B1") == kCancelled) << p.value("B1");
    EXPECT_TRUE(p.undo.canUndo());

    letRun();
    p.undo.undo_();
    check(p, {{"A1", "1", "1"}, {"B1", "A1 + 1", "2"}, {"C1", kLoopOnTwo, "10"}, {"D1", "C1 + 1", "11"}});
    EXPECT_TRUE(p.undo.canRedo());
}

TEST_F(StoppedCalc, AStoppedLoopTextKeepsItsCellAndItsDependents)
{
    Page p;
    p.put("A1", "7");
    p.put("B2", "A2 + 1");
    stopAtFirstTurn();
    EXPECT_EQ(p.set("A2", kEndless), xstd::XCancel::kMessage);
    check(p, {{"A1", "7", "7"}, {"A2", kEndless, kCancelled.c_str()}, {"B2", "A2 + 1", kCancelled.c_str()}});

    letRun();
    p.undo.undo_();
    EXPECT_EQ(p.cell("A2"), nullptr);
    check(p, {{"A1", "7", "7"}, {"B2", "A2 + 1", "1"}});
}

TEST_F(StoppedCalc, AStoppedPasteOfTextsWritesEveryText)
{
    Page p;
    stopAtFirstTurn();
    try {
        p.undo.do_(new huge::XCellActionSetTexts(&p.table, xstd::XMergedRects({xstd::XRect(0, 0, 0, 3)}),
                                                 {{"1", kEndless, "A1 + 1", "\"after\""}}));
        ADD_FAILURE() << "a stopped paste raised nothing";
    } catch (const xstd::XExceptionItems& report) {
        EXPECT_EQ(report.mess(), xstd::XCancel::kMessage);
    }
    // C1 reads only A1, so it may have run before the stop.
    check(p, {{"A1", "1", "1"},
              {"B1", kEndless, kCancelled.c_str()},
              {"C1", "A1 + 1", nullptr},
              {"D1", "\"after\"", kCancelled.c_str()}});
    EXPECT_TRUE(p.value("C1") == "2" || p.value("C1") == kCancelled) << p.value("C1");
    letRun();
    p.undo.undo_();
    for (const char* name : {"A1", "B1", "C1", "D1"})
        EXPECT_EQ(p.cell(name), nullptr) << name;
}

TEST_F(StoppedCalc, AStoppedPasteOfValuesStillQuotesATextThatDoesNotCompile)
{
    // The paste reads each value text back to see whether it gives the
    // value again; a text that does not compile is a string. A stop that
    // stands when the paste starts stops it before its first cell is
    // written: the paste is refused whole, and made again it quotes the
    // text.
    Page p;
    p.put("A1", "\"two words\"");
    xstd::XMergedRects rects;
    huge::XCellActionSetDatas::Datas blobs;
    p.table.loadRectsFromVector(p.table.saveRectsToVector(xstd::XMergedRects({xstd::XRect(0, 0, 0, 0)})), rects,
                                blobs);
    const auto pasteValues = [&] {
        p.undo.do_(new huge::XCellActionSetDatas(&p.table, xstd::XMergedRects({xstd::XRect(0, 1, 0, 1)}), rects, blobs,
                                                 huge::XCell::pasteValues));
    };
    stopAtFirstTurn();
    xstd::XCancel::request();
    try {
        pasteValues();
        ADD_FAILURE() << "not stopped";
    } catch (const xstd::XExceptionItems& report) {
        EXPECT_EQ(report.mess(), xstd::XCancel::kMessage);
    }
    letRun();
    EXPECT_EQ(p.cell("B1"), nullptr);
    EXPECT_EQ(p.undo.undoCount(), 1u);
    pasteValues();
    EXPECT_EQ(p.text("B1"), "\"two words\"");
    p.table.calcAll();
    EXPECT_EQ(p.value("B1"), "two words");
}

TEST_F(StoppedCalc, ARedoOfAPasteUnderAStandingStopMakesItAgainWhole)
{
    // A redo makes again what the paste made, though a stop stands when it
    // starts: texts are compiled, a value that does not read back as itself
    // is quoted again, and only the calculation after it stops.
    for (const uint32_t mode : {huge::XCell::pasteValues, huge::XCell::pasteAll}) {
        SCOPED_TRACE(mode);
        Page p;
        p.put("A1", "\"two words\"");
        p.put("A2", "A1 + \"!\"");
        xstd::XMergedRects rects;
        huge::XCellActionSetDatas::Datas blobs;
        p.table.loadRectsFromVector(p.table.saveRectsToVector(xstd::XMergedRects({xstd::XRect(0, 0, 1, 0)})),
                                    rects, blobs);
        p.undo.do_(new huge::XCellActionSetDatas(&p.table, xstd::XMergedRects({xstd::XRect(0, 1, 1, 1)}), rects,
                                                 blobs, mode));
        const std::string b1 = p.text("B1"), b2 = p.text("B2");
        p.undo.undo_();
        EXPECT_EQ(p.cell("B1"), nullptr);
        stopAtFirstTurn();
        xstd::XCancel::request();
        p.undo.redo_();
        letRun();
        EXPECT_FALSE(p.undo.canRedo());
        EXPECT_EQ(p.text("B1"), b1);
        EXPECT_EQ(p.text("B2"), b2);
        p.table.calcAll();
        EXPECT_EQ(p.value("B1"), "two words");
    }
}

TEST_F(StoppedCalc, ARedoOfATextPasteUnderAStandingStopCompilesItsTexts)
{
    Page p;
    p.put("A1", "2");
    p.undo.do_(new huge::XCellActionSetTexts(&p.table, huge::XTextMatrix("A1 * 3\tA1 + 5", 1, 2),
                                             xstd::XMergedRects({xstd::XRect(0, 1, 0, 2)})));
    p.undo.undo_();
    stopAtFirstTurn();
    xstd::XCancel::request();
    p.undo.redo_();
    letRun();
    EXPECT_FALSE(p.undo.canRedo());
    EXPECT_EQ(p.text("B1"), "A1 * 3");
    EXPECT_EQ(p.text("C1"), "A1 + 5");
    p.table.calcAll();
    EXPECT_EQ(p.value("B1"), "6");
    EXPECT_EQ(p.value("C1"), "7");
}

TEST_F(StoppedCalc, AStoppedUndoOrRedoTakesItsStep)
{
    Page p;
    p.put("A1", "2");  // C1 loops from the start: set it stopped
    stopAtFirstTurn();
    EXPECT_EQ(p.set("C1", kLoopOnTwo), xstd::XCancel::kMessage);
    letRun();
    p.put("A1", "1");
    EXPECT_EQ(p.value("C1"), "10");

    // Undoing A1 = 1 brings back A1 = 2, under which C1 loops.
    stopAtFirstTurn();
    p.undo.undo_();
    check(p, {{"A1", "2", "2"}, {"C1", kLoopOnTwo, kCancelled.c_str()}});
    EXPECT_TRUE(p.undo.canRedo());

    letRun();
    p.undo.redo_();
    check(p, {{"A1", "1", "1"}, {"C1", kLoopOnTwo, "10"}});

    stopAtFirstTurn();
    p.undo.undo_();  // A1 = 2 again, stopped as above
    stopAtFirstTurn();
    p.undo.undo_();  // C1's own set: C1 did not exist before
    EXPECT_EQ(p.cell("C1"), nullptr);
    stopAtFirstTurn();
    p.undo.redo_();  // C1 set again under A1 = 2: stopped, but done
    check(p, {{"A1", "2", "2"}, {"C1", kLoopOnTwo, kCancelled.c_str()}});
    EXPECT_TRUE(p.undo.canRedo());  // A1 = 1 is still ahead
}

// Removing the column a page's chains start from leaves every cell behind
// it refused at its first step. A stop met among them leaves the rest not
// calculated, as a stop met in a run does; undo gives the chains back and
// a redo that runs to its end fails them all again.
TEST_F(StoppedCalc, AStopAmongCellsReadingAFailedOneLeavesThemCancelled)
{
    Page p;
    const int rows = 40;
    const std::string cols = "ABCDEFGH";
    const auto name = [&](size_t c, int r) { return std::string(1, cols[c]) + std::to_string(r); };
    for (int r = 1; r <= rows; ++r) {
        p.put(name(0, r), "1");
        for (size_t c = 1; c < cols.size(); ++c)
            p.put(name(c, r), name(c - 1, r) + " + 1");
    }
    // What each cell of the chains holds once the column is gone.
    enum Seen { kRefused, kNotCalculated, kOther };
    const auto seen = [&](const std::string& cell) {
        const std::string v = p.value(cell);
        if (v == kCancelled)
            return kNotCalculated;
        return v.rfind("valueError: mess: ECellVarErrorType is not suport add(+)", 0) == 0 ? kRefused : kOther;
    };
    const auto tally = [&] {
        std::map<Seen, int> n;
        for (int r = 1; r <= rows; ++r) {
            for (size_t c = 0; c + 1 < cols.size(); ++c)
                ++n[seen(name(c, r))];
        }
        return n;
    };

    stopAtFirstTurn();
    try {
        p.undo.do_(new huge::XCellActionRemoveCol(&p.table, 0, 1));
        ADD_FAILURE() << "the stop was not reported";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_EQ(std::string(e.mess()), xstd::XCancel::kMessage);
    }
    std::map<Seen, int> n = tally();
    EXPECT_EQ(n[kOther], 0) << p.value("A1") << "\n" << p.value("G40");
    EXPECT_GT(n[kRefused], 0);
    EXPECT_GT(n[kNotCalculated], 0);

    letRun();
    p.undo.undo_();
    for (int r = 1; r <= rows; ++r) {
        for (size_t c = 0; c < cols.size(); ++c)
            EXPECT_EQ(p.value(name(c, r)), std::to_string(c + 1)) << name(c, r);
    }
    p.undo.redo_();
    n = tally();
    EXPECT_EQ(n[kRefused], rows * int(cols.size() - 1));
}

TEST_F(StoppedCalc, AStoppedReadKeepsEveryTextAndRecalculatesLater)
{
    Page p;
    p.put("A1", "7");
    p.put("B1", "A1 + 1");
    p.put("A3", "\"text\"");
    p.put("B2", "A2 + 1");
    stopAtFirstTurn();
    EXPECT_EQ(p.set("A2", kEndless), xstd::XCancel::kMessage);
    letRun();
    const std::vector<uint8_t> form = p.table.toVector();

    Page q;
    stopAtFirstTurn();
    try {
        q.table.fromVector(form, huge::XCell::pasteAll);
        ADD_FAILURE() << "a stopped read raised nothing";
    } catch (const xstd::XExceptionItems& report) {
        EXPECT_NE(std::string(report.what()).find(xstd::XCancel::kMessage), std::string::npos) << report.what();
    }
    check(q, {{"A1", "7", nullptr},
              {"B1", "A1 + 1", nullptr},
              {"A2", kEndless, kCancelled.c_str()},
              {"B2", "A2 + 1", kCancelled.c_str()},
              {"A3", "\"text\"", nullptr}});

    // An edit of what they read calculates them again.
    letRun();
    q.put("A1", "5");
    check(q, {{"A1", "5", "5"}, {"B1", "A1 + 1", "6"}, {"A3", "\"text\"", nullptr}});
    // The grid's recalculation of a selection does the same.
    q.table.calcRects(xstd::XMergedRects({xstd::XRect(2, 0, 2, 0)}));
    EXPECT_EQ(q.value("A3"), "text");
    EXPECT_EQ(q.value("B2"), kCancelled);
}

// A page of formulas of half a million additions each (a million
// characters): one reading B1, one reading nothing. The read turns to the
// window inside the compile of such a text and a stop asked for there ends
// the compile and the calculation before any cell: every text is kept, the
// ones not compiled as they were stored, and an edit of B1 compiles them
// and calculates A1 again.
TEST_F(StoppedCalc, AStopDuringTheReadOfALongFormulaEndsTheCalculationAtOnce)
{
    std::string ones = "1";
    for (int i = 0; i < 500000; ++i)
        ones += "+1";
    const std::string reading = "B1+" + ones.substr(2);  // B1 and 500,000 ones
    Page p;
    p.put("B1", "1");
    p.put("A1", reading);
    p.put("A2", ones);
    EXPECT_EQ(p.value("A1"), "500001");
    const std::vector<uint8_t> form = p.table.toVector();

    Page q;
    {
        StopAtFirstTurn stop;
        try {
            q.table.fromVector(form, huge::XCell::pasteAll);
            ADD_FAILURE() << "the read was not stopped";
        } catch (const xstd::XExceptionItems& report) {
            EXPECT_EQ(report.mess(), "3 cells failed to load: calculation cancelled");
        }
        // The window is turned to all along the read.
        EXPECT_GE(stop.turns, 1);
    }
    check(q, {{"A1", reading.c_str(), kCancelled.c_str()},
              {"A2", ones.c_str(), kCancelled.c_str()},
              {"B1", "1", kCancelled.c_str()}});
    // Cut short, the long texts were not compiled: nothing reads B1 yet.
    EXPECT_TRUE(q.cell("A1")->isUncompiled());
    EXPECT_TRUE(q.cell("A2")->isUncompiled());
    EXPECT_EQ(q.indexedAt("B1"), 0u);

    q.put("B1", "2");
    EXPECT_EQ(q.indexedAt("B1"), 1u);
    EXPECT_EQ(q.value("A1"), "500002");
    EXPECT_EQ(q.value("A2"), kCancelled);
    q.table.calcRects(xstd::XMergedRects({xstd::XRect(1, 0, 1, 0)}));
    EXPECT_EQ(q.value("A2"), "500001");
}

// The cells of a document form by position, each blob written again
// without its value text (a value is calculated, never read back).
std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> storedCells(const std::vector<uint8_t>& form)
{
    std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> cells;
    size_t at = 28;  // the header: the area, the last row and column, the base size
    while (at + 4 <= form.size()) {
        const size_t n = size_t(form[at]) | size_t(form[at + 1]) << 8 | size_t(form[at + 2]) << 16 |
                         size_t(form[at + 3]) << 24;
        huge::XCellBlob b = huge::XCellBlob::read(form.data() + at + 4, n);
        b.valueText.clear();
        cells[{b.row, b.col}] = b.write();
        at += 4 + n;
    }
    EXPECT_EQ(at, form.size());
    return cells;
}

// Runs a step whose cells may fail (a broken reference, a text that does
// not compile): their errors are values here, not the test's failure.
template <class F>
void quietly(F&& step)
{
    try {
        step();
    } catch (const xstd::XExceptionItems& report) {
        EXPECT_EQ(report.mess().find(xstd::XCancel::kMessage), std::string::npos) << report.mess();
    }
}

// Reads the form with the stop asked for before the read, as the pages a
// start reads after Escape; answers the read's report ("nothing raised" when
// it raised none).
std::string readWithStop(Page& q, const std::vector<uint8_t>& form)
{
    xstd::XCancel::clear();
    xstd::XCancel::request();
    std::string report = "nothing raised";
    try {
        q.table.fromVector(form, huge::XCell::pasteAll);
    } catch (const xstd::XExceptionItems& e) {
        report = e.mess();
    }
    xstd::XCancel::clear();
    return report;
}

// Reads the form stopped as above: every text is kept uncompiled.
void readStopped(Page& q, const std::vector<uint8_t>& form)
{
    const std::string report = readWithStop(q, form);
    EXPECT_NE(report.find(xstd::XCancel::kMessage), std::string::npos) << report;
}

// Reads the form with the hook turning as the window's would (it may ask
// for the stop); answers the read's report, as readWithStop does.
std::string readTurning(Page& q, const std::vector<uint8_t>& form, xstd::XCancel::Hook hook)
{
    xstd::XCancel::clear();
    xstd::XCancel::setHook(std::move(hook));
    std::string report = "nothing raised";
    try {
        q.table.fromVector(form, huge::XCell::pasteAll);
    } catch (const xstd::XExceptionItems& e) {
        report = e.mess();
    }
    xstd::XCancel::setHook(xstd::XCancel::Hook());
    xstd::XCancel::clear();
    return report;
}

// B1 read by C1 and D1, a reference a row removal broke, a text.
Page& formulaPage()
{
    static Page p;
    if (!p.cell("B1")) {
        p.put("B1", "1");
        p.put("C1", "B1 * 2");
        p.put("D1", "C1 + B1");
        p.put("F1", "C5 + 1");
        p.put("A2", "\"text\"");
        p.put("G1", "H100 + 1");  // past every stored cell (H99 after the removal)
        quietly([&] { p.undo.do_(new huge::XCellActionRemoveRow(&p.table, 4, 1)); });
    }
    return p;
}

// The texts a stopped read did not compile are kept as they were stored,
// broken references included: saved again, the form holds every cell as
// before; the grid's recalculation compiles and calculates them.
TEST_F(StoppedCalc, TextsKeptUncompiledSaveAsStoredAndCalculateWhenRecalculated)
{
    Page& p = formulaPage();
    ASSERT_EQ(p.text("F1"), "#REF# + 1");
    const std::vector<uint8_t> form = p.table.toVector();
    Page q;
    readStopped(q, form);
    EXPECT_TRUE(q.table.hasUncompiled());
    for (const char* name : {"B1", "C1", "D1", "F1", "A2"}) {
        EXPECT_TRUE(q.cell(name)->isUncompiled()) << name;
        EXPECT_EQ(q.text(name), p.text(name)) << name;
        EXPECT_EQ(q.value(name), kCancelled) << name;
    }
    EXPECT_EQ(q.indexedAt("B1"), 0u);
    EXPECT_EQ(storedCells(q.table.toVector()), storedCells(form));

    // Read again whole, the saved form is the page it came from.
    Page r;
    quietly([&] { r.table.fromVector(q.table.toVector(), huge::XCell::pasteAll); });
    check(r, {{"B1", "1", "1"}, {"C1", "B1 * 2", "2"}, {"D1", "C1 + B1", "3"}, {"A2", "\"text\"", "text"}});
    EXPECT_EQ(r.text("F1"), "#REF# + 1");

    quietly([&] { q.table.calcRects(xstd::XMergedRects({q.table.storedRect()})); });
    EXPECT_FALSE(q.table.hasUncompiled());
    check(q, {{"B1", "1", "1"}, {"C1", "B1 * 2", "2"}, {"D1", "C1 + B1", "3"}, {"A2", "\"text\"", "text"}});
    EXPECT_EQ(q.text("F1"), "#REF# + 1");
    EXPECT_EQ(q.value("F1"), r.value("F1"));
    EXPECT_EQ(q.indexedAt("B1"), 2u);
    // Compiled, the cells store the texts they were read with (and the
    // references of their compiled scripts).
    for (auto& [at, blob] : storedCells(q.table.toVector()))
        EXPECT_EQ(huge::XCellBlob::read(blob).text, huge::XCellBlob::read(storedCells(form)[at]).text);
}

// Every edit compiles the kept texts before it runs: an edit of what they
// read calculates them, a structure edit rewrites what they name, a paste
// of a copied one moves its references, and undo and redo follow.
TEST_F(StoppedCalc, EditsCompileTheKeptTextsFirst)
{
    const std::vector<uint8_t> form = formulaPage().table.toVector();
    {
        Page q;
        readStopped(q, form);
        q.put("B1", "5");
        check(q, {{"C1", "B1 * 2", "10"}, {"D1", "C1 + B1", "15"}, {"A2", "\"text\"", kCancelled.c_str()}});
        q.undo.undo_();
        check(q, {{"B1", "1", "1"}, {"C1", "B1 * 2", "2"}, {"D1", "C1 + B1", "3"}});
        q.undo.redo_();
        check(q, {{"B1", "5", "5"}, {"C1", "B1 * 2", "10"}, {"D1", "C1 + B1", "15"}});
    }
    {
        Page q;
        readStopped(q, form);
        quietly([&] { q.undo.do_(new huge::XCellActionInsertRow(&q.table, 0, 1)); });
        check(q, {{"C2", "B2 * 2", nullptr}, {"D2", "C2 + B2", nullptr}, {"F2", "#REF# + 1", nullptr},
                  {"G2", "H100 + 1", nullptr}});
        quietly([&] { q.table.calcAll(); });
        check(q, {{"C2", "B2 * 2", "2"}, {"D2", "C2 + B2", "3"}});
        q.undo.undo_();
        check(q, {{"C1", "B1 * 2", "2"}, {"D1", "C1 + B1", "3"}});
    }
    {
        Page q;
        readStopped(q, form);
        xstd::XMergedRects rects;
        huge::XCellActionSetDatas::Datas blobs;
        q.table.loadRectsFromVector(q.table.saveRectsToVector(xstd::XMergedRects({xstd::XRect(0, 2, 0, 2)})), rects,
                                    blobs);
        q.undo.do_(new huge::XCellActionSetDatas(&q.table, xstd::XMergedRects({xstd::XRect(2, 2, 2, 2)}), rects, blobs,
                                                 huge::XCell::pasteAll));
        EXPECT_EQ(q.text("C3"), "B3 * 2");
        EXPECT_EQ(q.text("C1"), "B1 * 2");
        EXPECT_FALSE(q.cell("C1")->isUncompiled());
    }
}

// A stop while an edit compiles the kept texts takes no step: the edit's
// cell stays as it was, the texts not reached stay uncompiled, and the
// edit made again once the stop is over calculates them.
TEST_F(StoppedCalc, AStopWhileAnEditCompilesTheKeptTextsTakesNoStep)
{
    // Long enough for the stop's first turn to come inside its compile.
    std::string ones = "1";
    for (int i = 0; i < 20000; ++i)
        ones += "+1";
    Page p;
    p.put("B1", "1");
    p.put("A1", "B1+" + ones.substr(2));
    p.put("A2", ones);
    Page q;
    readStopped(q, p.table.toVector());
    stopAtFirstTurn();
    EXPECT_EQ(q.set("B1", "2"), xstd::XCancel::kMessage);
    letRun();
    EXPECT_EQ(q.text("B1"), "1");
    EXPECT_FALSE(q.undo.canUndo());
    EXPECT_TRUE(q.table.hasUncompiled());
    q.put("B1", "2");
    EXPECT_FALSE(q.table.hasUncompiled());
    EXPECT_EQ(q.value("A1"), "20002");
    EXPECT_EQ(q.value("A2"), kCancelled);
    q.table.calcAll();
    EXPECT_EQ(q.value("A2"), "20001");
    q.undo.undo_();
    EXPECT_EQ(q.value("A1"), "20001");
}

// A cycle the document held is no fault of the edits made after a stopped
// read, which found it uncalculated: a move across it, a row inserted
// above it, a column removed beside it are made as on the page read whole,
// the cycle's cells take its error, and undo and redo follow. An edit that
// closes a new cycle is still refused.
TEST_F(StoppedCalc, ACycleTheDocumentHeldDoesNotRefuseTheEditsAfterAStoppedRead)
{
    Page p;
    p.put("C1", "5");
    p.put("B1", "C1 + 1");
    p.put("D1", "B1 * 2");
    p.put("E1", "D1 + 1");
    p.put("A3", "7");
    huge::XCell* b1 = p.cell("B1");  // closed without the edit's check
    p.table.removeCellRanges(b1);
    b1->setText_(&p.table, "D1 + C1");
    p.table.addCellRanges(b1);
    const std::vector<uint8_t> form = p.table.toVector();
    struct Case
    {
        const char* name;
        std::function<xstd::XUndoableAction*(huge::XCellTable*)> make;
        std::vector<const char*> onCycle;  // after the edit
    };
    const Case cases[] = {
        {"move B1:E1 two rows down",
         [&](huge::XCellTable* t) {
             return new huge::XCellActionMoveRect(t, xstd::XMergedRects({xstd::XRect(0, 1, 0, 4)}), 2, 0,
                                                  xstd::XOptions{huge::CO_WHOLE});
         },
         {"B3", "D3"}},
        {"insert row 1", [](huge::XCellTable* t) { return new huge::XCellActionInsertRow(t, 0, 1); }, {"B2", "D2"}},
        {"remove column A", [](huge::XCellTable* t) { return new huge::XCellActionRemoveCol(t, 0, 1); },
         {"A1", "C1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page whole, q;
        quietly([&] { whole.table.fromVector(form, huge::XCell::pasteAll); });
        readStopped(q, form);
        quietly([&] { whole.undo.do_(c.make(&whole.table)); });
        quietly([&] { q.undo.do_(c.make(&q.table)); });
        ASSERT_TRUE(q.undo.canUndo());
        for (const char* name : c.onCycle) {
            EXPECT_EQ(q.text(name), whole.text(name)) << name;
            EXPECT_EQ(q.value(name), whole.value(name)) << name;
            EXPECT_NE(q.value(name).find("There is cyclic dependence"), std::string::npos) << name;
            EXPECT_TRUE(q.cell(name)->isOnCycle()) << name;
        }
        q.undo.undo_();
        EXPECT_EQ(q.text("B1"), "D1 + C1");
        EXPECT_EQ(q.text("D1"), "B1 * 2");
        q.undo.redo_();
        for (const char* name : c.onCycle)
            EXPECT_EQ(q.value(name), whole.value(name)) << name;
        // Saved and opened again, the cycle is the document's as before.
        Page back;
        quietly([&] { back.table.fromVector(q.table.toVector(), huge::XCell::pasteAll); });
        for (const char* name : c.onCycle) {
            EXPECT_EQ(back.text(name), whole.text(name)) << name;
            EXPECT_TRUE(back.cell(name)->isOnCycle()) << name;
        }
    }
    // A new cycle is still reported, the old one standing.
    Page q;
    readStopped(q, form);
    EXPECT_NE(q.set("A3", "A3 + 1").find("circular dependency: A3->A3"), std::string::npos);
}

// The same when the stop comes after the read compiled the cycle's texts
// and before its calculation: every text is compiled, the cells are left
// not calculated, and the cycle still came with the document.
TEST_F(StoppedCalc, ACycleCompiledBeforeTheReadsStopDoesNotRefuseTheEditsAfterIt)
{
    Page p;
    for (const auto& [name, text] : {std::pair{"A1", "A2 + 1"}, std::pair{"A2", "A1 + 1"}}) {
        const huge::XCellRef ref = celltest::at(name);
        huge::XCell* cell = p.table.getOrCreateCell(ref.row(), ref.col());
        cell->setText_(&p.table, text);
        p.table.addCellRanges(cell);
    }
    // Values alone beside them. The program writes a cycle's cells last;
    // a form written in another order (by row here) reads them first, and
    // the stop comes while the values after them are read, which compiles
    // nothing.
    for (int row = 0; row < 20000; ++row)
        p.table.getOrCreateCell(row, 1)->setValue(huge::HugeVariant(int64_t(row)));
    const std::vector<uint8_t> written = p.table.toVector();
    std::vector<uint8_t> form(written.begin(), written.begin() + 28);
    for (const auto& [at, blob] : storedCells(written)) {
        for (int shift = 0; shift < 32; shift += 8)
            form.push_back(uint8_t(blob.size() >> shift));
        form.insert(form.end(), blob.begin(), blob.end());
    }

    Page q;
    // Each turn is slower than a poll's interval, so that every turn that
    // falls due reaches the hook; the stop is asked for once A2 is compiled.
    const std::string report = readTurning(q, form, [&] {
        const huge::XCell* a2 = q.cell("A2");
        if (a2 && a2->ranges())
            xstd::XCancel::request();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(xstd::XCancel::kPollMillis + 1));
    });
    ASSERT_NE(report.find(xstd::XCancel::kMessage), std::string::npos) << report;
    ASSERT_FALSE(q.table.hasUncompiled());
    EXPECT_EQ(q.value("A2"), kCancelled);

    quietly([&] {
        q.undo.do_(new huge::XCellActionMoveRect(&q.table, xstd::XMergedRects({xstd::XRect(0, 0, 1, 0)}), 0, 2,
                                                 xstd::XOptions{huge::CO_WHOLE}));
    });
    ASSERT_TRUE(q.undo.canUndo());
    for (const char* name : {"C1", "C2"}) {
        EXPECT_NE(q.value(name).find("There is cyclic dependence: "), std::string::npos) << name;
        EXPECT_TRUE(q.cell(name)->isOnCycle()) << name;
    }
    q.undo.undo_();
    EXPECT_EQ(q.text("A1"), "A2 + 1");
}

// A damaged form is refused whole, stop or not; a text that does not
// compile, kept by a stopped read, takes its error when it is compiled.
TEST_F(StoppedCalc, DamagedFormsReadWithAStop)
{
    Page p;
    p.put("B1", "1");
    EXPECT_NE(p.set("C1", "B1 + ("), "");
    p.put("D1", "B1 + 1");
    const std::vector<uint8_t> form = p.table.toVector();

    Page q;
    q.put("A1", "7");
    std::vector<uint8_t> cut(form.begin(), form.end() - 3);
    xstd::XCancel::request();
    EXPECT_THROW(q.table.fromVector(cut, huge::XCell::pasteAll), xstd::XExceptionItems);
    xstd::XCancel::clear();
    EXPECT_EQ(q.value("A1"), "7");
    EXPECT_FALSE(q.table.hasUncompiled());

    readStopped(q, form);
    EXPECT_EQ(q.text("C1"), "B1 + (");
    EXPECT_EQ(q.value("C1"), kCancelled);
    EXPECT_EQ(storedCells(q.table.toVector()), storedCells(form));
    quietly([&] { q.table.calcAll(); });
    EXPECT_EQ(q.text("C1"), "B1 + (");
    EXPECT_NE(q.value("C1"), kCancelled);
    EXPECT_EQ(q.value("C1").rfind("valueError", 0), 0u) << q.value("C1");
    EXPECT_EQ(q.value("D1"), "2");
}

}  // namespace

// A read that begins with the stop already asked for (a start whose earlier
// page was stopped) keeps every text, and its report counts the cells it
// left uncalculated: none for a table without a cell.
TEST_F(StoppedCalc, AReadAfterTheStopCountsTheCellsItLeft)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> cells;
        const char* count;
    };
    const Case cases[] = {
        {{}, "0 cells failed to load: calculation cancelled"},
        {{{"A1", "7"}}, "1 cells failed to load: calculation cancelled"},
        {{{"A1", "7"}, {"B1", "A1 + 1"}, {"C2", kEndless}}, "3 cells failed to load: calculation cancelled"},
    };
    for (const Case& c : cases) {
        Page p;
        for (const auto& [name, text] : c.cells) {
            stopAtFirstTurn();
            p.set(name, text);
        }
        letRun();
        const std::vector<uint8_t> form = p.table.toVector();
        Page q;
        EXPECT_EQ(readWithStop(q, form), c.count) << c.cells.size() << " cells";
        for (const auto& [name, text] : c.cells) {
            EXPECT_EQ(q.text(name), text);
            EXPECT_EQ(q.value(name), kCancelled) << name;
        }
    }
}

// A read stopped at its first turn, of a page of 20,000 cells (a number and
// 19 formulas in each of 1,000 rows, each reading its left neighbour) and a
// cycle of two: every cell with a text is left not calculated with that
// text, those read before the stop too, and the window is turned to while
// they are marked, after the last cell is read (the hook is slower than a
// poll's interval, so that every turn that falls due reaches it). A
// recalculation calculates them all, and the cycle takes its error again.
TEST_F(StoppedCalc, AStoppedReadOfManyCellsTurnsToTheWindowWhileItMarksThem)
{
    constexpr int kRows = 1000, kCols = 20;
    Page p;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            huge::XCell* cell = p.table.getOrCreateCell(r, c);
            cell->setText_(&p.table, c == 0 ? std::to_string(r + 1)
                                            : huge::XCellRef(r, c - 1).toString(false) + " + 1");
            p.table.addCellRanges(cell);
        }
    }
    for (const auto& [name, text] : {std::pair{"Z1", "Z2 + 1"}, std::pair{"Z2", "Z1 + 1"}}) {
        const huge::XCellRef ref = celltest::at(name);
        huge::XCell* cell = p.table.getOrCreateCell(ref.row(), ref.col());
        cell->setText_(&p.table, text);
        p.table.addCellRanges(cell);
    }
    quietly([&] { p.table.calcAll(); });
    ASSERT_EQ(p.value("T1000"), "1019");
    ASSERT_NE(p.value("Z1").find("There is cyclic dependence"), std::string::npos) << p.value("Z1");
    const std::vector<uint8_t> form = p.table.toVector();

    Page q;
    const size_t cells = kRows * kCols + 2;
    int turnsAfterTheRead = 0;
    const std::string report = readTurning(q, form, [&] {
        if (!xstd::XCancel::requested())
            xstd::XCancel::request();
        std::this_thread::sleep_for(std::chrono::milliseconds(xstd::XCancel::kPollMillis + 1));
        size_t read = 0;
        q.table.visitCells(q.table.storedRect(), [&read](const huge::XCell*) { ++read; });
        turnsAfterTheRead += read == cells;
    });
    EXPECT_EQ(report, std::to_string(cells) + " cells failed to load: calculation cancelled");
    EXPECT_GE(turnsAfterTheRead, 2);
    check(q, {{"A1", "1", kCancelled.c_str()},
              {"B1", "A1 + 1", kCancelled.c_str()},
              {"T1000", "S1000 + 1", kCancelled.c_str()},
              {"Z1", "Z2 + 1", kCancelled.c_str()},
              {"Z2", "Z1 + 1", kCancelled.c_str()}});

    quietly([&] { q.table.calcAll(); });
    check(q, {{"A1", "1", "1"}, {"B1", "A1 + 1", "2"}, {"T1000", "S1000 + 1", "1019"}});
    EXPECT_NE(q.value("Z1").find("There is cyclic dependence"), std::string::npos) << q.value("Z1");
    EXPECT_TRUE(q.cell("Z1")->isOnCycle());
}

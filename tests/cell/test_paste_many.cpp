// Pastes of plain text over many cells: the clipboard text's matrix (its
// measure and its cut to what a destination reaches), one text compiled
// once for every cell it lands on, and the stop at each phase (reading,
// compiling, writing, calculating), then undo, redo, save and open.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "XCancel.h"
#include "XCellActionSetDatas.h"
#include "XCellActionSetTexts.h"
#include "XCellScriptItem.h"
#include "XTextMatrix.h"
#include "cell_snapshot.h"
#include "test_seed.h"

using namespace huge;
using celltest::Page;
using celltest::snapshot;

namespace {

using Rows = std::vector<std::vector<xstd::XString>>;

// The rows of the text split by hand, as other programs write them.
Rows splitByHand(const std::string& text)
{
    Rows rows(1, std::vector<xstd::XString>(1));
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\t') {
            rows.back().emplace_back();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    return rows;
}

std::string randomText(std::mt19937& rng, size_t length)
{
    static const char kBytes[] = {'\t', '\n', '\r', 'a', '1', ' '};
    std::string s;
    for (size_t i = 0; i < length; ++i)
        s += kBytes[rng() % sizeof kBytes];
    return s;
}

// Pastes the texts over the destination; "" or the report's message.
std::string pasteTexts(Page& p, const xstd::XMergedRects& dest, XTextMatrix texts)
{
    try {
        p.undo.do_(new XCellActionSetTexts(&p.table, std::move(texts), dest));
    } catch (const xstd::XExceptionItems& report) {
        return report.mess();
    }
    return "";
}

const xstd::XMergedRects kColumnC({xstd::XRect(0, 2, 1024, 2)});

// Every cell of column C (rows 0 to 1024) holds the text and the value (an
// error value names its own cell: its kind alone is compared).
void expectColumn(const Page& p, const std::string& text, const std::string& value)
{
    const std::string error = "valueError: ";
    const bool failed = value.rfind(error, 0) == 0 && value != error + xstd::XCancel::kMessage;
    int wrong = 0;
    for (int32_t row = 0; row <= 1024; ++row) {
        const XCell* c = p.table.getCell(row, 2);
        wrong += !c || c->text(true) != text ||
                 (failed ? c->valueText().rfind(error, 0) != 0 : c->valueText() != value);
    }
    EXPECT_EQ(wrong, 0) << text.substr(0, 40);
}

}  // namespace

// The measure and the matrix agree with a split by hand, on a table of
// texts and on random ones; a matrix cut to a destination keeps the
// destination's part, and its memory follows what it keeps, not the text.
TEST(TextMatrix, MeasureAndCutAgreeWithASplitByHand)
{
    const std::string cases[] = {"", "a", "\t", "\n", "a\tb\nc", "a\r\nb\rc\n", "\n\n\t\t\n", "x\ty\tz\n\n1"};
    std::mt19937 rng(static_cast<uint32_t>(testseed::testSeed("text matrix")));
    std::vector<std::string> texts(std::begin(cases), std::end(cases));
    const int count = std::getenv("NORIK_TEST_LONG") ? 20000 : 200;
    for (int i = 0; i < count; ++i)
        texts.push_back(randomText(rng, rng() % 40));
    for (const std::string& text : texts) {
        SCOPED_TRACE(xstd::escape(text));
        const Rows want = splitByHand(text);
        size_t cols = 0;
        for (const auto& row : want)
            cols = std::max(cols, row.size());
        const XTextMatrix::Size size = XTextMatrix::measure(text);
        EXPECT_EQ(size.rows, want.size());
        EXPECT_EQ(size.cols, cols);
        EXPECT_EQ(XTextMatrix(text, SIZE_MAX, SIZE_MAX).toRows(), want);
        for (size_t maxRows : {size_t(1), size_t(2)})
            for (size_t maxCols : {size_t(1), size_t(3)}) {
                Rows cut(want.begin(), want.begin() + std::min(maxRows, want.size()));
                for (auto& row : cut)
                    row.resize(std::min(row.size(), maxCols));
                EXPECT_EQ(XTextMatrix(text, maxRows, maxCols).toRows(), cut) << maxRows << " x " << maxCols;
            }
    }
    // Ten million line breaks: measured without a row built; cut to 100
    // rows, the matrix holds their fields and the text they came from.
    const std::string breaks(10 << 20, '\n');
    EXPECT_EQ(XTextMatrix::measure(breaks).rows, (size_t(10) << 20) + 1);
    const XTextMatrix cut(breaks, 100, 16);
    EXPECT_EQ(cut.rows(), 100u);
    EXPECT_LT(cut.heldBytes(), 10000u);
}

// One text laid over a whole column or a block compiles once: every cell
// holds one pooled script, the text and its value as a cell given the text
// alone shows them. A relative formula still reads the cell its text names
// in every cell, and the cells of a long number share its limbs. Undo
// takes the script out of the pool; redo, save and open keep the texts and
// values.
TEST(CellPaste, OneTextOverManyCellsCompilesOnce)
{
    const std::string digits = std::string(10000, '7');
    const struct
    {
        const char* what;
        std::string text;
        bool pooled;  // every cell holds one script
    } cases[] = {
        {"a 10,000-digit number", digits, true},
        {"a 40-digit number", "1234567890123456789012345678901234567890", true},
        {"a string", "\"two words\"", true},
        {"a formula with a fixed reference", "$A$1 * 2", true},
        {"a relative formula", "A1 + 1", false},
        {"a text that does not compile", "1 +", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Page p;
        p.put("A1", "5");
        p.put("C3", "9");
        // The value the text gives in a cell of its own, typed.
        p.set("Z1", c.text);
        const std::string value = p.value("Z1");
        const size_t pool = p.table.scriptPool().size();
        const std::string before = snapshot(p.table);

        const std::string report = pasteTexts(p, kColumnC, XTextMatrix(Rows{{c.text}}));
        EXPECT_EQ(report.empty(), c.text != "1 +") << report;
        expectColumn(p, c.text, value);
        if (c.pooled) {
            const XCellScriptItem* item = p.cell("C1")->script().item();
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->count, p.cell("Z1")->script() ? 1026u : 1025u);
            EXPECT_EQ(p.cell("C1025")->script().item(), item);
            EXPECT_LE(p.table.scriptPool().size(), pool + 1);
        }
        if (c.text == digits) {
            // The cells' values share the number's limbs, a block per 256
            // cells or so (1,025 copies of it would take 4 MB; of a
            // 100,000-digit number over a page, gigabytes).
            std::set<const uint64_t*> blocks;
            for (int row = 0; row <= 1024; ++row)
                blocks.insert(p.table.getCell(row, 2)->value().asInt_().limbs());
            EXPECT_LE(blocks.size(), 6u);
        }
        if (c.text == "1 +")
            continue;
        const std::string pasted = snapshot(p.table);
        p.undo.undo_();
        EXPECT_EQ(snapshot(p.table), before);
        EXPECT_EQ(p.table.scriptPool().size(), pool);
        p.undo.redo_();
        EXPECT_EQ(snapshot(p.table), pasted);
        Page q;
        q.table.fromVector(p.table.toVector(), 4);
        q.table.calcAll();
        EXPECT_EQ(snapshot(q.table), pasted);
    }
    // A block of two texts tiled over three columns: each compiled once.
    Page p;
    p.put("A1", "5");
    EXPECT_EQ(pasteTexts(p, xstd::XMergedRects({xstd::XRect(0, 2, 99, 4)}), XTextMatrix(Rows{{"7", "$A$1 + 1"}})), "");
    EXPECT_EQ(p.value("C100"), "7");
    EXPECT_EQ(p.value("D100"), "6");
    EXPECT_EQ(p.value("E100"), "7");
    EXPECT_EQ(p.cell("C1")->script().item(), p.cell("E100")->script().item());
    EXPECT_EQ(p.table.scriptPool().size(), 2u);
}

// A stop while the paste compiles or writes (the hook asks for it before
// the column is written whole) leaves every cell as it was and the undo
// stack without a step; the same paste unstopped then goes through.
TEST(CellPaste, AStopBeforeTheCellsAreWrittenLeavesTheTableAsItWas)
{
    std::string sum = "1";
    for (int i = 0; i < 20000; ++i)
        sum += "+1";
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"while a long formula compiles", sum},
        {"while a number is written", std::string(1000, '3')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Page p;
        p.put("A1", "5");
        p.put("C5", "A1 + 1");
        p.put("C7", "\"kept\"");
        p.put("D7", "C7 + \"!\"");
        const std::string before = snapshot(p.table);
        const size_t pool = p.table.scriptPool().size(), steps = p.undo.undoCount();
        xstd::XCancel::clear();
        xstd::XCancel::setHook([&] {
            const XCell* last = p.table.getCell(1024, 2);
            if (!last || last->text(true) != c.text)
                xstd::XCancel::request();
        });
        EXPECT_EQ(pasteTexts(p, kColumnC, XTextMatrix(Rows{{c.text}})), xstd::XCancel::kMessage);
        xstd::XCancel::setHook(xstd::XCancel::Hook());
        xstd::XCancel::clear();
        EXPECT_EQ(snapshot(p.table), before);
        EXPECT_EQ(p.table.scriptPool().size(), pool);
        EXPECT_EQ(p.undo.undoCount(), steps);

        EXPECT_EQ(pasteTexts(p, kColumnC, XTextMatrix(Rows{{c.text}})), "");
        EXPECT_EQ(p.text("C1025"), c.text);
        EXPECT_EQ(p.undo.undoCount(), steps + 1);
    }
}

// A stop in the calculation that follows the writes: every text is in its
// cell, the cells not calculated show the stop, the step is recorded and
// undo restores; a redo stopped in its calculation writes every text again.
TEST(CellPaste, AStopInThePastesCalculationKeepsTheTexts)
{
    const std::string loop = "for (var i = 0; A1 == 2; i += 1) { }; A1 * 10";
    const std::string cancelled = std::string("valueError: ") + xstd::XCancel::kMessage;
    Page p;
    p.put("A1", "2");
    p.put("C3", "1");
    const std::string before = snapshot(p.table);
    const auto stopInCalculation = [&] {
        xstd::XCancel::clear();
        xstd::XCancel::setHook([&] {
            const XCell* last = p.table.getCell(1024, 2);
            if (last && last->text(true) == loop)
                xstd::XCancel::request();
        });
    };
    // The request ends with the calculation, as the window's does.
    const auto letRun = [] {
        xstd::XCancel::setHook(xstd::XCancel::Hook());
        xstd::XCancel::clear();
    };
    stopInCalculation();
    EXPECT_EQ(pasteTexts(p, kColumnC, XTextMatrix(Rows{{loop}})), xstd::XCancel::kMessage);
    letRun();
    EXPECT_EQ(p.undo.undoCount(), 3u);
    expectColumn(p, loop, cancelled);
    p.undo.undo_();
    EXPECT_EQ(snapshot(p.table), before);
    stopInCalculation();
    p.undo.redo_();
    letRun();
    expectColumn(p, loop, cancelled);
    p.undo.undo_();
    EXPECT_EQ(snapshot(p.table), before);
}

// The copied-cells form: a stop while the cells are written leaves them
// as they were and takes no step.
TEST(CellPaste, AStoppedPasteOfCopiedCellsLeavesTheTableAsItWas)
{
    Page p;
    p.put("A1", "5");
    p.put("B1", "A1 * 3");
    p.put("C9", "\"kept\"");
    xstd::XMergedRects clipRects;
    XCellActionSetDatas::Datas blobs;
    p.table.loadRectsFromVector(p.table.saveRectsToVector(xstd::XMergedRects({xstd::XRect(0, 0, 0, 1)})), clipRects,
                                blobs);
    const std::string before = snapshot(p.table);
    xstd::XCancel::clear();
    xstd::XCancel::setHook([] { xstd::XCancel::request(); });
    try {
        p.undo.do_(new XCellActionSetDatas(&p.table, xstd::XMergedRects({xstd::XRect(0, 2, 1024, 3)}), clipRects,
                                           blobs, XCell::pasteAll));
        ADD_FAILURE() << "not stopped";
    } catch (const xstd::XExceptionItems& report) {
        EXPECT_TRUE(xstd::XCancel::isCancellation(report)) << report.mess();
    }
    xstd::XCancel::setHook(xstd::XCancel::Hook());
    xstd::XCancel::clear();
    EXPECT_EQ(snapshot(p.table), before);
    EXPECT_EQ(p.undo.undoCount(), 3u);
}

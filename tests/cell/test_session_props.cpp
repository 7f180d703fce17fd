// Random sessions of every edit kind, run against three references: a model
// of the history (the table after each step, a cursor moved by undo and
// redo, cut by a new edit), the page saved and opened again, and the same
// session on a page whose main rectangle holds every place the session
// names from the start. The texts are dense in references, so that edits
// meet error cells, cycles they close and cycles already there, and some
// read places (a reference's name or corners, a cell's script), which a
// structure edit changes where every value stays; some steps run with a
// stop requested.
//
// References and edits reach beyond the page's main rectangle (rows 1 to
// 1025, columns A to IW on a new page): blocks below it and right of it are
// named often and edited sometimes; cells are rarely placed there, which
// grows the rectangle for good (undo takes the cells away, not the growth).
//
// After every step: the table is the model's (undo and redo give back
// exactly the tables they should, so no text is ever lost; an edit refused
// for a cycle it would close is no step of the history); calculating
// every cell again changes nothing (no value is stale); the page saved
// and opened again shows the same texts, values and cycle marks; and the
// page with the wide rectangle is the same table (what an edit does never
// depends on where cells were placed before). At the end every step is
// undone back to the first table and redone to the last.
//
// The seed is printed; NORIK_TEST_SEED replays a run, NORIK_TEST_LONG=n
// runs n times as many sessions.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "XCancel.h"
#include "XCellActionCopyRect.h"
#include "XCellActionDelValues.h"
#include "XCellActionMoveRect.h"
#include "XCellActionSetDatas.h"
#include "XCellActionSetTexts.h"
#include "XCellActionShift.h"
#include "XCellActionTranspose.h"
#include "cell_snapshot.h"
#include "cell_test_util.h"
#include "table_snapshot.h"

using namespace huge;
using celltest::StoredStyle;
using celltest::tableSnapshot;

namespace {

// The edits work on a block of 8 rows and 6 columns, and on two blocks of
// that size beyond the page's main rectangle: one below it, one right of it.
constexpr int kRows = 8, kCols = 6;
constexpr int kFarRow = 1100, kFarCol = 300;
// How seldom an edit that places cells places them beyond (growing the
// main rectangle), and how seldom another edit acts there.
constexpr int kFarPlaced = 10, kFarEdited = 4;

// Steps that can carry a relative reference past the sheet's first row or
// column (a copy or paste up or left of its source), and texts whose ranges
// have "$" on one corner only in a row or column (which a copy can turn
// inside out).
constexpr bool kOffSheet = true;
constexpr bool kInsideOut = true;

struct Gen
{
    std::mt19937_64 rng;
    int upTo(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
    int between(int a, int b) { return a + upTo(b - a + 1); }
    bool chance(int in) { return upTo(in) == 0; }

    // The block a name or an area lies in: the near one, or (one in farIn)
    // one of the two beyond the main rectangle.
    enum class Block { near, below, right };
    Block block(int farIn) { return farIn > 0 && chance(farIn) ? (chance(2) ? Block::below : Block::right) : Block::near; }
    int rowIn(Block b) { return (b == Block::below ? kFarRow : 0) + upTo(kRows); }
    int colIn(Block b) { return (b == Block::right ? kFarCol : 0) + upTo(kCols); }

    std::string col(int c, bool dollar) { return (dollar ? "$" : "") + XCellRef::colName(c); }
    std::string row(int r, bool dollar) { return (dollar ? "$" : "") + std::to_string(r + 1); }
    std::string cellName()
    {
        const Block b = block(5);
        return col(colIn(b), chance(4)) + row(rowIn(b), chance(4));
    }
    // A range; its "$" marks are the same on both corners of a row or a
    // column unless mixed ones are on. Each corner lies in a block of its
    // own, so some ranges reach across the main rectangle's edge.
    std::string range()
    {
        const bool rowDollar = chance(4), colDollar = chance(4);
        const auto mark = [&](bool same) { return kInsideOut ? chance(4) : same; };
        const Block a = block(6), b = block(6);
        return col(colIn(a), mark(colDollar)) + row(rowIn(a), mark(rowDollar)) + ":" + col(colIn(b), mark(colDollar)) +
               row(rowIn(b), mark(rowDollar));
    }
    std::string text()
    {
        switch (upTo(16)) {
        case 0: return std::to_string(between(-9, 9));
        case 1: return "word";
        case 2: return "\"two words\"";
        case 3: return cellName() + " + 1";
        case 4: return "sum(" + range() + ")";
        case 5: return "count(" + range() + ") + " + cellName();
        case 6: return cellName() + " * " + cellName();
        case 7: return cellName() + " / 0";      // an error, and its readers
        case 8: return "1 +";                    // does not compile
        case 9: return "hello world";            // does not compile
        case 10: return cellName() + " + r:1";
        case 11: return "";
        case 12: return "none";
        case 13: return range() + ".name + \" \" + " + range() + ".bottom";  // places, which edits move
        case 14: return cellName() + ".code + " + cellName() + ".left";         // a text references are rewritten in
        default: return cellName();
        }
    }
    // A rect of up to 1 + maxRows rows and 1 + maxCols columns, beyond the
    // main rectangle one time in farIn.
    xstd::XRect rect(int maxRows, int maxCols, int farIn)
    {
        const Block b = block(farIn);
        const int r = rowIn(b), c = colIn(b);
        return xstd::XRect(r, c, r + upTo(maxRows + 1), c + upTo(maxCols + 1));
    }
    // The first of the rows (columns) a row (column) edit works on.
    int firstRow() { return rowIn(block(kFarEdited) == Block::near ? Block::near : Block::below); }
    int firstCol() { return colIn(block(kFarEdited) == Block::near ? Block::near : Block::right); }
    // A destination corner for a block copied from src.
    xstd::XRect corner(const xstd::XRect& src)
    {
        const xstd::XRect r = rect(0, 0, kFarPlaced);
        if (kOffSheet)
            return r;
        return xstd::XRect(src.x1 + r.x1 / 2, src.y1 + r.y1 / 2, src.x1 + r.x1 / 2, src.y1 + r.y1 / 2);
    }
    xstd::XOptions copyOptions() { return xstd::XOptions(chance(3) ? CO_CONTENT : CO_WHOLE); }
    // Set for a step run with a stop requested: a paste of values then
    // keeps a value text whose run the stop cut short as it was given
    // (the check of what it reads back as was not made), which an
    // unstopped redo may turn into a string; such steps paste the other parts.
    bool stopping = false;
};

// A new page's main rectangle, and one that holds every place a session
// names (and more) from the start.
const xstd::XRect kPageRect(0, 0, 1024, 256), kWideRect(0, 0, 4095, 1023);

struct Session
{
    XCellTable table;
    xstd::XUndoableActions undo{1000};
    // The model of the history: the table after each step, and where the
    // session stands in it.
    std::vector<std::string> states;
    size_t at = 0;

    explicit Session(const xstd::XRect& mainRect = kPageRect) : table(mainRect, 4)
    {
        table.setExtend(new StoredStyle(0));
    }
};

// The clipboard's cells of the rect, as a copy hands them to a paste.
XCellActionSetDatas* pasteOf(XCellTable& t, const xstd::XRect& src, const xstd::XRect& corner, uint32_t mode)
{
    xstd::XMergedRects rects;
    XCellActionSetDatas::Datas blobs;
    t.loadRectsFromVector(t.saveRectsToVector(xstd::XMergedRects({src})), rects, blobs);
    return new XCellActionSetDatas(&t, xstd::XMergedRects({corner}), rects, blobs, mode);
}

XCellActionSetTexts::Matrix matrixOf(Gen& g, const xstd::XRect& r)
{
    XCellActionSetTexts::Matrix m(static_cast<size_t>(r.x2 - r.x1 + 1));
    for (auto& row : m) {
        for (int c = r.y1; c <= r.y2; ++c)
            row.push_back(g.text());
    }
    return m;
}

// The edit kinds, each with its weight; a step draws one.
struct EditKind
{
    const char* name;
    int weight;
    std::function<XCellAction*(XCellTable&, Gen&, std::string&)> make;
};

const std::vector<EditKind>& editKinds()
{
    using T = XCellTable;
    static const std::vector<EditKind> kinds = {
        {"set text", 8,
         [](T& t, Gen& g, std::string& w) {
             const xstd::XRect r = g.rect(0, 0, kFarPlaced);
             const std::string text = g.text();
             const bool replace = g.chance(4);
             w = r.toString() + " = [" + text + "]" + (replace ? " replacing" : "");
             return new XCellActionSetText(&t, r.x1, r.y1, text, replace);
         }},
        {"text paste", 3,
         [](T& t, Gen& g, std::string& w) {
             const xstd::XRect r = g.rect(2, 2, kFarPlaced);
             const XCellActionSetTexts::Matrix m = matrixOf(g, r);
             w = r.toString();
             for (const auto& row : m) {
                 for (const auto& text : row)
                     w += " [" + text + "]";
             }
             return new XCellActionSetTexts(&t, xstd::XMergedRects({r}), m);
         }},
        {"paste", 4,
         [](T& t, Gen& g, std::string& w) {
             const xstd::XRect src = g.rect(2, 2, kFarEdited), at = g.corner(src);
             const uint32_t mode = static_cast<uint32_t>(g.between(g.stopping ? 2 : 1, 4));
             w = src.toString() + " at " + at.toString() + " mode " + std::to_string(mode);
             return pasteOf(t, src, at, mode);
         }},
        {"delete", 2,
         [](T& t, Gen& g, std::string& w) {
             const xstd::XRect r = g.rect(2, 2, kFarEdited);
             w = r.toString();
             return new XCellActionDelValues(&t, xstd::XMergedRects({r}));
         }},
        {"copy", 3,
         [](T& t, Gen& g, std::string& w) {
             const xstd::XRect src = g.rect(2, 2, kFarEdited), at = g.corner(src);
             const xstd::XRect dest = src.translated(at.x1 - src.x1, at.y1 - src.y1);
             w = src.toString() + " to " + dest.toString();
             return new XCellActionCopyRect(&t, xstd::XMergedRects({src}), xstd::XMergedRects({dest}), g.copyOptions());
         }},
        {"move", 3,
         [](T& t, Gen& g, std::string& w) {
             const xstd::XRect src = g.rect(2, 2, kFarEdited);
             int dRow = std::max(-src.x1, g.between(-2, 2)), dCol = std::max(-src.y1, g.between(-2, 2));
             // Now and then across the main rectangle's edge, either way.
             if (g.chance(kFarPlaced / 2)) {
                 if (src.x1 >= kFarRow)
                     dRow = -kFarRow;
                 else if (src.y1 >= kFarCol)
                     dCol = -kFarCol;
                 else if (g.chance(2))
                     dRow = kFarRow;
                 else
                     dCol = kFarCol;
             }
             w = src.toString() + " by " + std::to_string(dRow) + "," + std::to_string(dCol);
             return new XCellActionMoveRect(&t, xstd::XMergedRects({src}), dRow, dCol, g.copyOptions());
         }},
        {"transpose", 2,
         [](T& t, Gen& g, std::string& w) {
             const xstd::XRect r = g.rect(2, 2, kFarEdited);
             w = r.toString();
             return new XCellActionTranspose(&t, r);
         }},
        {"insert rows", 1,
         [](T& t, Gen& g, std::string& w) {
             const int first = g.firstRow(), n = g.between(1, 2);
             w = std::to_string(first) + " +" + std::to_string(n);
             return new XCellActionInsertRow(&t, first, n);
         }},
        {"remove rows", 1,
         [](T& t, Gen& g, std::string& w) {
             const int first = g.firstRow(), n = g.between(1, 2);
             w = std::to_string(first) + " -" + std::to_string(n);
             return new XCellActionRemoveRow(&t, first, n);
         }},
        {"insert columns", 1,
         [](T& t, Gen& g, std::string& w) {
             const int first = g.firstCol(), n = g.between(1, 2);
             w = std::to_string(first) + " +" + std::to_string(n);
             return new XCellActionInsertCol(&t, first, n);
         }},
        {"remove columns", 1,
         [](T& t, Gen& g, std::string& w) {
             const int first = g.firstCol(), n = g.between(1, 2);
             w = std::to_string(first) + " -" + std::to_string(n);
             return new XCellActionRemoveCol(&t, first, n);
         }},
        {"insert cells down", 1,
         [](T& t, Gen& g, std::string& w) {
             const xstd::XRect r = g.rect(1, 2, kFarEdited);
             w = r.toString();
             return new XCellActionInsertRowRect(&t, r);
         }},
        {"insert cells right", 1,
         [](T& t, Gen& g, std::string& w) {
             const xstd::XRect r = g.rect(2, 1, kFarEdited);
             w = r.toString();
             return new XCellActionInsertColRect(&t, r);
         }},
        {"remove cells up", 1,
         [](T& t, Gen& g, std::string& w) {
             const xstd::XRect r = g.rect(1, 2, kFarEdited);
             w = r.toString();
             return new XCellActionRemoveRowRect(&t, r);
         }},
        {"remove cells left", 1,
         [](T& t, Gen& g, std::string& w) {
             const xstd::XRect r = g.rect(2, 1, kFarEdited);
             w = r.toString();
             return new XCellActionRemoveColRect(&t, r);
         }},
    };
    return kinds;
}

// The other steps: undo, redo, a step with a stop requested, and opening
// the saved page in place of the session (its history goes, as a page's
// does).
enum class Step { edit, undo, redo, stopped, reopen };

Step drawStep(Gen& g)
{
    switch (g.upTo(20)) {
    case 0:
    case 1:
    case 2: return Step::undo;
    case 3:
    case 4: return Step::redo;
    case 5: return Step::stopped;
    case 6: return g.chance(3) ? Step::reopen : Step::edit;
    default: return Step::edit;
    }
}

XCellAction* drawEdit(XCellTable& t, Gen& g, std::string& what)
{
    int total = 0;
    for (const EditKind& k : editKinds())
        total += k.weight;
    int pick = g.upTo(total);
    for (const EditKind& k : editKinds()) {
        if ((pick -= k.weight) < 0) {
            std::string args;
            XCellAction* action = nullptr;
            try {
                action = k.make(t, g, args);
            } catch (const xstd::XExceptionItems&) {
                // refused when made: an area outside the table
            }
            what = std::string(k.name) + " " + args;
            return action;
        }
    }
    return nullptr;
}

// Calculates every cell again, as the grid's recalculation does.
void recalcAll(XCellTable& t)
{
    try {
        t.calcAll();
    } catch (const xstd::XExceptionItems&) {
    }
}

void fill(Session& s, Gen& g)
{
    for (int i = 0; i < 24; ++i) {
        const xstd::XRect r = g.rect(0, 0, 0);
        try {
            s.undo.do_(new XCellActionSetText(&s.table, r.x1, r.y1, g.text()));
        } catch (const xstd::XExceptionItems&) {
        }
        if (g.chance(5))
            s.table.getOrCreateCell(r.x1, r.y1)->setExtend(new StoredStyle(g.between(1, 9)));
    }
    s.undo.clear();
    recalcAll(s.table);
    s.states = {tableSnapshot(s.table)};
    s.at = 0;
}

// One step; answers what it did.
std::string runStep(Session& s, Gen& g, Step step)
{
    std::string what;
    switch (step) {
    case Step::undo:
        EXPECT_NO_THROW(s.undo.undo_());
        if (s.at > 0)
            --s.at;
        return "undo";
    case Step::redo: {
        // A redo stopped before it wrote (a standing request) leaves the
        // table as it was and stays to be redone.
        const uint32_t undone = s.undo.redoCount();
        EXPECT_NO_THROW(s.undo.redo_());
        if (s.undo.redoCount() < undone && s.at + 1 < s.states.size())
            ++s.at;
        return s.undo.redoCount() == undone && undone > 0 ? "redo refused" : "redo";
    }
    case Step::reopen: {
        const std::string before = tableSnapshot(s.table);
        const std::vector<uint8_t> form = s.table.toVector();
        // The stack's actions hold scripts of the table's pool: they go first.
        s.undo.clear();
        try {
            s.table.fromVector(form, XCell::pasteAll);
        } catch (const xstd::XExceptionItems&) {
        }
        EXPECT_EQ(tableSnapshot(s.table), before) << "opened in place";
        s.states = {tableSnapshot(s.table)};
        s.at = 0;
        return "reopen";
    }
    case Step::stopped: {
        // The request stands when the step starts: every calculation of the
        // step stops at its first cell. Then the grid's recalculation.
        const Step inner = static_cast<Step>(g.upTo(3));  // edit, undo or redo
        xstd::XCancel::clear();
        xstd::XCancel::request();
        g.stopping = true;
        what = runStep(s, g, inner);
        g.stopping = false;
        xstd::XCancel::clear();
        recalcAll(s.table);
        if (inner == Step::edit && !s.states.empty())
            s.states[s.at] = tableSnapshot(s.table);
        return "stopped " + what;
    }
    case Step::edit: {
        XCellAction* action = drawEdit(s.table, g, what);
        if (!action)
            return what + " (refused when made)";
        const std::string before = tableSnapshot(s.table);
        const xstd::XUndoableAction* top = s.undo.topUndo();
        const uint32_t undone = s.undo.redoCount();
        const bool paste = dynamic_cast<XCellActionSetTexts*>(action) || dynamic_cast<XCellActionSetDatas*>(action);
        std::string report;
        try {
            s.undo.do_(action);
        } catch (const xstd::XExceptionItems& e) {
            report = e.mess();
        }
        // An edit that would close a cycle (not a text, which keeps its
        // cycle) is refused: the table and the history stay as they were.
        // So is a paste stopped before its calculation (a standing request
        // stops it at its first cell).
        const bool stoppedPaste = paste && g.stopping && report == xstd::XCancel::kMessage && s.undo.topUndo() != action;
        if (report.rfind("There is cyclic dependence: ", 0) == 0 || stoppedPaste) {
            EXPECT_EQ(tableSnapshot(s.table), before) << "a refused edit changed the table";
            EXPECT_EQ(s.undo.topUndo(), top) << "a refused edit left a step";
            EXPECT_EQ(s.undo.redoCount(), undone) << "a refused edit dropped what could be redone";
            return what + " -> refused: " + report;
        }
        // Any other edit is a step, a failing one too.
        EXPECT_EQ(s.undo.topUndo(), action) << report;
        s.states.resize(s.at + 1);
        s.states.push_back(tableSnapshot(s.table));
        ++s.at;
        return what + (report.empty() ? "" : " -> " + report);
    }
    }
    return what;
}

// The page saved and opened again on a fresh page.
void expectReopenedAlike(const Session& s)
{
    Session back;
    try {
        back.table.fromVector(s.table.toVector(), XCell::pasteAll);
    } catch (const xstd::XExceptionItems&) {
        // cells that fail or lie on a cycle are named; they are compared below
    }
    EXPECT_EQ(tableSnapshot(back.table), tableSnapshot(s.table)) << "saved and opened again";
}

int sessionsToRun(int base)
{
    const char* env = std::getenv("NORIK_TEST_LONG");
    const int factor = env ? std::max(1, std::atoi(env)) : 1;
    return base * factor;
}

}  // namespace

TEST(CellSessions, EveryStepKeepsTheHistoryTheValuesAndTheSavedPageInStep)
{
    const uint32_t seed = celltest::propertySeed("cell sessions");
    const int sessions = sessionsToRun(6);
    int failedEdits = 0, cycles = 0;
    bool grown = false;
    for (int n = 0; n < sessions; ++n) {
        Gen g{std::mt19937_64(uint64_t(seed) * 1000003u + static_cast<uint64_t>(n))};
        // The same session on the wide page: its steps draw what the
        // session's draw, from a copy of the generator.
        Session s, wide(kWideRect);
        Gen w = g;
        fill(wide, w);
        fill(s, g);
        std::string log;
        for (int i = 0; i < 60; ++i) {
            const Step step = drawStep(g);
            w = g;
            const std::string what = runStep(s, g, step);
            runStep(wide, w, step);
            log += "\n  " + std::to_string(i) + ": " + what;
            failedEdits += what.find(" -> ") != std::string::npos;
            grown = grown || s.table.mainRect() != kPageRect;
            SCOPED_TRACE("seed " + std::to_string(seed) + " session " + std::to_string(n) + log);
            const std::string now = tableSnapshot(s.table);
            ASSERT_EQ(now, tableSnapshot(wide.table)) << "the edit did otherwise where the main rectangle was wider";
            cycles += now.find("on a cycle: ") != std::string::npos;
            ASSERT_EQ(now, s.states[s.at]) << "the history is out of step";
            recalcAll(s.table);
            ASSERT_EQ(tableSnapshot(s.table), now) << "a value was stale";
            ASSERT_NO_FATAL_FAILURE(expectReopenedAlike(s));
            if (::testing::Test::HasFailure())
                return;
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + " session " + std::to_string(n) + log);
        // Back to the first table, step by step, and forward to the last.
        while (s.at > 0) {
            ASSERT_NO_THROW(s.undo.undo_());
            --s.at;
            ASSERT_EQ(tableSnapshot(s.table), s.states[s.at]) << "undo back to step " << s.at;
        }
        EXPECT_FALSE(s.undo.canUndo());
        while (s.at + 1 < s.states.size()) {
            ASSERT_NO_THROW(s.undo.redo_());
            ++s.at;
            ASSERT_EQ(tableSnapshot(s.table), s.states[s.at]) << "redo to step " << s.at;
        }
        EXPECT_FALSE(s.undo.canRedo());
    }
    // The sessions meet failing edits and cycles, and some place cells
    // beyond the main rectangle.
    EXPECT_GT(failedEdits, 0);
    EXPECT_GT(cycles, 0);
    EXPECT_TRUE(grown);
}

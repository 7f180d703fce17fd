// Reference cycles on random small tables. Each edit kind looks for the
// cycle it may close from the cells it changed; the verdict and the message
// must be what a search over the whole table gives (cycle_oracle.h), found
// on a twin page that makes the same change with the table's primitives
// and no check. A text that closes a cycle stays, its cycle's cells showing
// the cycle's error; every other refused edit gives back the table and the
// index exactly. After every step exactly the cells on a cycle carry the
// cycle mark, and a page after a refused cycle always saves and opens
// again with its texts and values. The seed is printed; NORIK_TEST_SEED
// replays a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "XCellActionCopyRect.h"
#include "XCellActionMoveRect.h"
#include "XCellActionSetDatas.h"
#include "XCellActionSetTexts.h"
#include "XCellActionShift.h"
#include "XCellActionTranspose.h"
#include "cell_snapshot.h"
#include "cell_test_util.h"
#include "cycle_oracle.h"
#include "table_snapshot.h"

using namespace huge;
using celltest::Page;
using celltest::tableSnapshot;

namespace {

// The edits work on a block of 8 rows and 6 columns, dense enough in
// references that many edits close cycles.
constexpr int kRows = 8, kCols = 6;
// Below this row and right of this column no cell or reference gets: the
// twin's band edits move everything up to there.
constexpr int kFar = 400;

const xstd::XOptions kWhole{CO_WHOLE};

struct Gen
{
    std::mt19937_64 rng;
    int upTo(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
    int between(int a, int b) { return a + upTo(b - a + 1); }
    std::string cellName()
    {
        std::string col = XCellRef::colName(upTo(kCols)), row = std::to_string(1 + upTo(kRows));
        return (upTo(4) == 0 ? "$" : "") + col + (upTo(4) == 0 ? "$" : "") + row;
    }
    // Texts that never fail when written: numbers and references.
    std::string text()
    {
        switch (upTo(5)) {
        case 0: return std::to_string(between(-9, 9));
        case 1: return cellName() + " + 1";
        case 2: return "sum(" + cellName() + ":" + cellName() + ")";
        case 3: return cellName() + " * " + cellName();
        default: return cellName();
        }
    }
    xstd::XRect rect(int maxRows, int maxCols)
    {
        const int r = upTo(kRows), c = upTo(kCols);
        return xstd::XRect(r, c, r + upTo(maxRows), c + upTo(maxCols));
    }
};

enum Kind { setText, setTexts, paste, copy, move, transpose, insertRows, insertCols, removeRows, removeCols, kinds };

// One edit, drawn once and made as often as a page needs it.
struct Edit
{
    Kind kind;
    xstd::XRect rect, dest;
    int dRow = 0, dCol = 0;
    std::vector<std::vector<xstd::XString>> texts;

    std::string describe() const
    {
        std::string s = "kind " + std::to_string(kind) + " rect " + rect.toString() + " dest " + dest.toString() +
                        " by " + std::to_string(dRow) + "," + std::to_string(dCol);
        for (const auto& row : texts) {
            for (const auto& t : row)
                s += " [" + std::string(t) + "]";
        }
        return s;
    }
};

Edit drawEdit(Gen& g)
{
    Edit e;
    e.kind = static_cast<Kind>(g.upTo(kinds));
    e.rect = g.rect(2, 2);
    e.dest = g.rect(2, 2);
    e.dRow = std::max(-e.rect.x1, g.between(-2, 2));
    e.dCol = std::max(-e.rect.y1, g.between(-2, 2));
    if (e.kind == setText) {
        e.texts = {{g.text()}};
    } else if (e.kind == setTexts) {
        e.texts.resize(static_cast<size_t>(e.rect.x2 - e.rect.x1 + 1));
        for (auto& row : e.texts) {
            for (int c = e.rect.y1; c <= e.rect.y2; ++c)
                row.push_back(g.text());
        }
    }
    return e;
}

// The clipboard's cells of the rect, as a copy hands them to a paste.
XCellActionSetDatas::Datas clipOf(XCellTable& t, const xstd::XRect& rect, xstd::XMergedRects& rects)
{
    XCellActionSetDatas::Datas blobs;
    t.loadRectsFromVector(t.saveRectsToVector(xstd::XMergedRects({rect})), rects, blobs);
    return blobs;
}

XCellAction* makeAction(XCellTable* t, const Edit& e)
{
    const xstd::XMergedRects rect({e.rect});
    switch (e.kind) {
    case setText: return new XCellActionSetText(t, e.rect.x1, e.rect.y1, e.texts[0][0]);
    case setTexts: return new XCellActionSetTexts(t, rect, e.texts);
    case paste: {
        xstd::XMergedRects src;
        const XCellActionSetDatas::Datas blobs = clipOf(*t, e.rect, src);
        const xstd::XRect corner(e.dest.x1, e.dest.y1, e.dest.x1, e.dest.y1);
        return new XCellActionSetDatas(t, xstd::XMergedRects({corner}), src, blobs, XCell::pasteAll);
    }
    case copy: return new XCellActionCopyRect(t, rect, xstd::XMergedRects({e.dest}), kWhole);
    case move: return new XCellActionMoveRect(t, rect, e.dRow, e.dCol, kWhole);
    case transpose: return new XCellActionTranspose(t, e.rect);
    case insertRows: return new XCellActionInsertRowRect(t, e.rect);
    case insertCols: return new XCellActionInsertColRect(t, e.rect);
    case removeRows: return new XCellActionRemoveRowRect(t, e.rect);
    default: return new XCellActionRemoveColRect(t, e.rect);
    }
}

// Writes the text as an edit does, without looking for a cycle; the cell
// when it holds references.
XCell* writeRaw(XCellTable& t, int32_t row, int32_t col, const xstd::XString& text)
{
    XCell* cell = t.getOrCreateCell(row, col);
    t.removeCellRanges(cell);
    cell->setText_(&t, text);
    t.addCellRanges(cell);
    return cell->ranges() ? cell : nullptr;
}

// The cycle a change closed, as the table's search must name it: through
// the first cell (by row, then column) on a cycle that lacks the cycle mark
// (a cell that was on no cycle before, or one written anew).
std::vector<XCell*> firstNewCycle(XCellTable& t)
{
    std::vector<XCell*> cells;
    t.collectCells(cells, xstd::XMergedRects({t.storedRect()}));
    std::sort(cells.begin(), cells.end(), [](const XCell* a, const XCell* b) {
        return a->row() != b->row() ? a->row() < b->row() : a->col() < b->col();
    });
    for (XCell* cell : cells) {
        if (cell->isOnCycle())
            continue;
        const std::vector<XCell*> path = celltest::cycleFromCell(t, cell);
        if (!path.empty())
            return path;
    }
    return {};
}

// The message the edit's refusal must carry, found by making the same
// change with the primitives and searching the whole table; "" for none.
std::string expectedRefusal(XCellTable& t, const Edit& e)
{
    const xstd::XMergedRects rect({e.rect});
    XCellSavedRanges saved;
    const auto text = [](const std::string& prefix, const std::vector<XCell*>& path) {
        return path.empty() ? std::string() : prefix + celltest::pathText(path);
    };
    const std::string circular = "There is a circular dependency: ", cyclic = "There is cyclic dependence: ";
    std::string out;
    switch (e.kind) {
    case setText: {
        XCell* cell = writeRaw(t, e.rect.x1, e.rect.y1, e.texts[0][0]);
        out = cell ? text(circular, celltest::cycleFromCell(t, cell)) : "";
        break;
    }
    case setTexts: {
        std::vector<XCell*> written;
        for (int r = e.rect.x1; r <= e.rect.x2; ++r) {
            for (int c = e.rect.y1; c <= e.rect.y2; ++c) {
                if (XCell* cell = writeRaw(t, r, c, e.texts[size_t(r - e.rect.x1)][size_t(c - e.rect.y1)]))
                    written.push_back(cell);
            }
        }
        for (XCell* cell : written) {
            if (out.empty())
                out = text(circular, celltest::cycleFromCell(t, cell));
        }
        break;
    }
    case paste: {
        xstd::XMergedRects src;
        const XCellActionSetDatas::Datas blobs = clipOf(t, e.rect, src);
        const xstd::XRect s = src.boundingRect();
        const int dr = e.dest.x1 - s.x1, dc = e.dest.y1 - s.y1;
        std::vector<XCell*> present;
        t.collectCells(present, src.translated(dr, dc));
        for (XCell* cell : present) {
            if (!blobs.count(XCellRef::positionKey(cell->row() - dr, cell->col() - dc))) {
                t.removeCellRanges(cell);
                cell->clear();
            }
        }
        for (const auto& entry : blobs) {
            XCell* cell = t.getOrCreateCell(XCellRef::keyRow(entry.first) + dr, XCellRef::keyCol(entry.first) + dc);
            t.removeCellRanges(cell);
            try {
                cell->pasteFromVector(&t, entry.second, XCell::pasteAll, nullptr);
            } catch (const xstd::XExceptionItems&) {
            }
            t.addCellRanges(cell);
        }
        out = text(cyclic, firstNewCycle(t));
        break;
    }
    case copy:
        t.copyRects(xstd::XMergedRects({e.dest}), rect, kWhole);
        out = text(cyclic, firstNewCycle(t));
        break;
    case move: {
        const xstd::XMergedRects covered = rect.translated(e.dRow, e.dCol).subtracted(rect);
        t.invalidateRanges(covered, saved);
        t.moveRanges(rect, e.dRow, e.dCol, saved);
        t.moveCells(rect, e.dRow, e.dCol, kWhole);
        out = text(cyclic, firstNewCycle(t));
        break;
    }
    case transpose: {
        const xstd::XRect& s = e.rect;
        const xstd::XRect turned(s.x1, s.y1, s.x1 + (s.y2 - s.y1), s.y1 + (s.x2 - s.x1));
        std::vector<xstd::XRect> outside;
        turned.subtract(s, outside);
        if (outside.size() == 1) {
            t.invalidateRanges(xstd::XMergedRects({outside[0]}), saved);
            t.deleteCells(xstd::XMergedRects({outside[0]}));
        }
        t.transposeRanges(s, saved);
        t.transposeCells(s, kWhole);
        out = text(cyclic, firstNewCycle(t));
        break;
    }
    default: {
        // A band of cells: what lies past it up to kFar moves by the band's size.
        const bool rows = e.kind == insertRows || e.kind == removeRows;
        const xstd::XRect& b = e.rect;
        const int n = rows ? b.x2 - b.x1 + 1 : b.y2 - b.y1 + 1;
        const int dRow = rows ? n : 0, dCol = rows ? 0 : n;
        if (e.kind == insertRows || e.kind == insertCols) {
            const xstd::XMergedRects moved({rows ? xstd::XRect(b.x1, b.y1, kFar, b.y2) : xstd::XRect(b.x1, b.y1, b.x2, kFar)});
            t.moveRanges(moved, dRow, dCol, saved);
            t.moveCells(moved, dRow, dCol, kWhole);
        } else {
            const xstd::XMergedRects band({b});
            XCellMap taken;
            t.getCells(taken, band, xstd::XOptions(CO_TAKE));
            for (auto& entry : taken)
                delete entry.second;
            t.invalidateRanges(band, saved);
            t.shrinkRanges(b, rows, saved);
            const xstd::XMergedRects moved(
                {rows ? xstd::XRect(b.x2 + 1, b.y1, kFar, b.y2) : xstd::XRect(b.x1, b.y2 + 1, b.x2, kFar)});
            t.moveRanges(moved, -dRow, -dCol, saved);
            t.moveCells(moved, -dRow, -dCol, kWhole);
        }
        out = text(cyclic, firstNewCycle(t));
    }
    }
    return out;
}

// A page of random texts (those that close a cycle stay), then the edits,
// each done, undone and redone, and undone again where the history says so.
struct History
{
    struct Step
    {
        Edit edit;
        bool refused;  // no step of the stack: neither undone nor redone
        bool undone;   // undone afterwards
    };
    std::vector<std::pair<int, std::string>> texts;  // position, text
    std::vector<Step> edits;
};

// Undo and redo raise nothing: a failing cell holds its error.
void undo(Page& p) { EXPECT_NO_THROW(p.undo.undo_()); }
void redo(Page& p) { EXPECT_NO_THROW(p.undo.redo_()); }

void replay(Page& p, const History& h)
{
    for (const auto& t : h.texts)
        p.set(XCellRef(t.first / kCols, t.first % kCols).toString(false), t.second);
    for (const History::Step& e : h.edits) {
        try {
            p.undo.do_(makeAction(&p.table, e.edit));
        } catch (const xstd::XExceptionItems&) {
        }
        if (e.refused)
            continue;
        undo(p);
        redo(p);
        if (e.undone)
            undo(p);
    }
}

std::string firstMessage(Page& p, XCellAction* action)
{
    try {
        p.undo.do_(action);
    } catch (const xstd::XExceptionItems& report) {
        return report.mess();
    }
    return "";
}

bool isCycleMessage(const std::string& m)
{
    return m.rfind("There is cyclic dependence: ", 0) == 0 || m.rfind("There is a circular dependency: ", 0) == 0;
}

// Exactly the cells on a cycle carry the mark and the cycle's error.
void expectCycleMarks(const XCellTable& t)
{
    std::vector<XCell*> cells;
    t.collectCells(cells, xstd::XMergedRects({t.storedRect()}));
    for (XCell* cell : cells) {
        const bool onCycle = !celltest::cycleFromCell(t, cell).empty();
        EXPECT_EQ(cell->isOnCycle(), onCycle) << cell->name();
        if (onCycle) {
            EXPECT_EQ(std::string(cell->valueText()).rfind("valueError: There is cyclic dependence: ", 0), 0u)
                << cell->name() << ": " << cell->valueText();
        }
    }
}

}  // namespace

TEST(CellCycles, EveryEditKindRefusesWhatTheWholeTableSearchFinds)
{
    const uint64_t seed = celltest::propertySeed("cell cycles");
    int refused = 0, kept = 0;
    for (int table = 0; table < 16; ++table) {
        Gen g{std::mt19937_64(seed + static_cast<uint64_t>(table))};
        History h;
        for (int i = 0; i < 24; ++i)
            h.texts.emplace_back(g.upTo(kRows * kCols), g.text());
        Page p;
        replay(p, h);
        for (int step = 0; step < 20; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " table " + std::to_string(table) + " step " +
                         std::to_string(step));
            const Edit e = drawEdit(g);
            SCOPED_TRACE(e.describe());
            const std::string before = tableSnapshot(p.table);
            XCellAction* action = nullptr;
            try {
                action = makeAction(&p.table, e);
            } catch (const xstd::XExceptionItems&) {
                continue;  // refused when made (outside the table)
            }
            const xstd::XUndoableAction* top = p.undo.topUndo();
            const uint32_t done = p.undo.undoCount(), undone = p.undo.redoCount();
            const std::string message = firstMessage(p, action);
            expectCycleMarks(p.table);
            Page twin;
            replay(twin, h);
            ASSERT_EQ(tableSnapshot(twin.table), before) << "the twin is out of step";
            const std::string expected = expectedRefusal(twin.table, e);
            EXPECT_EQ(isCycleMessage(message) ? message : "", expected);
            // A text that closes a cycle stays in its cell; every other edit
            // that would close one is refused: it puts the table back exactly
            // and is no step of the history.
            const bool refusal = isCycleMessage(message) && e.kind != setText && e.kind != setTexts;
            refused += isCycleMessage(message);
            if (!celltest::wholeTableCycle(p.table).empty())
                ++kept;
            const bool undoneAfter = g.upTo(3) == 0;
            h.edits.push_back({e, refusal, undoneAfter});
            if (refusal) {
                EXPECT_EQ(tableSnapshot(p.table), before) << "a refused edit changed the table";
                EXPECT_EQ(p.undo.topUndo(), top) << "a refused edit left a step";
                EXPECT_EQ(p.undo.undoCount(), done);
                EXPECT_EQ(p.undo.redoCount(), undone) << "a refused edit dropped what could be redone";
                continue;
            }
            const std::string after = tableSnapshot(p.table);
            undo(p);
            EXPECT_EQ(tableSnapshot(p.table), before) << "undo after: " << message;
            redo(p);
            EXPECT_EQ(tableSnapshot(p.table), after) << "redo after: " << message;
            if (undoneAfter)
                undo(p);
            expectCycleMarks(p.table);
        }
    }
    // The tables are dense in references: most runs refuse dozens of edits,
    // and many steps go on with a cycle in the table.
    EXPECT_GT(refused, 0);
    EXPECT_GT(kept, 0);
}

TEST(CellCycles, AnOpenMarksEveryCellOnACycle)
{
    // Tables holding many cycles at once, as a document written elsewhere
    // may: the open gives every cell on one the mark and a cycle's error,
    // calculates the others after them, names each cycle once in its
    // report, and leaves what calculating the written table gives.
    const uint64_t seed = celltest::propertySeed("cell cycles");
    for (int table = 0; table < 30; ++table) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " table " + std::to_string(table));
        Gen g{std::mt19937_64(seed + 1000 + static_cast<uint64_t>(table))};
        Page p;
        for (int i = 0; i < 30; ++i) {
            const int at = g.upTo(kRows * kCols);
            writeRaw(p.table, at / kCols, at % kCols, g.text());
        }
        try {
            p.table.calcAll();
        } catch (const xstd::XExceptionItems&) {
        }
        Page q;
        std::string report;
        try {
            q.table.fromVector(p.table.toVector(), XCell::pasteAll);
        } catch (const xstd::XExceptionItems& e) {
            report = e.mess();
        }
        expectCycleMarks(q.table);
        EXPECT_EQ(tableSnapshot(q.table), tableSnapshot(p.table));
        EXPECT_EQ(report.find("There is cyclic dependence: ") != std::string::npos,
                  !celltest::wholeTableCycle(q.table).empty())
            << report;
    }
}

TEST(CellCycles, AfterARefusedCycleEveryEditLeavesASavablePage)
{
    // E1 = E1 + 1 is refused; whatever comes next, refused or not, the page
    // saves and opens again with the same texts.
    const struct
    {
        const char* name;
        std::function<void(Page&)> edit;
    } cases[] = {
        {"set text", [](Page& p) { p.set("F1", "E1 + 2"); }},
        {"copy", [](Page& p) { firstMessage(p, new XCellActionCopyRect(&p.table, xstd::XMergedRects({xstd::XRect(0, 4, 1, 5)}), xstd::XMergedRects({xstd::XRect(3, 4, 4, 5)}), kWhole)); }},
        {"move", [](Page& p) { firstMessage(p, new XCellActionMoveRect(&p.table, xstd::XMergedRects({xstd::XRect(0, 4, 1, 5)}), 1, 1, kWhole)); }},
        {"transpose", [](Page& p) { firstMessage(p, new XCellActionTranspose(&p.table, xstd::XRect(0, 4, 1, 5))); }},
        {"paste", [](Page& p) {
             xstd::XMergedRects src;
             const auto blobs = clipOf(p.table, xstd::XRect(0, 4, 1, 5), src);
             firstMessage(p, new XCellActionSetDatas(&p.table, xstd::XMergedRects({xstd::XRect(0, 3, 0, 3)}), src, blobs, XCell::pasteAll));
         }},
        {"insert rows", [](Page& p) { firstMessage(p, new XCellActionInsertRow(&p.table, 0, 2)); }},
        {"remove rows", [](Page& p) { firstMessage(p, new XCellActionRemoveRow(&p.table, 1, 1)); }},
        {"insert columns", [](Page& p) { firstMessage(p, new XCellActionInsertCol(&p.table, 3, 1)); }},
        {"remove columns", [](Page& p) { firstMessage(p, new XCellActionRemoveCol(&p.table, 5, 1)); }},
        {"insert cells", [](Page& p) { firstMessage(p, new XCellActionInsertRowRect(&p.table, xstd::XRect(0, 4, 0, 5))); }},
        {"remove cells", [](Page& p) { firstMessage(p, new XCellActionRemoveColRect(&p.table, xstd::XRect(0, 3, 1, 3))); }},
        {"undo", [](Page& p) { undo(p); }},
        {"undo, redo", [](Page& p) {
             undo(p);
             redo(p);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page p;
        p.put("E2", "3");
        p.put("F2", "E1 + E2");
        p.put("D1", "F2 * 2");
        EXPECT_EQ(p.set("E1", "E1 + 1"), "There is a circular dependency: E1->E1");
        c.edit(p);
        expectCycleMarks(p.table);
        std::vector<uint8_t> form;
        ASSERT_NO_THROW(form = p.table.toVector());
        Page back;
        try {
            back.table.fromVector(form, XCell::pasteAll);
        } catch (const xstd::XExceptionItems& e) {
            // Cells on a cycle come back with their texts and the cycle's
            // error, and their readers with theirs.
            EXPECT_TRUE(e.mess().find("There is cyclic dependence: ") != std::string::npos ||
                        e.mess().find("ECellVarErrorType") != std::string::npos)
                << e.mess();
        }
        EXPECT_EQ(tableSnapshot(back.table), tableSnapshot(p.table));
        ASSERT_NO_THROW(back.table.toVector());
    }
}

TEST(CellCycles, ARefusedTextFollowsTheStructureEditsAndHeals)
{
    // B1 + 1 in C1, then C1 * 2 in B1 closes the cycle. The structure edits
    // rewrite the refused cell's references like any cell's, none of them
    // is refused (the cycle was there before), the page opens again as it
    // was, and writing a number into one cell calculates the other.
    const struct
    {
        const char* name;
        std::function<XCellAction*(XCellTable*)> make;
        const char *refused, *reader, *refusedText, *readerText;
    } cases[] = {
        {"insert rows", [](XCellTable* t) { return new XCellActionInsertRow(t, 0, 2); }, "B3", "C3", "C3 * 2", "B3 + 1"},
        {"insert columns", [](XCellTable* t) { return new XCellActionInsertCol(t, 0, 1); }, "C1", "D1", "D1 * 2", "C1 + 1"},
        {"remove a row above", [](XCellTable* t) { return new XCellActionRemoveRow(t, 0, 1); }, "", "", "", ""},
        {"insert cells down", [](XCellTable* t) { return new XCellActionInsertRowRect(t, xstd::XRect(0, 1, 0, 2)); },
         "B2", "C2", "C2 * 2", "B2 + 1"},
        {"move", [](XCellTable* t) { return new XCellActionMoveRect(t, xstd::XMergedRects({xstd::XRect(0, 1, 0, 2)}), 3, 1, kWhole); },
         "C4", "D4", "D4 * 2", "C4 + 1"},
        {"transpose", [](XCellTable* t) { return new XCellActionTranspose(t, xstd::XRect(0, 1, 0, 2)); }, "B1", "B2",
         "B2 * 2", "B1 + 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page p;
        p.put("A2", "4");
        p.put("C1", "B1 + 1");
        EXPECT_EQ(p.set("B1", "C1 * 2"), "There is a circular dependency: C1->B1->C1");
        EXPECT_EQ(firstMessage(p, c.make(&p.table)), "");
        if (!*c.refused) {
            // Row 1 went, and the cycle with it: nothing reads a cycle.
            expectCycleMarks(p.table);
            EXPECT_EQ(p.value("A1"), "4");
            continue;
        }
        EXPECT_EQ(p.text(c.refused), c.refusedText);
        EXPECT_EQ(p.text(c.reader), c.readerText);
        expectCycleMarks(p.table);
        EXPECT_TRUE(p.cell(c.refused)->isOnCycle());
        Page back;
        try {
            back.table.fromVector(p.table.toVector(), XCell::pasteAll);
        } catch (const xstd::XExceptionItems&) {
        }
        EXPECT_EQ(tableSnapshot(back.table), tableSnapshot(p.table));
        for (Page* page : {&p, &back}) {
            page->put(c.refused, "10");
            EXPECT_EQ(page->value(c.reader), "11");
            EXPECT_FALSE(page->cell(c.reader)->isOnCycle());
        }
        // Undo of the number gives the cycle back.
        p.undo.undo_();
        EXPECT_TRUE(p.cell(c.reader)->isOnCycle());
    }
}

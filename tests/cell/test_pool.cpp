// The shared script pool: one item per distinct bytecode, counted handles,
// the texts each cell reads from a shared item, the dump, and handles that
// outlive their pool.

#include <gtest/gtest.h>

#include <algorithm>

#include "XCellScriptPool.h"
#include "cell_test_util.h"

using namespace huge;
using celltest::Page;

TEST(CellPool, EqualFormulasShareOneItem)
{
    Page p;
    p.put("B1", "A1*2");
    p.put("B2", "A2*2");
    XCellScriptPool& pool = p.table.scriptPool();
    ASSERT_EQ(pool.size(), 1u);
    XCellScriptItem* item = pool.items().begin()->second;
    EXPECT_EQ(item->count, 2u);
    EXPECT_EQ(p.cell("B2")->scriptText(false), "A2*2");
    // A9*2 in B9 is the same relative formula; A10*2 in B10 differs in the
    // length of its reference word.
    p.put("B9", "A9*2");
    p.put("B10", "A10*2");
    EXPECT_EQ(pool.size(), 2u);
    EXPECT_EQ(p.cell("B9")->script().item(), item);
    EXPECT_NE(p.cell("B10")->script().item(), item);

    p.undo.clear();
    p.table.deleteCells(xstd::XMergedRects({xstd::XRect(8, 1, 9, 1)}));
    EXPECT_EQ(item->count, 2u);
    XCellScriptRef b1 = p.cell("B1")->script();
    EXPECT_EQ(item->count, 3u);
    b1 = p.cell("B2")->script();  // another handle of the same item: no change
    EXPECT_EQ(item->count, 3u);
    const XCellScriptRef& same = b1;
    b1 = same;  // itself
    EXPECT_EQ(item->count, 3u);
    b1.release();
    p.table.deleteCells(xstd::XMergedRects({xstd::XRect(0, 1, 0, 1)}));
    EXPECT_EQ(item->count, 1u);
    p.table.deleteCells(xstd::XMergedRects({xstd::XRect(1, 1, 1, 1)}));
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_EQ(pool.toString(0), "ScriptSet:{\n}\nScriptHashSet:{\n}");
}

TEST(CellPool, ShareKeepsTheTextAcquireReplacesIt)
{
    Page shared;
    shared.put("B1", "A1*2");
    shared.put("B2", "A2*2 // x");
    EXPECT_EQ(shared.text("B2"), "A2*2");
    EXPECT_EQ(shared.text("B1"), "A1*2");

    Page acquired;
    acquired.put("B1", "A1*2");
    EXPECT_EQ(acquired.set("B2", "A2*2 // x", true), "");
    EXPECT_EQ(acquired.text("B1"), "A1*2 // x");
    EXPECT_EQ(acquired.text("B2"), "A2*2 // x");
    EXPECT_EQ(acquired.table.scriptPool().size(), 1u);
}

// The pool counts the commits that change what other cells read: a shared
// script given a text that differs outside its references. The page cache
// learns from the count that such a commit changed cells far from its own.
TEST(CellPool, AcquireCountsTheTextsItChangesForOtherCells)
{
    struct Case
    {
        const char* cell;
        const char* text;
        bool replaceShared;
        uint64_t retexts;
        const char* b1; // what B1 ("A1*2") reads afterwards
    };
    const Case cases[] = {
        {"B2", "A2*2 // x", true, 1, "A1*2 // x"},
        {"B2", "A2 * 2", true, 1, "A1 * 2"},
        {"B2", "A2*2", true, 0, "A1*2"},                  // the same text, other references
        {"B2", "A2*2 // x", false, 0, "A1*2"},            // shared: B2 reads B1's text
        {"B2", "A2*3", true, 0, "A1*2"},                  // another script
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " = " + c.text + (c.replaceShared ? " (committed)" : " (shared)"));
        Page p;
        p.put("B1", "A1*2");
        EXPECT_EQ(p.set(c.cell, c.text, c.replaceShared), "");
        EXPECT_EQ(p.table.scriptPool().retexts(), c.retexts);
        EXPECT_EQ(p.text("B1"), c.b1);
    }
}

TEST(CellPool, TextsRewrittenWithEachCellsReferences)
{
    Page p;
    p.put("C1", "A1+B1 // sum");
    XCell* c1 = p.cell("C1");
    std::vector<XCellRangeRef> refs = c1->rangeRefs();
    refs[0].offset(9, 0, true);  // A10: a longer word
    refs[1].offset(1, 0, true);  // B2
    EXPECT_EQ(c1->script().text(refs, false), "A10+B2 // sum");
    refs[1].addRefError(true);
    EXPECT_EQ(c1->script().text(refs, true), "A10+#REF# // sum");
    EXPECT_EQ(c1->script().text(refs, false), "A10+B2 // sum");
    EXPECT_EQ(XCellScriptRef().text(refs, true), "");
    // Given out of order, each reference still replaces its own token.
    std::reverse(refs.begin(), refs.end());
    EXPECT_EQ(c1->script().text(refs, true), "A10+#REF# // sum");

    // More references than a formula usually names; a cell below shares
    // the script and reads its own.
    const auto sum = [](int firstRow) {
        std::string text = "A" + std::to_string(firstRow);
        for (int r = firstRow + 1; r < firstRow + 12; ++r)
            text += " + A" + std::to_string(r);
        return text;
    };
    p.put("D10", sum(10));
    p.put("D11", sum(11));
    ASSERT_EQ(p.cell("D10")->script().item(), p.cell("D11")->script().item());
    EXPECT_EQ(p.cell("D11")->scriptText(false), sum(11));
    std::string appended = "=";
    p.cell("D11")->appendText(appended, true);
    EXPECT_EQ(appended, "=" + sum(11));
}

TEST(CellPool, Dump)
{
    Page p;
    p.put("B1", "A1*2");
    const XCellScriptItem* item = p.table.scriptPool().items().begin()->second;
    const std::string hex = item->key().toHex();
    ASSERT_EQ(hex.size(), 40u);
    EXPECT_EQ(hex, XCellScriptPool::keyOf(item->bytecode()).toHex());
    EXPECT_EQ(p.table.scriptPool().toString(2),
              "  ScriptSet:{\n      " + hex + ":1\n  }\n  ScriptHashSet:{\n      " + hex + " = " + hex + ":1\n  }");
    // The references' stored block: a count, then each as a 27-byte block.
    const std::vector<uint8_t> block = item->rangesToVector();
    ASSERT_EQ(block.size(), 2u + 4 + 27);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[2], 27);
}

TEST(CellPool, HandlesOutliveAClearedPoolOrTable)
{
    // Saved copies of cells (an edit's undo state) may outlive the pool's
    // items, the pool and even the table.
    XCell* saved = nullptr;
    {
        Page p;
        p.put("B1", "A1*2");
        saved = new XCell(*p.cell("B1"));
        p.table.clear();
        XCell again(*saved);  // a handle copied after the clear
        EXPECT_EQ(again.scriptText(false), "A1*2");
    }
    EXPECT_EQ(saved->scriptText(false), "A1*2");
    delete saved;  // the last handle frees the item
}

namespace {

// What compiling gave the cell: its script's bytecode and its own
// references (every field), or the failure's message. (Its text also
// depends on which cell first brought the bytecode into the pool.)
std::string compiledForm(Page& p, const std::string& name, const std::string& text)
{
    const std::string error = p.set(name, text);
    if (!error.empty())
        return "error: " + error;
    const XCell* c = p.cell(name);
    std::string out = c->plainText() ? "plain" : "shared";
    if (c->script()) {
        out += "\nbytecode:";
        for (uint8_t b : c->script()->bytecode())
            out += " " + std::to_string(b);
    }
    for (const XCellRangeRef& r : c->rangeRefs()) {
        out += "\nref " + std::to_string(r.id) + " at " + std::to_string(r.pos) + "+" + std::to_string(r.len) +
               " errors " + std::to_string(r.refErrors) + ": " + std::to_string(r.from.bits()) + " " +
               std::to_string(r.to.bits());
    }
    return out;
}

}  // namespace

TEST(CellPool, APooledScriptStandsInForTheCompilerOnlyWhereTheyAgree)
{
    // Each text goes into one page after all the others, where the pool
    // holds its neighbours' scripts and may hand one over without
    // compiling, and alone into a fresh page, where it is compiled: the cell
    // must come out the same. The texts are variants that a shortcut could
    // take for one another: longer reference words, "$" marks, ranges
    // written backwards or turned inside out by a "$" end, references in
    // comments, cell-shaped variable names, lower case.
    const std::pair<const char*, const char*> cases[] = {
        {"B1", "A1+1"},          {"B2", "A2+1"},          {"C2", "B2+1"},
        {"B9", "A9+1"},          {"B10", "A10+1"},        {"C10", "B10+1"},
        {"D1", "$A$1*2"},        {"D2", "$A$1*2"},        {"E2", "$A$1*2"},
        {"D3", "$A3*A$1"},       {"E4", "$A4*B$1"},       {"E5", "$A5*A$1"},
        {"F1", "sum(A1:B2)"},    {"F2", "sum(A2:B3)"},    {"G2", "sum(C3:B2)"},
        {"F3", "sum(A3:A3)"},    {"F4", "sum(A4:A4)"},    {"F5", "sum(A5)"},
        {"C5", "sum($A1:B$2)"},  {"C6", "sum($A2:B$2)"},  {"C7", "sum($A3:B$2)"},
        {"H1", "A1 + 1 // B7"},  {"H2", "A2 + 1 // B7"},  {"H3", "A3 + 1 // B8"},
        {"D5", "C5 = 5; C5 + B5"}, {"D6", "C6 = 5; C6 + B6"}, {"D7", "B7 = 5; C7 + B7"},
        {"B20", "a20+1"},        {"B21", "A21+1"},        {"B22", "A22 +1"},
        {"I1", "A1*A1"},         {"I2", "A2*A2"},         {"I3", "A3*B3"},
    };
    Page shared;
    for (const auto& c : cases) {
        Page alone;
        EXPECT_EQ(compiledForm(shared, c.first, c.second), compiledForm(alone, c.first, c.second))
            << c.first << " = " << c.second;
    }
}

TEST(CellPool, ShapeIndexFindsTheScriptOfARelativeFormula)
{
    Page p;
    p.put("B1", "A1+1");
    p.put("D1", "sum(A1:C1) // total");
    XCellScriptPool& pool = p.table.scriptPool();
    const XCellScriptItem* items[] = {nullptr, p.cell("B1")->script().item(), p.cell("D1")->script().item()};
    // (text, row, column, which item): the same relative formula further
    // down or right finds its item (a range written backwards compiles as
    // written forwards); other texts, or the same text where it reads other
    // cells, find none.
    const std::tuple<const char*, int, int, int> cases[] = {
        {"A2+1", 1, 1, 1},       {"B7+1", 6, 2, 1},      {"A1+1", 0, 1, 1},
        {"A2+1", 2, 1, 0},       {"$A2+1", 1, 1, 0},     {"A2 +1", 1, 1, 0},
        {"A10+1", 9, 1, 0},      {"A2+2", 1, 1, 0},      {"a2+1", 1, 1, 0},
        {"sum(A2:C2) // total", 1, 3, 2}, {"sum(A2:C2) // totals", 1, 3, 0},
        {"sum(C2:A2) // total", 1, 3, 2}, {"sum(A2:C2) // total", 1, 4, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pool.findCompiled(std::get<0>(c), std::get<1>(c), std::get<2>(c)), items[std::get<3>(c)])
            << std::get<0>(c) << " at " << std::get<1>(c) << "," << std::get<2>(c);
    }
    const XCellScriptItem* item = items[1];
    // An item leaves the index with its last cell, and an acquire that
    // gives it another text indexes it under that text.
    p.put("B2", "A2+1 // one");
    EXPECT_EQ(p.cell("B2")->script().item(), item);
    EXPECT_EQ(p.set("B3", "A3+1 // more", true), "");
    EXPECT_EQ(pool.findCompiled("A4+1", 3, 1), nullptr);
    EXPECT_EQ(pool.findCompiled("A4+1 // more", 3, 1), item);
    p.undo.clear();
    p.table.deleteCells(xstd::XMergedRects({xstd::XRect(0, 1, 2, 1)}));
    EXPECT_EQ(pool.findCompiled("A4+1 // more", 3, 1), nullptr);
}

TEST(CellPool, AFormulaOfFixedReferencesIsFoundByItsLastCopy)
{
    // Its text is the same in every cell: the last item finds the next
    // copy, and a column of distinct constants stays out of the shape index
    // while each cell still gets its own script and value.
    Page p;
    p.put("A1", "3");
    p.put("B1", "$A$1 * 2");
    XCellScriptPool& pool = p.table.scriptPool();
    const XCellScriptItem* two = p.cell("B1")->script().item();
    EXPECT_EQ(pool.findCompiled("$A$1 * 2", 5, 3), two);
    EXPECT_EQ(pool.findCompiled("$A$1 * 3", 1, 1), nullptr);
    for (int k = 1; k <= 60; ++k)
        p.put("C" + std::to_string(k), "$A$1 * " + std::to_string(k));
    for (int k = 1; k <= 60; ++k)
        EXPECT_EQ(p.value("C" + std::to_string(k)), std::to_string(3 * k)) << k;
    EXPECT_EQ(pool.size(), 60u);  // "$A$1 * 2" twice, one item
    EXPECT_EQ(p.cell("C2")->script().item(), two);
    EXPECT_EQ(pool.findCompiled("$A$1 * 2", 7, 1), nullptr);  // not the last: compiled again
    p.put("D1", "$A$1 * 2");
    EXPECT_EQ(p.cell("D1")->script().item(), two);
    p.put("A1", "5");
    EXPECT_EQ(p.value("C60"), "300");
    EXPECT_EQ(p.value("D1"), "10");
}

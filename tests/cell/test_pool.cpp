// The shared script pool: one item per distinct bytecode, counted handles,
// the texts each cell reads from a shared item, the dump, and handles that
// outlive their pool.

#include <gtest/gtest.h>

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
    XCellScriptItem* item = *pool.items().begin();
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
}

TEST(CellPool, Dump)
{
    Page p;
    p.put("B1", "A1*2");
    const XCellScriptItem* item = *p.table.scriptPool().items().begin();
    const std::string hex = item->key.toHex();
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

// One cell: the two roads of setText_, calc_, the texts a cell shows, its
// copies and the failures that leave their text in the cell.

#include <gtest/gtest.h>

#include "XCellScriptItem.h"
#include "cell_test_util.h"

using namespace huge;
using celltest::Page;
using celltest::TestStyle;

TEST(Cell, TextsAndRoads)
{
    XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    XCell* c = table.getOrCreateCell(0, 0);
    const struct { const char* text; const char* shown; const char* value; bool empty; } cases[] = {
        {"", "", "", true},
        {"=", "", "", true},
        {"=1+2", "1+2", "3", false},
        {"==1", "=1", "", false},  // one "=" goes: "=1" does not compile
        {"r:4 * 2", "r:4 * 2", "8", false},
        {"\"text\"", "\"text\"", "text", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        try {
            c->setText_(&table, k.text);
        } catch (const xstd::XExceptionItems&) {
        }
        EXPECT_EQ(c->text(true), k.shown);
        if (k.value[0]) {
            EXPECT_EQ(c->valueText(), k.value);
        }
        EXPECT_EQ(c->isEmpty(), k.empty);
    }
}

TEST(Cell, AFailedTextStaysWithItsReport)
{
    XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    XCell* c = table.getOrCreateCell(2, 1);
    try {
        c->setText_(&table, "1+");
        ADD_FAILURE() << "1+ compiled";
    } catch (const xstd::XExceptionItems& e) {
        // The compiler's items first, then the cell's.
        ASSERT_GE(e.items().size(), 3u);
        EXPECT_EQ(e.items()[e.items().size() - 2].mess(), "ScriptCompile Error");
        const xstd::XExceptionItem& last = e.items().back();
        EXPECT_EQ(last.mess(), "XCell::setText Error");
        EXPECT_EQ(last.getExtendInt("cellRow"), 2);
        EXPECT_EQ(last.getExtendInt("cellCol"), 1);
        EXPECT_EQ(last.getExtendString("cellName"), "B3");
        EXPECT_EQ(last.getExtendString("text"), "1+");
        EXPECT_EQ(c->valueText(), std::string("valueError: ") + e.what());
    }
    EXPECT_EQ(c->text(true), "1+");
}

// A text that fails is quoted by its start and length, in the report raised
// and in the cell's error value (a literal of a million digits, shown in the
// cell and the value browser, was two million characters there); the cell
// keeps it whole.
TEST(Cell, ErrorValueQuotesALongTextByItsStart)
{
    XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    XCell* c = table.getOrCreateCell(0, 0);
    const std::string digits = "1" + std::string(999999, '0');
    try {
        c->setText_(&table, digits);
        ADD_FAILURE() << "a million digits compiled";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_EQ(e.items().back().getExtendString("text"), digits.substr(0, 300) + "\u2026 (1000000 characters)");
        EXPECT_LT(std::string(e.what()).size(), 2000u);
    }
    EXPECT_EQ(c->text(true), digits);
    const std::string value = c->valueText();
    EXPECT_LT(value.size(), 2000u);
    EXPECT_EQ(value.rfind("valueError: mess: Number size must less than 20800", 0), 0u) << value.substr(0, 200);
    EXPECT_NE(value.find(digits.substr(0, 300) + "\u2026 (1000000 characters)"), std::string::npos);
}

TEST(Cell, SharedTextsReferenceTheirOwnCells)
{
    Page p;
    p.put("A5", "2");
    // Compiled at C1 (two columns right of A), placed at C5: it refers to A5.
    XCell* c5 = p.table.getOrCreateCell(4, 2);
    c5->setText_(&p.table, "A1", 0, 2);
    EXPECT_EQ(c5->scriptText(false), "A5");
    EXPECT_TRUE(c5->value().isNull());  // cell references wait for the table
    p.table.addCellRanges(c5);
    c5->calc_(&p.table);
    EXPECT_EQ(c5->valueText(), "2");

    p.put("B1", "A1*2");
    EXPECT_EQ(p.set("B2", "A2 * 2", true), "");
    EXPECT_EQ(p.text("B1"), "A1 * 2");
    EXPECT_EQ(p.table.scriptPool().size(), 2u);
}

TEST(Cell, ValueTextIsCachedUntilValueOrStyleChanges)
{
    Page p;
    p.put("A1", "255");
    XCell* c = p.cell("A1");
    const xstd::XString* first = &c->valueText();
    EXPECT_EQ(&c->valueText(), first);
    auto* hex = new TestStyle();
    hex->formatRule().radix = 16;
    c->setExtend(hex);
    EXPECT_NE(c->valueText(), "255");
    // calc_ without script or text changes nothing.
    XCell bare(0, 0);
    bare.setValue(huge::HugeVariant(7));
    const std::string before = bare.valueText();
    bare.calc_(&p.table);
    EXPECT_EQ(bare.valueText(), before);
}

TEST(Cell, CopiesAndData)
{
    Page p;
    p.put("B1", "$A$1 + A1");
    const XCell* b1 = p.cell("B1");
    XCell placed(*b1, 2, 1);  // the placed copy keeps "$" coordinates
    EXPECT_EQ(placed.scriptText(false), "$A$1 + A3");
    EXPECT_EQ(placed.ranges()->list[0].owner, &placed);
    EXPECT_EQ(b1->script()->count, 2u);

    XCell target(2, 1);
    target.setData(b1, true);  // so does a shifting setData
    EXPECT_EQ(target.scriptText(false), "$A$1 + A3");
    XCell same(2, 1);
    same.setData(b1, false);
    EXPECT_EQ(same.scriptText(false), "$A$1 + A1");
    same.setData(nullptr, false);
    EXPECT_EQ(same.ranges(), nullptr);
    EXPECT_FALSE(same.script());
}

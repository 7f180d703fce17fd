#pragma once
// A page for the cell tests: a table with the page's main rectangle and base
// size, and an undo stack of 50 steps. Cells are named as the user writes
// them ("B3"); edits go through the set-text action as the grid's do.

#include <gtest/gtest.h>

#include <string>

#include "XCell.h"
#include "XCellActionSetText.h"
#include "XCellExtend.h"
#include "XCellRangeTree.h"
#include "XCellTable.h"
#include "XException.h"
#include "XUndoableAction.h"

namespace celltest {

using namespace huge;

inline XCellRef at(const std::string& name)
{
    XCellRef r;
    if (!r.parse(name) || !r.isCell())
        ADD_FAILURE() << "not a cell name: " << name;
    return r;
}

// A style record with one field, so that tests can tell styles apart.
struct TestStyle : XCellExtend
{
    int tag;
    bool transposed = false;
    explicit TestStyle(int t = 0) : tag(t) {}
    XCellExtend* clone() const override { return new TestStyle(*this); }
    XCellExtend& assign(const XCellExtend& other) override
    {
        *this = static_cast<const TestStyle&>(other);
        return *this;
    }
    XCellExtend& transpose() override
    {
        transposed = !transposed;
        return *this;
    }
    std::vector<unsigned char> toVector() const override
    {
        return {static_cast<unsigned char>(tag), static_cast<unsigned char>(tag >> 8),
                static_cast<unsigned char>(transposed)};
    }
};

inline int styleOf(const XCell* c)
{
    return c && c->extend() ? static_cast<const TestStyle*>(c->extend())->tag : -1;
}

struct Page
{
    XCellTable table{xstd::XRect(0, 0, 1024, 256), 4};
    xstd::XUndoableActions undo{50};

    // Sets the text as the grid does; "" when it succeeds, else the first
    // message of the report.
    std::string set(const std::string& name, const std::string& text, bool replaceShared = false)
    {
        const XCellRef r = at(name);
        try {
            undo.do_(new XCellActionSetText(&table, r.row(), r.col(), text, replaceShared));
        } catch (const xstd::XExceptionItems& report) {
            return report.mess();
        }
        return "";
    }
    // The same, for texts that must succeed.
    void put(const std::string& name, const std::string& text)
    {
        const std::string error = set(name, text);
        EXPECT_EQ(error, "") << name << " = " << text;
    }
    XCell* cell(const std::string& name) const
    {
        const XCellRef r = at(name);
        return table.getCell(r.row(), r.col());
    }
    // The value text ("" for no cell).
    std::string value(const std::string& name) const
    {
        const XCell* c = cell(name);
        return c ? std::string(c->valueText()) : std::string();
    }
    std::string text(const std::string& name) const
    {
        const XCell* c = cell(name);
        return c ? std::string(c->text(true)) : std::string();
    }
    // The indexed references touching the cell (with repeats).
    size_t indexedAt(const std::string& name) const
    {
        const XCellRef r = at(name);
        std::vector<XCellRange*> found;
        table.rangeTree()->root()->getRanges(r.row(), r.col(), found);
        return found.size();
    }
};

}  // namespace celltest

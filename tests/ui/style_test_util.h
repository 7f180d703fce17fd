#pragma once
// A page's table and undo stack for the style actions, without a window:
// the records of a block of cells can be set, read and snapshotted.

#include <QFont>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "XCalcCellExtend.h"
#include "XCell.h"
#include "XCellTable.h"
#include "XRect.h"
#include "XUndoableAction.h"

inline xstd::XMergedRects rectSet(std::vector<xstd::XRect> rects) { return xstd::XMergedRects(std::move(rects)); }

struct StylePage
{
    huge::XCellTable table{xstd::XRect(0, 0, 1024, 256), 4};
    xstd::XUndoableActions undo{50};

    StylePage()
    {
        QFont f("Sans");
        f.setPointSize(10);
        table.setExtend(new XCalcCellExtend(f));
    }

    const XCalcCellExtend& prototype() const { return *static_cast<const XCalcCellExtend*>(table.extend()); }

    // The record at the position, or null (no cell, or a cell without one).
    XCalcCellExtend* styleAt(int row, int col) const
    {
        huge::XCell* c = table.getCell(row, col);
        return c && c->extend() ? static_cast<XCalcCellExtend*>(c->extend()) : nullptr;
    }
    // Gives the position a record cloned from the prototype and changes it.
    XCalcCellExtend& style(int row, int col, const std::function<void(XCalcCellExtend&)>& change = {})
    {
        huge::XCell* c = table.getOrCreateCell(row, col);
        if (!c->extend())
            c->setExtend(table.extend()->clone());
        auto& r = *static_cast<XCalcCellExtend*>(c->extend());
        if (change)
            change(r);
        return r;
    }

    // Every record of the block as its stored bytes, and the cells that exist.
    struct Snapshot
    {
        std::map<std::pair<int, int>, std::vector<unsigned char>> records;
        std::vector<std::pair<int, int>> cells;
        bool operator==(const Snapshot& o) const { return records == o.records && cells == o.cells; }
    };
    Snapshot snapshot(int rows = 16, int cols = 16) const
    {
        Snapshot s;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                if (!table.getCell(r, c))
                    continue;
                s.cells.emplace_back(r, c);
                if (const XCalcCellExtend* e = styleAt(r, c))
                    s.records[{r, c}] = e->toVector();
            }
        return s;
    }
    // The same with only the records (cells that undo leaves empty are allowed).
    std::map<std::pair<int, int>, std::vector<unsigned char>> records(int rows = 16, int cols = 16) const
    {
        return snapshot(rows, cols).records;
    }
};

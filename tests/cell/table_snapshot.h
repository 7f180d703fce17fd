#pragma once
// The snapshot of cell_snapshot.h, followed by a line for every cell
// reference that the range index does not hold as it should (every live
// cell reference of a registered cell is indexed under its rectangle
// within the main rectangle, and no other, and one reaching past the main
// rectangle is among the table's far references), for every cell whose list is
// out of the index and for every cell marked as lying on a cycle: the
// structure edits rewrite the index in place, so their property tests
// compare both.

#include <algorithm>
#include <string>
#include <vector>

#include "XCellRangeTree.h"
#include "cell_snapshot.h"

namespace celltest {

inline std::string tableSnapshot(const huge::XCellTable& table)
{
    using namespace huge;
    std::string out = snapshot(table);
    std::vector<XCell*> cells;
    table.collectCells(cells, xstd::XMergedRects({xstd::XRect(0, 0, XCellRef::kMaxRow, XCellRef::kMaxCol)}));
    size_t far = 0;
    for (const XCell* cell : cells) {
        // The mark of a cell the last calculation found on a cycle decides
        // whether a later edit's cycle is new, so it is part of the state.
        if (cell->isOnCycle())
            out += "on a cycle: " + std::string(cell->name()) + "\n";
        const XCellRanges* list = cell->ranges();
        if (!list)
            continue;
        const bool registered = table.dependCells().count(const_cast<XCell*>(cell)) > 0;
        if (!registered)
            out += "unregistered: " + std::string(cell->name()) + "\n";
        for (const XCellRange& r : *list) {
            if (!r.ref.isCellRef())
                continue;
            const xstd::XRect part = r.ref.toRect().intersected(table.mainRect());
            std::vector<XCellRange*> found;
            if (part.isValid())
                table.rangeTree()->root()->getRanges(part, found);
            const bool indexed = std::find(found.begin(), found.end(), &r) != found.end();
            if (indexed != (registered && part.isValid()))
                out += "index out of step: " + std::string(cell->name()) + " " + std::string(r.ref.toString(false)) +
                       "\n";
            const xstd::XRect whole = r.ref.toRect();
            const bool past = registered && whole.x1 >= 0 && whole.y1 >= 0 && !table.mainRect().contains(whole);
            far += past;
            if (past != (table.farRanges().count(const_cast<XCellRange*>(&r)) == 1))
                out += "far references out of step: " + std::string(cell->name()) + " " +
                       std::string(r.ref.toString(false)) + "\n";
        }
    }
    if (far != table.farRanges().size())
        out += "far references out of step: " + std::to_string(table.farRanges().size()) + " held, " +
               std::to_string(far) + " reach past\n";
    return out;
}

}  // namespace celltest

#pragma once
// A canonical text of a table for the property tests of the edits: every
// stored cell in position order (row, then column) with its text, value
// text, state, style bytes and references (each with its broken count and
// whether the range index holds it), one line per cell. Empty cells
// without a style are left out, so that an edit that leaves such a cell
// behind compares equal to one that removes it. The main rectangle is not
// part of it: it grows and never shrinks.

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "XCell.h"
#include "XCellExtend.h"
#include "XCellRangeTree.h"
#include "XCellTable.h"

namespace celltest {

inline std::string tableSnapshot(const huge::XCellTable& table)
{
    using namespace huge;
    std::vector<XCell*> cells;
    table.collectCells(cells, xstd::XMergedRects({xstd::XRect(0, 0, XCellRef::kMaxRow, XCellRef::kMaxCol)}));
    std::ostringstream out;
    for (const XCell* cell : cells) {
        const bool hasText = cell->plainText() && !cell->plainText()->empty();
        if (cell->isEmpty() && !hasText && !cell->extend())
            continue;
        out << cell->name() << " | " << cell->text(true) << " | " << cell->valueText() << " | " << cell->state()
            << " |";
        if (const XCellExtend* style = cell->extend()) {
            std::vector<unsigned char> bytes = style->toVector();
            const std::vector<unsigned char> rule = style->formatRuleToVector();
            bytes.insert(bytes.end(), rule.begin(), rule.end());
            for (unsigned char b : bytes)
                out << ' ' << int(b);
        }
        out << " |";
        if (const XCellRanges* list = cell->ranges()) {
            const bool registered = table.dependCells().count(const_cast<XCell*>(cell)) > 0;
            for (const XCellRange& r : *list) {
                out << ' ' << r.ref.toString(false) << '/' << r.ref.refErrors;
                if (!r.ref.isCellRef())
                    continue;
                // The index holds every live cell reference of a registered cell.
                const xstd::XRect part = r.ref.toRect().intersected(table.mainRect());
                std::vector<XCellRange*> found;
                if (part.isValid())
                    table.rangeTree()->root()->getRanges(part, found);
                const bool indexed = std::find(found.begin(), found.end(), &r) != found.end();
                out << (indexed == (registered && part.isValid()) ? "" : "!index");
            }
        }
        out << '\n';
    }
    return out.str();
}

}  // namespace celltest

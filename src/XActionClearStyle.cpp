/*
 * Saves the records for undo, then strips them from the stored cells and drops the cells this
 * leaves empty.
 */
#include "XActionClearStyle.h"

#include <vector>

#include "XCell.h"
#include "XCellTable.h"

XActionClearStyle::XActionClearStyle(const XStyleTarget& target, const xstd::XMergedRects& rects)
    : XStyleAction(target, rects, Walk::storedCells)
{
}

XActionClearStyle& XActionClearStyle::do_()
{
    if (!m_table || rects.empty())
        return *this;
    saveRecords();
    // Only stored cells can lose a record: no walk over empty positions.
    std::vector<huge::XCell*> cells;
    // Collected beforehand, so that removing cells below does not disturb a walk over the table.
    m_table->collectCells(cells, rects);
    for (huge::XCell* cell : cells) {
        if (!cell->extend())
            continue;
        cell->setExtend(nullptr);
        if (cell->isEmpty())
            delete m_table->setCell(cell->row(), cell->col(), nullptr);
    }
    return *this;
}

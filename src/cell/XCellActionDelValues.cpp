/*
 * Empties the cells of a rect set as one undoable step. do_ first saves copies of them, then
 * clears and recalculates; undo_ and rollback_ both go through restore, which hands those copies
 * back to the table and recalculates under its own kind. Running do_ again therefore takes fresh
 * copies.
 */
#include "XCellActionDelValues.h"

#include "XCell.h"

namespace huge {

XCellActionDelValues::XCellActionDelValues(XCellTable* table, const xstd::XMergedRects& destRects)
    : XCellAction(table), m_destRects(destRects)
{
}

XCellActionDelValues::~XCellActionDelValues() { clearCells(m_savedCells); }

XCellActionDelValues& XCellActionDelValues::do_()
{
    clearCells(m_savedCells);
    m_table->getCells(m_savedCells, m_destRects, xstd::XOptions(CO_COPY));
    clearValues();
    recalcInto(m_changedRects, xstd::XUndoableActionType::done);
    return *this;
}

void XCellActionDelValues::clearValues()
{
    // Gathered into a list first, because removeCell below changes the table while the loop runs.
    std::vector<XCell*> cells;
    m_table->collectCells(cells, m_destRects);
    for (XCell* cell : cells) {
        m_table->removeCellRanges(cell);
        cell->clear();
        if (cell->isEmpty())
            m_table->removeCell(cell->row(), cell->col());
    }
}

void XCellActionDelValues::restore(xstd::XUndoableActionType kind)
{
    m_table->restoreCells(m_savedCells, m_destRects, xstd::XOptions(CO_TAKE));
    recalcInto(m_changedRects, kind);
}

XCellActionDelValues& XCellActionDelValues::undo_()
{
    restore(xstd::XUndoableActionType::undone);
    return *this;
}

XCellActionDelValues& XCellActionDelValues::rollback_()
{
    restore(xstd::XUndoableActionType::rolledBack);
    return *this;
}

xstd::XMergedRects XCellActionDelValues::selectRects(xstd::XUndoableActionType) { return m_destRects; }

xstd::XMergedRects XCellActionDelValues::updateRects(xstd::XUndoableActionType)
{
    // Adds the cleared cells themselves, whether or not the recalculation reported them.
    return m_changedRects.united(m_destRects);
}

xstd::XMergedRects XCellActionDelValues::calcRects(xstd::XUndoableActionType) { return m_destRects; }

}  // namespace huge

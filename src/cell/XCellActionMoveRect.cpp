/*
 * Shifts a set of cells by a fixed offset, together with the references that point at them, and
 * can reverse it. The constructor works out the destination and the part of it outside the source;
 * do_ saves that part, edits references, moves cells and looks for a cycle before recalculating. A
 * cycle and undo_ share revert, while m_applied records whether there is a move to take back.
 */
#include "XCellActionMoveRect.h"

#include "XCell.h"
#include "XException.h"

namespace huge {

XCellActionMoveRect::XCellActionMoveRect(XCellTable* table, const xstd::XMergedRects& srcRects, int32_t dRow,
                                         int32_t dCol, xstd::XOptions options)
    : XCellAction(table), m_srcRects(srcRects), m_dRow(dRow), m_dCol(dCol), m_options(options)
{
    prepare();
}

XCellActionMoveRect::~XCellActionMoveRect()
{
    clearCells(m_savedCells);
}

void XCellActionMoveRect::prepare()
{
    const xstd::XRect b = m_srcRects.boundingRect();
    // Checked on the bounding rect in 64 bits, so no offset can wrap.
    const int64_t top = int64_t(b.x1) + m_dRow, bottom = int64_t(b.x2) + m_dRow;
    const int64_t left = int64_t(b.y1) + m_dCol, right = int64_t(b.y2) + m_dCol;
    if (b.isValid() && (!XCellRef::onSheet(b) || top < 0 || left < 0 || bottom > XCellRef::kMaxRow ||
                        right > XCellRef::kMaxCol)) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                        .setMess("The cells would move outside the table")
                        .setExtend("action", "moveRect")
                        .setExtend("srcRect", std::string(m_srcRects.toString(0)))
                        .setExtend("dRow", m_dRow)
                        .setExtend("dCol", m_dCol));
    }
    m_destRects = m_srcRects.translated(m_dRow, m_dCol);
    // The overlap needs no saved copies, as its cells move too: source rows 0 to 2 moved down by 1
    // land on rows 1 to 3, so just row 3 is covered.
    m_coveredRects = m_destRects.subtracted(m_srcRects);
}

XCellActionMoveRect& XCellActionMoveRect::do_()
{
    announceHeld(m_srcRects.united(m_destRects));
    m_refused = false;
    clearCells(m_savedCells);
    m_savedRanges.clear();
    m_table->getCells(m_savedCells, m_coveredRects, xstd::XOptions(CO_COPY));
    // Set before the first reference or cell is changed, so undo_ still reverts if a later step
    // throws.
    m_applied = true;
    m_table->invalidateRanges(m_coveredRects, m_savedRanges);
    m_table->moveRanges(m_srcRects, m_dRow, m_dCol, m_savedRanges);
    m_table->moveCells(m_srcRects, m_dRow, m_dCol, m_options);
    // Needs m_savedRanges already filled, since calcRects adds its positions to the search.
    const xstd::XString path = cycleText(calcRects(xstd::XUndoableActionType::done));
    if (!path.empty()) {
        revert();
        m_applied = false;
        refuse(cycleReport(path, "moveRect")
                   .setExtend("srcRect", std::string(m_srcRects.toString(0)))
                   .setExtend("destRect", std::string(m_destRects.toString(0))));
    }
    recalcInto(m_changedRects, xstd::XUndoableActionType::done);
    return *this;
}

void XCellActionMoveRect::revert()
{
    // Moving back comes first: it frees the covered positions for the saved cells that return to
    // them.
    m_table->moveCells(m_destRects, -m_dRow, -m_dCol, m_options);
    m_table->restoreCells(m_savedCells, m_coveredRects, xstd::XOptions(CO_TAKE));
    m_table->restoreRanges(m_savedRanges, xstd::XMergedRects());
}

XCellActionMoveRect& XCellActionMoveRect::undo_()
{
    // After a refused move or an earlier undo the table is already back, and a second revert would
    // shift cells again.
    if (!m_applied)
        return *this;
    m_applied = false;
    announceHeld(m_srcRects.united(m_destRects));
    revert();
    recalcInto(m_changedRects, xstd::XUndoableActionType::undone);
    return *this;
}

xstd::XMergedRects XCellActionMoveRect::selectRects(xstd::XUndoableActionType kind)
{
    return kind == xstd::XUndoableActionType::done ? m_destRects : m_srcRects;
}

xstd::XMergedRects XCellActionMoveRect::updateRects(xstd::XUndoableActionType)
{
    return m_changedRects.united(m_srcRects).united(m_destRects);
}

xstd::XMergedRects XCellActionMoveRect::calcRects(xstd::XUndoableActionType)
{
    return m_savedRanges.positions().united(m_srcRects).united(m_destRects);
}

}  // namespace huge

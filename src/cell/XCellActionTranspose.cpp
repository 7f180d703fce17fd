/*
 * Turns one rect of the table about its top-left corner as a step that can be undone. The
 * constructor checks that the result fits on the sheet and works out which part of it falls
 * outside the source. do_() saves the cells of both areas before it changes anything, then breaks,
 * rewrites and moves, and looks for a cycle last. Undo and a refused do_() both put the table back
 * through revert(), from the same saved cells and references.
 */
#include "XCellActionTranspose.h"

#include "XCell.h"
#include "XException.h"

namespace huge {

XCellActionTranspose::XCellActionTranspose(XCellTable* table, const xstd::XRect& srcRect)
    : XCellAction(table), m_srcRect(srcRect)
{
    prepare();
}

XCellActionTranspose::~XCellActionTranspose()
{
    clearCells(m_savedCells);
}

xstd::XRect XCellActionTranspose::transposedRect() const
{
    const xstd::XRect& s = m_srcRect;
    return xstd::XRect(s.x1, s.y1, s.x1 + (s.y2 - s.y1), s.y1 + (s.x2 - s.x1));
}

void XCellActionTranspose::prepare()
{
    const xstd::XRect& s = m_srcRect;
    // Summed in 64 bits so that a far-off corner cannot wrap and pass the test. transposedRect()
    // adds without a check of its own and relies on this one having passed.
    const int64_t bottom = int64_t(s.x1) + (int64_t(s.y2) - s.y1), right = int64_t(s.y1) + (int64_t(s.x2) - s.x1);
    if (!XCellRef::onSheet(s) || bottom > XCellRef::kMaxRow || right > XCellRef::kMaxCol) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                        .setMess("The transposed cells would lie outside the table")
                        .setExtend("action", "transpose")
                        .setExtend("srcRect", s.toString()));
    }
    std::vector<xstd::XRect> outside;
    // Both rects share a corner and the result sticks out on one side at most, so at most one
    // piece is left. Rows 0-1 by columns 0-2 become rows 0-2 by columns 0-1, which leaves row 2,
    // columns 0-1.
    transposedRect().subtract(m_srcRect, outside);
    m_coveredRect = outside.size() == 1 ? outside[0] : xstd::XRect();
}

xstd::XMergedRects XCellActionTranspose::bothAreas() const
{
    xstd::XMergedRects out({m_srcRect, transposedRect()});
    out.normalize();
    return out;
}

XCellActionTranspose& XCellActionTranspose::do_()
{
    announceHeld(bothAreas());
    m_refused = false;
    m_savedRanges.clear();
    clearCells(m_savedCells);
    m_table->getCells(m_savedCells, bothAreas(), xstd::XOptions(CO_COPY));
    m_applied = true;
    if (m_coveredRect.isValid()) {
        const xstd::XMergedRects covered({m_coveredRect});
        m_table->invalidateRanges(covered, m_savedRanges);
        // The transposed block replaces what lay there: positions it does
        // not fill are emptied too, as the references to them broke.
        m_table->deleteCells(covered);
    }
    m_table->transposeRanges(m_srcRect, m_savedRanges);
    m_table->transposeCells(m_srcRect, xstd::XOptions(CO_WHOLE));
    const xstd::XString path = cycleText(calcRects(xstd::XUndoableActionType::done));
    // A cycle shows only once the references are rewritten, so the edit is made first and taken
    // back here. Clearing m_applied turns a later undo_() into a no-op.
    if (!path.empty()) {
        revert();
        m_applied = false;
        refuse(cycleReport(path, "transpose")
                   .setExtend("srcRect", m_srcRect.toString())
                   .setExtend("destRect", transposedRect().toString()));
    }
    recalcInto(m_changedRects, xstd::XUndoableActionType::done);
    return *this;
}

void XCellActionTranspose::revert()
{
    m_table->restoreCells(m_savedCells, bothAreas(), xstd::XOptions(CO_TAKE));
    m_table->restoreRanges(m_savedRanges, xstd::XMergedRects());
}

XCellActionTranspose& XCellActionTranspose::undo_()
{
    if (!m_applied)
        return *this;
    m_applied = false;
    announceHeld(bothAreas());
    revert();
    recalcInto(m_changedRects, xstd::XUndoableActionType::undone);
    return *this;
}

xstd::XMergedRects XCellActionTranspose::selectRects(xstd::XUndoableActionType kind)
{
    return xstd::XMergedRects({kind == xstd::XUndoableActionType::done ? transposedRect() : m_srcRect});
}

xstd::XMergedRects XCellActionTranspose::updateRects(xstd::XUndoableActionType)
{
    return m_changedRects.united(bothAreas());
}

xstd::XMergedRects XCellActionTranspose::calcRects(xstd::XUndoableActionType)
{
    // Cells outside both areas may hold references the edit rewrote, so their saved positions are
    // added.
    return m_savedRanges.positions().united(bothAreas());
}

}  // namespace huge

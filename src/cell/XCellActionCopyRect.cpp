/*
 * Runs a cell copy as save, overwrite, cycle check and recalculation, in that order. The copies of
 * the destination taken first serve both the refusal path and undo_, and m_applied tells whether
 * there is still something to put back. Both directions end in recalcInto, which fills the changed
 * rects that updateRects reports.
 */
#include "XCellActionCopyRect.h"

#include "XCell.h"
#include "XException.h"

namespace huge {

XCellActionCopyRect::XCellActionCopyRect(XCellTable* table, const xstd::XMergedRects& srcRects,
                                         const xstd::XMergedRects& destRects, xstd::XOptions options)
    : XCellAction(table), m_srcRects(srcRects), m_destRects(destRects), m_options(options)
{
    // Hides the inherited refuse: nothing has been changed yet, so there is no table to check or
    // refusal to flag.
    auto refuse = [&](const char* mess) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                        .setMess(mess)
                        .setExtend("action", "copyRect")
                        .setExtend("srcRect", std::string(m_srcRects.toString(0)))
                        .setExtend("destRect", std::string(m_destRects.toString(0))));
    };
    if (m_destRects.intersects(m_srcRects))
        refuse("Destination and source rectangles overlap");
    // Emptiness is tested separately because onSheet returns true for an empty set.
    if (m_srcRects.empty() || m_destRects.empty() || !onSheet(m_srcRects) || !onSheet(m_destRects))
        refuse("The source and destination must lie inside the table");
}

XCellActionCopyRect::~XCellActionCopyRect() { clearCells(m_savedCells); }

XCellActionCopyRect& XCellActionCopyRect::do_()
{
    m_refused = false;
    // On a redo the map still has its entries from the earlier run, null where undo_ gave the
    // object back; deleting null is harmless.
    clearCells(m_savedCells);
    m_table->getCells(m_savedCells, m_destRects, xstd::XOptions(CO_COPY));
    // Set before the copy, so that undo_ still restores the destination if copying or
    // recalculating raises.
    m_applied = true;
    m_table->copyRects(m_destRects, m_srcRects, m_options);
    const xstd::XString path = cycleText(m_destRects);
    if (!path.empty()) {
        // Nothing was recalculated: the saved cells restore the table exactly.
        m_table->restoreCells(m_savedCells, m_destRects, xstd::XOptions(CO_TAKE));
        // The saved cells are already given back, so a later undo_ must return early.
        m_applied = false;
        refuse(cycleReport(path, "copyRect")
                   .setExtend("srcRect", std::string(m_srcRects.toString(0)))
                   .setExtend("destRect", std::string(m_destRects.toString(0))));
    }
    recalcInto(m_changedRects, xstd::XUndoableActionType::done);
    return *this;
}

XCellActionCopyRect& XCellActionCopyRect::undo_()
{
    if (!m_applied)
        return *this;
    m_applied = false;
    m_table->restoreCells(m_savedCells, m_destRects, xstd::XOptions(CO_TAKE));
    recalcInto(m_changedRects, xstd::XUndoableActionType::undone);
    return *this;
}

xstd::XMergedRects XCellActionCopyRect::selectRects(xstd::XUndoableActionType kind)
{
    return kind == xstd::XUndoableActionType::done ? m_srcRects.united(m_destRects) : m_srcRects;
}

xstd::XMergedRects XCellActionCopyRect::updateRects(xstd::XUndoableActionType)
{
    // Written positions are included even where the recalculation reported none.
    return m_changedRects.united(m_destRects);
}

xstd::XMergedRects XCellActionCopyRect::calcRects(xstd::XUndoableActionType) { return m_destRects; }

}  // namespace huge

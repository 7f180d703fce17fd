#pragma once
// huge::XCellActionMoveRect: the undoable move of the cells of source rects
// by a row and column offset. References that point into the moved area
// follow it (wholly, or by one edge on a straight move); references lying
// wholly inside the destination cells the move overwrites become broken.
// `options` choose what of a cell travels (XCellTable::moveCells).
//
// The destination must lie inside the table's bounds, else no edit is
// created. A move that closes a reference cycle is refused with "There is
// cyclic dependence: " and the cycle; the table is put back first and the
// undo stack records no step.

#include <cstdint>

#include "XCellAction.h"

namespace huge {

class XCellActionMoveRect : public XCellAction
{
public:
    XCellActionMoveRect(XCellTable* table, const xstd::XMergedRects& srcRects, int32_t dRow, int32_t dCol,
                        xstd::XOptions options);
    ~XCellActionMoveRect() override;

    XCellActionMoveRect& do_() override;
    XCellActionMoveRect& undo_() override;
    XCellActionMoveRect& rollback_() override { return undo_(); }

    // Done: the destination; otherwise the source.
    xstd::XMergedRects selectRects(xstd::XUndoableActionType kind) override;
    xstd::XMergedRects updateRects(xstd::XUndoableActionType kind) override;
    xstd::XMergedRects calcRects(xstd::XUndoableActionType kind) override;

    const xstd::XMergedRects& destRects() const { return m_destRects; }
    // The destination outside the source: the cells the move overwrites.
    const xstd::XMergedRects& coveredRects() const { return m_coveredRects; }
    const xstd::XMergedRects& changedRects() const { return m_changedRects; }

private:
    void prepare();
    // Puts the table back as it was before do_, without recalculating.
    void revert();

    xstd::XMergedRects m_srcRects;
    int32_t m_dRow;
    int32_t m_dCol;
    xstd::XMergedRects m_destRects;
    xstd::XOptions m_options;
    XCellSavedRanges m_savedRanges;
    xstd::XMergedRects m_changedRects;
    xstd::XMergedRects m_coveredRects;
    XCellMap m_savedCells;
    bool m_applied = false;
};

}  // namespace huge

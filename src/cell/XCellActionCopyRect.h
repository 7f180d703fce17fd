#pragma once
// huge::XCellActionCopyRect: the undoable copy of cells from source rects
// onto destination rects. The source block repeats over a larger
// destination and is cut off at a smaller one; a source position without a
// cell empties its destination. `options` choose what of a cell travels
// (XCellTable::copyRects): the whole cell, its contents or its value.
//
// The sets must not overlap and the destination must lie inside the
// table's bounds; otherwise no edit is created. A copy that closes a
// reference cycle is refused with "There is cyclic dependence: " and the
// cycle; the destination is put back first and the undo stack records no
// step.

#include <cstdint>

#include "XCellAction.h"

namespace huge {

class XCellActionCopyRect : public XCellAction
{
public:
    XCellActionCopyRect(XCellTable* table, const xstd::XMergedRects& srcRects, const xstd::XMergedRects& destRects,
                        xstd::XOptions options);
    ~XCellActionCopyRect() override;

    XCellActionCopyRect& do_() override;
    XCellActionCopyRect& undo_() override;
    XCellActionCopyRect& rollback_() override { return undo_(); }

    // Done: source and destination; otherwise the source.
    xstd::XMergedRects selectRects(xstd::XUndoableActionType kind) override;
    xstd::XMergedRects updateRects(xstd::XUndoableActionType kind) override;
    xstd::XMergedRects calcRects(xstd::XUndoableActionType kind) override;

    const xstd::XMergedRects& changedRects() const { return m_changedRects; }

private:
    xstd::XMergedRects m_srcRects;
    xstd::XMergedRects m_destRects;
    xstd::XOptions m_options;
    XCellMap m_savedCells;
    xstd::XMergedRects m_changedRects;
    bool m_applied = false;
};

}  // namespace huge

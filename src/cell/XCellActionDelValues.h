#pragma once
// huge::XCellActionDelValues: the undoable clearing of the cells in a rect
// set. A cell loses its contents; one left without style is removed, a
// styled one stays as an empty styled cell. The cells that refer to the
// cleared ones are recalculated. Undo brings the cells back whole.

#include "XCellAction.h"

namespace huge {

class XCellActionDelValues : public XCellAction
{
public:
    XCellActionDelValues(XCellTable* table, const xstd::XMergedRects& destRects);
    ~XCellActionDelValues() override;

    XCellActionDelValues& do_() override;
    XCellActionDelValues& undo_() override;
    XCellActionDelValues& rollback_() override;

    xstd::XMergedRects selectRects(xstd::XUndoableActionType kind) override;
    xstd::XMergedRects updateRects(xstd::XUndoableActionType kind) override;
    xstd::XMergedRects calcRects(xstd::XUndoableActionType kind) override;

    void clearValues();

    const xstd::XMergedRects& changedRects() const { return m_changedRects; }

private:
    void restore(xstd::XUndoableActionType kind);

    xstd::XMergedRects m_destRects;
    xstd::XMergedRects m_changedRects;
    XCellMap m_savedCells;
};

}  // namespace huge

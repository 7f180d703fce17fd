#pragma once
// huge::XCellActionTranspose: the undoable transposition of one rect about
// its top-left corner: the cell at (row, col) goes to (top + col - left,
// left + row - top), with its style transposed and its r: and c: numbers
// swapped; references lying wholly inside the rect are mirrored with it.
// When the rect is not square, the transposed area reaches outside it: the
// cells there are replaced (those the source does not fill are emptied) and
// references lying wholly inside that part become broken.
//
// The transposed area must lie inside the table's bounds, else no edit is
// created. A transposition that closes a reference cycle is refused with
// "There is cyclic dependence: " and the cycle; the table is put back
// first and the undo stack records no step.

#include "XCellAction.h"

namespace huge {

class XCellActionTranspose : public XCellAction
{
public:
    XCellActionTranspose(XCellTable* table, const xstd::XRect& srcRect);
    ~XCellActionTranspose() override;

    XCellActionTranspose& do_() override;
    XCellActionTranspose& undo_() override;
    XCellActionTranspose& rollback_() override { return undo_(); }

    // Done: the transposed area; otherwise the source.
    xstd::XMergedRects selectRects(xstd::XUndoableActionType kind) override;
    xstd::XMergedRects updateRects(xstd::XUndoableActionType kind) override;
    xstd::XMergedRects calcRects(xstd::XUndoableActionType kind) override;

    xstd::XRect transposedRect() const;
    // The transposed area outside the source, or the null rect (a square).
    const xstd::XRect& coveredRect() const { return m_coveredRect; }
    const xstd::XMergedRects& changedRects() const { return m_changedRects; }

private:
    void prepare();
    xstd::XMergedRects bothAreas() const;
    void revert();

    xstd::XRect m_srcRect;
    xstd::XRect m_coveredRect;
    XCellMap m_savedCells;
    XCellSavedRanges m_savedRanges;
    xstd::XMergedRects m_changedRects;
    bool m_applied = false;
};

}  // namespace huge

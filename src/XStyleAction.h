#pragma once
// The frame of the undoable style actions: each changes the style records
// of the cells in a set of rectangles and gives every cell back exactly its
// record on undo.
//
// The rectangles are first merged into a disjoint cover: the views hand one
// rectangle per selection range, and those may overlap. A cell covered
// twice is then saved once, changed once (a font size is scaled once) and
// restored once.
//
// do_ of a value setter: save clones of the records in the rectangles, then
// give every position a record (cell and record made when missing, the
// record cloned from the table's prototype) and change it with apply.
// undo_ moves the saved records back; a position that had none loses the
// record that do_ gave it, while the cell stays. redo_ is do_ again.
//
// An action that walks the positions of its rectangles is refused when it
// is made should they hold more than huge::XCellAction::kMaxWrittenCells:
// a record for every position of the whole sheet would never be done.

#include "XCellAction.h"
#include "XRect.h"
#include "XStyleTarget.h"

class XCalcCellExtend;
class norik;

class XStyleAction : public huge::XCellAction
{
public:
    // What do_ walks: every position of the rectangles, or only their
    // stored cells (an action that changes no position without one).
    enum class Walk { positions, storedCells };

    XStyleAction(const XStyleTarget& target, const xstd::XMergedRects& rects, Walk walk = Walk::positions);
    ~XStyleAction() override;

    XStyleAction& do_() override;
    XStyleAction& undo_() override;
    XStyleAction& rollback_() override { return undo_(); }

    // All four answer the rectangles (as merged), whatever the step.
    xstd::XMergedRects selectRects(xstd::XUndoableActionType) override { return rects; }
    xstd::XMergedRects updateRects(xstd::XUndoableActionType) override { return rects; }
    xstd::XMergedRects calcRects(xstd::XUndoableActionType) override { return rects; }

    norik* window() const { return m_window; }
    const huge::XCellExtendMap& savedExtends() const { return m_savedExtends; }

    // The rectangles without invalid members, made pairwise disjoint.
    static xstd::XMergedRects disjoint(const xstd::XMergedRects& rects);

protected:
    // The change of one record; the value setters override it.
    virtual void apply(XCalcCellExtend& record) const;
    // Whether the change alters the cell's display text (its cached text is dropped).
    virtual bool changesText() const { return false; }
    // The record of the cell at the position, cell and record made when missing.
    XCalcCellExtend& recordAt(int32_t row, int32_t col);
    // Empties the map of saved records, then saves clones of the records
    // inside the rectangles.
    void saveRecords();

    xstd::XMergedRects rects;
    huge::XCellExtendMap m_savedExtends;

private:
    norik* m_window;
};

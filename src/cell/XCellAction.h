#pragma once
// huge::XCellAction: the base of every undoable edit of a page's cells (the
// content edits of the cell engine and the style edits of the tool panels).
//
// An edit is pushed on the page's undo stack, which records it and runs it.
// The protocol of every content edit:
//   do_       frees what an earlier run saved, saves copies of what undo
//             will need, performs the edit with the table's primitives,
//             checks for a new reference cycle where it can make one, and
//             keeps recalc(done) as its changed rects;
//   undo_     gives the saved objects back (their map values become null)
//             and keeps recalc(undone);
//   redo_     do_ again (it saves afresh);
//   rollback_ what undo_ does.
// A report raised by do_ leaves the edit applied as far as it got; it stays
// recorded, and its undo restores what do_ saved first. An edit that do_
// refuses (a reference cycle it would close) puts the table back as it
// found it before it raises (refuse): the stack then records no step.
//
// The rect queries tell the views what to select and repaint:
// selectRects (done: after the edit; otherwise after its undo),
// updateRects (the recalculated cells joined with the written areas),
// refreshRects (what the model announces: updateRects), calcRects (what to
// recalculate after the step).

#include <cstdint>

#include "XCellTable.h"
#include "XException.h"
#include "XRect.h"
#include "XString.h"
#include "XUndoableAction.h"

namespace huge {

class XCellAction : public xstd::XUndoableAction
{
public:
    explicit XCellAction(XCellTable* table) : m_table(table) {}
    XCellAction(const XCellAction&) = delete;
    XCellAction& operator=(const XCellAction&) = delete;
    ~XCellAction() override;

    XCellAction& do_() override = 0;
    XCellAction& undo_() override = 0;
    // do_ again: do_ saves afresh, so redo works after any number of undos.
    // redo_ and undo_ raise no report: they put the cells back (or make the
    // edit again) whole, and the cells whose calculation fails or is
    // stopped (xstd::XCancel) hold their error values. The history moves
    // with the cells. do_ raises its report, and the edit stays recorded.
    XCellAction& redo_() override;
    XCellAction& rollback_() override = 0;
    // The texts a stopped read kept uncompiled are compiled before any step
    // (XCellTable::compileUncompiled): the step's references, cycles and
    // recalculation must see what they read. Stopped there, the step is not
    // taken ("calculation cancelled").
    void prepare_() override;

    virtual xstd::XMergedRects selectRects(xstd::XUndoableActionType kind) = 0;
    virtual xstd::XMergedRects updateRects(xstd::XUndoableActionType kind) = 0;
    virtual xstd::XMergedRects refreshRects(xstd::XUndoableActionType kind) { return updateRects(kind); }
    virtual xstd::XMergedRects calcRects(xstd::XUndoableActionType kind) = 0;
    bool refused() const override { return m_refused; }
    virtual XCellAction& setRect(const xstd::XRect& rect);
    virtual xstd::XRect rect() const { return m_rect; }

    // Recalculates the cells of calcRects(kind) and their dependents and
    // returns the rects of the recalculated cells. A failure raises the
    // table's report; the cells were all calculated and *done (when given)
    // holds their rects.
    virtual xstd::XMergedRects recalc(xstd::XUndoableActionType kind, xstd::XMergedRects* done = nullptr);
    // Delete every object of the map, then empty it.
    virtual XCellAction& clearExtends(XCellExtendMap& map);
    virtual XCellAction& clearCells(XCellMap& map);
    // The last row (column) in use beside an area: the largest of the last
    // non-empty cell inside it and the last row (column) of the references
    // touching it, wherever they lie; 0 when there are none.
    virtual int32_t lastCol(const xstd::XRect& rect);
    virtual int32_t lastRow(const xstd::XRect& rect);

    XCellTable* table() const { return m_table; }

    // Every rect of the set is a rect of positions a cell may take (rows 0
    // to XCellRef::kMaxRow, columns 0 to kMaxCol); true for an empty set.
    // An edit whose areas are not is refused when it is made.
    static bool onSheet(const xstd::XMergedRects& set);
    // The most positions an edit writes one by one (a paste tiled over its
    // destination, a style set over a selection); one that would write more
    // is refused when it is made, with tooManyCells. A whole column of the
    // sheet is a quarter of it; the whole sheet, whose cells would take
    // terabytes, lies far past it.
    static constexpr int64_t kMaxWrittenCells = int64_t(1) << 22;
    [[noreturn]] static void tooManyCells(int64_t cells, const std::string& action, const xstd::XMergedRects& rects);

protected:
    // The text of a reference cycle ("A1->B1->A1") that an edit which
    // changed only the cells in `changed` (their contents, references or
    // places) closed (XCellTable::newCycle); "" when there is none. Edits
    // that can close a cycle refuse it.
    xstd::XString cycleText(const xstd::XMergedRects& changed) const;
    // recalc, the walk keeping the values it replaces for keepFor (when
    // given; XCellTable::calcRects).
    xstd::XMergedRects recalcKeeping(xstd::XUndoableActionType kind, xstd::XMergedRects* done, const void* keepFor);
    // changed := recalc(kind); when the recalculation reports a failure,
    // changed still becomes the rects of the cells it calculated, and the
    // report is raised only for a step done by do_ (not an undo, a redo or
    // a rollback).
    // With keep, the recalculation keeps the values it replaces for this
    // edit's next step (giveBackInto).
    void recalcInto(xstd::XMergedRects& changed, xstd::XUndoableActionType kind, bool keep = false);
    // A step that moves many cells and has a recalculation that keeps
    // (recalcInto with keep) may take the values its last step kept before
    // it changes anything (XCellTable::takeKept) and, once it has put the
    // cells back or made the edit again, give them back here instead of
    // calculating them. `places` covers every kept cell where it stands
    // now; changed receives them with the rects of the cells whose values
    // were not kept, which are calculated (their failures are values).
    void giveBackInto(XCellTable::KeptValues& kept, const xstd::XMergedRects& places,
                      xstd::XMergedRects& changed);
    // Tells the user interface, before a structure edit (or its undo)
    // changes anything, how long it will hold the thread without a turn
    // (xstd::XCancel::hold): the stored cells of the areas it moves, each
    // with its references.
    void announceHeld(const xstd::XMergedRects& areas) const;
    // Raises the report of an edit that do_ refused after it put the table
    // back exactly as it found it (nothing recalculated in between).
    [[noreturn]] void refuse(const xstd::XExceptionItem& item);
    // The report of an edit refused for the cycle `path` it would close:
    // "There is cyclic dependence: " and the path; the edit's name under
    // "action". Callers add the areas they name.
    static xstd::XExceptionItem cycleReport(const xstd::XString& path, const std::string& action);

    XCellTable* const m_table;
    xstd::XRect m_rect;
    // Set while redo_ runs do_ again.
    bool m_redoing = false;
    // Set by refuse; do_ clears it when it starts.
    bool m_refused = false;
};

}  // namespace huge

#pragma once
// huge::XCellActionSetText: the undoable edit that sets one cell's text,
// the road of every text typed into a cell or a script editor.
//
// do_ saves a copy of the cell, writes the text and calculates the cell and
// its dependents, then reports a reference cycle the text closed. The text
// "none" (the clipboard's empty cell) leaves the cell as it is. A text that
// does not compile or closes a cycle stays in the cell, which shows the
// error (a cycle's cells show the cycle's) to the cells reading it; the
// edit raises its report, and undo restores the saved cell. After a
// failure that is not an error report the undo stack keeps the action
// recorded instead of rolling it back. Such an edit fails but is no
// refusal: it changed the cell. A position off the sheet is refused when
// the edit is made.

#include <cstdint>

#include "XCellAction.h"
#include "XString.h"

namespace huge {

class XCellActionSetText : public XCellAction
{
public:
    // replaceShared: an already pooled script with the same bytecode takes
    // the new text (the script editors' commit) or keeps its own (the grid).
    XCellActionSetText(XCellTable* table, int32_t row, int32_t col, const xstd::XString& text,
                       bool replaceShared = false);
    ~XCellActionSetText() override;

    XCellActionSetText& do_() override;
    XCellActionSetText& undo_() override;
    XCellActionSetText& rollback_() override;
    bool rollbackOnError() override { return false; }

    xstd::XMergedRects selectRects(xstd::XUndoableActionType kind) override;
    xstd::XMergedRects updateRects(xstd::XUndoableActionType kind) override;
    xstd::XMergedRects calcRects(xstd::XUndoableActionType kind) override;
    // The recorded rect when valid, else the target cell.
    xstd::XRect rect() const override;

    // Writes the text into the cell (compiled, not calculated); raises the
    // report of a text that does not compile.
    void setText_();

    const xstd::XMergedRects& changedRects() const { return m_changedRects; }

private:
    xstd::XRect cellRect() const { return xstd::XRect(m_row, m_col, m_row, m_col); }
    // Raises the cycle report when the calculation found the cell on a cycle.
    void refuseCycle() const;
    void restore(xstd::XUndoableActionType kind);

    int32_t m_row;
    int32_t m_col;
    XCellMap m_savedCells;
    xstd::XMergedRects m_changedRects;
    xstd::XString m_text;
    bool m_replaceShared;
};

}  // namespace huge

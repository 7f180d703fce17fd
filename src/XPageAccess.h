#pragma once
// What the style commands and the tracing tools use of the current page:
// its cell table, its undo stack, the grid's selection and the repaint of
// changed cells. The main window answers for whatever page is current at
// each call (XWindowPage); a test answers with a table of its own. With no
// page open the table is null and every command does nothing.

#include "XRect.h"
#include "XString.h"

class norik;
namespace huge {
class XCell;
class XCellAction;
class XCellExtend;
class XCellTable;
}
namespace xstd {
class XUndoableActions;
}

class XPageAccess
{
public:
    virtual ~XPageAccess();

    // Null when no page is open.
    virtual huge::XCellTable* table() const = 0;
    virtual xstd::XUndoableActions* undoStack() const = 0;
    // One rectangle per selection range, in selection order, not merged.
    virtual xstd::XMergedRects selection() const = 0;
    // The grid repaints these cells.
    virtual void refresh(const xstd::XMergedRects& rects) = 0;
    // The window the actions are made for (null in tests).
    virtual norik* window() const { return nullptr; }
    // The selection's name: its ranges joined by ',', a one-cell range as
    // its cell name ("B5"), a larger one as first and last cell joined by
    // ':' ("A1:A3"), no '$' marks; empty without a selection.
    virtual xstd::XString selectionName() const;

    // The stored cell at the top-left of the first selection range, or null.
    huge::XCell* currentCell() const;
    // The style record at the position, or null; nothing is created.
    huge::XCellExtend* cellAt(int32_t row, int32_t col) const;
    // Pushes the action on the undo stack, which runs it, then repaints its
    // cells; answers the action. Without a page the action is deleted unrun
    // and null answered. A failure of the action leaves here as the stack
    // raises it, without the repaint.
    huge::XCellAction* push(huge::XCellAction* action);

    static xstd::XString rangeName(const xstd::XMergedRects& rects);
};

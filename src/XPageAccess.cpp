/*
 * Answers questions about the current page and runs actions on it, through the table, undo stack,
 * selection and refresh that a derived class supplies. They are asked for again at each use, so
 * nothing here goes stale when the page changes.
 */
#include "XPageAccess.h"

#include "XCell.h"
#include "XCellAction.h"
#include "XCellRef.h"
#include "XCellTable.h"
#include "XUndoableAction.h"

XPageAccess::~XPageAccess() = default;

xstd::XString XPageAccess::selectionName() const { return rangeName(selection()); }

xstd::XString XPageAccess::rangeName(const xstd::XMergedRects& rects)
{
    xstd::XString out;
    for (const xstd::XRect& r : rects) {
        if (!out.empty())
            out += ",";
        out += huge::XCellRef(r.x1, r.y1).toString(false);
        if (r.x2 != r.x1 || r.y2 != r.y1)
            out += ":" + huge::XCellRef(r.x2, r.y2).toString(false);
    }
    return out;
}

huge::XCell* XPageAccess::currentCell() const
{
    huge::XCellTable* t = table();
    const xstd::XMergedRects rects = selection();
    if (!t || rects.empty())
        return nullptr;
    // x1 is the row and y1 the column, the order in which cellAt also calls getCell.
    return t->getCell(rects[0].x1, rects[0].y1);
}

huge::XCellExtend* XPageAccess::cellAt(int32_t row, int32_t col) const
{
    huge::XCellTable* t = table();
    huge::XCell* cell = t ? t->getCell(row, col) : nullptr;
    return cell ? cell->extend() : nullptr;
}

huge::XCellAction* XPageAccess::push(huge::XCellAction* action)
{
    xstd::XUndoableActions* stack = undoStack();
    if (!table() || !stack) {
        // push takes over the action in this case too, so a caller must not use its pointer after
        // a null answer.
        delete action;
        return nullptr;
    }
    stack->do_(action);
    refresh(action->refreshRects(xstd::XUndoableActionType::done));
    return action;
}

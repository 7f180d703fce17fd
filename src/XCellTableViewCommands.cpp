// XCellTableView: the factories and guarded commands that change cells,
// rows, columns and blocks.

#include <QItemSelectionModel>
#include <exception>

#include "XCell.h"
#include "XCellActionShift.h"
#include "XCellTable.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XCellTableViewGuard.h"
#include "XMessBox.h"

// ---- factories ----

huge::XCellAction* XCellTableView::pushAction(huge::XCellAction* action, bool recordCurrent, bool select)
{
    if (recordCurrent)
        action->setRect(currentCellPos());
    undoableActions->do_(action);
    cellModel()->updateCells(action->refreshRects(xstd::XUndoableActionType::done));
    if (select)
        selectRects(action->selectRects(xstd::XUndoableActionType::done), false);
    return action;
}

huge::XCellAction* XCellTableView::pushInsertRowAction(int row, int count)
{
    return pushAction(new huge::XCellActionInsertRow(cellTable(), row, count), true, true);
}
huge::XCellAction* XCellTableView::pushInsertColAction(int col, int count)
{
    return pushAction(new huge::XCellActionInsertCol(cellTable(), col, count), true, true);
}
huge::XCellAction* XCellTableView::pushRemoveRowAction(int row, int count)
{
    return pushAction(new huge::XCellActionRemoveRow(cellTable(), row, count), true, true);
}
huge::XCellAction* XCellTableView::pushRemoveColAction(int col, int count)
{
    return pushAction(new huge::XCellActionRemoveCol(cellTable(), col, count), true, true);
}
huge::XCellAction* XCellTableView::pushInsertRowRectAction(const xstd::XRect& rect)
{
    return pushAction(new huge::XCellActionInsertRowRect(cellTable(), rect), true, true);
}
huge::XCellAction* XCellTableView::pushInsertColRectAction(const xstd::XRect& rect)
{
    return pushAction(new huge::XCellActionInsertColRect(cellTable(), rect), true, true);
}
huge::XCellAction* XCellTableView::pushRemoveRowRectAction(const xstd::XRect& rect)
{
    return pushAction(new huge::XCellActionRemoveRowRect(cellTable(), rect), true, true);
}
huge::XCellAction* XCellTableView::pushRemoveColRectAction(const xstd::XRect& rect)
{
    return pushAction(new huge::XCellActionRemoveColRect(cellTable(), rect), true, true);
}
// ---- guarded commands ----

namespace {
const char* const kSelectOne = "Please select one rect";
const char* const kInsertMany = "You cannot insert multiple Rect at the same time";
const char* const kRemoveMany = "You cannot remove multiple Rect at the same time";

// The one selected range, or false after the refusal window.
bool oneRange(XCellTableView* view, const char* refusal, xstd::XRect& out)
{
    const xstd::XMergedRects sel = view->selectedRects();
    if (sel.size() != 1) {
        XMessBox::showError(refusal, QString());
        return false;
    }
    out = sel[0];
    return true;
}

} // namespace

int XCellTableView::insertRow()
{
    xstd::XRect r;
    if (!oneRange(this, kSelectOne, r))
        return 0;
    XVIEW_GUARD_BEGIN
    pushInsertRowAction(r.x1, r.x2 - r.x1 + 1);
    XVIEW_GUARD_END
    return 0;
}

int XCellTableView::insertCol()
{
    xstd::XRect r;
    if (!oneRange(this, kSelectOne, r))
        return 0;
    XVIEW_GUARD_BEGIN
    pushInsertColAction(r.y1, r.y2 - r.y1 + 1);
    XVIEW_GUARD_END
    return 0;
}

int XCellTableView::removeRow()
{
    xstd::XRect r;
    if (!oneRange(this, kSelectOne, r))
        return 0;
    XVIEW_GUARD_BEGIN
    pushRemoveRowAction(r.x1, r.x2 - r.x1 + 1);
    XVIEW_GUARD_END
    return 0;
}

int XCellTableView::removeCol()
{
    xstd::XRect r;
    if (!oneRange(this, kSelectOne, r))
        return 0;
    XVIEW_GUARD_BEGIN
    pushRemoveColAction(r.y1, r.y2 - r.y1 + 1);
    XVIEW_GUARD_END
    return 0;
}

int XCellTableView::insertRowRect()
{
    xstd::XRect r;
    if (!oneRange(this, kInsertMany, r))
        return 0;
    XVIEW_GUARD_BEGIN
    pushInsertRowRectAction(r);
    XVIEW_GUARD_END
    return 0;
}

int XCellTableView::insertColRect()
{
    xstd::XRect r;
    if (!oneRange(this, kInsertMany, r))
        return 0;
    XVIEW_GUARD_BEGIN
    pushInsertColRectAction(r);
    XVIEW_GUARD_END
    return 0;
}

int XCellTableView::removeRowRect()
{
    xstd::XRect r;
    if (!oneRange(this, kRemoveMany, r))
        return 0;
    XVIEW_GUARD_BEGIN
    pushRemoveRowRectAction(r);
    XVIEW_GUARD_END
    return 0;
}

int XCellTableView::removeColRect()
{
    xstd::XRect r;
    if (!oneRange(this, kRemoveMany, r))
        return 0;
    XVIEW_GUARD_BEGIN
    pushRemoveColRectAction(r);
    XVIEW_GUARD_END
    return 0;
}


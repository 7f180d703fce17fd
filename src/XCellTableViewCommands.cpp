// XCellTableView: the factories and guarded commands that change cells,
// rows, columns and blocks.

#include <QCursor>
#include <QItemSelectionModel>
#include <QPixmap>
#include <exception>
#include <memory>

#include "XCell.h"
#include "XCellActionCopyRect.h"
#include "XCellActionDelValues.h"
#include "XCellActionMoveRect.h"
#include "XCellActionSetDatas.h"
#include "XCellActionShift.h"
#include "XCellActionTranspose.h"
#include "XCellTable.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XCellTableViewGuard.h"
#include "XMessBox.h"
#include "XTracingCalcAvg.h"
#include "XTracingCalcSum.h"
#include "XViewPage.h"

// ---- factories ----

huge::XCellAction* XCellTableView::pushAction(huge::XCellAction* action, bool recordCurrent, bool select)
{
    // The cell is stored before the run, so it is the one that was current when the command began.
    // reselect() reads it back through rect() to make that cell current again after an undo or a
    // redo.
    if (recordCurrent)
        action->setRect(currentCellPos());
    // runAction() rethrows a failed edit, so the pointer below is returned only after a run that
    // reported no failure. The commands further down catch the exception in guarded().
    runAction(action, select);
    return action;
}

// The blobs come by value and are moved into the action, so a caller that moves its map in, as
// pasteFromClipboard() does, has no copy made.
huge::XCellAction* XCellTableView::pushSetDatasAction(const xstd::XMergedRects& destination,
                                                      std::map<uint64_t, std::vector<uint8_t>> blobs,
                                                      XPasteMode mode, const xstd::XMergedRects& clipRects)
{
    // The mode travels to the action as a bare uint32_t, so nothing else would notice if one of
    // the two enumerations were renumbered alone; here the build stops instead.
    static_assert(uint32_t(XPasteMode::values) == huge::XCell::pasteValues &&
                      uint32_t(XPasteMode::formulas) == huge::XCell::pasteTexts &&
                      uint32_t(XPasteMode::styles) == huge::XCell::pasteStyles &&
                      uint32_t(XPasteMode::all) == huge::XCell::pasteAll,
                  "the grid's paste modes are the engine's codes");
    return pushAction(new huge::XCellActionSetDatas(cellTable(), destination, clipRects, std::move(blobs), uint32_t(mode)),
                      false, true);
}

// Returns null, with no action made or run, when no stored cell in the rectangles holds anything;
// a caller that uses the result must allow for that.
huge::XCellAction* XCellTableView::pushDelValuesAction(const xstd::XMergedRects& rects)
{
    // The stored cells, not every position: a selection may be the whole sheet.
    bool found = false;
    // The lambda returns nothing, so it cannot end the visit at the first hit; the short circuit
    // only spares further isEmpty() calls.
    for (const xstd::XRect& r : rects)
        cellTable()->visitCells(r, [&](const huge::XCell* cell) { found = found || !cell->isEmpty(); });
    // Stopping here keeps a deletion that has nothing to delete off the undo stack.
    if (!found)
        return nullptr;
    return pushAction(new huge::XCellActionDelValues(cellTable(), rects), false, true);
}

huge::XCellAction* XCellTableView::pushCopyRectAction(const xstd::XMergedRects& source, const xstd::XRect& destination,
                                                      xstd::XOptions options)
{
    xstd::XMergedRects dest;
    dest.add(destination);
    return pushAction(new huge::XCellActionCopyRect(cellTable(), source, dest, options), true, true);
}

// Takes an offset, not a target rectangle, so several source rectangles shift together and keep
// their distances from one another.
huge::XCellAction* XCellTableView::pushMoveRectAction(const xstd::XMergedRects& source, int dRow, int dCol,
                                                      xstd::XOptions options)
{
    return pushAction(new huge::XCellActionMoveRect(cellTable(), source, dRow, dCol, options), true, true);
}

// This and the other structure edits, down to the transpose, record the current cell and select
// what the edit leaves.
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
// The Rect variants hand over the whole rectangle, where the plain ones reduce the selection to a
// first index and a count.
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
huge::XCellAction* XCellTableView::pushTransposeAction(const xstd::XRect& rect)
{
    return pushAction(new huge::XCellActionTranspose(cellTable(), rect), true, true);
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
    // An empty selection is refused like one of several ranges, and `out` is written only on
    // success.
    if (sel.size() != 1) {
        XMessBox::showError(refusal, QString());
        return false;
    }
    out = sel[0];
    return true;
}

xstd::XMergedRects normalised(const xstd::XRect& r)
{
    xstd::XMergedRects out;
    out.add(r);
    return out;
}
} // namespace

int XCellTableView::copySelectData(xstd::XOptions options)
{
    // Both ends of the drag must be set, and a drop on the source itself makes no undo step.
    if (!m_dragSourceRect.isValid() || !m_dragTargetRect.isValid() || m_dragSourceRect == m_dragTargetRect)
        return 0;
    // The factory selects what the copy leaves (the source and the
    // target); a refused copy leaves the selection as it was.
    const xstd::XRect source = m_dragSourceRect, target = m_dragTargetRect;
    // The action works from the local copies, because clearCopyCutMarks() resets the drag members.
    guarded(XSOURCE_LOCATION, [&] { pushCopyRectAction(normalised(source), target, options); });
    return 0;
}

int XCellTableView::moveSelectData(xstd::XOptions options)
{
    if (!m_dragSourceRect.isValid() || !m_dragTargetRect.isValid() || m_dragSourceRect == m_dragTargetRect)
        return 0;
    // The factory selects the target the cells moved to; a refused move
    // leaves the selection on them where they stay.
    const xstd::XRect source = m_dragSourceRect, target = m_dragTargetRect;
    // In a rectangle x counts rows and y counts columns. A source starting at row 2, column 1 and
    // a target starting at row 7, column 1 give the offset (5, 0); the target's size plays no
    // part.
    guarded(XSOURCE_LOCATION, [&] {
        pushMoveRectAction(normalised(source), target.x1 - source.x1, target.y1 - source.y1, options);
    });
    return 0;
}

void XCellTableView::pasteCutRects()
{
    if (m_cutRects.empty())
        return;
    xstd::XMergedRects sel = selectedRects();
    sel.normalize();
    // Only the first corner of each bounding rectangle counts. Cut blocks starting at (2, 1) and
    // (6, 4) are bounded from (2, 1); with the selection starting at (10, 3) both move by 8 rows
    // and 2 columns.
    const xstd::XRect to = sel.boundingRect(), from = m_cutRects.boundingRect();
    const int dRow = to.x1 - from.x1, dCol = to.y1 - from.y1;
    // The move needs its own copy: onUndoableAction() empties m_cutRects when an action updates
    // cells among them, which can happen while this one is running.
    const xstd::XMergedRects cut = m_cutRects;
    // guarded() swallows the failure, so a changed top of the undo stack is the sign that the move
    // was recorded. A move that failed but stayed recorded clears the marks too.
    const xstd::XUndoableAction* before = m_undoableActions->topUndo();
    guarded(XSOURCE_LOCATION, [&] { pushMoveRectAction(cut, dRow, dCol, xstd::XOptions(5)); });
    // The factory selects where the cells went. A move refused (for a cycle
    // it would close, or past the sheet's edge) moved nothing: the cut stays
    // pending, to be pasted elsewhere.
    if (m_undoableActions->topUndo() != before)
        clearCopyCutMarks();
}

int XCellTableView::delSelectData()
{
    xstd::XMergedRects sel = selectedRects();
    sel.normalize();
    // The null that pushDelValuesAction() gives for empty cells is simply dropped, and the command
    // returns 0 in every case.
    guarded(XSOURCE_LOCATION, [&] { pushDelValuesAction(sel); });
    return 0;
}

int XCellTableView::insertRow()
{
    xstd::XRect r;
    if (!oneRange(this, kSelectOne, r))
        return 0;
    // Both ends are inclusive, hence the + 1: with rows 3 to 5 selected, three rows are inserted
    // at row 3.
    guarded(XSOURCE_LOCATION, [&] { pushInsertRowAction(r.x1, r.x2 - r.x1 + 1); });
    return 0;
}

int XCellTableView::insertCol()
{
    xstd::XRect r;
    if (!oneRange(this, kSelectOne, r))
        return 0;
    // Columns come from y: a selection within column 2 alone gives 2 - 2 + 1, one column.
    guarded(XSOURCE_LOCATION, [&] { pushInsertColAction(r.y1, r.y2 - r.y1 + 1); });
    return 0;
}

int XCellTableView::removeRow()
{
    xstd::XRect r;
    if (!oneRange(this, kSelectOne, r))
        return 0;
    // The selected rows themselves go: rows 4 to 6 give a removal of three rows from row 4.
    guarded(XSOURCE_LOCATION, [&] { pushRemoveRowAction(r.x1, r.x2 - r.x1 + 1); });
    return 0;
}

int XCellTableView::removeCol()
{
    xstd::XRect r;
    if (!oneRange(this, kSelectOne, r))
        return 0;
    guarded(XSOURCE_LOCATION, [&] { pushRemoveColAction(r.y1, r.y2 - r.y1 + 1); });
    return 0;
}

int XCellTableView::insertRowRect()
{
    xstd::XRect r;
    if (!oneRange(this, kInsertMany, r))
        return 0;
    guarded(XSOURCE_LOCATION, [&] { pushInsertRowRectAction(r); });
    return 0;
}

int XCellTableView::insertColRect()
{
    xstd::XRect r;
    if (!oneRange(this, kInsertMany, r))
        return 0;
    guarded(XSOURCE_LOCATION, [&] { pushInsertColRectAction(r); });
    return 0;
}

int XCellTableView::removeRowRect()
{
    xstd::XRect r;
    if (!oneRange(this, kRemoveMany, r))
        return 0;
    guarded(XSOURCE_LOCATION, [&] { pushRemoveRowRectAction(r); });
    return 0;
}

int XCellTableView::removeColRect()
{
    xstd::XRect r;
    if (!oneRange(this, kRemoveMany, r))
        return 0;
    guarded(XSOURCE_LOCATION, [&] { pushRemoveColRectAction(r); });
    return 0;
}

int XCellTableView::transposeRect()
{
    xstd::XRect r;
    if (!oneRange(this, kRemoveMany, r))
        return 0;
    guarded(XSOURCE_LOCATION, [&] { pushTransposeAction(r); });
    return 0;
}

// A pending cut takes precedence over the clipboard, and `mode` is then ignored. Since a refused
// move keeps the cut, the next paste tries that cut again until a move is recorded or the marks
// are cleared.
void XCellTableView::paste(XPasteMode mode)
{
    if (!m_cutRects.empty())
        pasteCutRects();
    else
        pasteFromClipboard(mode);
}

// The context menu's sum and average tools work on this grid: the tool
// takes the selection as its source and writes its formula where the mouse
// is released.
void XCellTableView::startSumTracing()
{
    // setTracing() takes ownership and destroys the tool set before. The icon's path is relative,
    // so it is looked up from the process's working directory; (1, 1) is the cursor's hot spot.
    setTracing(std::make_unique<XTracingCalcSum>(std::make_shared<XViewPage>(this), QCursor(QPixmap("./icons/calc_cursor.png"), 1, 1)));
}

void XCellTableView::startAvgTracing()
{
    setTracing(std::make_unique<XTracingCalcAvg>(std::make_shared<XViewPage>(this), QCursor(QPixmap("./icons/calc_cursor.png"), 1, 1)));
}

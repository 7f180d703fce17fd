// XCellTableView: the action factories, the undo listener and the commands.

#include <QItemSelectionModel>
#include <exception>

#include "XCalcState.h"
#include "XCell.h"
#include "XCellAction.h"
#include "XCellActionSetText.h"
#include "XCellActionSetTexts.h"
#include "XCellTable.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XCellTableViewGuard.h"
#include "XTracingAction.h"

// ---- factories ----

huge::XCellAction* XCellTableView::pushSetTextAction(int row, int col, const xstd::XString& text, bool replaceShared)
{
    auto* action = new huge::XCellActionSetText(cellTable(), row, col, text, replaceShared);
    runAction(action, false);
    return action;
}

huge::XCellAction* XCellTableView::pushSetTextsAction(const xstd::XMergedRects& destination,
                                                      const std::vector<std::vector<xstd::XString>>& texts)
{
    auto* action = new huge::XCellActionSetTexts(cellTable(), destination, texts);
    runAction(action, true);
    return action;
}

huge::XCellAction* XCellTableView::pushSetTextsAction(const xstd::XMergedRects& destination, huge::XTextMatrix&& texts)
{
    auto* action = new huge::XCellActionSetTexts(cellTable(), std::move(texts), destination);
    runAction(action, true);
    return action;
}

void XCellTableView::runAction(huge::XCellAction* action, bool select)
{
    // A failing or stopped edit stays recorded with the cells it changed:
    // the grid shows them and selects what the edit leaves, as after a
    // success. One the stack rolled back, or one refused, left nothing to
    // select: the selection stays where the user made it.
    const std::exception_ptr failure = cellModel()->runAction(action);
    if (select && m_undoableActions->topUndo() == action)
        selectRects(action->selectRects(xstd::XUndoableActionType::done), false);
    if (failure)
        std::rethrow_exception(failure);
}

void XCellTableView::onUndoableAction(xstd::XUndoableActions&, xstd::XUndoableAction* action,
                                      xstd::XUndoableActionType type)
{
    // The current cell's references may have changed under it (its own
    // text, a structure edit that moved what it reads): the marks follow.
    if (followCurrentRefs(currentIndex()) && m_markReferences)
        viewport()->update();
    // A refused edit changed no cell: the cut marks stay.
    auto* cellAction = dynamic_cast<huge::XCellAction*>(action);
    if (!cellAction || cellAction->refused() || m_cutRects.empty())
        return;
    if (cellAction->updateRects(type).intersects(m_cutRects)) {
        const xstd::XMergedRects old = m_cutRects;
        m_cutRects = xstd::XMergedRects();
        cellModel()->updateCells(old);
    }
}

// ---- undo and redo ----

namespace {
// Selects what the step leaves and makes the recorded cell current; a step
// that recorded none (a null rect) leaves the current cell where it is.
void reselect(XCellTableView* view, huge::XCellAction* action, xstd::XUndoableActionType type)
{
    view->selectRects(action->selectRects(type), true);
    const xstd::XRect r = action->rect();
    const QModelIndex recorded = r.isValid() ? view->model()->index(r.x1, r.y1) : QModelIndex();
    if (recorded.isValid())
        view->selectionModel()->setCurrentIndex(recorded, QItemSelectionModel::Current);
}
} // namespace

void XCellTableView::undo()
{
    guarded(XSOURCE_LOCATION, [&] {
        XCalcState::Scope calculating(cellTable());
        xstd::XUndoableAction* action = m_undoableActions->undo_();
        if (auto* cellAction = dynamic_cast<huge::XCellAction*>(action))
            reselect(this, cellAction, xstd::XUndoableActionType::undone);
    });
}

void XCellTableView::redo()
{
    guarded(XSOURCE_LOCATION, [&] {
        XCalcState::Scope calculating(cellTable());
        xstd::XUndoableAction* action = m_undoableActions->redo_();
        if (auto* cellAction = dynamic_cast<huge::XCellAction*>(action))
            reselect(this, cellAction, xstd::XUndoableActionType::done);
    });
}

// ---- view-only commands ----

void XCellTableView::cutSelection()
{
    const xstd::XMergedRects old = m_cutRects;
    m_cutRects = xstd::XMergedRects();
    m_cutRects.add(selectedRects());
    cellModel()->updateCells(old);
    cellModel()->updateCells(m_cutRects);
}

void XCellTableView::clearCopyCutMarks()
{
    if (m_dragState != DragState::referenceEditing)
        m_dragState = DragState::none;
    m_dragRange = QItemSelectionRange();
    xstd::XMergedRects repaint;
    if (m_dragSourceRect.isValid())
        repaint.add(m_dragSourceRect, false);
    if (m_dragTargetRect.isValid())
        repaint.add(m_dragTargetRect, false);
    m_dragSourceRect = xstd::XRect();
    m_dragTargetRect = xstd::XRect();
    if (!m_cutRects.empty()) {
        repaint.add(m_cutRects, false);
        m_cutRects = xstd::XMergedRects();
    }
    setTracing(nullptr);
    m_dragIndex = QModelIndex();
    repaint.normalize();
    cellModel()->updateCells(repaint);
}

void XCellTableView::recalcSelection()
{
    xstd::XMergedRects rects = selectedRects();
    rects.normalize();
    XCalcState::Scope calculating(cellTable());
    xstd::XMergedRects done;
    unlessStopped([&] {
        try {
            repaintRects(cellTable()->calcRects(rects, &done));
        } catch (...) {
            repaintRects(done);
            throw;
        }
    });
}

void XCellTableView::setTracing(std::unique_ptr<XTracingAction> tool) { m_tracing = std::move(tool); }

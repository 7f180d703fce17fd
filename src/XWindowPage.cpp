/*
 * Forwards each request to whatever table, undo stack and view the window currently gives; without
 * a window, or a view to select in, the answer is null, an empty selection or no action.
 */
#include "XWindowPage.h"

#include "XCellTableView.h"
#include "norik.h"

huge::XCellTable* XWindowPage::table() const { return m_window ? m_window->currentCellTable() : nullptr; }

xstd::XUndoableActions* XWindowPage::undoStack() const
{
    return m_window ? m_window->currentUndoableActions() : nullptr;
}

xstd::XMergedRects XWindowPage::selection() const
{
    XCellTableView* view = m_window ? m_window->currentTableView() : nullptr;
    return view ? view->selectedRects() : xstd::XMergedRects();
}

void XWindowPage::refresh(const xstd::XMergedRects& rects)
{
    if (m_window)
        m_window->refreshRects(rects.rects);
}

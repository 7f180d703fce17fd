/*
 * Forwards page requests to one grid view; a null view gives null pointers, an empty selection and
 * no repaint.
 */
#include "XViewPage.h"

#include "XCellTableModel.h"
#include "XCellTableView.h"

huge::XCellTable* XViewPage::table() const { return m_view ? m_view->cellTable() : nullptr; }

xstd::XUndoableActions* XViewPage::undoStack() const { return m_view ? m_view->undoableActions() : nullptr; }

xstd::XMergedRects XViewPage::selection() const { return m_view ? m_view->selectedRects() : xstd::XMergedRects(); }

void XViewPage::refresh(const xstd::XMergedRects& rects)
{
    // The model is checked separately, so a view without one skips the update.
    if (m_view && m_view->cellModel())
        m_view->cellModel()->updateCells(rects);
}

#pragma once
// One grid as the style commands and tracing tools see it: its own table,
// undo stack and selection, and its model for the repaint. The grid's
// context-menu tools work on the grid they were started in, whichever page
// the window shows.

#include "XPageAccess.h"

class XCellTableView;

class XViewPage : public XPageAccess
{
public:
    explicit XViewPage(XCellTableView* view) : m_view(view) {}

    huge::XCellTable* table() const override;
    xstd::XUndoableActions* undoStack() const override;
    xstd::XMergedRects selection() const override;
    void refresh(const xstd::XMergedRects& rects) override;

private:
    XCellTableView* m_view;
};

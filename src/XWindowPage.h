#pragma once
// The main window's current page as the style commands and tracing tools
// see it: every call asks the window again, so a tool started on one page
// acts on whatever page is current when it applies, and nothing happens
// while no page is open.

#include "XPageAccess.h"

class XWindowPage : public XPageAccess
{
public:
    explicit XWindowPage(norik* window) : m_window(window) {}

    huge::XCellTable* table() const override;
    xstd::XUndoableActions* undoStack() const override;
    xstd::XMergedRects selection() const override;
    void refresh(const xstd::XMergedRects& rects) override;
    norik* window() const override { return m_window; }

private:
    norik* m_window;
};

#pragma once
// The style brush: started with the source selected, it copies the source's
// style records at once and pastes them onto the selection that the mouse
// release leaves (a single cell takes the whole block from its top-left
// corner), as one undoable paste.

#include <QCursor>
#include <memory>

#include "XCellTable.h"
#include "XPageAccess.h"
#include "XRect.h"
#include "XString.h"
#include "XTracingAction.h"

class norik;

class XTracingStyleBrush : public XTracingAction
{
public:
    XTracingStyleBrush(std::shared_ptr<XPageAccess> page, const QCursor& cursor);
    // On the window's current page.
    XTracingStyleBrush(norik* window, const QCursor& cursor);
    ~XTracingStyleBrush() override;

    QCursor cursor(QMouseEvent* event) override;
    void apply() override;

    const xstd::XMergedRects& sourceRects() const { return m_sourceRects; }
    const xstd::XString& sourceText() const { return m_sourceText; }

private:
    std::shared_ptr<XPageAccess> m_page;
    QCursor m_cursor;
    xstd::XMergedRects m_sourceRects;
    xstd::XString m_sourceText;
    huge::XCellExtendMap m_styles; // owned copies
};

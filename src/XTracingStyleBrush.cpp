/*
 * Takes the style records from the table at construction, holds them for the tool's lifetime, and
 * hands them to a paste action on apply.
 */
#include "XTracingStyleBrush.h"

#include "XActionPasteStyle.h"
#include "XCellExtend.h"
#include "XWindowPage.h"

XTracingStyleBrush::XTracingStyleBrush(std::shared_ptr<XPageAccess> page, const QCursor& cursor)
    : m_page(std::move(page)), m_cursor(cursor), m_sourceRects(m_page->selection()),
      m_sourceText(m_page->selectionName())
{
    // Without a table m_styles stays empty.
    if (huge::XCellTable* table = m_page->table())
        table->getExtends(m_styles, XStyleAction::disjoint(m_sourceRects), xstd::XOptions(huge::CO_COPY));
}

XTracingStyleBrush::XTracingStyleBrush(norik* window, const QCursor& cursor)
    : XTracingStyleBrush(std::make_shared<XWindowPage>(window), cursor)
{
}

XTracingStyleBrush::~XTracingStyleBrush()
{
    // The map holds raw pointers, so erasing entries alone would leak the records.
    for (auto& entry : m_styles)
        delete entry.second;
}

QCursor XTracingStyleBrush::cursor(QMouseEvent*) { return m_cursor; }

void XTracingStyleBrush::apply()
{
    huge::XCellTable* table = m_page->table();
    if (!table)
        return;
    // The selection read now is the target; m_sourceRects still holds the one from the start.
    m_page->push(new XActionPasteStyle(table, m_page->selection(), m_sourceRects, m_styles));
}

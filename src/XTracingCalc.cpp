/*
 * Captures the source's name at construction, then on apply reads the selection afresh as the
 * target and pushes one action that sets its text.
 */
#include "XTracingCalc.h"

#include <stdexcept>

#include "XCellActionSetText.h"

const char XTracingCalc::kOneCellOnly[] = "You can only put the calculation results in one cell";

// m_page is declared before the source members, so their initializers can read it after page is
// moved from. Only the pointer to function is kept, so that string must outlive the tool.
XTracingCalc::XTracingCalc(std::shared_ptr<XPageAccess> page, const QCursor& cursor, const char* function)
    : m_page(std::move(page)), m_cursor(cursor), m_function(function), m_sourceRects(m_page->selection()),
      m_sourceText(m_page->selectionName())
{
}

QCursor XTracingCalc::cursor(QMouseEvent*) { return m_cursor; }

void XTracingCalc::apply()
{
    huge::XCellTable* table = m_page->table();
    if (!table)
        return;
    // The size is tested first, so target[0] is never read from an empty selection.
    const xstd::XMergedRects target = m_page->selection();
    if (target.size() != 1 || target[0].area() != 1)
        throw std::runtime_error(kOneCellOnly);
    const xstd::XString text = xstd::XString(m_function) + "(" + m_sourceText + ")";
    m_page->push(new huge::XCellActionSetText(table, target[0].x1, target[0].y1, text, false));
}

#pragma once
// The sum and average tools: started with the source selected, they write
// "<function>(<source>)" into the one target cell that the mouse release
// leaves selected. The source is named as it was when the tool started.

#include <QCursor>
#include <memory>

#include "XPageAccess.h"
#include "XRect.h"
#include "XString.h"
#include "XTracingAction.h"

class XTracingCalc : public XTracingAction
{
public:
    static const char kOneCellOnly[]; // the message of a target that is not one cell

    // function: "sum" or "avg".
    XTracingCalc(std::shared_ptr<XPageAccess> page, const QCursor& cursor, const char* function);

    QCursor cursor(QMouseEvent* event) override;
    // A target other than exactly one cell raises std::runtime_error
    // (kOneCellOnly) and changes nothing; without a page nothing happens.
    void apply() override;

    const xstd::XMergedRects& sourceRects() const { return m_sourceRects; }
    const xstd::XString& sourceText() const { return m_sourceText; }

private:
    std::shared_ptr<XPageAccess> m_page;
    QCursor m_cursor;
    const char* m_function;
    xstd::XMergedRects m_sourceRects;
    xstd::XString m_sourceText;
};

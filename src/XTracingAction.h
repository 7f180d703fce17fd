#pragma once
// XTracingAction: the base of the one-shot mouse tools (sum, average, style
// brush) that the grid holds while one is active and applies at the next
// mouse release. The grid owns the active tool and deletes it.

#include <QCursor>

class QMouseEvent;

class XTracingAction
{
public:
    virtual ~XTracingAction() = default;
    // The grid's cursor while the tool is active.
    virtual QCursor cursor(QMouseEvent* event) = 0;
    // Carries the tool out on the grid's current selection.
    virtual void apply() = 0;
};

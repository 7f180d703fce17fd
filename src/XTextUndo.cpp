#include "XTextUndo.h"

void XTextUndo::clear()
{
    m_done.clear();
    m_undone.clear();
}

void XTextUndo::record(int pos, const QString& removed, const QString& inserted)
{
    if (removed.isEmpty() && inserted.isEmpty())
        return;
    m_undone.clear();
    if (!m_done.empty()) {
        Step& last = m_done.back();
        const bool typing = removed.isEmpty() && last.removed.isEmpty();
        const bool deleting = inserted.isEmpty() && last.inserted.isEmpty();
        if (typing && pos == last.pos + last.inserted.size()) {
            last.inserted += inserted;
            return;
        }
        if (deleting && pos + removed.size() == last.pos) { // Backspace
            last.pos = pos;
            last.removed.prepend(removed);
            return;
        }
        if (deleting && pos == last.pos) { // Delete
            last.removed += removed;
            return;
        }
    }
    m_done.push_back({pos, removed, inserted});
}

int XTextUndo::undo(QString& text, int* changedAt)
{
    if (m_done.empty())
        return -1;
    const Step step = m_done.back();
    if (changedAt)
        *changedAt = step.pos;
    m_done.pop_back();
    text.replace(step.pos, step.inserted.size(), step.removed);
    m_undone.push_back(step);
    return step.pos + step.removed.size();
}

int XTextUndo::redo(QString& text, int* changedAt)
{
    if (m_undone.empty())
        return -1;
    const Step step = m_undone.back();
    if (changedAt)
        *changedAt = step.pos;
    m_undone.pop_back();
    text.replace(step.pos, step.removed.size(), step.inserted);
    m_done.push_back(step);
    return step.pos + step.inserted.size();
}

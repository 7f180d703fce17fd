/*
 * Keeps two stacks of changes: undo and redo each take the top step of one, apply it to the
 * caller's string and push it on the other. Positions fit the text as long as steps run in stack
 * order and each change made elsewhere is recorded.
 */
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
        // Backspace at 3 in "abc" records pos 2, "c"; the next has pos 1, and 1 + 1 == 2, so the
        // step becomes pos 1, "bc".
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

int XTextUndo::undo(QString& text, int* changedAt) { return move(m_done, m_undone, false, text, changedAt); }

int XTextUndo::redo(QString& text, int* changedAt) { return move(m_undone, m_done, true, text, changedAt); }

int XTextUndo::move(std::vector<Step>& from, std::vector<Step>& to, bool forward, QString& text, int* changedAt)
{
    if (from.empty())
        return -1;
    // A copy, because pop_back destroys the element and `was` and `now` refer into the step.
    const Step step = from.back();
    from.pop_back();
    to.push_back(step);
    const QString& was = forward ? step.removed : step.inserted;
    const QString& now = forward ? step.inserted : step.removed;
    if (changedAt)
        *changedAt = step.pos;
    text.replace(step.pos, was.size(), now);
    return step.pos + now.size();
}

#include "XTextWindow.h"

#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>

namespace {

// Moves a cut at i off the middle of a surrogate pair or a CR LF: before
// it (the window's start) or after it (its end), so that the window only grows.
int cutAt(const QString& text, int i, bool after)
{
    if (i <= 0 || i >= text.size())
        return i;
    const bool inside = (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) ||
                        (text[i] == QLatin1Char('\n') && text[i - 1] == QLatin1Char('\r'));
    return inside ? (after ? i + 1 : i - 1) : i;
}

bool atEnd(const QScrollBar* bar, bool low)
{
    return bar->maximum() > bar->minimum() && (low ? bar->value() <= bar->minimum() : bar->value() >= bar->maximum());
}

} // namespace

XTextWindow::XTextWindow(int wholeChars, int windowChars, int margin)
    : m_wholeChars(wholeChars), m_windowChars(windowChars), m_margin(margin)
{
    Q_ASSERT(margin > 0 && 4 * margin <= windowChars);
}

QString XTextWindow::place(const QString& text, int p, const std::function<int(const QString&, int)>& moveCut)
{
    const int n = text.size();
    if (!isLong(n)) {
        m_head.clear();
        m_tail.clear();
        return text;
    }
    p = std::clamp(p, 0, n);
    // Both ends from the same start, each moved outward to a line's end
    // when one lies within a quarter of the window (so that the window shows
    // whole lines, where Qt lays them out as the whole text's), else off a
    // pair.
    const int start = std::clamp(p - m_windowChars / 2, 0, n - m_windowChars);
    const int end = std::min(n, start + m_windowChars);
    const int reach = m_windowChars / 4;
    int from = start > 0 ? static_cast<int>(text.lastIndexOf(QLatin1Char('\n'), start - 1)) + 1 : 0;
    if (start - from > reach) {
        from = cutAt(text, start, false);
        if (moveCut) {
            const int moved = moveCut(text, from);
            if (moved >= from - reach && moved <= std::min(from + reach, p - m_margin))
                from = moved;
        }
    } else if (from > 0) {
        // And the line above (or its end): a click on the row between a
        // line and the one above lands on the one above, which the window
        // then holds.
        const int above = from > 1 ? static_cast<int>(text.lastIndexOf(QLatin1Char('\n'), from - 2)) + 1 : 0;
        from = from - above <= reach ? above : cutAt(text, from - reach, false);
    }
    int to = end < n ? static_cast<int>(text.indexOf(QLatin1Char('\n'), end)) : n;
    if (to < 0 || to - end > reach)
        to = cutAt(text, end, true);
    else if (to > 0 && text[to - 1] == QLatin1Char('\r'))
        --to; // before a CR LF, not inside it
    m_head = text.left(from);
    m_tail = text.mid(to);
    return text.mid(from, to - from);
}

bool XTextWindow::nearEdge(int p, int shown) const
{
    return (!m_head.isEmpty() && p < m_margin) || (!m_tail.isEmpty() && p > shown - m_margin);
}

bool XTextWindow::scrolledToEdge(const QTextEdit* edit) const
{
    // Across the lines, an end beyond which lines go on; along them, an end
    // that cuts a line.
    const QScrollBar* across = edit->verticalScrollBar();
    const QScrollBar* along = edit->horizontalScrollBar();
    return (!m_head.isEmpty() && atEnd(across, true)) || (!m_tail.isEmpty() && atEnd(across, false)) ||
           (cutsFirstLine() && atEnd(along, true)) || (cutsLastLine() && atEnd(along, false));
}

int XTextWindow::positionAt(const QTextEdit* edit, const QPoint& at) const
{
    return start() + edit->cursorForPosition(at).position();
}

void XTextWindow::scrollTo(QTextEdit* edit, int p, const QPoint& at) const
{
    QTextCursor c(edit->document());
    c.setPosition(std::clamp(p - start(), 0, edit->document()->characterCount() - 1));
    const QRect now = edit->cursorRect(c);
    QScrollBar* h = edit->horizontalScrollBar();
    QScrollBar* v = edit->verticalScrollBar();
    h->setValue(h->value() + now.left() - at.x());
    v->setValue(v->value() + now.top() - at.y());
}

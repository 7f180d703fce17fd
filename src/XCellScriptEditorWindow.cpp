// The script editor: a long text shown a window at a time, its own undo
// history, the selection whose anchor the window left behind, the clipboard
// and the context menu.

#include "XCellScriptEditor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "XCellEditor.h"

namespace {

bool isLineEnd(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

} // namespace

QString XCellScriptEditor::script() const { return m_window.text(toPlainText()); }

int XCellScriptEditor::scriptSize() const
{
    // The document counts the paragraph mark after its last character.
    return m_window.head().size() + document()->characterCount() - 1 + m_window.tail().size();
}

void XCellScriptEditor::setScriptText(const QString& text) { resetText(text, true); }

int XCellScriptEditor::caretPosition() const { return m_window.start() + textCursor().position(); }

void XCellScriptEditor::resetText(const QString& text, bool signal)
{
    m_completedPairs.clear();
    m_undo.clear();
    m_marks.assign(1, ScanMark());
    m_ownUndo = m_window.isLong(text.size());
    // The document's history serves a short text only (see the header).
    document()->setUndoRedoEnabled(!m_ownUndo);
    showWindow(text, 0, 0, -1, signal);
}

void XCellScriptEditor::showWindow(const QString& text, int centre, int caret, int anchor, bool signal)
{
    const QScopedValueRollback<bool> moving(m_moving, true);
    const QString window = m_window.place(text, centre);
    m_completedPairs.clear();
    {
        const QSignalBlocker block(this);
        setPlainText(window);
        m_shown = window;
        placeCursor(caret, anchor);
    }
    if (signal) {
        Q_EMIT textChanged();
    } else {
        highlight();
        if (cellEditor)
            cellEditor->syncCursor(this);
    }
}

void XCellScriptEditor::placeCursor(int caret, int anchor)
{
    const int start = m_window.start();
    const int shown = document()->characterCount() - 1;
    const int p = std::clamp(caret - start, 0, shown);
    QTextCursor c = textCursor();
    m_farAnchor = -1;
    if (anchor < 0 || anchor == caret) {
        c.setPosition(p);
    } else if (anchor >= start && anchor <= start + shown) {
        c.setPosition(anchor - start);
        c.setPosition(p, QTextCursor::KeepAnchor);
    } else {
        // The selection runs from the window's end to the caret, and on
        // beyond the window to the anchor.
        m_farAnchor = anchor;
        c.setPosition(anchor < start ? 0 : shown);
        c.setPosition(p, QTextCursor::KeepAnchor);
    }
    setTextCursor(c);
    m_selection = {c.selectionStart(), c.selectionEnd()};
}

int XCellScriptEditor::anchorPosition() const
{
    return m_farAnchor >= 0 ? m_farAnchor : m_window.start() + textCursor().anchor();
}

bool XCellScriptEditor::keepsFarAnchor() const
{
    const QTextCursor c = textCursor();
    if (m_farAnchor < 0 || !c.hasSelection())
        return false;
    return c.anchor() == (m_farAnchor < m_window.start() ? 0 : document()->characterCount() - 1);
}

void XCellScriptEditor::setCaretPosition(int p, bool select)
{
    const int anchor = select ? anchorPosition() : -1;
    const int q = p - m_window.start();
    const int shown = document()->characterCount() - 1;
    if (q >= 0 && q <= shown && !m_window.nearEdge(q, shown))
        placeCursor(p, anchor);
    else
        showWindow(script(), p, p, anchor, false);
    ensureCursorVisible();
}

void XCellScriptEditor::followCaret()
{
    if (!m_window.partial() || m_moving)
        return;
    const QTextCursor c = textCursor();
    if (!m_window.nearEdge(c.position(), document()->characterCount() - 1))
        return;
    // The caret stays where it shows: the text scrolls under it.
    const QPoint at = cursorRect().topLeft();
    const int caret = caretPosition();
    showWindow(script(), caret, caret, c.hasSelection() ? anchorPosition() : -1, false);
    m_window.scrollTo(this, caret, at);
    ensureCursorVisible();
}

void XCellScriptEditor::followView()
{
    if (!m_window.partial() || m_moving || m_viewPending || !m_window.scrolledToEdge(this))
        return;
    // Not while the scroll bars move: they move inside the document's
    // changes and layouts, which must not see another text.
    m_viewPending = true;
    QTimer::singleShot(0, this, [this] {
        m_viewPending = false;
        // Not under a mouse selecting text: the release moves the window.
        if (!m_window.partial() || !m_window.scrolledToEdge(this) || m_mouseDown)
            return;
        // The text in the middle of the view stays there; the caret stays
        // where it is when the new window holds it, else it goes along.
        const QPoint centre = viewport()->rect().center();
        const int p = m_window.positionAt(this, centre);
        const QTextCursor c = textCursor();
        showWindow(script(), p, caretPosition(), c.hasSelection() ? anchorPosition() : -1, false);
        m_window.scrollTo(this, p, centre);
    });
}

void XCellScriptEditor::recordChange()
{
    const QString now = toPlainText();
    const int oldSize = m_shown.size(), newSize = now.size();
    const int least = std::min(oldSize, newSize);
    int a = 0;
    while (a < least && m_shown[a] == now[a])
        ++a;
    int b = 0;
    while (b < least - a && m_shown[oldSize - 1 - b] == now[newSize - 1 - b])
        ++b;
    // A change that replaced the selection took all of it, whatever the
    // text that came shares with it. The common start and end above may
    // reach into the selection (a selected "00" removed before a "0" reads
    // as a removal one place later), so the text around the selection
    // decides, not where they stopped.
    const Range sel = m_selection;
    const bool replaced = sel.start < sel.end && !textCursor().hasSelection() &&
                          newSize >= oldSize - (sel.end - sel.start) &&
                          QStringView(now).left(sel.start) == QStringView(m_shown).left(sel.start) &&
                          QStringView(now).right(oldSize - sel.end) == QStringView(m_shown).mid(sel.end);
    if (replaced) {
        a = sel.start;
        b = oldSize - sel.end;
    }
    QString removed = m_shown.mid(a, oldSize - b - a);
    const QString inserted = now.mid(a, newSize - b - a);
    int pos = m_window.start() + a;
    if (replaced && m_farAnchor >= 0) {
        // The part of the selection beyond the window goes with it.
        if (m_farAnchor < m_window.start() && sel.start == 0) {
            removed.prepend(m_window.head().mid(m_farAnchor));
            m_window.head().truncate(m_farAnchor);
            pos = m_farAnchor;
        } else if (m_farAnchor > m_window.start() + oldSize && sel.end == oldSize) {
            const int n = m_farAnchor - (m_window.start() + oldSize);
            removed += m_window.tail().left(n);
            m_window.tail().remove(0, n);
        }
    }
    m_farAnchor = -1;
    m_undo.record(pos, removed, inserted);
    dropScanMarks(pos);
    m_shown = now;
    const QTextCursor c = textCursor();
    m_selection = {c.selectionStart(), c.selectionEnd()};
}

void XCellScriptEditor::undoEdit() { stepHistory(false); }

void XCellScriptEditor::redoEdit() { stepHistory(true); }

void XCellScriptEditor::stepHistory(bool forward)
{
    if (!m_ownUndo) {
        forward ? redo() : undo();
        return;
    }
    QString text = script();
    int changedAt = 0;
    const int caret = forward ? m_undo.redo(text, &changedAt) : m_undo.undo(text, &changedAt);
    if (caret < 0)
        return;
    dropScanMarks(changedAt);
    showWindow(text, caret, caret, -1, true);
    ensureCursorVisible();
}

bool XCellScriptEditor::windowKey(QKeyEvent* e)
{
    if (!m_ownUndo)
        return false;
    if (e->matches(QKeySequence::Redo)) {
        redoEdit();
        return true;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        const int n = scriptSize();
        showWindow(script(), n, n, 0, false);
        ensureCursorVisible();
        return true;
    }
    const bool select = e->matches(QKeySequence::SelectStartOfDocument) ||
                        e->matches(QKeySequence::SelectEndOfDocument) ||
                        e->matches(QKeySequence::SelectStartOfLine) || e->matches(QKeySequence::SelectEndOfLine);
    if (e->matches(QKeySequence::MoveToStartOfDocument) || e->matches(QKeySequence::SelectStartOfDocument)) {
        setCaretPosition(0, select);
        return true;
    }
    if (e->matches(QKeySequence::MoveToEndOfDocument) || e->matches(QKeySequence::SelectEndOfDocument)) {
        setCaretPosition(scriptSize(), select);
        return true;
    }
    const bool toStart = e->matches(QKeySequence::MoveToStartOfLine) || e->matches(QKeySequence::SelectStartOfLine);
    const bool toEnd = e->matches(QKeySequence::MoveToEndOfLine) || e->matches(QKeySequence::SelectEndOfLine);
    if (!toStart && !toEnd)
        return false;
    // The line's end as the document shows it; at the window's end the
    // line may go on in the text beyond.
    QTextEdit::keyPressEvent(e);
    const int p = textCursor().position();
    const QString& head = m_window.head();
    const QString& tail = m_window.tail();
    const int shown = document()->characterCount() - 1;
    if (toStart && p == 0 && !head.isEmpty() && !isLineEnd(head.back())) {
        const auto line = std::find_if(head.rbegin(), head.rend(), isLineEnd);
        setCaretPosition(static_cast<int>(head.rend() - line), select);
    } else if (toEnd && p == shown && !tail.isEmpty() && !isLineEnd(tail.front())) {
        const auto line = std::find_if(tail.begin(), tail.end(), isLineEnd);
        setCaretPosition(m_window.start() + shown + static_cast<int>(line - tail.begin()), select);
    } else {
        followCaret();
    }
    return true;
}

// ---- scan marks ----

const XCellScriptEditor::ScanMark& XCellScriptEditor::scanMarkBefore(int pos) const
{
    const auto after =
        std::upper_bound(m_marks.begin(), m_marks.end(), pos, [](int p, const ScanMark& m) { return p < m.pos; });
    return *(after - 1); // the first mark is the text's start
}

void XCellScriptEditor::addScanMark(int pos, int32_t byte, const xstd::XToken& last)
{
    const auto at =
        std::upper_bound(m_marks.begin(), m_marks.end(), pos, [](int p, const ScanMark& m) { return p < m.pos; });
    if ((at - 1)->pos + kScanMarkSpacing > pos || (at != m_marks.end() && at->pos - kScanMarkSpacing < pos))
        return;
    ScanMark mark{pos, byte, last};
    if (mark.last.text.size() > 64)
        mark.last.text.clear();
    m_marks.insert(at, std::move(mark));
}

void XCellScriptEditor::dropScanMarks(int from)
{
    const auto keep = std::find_if(m_marks.begin() + 1, m_marks.end(),
                                   [from](const ScanMark& m) { return m.pos > from - kScanSafety; });
    m_marks.erase(keep, m_marks.end());
}

// ---- clipboard and menu ----

QString XCellScriptEditor::selectedScript() const
{
    const int caret = caretPosition();
    const int from = std::min(caret, m_farAnchor), to = std::max(caret, m_farAnchor);
    return script().mid(from, to - from);
}

QMimeData* XCellScriptEditor::createMimeDataFromSelection() const
{
    if (!keepsFarAnchor())
        return QTextEdit::createMimeDataFromSelection();
    auto* data = new QMimeData;
    data->setText(selectedScript());
    return data;
}

void XCellScriptEditor::insertFromMimeData(const QMimeData* source)
{
    const QTextCursor c = textCursor();
    const bool far = keepsFarAnchor();
    const int shown = document()->characterCount() - 1;
    const QString inserted = source->hasText() ? source->text() : QString();
    if (!far && !m_window.isLong(shown - (c.selectionEnd() - c.selectionStart()) + inserted.size())) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // A long text goes into the whole text, which the document then shows
    // a window of; the change is one step of the editor's own history. A
    // drop that moves text has removed its source from the document in the
    // same edit: that removal is a step of its own first.
    if (m_ownUndo && toPlainText() != m_shown)
        recordChange();
    QString text = script();
    int from = m_window.start() + c.selectionStart(), to = m_window.start() + c.selectionEnd();
    if (far) {
        from = std::min(from, m_farAnchor);
        to = std::max(to, m_farAnchor);
    }
    if (!m_ownUndo) {
        m_ownUndo = true;
        m_undo.clear();
        document()->setUndoRedoEnabled(false);
    }
    m_undo.record(from, text.mid(from, to - from), inserted);
    text.replace(from, to - from, inserted);
    dropScanMarks(from);
    const int caret = from + inserted.size();
    showWindow(text, caret, caret, -1, true);
    ensureCursorVisible();
}

void XCellScriptEditor::contextMenuEvent(QContextMenuEvent* e)
{
    if (!m_ownUndo) {
        QTextEdit::contextMenuEvent(e);
        return;
    }
    // The menu's undo, redo and select-all work on the whole text.
    QMenu* menu = createStandardContextMenu(e->pos());
    const struct
    {
        const char* name;
        bool enabled;
        std::function<void()> act;
    } own[] = {
        {"edit-undo", m_undo.canUndo(), [this] { undoEdit(); }},
        {"edit-redo", m_undo.canRedo(), [this] { redoEdit(); }},
        {"select-all", scriptSize() > 0, [this] {
             const int n = scriptSize();
             showWindow(script(), n, n, 0, false);
         }},
    };
    for (QAction* action : menu->actions())
        for (const auto& o : own)
            if (action->objectName() == QLatin1String(o.name)) {
                action->disconnect();
                action->setEnabled(o.enabled);
                connect(action, &QAction::triggered, this, o.act);
            }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// The script editor: a long text shown a window at a time, the whole
// text's own document (its caret, anchor and history), the changes that pass
// between the two, the clipboard and the context menu.

#include "XCellScriptEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "XCellEditor.h"
#include "XTextNoLayout.h"
#include "XWholeText.h"

namespace {

// The widest margin a window's first line is given: the layout's fixed
// point (1/64 pixel in 32 bits) holds a few times more.
constexpr qreal kWidestMargin = 1 << 24;

// The clipboard's data of a selection of a long text (of one character
// format throughout), as the text edit makes it: the plain text at once,
// and the fragment made from it only when the HTML or the OpenDocument text
// is asked for. A fragment of a long selection copies
// its every paragraph, which a cut of a text of many lines would otherwise
// pay for whole before its paste reads the plain text alone.
class PlainMimeData : public QMimeData
{
public:
    // `selected`: the selection's text as the document holds it (paragraph
    // separators between its paragraphs).
    PlainMimeData(const QString& selected, const QTextCharFormat& format, const QTextDocument* source)
        : m_selected(selected), m_format(format), m_font(source->defaultFont()),
          m_option(source->defaultTextOption()), m_margin(source->documentMargin())
    {
        QString text = selected;
        // As a fragment's plain text has them.
        for (QChar& c : text) {
            switch (c.unicode()) {
            case 0xfdd0: case 0xfdd1: case QChar::ParagraphSeparator: case QChar::LineSeparator:
                c = QLatin1Char('\n');
                break;
            case QChar::Nbsp:
                c = QLatin1Char(' ');
                break;
            default:
                break;
            }
        }
        setText(text);
    }
    QStringList formats() const override
    {
        if (m_selected.isEmpty())
            return QMimeData::formats();
        return {QStringLiteral("text/plain"), QStringLiteral("text/html"),
                QStringLiteral("application/vnd.oasis.opendocument.text")};
    }

protected:
    QVariant retrieveData(const QString& type, QVariant::Type preferred) const override
    {
        if (!m_selected.isEmpty() && type != QLatin1String("text/plain")) {
            auto* self = const_cast<PlainMimeData*>(this);
            self->setFragmentData();
            self->m_selected.clear();
        }
        return QMimeData::retrieveData(type, preferred);
    }

private:
    void setFragmentData()
    {
        QTextDocument copy;
        copy.setDocumentLayout(new XTextNoLayout(&copy));
        copy.setUndoRedoEnabled(false);
        copy.setDefaultFont(m_font);
        copy.setDefaultTextOption(m_option);
        copy.setDocumentMargin(m_margin);
        QTextCursor all(&copy);
        all.insertText(m_selected, m_format);
        all.select(QTextCursor::Document);
        const QTextDocumentFragment fragment(all);
        setData(QStringLiteral("text/html"), fragment.toHtml("utf-8").toUtf8());
        QBuffer buffer;
        QTextDocumentWriter writer(&buffer, "ODF");
        writer.write(fragment);
        setData(QStringLiteral("application/vnd.oasis.opendocument.text"), buffer.data());
    }

    QString m_selected;
    QTextCharFormat m_format;
    QFont m_font;
    QTextOption m_option;
    qreal m_margin;
};

} // namespace

QString XCellScriptEditor::script() const { return m_window.text(toPlainText()); }

int XCellScriptEditor::scriptSize() const
{
    // The document counts the paragraph mark after its last character.
    return m_window.head().size() + document()->characterCount() - 1 + m_window.tail().size();
}

void XCellScriptEditor::setScriptText(const QString& text) { resetText(text, true); }

int XCellScriptEditor::caretPosition() const
{
    return m_whole ? m_whole->position() : textCursor().position();
}

int XCellScriptEditor::anchorPosition() const { return m_whole ? m_whole->anchor() : textCursor().anchor(); }

void XCellScriptEditor::resetText(const QString& text, bool signal)
{
    m_completedPairs.clear();
    m_marks.assign(1, ScanMark());
    m_x = -1;
    if (m_window.isLong(text.size())) {
        if (!m_whole)
            startWhole(false);
        // As QTextEdit::setPlainText fills its document: the text takes the
        // character format the caret had, and the history starts again.
        m_wholeFormat = textCursor().charFormat();
        m_whole->setPlainText(text);
        // The window of the text as the document holds it (a CR LF is one
        // line break there, as in a short text's document).
        showWindow(m_whole->plainText(), 0, 0, -1, signal);
        return;
    }
    if (m_whole)
        endWhole();
    showWindow(text, 0, 0, -1, signal);
}

void XCellScriptEditor::startWhole(bool keepHistory)
{
    QTextDocument* shown = document();
    m_whole = std::make_unique<XWholeText>([this](int from, int removed, int added) {
        wholeChanged(from, removed, added);
    });
    m_wholeFormat = textCursor().charFormat();
    if (!keepHistory) {
        shown->setUndoRedoEnabled(false);
        return;
    }
    // The shown document, with its text and history, goes on below the
    // whole text's history, and the bar shows a new one. The text edit
    // deletes a document it made itself when it is given another.
    auto* other = new QTextDocument(this);
    other->setDefaultFont(shown->defaultFont());
    other->setDefaultTextOption(shown->defaultTextOption());
    other->setDocumentMargin(shown->documentMargin());
    other->setUndoRedoEnabled(false);
    shown->setParent(nullptr);
    {
        const QScopedValueRollback<bool> moving(m_moving, true);
        setDocument(other);
    }
    shown->setDocumentLayout(new XTextNoLayout(shown));
    m_whole->setBelow(shown);
}

void XCellScriptEditor::endWhole()
{
    m_whole.reset();
    document()->setUndoRedoEnabled(true);
}

QString XCellScriptEditor::wholeText() const { return m_whole ? m_whole->plainText() : script(); }

void XCellScriptEditor::showWindow(const QString& text, int centre, int caret, int anchor, bool signal)
{
    const QScopedValueRollback<bool> moving(m_moving, true);
    // A window that starts inside a line starts on a tab stop of it when it
    // shows a tab of it: the layout takes tabs from a paragraph's start
    // (where no stop lies near, its first paragraph is given the line's).
    const auto onTabStop = [this](const QString& whole, int cut) {
        const int lineStart = static_cast<int>(whole.lastIndexOf(QLatin1Char('\n'), cut - 1)) + 1;
        const int lineEnd = static_cast<int>(whole.indexOf(QLatin1Char('\n'), cut));
        const int shownEnd = std::min(lineEnd < 0 ? static_cast<int>(whole.size()) : lineEnd, cut + kWholeChars * 2);
        if (!QStringView(whole).mid(cut, shownEnd - cut).contains(QLatin1Char('\t')))
            return cut;
        return lineStart + columns().tabStopNear(QStringView(whole).mid(lineStart), cut - lineStart, kWindowMargin);
    };
    const QString window = m_window.place(text, centre, onTabStop);
    m_completedPairs.clear();
    {
        const QSignalBlocker block(this);
        setPlainText(window);
        m_shown = window;
        alignFirstLine();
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

void XCellScriptEditor::alignFirstLine()
{
    const QString& head = m_window.head();
    qreal margin = 0;
    // Not where lines wrap: a margin there narrows the paragraph.
    if (m_window.cutsFirstLine() && !wrapsLines()) {
        const int from = head.lastIndexOf(QLatin1Char('\n')) + 1;
        margin = columns().x(QStringView(head).mid(from), head.size() - from);
        if (margin > kWidestMargin)
            margin = 0;
    }
    QTextCursor first(document());
    QTextBlockFormat format = first.blockFormat();
    if (format.leftMargin() != margin) {
        format.setLeftMargin(margin);
        first.setBlockFormat(format);
    }
    alignFirstTabs(-1);
}

bool XCellScriptEditor::alignFirstTabs(int most)
{
    // The layout takes its tab stops from the paragraph's start, after the
    // margin. A window that starts off a stop of its line (no stop lies near
    // enough, or a tab came into the line after the window was put) is
    // given the stops its tabs reach in the whole line.
    const QTextBlock block = document()->begin();
    QTextBlockFormat format = block.blockFormat();
    QList<QTextOption::Tab> tabs;
    if (format.leftMargin() > 0) {
        const QList<qreal> stops = columns().tabStopsFrom(block.text(), format.leftMargin());
        if (most >= 0 && stops.size() > most)
            return false;
        tabs.reserve(stops.size());
        for (const qreal x : stops)
            tabs.append(QTextOption::Tab(x, QTextOption::LeftTab));
    }
    if (format.tabPositions() != tabs) {
        format.setTabPositions(tabs);
        QTextCursor(block).setBlockFormat(format);
    }
    return true;
}

void XCellScriptEditor::placeCursor(int caret, int anchor)
{
    const QScopedValueRollback<bool> moving(m_moving, true);
    const int start = m_window.start();
    const int shown = document()->characterCount() - 1;
    QTextCursor c = textCursor();
    const int p = std::clamp(caret - start, 0, shown);
    if (anchor < 0 || anchor == caret) {
        c.setPosition(p);
    } else {
        // An anchor beyond the window stands at the window's end: the
        // selection shows up to there.
        c.setPosition(std::clamp(anchor - start, 0, shown));
        c.setPosition(p, QTextCursor::KeepAnchor);
    }
    setTextCursor(c);
}

void XCellScriptEditor::setCaretPosition(int p, bool select)
{
    if (m_whole) {
        m_whole->setPosition(std::clamp(p, 0, m_whole->size()), select);
        m_x = -1;
        showCaret(0);
        return;
    }
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(p, 0, document()->characterCount() - 1),
                  select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(c);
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
    showWindow(wholeText(), caret, caret, caret != anchorPosition() ? anchorPosition() : -1, false);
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
        // The text in the middle of the view stays there. The caret stays
        // where it is, as scrolling leaves it, also when the new window does
        // not hold it (the next key brings the window back to it).
        const QPoint centre = viewport()->rect().center();
        const int p = m_window.positionAt(this, centre);
        const int caret = caretPosition();
        showWindow(wholeText(), p, caret, caret != anchorPosition() ? anchorPosition() : -1, false);
        m_window.scrollTo(this, p, centre);
    });
}

// ---- the whole text and the shown document ----

void XCellScriptEditor::onWhole(const std::function<void()>& op, bool keepColumn, int pageStep)
{
    m_replace = false;
    {
        const QScopedValueRollback<bool> applying(m_applying, true);
        // The shown document takes the change as one edit: one colouring.
        QTextCursor batch(document());
        batch.beginEditBlock();
        op();
        batch.endEditBlock();
    }
    if (!keepColumn)
        m_x = -1;
    showCaret(pageStep);
}

void XCellScriptEditor::wholeChanged(int from, int removed, int added)
{
    dropScanMarks(from);
    if (!m_applying || m_replace)
        return;
    const int start = m_window.start(), shown = document()->characterCount() - 1;
    // The window stands for the text as it was before the change: a window
    // that does not (the empty document a paste that makes the text long
    // starts from) is put again, as is one where the change falls outside.
    const int before = m_whole->size() - added + removed;
    const bool stale = m_window.head().size() + shown + m_window.tail().size() != before;
    // A change that adds more than a window (an undone cut of the whole
    // text, a paste), or leaves the shown document several windows long,
    // puts a window instead: the shown document lays out all it takes.
    if (stale || m_shown.size() != shown || from < start || from - start + removed > shown ||
        from + added > m_whole->size() || added > kWholeChars || shown - removed + added > 4 * kWholeChars) {
        m_replace = true;
        return;
    }
    QTextCursor out(document());
    out.setPosition(from - start);
    out.setPosition(from - start + removed, QTextCursor::KeepAnchor);
    out.insertText(m_whole->text().mid(from, added));
    // A line break in the first line hands its margin and its tab stops on
    // to the next.
    const QTextBlock first = document()->begin();
    for (QTextBlock b = document()->findBlock(from - start); b.isValid() && b.position() <= from - start + added;
         b = b.next()) {
        if (b == first || (b.blockFormat().leftMargin() == 0 && b.blockFormat().tabPositions().isEmpty()))
            continue;
        QTextCursor c(b);
        QTextBlockFormat format = b.blockFormat();
        format.setLeftMargin(0);
        format.setTabPositions({});
        c.setBlockFormat(format);
    }
    // A change in the first line (a tab typed, a line with tabs joined to
    // it) changes the stops it needs. The layout looks each tab's stop up
    // from the first one: a line given many tabs (a paste) puts the window
    // again instead, where its tabs now give it a start on a stop.
    if (document()->findBlock(from - start) == first && !alignFirstTabs(kMostFirstStops))
        m_replace = true;
}

void XCellScriptEditor::showCaret(int pageStep)
{
    const int caret = m_whole->position(), anchor = m_whole->anchor();
    const int start = m_window.start(), shown = document()->characterCount() - 1;
    if (m_replace || caret < start || caret > start + shown || m_window.nearEdge(caret - start, shown)) {
        // What the view showed stays where it showed: the old caret's text
        // when the new window holds it, else the new caret.
        const QPoint at = cursorRect().topLeft();
        const int old = m_replace ? -1 : start + textCursor().position();
        showWindow(wholeText(), caret, caret, anchor, m_replace);
        m_replace = false;
        const int from = m_window.start(), to = from + document()->characterCount() - 1;
        m_window.scrollTo(this, old >= from && old <= to ? old : caret, at);
    }
    if (pageStep != 0)
        verticalScrollBar()->triggerAction(static_cast<QAbstractSlider::SliderAction>(pageStep));
    placeCursor(caret, anchor);
    ensureCursorVisible();
}

void XCellScriptEditor::takeDocumentCursor()
{
    // A change of the shown document that is not yet taken: its cursor
    // comes after it.
    if (!m_whole || m_applying || m_moving || toPlainText() != m_shown)
        return;
    const QTextCursor c = textCursor();
    const int start = m_window.start(), shown = document()->characterCount() - 1;
    int anchor = start + c.anchor();
    // The anchor stands at the window's end for one beyond it.
    const int far = m_whole->anchor();
    if (c.hasSelection() && (far < start || far > start + shown) && c.anchor() == (far < start ? 0 : shown))
        anchor = far;
    m_whole->setPosition(anchor);
    m_whole->setPosition(start + c.position(), true);
    m_x = -1;
}

void XCellScriptEditor::takeDocumentChange()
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
    const int start = m_window.start();
    m_whole->replaceAside(start + a, start + oldSize - b, now.mid(a, newSize - b - a));
    m_shown = now;
    takeDocumentCursor();
}

void XCellScriptEditor::replaceRange(QTextCursor range, const QString& text)
{
    if (!m_whole) {
        range.insertText(text);
        return;
    }
    const int start = m_window.start();
    onWhole([&] {
        m_whole->replaceAside(start + range.selectionStart(), start + range.selectionEnd(), text);
    });
}

void XCellScriptEditor::insertAtCaret(const QString& text)
{
    if (!m_whole) {
        textCursor().insertText(text);
    } else if (!text.isEmpty()) {
        // A copy of the text edit's cursor inserts: the text edit's own
        // keeps the column it had, the caret's before the insertion.
        if (m_x < 0)
            m_x = xOf(lineAt(m_whole->position()), m_whole->position());
        onWhole([&] { m_whole->insertText(text); }, true);
    }
}

// ---- history ----

void XCellScriptEditor::undoEdit() { stepHistory(false); }

void XCellScriptEditor::redoEdit() { stepHistory(true); }

void XCellScriptEditor::stepHistory(bool forward)
{
    if (!m_whole) {
        forward ? redo() : undo();
        return;
    }
    // With nothing to undo or redo the caret keeps its remembered column.
    const bool step = forward ? m_whole->isRedoAvailable() : m_whole->isUndoAvailable();
    onWhole([&] { forward ? m_whole->redo() : m_whole->undo(); }, !step);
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

QMimeData* XCellScriptEditor::wholeMimeData() const
{
    return new PlainMimeData(m_whole->selectedText(), m_wholeFormat, document());
}

QMimeData* XCellScriptEditor::createMimeDataFromSelection() const
{
    return m_whole ? wholeMimeData() : QTextEdit::createMimeDataFromSelection();
}

void XCellScriptEditor::setClipboardSelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (m_whole->hasSelection() && clipboard->supportsSelection())
        clipboard->setMimeData(wholeMimeData(), QClipboard::Selection);
}

void XCellScriptEditor::pasteWhole(const QMimeData* source)
{
    // What the text edit takes from a paste, as plain text: the whole text
    // keeps one format, which its colouring covers anyway.
    QString text;
    if (source->hasFormat(QStringLiteral("application/x-qrichtext")) && acceptRichText()) {
        text = QTextDocumentFragment::fromHtml(
                   QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />") +
                       QString::fromUtf8(source->data(QStringLiteral("application/x-qrichtext"))),
                   document())
                   .toPlainText();
    } else if (source->hasHtml() && acceptRichText()) {
        text = QTextDocumentFragment::fromHtml(source->html(), document()).toPlainText();
    } else {
        text = source->text();
        if (text.isNull())
            return;
    }
    onWhole([&] { m_whole->pasteText(text); });
}

void XCellScriptEditor::insertFromMimeData(const QMimeData* source)
{
    if (m_whole && toPlainText() == m_shown) {
        pasteWhole(source);
        return;
    }
    if (!m_whole) {
        const QTextCursor c = textCursor();
        const int shown = document()->characterCount() - 1;
        const int pasted = source->hasText() ? source->text().size() : 0;
        if (!m_window.isLong(shown - (c.selectionEnd() - c.selectionStart()) + pasted)) {
            QTextEdit::insertFromMimeData(source);
            return;
        }
        // The text becomes long: the document, with its text and history,
        // goes on below the whole text's, and the bar shows a window of it
        // (a drop's edit, open there, closes there).
        startWhole(true);
        m_whole->setPosition(c.anchor());
        m_whole->setPosition(c.position(), true);
        // The bar's new document shows nothing yet: the paste puts a
        // window, or this does when it changed nothing.
        pasteWhole(source);
        if (m_shown.size() != document()->characterCount() - 1)
            showWindow(wholeText(), caretPosition(), caretPosition(), anchorPosition(), true);
        return;
    }
    // A drop that moves text: the text edit took its source out of the
    // shown document in the edit that puts it in, and so does the whole
    // text, in one undo step.
    const int start = m_window.start();
    const QString now = toPlainText();
    int a = 0;
    while (a < m_shown.size() && a < now.size() && m_shown[a] == now[a])
        ++a;
    const int removed = m_shown.size() - now.size();
    const int at = start + textCursor().position();
    m_whole->beginEditBlock(at <= start + a ? at : at + removed);
    takeDocumentChange();
    pasteWhole(source);
    m_whole->endEditBlock();
    // The whole text tells of a change inside an open edit only when it
    // ends: the window is put again.
    showWindow(wholeText(), caretPosition(), caretPosition(), anchorPosition(), true);
    ensureCursorVisible();
}

void XCellScriptEditor::contextMenuEvent(QContextMenuEvent* e)
{
    if (!m_whole) {
        QTextEdit::contextMenuEvent(e);
        return;
    }
    // The menu's entries work on the whole text.
    QMenu* menu = createStandardContextMenu(e->pos());
    const bool selected = m_whole->hasSelection();
    const struct
    {
        const char* name;
        bool enabled;
        std::function<void()> act;
    } own[] = {
        {"edit-undo", m_whole->isUndoAvailable(), [this] { undoEdit(); }},
        {"edit-redo", m_whole->isRedoAvailable(), [this] { redoEdit(); }},
        {"edit-cut", selected, [this] {
             QGuiApplication::clipboard()->setMimeData(wholeMimeData());
             onWhole([this] { m_whole->removeSelectedText(); });
         }},
        {"edit-copy", selected, [this] { QGuiApplication::clipboard()->setMimeData(wholeMimeData()); }},
        {"edit-delete", selected, [this] { onWhole([this] { m_whole->removeSelectedText(); }); }},
        {"select-all", scriptSize() > 0, [this] {
             m_whole->selectAll();
             showCaret(0);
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

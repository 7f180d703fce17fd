// The script editor: the keys on a long text's whole text. Each key does
// what QTextEdit does with it (the same choice of keys in the same order,
// the same QTextCursor operation), computed on the whole text's document:
// words, lines and columns from the whole text, characters and columns from
// the shown document's layout where the window holds them.

#include "XCellScriptEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "XWholeText.h"

namespace {

// The characters at which a word move stops, as QTextEngine::atWordSeparator
// has them.
bool isWordSeparator(QChar c)
{
    switch (c.unicode()) {
    case '.': case ',': case '?': case '!': case '@': case '#': case '$': case ':': case ';': case '-':
    case '<': case '>': case '[': case ']': case '(': case ')': case '{': case '}': case '=': case '/':
    case '+': case '%': case '&': case '^': case '*': case '\'': case '"': case '`': case '~': case '|':
    case '\\':
        return true;
    default:
        return false;
    }
}

// White space as the layout marks it (a surrogate is none).
bool isWhite(QChar c) { return QChar::isSpace(c.unicode()); }

// Whether the text edit takes the key's text as typed (QInputControl).
bool isTyped(const QKeyEvent* e)
{
    const QString text = e->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    if (e->modifiers() == Qt::ControlModifier || e->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()) || c == QLatin1Char('\t');
}

// A key and the caret move it makes.
struct KeyMove
{
    QKeySequence::StandardKey key;
    QTextCursor::MoveOperation op;
    QTextCursor::MoveMode mode;
};

} // namespace

bool XCellScriptEditor::wholeKey(QKeyEvent* e)
{
    if (!m_whole)
        return false;
    // The view may have taken the window away from the caret: a key acts
    // at the caret, with the window around it.
    const int start = m_window.start(), shown = document()->characterCount() - 1;
    const int caret = m_whole->position();
    if (caret < start || caret > start + shown || m_window.nearEdge(caret - start, shown))
        showCaret(0);
    using K = QKeySequence;
    // QTextEdit takes the page keys before its text control.
    const KeyMove pages[] = {
        {K::SelectPreviousPage, QTextCursor::Up, QTextCursor::KeepAnchor},
        {K::SelectNextPage, QTextCursor::Down, QTextCursor::KeepAnchor},
        {K::MoveToPreviousPage, QTextCursor::Up, QTextCursor::MoveAnchor},
        {K::MoveToNextPage, QTextCursor::Down, QTextCursor::MoveAnchor},
    };
    for (const auto& page : pages)
        if (e->matches(page.key)) {
            pageWhole(page.op, page.mode);
            return true;
        }
    if (e->matches(K::SelectAll)) {
        m_whole->selectAll();
        m_x = -1;
        showCaret(0);
        setClipboardSelection();
        return true;
    }
    if (e->matches(K::Copy)) {
        if (m_whole->hasSelection())
            QGuiApplication::clipboard()->setMimeData(wholeMimeData());
        return true;
    }
    if (moveKey(e)) {
        setClipboardSelection();
        return true;
    }
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (e->key() == Qt::Key_Backspace && !(mods & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier))) {
        onWhole([this] { m_whole->deletePreviousChar(); });
    } else if (e->matches(K::InsertParagraphSeparator)) {
        onWhole([this] { m_whole->insertBlock(); });
    } else if (e->matches(K::InsertLineSeparator)) {
        onWhole([this] { m_whole->insertText(QString(QChar::LineSeparator)); });
    } else if (e->matches(K::Undo)) {
        // Ctrl+Z and every redo key reach both editors before this; here
        // the desktop's other undo keys (Alt+Backspace).
        undoEdit();
    } else if (e->matches(K::Cut)) {
        if (m_whole->hasSelection()) {
            QGuiApplication::clipboard()->setMimeData(wholeMimeData());
            onWhole([this] { m_whole->removeSelectedText(); });
        }
    } else if (e->matches(K::Paste)) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const bool selection = clipboard->supportsSelection() &&
                               mods == (Qt::ControlModifier | Qt::ShiftModifier) && e->key() == Qt::Key_Insert;
        if (const QMimeData* data = clipboard->mimeData(selection ? QClipboard::Selection : QClipboard::Clipboard))
            insertFromMimeData(data);
    } else if (e->matches(K::Delete)) {
        deleteNextWhole();
    } else if (e->matches(K::Backspace)) {
        onWhole([this] { m_whole->deletePreviousChar(); });
    } else if (e->matches(K::DeleteEndOfWord)) {
        deleteWordWhole(true);
    } else if (e->matches(K::DeleteStartOfWord)) {
        deleteWordWhole(false);
    } else if (e->matches(K::DeleteEndOfLine)) {
        deleteToLineEndWhole();
    } else if (isTyped(e)) {
        const QString text = e->text();
        onWhole([&] { m_whole->insertText(text); });
    } else {
        return false;
    }
    setClipboardSelection();
    return true;
}

bool XCellScriptEditor::moveKey(QKeyEvent* e)
{
    using K = QKeySequence;
    using C = QTextCursor;
    const KeyMove moves[] = {
        {K::MoveToNextChar, C::Right, C::MoveAnchor},
        {K::MoveToPreviousChar, C::Left, C::MoveAnchor},
        {K::SelectNextChar, C::Right, C::KeepAnchor},
        {K::SelectPreviousChar, C::Left, C::KeepAnchor},
        {K::SelectNextWord, C::WordRight, C::KeepAnchor},
        {K::SelectPreviousWord, C::WordLeft, C::KeepAnchor},
        {K::SelectStartOfLine, C::StartOfLine, C::KeepAnchor},
        {K::SelectEndOfLine, C::EndOfLine, C::KeepAnchor},
        {K::SelectStartOfBlock, C::StartOfBlock, C::KeepAnchor},
        {K::SelectEndOfBlock, C::EndOfBlock, C::KeepAnchor},
        {K::SelectStartOfDocument, C::Start, C::KeepAnchor},
        {K::SelectEndOfDocument, C::End, C::KeepAnchor},
        {K::SelectPreviousLine, C::Up, C::KeepAnchor},
        {K::SelectNextLine, C::Down, C::KeepAnchor},
        {K::MoveToNextWord, C::WordRight, C::MoveAnchor},
        {K::MoveToPreviousWord, C::WordLeft, C::MoveAnchor},
        {K::MoveToEndOfBlock, C::EndOfBlock, C::MoveAnchor},
        {K::MoveToStartOfBlock, C::StartOfBlock, C::MoveAnchor},
        {K::MoveToNextLine, C::Down, C::MoveAnchor},
        {K::MoveToPreviousLine, C::Up, C::MoveAnchor},
        {K::MoveToStartOfLine, C::StartOfLine, C::MoveAnchor},
        {K::MoveToEndOfLine, C::EndOfLine, C::MoveAnchor},
        {K::MoveToStartOfDocument, C::Start, C::MoveAnchor},
        {K::MoveToEndOfDocument, C::End, C::MoveAnchor},
    };
    const auto move = std::find_if(std::begin(moves), std::end(moves), [e](const auto& m) { return e->matches(m.key); });
    if (move == std::end(moves))
        return false;
    C::MoveOperation op = move->op;
    const bool byLine =
        op == C::Up || op == C::Down || op == C::StartOfLine || op == C::EndOfLine;
    if (byLine && wrapsLines()) {
        // Lines that wrap are the shown document's: its own move, then the
        // caret into the whole text.
        QTextEdit::keyPressEvent(e);
        followCaret();
        return true;
    }
    // Shift+Up on the first line selects to the start, Shift+Down on the
    // last to the end.
    if (move->mode == C::KeepAnchor && (op == C::Up || op == C::Down)) {
        const Line line = lineAt(m_whole->position());
        if (op == C::Up && line.start == 0)
            op = C::Start;
        else if (op == C::Down && line.end == m_whole->size())
            op = C::End;
    }
    onWhole([&] { moveWhole(op, move->mode); }, op == C::Up || op == C::Down);
    return true;
}

bool XCellScriptEditor::moveWhole(QTextCursor::MoveOperation op, QTextCursor::MoveMode mode)
{
    using C = QTextCursor;
    const int p = m_whole->position(), a = m_whole->anchor();
    const bool collapse = mode == C::MoveAnchor && p != a;
    int to = p;
    switch (op) {
    case C::Start:
        to = 0;
        break;
    case C::End:
        to = m_whole->size();
        break;
    case C::StartOfLine:
        to = lineAt(p).start;
        break;
    case C::EndOfLine:
        to = lineAt(p).end;
        break;
    case C::StartOfBlock:
        to = m_whole->blockStart(p);
        break;
    case C::EndOfBlock:
        to = m_whole->blockEnd(p);
        break;
    case C::Left:
        to = collapse ? std::min(p, a) : characterBefore(p);
        break;
    case C::Right:
        to = collapse ? std::max(p, a) : characterAfter(p);
        break;
    case C::WordLeft:
        to = wordBefore(p);
        break;
    case C::WordRight:
        to = wordAfter(p);
        break;
    case C::Up:
    case C::Down: {
        const Line line = lineAt(p);
        if (m_x < 0)
            m_x = xOf(line, p);
        Line next;
        if (!lineNextTo(line, op == C::Down, &next))
            return false;
        to = positionOf(next, m_x);
        break;
    }
    default:
        return false;
    }
    m_whole->setPosition(to, mode == C::KeepAnchor);
    return to != p;
}

void XCellScriptEditor::pageWhole(QTextCursor::MoveOperation op, QTextCursor::MoveMode mode)
{
    if (wrapsLines()) {
        QKeyEvent key(QEvent::KeyPress, op == QTextCursor::Up ? Qt::Key_PageUp : Qt::Key_PageDown,
                      mode == QTextCursor::KeepAnchor ? Qt::ShiftModifier : Qt::NoModifier);
        QTextEdit::keyPressEvent(&key);
        followCaret();
        return;
    }
    // As QTextEdit: a line at a time while the lines passed are less than
    // the viewport's height, then one line back and a page's scroll.
    const bool down = op == QTextCursor::Down;
    const int p = m_whole->position();
    Line line = lineAt(p), before;
    if (m_x < 0)
        m_x = xOf(line, p);
    const qreal view = viewport()->height();
    qreal distance = 0, step = 0;
    bool moved = false;
    int lines = 0;
    do {
        distance += step;
        Line next;
        moved = lineNextTo(line, down, &next);
        if (moved) {
            step = heightOf(down ? line : next);
            before = line;
            line = next;
            ++lines;
        }
    } while (moved && distance < view);
    if (moved)
        line = before;
    const int to = positionOf(line, m_x);
    const int pageStep = !moved ? 0 : down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub;
    // Not a line moved: the caret and the selection stay as they were.
    onWhole([&] {
        if (lines > 0)
            m_whole->setPosition(to, mode == QTextCursor::KeepAnchor);
    }, true, pageStep);
    if (mode == QTextCursor::KeepAnchor)
        setClipboardSelection();
}

void XCellScriptEditor::deleteNextWhole()
{
    // QTextCursor::deleteChar: the selection, else the character after the
    // caret as the layout has it (a surrogate pair or a cluster is one).
    onWhole([this] {
        const int p = m_whole->position();
        m_whole->deleteNext(m_whole->hasSelection() || p == m_whole->size() ? p : characterAfter(p));
    });
}

void XCellScriptEditor::deleteWordWhole(bool forward)
{
    onWhole([this, forward] {
        if (!m_whole->hasSelection()) {
            const int p = m_whole->position();
            m_whole->setPosition(forward ? wordAfter(p) : wordBefore(p), true);
        }
        m_whole->removeSelectedText();
    });
}

void XCellScriptEditor::deleteToLineEndWhole()
{
    onWhole([this] {
        const int p = m_whole->position();
        const int end = m_whole->blockEnd(p);
        m_whole->setPosition(p == end - 1 ? characterAfter(p) : end, true);
        m_whole->removeSelectedText();
    });
}

// ---- lines, columns, characters and words of the whole text ----

XCellScriptEditor::Line XCellScriptEditor::lineAt(int p) const
{
    const int block = m_whole->blockStart(p);
    const QStringView text = QStringView(m_whole->text()).mid(block, m_whole->blockEnd(p) - block);
    const int at = p - block;
    int start = at, end = at;
    while (start > 0 && text[start - 1] != QChar::LineSeparator)
        --start;
    while (end < text.size() && text[end] != QChar::LineSeparator)
        ++end;
    return {block + start, block + end, text.mid(start, end - start).toString()};
}

bool XCellScriptEditor::lineNextTo(const Line& line, bool down, Line* next) const
{
    if (down ? line.end >= m_whole->size() : line.start == 0)
        return false;
    *next = lineAt(down ? line.end + 1 : line.start - 1);
    return true;
}

namespace {

// The shown document's paragraph that holds the line whole, laid out; an
// invalid block when the window does not hold it so.
QTextBlock shownLine(QTextDocument* shown, int windowStart, int start, int end)
{
    const int size = shown->characterCount() - 1;
    if (start < windowStart || end > windowStart + size)
        return QTextBlock();
    const QTextBlock b = shown->findBlock(start - windowStart);
    if (b.position() != start - windowStart || b.length() - 1 != end - start)
        return QTextBlock();
    shown->documentLayout()->blockBoundingRect(b);
    return b.layout()->lineCount() == 1 ? b : QTextBlock();
}

} // namespace

qreal XCellScriptEditor::xOf(const Line& line, int p) const
{
    const QTextBlock b = shownLine(document(), m_window.start(), line.start, line.end);
    if (b.isValid())
        return b.layout()->lineAt(0).cursorToX(p - line.start);
    return columns().x(line.text, p - line.start);
}

int XCellScriptEditor::positionOf(const Line& line, qreal x) const
{
    const QTextBlock b = shownLine(document(), m_window.start(), line.start, line.end);
    if (b.isValid())
        return line.start + b.layout()->lineAt(0).xToCursor(x);
    return line.start + columns().position(line.text, x);
}

qreal XCellScriptEditor::heightOf(const Line& line) const
{
    const QTextBlock b = shownLine(document(), m_window.start(), line.start, line.end);
    if (b.isValid())
        return b.layout()->lineAt(0).height();
    return columns().lineHeight(line.text);
}

int XCellScriptEditor::characterBefore(int p) const
{
    const int start = m_window.start();
    QTextCursor c(document());
    c.setPosition(std::clamp(p - start, 0, document()->characterCount() - 1));
    c.movePosition(QTextCursor::PreviousCharacter);
    return start + c.position();
}

int XCellScriptEditor::characterAfter(int p) const
{
    const int start = m_window.start();
    QTextCursor c(document());
    c.setPosition(std::clamp(p - start, 0, document()->characterCount() - 1));
    c.movePosition(QTextCursor::NextCharacter);
    return start + c.position();
}

int XCellScriptEditor::wordAfter(int p) const
{
    if (p >= m_whole->size())
        return p;
    const int block = m_whole->blockStart(p), blockEnd = m_whole->blockEnd(p);
    if (p == blockEnd)
        return p + 1; // a paragraph's end: the next one's start
    const QStringView text = QStringView(m_whole->text()).mid(block, blockEnd - block);
    const int n = static_cast<int>(text.size());
    int i = p - block;
    if (isWordSeparator(text[i])) {
        while (++i < n && isWordSeparator(text[i])) {
        }
    } else {
        while (i < n && !isWhite(text[i]) && !isWordSeparator(text[i]))
            ++i;
    }
    while (i < n && isWhite(text[i]))
        ++i;
    return block + i;
}

int XCellScriptEditor::wordBefore(int p) const
{
    if (p <= 0)
        return 0;
    const int block = m_whole->blockStart(p);
    if (p == block)
        return p - 1; // a paragraph's start: the previous one's end
    const QStringView text = QStringView(m_whole->text()).mid(block, p - block);
    int i = p - block;
    while (i > 0 && isWhite(text[i - 1]))
        --i;
    if (i > 0 && isWordSeparator(text[i - 1])) {
        while (--i > 0 && isWordSeparator(text[i - 1])) {
        }
    } else {
        while (i > 0 && !isWhite(text[i - 1]) && !isWordSeparator(text[i - 1]))
            --i;
    }
    return block + i;
}

int XCellScriptEditor::beyondWindowPosition(const QPoint& at) const
{
    if (!m_whole || !m_window.partial() || wrapsLines())
        return -1;
    const QTextBlock b = cursorForPosition(at).block();
    const bool first = b == document()->firstBlock(), last = b == document()->lastBlock();
    const bool cutFirst = first && m_window.cutsFirstLine(), cutLast = last && m_window.cutsLastLine();
    const QRectF box = document()->documentLayout()->blockBoundingRect(b);
    // The line's x as the layout has it (the first paragraph's margin
    // stands for the line's part before the window).
    const qreal x = at.x() + horizontalScrollBar()->value() - b.layout()->position().x();
    const qreal y = at.y() + verticalScrollBar()->value();
    const Line line = lineAt(m_window.start() + b.position());
    const auto inLine = [this, x](const Line& l) { return l.start + columns().position(l.text, x); };
    Line other;
    // As the layout hits a point: above the text's first line its start,
    // below the last line its end, on the row between two lines the upper
    // one's end, on a line the character nearest its x.
    if (first && !m_window.head().isEmpty() && y <= box.top()) {
        if (!lineNextTo(line, false, &other))
            return y < box.top() ? line.start : cutFirst ? inLine(line) : -1;
        return y < box.top() ? inLine(other) : other.end;
    }
    if (last && !m_window.tail().isEmpty() && y > box.bottom())
        return lineNextTo(line, true, &other) ? inLine(other) : line.end;
    if (y >= box.bottom())
        return cutLast ? line.end : -1;
    // Along a line the window cuts, only left of what it shows of the line
    // or right of it: the rest stands where the whole text has it.
    const QTextLine shown = b.layout()->lineAt(0);
    if ((cutFirst && x < shown.cursorToX(0)) || (cutLast && x > shown.cursorToX(b.length() - 1)))
        return inLine(line);
    return -1;
}

const XTextColumns& XCellScriptEditor::columns() const
{
    const QFont font = document()->defaultFont();
    const qreal tab = document()->defaultTextOption().tabStopDistance();
    if (!m_columns || !m_columns->measures(font, tab))
        m_columns = std::make_unique<XTextColumns>(font, tab, viewport());
    return *m_columns;
}

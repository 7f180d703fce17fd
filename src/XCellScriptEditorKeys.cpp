// The script editor: keys, mouse, focus, the keyword pop-up, the word
// helpers and reference insertion.

#include "XCellScriptEditor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSet>
#include <QTextBlock>

#include "KeyWordHint.h"
#include "XCellEditor.h"
#include "XWholeText.h"
#include "XTextPositions.h"
#include "XUtf8.h"

namespace {

QSet<QString>& operatorTexts()
{
    // Built on the first call and shared by initOperatorTexts, which fills it, and isOperatorText,
    // which looks texts up in it.
    static QSet<QString> texts;
    return texts;
}

bool isBlank(QChar c)
{
    // Codes up to 32 include space, tab and line feed, so the word helpers that skip blanks also
    // walk across line ends. A no-break space, code 160, is not blank here.
    return c.unicode() <= 32;
}

// Holds the re-entry counter up while a change slot runs; an error that
// escapes the slot still brings it down.
class UpdatingGuard
{
public:
    // A count and not a flag, so nested guards work: the slots see zero again only when the
    // outermost guard has gone.
    explicit UpdatingGuard(int32_t& counter) : m_counter(counter) { ++m_counter; }
    ~UpdatingGuard() { --m_counter; }

private:
    int32_t& m_counter;
};

} // namespace

void XCellScriptEditor::initOperatorTexts()
{
    QSet<QString>& texts = operatorTexts();
    // A filled set is left alone, so isOperatorText can call this before every lookup at little
    // cost.
    if (!texts.isEmpty())
        return;
    // The texts after which insertReference accepts a reference. Closing brackets are absent, so
    // none is inserted right behind a finished expression such as "f(x)"; "return" and "ret" are
    // words but may stand before a value.
    for (const char* t : {"+", "-", "*", "**", "/", "&", "|", "!", "~", "^", "%", "=", "!=", "&&", "||", ">",
                          ">=", "<", "<=", "+=", "-=", "*=", "/=", "&=", "|=", "^=", "%=", ":", ",", "(", "[",
                          "{", "return", "ret"})
        texts.insert(QString::fromLatin1(t));
}

// ---- word helpers ----

bool XCellScriptEditor::isWordChar(QChar c)
{
    // "$" and ":" count as word characters so that a range such as "$A$1:B2" is found, hovered
    // over and replaced as one word. isIdentifierChar leaves them out.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == ':';
}

bool XCellScriptEditor::isIdentifierChar(QChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool XCellScriptEditor::isIdentifier(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text[0];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_'))
        return false;
    for (QChar c : text)
        if (!isIdentifierChar(c))
            return false;
    return true;
}

bool XCellScriptEditor::startsWithOperator(const QString& text)
{
    // The first character that is not blank decides: " + 1" gives true, " B2" gives false. Any
    // non-word character counts, ")" and ";" included; empty or blank text gives false.
    for (QChar c : text)
        if (!isBlank(c))
            return !isWordChar(c);
    return false;
}

bool XCellScriptEditor::isOperatorText(const QString& text)
{
    initOperatorTexts();
    return operatorTexts().contains(text);
}

bool XCellScriptEditor::startsWithBlank(const QString& text)
{
    // Empty text counts as blank, which also keeps front() from being called on an empty string.
    return text.isEmpty() || isBlank(text.front());
}

bool XCellScriptEditor::endsWithBlank(const QString& text)
{
    return text.isEmpty() || isBlank(text.back());
}

XCellScriptEditor::Range XCellScriptEditor::wordRangeAt(int p) const
{
    const QString text = toPlainText();
    // A position outside the text is moved to its nearest end, so the two walks below index only
    // existing characters.
    p = qBound(0, p, text.size());
    int start = p, end = p;
    // The word may touch p on either side. In "A1+B2", p = 2 gives 0 to 2 and p = 3 gives 3 to 5.
    // Where neither neighbour is a word character the result is the empty range at p.
    while (start > 0 && isWordChar(text[start - 1]))
        --start;
    while (end < text.size() && isWordChar(text[end]))
        ++end;
    if (start >= end)
        return {p, p};
    return {start, end};
}

XCellScriptEditor::Range XCellScriptEditor::wordRangeAtCursor() const
{
    return wordRangeAt(textCursor().position());
}

int XCellScriptEditor::wordStartBefore(int p) const
{
    const QString text = toPlainText();
    // Starts at the character before p and skips blanks, so the word found need not touch p. In "x
    // = A1" with p = 4 the walk passes the blank at 3 and returns 2, the place of "=". Nothing but
    // blanks before p gives -1.
    int i = qMin(p, text.size()) - 1;
    while (i >= 0 && isBlank(text[i]))
        --i;
    if (i < 0)
        return -1;
    // A non-word character stands alone, so of "+=" only the "=" is found.
    if (!isWordChar(text[i]))
        return i;
    while (i > 0 && isWordChar(text[i - 1]))
        --i;
    return i;
}

QString XCellScriptEditor::textBefore(int p) const
{
    const int start = wordStartBefore(p);
    if (start == -1 || start == p)
        return QString();
    // The blanks between the word and p are part of the result; cursorContext trims them before
    // the text is compared.
    return toPlainText().mid(start, p - start);
}

int XCellScriptEditor::wordEndAfter(int p) const
{
    const QString text = toPlainText();
    const int n = text.size();
    // The counterpart of wordStartBefore: blanks are skipped, then one word or one single sign. In
    // "A1 + B2" with p = 2 the sign is at 3 and the result is 4. With only blanks left, the result
    // is the text's end.
    int i = qMax(p, 0);
    while (i < n && isBlank(text[i]))
        ++i;
    if (i < n) {
        if (isWordChar(text[i])) {
            while (i < n && isWordChar(text[i]))
                ++i;
        } else {
            ++i;
        }
    }
    return qMin(i, n);
}

QString XCellScriptEditor::textAfter(int p) const
{
    const int end = wordEndAfter(p);
    return end > p ? toPlainText().mid(p, end - p) : QString();
}

XCursorContext XCellScriptEditor::cursorContext() const
{
    // The neighbours are measured from the ends of the word and not from the caret, so a caret
    // inside a word gives the same context as one at its edge.
    const Range r = wordRangeAtCursor();
    XCursorContext ctx;
    ctx.start = r.start;
    ctx.end = r.end;
    ctx.word = toPlainText().mid(r.start, r.end - r.start).trimmed();
    ctx.before = textBefore(r.start).trimmed();
    ctx.after = textAfter(r.end).trimmed();
    return ctx;
}

QString XCellScriptEditor::lineIndent() const
{
    // A long text's paragraph from its whole text: the window may begin
    // inside it.
    QString text;
    int caret = 0;
    // The caret is made relative to the paragraph here and to the window's text in the other
    // branch; the walk below works on either pair of text and caret.
    if (m_whole) {
        const int p = m_whole->position(), block = m_whole->blockStart(p);
        text = m_whole->text().mid(block, m_whole->blockEnd(p) - block);
        caret = p - block;
    } else {
        text = toPlainText();
        caret = textCursor().position();
    }
    int i = caret - 1;
    // The paragraph separator and anything beyond Latin-1 stop the walk;
    // a walk that reaches the text's start takes the first line's indent.
    while (i >= 0 && text[i].unicode() <= 0xFF && text[i] != '\n')
        --i;
    QString indent;
    // Copying ends at the caret, so a caret inside the indent yields just the part to its left.
    // For "x", a line feed and "  ab" with the caret at 6, the walk stops at 1 and the blanks at 2
    // and 3 are copied.
    for (int k = i + 1; k < caret && isBlank(text[k]); ++k)
        indent += text[k];
    return indent;
}

XBracketPair XCellScriptEditor::bracketPairAt(int p) const
{
    // A caret just after the opening bracket up to just before the closing one is inside: for
    // "f(a)" these are positions 2 and 3. colour() records a closed pair when its closing bracket
    // is read, so among nested closed pairs the inner one is met first.
    for (const XBracketPair& pair : bracketPairs)
        if (pair.open < p && p <= pair.close)
            return pair;
    return XBracketPair();
}

// ---- reference records ----

huge::XCellRangeRef XCellScriptEditor::refForBytes(int32_t pos, int32_t len, const std::string& word)
{
    huge::XCellRangeRef ref;
    // Position and length count bytes, as the tokens in structureToken do, and the position counts
    // from the start of the whole text.
    ref.pos = pos;
    ref.len = static_cast<int16_t>(len);
    ref.parse(word);
    return ref;
}

huge::XCellRangeRef XCellScriptEditor::refForWord(const Range& r) const
{
    // Document positions have to become byte offsets, because the two differ after any non-ASCII
    // character: "é" is one position but two bytes in UTF-8.
    const int32_t from = byteOfPosition(r.start), to = byteOfPosition(r.end);
    return refForBytes(from, to - from, utf8(toPlainText().mid(r.start, r.end - r.start)));
}

void XCellScriptEditor::insertReference(const huge::XCellRangeRef& ref)
{
    const XCursorContext ctx = cursorContext();
    QTextCursor cursor = textCursor();
    // The selection must be exactly the word at the caret. Without a selection that word must be
    // empty, so a caret merely touching a word inserts nothing, while a fully selected "A1" is
    // replaced.
    if (cursor.selectedText() != ctx.word)
        return;
    // What stands before must be nothing or an operator text, and what stands after must be
    // nothing or a non-word character. Otherwise the reference would land beside another operand.
    if (!ctx.before.isEmpty() && !isOperatorText(ctx.before))
        return;
    if (!ctx.after.isEmpty() && !startsWithOperator(ctx.after))
        return;
    const QString text = QString::fromLocal8Bit(ref.toString(false).c_str());
    if (ctx.start < ctx.end)
        cursor = selectRange(ctx.start, ctx.end - ctx.start);
    // Taken before the replacement, since the edit moves the cursor. With start 4 and the text
    // "B12" the caret ends at 7, just behind the reference.
    const int start = cursor.selectionStart();
    replaceRange(cursor, text);
    cursor = textCursor();
    cursor.setPosition(start + text.size());
    setTextCursor(cursor);
}

void XCellScriptEditor::replaceReference(const huge::XCellRangeRef& oldRef, const huge::XCellRangeRef& newRef)
{
    // The place comes from the old record alone and the text there is not compared, so the record
    // must still describe the current text.
    const Range r = refRange(oldRef);
    replaceRange(selectRange(r.start, r.end - r.start), QString::fromLocal8Bit(newRef.toString(false).c_str()));
}

// ---- pop-up ----

QString XCellScriptEditor::currentWord() const
{
    Range r = wordRangeAtCursor();
    if (r.start >= r.end)
        return QString();
    const QString text = toPlainText();
    // The dot is no word character, so it is added here; with it the pop-up can tell a member name
    // from a plain one.
    if (r.start > 0 && text[r.start - 1] == '.')
        --r.start;
    return text.mid(r.start, r.end - r.start);
}

void XCellScriptEditor::updateHint()
{
    if (!cellEditor || !keyWordHint)
        return;
    const QString word = currentWord();
    // The dot is dropped for the length and identifier tests only; the filter and the reference
    // test get the word with it. A bare "A1" is therefore refused as a cell reference, while ".A1"
    // is still offered to the filter.
    const QString key = word.startsWith('.') ? word.mid(1) : word;
    // No keyword is nearly as long: a longer word completes to nothing, and
    // scoring it against every keyword would take time with its length.
    if (key.size() <= kLongestCompletedWord && isIdentifier(key) && !isCellReference(word)) {
        keyWordHint->filter(word);
        const QRect caret = cursorRect();
        const QPoint at = viewport()->mapToGlobal(caret.topLeft());
        // Adding the caret's height puts the pop-up under the line being typed and not over it.
        keyWordHint->showAt(this, at.x(), at.y() + caret.height());
    } else {
        keyWordHint->hide(this);
    }
}

void XCellScriptEditor::hideHint()
{
    if (cellEditor && keyWordHint)
        keyWordHint->hide(this);
}

void XCellScriptEditor::keyWordClicked(const KeyWordItem* item, bool* close)
{
    if (!item)
        return;
    // The range has no leading dot, so a dot typed before the word stays in the text and only the
    // word is replaced.
    const Range r = wordRangeAtCursor();
    QString text = item->insertText;
    // The first "@" in the insert text marks where the caret goes and is not inserted. "f(@)"
    // becomes "f()" with the caret 2 past the word's start; without an "@" the caret goes behind
    // the text.
    const int at = text.indexOf('@');
    if (at >= 0)
        text.remove(at, 1);
    replaceRange(selectRange(r.start, r.end - r.start), text);
    QTextCursor cursor = textCursor();
    cursor.setPosition(r.start + (at >= 0 ? at : text.size()));
    setTextCursor(cursor);
    // Comes after the replacement because the record's cursors are set on document positions that
    // must already hold the inserted brackets.
    markCompletedPair(text, r.start, at);
    *close = true;
}

namespace {

QChar openingOf(QChar close)
{
    // A null character means that the argument is no closing bracket; the callers use this as
    // their test for one.
    return close == ')' ? QChar('(') : close == ']' ? QChar('[') : close == '}' ? QChar('{') : QChar();
}

bool isOpening(QChar c)
{
    return c == '(' || c == '[' || c == '{';
}

} // namespace

void XCellScriptEditor::markCompletedPair(const QString& inserted, int start, int caret)
{
    // No "@" was in the insert text, so there is no place between brackets to remember.
    if (caret < 0)
        return;
    int close = caret;
    // Walks right to the first closing bracket not opened on the way. In "f(a, b(c))" with caret
    // 2, the "(" at 6 raises the depth, the ")" at 8 lowers it to 0, and the ")" at 9 ends the
    // walk.
    for (int depth = 0; close < inserted.size(); ++close) {
        const QChar c = inserted[close];
        if (isOpening(c))
            ++depth;
        else if (!openingOf(c).isNull() && depth-- == 0)
            break;
    }
    int open = caret - 1;
    // The mirror image to the left, where closing brackets raise the depth. In the same example it
    // stops at once, at the "(" at 1.
    for (int depth = 0; open >= 0; --open) {
        const QChar c = inserted[open];
        if (!openingOf(c).isNull())
            ++depth;
        else if (isOpening(c) && depth-- == 0)
            break;
    }
    // Either walk may have run off the text, and the two brackets found may be of different kinds;
    // neither case makes a pair.
    if (close >= inserted.size() || open < 0 || inserted[open] != openingOf(inserted[close]))
        return;
    // Cursors and not plain numbers, because the document moves them along with edits. Text typed
    // right before the closing bracket pushes its cursor on, so it still stands at that bracket.
    CompletedPair pair{QTextCursor(document()), QTextCursor(document())};
    pair.open.setPosition(start + open);
    pair.close.setPosition(start + close);
    m_completedPairs.push_back(pair);
}

bool XCellScriptEditor::stepOverClosingBracket(const QKeyEvent* e)
{
    // Shift and the keypad are let through because a bracket may need them to be typed. Any other
    // modifier makes the key a command and not a typed bracket.
    if (m_completedPairs.empty() || e->text().size() != 1 ||
        (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier)
        return false;
    const QChar typed = e->text()[0];
    QTextCursor caret = textCursor();
    const QString text = toPlainText();
    // Only the newest pair is tried. Its brackets are checked against the current text, because an
    // edit may have removed or changed either one since the completion.
    const int open = m_completedPairs.back().open.position();
    const int close = m_completedPairs.back().close.position();
    if (openingOf(typed).isNull() || caret.hasSelection() || caret.position() != close || close >= text.size() ||
        text[close] != typed || open >= close || text[open] != openingOf(typed))
        return false;
    // Removed before the caret moves: the move leaves the pair, and onCursorPositionChanged drops
    // pairs the caret has left. Removing it afterwards could take an outer pair instead, or act on
    // an empty list.
    m_completedPairs.pop_back();
    caret.movePosition(QTextCursor::NextCharacter);
    setTextCursor(caret);
    hideHint();
    return true;
}

// ---- keys ----

void XCellScriptEditor::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Read once, before any branch acts on the pop-up, so the whole key press is judged by the
    // state it began in.
    const bool visible = keyWordHint && keyWordHint->isVisible();
    // Undo and redo go to both editors. Ctrl+Y redoes as the desktop's own
    // redo key does (on X11 that key is Ctrl+Shift+Z alone).
    const bool undoKey = mods == Qt::ControlModifier && key == Qt::Key_Z;
    const bool redoKey = (mods == Qt::ControlModifier && key == Qt::Key_Y) || e->matches(QKeySequence::Redo);
    if (undoKey || redoKey) {
        XCellScriptEditor* other = cellEditor ? cellEditor->otherEditor(this) : nullptr;
        for (XCellScriptEditor* editor : {this, other}) {
            if (!editor)
                continue;
            if (undoKey)
                editor->undoEdit();
            else
                editor->redoEdit();
            // The document puts the caret after the step's change is
            // coloured, and tells nothing when it comes back where it was.
            // A long text's caret is the whole text's, already put by the
            // step with the column it keeps.
            const QScopedValueRollback<bool> placed(editor->m_moving, editor->m_moving || editor->m_whole);
            editor->onCursorPositionChanged();
        }
        // The event ends here, so QTextEdit does not run an undo or redo of its own on top.
        return;
    }
    const bool isReturn = key == Qt::Key_Return;
    // The modifiers are compared for equality, so Ctrl+Shift+Return is not a commit. A plain
    // Return does not match and goes on to the switch.
    if ((mods == Qt::ControlModifier && (isReturn || key == Qt::Key_S)) ||
        ((mods == Qt::ShiftModifier || mods == Qt::AltModifier) && isReturn)) {
        if (cellEditor)
            cellEditor->commit();
        return;
    }
    // There is no return after the check: the key goes on through the switch to the default
    // handling.
    if (mods == Qt::ControlModifier && key == Qt::Key_F4 && cellEditor && cellEditor->checkScriptHandler)
        cellEditor->runScriptCheck(utf8(script()));
    switch (key) {
    case Qt::Key_Escape:
        // With the pop-up open, Escape closes only that; it takes another press to cancel the
        // edit.
        if (visible)
            keyWordHint->hide(this);
        else if (cellEditor)
            cellEditor->cancel();
        QTextEdit::keyPressEvent(e);
        return;
    case Qt::Key_Space:
        if (visible)
            keyWordHint->hide(this);
        defaultKey(e);
        return;
    case Qt::Key_Down:
        if (visible)
            keyWordHint->selectNext();
        defaultKey(e);
        return;
    case Qt::Key_Return:
        if (visible) {
            keyWordHint->activate();
            followCaret();
        } else {
            // Must be read before the line break goes in, since afterwards the caret is on the new
            // line, which has no indent yet.
            const QString indent = lineIndent();
            defaultKey(e);
            insertAtCaret(indent);
        }
        return;
    case Qt::Key_Up:
        if (visible) {
            keyWordHint->selectPrev();
            followCaret();
        } else {
            defaultKey(e);
        }
        return;
    default:
        break;
    }
    // Has to come before the default handling, which would insert a second closing bracket beside
    // the completed one.
    if (stepOverClosingBracket(e))
        return;
    defaultKey(e);
    // Tests the key and not the text, so small and capital letters are alike. Anything else, such
    // as an operator or an arrow key, ends the word and closes the pop-up.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
        key == Qt::Key_Underscore)
        updateHint();
    else
        hideHint();
}

void XCellScriptEditor::defaultKey(QKeyEvent* e)
{
    // A key that wholeKey takes must not reach QTextEdit too, or it would act twice.
    if (wholeKey(e))
        return;
    QTextEdit::keyPressEvent(e);
    followCaret();
}

// ---- change slots ----

void XCellScriptEditor::onTextChanged()
{
    if (updating != 0)
        return;
    // While the counter is up, colourChange returns at once and the caret slot skips its marking,
    // so changes made from inside this slot start no nested pass.
    UpdatingGuard guard(updating);
    if (m_whole && !m_moving && !m_applying)
        takeDocumentChange();
    m_shown = toPlainText();
    if (cellEditor)
        cellEditor->currentText = script();
    // Keeps the colouring already done inside the change if its input is still the same, otherwise
    // colours again; the name hint is brought up to date either way.
    highlight();
    if (cellEditor)
        cellEditor->syncCursor(this);
}

void XCellScriptEditor::onCursorPositionChanged()
{
    const int p = textCursor().position();
    // A pair lives only while the caret is between its brackets: with open at 3 and close at 4,
    // position 4 alone keeps it. This runs ahead of the counter test, so moves made during a
    // change slot drop pairs as well.
    while (!m_completedPairs.empty() &&
           (p <= m_completedPairs.back().open.position() || p > m_completedPairs.back().close.position()))
        m_completedPairs.pop_back();
    // A click, a drag or a completion moved the caret: the whole text's
    // caret follows.
    takeDocumentCursor();
    if (updating != 0)
        return;
    UpdatingGuard guard(updating);
    // Both calls use the pairs of the last colouring. During a change they would be out of date,
    // which is why the counter test comes first; highlight() does this work then.
    markBracketPair();
    updateNameHint();
    if (cellEditor)
        cellEditor->syncCursor(this);
}

// ---- mouse and focus ----

void XCellScriptEditor::mouseMoveEvent(QMouseEvent* e)
{
    QTextEdit::mouseMoveEvent(e);
    // A move with the left button held is selecting or dragging, so the reference under the
    // pointer is not reported.
    if (e->buttons() & Qt::LeftButton)
        return;
    const int p = cursorForPosition(e->pos()).position();
    const Range r = wordRangeAt(p);
    if (isCellReference(toPlainText().mid(r.start, r.end - r.start))) {
        // Reports once per text position, so small moves over the same character do not set the
        // reference again.
        if (p != hoverPosition) {
            hoverPosition = p;
            if (cellEditor)
                cellEditor->setCurrentRef(refForWord(r), false);
        }
    } else if (cellEditor) {
        cellEditor->setCurrentRef(huge::XCellRangeRef(), false);
    }
}

void XCellScriptEditor::mouseReleaseEvent(QMouseEvent* e)
{
    m_mouseDown = false;
    QTextEdit::mouseReleaseEvent(e);
    followCaret();
}

void XCellScriptEditor::mousePressEvent(QMouseEvent* e)
{
    m_mouseDown = true;
    // A selection's part beyond the window is reached by keys only: a press
    // in the selection may start a drag, which takes and removes what the
    // document shows selected, and a plain click drops the selection anyway.
    // Shift+click extends the selection with its far part.
    if (m_whole && !(e->modifiers() & Qt::ShiftModifier) && m_whole->hasSelection()) {
        const QTextCursor c = textCursor();
        m_whole->setPosition(m_window.start() + c.anchor());
        m_whole->setPosition(m_window.start() + c.position(), true);
    }
    // This and the anchor are read before QTextEdit handles the press, which moves the caret and
    // may drop the selection. -1 stands for another button or a place the window shows as it is.
    const int beyond = e->button() == Qt::LeftButton ? beyondWindowPosition(e->pos()) : -1;
    const int anchor = anchorPosition();
    QTextEdit::mousePressEvent(e);
    if (beyond >= 0) {
        // The press hit a place the window does not show as the whole text
        // has it: the caret goes where the whole text has that place, and
        // the window along.
        m_whole->setPosition(e->modifiers() & Qt::ShiftModifier ? anchor : beyond);
        m_whole->setPosition(beyond, true);
        m_x = -1;
        showCaret(0);
    }
    // Looked up only now because showCaret may have moved the window, and the word must be found
    // in the text as it is shown after that.
    const Range r = wordRangeAt(cursorForPosition(e->pos()).position());
    if (isCellReference(toPlainText().mid(r.start, r.end - r.start)) && cellEditor && cellEditor->tableView) {
        // Kept beyond the click: each colouring rebuilds the references, and selectReference then
        // swaps this one to the front again if it is still there.
        selectedReference = refForWord(r);
        cellEditor->setCurrentRef(selectedReference, true);
    }
    hideHint();
}

void XCellScriptEditor::leaveEvent(QEvent* e)
{
    QTextEdit::leaveEvent(e);
    if (cellEditor && cellEditor->tableView) {
        cellEditor->setCurrentRef(huge::XCellRangeRef(), true);
        // Cleared along with the editor's current reference, so the next colouring does not bring
        // a reference to the front that is no longer chosen.
        selectedReference = huge::XCellRangeRef();
    }
}

void XCellScriptEditor::enterEvent(QEvent* e)
{
    QTextEdit::enterEvent(e);
    // No text position is -1, so the first move over a reference after the pointer returns is
    // reported even at the place it left.
    hoverPosition = -1;
}

void XCellScriptEditor::focusInEvent(QFocusEvent* e)
{
    QTextEdit::focusInEvent(e);
    if (cellEditor)
        cellEditor->editorFocusIn(this);
}

void XCellScriptEditor::focusOutEvent(QFocusEvent* e)
{
    if (cellEditor)
        cellEditor->editorFocusOut(this);
    // The pop-up never holds the focus, so a focus that leaves leaves typing.
    hideHint();
    QTextEdit::focusOutEvent(e);
}

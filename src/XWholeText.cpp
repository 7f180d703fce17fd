// XWholeText: the text, its edits as commands, and the history's steps.

#include "XWholeText.h"

#include <QTextCursor>
#include <QTextDocument>
#include <cassert>

namespace {

// The characters QTextCursor::insertText takes as a paragraph break (a CR
// before an LF goes with it).
bool isBreak(QChar c)
{
    switch (c.unicode()) {
    case '\n': case '\r': case QChar::ParagraphSeparator: case 0xfdd0: case 0xfdd1:
        return true;
    default:
        return false;
    }
}

bool hasBreak(const QString& text)
{
    return std::any_of(text.begin(), text.end(), isBreak);
}

} // namespace

bool XWholeText::Command::tryMerge(const Command& c)
{
    // As QTextUndoCommand::tryMerge: text typed on, Delete at one place,
    // Backspace before; each over characters that were put in one after
    // the other.
    if (kind != c.kind)
        return false;
    if (kind == Kind::Inserted && pos + length == c.pos && strPos + length == c.strPos) {
        length += c.length;
        return true;
    }
    if (kind == Kind::Removed && pos == c.pos && strPos + length == c.strPos) {
        length += c.length;
        return true;
    }
    if (kind == Kind::Removed && c.pos + c.length == pos && c.strPos + c.length == strPos) {
        const int l = length;
        *this = c;
        length += l;
        return true;
    }
    return false;
}

XWholeText::XWholeText(Change onChange) : m_onChange(std::move(onChange)) {}

XWholeText::~XWholeText() = default;

void XWholeText::setPlainText(const QString& text)
{
    const int old = size();
    m_below.reset();
    m_bufferEnd = 0;
    load(text);
    m_steps.clear();
    m_done = 0;
    m_position = m_anchor = 0;
    changed(0, old, size());
    flushChange();
}

void XWholeText::load(const QString& raw)
{
    // As a document's setPlainText lays out its buffer: the first
    // paragraph's separator, the raw text, then a separator for each of
    // its paragraph breaks. Text typed right after a text of one line so
    // continues it.
    const int32_t base = m_bufferEnd + 1;
    const int32_t rawSize = static_cast<int32_t>(raw.size());
    int32_t separator = base + rawSize;
    m_strPos.clear();
    m_strPos.reserve(raw.size());
    if (!hasBreak(raw)) {
        m_text = raw;
        for (int32_t i = 0; i < rawSize; ++i)
            m_strPos.push_back(base + i);
        m_bufferEnd = separator;
        return;
    }
    m_text.clear();
    m_text.reserve(raw.size());
    for (int32_t i = 0; i < rawSize; ++i) {
        QChar c = raw[i];
        if (!isBreak(c)) {
            m_text += c;
            m_strPos.push_back(base + i);
            continue;
        }
        if (c == '\r' && i + 1 < rawSize && raw[i + 1] == '\n')
            ++i;
        m_text += QLatin1Char('\n');
        m_strPos.push_back(separator++);
    }
    m_bufferEnd = separator;
}

QString XWholeText::plainText() const
{
    if (!m_text.contains(QChar::Nbsp))
        return m_text;
    QString out = m_text;
    out.replace(QChar::Nbsp, QLatin1Char(' '));
    return out;
}

int XWholeText::blockStart(int p) const
{
    return p <= 0 ? 0 : static_cast<int>(m_text.lastIndexOf(QLatin1Char('\n'), p - 1)) + 1;
}

int XWholeText::blockEnd(int p) const
{
    const int end = static_cast<int>(m_text.indexOf(QLatin1Char('\n'), p));
    return end < 0 ? size() : end;
}

void XWholeText::setPosition(int p, bool keepAnchor)
{
    assert(p >= 0 && p <= size());
    m_position = p;
    if (!keepAnchor)
        m_anchor = p;
}

void XWholeText::selectAll()
{
    m_anchor = 0;
    m_position = size();
}

QString XWholeText::selectedText() const { return m_text.mid(selectionStart(), selectionEnd() - selectionStart()); }

// ---- edits ----

void XWholeText::insertText(const QString& text) { insert(text, false); }

void XWholeText::insert(const QString& text, bool inOrder)
{
    // An edit block when a selection goes or a paragraph break comes.
    const bool block = hasSelection() || hasBreak(text);
    if (block)
        beginEditBlock();
    const int from = selectionStart(), removed = selectionEnd() - from;
    std::vector<Command> commands;
    removalCommands(from, from + removed, commands);
    QString added;
    std::vector<int32_t> addedPos;
    if (!text.isEmpty()) {
        // A typed text goes into the buffer whole, each paragraph break's
        // separator after it; a fragment's pieces and separators go in
        // one after the other.
        const int32_t textStart = m_bufferEnd;
        if (!inOrder)
            m_bufferEnd += static_cast<int32_t>(text.size());
        added.reserve(text.size());
        addedPos.reserve(text.size());
        int blockStart = 0;
        // Inside a block only the first and the last command of an
        // insertion tell where undo and redo leave the caret, and only the
        // last can merge with a later one: the pieces but the last become
        // one insertion as they come, and a text of many lines costs two
        // commands, not two a line.
        const size_t first = commands.size();
        const auto pushInsertion = [&](const Command& c) {
            if (!block || commands.size() - first < 2) {
                commands.push_back(c);
                return;
            }
            Command& run = commands[first];
            run.kind = Kind::Inserted;
            run.length += commands.back().length;
            commands.back() = c;
        };
        const auto piece = [&](int end) {
            if (end <= blockStart)
                return;
            const int32_t at = inOrder ? m_bufferEnd : textStart + blockStart;
            pushInsertion({Kind::Inserted, false, false, from + static_cast<int>(added.size()), end - blockStart, at});
            added += QStringView(text).mid(blockStart, end - blockStart);
            for (int k = 0; k < end - blockStart; ++k)
                addedPos.push_back(at + k);
            if (inOrder)
                m_bufferEnd += end - blockStart;
        };
        for (int i = 0; i < text.size(); ++i) {
            const int blockEnd = i;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            if (!isBreak(text[i]))
                continue;
            piece(blockEnd);
            pushInsertion({Kind::BlockInserted, false, false, from + static_cast<int>(added.size()), 1, m_bufferEnd});
            added += QLatin1Char('\n');
            addedPos.push_back(m_bufferEnd++);
            blockStart = i + 1;
        }
        piece(static_cast<int>(text.size()));
    }
    replace(from, removed, added, addedPos, std::move(commands));
    m_position = m_anchor = from + static_cast<int>(added.size());
    if (block)
        endEditBlock();
}

void XWholeText::pasteText(const QString& text)
{
    beginEditBlock();
    if (!hasSelection() && m_position == 0 && !text.isEmpty() && !isBreak(text[0]))
        append({Kind::FirstFormat, false, false, 0, 0, 0});
    insert(text, true);
    endEditBlock();
}

void XWholeText::insertBlock()
{
    // The separator alone goes into the buffer, not a text before it.
    beginEditBlock();
    const int from = selectionStart(), removed = selectionEnd() - from;
    std::vector<Command> commands;
    removalCommands(from, from + removed, commands);
    commands.push_back({Kind::BlockInserted, false, false, from, 1, m_bufferEnd});
    replace(from, removed, QString(QLatin1Char('\n')), {m_bufferEnd++}, std::move(commands));
    m_position = m_anchor = from + 1;
    endEditBlock();
}

void XWholeText::replaceAside(int from, int to, const QString& text)
{
    // A cursor in the removed range goes to its start, one after it moves
    // up; then the insertion moves a cursor at or after its place along.
    const int removed = to - from;
    const auto removal = [&](int p) { return p <= from ? p : p < to ? from : p - removed; };
    int position = removal(m_position), anchor = removal(m_anchor);
    m_anchor = from;
    m_position = to;
    insertText(text);
    const int added = m_position - from;
    if (position >= from)
        position += added;
    if (anchor >= from)
        anchor += added;
    m_position = position;
    m_anchor = anchor;
}

void XWholeText::removeSelectedText()
{
    if (!hasSelection())
        return;
    beginEditBlock();
    const int from = selectionStart();
    removeRange(from, selectionEnd());
    m_position = m_anchor = from;
    endEditBlock();
}

void XWholeText::deleteNext(int end)
{
    if (hasSelection()) {
        removeSelectedText();
        return;
    }
    if (end <= m_position)
        return;
    removeRange(m_position, std::min(end, size()));
    m_anchor = m_position;
}

void XWholeText::deletePreviousChar()
{
    if (hasSelection()) {
        removeSelectedText();
        return;
    }
    if (m_position < 1)
        return;
    int from = m_position - 1;
    // Both halves of a surrogate pair.
    if (from > 0 && m_text.at(from).isLowSurrogate() && m_text.at(from - 1).isHighSurrogate())
        --from;
    removeRange(from, m_position);
    m_position = m_anchor = from;
}

void XWholeText::removeRange(int from, int to)
{
    std::vector<Command> commands;
    removalCommands(from, to, commands);
    replace(from, to - from, QString(), {}, std::move(commands));
}

void XWholeText::removalCommands(int from, int to, std::vector<Command>& out) const
{
    // Each goes at `from`: the text after it moves up as one goes. Inside a
    // block the removals are one command of them all: undo and redo leave
    // the caret where the runs of them would.
    const size_t first = out.size();
    for (int i = from; i < to;) {
        Command c{Kind::BlockRemoved, false, false, from, 1, m_strPos[i]};
        if (m_text[i] != '\n') {
            int j = i + 1;
            while (j < to && m_text[j] != '\n' && m_strPos[j] == m_strPos[j - 1] + 1)
                ++j;
            c = {Kind::Removed, false, false, from, j - i, m_strPos[i]};
        }
        i += c.length;
        if (m_editBlock > 0 && out.size() > first) {
            out[first].kind = Kind::Removed;
            out[first].length += c.length;
        } else {
            out.push_back(c);
        }
    }
}

void XWholeText::beginEditBlock(int caret)
{
    if (m_editBlock == 0)
        m_blockCaret = caret;
    ++m_editBlock;
}

void XWholeText::endEditBlock()
{
    assert(m_editBlock > 0);
    if (--m_editBlock > 0)
        return;
    if (m_done > 0) {
        Command& last = m_steps[m_done - 1].commands.back();
        if (last.blockPart)
            last.blockEnd = true;
    }
    m_blockCaret = -1;
    flushChange();
}

void XWholeText::replace(int from, int removed, const QString& added, const std::vector<int32_t>& addedPos,
                         std::vector<Command> commands)
{
    if (commands.empty())
        return;
    for (Command& c : commands)
        append(c);
    widen(m_steps[m_done - 1], from, removed, static_cast<int>(added.size()));
    m_text.replace(from, removed, added);
    m_strPos.erase(m_strPos.begin() + from, m_strPos.begin() + from + removed);
    m_strPos.insert(m_strPos.begin() + from, addedPos.begin(), addedPos.end());
    changed(from, removed, static_cast<int>(added.size()));
    if (m_editBlock == 0)
        flushChange();
}

void XWholeText::clearRedo()
{
    m_steps.erase(m_steps.begin() + static_cast<long>(m_done), m_steps.end());
    if (m_below && m_below->isRedoAvailable())
        m_below->clearUndoRedoStacks(QTextDocument::RedoStack);
}

XWholeText::Step* XWholeText::append(Command c)
{
    c.blockPart = m_editBlock != 0;
    clearRedo();
    // Put into the open block's step, or a step of its own.
    const auto push = [this](const Command& cmd) {
        Step* top = m_done > 0 ? &m_steps[m_done - 1] : nullptr;
        if (!(top && cmd.blockPart && top->commands.back().blockPart && !top->commands.back().blockEnd)) {
            m_steps.emplace_back();
            m_steps.back().from = -1;
            ++m_done;
            top = &m_steps.back();
        }
        top->commands.push_back(cmd);
        return top;
    };
    // A block opened at the caret records where the caret was when its
    // first command lies elsewhere: its undo puts the caret back there.
    if (m_editBlock != 0 && m_blockCaret >= 0 && c.pos != m_blockCaret) {
        push({Kind::CursorMoved, true, false, m_blockCaret, 0, 0});
        m_blockCaret = -1;
    }
    if (m_done > 0) {
        Command& last = m_steps[m_done - 1].commands.back();
        // Within one block, between two single commands, and text typed
        // on after a block that ended with an insertion.
        const bool mergeable = (last.blockPart && c.blockPart && !last.blockEnd) || (!c.blockPart && !last.blockPart) ||
                               (c.kind == Kind::Inserted && last.kind == Kind::Inserted && last.blockPart &&
                                !c.blockPart);
        if (mergeable && last.tryMerge(c))
            return nullptr;
    }
    return push(c);
}

void XWholeText::widen(Step& step, int from, int removed, int added)
{
    if (step.from < 0) {
        step.from = from;
        step.length = added;
        step.saved = m_text.mid(from, removed);
        step.savedPos.assign(m_strPos.begin() + from, m_strPos.begin() + from + removed);
        return;
    }
    // The step's range grows to hold the change: what the text has now
    // outside it on either side was there before the step as well.
    const int start = std::min(step.from, from);
    const int end = std::max(step.from + step.length, from + removed);
    if (from < step.from) {
        step.saved.prepend(QStringView(m_text).mid(from, step.from - from));
        step.savedPos.insert(step.savedPos.begin(), m_strPos.begin() + from, m_strPos.begin() + step.from);
    }
    if (from + removed > step.from + step.length) {
        const int tail = step.from + step.length;
        step.saved += QStringView(m_text).mid(tail, from + removed - tail);
        step.savedPos.insert(step.savedPos.end(), m_strPos.begin() + tail, m_strPos.begin() + from + removed);
    }
    step.from = start;
    step.length = end - start - removed + added;
}

// ---- history ----

bool XWholeText::isUndoAvailable() const { return m_done > 0 || (m_below && m_below->isUndoAvailable()); }

bool XWholeText::isRedoAvailable() const
{
    return m_done < m_steps.size() || (m_below && m_below->isRedoAvailable());
}

void XWholeText::undo()
{
    if (m_done > 0) {
        stepHistory(false);
        return;
    }
    if (!m_below || !m_below->isUndoAvailable())
        return;
    QTextCursor c(m_below.get());
    m_below->undo(&c);
    takeBelow(c.position());
}

void XWholeText::redo()
{
    if (m_below && m_below->isRedoAvailable()) {
        QTextCursor c(m_below.get());
        m_below->redo(&c);
        takeBelow(c.position());
        return;
    }
    if (m_done < m_steps.size())
        stepHistory(true);
}

void XWholeText::stepHistory(bool forward)
{
    Step& step = m_steps[forward ? m_done : m_done - 1];
    const auto [editPos, editLength] = walk(step, forward);
    QString now = m_text.mid(step.from, step.length);
    std::vector<int32_t> nowPos(m_strPos.begin() + step.from, m_strPos.begin() + step.from + step.length);
    m_text.replace(step.from, step.length, step.saved);
    m_strPos.erase(m_strPos.begin() + step.from, m_strPos.begin() + step.from + step.length);
    m_strPos.insert(m_strPos.begin() + step.from, step.savedPos.begin(), step.savedPos.end());
    const int removed = step.length;
    step.length = static_cast<int>(step.saved.size());
    step.saved = std::move(now);
    step.savedPos = std::move(nowPos);
    forward ? ++m_done : --m_done;
    m_position = m_anchor = std::clamp(walkEnd(editPos, editLength), 0, size());
    changed(step.from, removed, step.length);
    flushChange();
}

std::pair<int, int> XWholeText::walk(const Step& step, bool forward) const
{
    // As the document's undo and redo walk a step's commands: each leaves
    // the caret at its place, an insertion after what it put back.
    int editPos = -1, editLength = 0;
    const auto take = [&](const Command& c) {
        Kind k = c.kind;
        if (forward) { // a redo finds each command undone
            switch (k) {
            case Kind::Inserted: k = Kind::Removed; break;
            case Kind::Removed: k = Kind::Inserted; break;
            case Kind::BlockInserted: k = Kind::BlockRemoved; break;
            case Kind::BlockRemoved: k = Kind::BlockInserted; break;
            case Kind::CursorMoved: case Kind::FirstFormat: break;
            }
        }
        switch (k) {
        case Kind::FirstFormat:
            editPos = -1;
            break;
        case Kind::Inserted:
        case Kind::BlockInserted:
        case Kind::CursorMoved:
            editPos = c.pos;
            editLength = 0;
            break;
        case Kind::Removed:
        case Kind::BlockRemoved:
            if (editPos != c.pos)
                editLength = 0;
            editPos = c.pos;
            editLength += k == Kind::Removed ? c.length : 1;
            break;
        }
    };
    if (forward)
        std::for_each(step.commands.begin(), step.commands.end(), take);
    else
        std::for_each(step.commands.rbegin(), step.commands.rend(), take);
    return {editPos, editLength};
}

int XWholeText::walkEnd(int editPos, int editLength) const
{
    // A step that ends on the first paragraph's format change leaves the
    // caret where the document's change ends: after that paragraph.
    return editPos >= 0 ? editPos + editLength : std::min(blockEnd(0) + 1, size()) + editLength;
}

void XWholeText::setBelow(QTextDocument* below)
{
    m_below.reset(below);
    m_steps.clear();
    m_done = 0;
    m_belowBase = m_bufferEnd;
    if (below)
        takeBelow(QTextCursor(below).position());
}

void XWholeText::takeBelow(int caret)
{
    const int old = size();
    // Numbered as a text of its own: what the document's buffer held is
    // not known here. It is numbered as when it was taken over, so a text
    // undone there and redone comes back with the numbers the steps above
    // it were made on, and the buffer's end stays after their insertions:
    // the document's undo and redo put nothing into its buffer, and text
    // typed on after a redone paste continues it there as here.
    const int32_t end = m_bufferEnd;
    m_bufferEnd = m_belowBase;
    load(m_below->toRawText());
    m_bufferEnd = std::max(m_bufferEnd, end);
    m_position = m_anchor = std::clamp(caret, 0, size());
    changed(0, old, size());
    flushChange();
}

void XWholeText::changed(int from, int removed, int added)
{
    if (m_changeFrom < 0) {
        m_changeFrom = from;
        m_changeOld = removed;
        m_changeNow = added;
        return;
    }
    // One range over both: outside the collected one the text now is the
    // text before, shifted by its growth beyond it.
    const int start = std::min(m_changeFrom, from);
    const int end = std::max(m_changeFrom + m_changeNow, from + removed);
    m_changeOld = end - start - (m_changeNow - m_changeOld);
    m_changeNow = end - start - removed + added;
    m_changeFrom = start;
}

void XWholeText::flushChange()
{
    if (m_changeFrom < 0 || m_editBlock > 0)
        return;
    const int from = m_changeFrom, old = m_changeOld, now = m_changeNow;
    m_changeFrom = -1;
    if (m_onChange)
        m_onChange(from, old, now);
}

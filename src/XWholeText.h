#pragma once
// XWholeText: the whole text of a long script in the formula bar, with its
// caret, its anchor and its undo history, without a QTextDocument.
//
// A QTextDocument keeps a record for every paragraph, and pays about two
// microseconds a line to put a text in or take it out: a text of a million
// characters in 150,000 lines costs it near half a second to load, to cut
// whole or to undo such a cut. Here the text is one string and its lines are
// found by looking for the line breaks, which costs the length of one line.
//
// The edits and the history are those a QTextDocument makes through a
// QTextCursor, so that the bar's keys keep acting as a plain text edit's do:
// - each edit is made of commands (text inserted or removed, a paragraph
//   break inserted or removed, a caret move recorded at the start of an
//   edit opened at the caret); a selection's removal, a text of several
//   lines and a paragraph break are edit blocks, and an edit block is one
//   undo step;
// - two single commands merge into one step when they continue each other:
//   text typed right after text typed before, Delete at the same place or
//   Backspace right before the last removal, each of characters that were
//   put in one after the other. Where characters were put in is counted as
//   the document counts it in its append-only buffer (`strPos`).
// - undo and redo put the caret where the document's walk over the step's
//   commands puts it.
// A step keeps its commands (a few integers each) and the text its undo or
// redo puts back, so a step over the whole text is undone by one
// replacement of one range.
//
// The history may go on below in the document a short text was edited in
// before a paste made it long (`setBelow`): undo past the first step of this
// text continues there.
//
// Lives on the UI thread with its editor.

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QTextDocument;

class XWholeText
{
public:
    // Called after every change with its range, as QTextDocument's
    // contentsChange: [from, from + removed) of the text before became
    // [from, from + added). Inside an edit block once, when it ends.
    using Change = std::function<void(int from, int removed, int added)>;

    explicit XWholeText(Change onChange);
    ~XWholeText();
    XWholeText(const XWholeText&) = delete;
    XWholeText& operator=(const XWholeText&) = delete;

    // ---- the text ----
    // Starts the text again: no history, the caret at 0. Line breaks of any
    // kind (CR LF, CR, LF, the paragraph separator) become '\n', as a
    // document's paragraphs have them.
    void setPlainText(const QString& text);
    // The text with '\n' between paragraphs; what a document's
    // toPlainText() gives (a no-break space as a space).
    const QString& text() const { return m_text; }
    QString plainText() const;
    int size() const { return static_cast<int>(m_text.size()); }
    // The paragraph that holds p: its start, and its end before its break.
    int blockStart(int p) const;
    int blockEnd(int p) const;

    // ---- the caret and the anchor ----
    int position() const { return m_position; }
    int anchor() const { return m_anchor; }
    bool hasSelection() const { return m_position != m_anchor; }
    int selectionStart() const { return std::min(m_position, m_anchor); }
    int selectionEnd() const { return std::max(m_position, m_anchor); }
    void setPosition(int p, bool keepAnchor = false);
    void selectAll();
    QString selectedText() const;

    // ---- edits, as QTextCursor's ----
    void insertText(const QString& text);
    // A paste as QTextCursor::insertFragment of a plain text makes it: one
    // edit block, and at the text's start, with nothing selected, the first
    // paragraph takes the fragment's format as well, after which an undo
    // leaves the caret after that paragraph.
    void pasteText(const QString& text);
    void insertBlock();
    void removeSelectedText();
    // Delete: [caret, end) goes (end: the next cursor position).
    void deleteNext(int end);
    void deletePreviousChar();
    // Replaces [from, to) with `text` as another QTextCursor on the text
    // would: the caret and the anchor follow the change as a cursor does.
    void replaceAside(int from, int to, const QString& text);
    // An edit block: one undo step. `caret` (-1: none): the position of the
    // QTextCursor that opens it, whose undo puts the caret back there.
    void beginEditBlock(int caret = -1);
    void endEditBlock();

    // ---- history ----
    bool isUndoAvailable() const;
    bool isRedoAvailable() const;
    void undo();
    void redo();
    // The document whose history goes on below this text's: its text is
    // this text's, and this one takes it (null: none).
    void setBelow(QTextDocument* below);

private:
    enum class Kind : uint8_t { Inserted, Removed, BlockInserted, BlockRemoved, CursorMoved, FirstFormat };
    struct Command
    {
        Kind kind;
        bool blockPart;
        bool blockEnd;
        int pos;
        int length;
        int32_t strPos;
        bool tryMerge(const Command& c);
    };
    // One undo step: its commands, and the range it changed with what the
    // text held there before (undone: what it held after).
    struct Step
    {
        std::vector<Command> commands;
        int from = 0;
        int length = 0;             // the range's length in the text now
        QString saved;              // the range's other text
        std::vector<int32_t> savedPos;
    };

    // Inserts at the caret, over the selection; `inOrder`: the pieces go
    // into the buffer in the text's order, as a fragment's do.
    void insert(const QString& text, bool inOrder);
    // Replaces [from, from + removed) with `added` (characters at buffer
    // places `addedPos`), recording `commands` into the history first.
    void replace(int from, int removed, const QString& added, const std::vector<int32_t>& addedPos,
                 std::vector<Command> commands);
    // The commands of removing [from, to): runs of characters put in one
    // after the other, and each paragraph break on its own.
    void removalCommands(int from, int to, std::vector<Command>& out) const;
    void removeRange(int from, int to);
    // Appends a command as the document's history does; the step it went
    // into, or null when it merged.
    Step* append(Command c);
    void widen(Step& step, int from, int removed, int added);
    // The text and its buffer places, as a document loads a plain text.
    void load(const QString& raw);
    // The text below's document now holds, with its caret.
    void takeBelow(int caret);
    void stepHistory(bool forward);
    // The caret's place after an undo (or a redo) of the step, as the
    // document's walk over its commands leaves it: its place and length
    // (the place -1: where the change ends), resolved on the changed text.
    std::pair<int, int> walk(const Step& step, bool forward) const;
    int walkEnd(int editPos, int editLength) const;
    void changed(int from, int removed, int added);
    void flushChange();
    void clearRedo();

    Change m_onChange;
    QString m_text;
    std::vector<int32_t> m_strPos;  // each character's place in the document's buffer
    int32_t m_bufferEnd = 0;        // the buffer's length: where the next text goes
    int m_position = 0;
    int m_anchor = 0;
    std::vector<Step> m_steps;
    size_t m_done = 0;              // steps [0, m_done) are done
    int m_editBlock = 0;
    int m_blockCaret = -1;          // where the open block began, for its first command
    // The change collected while an edit block is open: [from, from + old)
    // became [from, from + now).
    int m_changeFrom = -1, m_changeOld = 0, m_changeNow = 0;
    std::unique_ptr<QTextDocument> m_below;
    // Where the below document's text was numbered from when this text
    // took it over: each time its undo or redo hands a text up, that text
    // is numbered from there again.
    int32_t m_belowBase = 0;
};

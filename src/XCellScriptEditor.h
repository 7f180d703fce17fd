#pragma once
// XCellScriptEditor: the script editor of a page's formula bar and of the
// grid's in-cell editor. It re-colours the whole text at every change
// (tokens of the cell lexer by kind, the gaps between them, the token where
// lexing failed), inside the change, so that the document lays the changed
// text out once with its formats; it collects the bracket pairs and marks
// the pair around the caret, collects the cell references for the grid,
// tells the controller which function's argument list holds the caret,
// drives the keyword pop-up while a word is typed, and inserts or rewrites
// references picked on the grid.
//
// Positions: the editor works in document positions (UTF-16 units); the
// reference records it makes and receives carry byte offsets and lengths in
// the UTF-8 form of the edit's text, as compiled references do, so a
// reference after Chinese text or an emoji is found at the same place by the
// colouring, the mouse and the grid.
//
// A long text (above 16,384 characters) is shown a window at a time: the
// document holds a window of about 16,000 characters around the caret, the
// editor the text before and after it (see XTextWindow). script() is the
// whole text, which the controller takes. The whole text also lives in a
// document of its own that is never laid out: every key, the mouse's
// clicks and the clipboard act there as the text edit acts on a short
// text (the same words, lines, columns, selections and undo steps), and
// the window only shows it, following the caret and the scroll bars. The
// colouring covers the window (the lexer starts at a known token boundary
// before it), so the references and bracket pairs the editor collects are
// those of the window, and the error it underlines is the last one the
// lexer meets before the window's end.
//
// Where the members live:
//   XCellScriptEditor.cpp        construction, formats, range helpers
//   XCellScriptEditorColour.cpp  colouring, brackets, name hint, reference words
//   XCellScriptEditorKeys.cpp    keys, mouse, focus, completion, word helpers,
//                                reference insertion
//   XCellScriptEditorWindow.cpp  the window over a long text, its whole
//                                text's document, clipboard and menu
//   XCellScriptEditorWhole.cpp   the keys on a long text's whole text

#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KeyWordHintInf.h"
#include "XCellRangeRef.h"
#include "XFormatOverlay.h"
#include "XTextPositions.h"
#include "XTextColumns.h"
#include "XTextWindow.h"
#include "XToken.h"

class KeyWordHint;
class XCellEditor;
class XWholeText;

// One bracket pair of the text, in document positions.
struct XBracketPair
{
    int32_t open = -1;   // the opening bracket; -1 when none
    int32_t close = -1;  // the closing bracket; -1 when none
    uint8_t bracket = 0; // '(', '[' or '{'; 0 marks an empty record
    uint8_t hasOpen = 0;
    uint8_t hasClose = 0;
    std::string name;    // the identifier before the opening bracket (".name" after a ".")

    bool empty() const { return bracket == 0; }
    // open < p and (no close or p <= close).
    bool encloses(int p) const { return open < p && (close == -1 || p <= close); }
};

// The caret's word and its neighbours, each trimmed.
struct XCursorContext
{
    int32_t start = 0;
    int32_t end = 0;
    QString word;
    QString before;
    QString after;
};

class XCellScriptEditor : public QTextEdit, public KeyWordHintInf
{
    Q_OBJECT
public:
    // The format roles, in the order of `formats`.
    enum FormatRole {
        Plain, Keyword, CellReference, ReferenceMark, Identifier, MemberName, FloatNumber,
        IntegerNumber, Assignment, ImagNumber, OtherOperator, Bracket, StringLiteral, BracketMark,
        ErrorMark, Gap, FormatCount
    };
    struct Range
    {
        int start = 0;
        int end = 0;
    };

    explicit XCellScriptEditor(QWidget* parent = nullptr);
    ~XCellScriptEditor() override;

    void setKeyWordHint(KeyWordHint* hint) { keyWordHint = hint; }

    // A text up to this many units is shown whole; a longer one a window of
    // about as many at a time, moved when the caret comes within the margin
    // of an end.
    static constexpr int kWholeChars = 16384;
    static constexpr int kWindowMargin = 4096;
    // The most tab stops a window's first line is given after an edit: a
    // layout with a thousand takes milliseconds, with ten thousand seconds.
    static constexpr int kMostFirstStops = 512;
    // The longest word the keyword pop-up completes.
    static constexpr int kLongestCompletedWord = 64;

    // ---- called by the controller ----
    // Starts the text of an edit, without change signals.
    void setScript(const QString& text);
    // The whole text, also while a window of it is shown.
    QString script() const;
    int scriptSize() const;
    // Replaces the whole text as an edit's own change would (the change
    // signals run, so the controller follows); the undo history starts again.
    void setScriptText(const QString& text);
    // The text position of the window's start (0 when the text is whole),
    // and whether the document holds part of the text only.
    int windowStart() const { return m_window.start(); }
    bool showsPart() const { return m_window.partial(); }
    // The caret's text position; puts the caret at a text position (the
    // window follows), keeping the selection's anchor when `select`.
    int caretPosition() const;
    int anchorPosition() const;
    void setCaretPosition(int p, bool select = false);
    // The caret to the end of the whole text.
    void moveToEnd() { setCaretPosition(scriptSize()); }
    // Undo and redo in this editor: the document's history, or the editor's
    // own for a long text.
    void undoEdit();
    void redoEdit();
    void markReference(const huge::XCellRangeRef& ref);
    void clearReferenceMark();
    void markErrorToken();
    void insertReference(const huge::XCellRangeRef& ref);
    void replaceReference(const huge::XCellRangeRef& oldRef, const huge::XCellRangeRef& newRef);

    // ---- colouring and marks ----
    // Colours the text and tells the hint handler the name at the caret.
    void highlight();
    void markBracketPair();
    void updateNameHint();
    QString nameAtCursor() const;
    void selectReference(const huge::XCellRangeRef& ref);
    static bool isCellReference(const QString& text);
    // The role of a token; afterDot: the token before it was the operator ".".
    static FormatRole formatRole(const xstd::XToken& token, bool afterDot);
    void initFormats(const QFont& font);

    // ---- range helpers, document positions [start, start + length) ----
    QTextCursor selectRange(int start, int length) const;
    void setRangeFormat(int start, int length, const QTextCharFormat& format);
    void mergeRangeFormat(int start, int length, const QTextCharFormat& format);
    void setRangeColor(int start, int length, const QColor& color);
    void setRangeUnderline(int start, int length, QTextCharFormat::UnderlineStyle style, const QColor& color);
    void setRangeBold(int start, int length, bool bold);
    void setRangeItalic(int start, int length, bool italic);
    void setRangeFont(int start, int length, const QFont& font);
    QString textAt(int start, int length) const;
    // The colouring's format of the character at p.
    QTextCharFormat formatAt(int p) const;

    // ---- pop-up ----
    void updateHint();
    void hideHint();
    QString currentWord() const;
    void keyWordClicked(const KeyWordItem* item, bool* close) override;

    // ---- word helpers, document positions ----
    static bool isWordChar(QChar c);
    Range wordRangeAt(int p) const;
    Range wordRangeAtCursor() const;
    int wordStartBefore(int p) const;
    QString textBefore(int p) const;
    int wordEndAfter(int p) const;
    QString textAfter(int p) const;
    XCursorContext cursorContext() const;
    static bool isIdentifier(const QString& text);
    static bool isIdentifierChar(QChar c);
    static bool startsWithOperator(const QString& text);
    static bool isOperatorText(const QString& text);
    static bool startsWithBlank(const QString& text);
    static bool endsWithBlank(const QString& text);
    QString lineIndent() const;
    XBracketPair bracketPairAt(int p) const;
    // The texts after which an operand, and so a reference, may be written.
    static void initOperatorTexts();

    // The document range of a reference record (byte offsets of the text).
    Range refRange(const huge::XCellRangeRef& ref) const;

    XCellEditor* cellEditor = nullptr;   // set by the controller
    KeyWordHint* keyWordHint = nullptr;  // shared by all editors
    std::vector<XBracketPair> bracketPairs;
    XBracketPair markedPair;
    XBracketPair hintPair;
    QTextCharFormat formats[FormatCount];
    xstd::XToken errorToken;             // where lexing failed, in bytes; type Null: none
    std::vector<huge::XCellRangeRef> references;
    huge::XCellRangeRef selectedReference;
    huge::XCellRangeRef markedReference;
    int32_t hoverPosition = -1;
    int32_t updating = 0;
    XFormatOverlay overlay;              // the formats shown over the text
    int32_t formatBatch = 0;             // above 0 while formats are collected (FormatBatch)

public Q_SLOTS:
    void onTextChanged();
    void onCursorPositionChanged();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    // The clipboard: a selection whose anchor the window left behind is
    // copied whole, and a long text goes into the whole text, not into the
    // document at once.
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    // The bracket pairs completions put around the caret (sqrt(abs(|))),
    // innermost last: typing the closing bracket right before the innermost
    // one's steps over it instead of writing a second one. A pair is
    // forgotten when the caret leaves it or the text is replaced; its
    // cursors follow the typing inside.
    struct CompletedPair
    {
        QTextCursor open;
        QTextCursor close;
    };
    void markCompletedPair(const QString& inserted, int start, int caret);
    bool stepOverClosingBracket(const QKeyEvent* e);
    std::vector<CompletedPair> m_completedPairs;
    // What the colouring gave the marked pair's two places.
    QTextCharFormat m_pairBase[2];
    // What a colouring reads: the document's text, where the window starts,
    // the lengths of the text before and after it, and the boundary before
    // it that the pass starts at.
    struct ColourInput
    {
        QString window;
        int start, head, tail, mark;
        bool operator==(const ColourInput& o) const
        {
            return start == o.start && head == o.head && tail == o.tail && mark == o.mark && window == o.window;
        }
    };
    ColourInput colourInput() const;
    // What the last colouring read, and whether it ran inside a change the
    // change slot has not yet taken.
    ColourInput m_coloured{QString(), -1, 0, 0, 0};
    bool m_colouredInChange = false;

    // Formats set while one lives go into the document once, when the last
    // one ends: each putting lays the document out again.
    class FormatBatch
    {
    public:
        explicit FormatBatch(XCellScriptEditor* editor);
        ~FormatBatch();
        FormatBatch(const FormatBatch&) = delete;
        FormatBatch& operator=(const FormatBatch&) = delete;

    private:
        XCellScriptEditor* m_editor;
    };
    // The colouring of highlight(), with the bracket mark, without the hint.
    void colour();
    // The colouring inside a change of the document's text, before its layout.
    void colourChange();
    // [start, start + length) kept within the document, as selectRange keeps it.
    Range clampedRange(int start, int length) const;
    // Puts the overlay into the document unless a colouring is collecting it.
    void applyFormats();
    void unmarkPair();
    void markPair(const XBracketPair& pair, const QTextCharFormat& open, const QTextCharFormat& close);
    // A reference record for the word [start, end) of the document, in bytes.
    huge::XCellRangeRef refForWord(const Range& r) const;
    // A reference record at bytes [pos, pos + len) parsed from its word.
    static huge::XCellRangeRef refForBytes(int32_t pos, int32_t len, const std::string& word);
    // Where one colouring pass lies: its bytes (from the scan's start) to
    // document positions and to byte offsets of the whole text.
    struct ScanPlace
    {
        const XTextPositions& at;
        int shift;          // the document position of the scan's start
        int32_t byteShift;  // the text's byte offset of the scan's start
        int toDocument(int32_t b) const { return at.toPosition(b) + shift; }
    };
    void colourToken(const xstd::XToken& token, bool afterDot, const ScanPlace& at);
    void structureToken(const xstd::XToken& token, std::vector<XBracketPair>& stack,
                        const std::string& previousName, const ScanPlace& at);
    // The document range of the bytes [from, to) of the text's UTF-8 form,
    // as the last colouring scanned it; {-1, -1} outside what it scanned.
    Range rangeOfBytes(int32_t from, int32_t to) const;
    // The byte offset in the text's UTF-8 form of document position p.
    int32_t byteOfPosition(int p) const;

    // ---- the window over a long text (XCellScriptEditorWindow.cpp) ----
    // A token boundary in the text: the lexer can start there and read what
    // a pass from the start reads. Edits drop those that lie less than
    // kScanSafety before them (the lexer looks ahead at most so far, save
    // for absurd words).
    struct ScanMark
    {
        int pos = 0;        // text position
        int32_t byte = 0;   // offset in the text's UTF-8 form
        // The token read last before it (a rejected text right after it
        // names that one; a name after "." is a member), at its offset in
        // the text's UTF-8 form; its text only when short.
        xstd::XToken last;
    };
    static constexpr int kScanSafety = 4096;
    static constexpr int kScanMarkSpacing = 8192;
    // The text, its caret and its anchor (text positions; anchor -1: none)
    // put into the document, the window around `centre` (the caret is kept
    // within it). With `signal` the text is a change: the change signals run.
    void showWindow(const QString& text, int centre, int caret, int anchor, bool signal);
    // The caret and the anchor (text positions) in the document that holds
    // the window; an anchor beyond it is shown at the window's end.
    void placeCursor(int caret, int anchor);
    // A window that starts inside a line: its first paragraph stands as far
    // right as the line's part before the window reaches, so that the
    // window's lines stand where the whole text's do; no other paragraph
    // keeps such a margin (a line break typed there would hand it on).
    void alignFirstLine();
    // Its tab stops, where the window starts off a stop of the line: those
    // that put its tabs where the whole line has them. False, leaving them,
    // when it would take more than `most` (-1: any number).
    bool alignFirstTabs(int most);
    // Starts the whole text again (history, marks, the anchor).
    void resetText(const QString& text, bool signal);
    // Moves the window when the caret comes near one of its ends, or when
    // the scroll bars reached one (looked at after the event that moved
    // them, never while the document changes).
    void followCaret();
    void followView();
    // One step of the history back (undo) or forward (redo).
    void stepHistory(bool forward);
    const ScanMark& scanMarkBefore(int pos) const;
    void addScanMark(int pos, int32_t byte, const xstd::XToken& last);
    void dropScanMarks(int from);

    // ---- the whole text of a long one (XCellScriptEditorWindow.cpp) ----
    // A long text lives in a store of its own (m_whole, XWholeText) that
    // holds the caret, the anchor and the undo steps (the same a short
    // text's document takes), and every edit of the bar is made there by
    // the operations the text edit makes on a short text. The document the
    // bar shows takes each change that falls in its window; any other
    // change puts the window again.
    //
    // The whole text's store for a long one. `keepHistory`: the shown
    // document, with its text and history, goes on below the store's
    // history (a paste makes a short text long) and the bar shows a new one.
    void startWhole(bool keepHistory);
    void endWhole();
    QString wholeText() const;
    // Runs an edit or a move of the whole text, shows its change and the
    // caret (the remembered column is forgotten unless `keepColumn`), then
    // the page step the view takes (a QAbstractSlider action; 0: none).
    void onWhole(const std::function<void()>& op, bool keepColumn = false, int pageStep = 0);
    // A change of the whole text, into the shown document when it falls in
    // the window (called by the whole document while onWhole runs).
    void wholeChanged(int from, int removed, int added);
    // The window around the caret when it left it or came near an end, and
    // the caret, the anchor and the scrolling as the text edit shows them.
    void showCaret(int pageStep);
    // What the shown document took by other means (the mouse, a drop, an
    // input method), into the whole text.
    void takeDocumentCursor();
    void takeDocumentChange();
    // Replaces the document range of `range` with `text`: in the whole text
    // for a long one.
    void replaceRange(QTextCursor range, const QString& text);
    // Inserts at the caret as a copy of the text edit's cursor does (the
    // column Up and Down keep stays the caret's before).
    void insertAtCaret(const QString& text);
    // The clipboard's data as the text edit makes it from the whole text's
    // selection, and a paste into the whole text as the text edit takes it.
    QMimeData* wholeMimeData() const;
    void pasteWhole(const QMimeData* source);
    void setClipboardSelection();

    // ---- keys on the whole text (XCellScriptEditorWhole.cpp) ----
    // The key as the text edit takes it, computed on the whole text of a
    // long one; false when it is no key the text edit acts on.
    bool wholeKey(QKeyEvent* e);
    // A key the editor leaves to the text edit: the whole text's for a
    // long one.
    void defaultKey(QKeyEvent* e);
    // A key that moves the caret: QTextCursor's move on the whole text;
    // false when the move could not be made (Up on the first line).
    bool moveKey(QKeyEvent* e);
    bool moveWhole(QTextCursor::MoveOperation op, QTextCursor::MoveMode mode);
    // PageUp and PageDown: line by line until a viewport's height is
    // passed, as QTextEdit moves.
    void pageWhole(QTextCursor::MoveOperation op, QTextCursor::MoveMode mode);
    // Edits of the whole text's keys.
    void deleteNextWhole();
    void deleteWordWhole(bool forward);
    void deleteToLineEndWhole();
    // Lines as the text edit shows them without wrapping: paragraphs, split
    // where a line separator breaks one; `end` stands before its separator.
    struct Line
    {
        int start = 0;
        int end = 0;
        QString text;
    };
    Line lineAt(int p) const;
    // The line before or after one; false at the text's first or last.
    bool lineNextTo(const Line& line, bool down, Line* next) const;
    // The x of text position p in its line, and the position of x in a
    // line, in the layout of the whole text; the shown document's own
    // layout where the window holds the line whole.
    qreal xOf(const Line& line, int p) const;
    int positionOf(const Line& line, qreal x) const;
    qreal heightOf(const Line& line) const;
    // The text position before and after the character at p (a surrogate
    // pair or a cluster is one), as the shown document's layout has them.
    int characterBefore(int p) const;
    int characterAfter(int p) const;
    // Word moves as QTextLayout takes them (SkipWords), across paragraphs.
    int wordBefore(int p) const;
    int wordAfter(int p) const;
    const XTextColumns& columns() const;
    // The text position of a point of the view where the window does not
    // show the whole text's: along a line the window cuts (the first or the
    // last it shows), or above its first line or below its last where the
    // text goes on; -1 anywhere else, and where lines wrap.
    int beyondWindowPosition(const QPoint& at) const;
    // Whether the editor wraps its lines: the in-cell editor does, and its
    // line keys then act on the window as the document shows it.
    bool wrapsLines() const { return lineWrapMode() != QTextEdit::NoWrap; }

    XTextWindow m_window{kWholeChars, kWholeChars, kWindowMargin};
    // The whole text of a long one (its caret, anchor and history), else
    // null; every character has the format the caret had when it came.
    std::unique_ptr<XWholeText> m_whole;
    QTextCharFormat m_wholeFormat;
    qreal m_x = -1;                   // the column Up and Down keep; -1: the caret's
    bool m_applying = false;          // the shown document takes the whole text's change
    bool m_replace = false;           // a change fell outside the window: put it again
    QString m_shown;            // the document's text as the last change left it
    bool m_moving = false;      // the window is being put: no edit
    bool m_viewPending = false; // a look at the scroll bars is queued
    bool m_mouseDown = false;   // a press in the editor not yet released
    mutable std::unique_ptr<XTextColumns> m_columns;
    std::vector<ScanMark> m_marks{ScanMark()};
    // What the last colouring scanned: its positions, and where it began.
    XTextPositions m_scanned;
    int m_scanPos = 0;
    int32_t m_scanByte = 0;
};

#pragma once
// XCellScriptEditor: the script editor of a page's formula bar and of the
// grid's in-cell editor. It re-colours the whole text after every change
// (tokens of the cell lexer by kind, the gaps between them, the token where
// lexing failed), collects the bracket pairs and marks the pair around the
// caret, collects the cell references for the grid, tells the controller
// which function's argument list holds the caret, drives the keyword pop-up
// while a word is typed, and inserts or rewrites references picked on the
// grid.
//
// Positions: the editor works in document positions (UTF-16 units); the
// reference records it makes and receives carry byte offsets and lengths in
// the UTF-8 form of the edit's text, as compiled references do, so a
// reference after Chinese text or an emoji is found at the same place by the
// colouring, the mouse and the grid.
//
// Where the members live:
//   XCellScriptEditor.cpp        construction, formats, range helpers
//   XCellScriptEditorColour.cpp  colouring, brackets, name hint, reference words
//   XCellScriptEditorKeys.cpp    keys, mouse, focus, completion, word helpers,
//                                reference insertion

#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <string>
#include <vector>

#include "KeyWordHintInf.h"
#include "XCellRangeRef.h"
#include "XFormatOverlay.h"
#include "XToken.h"

class KeyWordHint;
class XCellEditor;
class XTextPositions;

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

    // ---- called by the controller ----
    void setScript(const QString& text);
    void markReference(const huge::XCellRangeRef& ref);
    void clearReferenceMark();
    void markErrorToken();
    void insertReference(const huge::XCellRangeRef& ref);
    void replaceReference(const huge::XCellRangeRef& oldRef, const huge::XCellRangeRef& newRef);

    // ---- colouring and marks ----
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
    QTextCursor setRangeFormat(int start, int length, const QTextCharFormat& format);
    QTextCursor mergeRangeFormat(int start, int length, const QTextCharFormat& format);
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
    int32_t formatBatch = 0;             // above 0 while highlight collects formats

public Q_SLOTS:
    void onTextChanged();
    void onCursorPositionChanged();

protected:
    void mousePressEvent(QMouseEvent* e) override;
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

    // Puts the overlay into the document unless a colouring is collecting it.
    void applyFormats();
    void unmarkPair();
    void markPair(const XBracketPair& pair, FormatRole role);
    // A reference record for the word [start, end) of the document, in bytes.
    huge::XCellRangeRef refForWord(const Range& r) const;
    // A reference record at bytes [pos, pos + len) parsed from its word.
    static huge::XCellRangeRef refForBytes(int32_t pos, int32_t len, const std::string& word);
    void colourToken(const xstd::XToken& token, bool afterDot, const XTextPositions& at);
    void structureToken(const xstd::XToken& token, std::vector<XBracketPair>& stack,
                        const std::string& previousName, const XTextPositions& at);
    // The UTF-8 form of the editor's text.
    std::string utf8Text() const;
};

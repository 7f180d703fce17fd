// The script editor: construction, formats and range helpers.

#include "XCellScriptEditor.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>

#include "KeyWordHint.h"
#include "XCellEditor.h"
#include "XTextPositions.h"
#include "XUtf8.h"
#include "XWholeText.h"

namespace {

const char kStyleSheet[] = "\n\t\tQTextEdit{border:1px solid rgb(230,230,230);}"
                           "\n\t\tQTextEdit:!focus{background-color:rgb(250,250,250);}"
                           "\n\t\tQTextEdit:focus{background-color:rgb(255,255,255);}\n\t";

} // namespace

XCellScriptEditor::XCellScriptEditor(QWidget* parent) : QTextEdit(parent)
{
    setStyleSheet(kStyleSheet);
    initOperatorTexts();
    initFormats(font());
    // The colouring goes into a change of the text before the document lays
    // the changed text out, as a syntax highlighter's does: the layout takes
    // the new formats, and onTextChanged, after the layout, finds them in
    // place and has nothing laid out again.
    connect(document(), &QTextDocument::contentsChange, this, [this] { colourChange(); });
    connect(this, &QTextEdit::textChanged, this, &XCellScriptEditor::onTextChanged);
    connect(this, &QTextEdit::cursorPositionChanged, this, &XCellScriptEditor::onCursorPositionChanged);
    // A selection whose anchor alone moved (a double click on the word at
    // the caret) reaches a long text's whole text too.
    connect(this, &QTextEdit::selectionChanged, this, [this] { takeDocumentCursor(); });
    // A long text's window follows the view to its ends.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { followView(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followView(); });
}

XCellScriptEditor::~XCellScriptEditor()
{
    // The in-cell editor comes and goes with each edit; the pop-up outlives it.
    if (keyWordHint)
        keyWordHint->detachListener(this);
    if (cellEditor)
        cellEditor->detachEditor(this);
}

// A format names the properties of the font that were set on it (the bold
// ones its weight too); the rest it takes from the document, whose default
// font is the editor's. Qt merges and hashes the format of every run of
// text at each layout of a block: with a whole font in each of thousands
// of runs, that cost more than the layout itself.
void XCellScriptEditor::initFormats(const QFont& font)
{
    QFont bold(font);
    bold.setBold(true);
    struct Role
    {
        FormatRole role;
        QColor color;
        bool bold;
    };
    const Role roles[] = {
        {Plain, Qt::black, false},
        {Keyword, QColor(0, 0, 255), true},
        {CellReference, QColor(0, 0, 200), true},
        {ReferenceMark, Qt::red, true},
        {Identifier, QColor(170, 90, 255), false},
        {MemberName, QColor(128, 0, 0), false},
        {FloatNumber, QColor(0, 128, 255), false},
        {IntegerNumber, QColor(0, 128, 255), false},
        {Assignment, Qt::darkRed, true},
        {ImagNumber, Qt::darkMagenta, false},
        {OtherOperator, Qt::gray, false},
        {Bracket, QColor(128, 0, 200), false},
        {StringLiteral, QColor(255, 80, 255), false},
        {BracketMark, Qt::red, true},
        {Gap, QColor(0, 168, 168), false},
    };
    for (const Role& r : roles) {
        QTextCharFormat& f = formats[r.role];
        f = QTextCharFormat();
        f.setFont(r.bold ? bold : font, QTextCharFormat::FontPropertiesSpecifiedOnly);
        f.setForeground(QBrush(r.color, Qt::SolidPattern));
    }
    QTextCharFormat& error = formats[ErrorMark];
    error = QTextCharFormat();
    error.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    error.setUnderlineColor(Qt::red);
    error.setUnderlineStyle(QTextCharFormat::WaveUnderline);
}

void XCellScriptEditor::setScript(const QString& text)
{
    references.clear();
    bracketPairs.clear();
    errorToken = xstd::XToken();
    resetText(text, false);
}

// The colouring's last pass scanned the whole window (and the text between
// its starting boundary and the window), so the bytes of any record it made
// lie in what it scanned. A range may begin before the window (a long token
// the window starts in): setRangeFormat keeps its part in the window.
XCellScriptEditor::Range XCellScriptEditor::rangeOfBytes(int32_t from, int32_t to) const
{
    const int32_t a = from - m_scanByte, b = to - m_scanByte;
    if (a < 0 || b > m_scanned.byteCount() || a > b)
        return {-1, -1};
    const int shift = m_scanPos - m_window.start();
    return {m_scanned.toPosition(a) + shift, m_scanned.toPosition(b) + shift};
}

int32_t XCellScriptEditor::byteOfPosition(int p) const
{
    return m_scanByte + m_scanned.toByte(p + m_window.start() - m_scanPos);
}

XCellScriptEditor::Range XCellScriptEditor::refRange(const huge::XCellRangeRef& ref) const
{
    return rangeOfBytes(ref.pos, ref.pos + ref.len);
}

void XCellScriptEditor::markReference(const huge::XCellRangeRef& ref)
{
    const FormatBatch batch(this);
    clearReferenceMark();
    markedReference = ref;
    const Range r = refRange(ref);
    if (r.end > 0) // its part in the window
        setRangeFormat(r.start, r.end - r.start, formats[ReferenceMark]);
}

void XCellScriptEditor::clearReferenceMark()
{
    if (markedReference.len == 0)
        return;
    const Range r = refRange(markedReference);
    markedReference = huge::XCellRangeRef();
    if (r.end > 0) // its part in the window
        setRangeFormat(r.start, r.end - r.start, formats[CellReference]);
}

void XCellScriptEditor::markErrorToken()
{
    if (errorToken.type == XTokenType::Null)
        return;
    const Range r = rangeOfBytes(errorToken.position.pos, errorToken.position.pos + static_cast<int32_t>(errorToken.size));
    if (r.end > 0) // its part in the window
        setRangeFormat(r.start, r.end - r.start, formats[ErrorMark]);
}

// ---- range helpers ----

QTextCursor XCellScriptEditor::selectRange(int start, int length) const
{
    QTextCursor c = textCursor();
    const int last = document()->characterCount() - 1; // without the final paragraph mark
    c.setPosition(qBound(0, start, last));
    c.setPosition(qBound(0, start + length, last), QTextCursor::KeepAnchor);
    return c;
}

// The document range [start, start + length) as selectRange would select
// it, without a text cursor: a cursor put at a position measures the line
// it stands in, which in a long line costs as much as the line.
XCellScriptEditor::Range XCellScriptEditor::clampedRange(int start, int length) const
{
    const int last = document()->characterCount() - 1; // without the final paragraph mark
    const int a = qBound(0, start, last), b = qBound(0, start + length, last);
    return {std::min(a, b), std::max(a, b)};
}

// Formats go into the overlay (see XFormatOverlay), not into the document.
void XCellScriptEditor::setRangeFormat(int start, int length, const QTextCharFormat& format)
{
    const Range r = clampedRange(start, length);
    overlay.set(r.start, r.end - r.start, format);
    applyFormats();
}

void XCellScriptEditor::mergeRangeFormat(int start, int length, const QTextCharFormat& format)
{
    const Range r = clampedRange(start, length);
    overlay.merge(r.start, r.end - r.start, format);
    applyFormats();
}

XCellScriptEditor::FormatBatch::FormatBatch(XCellScriptEditor* editor) : m_editor(editor)
{
    ++m_editor->formatBatch;
}

XCellScriptEditor::FormatBatch::~FormatBatch()
{
    --m_editor->formatBatch;
    m_editor->applyFormats();
}

void XCellScriptEditor::applyFormats()
{
    if (formatBatch > 0)
        return;
    // Redrawing the blocks is reported as a change of the document.
    const QSignalBlocker block(this);
    overlay.apply(document());
}

QTextCharFormat XCellScriptEditor::formatAt(int p) const
{
    return overlay.formatAt(p);
}

void XCellScriptEditor::setRangeColor(int start, int length, const QColor& color)
{
    QTextCharFormat f;
    f.setForeground(QBrush(color, Qt::SolidPattern));
    mergeRangeFormat(start, length, f);
}

void XCellScriptEditor::setRangeUnderline(int start, int length, QTextCharFormat::UnderlineStyle style,
                                          const QColor& color)
{
    QTextCharFormat f;
    f.setUnderlineStyle(style);
    f.setUnderlineColor(color);
    mergeRangeFormat(start, length, f);
}

void XCellScriptEditor::setRangeBold(int start, int length, bool bold)
{
    QFont f(font());
    f.setBold(bold);
    setRangeFont(start, length, f);
}

void XCellScriptEditor::setRangeItalic(int start, int length, bool italic)
{
    QFont f(font());
    f.setItalic(italic);
    setRangeFont(start, length, f);
}

void XCellScriptEditor::setRangeFont(int start, int length, const QFont& font)
{
    QTextCharFormat f;
    f.setFont(font);
    mergeRangeFormat(start, length, f);
}

QString XCellScriptEditor::textAt(int start, int length) const
{
    if (length < 1)
        return QString();
    return toPlainText().mid(start, length);
}

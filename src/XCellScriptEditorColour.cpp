// The script editor: colouring, bracket pairs, the name hint and the
// reference word test.

#include "XCellScriptEditor.h"

#include <algorithm>

#include "XCellEditor.h"
#include "XCellScriptScan.h"
#include "XSignalBlocker.h"
#include "XTextPositions.h"
#include "XUtf8.h"

namespace {

bool isOneOf(const std::string& text, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (text == w)
            return true;
    return false;
}

// The opening bracket that a closing one belongs to; 0 for any other text.
char openingOf(const std::string& text)
{
    if (text == ")")
        return '(';
    if (text == "]")
        return '[';
    if (text == "}")
        return '{';
    return 0;
}

} // namespace

XCellScriptEditor::FormatRole XCellScriptEditor::formatRole(const xstd::XToken& token, bool afterDot)
{
    const std::string& text = token.text;
    switch (token.type) {
    case XTokenType::Label:
        if (isCellReference(QString::fromLocal8Bit(text.data(), static_cast<int>(text.size()))))
            return CellReference;
        if (isOneOf(text, {"if", "else", "iif", "for", "var", "continue", "break", "ret", "return"}))
            return Keyword;
        return afterDot ? MemberName : Identifier;
    case XTokenType::Operator:
        if (isOneOf(text, {"(", ")", "{", "}", "[", "]"}))
            return Bracket;
        if (isOneOf(text, {"=", "+=", "*=", "/=", "-=", "%=", "&=", "|=", "^="}))
            return Assignment;
        return OtherOperator;
    case XTokenType::Integer:
        return IntegerNumber;
    case XTokenType::Float:
        return FloatNumber;
    case XTokenType::Imag:
        return ImagNumber;
    case XTokenType::String:
        return StringLiteral;
    default:
        return Plain;
    }
}

void XCellScriptEditor::structureToken(const xstd::XToken& token, std::vector<XBracketPair>& stack,
                                       const std::string& previousName, const ScanPlace& at)
{
    const std::string& text = token.text;
    const int p = at.toDocument(token.position.pos);
    if (token.type == XTokenType::Label) {
        if (isCellReference(QString::fromLocal8Bit(text.data(), static_cast<int>(text.size()))))
            references.push_back(
                refForBytes(token.position.pos + at.byteShift, static_cast<int32_t>(token.size), text));
        return;
    }
    if (token.type != XTokenType::Operator)
        return;
    if (text == "(" || text == "[" || text == "{") {
        XBracketPair pair;
        pair.open = p;
        pair.bracket = static_cast<uint8_t>(text[0]);
        pair.hasOpen = 1;
        pair.name = previousName;
        stack.push_back(pair);
        return;
    }
    const char opening = openingOf(text);
    if (!opening)
        return;
    XBracketPair pair;
    pair.close = p;
    pair.hasClose = 1;
    if (stack.empty()) {
        // A closing bracket without an opening one; its record marks position 0.
        pair.open = 0;
        pair.bracket = static_cast<uint8_t>(opening);
    } else if (stack.back().bracket != static_cast<uint8_t>(opening)) {
        // A mismatched bracket leaves the open one waiting for its own.
        pair.open = stack.back().open;
        pair.bracket = static_cast<uint8_t>(opening);
    } else {
        pair = stack.back();
        pair.close = p;
        pair.hasClose = 1;
        stack.pop_back();
    }
    bracketPairs.push_back(pair);
}

void XCellScriptEditor::colourToken(const xstd::XToken& token, bool afterDot, const ScanPlace& at)
{
    const int start = at.toDocument(token.position.pos);
    const int end = at.toDocument(token.position.pos + static_cast<int32_t>(token.size));
    setRangeFormat(start, end - start, formats[formatRole(token, afterDot)]);
}

XCellScriptEditor::ColourInput XCellScriptEditor::colourInput() const
{
    const int start = m_window.start();
    return {toPlainText(), start, m_window.head().size(), m_window.tail().size(),
            m_window.partial() ? scanMarkBefore(start).pos : 0};
}

void XCellScriptEditor::highlight()
{
    // A text coloured inside its change is coloured already, unless the
    // change slot changed what that pass read: the text beyond the window
    // (a selection beyond it replaced) or the boundary the pass started at
    // (one too near the change to hold).
    const bool done = m_colouredInChange && colourInput() == m_coloured;
    m_colouredInChange = false;
    if (!done)
        colour();
    updateNameHint();
}

void XCellScriptEditor::colourChange()
{
    // As the change signals would: not while they are blocked (the editor
    // puts a text of its own) or while a change slot runs.
    if (signalsBlocked() || updating != 0)
        return;
    colour();
    m_colouredInChange = true;
}

// The pass reads the text from a token boundary at or before the window
// (its start when the text is whole) to the first token that reaches past
// the window's end, and colours what lies in the window. The formats and
// the bracket mark go into the document together.
void XCellScriptEditor::colour()
{
    const FormatBatch batch(this);
    {
        XSignalBlocker block(this);
        bracketPairs.clear();
        references.clear();
        errorToken = xstd::XToken();
        // Every character gets its format again, so the old marks are gone.
        overlay.clear();
        markedPair = XBracketPair();
        std::vector<XBracketPair> stack;
        std::string previousName;
        m_coloured = colourInput();
        const QString& window = m_coloured.window;
        const int start = m_window.start();
        const ScanMark mark = m_window.partial() ? scanMarkBefore(start) : ScanMark();
        std::string text;
        int32_t stop = INT32_MAX;
        if (m_window.partial()) {
            text = utf8(m_window.head().mid(mark.pos) + window);
            if (!m_window.tail().isEmpty())
                stop = static_cast<int32_t>(text.size());
            text += utf8(m_window.tail());
        } else {
            text = utf8(window);
        }
        // The token before the pass, in the pass's offsets.
        xstd::XToken before = mark.last;
        before.position.pos -= mark.byte;
        // The pass's positions over all it may read; those of what it read
        // are kept once it ends.
        const XTextPositions positions(text);
        int32_t scanned = 0;
        m_scanPos = mark.pos;
        m_scanByte = mark.byte;
        const ScanPlace at{positions, mark.pos - start, mark.byte};
        const int shown = document()->characterCount() - 1;
        auto paint = [&](int32_t from, int32_t to, FormatRole role) {
            const int a = std::max(at.toDocument(from), 0), b = std::min(at.toDocument(to), shown);
            if (a < b)
                setRangeFormat(a, b - a, formats[role]);
        };
        xstd::XToken previous = before;
        XCellScriptScan::scan(text, [&](const XCellScriptPiece& piece) {
            scanned = piece.to;
            // Boundaries well before the window start later passes there.
            if (m_window.partial()) {
                const int p = positions.toPosition(piece.from) + mark.pos;
                if (p <= start - kScanSafety) {
                    xstd::XToken last = previous;
                    last.position.pos += mark.byte;
                    addScanMark(p, piece.from + mark.byte, last);
                }
            }
            if (piece.kind == XCellScriptPiece::TrailingGap) {
                paint(piece.from, piece.to, Gap);
                return;
            }
            if (piece.kind == XCellScriptPiece::Rejected) {
                paint(piece.from, piece.to, Plain);
                errorToken = piece.token;
                if (errorToken.type == XTokenType::Null) {
                    // Nothing was read before it: the rejected text itself is marked.
                    errorToken.type = XTokenType::Operator;
                    errorToken.position.pos = piece.from;
                    errorToken.size = static_cast<uint32_t>(piece.to - piece.from);
                }
                errorToken.position.pos += mark.byte;
                return;
            }
            const xstd::XToken& token = piece.token;
            const bool afterDot = previous.isOperator('.');
            try {
                paint(piece.from, token.position.pos, Gap);
                structureToken(token, stack, previousName, at);
                previousName.clear();
                if (token.type == XTokenType::Label)
                    previousName = (afterDot ? "." : "") + token.text;
                if (token.type == XTokenType::String) {
                    paint(token.position.pos, piece.tokenEnd, StringLiteral);
                    paint(piece.tokenEnd, piece.to, Gap);
                } else if (at.toDocument(token.position.pos + static_cast<int32_t>(token.size)) > 0 &&
                           at.toDocument(token.position.pos) < shown) {
                    colourToken(token, afterDot, at);
                }
            } catch (...) {
                errorToken = token;
                errorToken.position.pos += mark.byte;
            }
            previous = token;
        }, stop, before);
        m_scanned = scanned == static_cast<int32_t>(text.size())
                        ? positions
                        : XTextPositions(text.substr(0, static_cast<size_t>(scanned)));
        bracketPairs.insert(bracketPairs.end(), stack.begin(), stack.end());
        selectReference(selectedReference);
        markErrorToken();
    }
    markBracketPair();
}

void XCellScriptEditor::markPair(const XBracketPair& pair, const QTextCharFormat& open, const QTextCharFormat& close)
{
    // A bracket before the window (a long text's) is not shown.
    if (pair.open >= 0)
        setRangeFormat(pair.open, 1, open);
    if (pair.close > 0)
        setRangeFormat(pair.close, 1, close);
}

void XCellScriptEditor::unmarkPair()
{
    if (markedPair.empty())
        return;
    // The two places get back what the colouring gave them: a bracket may
    // carry the error mark, and the open place of a closing bracket without
    // its opening one is position 0, whatever stands there.
    markPair(markedPair, m_pairBase[0], m_pairBase[1]);
    markedPair = XBracketPair();
}

void XCellScriptEditor::markBracketPair()
{
    const FormatBatch batch(this);
    XSignalBlocker block(this);
    const int p = textCursor().position();
    const XBracketPair* found = nullptr;
    for (const XBracketPair& pair : bracketPairs)
        if (pair.encloses(p)) {
            found = &pair;
            break;
        }
    if (found && found->open == markedPair.open && found->close == markedPair.close)
        return;
    unmarkPair();
    if (found) {
        markedPair = *found;
        m_pairBase[0] = formatAt(found->open);
        m_pairBase[1] = formatAt(found->close);
        markPair(markedPair, formats[BracketMark], formats[BracketMark]);
    }
}

QString XCellScriptEditor::nameAtCursor() const
{
    const Range r = wordRangeAtCursor();
    if (r.start >= r.end || textCursor().position() == r.start)
        return QString();
    const QString text = toPlainText();
    QString word = text.mid(r.start, r.end - r.start);
    if (!isIdentifier(word) || isCellReference(word))
        return QString();
    if (r.start > 0 && text[r.start - 1] == '.')
        word.prepend('.');
    if (r.end < text.size() && (text[r.end] == '(' || text[r.end] == '['))
        return word;
    return QString();
}

void XCellScriptEditor::updateNameHint()
{
    auto tell = [this](const std::string& name) {
        if (cellEditor && cellEditor->hintHandler)
            cellEditor->hintHandler(this, name);
    };
    const QString name = nameAtCursor();
    if (!name.isEmpty()) {
        hintPair = XBracketPair();
        tell(utf8(name));
        return;
    }
    const int p = textCursor().position();
    for (const XBracketPair& pair : bracketPairs) {
        if (!pair.encloses(p) || pair.name.empty())
            continue;
        if (pair.open == hintPair.open && pair.close == hintPair.close)
            return;
        hintPair = pair;
        tell(pair.name);
        return;
    }
    hintPair = XBracketPair();
    tell(std::string());
}

void XCellScriptEditor::selectReference(const huge::XCellRangeRef& ref)
{
    if (ref.len == 0)
        return;
    for (huge::XCellRangeRef& r : references)
        if (r == ref) {
            std::swap(r, references.front());
            return;
        }
    selectedReference = huge::XCellRangeRef();
}

bool XCellScriptEditor::isCellReference(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    // One part: optional "$", capitals, optional "$", digits.
    auto part = [&]() {
        if (i < t.size() && t[i] == '$')
            ++i;
        const int letters = i;
        while (i < t.size() && t[i] >= 'A' && t[i] <= 'Z')
            ++i;
        if (i == letters)
            return false;
        if (i < t.size() && t[i] == '$')
            ++i;
        const int digits = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        return i > digits;
    };
    if (!part())
        return false;
    if (i == t.size())
        return true;
    if (t[i] == ':')
        ++i;
    return part() && i == t.size();
}

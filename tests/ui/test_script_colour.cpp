// The script editor's colouring: byte and document positions, the lexer pass
// that always ends, token formats, bracket pairs, references and the name hint.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdlib>
#include <random>

#include "XCellEditor.h"
#include "XCellScriptEditor.h"
#include "XCellScriptScan.h"
#include "XTextPositions.h"
#include "ui_test_util.h"

namespace {

// A controller with a formula bar, as a page wires them.
struct EditorFixture
{
    // The base wires the pair once both members exist, so a test can call begin at once and read
    // the colours straight away.
    EditorFixture() { controller.setMainEditor(&editor); }
    void begin(const QString& text) { controller.beginEdit(0, 0, text); }
    // The format of the character at document position p.
    QTextCharFormat formatAt(int p) { return editor.formatAt(p); }
    // Only the foreground is read. A position whose format sets no foreground yields the colour of
    // a default brush, black, so a missing colour does not look like an error here.
    QColor colourAt(int p) { return formatAt(p).foreground().color(); }

    // Declared before the editor, so the editor is destroyed first, while the controller it was
    // wired to still exists.
    XCellEditor controller;
    XCellScriptEditor editor;
};

std::string utf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

} // namespace

TEST(ScriptPositions, ByteOffsetsFollowRealUtf8Lengths)
{
    // Qt's own UTF-16 to UTF-8 conversion is the oracle: the byte offset of
    // position p is the UTF-8 size of the first p units.
    const QString samples[] = {
        QString::fromUtf8("中文ab"), QString::fromUtf8("é=A1+中"), QString::fromUtf8("😀+A1"),
        QString::fromUtf8("a😀中é😀z"), QString::fromUtf8(""), QString::fromUtf8("sum(A1:B2)"),
    };
    // The end position is included, so an empty sample still gets one check, at 0. In "a😀中é😀z" the
    // positions 0, 1, 3, 4, 5, 7 and 8 must give the bytes 0, 1, 5, 8, 10, 14 and 15.
    for (const QString& s : samples)
        for (int p = 0; p <= s.size(); ++p) {
            // The range test comes first because s[p] has no character at p == size. Cutting a
            // pair in half would encode a lone surrogate, whose size says nothing about the
            // offset.
            if (p > 0 && p < s.size() && s[p].isLowSurrogate())
                continue; // inside a surrogate pair: no character starts there
            EXPECT_EQ(XCellEditor::byteOffset(utf8(s), p), s.left(p).toUtf8().size())
                << s.toStdString() << " at " << p;
            // The way back: the byte offset of a character's start must lead to the position it
            // came from.
            EXPECT_EQ(XTextPositions(utf8(s)).toPosition(s.left(p).toUtf8().size()), p) << s.toStdString();
        }
    // Two characters of three bytes each and one of a single byte: 3 + 3 + 1 = 7.
    EXPECT_EQ(XCellEditor::byteOffset(utf8(QString::fromUtf8("中文ab")), 3), 7);
    // A negative position and one past the end both mean the end of the text, here 3.
    EXPECT_EQ(XCellEditor::byteOffset("abc", -1), 3);
    EXPECT_EQ(XCellEditor::byteOffset("abc", 9), 3);
    // Inside an emoji: the offset after it.
    EXPECT_EQ(XCellEditor::byteOffset(utf8(QString::fromUtf8("😀x")), 1), 4);

    // No editor is attached: toByteOffset needs nothing but currentText, and must agree with the
    // static byteOffset above.
    XCellEditor c;
    c.currentText = QString::fromUtf8("中文ab");
    EXPECT_EQ(c.toByteOffset(3), 7);
}

TEST(ScriptPositions, MalformedBytesCountOneEach)
{
    // A stray or impossible byte takes one position, and a truncated sequence takes one as a
    // whole: E4 B8 is 1 position, not 2. Some literals are split because a hex escape swallows
    // every hex digit after it, so "\xb8a" would not be B8 followed by a letter.
    struct Case
    {
        std::string bytes;
        int positions;
    } cases[] = {
        {"\x80\x80", 2},           // stray continuation bytes
        {"\xe4\xb8", 1},           // a truncated three-byte character
        {"\xe4\xb8" "a", 2},       // ... that never swallows the byte after it
        {"\xf0\x9f\x98", 1},       // a truncated emoji is not a surrogate pair
        {"\xff\xfe" "a", 3},
    };
    for (const Case& c : cases) {
        const XTextPositions at(c.bytes);
        EXPECT_EQ(at.positionCount(), c.positions) << testing::PrintToString(c.bytes);
        // However few positions the bytes give, the byte count stays the full size of the input,
        // malformed bytes included.
        EXPECT_EQ(at.byteCount(), static_cast<int32_t>(c.bytes.size()));
    }
}

TEST(ScriptScan, AlwaysEndsAndCoversTheWholeText)
{
    // Texts that break off inside a string, comment, number or reference, and bytes that start no
    // token. Each must still be covered to its last byte.
    const std::string fixed[] = {
        "\"abc", "'ab\\", "a + \x01 b", "\x80", "\xff\xfe", "x\xe4\xb8", "\"ab\" \"cd", "/* open",
        "1e", "0x", "A1:", "r:", "\"\xff\"", "`", "#", "@@", "\xc3",
    };
    // The pieces have to tile the text: each starts where the one before ended, none is empty, and
    // the last ends at the text's size. An empty piece would mean a scan that can stand still. For
    // an empty text this demands no pieces at all.
    auto check = [](const std::string& text) {
        const std::vector<XCellScriptPiece> pieces = XCellScriptScan::scan(text);
        int32_t at = 0;
        for (const XCellScriptPiece& p : pieces) {
            EXPECT_EQ(p.from, at) << testing::PrintToString(text);
            EXPECT_GT(p.to, p.from) << testing::PrintToString(text);
            at = p.to;
        }
        EXPECT_EQ(at, static_cast<int32_t>(text.size())) << testing::PrintToString(text);
    };
    for (const std::string& t : fixed)
        check(t);
    // Without the variable each run draws a new seed. The trace prints it with a failure, so
    // setting the variable to that number repeats the same texts.
    const char* env = std::getenv("NORIK_TEST_SEED");
    const unsigned seed = env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("NORIK_TEST_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    // Drawn byte by byte, so the bytes of multi-byte characters mostly land apart and form
    // malformed sequences, while quotes, slashes and stars open strings and comments that often
    // never close.
    const std::string alphabet = "aZ1$:.\"'\\/*( )[]{}+-=#`\n\x80\xe4\xb8\xad\xf0\x9f\xff";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // Lengths run from 0 to 23, so the empty text is drawn too.
        const int n = static_cast<int>(rng() % 24);
        for (int i = 0; i < n; ++i)
            text += alphabet[rng() % alphabet.size()];
        check(text);
    }
}

TEST(ScriptScan, StringPieceEndsAtItsClosingQuote)
{
    const std::string text = "\"a\\\"b\"  + 1";
    const auto pieces = XCellScriptScan::scan(text);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces[0].token.type, XTokenType::String);
    // The bytes 0 to 5 are quote, a, backslash, quote, b, quote. The end is exclusive, hence 6,
    // and the two blanks after the string are not part of the token.
    EXPECT_EQ(pieces[0].tokenEnd, 6); // the escaped quote is inside
}

TEST(ScriptColour, TokenRoles)
{
    // The role comes from the token's type, its text and whether a dot stands before it. A
    // reference wins over the dot ("$A$1" after a dot is still a reference), while "abs" changes
    // from identifier to member name. The word "true" is an identifier as a label but plain as a
    // Bool token.
    struct Case
    {
        XTokenType type;
        const char* text;
        bool afterDot;
        XCellScriptEditor::FormatRole role;
    } cases[] = {
        {XTokenType::Label, "A1:B2", false, XCellScriptEditor::CellReference},
        {XTokenType::Label, "$A$1", true, XCellScriptEditor::CellReference},
        {XTokenType::Label, "return", false, XCellScriptEditor::Keyword},
        {XTokenType::Label, "ret", false, XCellScriptEditor::Keyword},
        {XTokenType::Label, "iif", false, XCellScriptEditor::Keyword},
        {XTokenType::Label, "abs", true, XCellScriptEditor::MemberName},
        {XTokenType::Label, "abs", false, XCellScriptEditor::Identifier},
        {XTokenType::Label, "true", false, XCellScriptEditor::Identifier},
        {XTokenType::Operator, "{", false, XCellScriptEditor::Bracket},
        {XTokenType::Operator, "^=", false, XCellScriptEditor::Assignment},
        {XTokenType::Operator, "==", false, XCellScriptEditor::OtherOperator},
        {XTokenType::Integer, "12", false, XCellScriptEditor::IntegerNumber},
        {XTokenType::Float, "1.5", false, XCellScriptEditor::FloatNumber},
        {XTokenType::Imag, "2i", false, XCellScriptEditor::ImagNumber},
        {XTokenType::String, "ab", false, XCellScriptEditor::StringLiteral},
        {XTokenType::Bool, "true", false, XCellScriptEditor::Plain},
    };
    for (const Case& c : cases) {
        // The token is built by hand, so the roles are tested apart from what the lexer would make
        // of the text.
        xstd::XToken t(c.type);
        t.text = c.text;
        EXPECT_EQ(XCellScriptEditor::formatRole(t, c.afterDot), c.role) << c.text;
    }
}

TEST(ScriptColour, IsCellReference)
{
    // Blanks around a reference are accepted, blanks inside it are not. Two cells may stand
    // together without a colon ("A1B2"), but after a colon a full cell must follow, which rules
    // out "A1:" and "A1:B". Column letters must be capitals.
    struct Case
    {
        const char* text;
        bool ok;
    } cases[] = {
        {"A1", true}, {"A1B2", true}, {"$A$1", true}, {"A01", true}, {" A1:B2 ", true}, {"$AB$12:$C3", true},
        {"a1", false}, {"A", false}, {"1", false}, {"A1:", false}, {"A1:B", false}, {"", false},
        {"A1:B2:C3", false}, {"A$$1", false}, {"A1 B2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XCellScriptEditor::isCellReference(c.text), c.ok) << c.text;
}

TEST(ScriptColour, FormatsByTokenOverDocumentPositions)
{
    EditorFixture f;
    // One token of each colour, after two CJK characters and an emoji, so
    // that byte offsets and document positions differ.
    const QString text = QString::fromUtf8("\"中😀\" + x.abs(A1) // c");
    f.begin(text);
    // The emoji takes two document positions, 2 and 3, so the closing quote is at 4, the blank at
    // 5 and the plus at 6.
    const int quote = 0, plus = 6, member = text.indexOf("abs"), ref = text.indexOf("A1"), comment = text.indexOf("//");
    EXPECT_EQ(f.colourAt(quote), QColor(255, 80, 255));
    EXPECT_EQ(f.colourAt(quote + 4), QColor(255, 80, 255)); // the closing quote
    // Blanks between tokens carry the comment colour, not that of the token before them.
    EXPECT_EQ(f.colourAt(5), QColor(0, 168, 168));          // the blank after the string
    EXPECT_EQ(f.colourAt(plus), QColor(Qt::gray));
    EXPECT_EQ(f.colourAt(member), QColor(128, 0, 0));
    EXPECT_EQ(f.colourAt(ref), QColor(0, 0, 200));
    EXPECT_EQ(f.colourAt(ref + 1), QColor(0, 0, 200));
    EXPECT_TRUE(f.formatAt(ref).font().bold());
    EXPECT_EQ(f.colourAt(ref + 2), QColor(128, 0, 200));    // ")"
    EXPECT_EQ(f.colourAt(comment), QColor(0, 168, 168));
    EXPECT_EQ(f.colourAt(text.size() - 1), QColor(0, 168, 168));

    ASSERT_EQ(f.editor.references.size(), 1u);
    // References hold byte offsets, while bracket pairs hold document positions. Here A1 is at
    // byte 18 but at position 14, and the bracket before it is at position 13. Mixing the two
    // units goes unnoticed in plain ASCII text.
    const std::string bytes = utf8(text);
    EXPECT_EQ(f.editor.references[0].pos, static_cast<int32_t>(bytes.find("A1")));
    EXPECT_EQ(f.editor.references[0].len, 2);
    ASSERT_FALSE(f.editor.bracketPairs.empty());
    // The name keeps its dot, which tells a member call from a call of a free function.
    EXPECT_EQ(f.editor.bracketPairs[0].name, ".abs");
    EXPECT_EQ(f.editor.bracketPairs[0].open, ref - 1);
}

TEST(ScriptColour, BracketPairs)
{
    // A close of -1 means the bracket is never closed. A missing opening bracket shows in hasOpen,
    // not in open, which is 0 in the cases below and so looks like a real position. The bracket
    // field holds the opening form even for a lone closing bracket.
    struct Pair
    {
        int open, close;
        char bracket;
        int hasOpen, hasClose;
        const char* name;
    };
    // The order matters: closed pairs come first, as their closing brackets are met, so in
    // "a[f(1)]" the inner pair 3 to 5 precedes the outer 1 to 6. Unclosed brackets follow in the
    // order they were opened. In "(]" the kinds differ, so each bracket gets a record of its own.
    struct Case
    {
        const char* text;
        std::vector<Pair> pairs;
    } cases[] = {
        {"f(a, g(b", {{1, -1, '(', 1, 0, "f"}, {6, -1, '(', 1, 0, "g"}}},
        {")", {{0, 0, '(', 0, 1, ""}}},
        {"(]", {{0, 1, '[', 0, 1, ""}, {0, -1, '(', 1, 0, ""}}},
        {"sum(A1:B2)", {{3, 9, '(', 1, 1, "sum"}}},
        {"a[f(1)]", {{3, 5, '(', 1, 1, "f"}, {1, 6, '[', 1, 1, "a"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        f.begin(c.text);
        // Asserted, not just expected, because the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(f.editor.bracketPairs.size(), c.pairs.size()) << c.text;
        for (size_t i = 0; i < c.pairs.size(); ++i) {
            const XBracketPair& got = f.editor.bracketPairs[i];
            const Pair& want = c.pairs[i];
            EXPECT_EQ(got.open, want.open) << c.text << " #" << i;
            EXPECT_EQ(got.close, want.close) << c.text << " #" << i;
            EXPECT_EQ(got.bracket, want.bracket) << c.text << " #" << i;
            EXPECT_EQ(got.hasOpen, want.hasOpen) << c.text << " #" << i;
            EXPECT_EQ(got.hasClose, want.hasClose) << c.text << " #" << i;
            EXPECT_EQ(got.name, want.name) << c.text << " #" << i;
        }
    }
}

TEST(ScriptColour, BracketMarkAndNameHintFollowTheCaret)
{
    EditorFixture f;
    std::vector<std::string> hints;
    // Set before begin, since beginning an edit already sends one hint, an empty one for an empty
    // text.
    f.controller.hintHandler = [&hints](XCellScriptEditor*, const std::string& w) { hints.push_back(w); };
    f.begin("");
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints.back(), "");
    EXPECT_TRUE(f.editor.references.empty());

    f.editor.setPlainText("f(a, g(b");
    // At the end the caret is inside two unclosed brackets, f's at 1 and g's at 6. The mark and
    // the hint both go to f's, and g's keeps the ordinary bracket colour.
    f.editor.moveCursor(QTextCursor::End);
    EXPECT_EQ(f.editor.markedPair.open, 1);
    EXPECT_EQ(f.colourAt(1), QColor(Qt::red));
    EXPECT_EQ(f.colourAt(6), QColor(128, 0, 200));
    EXPECT_EQ(hints.back(), "f");

    // The caret in a name before "(" names it; inside sum's brackets, sum.
    f.editor.setPlainText("x + sqrt(sum(A1))");
    // textCursor returns a copy, so moving it changes nothing on screen until setTextCursor hands
    // it back. Position 6 is in the middle of sqrt, which spans 4 to 7.
    QTextCursor c = f.editor.textCursor();
    c.setPosition(6);
    f.editor.setTextCursor(c);
    EXPECT_EQ(hints.back(), "sqrt");
    // Position 14 lies between the A and the 1, inside the brackets at 12 and 15. The innermost
    // closed pair is marked, not sqrt's at 8 and 16.
    c.setPosition(14);
    f.editor.setTextCursor(c);
    EXPECT_EQ(hints.back(), "sum");
    EXPECT_EQ(f.editor.markedPair.open, 12);
    EXPECT_EQ(f.colourAt(12), QColor(Qt::red));
    EXPECT_EQ(f.colourAt(15), QColor(Qt::red));
    EXPECT_EQ(f.colourAt(8), QColor(128, 0, 200)); // the outer pair is unmarked
}

TEST(ScriptColour, RejectedCharacterUnderlinesTheTokenBeforeIt)
{
    EditorFixture f;
    const QString text = QString::fromUtf8("中 + ` 1");
    f.begin(text);
    // The backquote at position 4 yields no token, so the error goes to the last token before it,
    // the plus at position 2.
    EXPECT_EQ(f.editor.errorToken.text, "+");
    EXPECT_EQ(f.formatAt(2).underlineStyle(), QTextCharFormat::WaveUnderline);
    EXPECT_EQ(f.formatAt(2).underlineColor(), QColor(Qt::red));
    EXPECT_NE(f.formatAt(6).underlineStyle(), QTextCharFormat::WaveUnderline);
    EXPECT_EQ(f.colourAt(6), QColor(0, 128, 255)); // the colouring went on behind it

    // An unfinished string: the colouring ends and marks the token before it.
    f.begin("a = \"abc");
    // The open string never becomes a token, which leaves the equals sign as the last whole one.
    EXPECT_EQ(f.editor.errorToken.text, "=");
}

TEST(ScriptColour, FormatsReachTheScreen)
{
    EditorFixture f;
    // Glyph edges are blended with the background, and only pixels of the exact colour are counted
    // below. Large strokes have enough of them inside.
    QFont big = f.editor.font();
    big.setPointSize(36);
    f.editor.setFont(big);
    f.editor.initFormats(big);
    f.editor.resize(400, 120);
    f.begin("A1+B2");
    // Each call grabs the editor afresh, so the same lambda serves before and after the mark is
    // set.
    auto count = [&f](const QColor& c) {
        const QImage img = f.editor.grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y) == c;
        return n;
    };
    EXPECT_GT(count(QColor(0, 0, 200)), 20);
    // Proves that the red counted after markReference comes from the mark alone.
    EXPECT_EQ(count(QColor(Qt::red)), 0);
    huge::XCellRangeRef b2;
    ASSERT_TRUE(b2.parse("B2"));
    // The place in the text is set by hand: in "A1+B2" the second reference starts at 3 and is 2
    // long.
    b2.pos = 3;
    b2.len = 2;
    f.controller.markReference(&b2);
    EXPECT_GT(count(QColor(Qt::red)), 20);
    // Colouring is no edit: nothing to undo.
    EXPECT_FALSE(f.editor.document()->isUndoAvailable());
}

// ---- one layout a change ----

namespace {

// "1+1+…+1" of n characters.
QString sumOfOnes(int n)
{
    QString s;
    while (s.size() + 2 <= n)
        s += "1+";
    // The closing 1 leaves no dangling operator, so the colouring finds no unfinished sum.
    return s + "1";
}

// A formula bar as the page sets it up, shown.
struct ShownBar : EditorFixture
{
    ShownBar()
    {
        // Without wrapping the whole text stays one line, the case in which a layout costs most.
        editor.setLineWrapMode(QTextEdit::NoWrap);
        editor.resize(600, 80);
        editor.show();
    }
    void caretAt(int p)
    {
        QTextCursor c = editor.textCursor();
        c.setPosition(p);
        editor.setTextCursor(c);
    }
    // The times the document is laid out while `act` runs.
    template <class Act>
    int layoutsDuring(Act&& act)
    {
        // The layout's update signal is counted through a direct connection, so n is complete when
        // act returns. The connection refers to this local variable and has to be cut before the
        // function ends.
        int n = 0;
        const QMetaObject::Connection c =
            QObject::connect(editor.document()->documentLayout(), &QAbstractTextDocumentLayout::update, [&n] { ++n; });
        act();
        QObject::disconnect(c);
        return n;
    }
};

} // namespace

// Whatever the colouring, the bracket mark and the reference mark change,
// the document is laid out once for one key: the formats go in with the
// changed text, not after it (a layout of a 16,000-character line shapes
// every token of it again).
TEST(ScriptColour, OneKeyLaysTheTextOutOnce)
{
    const QString ones = sumOfOnes(16000);
    // An expected 0 is as strict as a 1: moving the caret where no mark changes must not lay out
    // anything. In "g(1)+" the brackets are at 1 and 3, so Left from 4 enters the pair and Left
    // from 2 leaves it.
    struct Case
    {
        const char* what;
        QString text;
        int caret;
        int key;
        QString typed;
        int layouts;
    } cases[] = {
        {"a digit at the end of 1,000 characters", sumOfOnes(1000), 1000, Qt::Key_5, "5", 1},
        {"a digit at the end of 16,000 characters", ones, 16000, Qt::Key_5, "5", 1},
        {"a digit in the middle", ones, 8000, Qt::Key_5, "5", 1},
        {"a digit inside brackets (the mark moves)", "f(" + ones + ")", 8000, Qt::Key_5, "5", 1},
        {"an opening bracket (new pairs, new mark)", ones, 8000, Qt::Key_ParenLeft, "(", 1},
        {"Backspace", ones, 8000, Qt::Key_Backspace, "", 1},
        {"a rejected character (the error mark)", ones, 8000, Qt::Key_QuoteLeft, "`", 1},
        {"a character in the window of a long text", sumOfOnes(100000), 50000, Qt::Key_5, "5", 1},
        {"Left into a bracket pair (the mark comes)", "g(1)+" + ones, 4, Qt::Key_Left, "", 1},
        {"Left out of the pair (the mark goes)", "g(1)+" + ones, 2, Qt::Key_Left, "", 1},
        {"Left in text without brackets", ones, 8000, Qt::Key_Left, "", 0},
    };
    for (const Case& c : cases) {
        ShownBar f;
        f.begin(c.text);
        // A long text is held in the document only in part, so its caret is given as a position in
        // the whole text. caretAt counts in the document itself.
        if (f.editor.showsPart())
            f.editor.setCaretPosition(c.caret);
        else
            f.caretAt(c.caret);
        // Only the key is counted; the layouts of beginning the edit and placing the caret are
        // already done.
        const int layouts = f.layoutsDuring([&] { sendKey(&f.editor, c.key, Qt::NoModifier, c.typed); });
        EXPECT_EQ(layouts, c.layouts) << c.what;
    }

    // The grid's reference mark, put and moved: one layout each.
    ShownBar f;
    f.begin("A1+B2+" + ones);
    huge::XCellRangeRef a1, b2;
    ASSERT_TRUE(a1.parse("A1") && b2.parse("B2"));
    a1.pos = 0, a1.len = 2, b2.pos = 3, b2.len = 2;
    EXPECT_EQ(f.layoutsDuring([&] { f.controller.markReference(&a1); }), 1);
    // Moving the mark has to clear the old range and set the new one in a single layout, not one
    // for each.
    EXPECT_EQ(f.layoutsDuring([&] { f.controller.markReference(&b2); }), 1);
    EXPECT_EQ(f.colourAt(0), QColor(0, 0, 200));
    EXPECT_EQ(f.colourAt(3), QColor(Qt::red));
}

namespace {

unsigned testSeed()
{
    const char* env = std::getenv("NORIK_TEST_SEED");
    return env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : std::random_device{}();
}

// What the colouring shows at each position: colour, weight, underline.
std::string looks(const QTextCharFormat& f)
{
    // Only these three traits are compared, so formats that differ in some other property count as
    // equal.
    return f.foreground().color().name().toStdString() + (f.fontWeight() > QFont::Normal ? " bold" : "") +
           (f.underlineStyle() == QTextCharFormat::WaveUnderline
                ? " wave " + f.underlineColor().name().toStdString()
                : "");
}

} // namespace

// Edits at random places, undone and redone, leave the colours, the pairs,
// the references and the bracket mark as a pass from the start over the
// same text gives them.
TEST(ScriptColour, EditedTextColoursAsAPassFromTheStart)
{
    const unsigned seed = testSeed();
    SCOPED_TRACE("NORIK_TEST_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    // The variable only has to exist; its value is not read.
    const int rounds = std::getenv("NORIK_TEST_LONG") ? 2000 : 120;
    // Quotes, comment starts and lone brackets change the meaning of all that follows them, which
    // an update limited to the edited spot would miss.
    const QString pieces[] = {"1", "+", "(", ")", "A1", ":B2", " ", "\"", "x", ".", "abs", "[", "}", "`", "//",
                              "\n", "if", "=", QString::fromUtf8("中")};
    ShownBar f;
    f.begin("sum(A1:B2) + f(x.abs(1.5), \"s\") * 2i // c");
    for (int round = 0; round < rounds; ++round) {
        // characterCount includes the closing paragraph separator, so one is taken off. The caret
        // can then be drawn from 0 to size inclusive.
        const int size = f.editor.document()->characterCount() - 1;
        const int p = static_cast<int>(rng() % static_cast<unsigned>(size + 1));
        switch (rng() % 6) {
        case 0:
        case 1:
            f.caretAt(p);
            f.editor.textCursor().insertText(pieces[rng() % (sizeof pieces / sizeof pieces[0])]);
            break;
        case 2: {
            QTextCursor c = f.editor.textCursor();
            c.setPosition(p);
            // Selects up to three characters, cut off at the end of the text. With an empty
            // selection, Delete acts on the character after the caret.
            c.setPosition(std::min(size, p + static_cast<int>(rng() % 4)), QTextCursor::KeepAnchor);
            f.editor.setTextCursor(c);
            sendKey(&f.editor, Qt::Key_Delete, Qt::NoModifier, QString());
            break;
        }
        case 3:
            // There may be nothing to undo or redo; the comparison below holds either way.
            sendKey(&f.editor, Qt::Key_Z, Qt::ControlModifier, QString());
            break;
        case 4:
            sendKey(&f.editor, Qt::Key_Y, Qt::ControlModifier, QString());
            break;
        default:
            f.caretAt(p);
            break;
        }
        const QString text = f.editor.toPlainText();
        ASSERT_EQ(f.controller.currentText, text) << round;
        // The reference result: a new bar with no history, given the text whole. Its caret must be
        // put at the same place, since the bracket mark depends on it.
        ShownBar fresh;
        fresh.begin(text);
        fresh.caretAt(f.editor.textCursor().position());
        for (int i = 0; i < text.size(); ++i)
            ASSERT_EQ(looks(f.formatAt(i)), looks(fresh.formatAt(i))) << "round " << round << " at " << i << " of "
                                                                      << text.toStdString();
        ASSERT_EQ(f.editor.references.size(), fresh.editor.references.size()) << round;
        for (size_t i = 0; i < f.editor.references.size(); ++i)
            ASSERT_TRUE(f.editor.references[i] == fresh.editor.references[i]) << round;
        ASSERT_EQ(f.editor.bracketPairs.size(), fresh.editor.bracketPairs.size()) << round;
        for (size_t i = 0; i < f.editor.bracketPairs.size(); ++i) {
            ASSERT_EQ(f.editor.bracketPairs[i].open, fresh.editor.bracketPairs[i].open) << round;
            ASSERT_EQ(f.editor.bracketPairs[i].close, fresh.editor.bracketPairs[i].close) << round;
        }
        ASSERT_EQ(f.editor.markedPair.open, fresh.editor.markedPair.open) << round;
    }
}

// The bar after typing paints as a bar that was given the typed text whole,
// and its formats paint as formats that carry the whole font: every
// colour, the bold runs, the bracket mark, the reference mark and the
// error's wavy line, pixel for pixel.
TEST(ScriptColour, TypedTextPaintsAsTheWholeFontFormatsOfItsRoles)
{
    const QString text = QString::fromUtf8("var s = sum(A1:B2) + x.abs(1.5) * 2i - \"t\" + ` 1 // c");
    // Run on both bars before any text arrives, so that font, formats and size cannot cause a
    // difference between the images.
    auto setUp = [](ShownBar& b) {
        QFont big = b.editor.font();
        big.setPointSize(20);
        b.editor.setFont(big);
        b.editor.initFormats(big);
        b.editor.resize(1100, 80);
    };
    ShownBar typed, given;
    setUp(typed);
    setUp(given);
    typed.begin("");
    for (QChar c : text)
        sendKey(&typed.editor, 0, Qt::NoModifier, c);
    given.begin(text);
    ASSERT_EQ(typed.editor.toPlainText(), text);
    huge::XCellRangeRef ref;
    ASSERT_TRUE(ref.parse("A1:B2"));
    // The text is ASCII up to here, so byte offset and document position are both 12, and a length
    // of 5 covers A1:B2.
    ref.pos = text.indexOf("A1"), ref.len = 5;
    // The start of 1.5 lies inside the brackets of abs, so that pair is marked.
    const int caret = text.indexOf("1.5");
    for (ShownBar* b : {&typed, &given}) {
        b->controller.markReference(&ref);
        b->caretAt(caret);
    }
    const QImage shown = typed.editor.grab().toImage();
    EXPECT_EQ(shown, given.editor.grab().toImage());
    // Two blank images would also be equal, so the colours are counted as well.
    int marked = 0, numbers = 0; // the painting holds the colours
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            marked += shown.pixelColor(x, y) == QColor(Qt::red);
            numbers += shown.pixelColor(x, y) == QColor(0, 128, 255);
        }
    EXPECT_GT(marked, 20);
    EXPECT_GT(numbers, 20);

    // The same ranges over the same text, each format with the whole font.
    QTextEdit whole;
    // Style sheet, font, wrapping and size are copied, which leaves the formats as the only thing
    // that can differ.
    whole.setStyleSheet(typed.editor.styleSheet());
    whole.setFont(typed.editor.font());
    whole.setLineWrapMode(QTextEdit::NoWrap);
    whole.setPlainText(text);
    whole.resize(typed.editor.size());
    whole.show();
    QFont bold(typed.editor.font());
    bold.setBold(true);
    // The text has no line break, so the first block holds every range. This is a copy, and
    // changing it leaves the typed bar alone.
    QVector<QTextLayout::FormatRange> ranges = typed.editor.document()->firstBlock().layout()->formats();
    int red = 0, wavy = 0;
    for (QTextLayout::FormatRange& r : ranges) {
        QTextCharFormat full;
        full.setFont(r.format.fontWeight() > QFont::Normal ? bold : typed.editor.font());
        // A range without a foreground must stay without one, to be painted in the widget's own
        // text colour.
        if (r.format.hasProperty(QTextFormat::ForegroundBrush))
            full.setForeground(r.format.foreground());
        if (r.format.underlineStyle() == QTextCharFormat::WaveUnderline) {
            full.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            full.setUnderlineColor(r.format.underlineColor());
            ++wavy;
        }
        // Counted before the range's format is replaced on the next line.
        red += r.format.foreground().color() == QColor(Qt::red);
        r.format = full;
    }
    EXPECT_EQ(red, 3); // the brackets around 1.5 and the marked reference
    EXPECT_EQ(wavy, 1);
    whole.document()->firstBlock().layout()->setFormats(ranges);
    // Setting formats on the layout does not repaint by itself; marking the contents dirty makes
    // the document lay the text out again with them.
    whole.document()->markContentsDirty(0, text.size());
    EXPECT_EQ(shown, whole.grab().toImage());
}

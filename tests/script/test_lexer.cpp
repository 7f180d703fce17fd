// The script lexer: operators, comments, identifiers, number literals and
// its compile error reports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XException.h"
#include "XScriptDecoder.h"

using huge::XScriptDecoder;

namespace {

// Texts of all tokens up to the end, kind letters in front: o operator,
// i integer, f float, m imaginary, s string, l label.
std::string lexAll(const std::string& text)
{
    XScriptDecoder lx(text);
    std::string out;
    // The bound turns a lexer that never reaches its end token into a failed comparison, since the
    // marker appended after the loop matches no expected text, instead of a test that hangs.
    for (int guard = 0; guard < 1000; ++guard) {
        xstd::XToken t = lx.next();
        if (t.type == XTokenType::Null)
            return out;
        // The token type's numeric value is the index here, so the letters depend on the order of
        // the enumeration: 1 gives o, 3 to 7 give i, f, m, s and l. A type that lands on a
        // question mark fails the comparison. The end token never gets this far.
        const char* kinds = "?o?ifmsl";
        if (!out.empty())
            out += ' ';
        out += kinds[static_cast<int>(t.type)];
        out += ':';
        out += t.text;
    }
    return out + " <no end>";
}

// Each operator takes the longest spelling that exists, then lexing starts afresh on the rest. In
// "x\*\*\*y" two stars form one operator and the third stands alone; "a>>>=b" splits into ">>" and
// ">=", because ">>>" is no operator. Pairs that are not in the language, such as "++" or "->",
// come out as two tokens.
TEST(ScriptLexer, FormsOperatorsLongestFirst)
{
    struct Case { const char* text; const char* tokens; };
    const Case cases[] = {
        {"a|=b", "l:a o:|= l:b"},
        {"a^=b", "l:a o:^= l:b"},
        {"a&=b", "l:a o:&= l:b"},
        {"a^|=b", "l:a o:^|= l:b"},
        {"a||b&&c", "l:a o:|| l:b o:&& l:c"},
        {"a|b", "l:a o:| l:b"},
        {"x**=2", "l:x o:**= i:2"},
        {"x***y", "l:x o:** o:* l:y"},
        {"a<<=1>=b", "l:a o:<<= i:1 o:>= l:b"},
        {"a>>b<c", "l:a o:>> l:b o:< l:c"},
        {"a++", "l:a o:+ o:+"},
        {"a->b", "l:a o:- o:> l:b"},
        {"a==b!=c", "l:a o:== l:b o:!= l:c"},
        {"~()[]{}?,;.:#", "o:~ o:( o:) o:[ o:] o:{ o:} o:? o:, o:; o:. o:: o:#"},
        {"a*", "l:a o:*"},
        {"a^|", "l:a o:^|"},
        {"a / b", "l:a o:/ l:b"},
        {"a%=b%c", "l:a o:%= l:b o:% l:c"},
        {"a=>b", "l:a o:= o:> l:b"},
        {"a::b", "l:a o:: o:: l:b"},
        {"a--b", "l:a o:- o:- l:b"},
        {"a!!b", "l:a o:! o:! l:b"},
        {"a<<<b", "l:a o:<< o:< l:b"},
        {"a>>>=b", "l:a o:>> o:>= l:b"},
        {"a^^|b", "l:a o:^ o:^| l:b"},
        {"a|||b", "l:a o:|| o:| l:b"},
        {"a&&=b", "l:a o:&& o:= l:b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lexAll(c.text), c.tokens) << c.text;
}

TEST(ScriptLexer, EveryOperatorReadsAsOneToken)
{
    // The whole operator set of the language, each on its own, between
    // blanks and glued to words on both sides.
    const char* const operators[] = {
        "~", "(", ")", "[", "]", "{", "}", "?", ",", ";", ".", ":", "#",
        "*", "*=", "**", "**=", ">", ">=", ">>", ">>=", "<", "<=", "<<", "<<=",
        "^", "^=", "^|", "^|=", "=", "==", "+", "+=", "-", "-=", "/", "/=", "%", "%=", "!", "!=",
        "|", "||", "|=", "&", "&&", "&=",
    };
    for (const char* op : operators) {
        EXPECT_EQ(lexAll(std::string(" ") + op + " "), std::string("o:") + op) << op;
        EXPECT_EQ(lexAll(std::string("x") + op + "y"), std::string("l:x o:") + op + " l:y") << op;
        // Here the operator is the whole text, so looking ahead for a longer form meets the end of
        // the input. Size and position must both equal its length: "\*\*=" gives 3 and 3.
        XScriptDecoder lx(op);
        const xstd::XToken t = lx.next();
        EXPECT_EQ(t.size, std::string(op).size()) << op;
        EXPECT_EQ(lx.position().pos, static_cast<int32_t>(std::string(op).size())) << op;
    }
}

// A lexer that replaces the identifier reader, as the cell lexer does: it
// reads one byte more than a plain identifier would when that byte is ":".
class JoiningLexer : public XScriptDecoder
{
public:
    using XScriptDecoder::XScriptDecoder;
    int calls = 0;
    // The base reader runs first and leaves the lexer just behind the identifier, which is why
    // current() can tell whether a colon follows.
    xstd::XToken readIdentifier() override
    {
        ++calls;
        xstd::XToken t = XScriptDecoder::readIdentifier();
        if (current() == ':') {
            // The colon has to be consumed as well as added to the text, or the next call would
            // return it again as an operator. For "a1:+b" the size grows from 2 to 3 and the next
            // token starts at the plus sign.
            step();
            t.text += ":";
            t.size += 1;
        }
        // The brackets mark text that came through this override. They leave the size alone, which
        // counts source bytes.
        t.text = "<" + t.text + ">";
        return t;
    }
};

// The first case covers each kind of starting character: underscore, at sign, dollar, upper and
// lower case. The last holds only numbers, a string and operators, and must leave the call count
// at 0.
TEST(ScriptLexer, IdentifierReaderIsCalledThroughTheVirtualTable)
{
    struct Case { const char* text; int calls; const char* tokens; };
    const Case cases[] = {
        {"_a @b $c Zed zz", 5, "l:<_a> l:<@b> l:<$c> l:<Zed> l:<zz>"},
        {"a1:+b", 2, "l:<a1:> o:+ l:<b>"},
        {"12 'q' + - 3.5 (", 0, "i:12 s:q o:+ o:- f:3.5 o:("},
    };
    for (const Case& c : cases) {
        JoiningLexer lx(c.text);
        std::string out;
        for (xstd::XToken t = lx.next(); t.type != XTokenType::Null; t = lx.next()) {
            const char* kinds = "?o?ifmsl";
            out += (out.empty() ? "" : " ") + std::string(1, kinds[static_cast<int>(t.type)]) + ":" + t.text;
        }
        EXPECT_EQ(out, c.tokens) << c.text;
        EXPECT_EQ(lx.calls, c.calls) << c.text;
    }
}

// Blanks and comments are passed in one call, in any mixture. The third text counts 7 bytes of
// block comment, 1 blank, 4 of line comment, 1 line feed and 2 blanks, 15 in all. A slash that
// opens no comment stays unread.
TEST(ScriptLexer, SkipBlankCountsTheBytesItPasses)
{
    struct Case { const char* text; int skipped; char next; };
    const Case cases[] = {
        {"x", 0, 'x'},
        {" \t\r\n x", 5, 'x'},
        {"/* a */ // b\n  x", 15, 'x'},
        {"// only", 7, '\0'},
        {"/* open", 7, '\0'},
        {"/* a */*", 7, '*'},
        {"/ x", 0, '/'},
    };
    for (const Case& c : cases) {
        XScriptDecoder lx(c.text);
        EXPECT_EQ(lx.skipBlank(), c.skipped) << c.text;
        EXPECT_EQ(lx.current(), c.next) << c.text;
    }
}

// Block comments do not nest: the first closing mark ends the comment, so the rest of the fourth
// text is lexed as ordinary tokens. A block comment left open runs to the end without an error.
// Quoted pieces that touch give one string token without the inner quotes, while a blank between
// them starts another.
TEST(ScriptLexer, CommentsAndIdentifiers)
{
    struct Case { const char* text; const char* tokens; };
    const Case cases[] = {
        {"1 /* x */ + 2", "i:1 o:+ i:2"},
        {"1 /* open", "i:1"},
        {"1 /* a */ /* b */ // c\n2", "i:1 i:2"},
        {"/* a /* b */ c */", "l:c o:* o:/"},
        {"$a1 @b _ a.b", "l:$a1 l:@b l:_ l:a o:. l:b"},
        {"'it''s' \"x\"", "s:its s:x"},
        {"", ""},
        {"  // only a comment", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lexAll(c.text), c.tokens) << c.text;

    XScriptDecoder lx("a // note\n  b");
    EXPECT_EQ(lx.next().text, "a");
    xstd::XToken b = lx.next();
    EXPECT_EQ(b.text, "b");
    // Token lines count from 0, unlike the line in an error report, which counts from 1.
    EXPECT_EQ(b.position.line, 1);
    EXPECT_EQ(b.position.pos - b.position.lineStart, 2);

    // The end token comes again on every later call.
    XScriptDecoder empty(" /* */ ");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(empty.next().type, XTokenType::Null);
}

TEST(ScriptLexer, PositionsCountBytesAndCharacters)
{
    XScriptDecoder lx("abc + 1");
    lx.next();
    xstd::XToken plus = lx.next();
    xstd::XToken one = lx.next();
    EXPECT_EQ(plus.position.pos, 4);
    EXPECT_EQ(plus.position.charIndex, 4);
    EXPECT_EQ(plus.size, 1u);
    EXPECT_EQ(one.position.pos, 6);
    EXPECT_EQ(one.position.charIndex, 6);

    // A three-byte character inside a string counts as one character.
    XScriptDecoder utf("'\xE2\x82\xAC' x");
    // Assignment must replace the text and the position together; a leftover offset from the first
    // text would shift the values checked below.
    lx = utf;
    EXPECT_EQ(lx.next().type, XTokenType::String);
    xstd::XToken x = lx.next();
    // In bytes, the quotes take 2, the character 3 and the blank 1, so x stands at 6. In
    // characters the same stretch is 4.
    EXPECT_EQ(x.position.pos, 6);
    EXPECT_EQ(x.position.charIndex, 4);
}

// A plain or positive exponent keeps the literal an integer; a negative one makes it a float.
TEST(ScriptLexer, NumberLiteralsKeepTheirExponent)
{
    struct Case { const char* text; XTokenType type; };
    const Case cases[] = {
        {"1e5", XTokenType::Integer},
        {"12", XTokenType::Integer},
        {"0x1F", XTokenType::Integer},
        {"1e-5", XTokenType::Float},
        {"1.5e-3", XTokenType::Float},
        {"2.5", XTokenType::Float},
        {"3i", XTokenType::Imag},
    };
    for (const Case& c : cases) {
        XScriptDecoder lx(c.text);
        xstd::XToken t = lx.next();
        EXPECT_EQ(t.type, c.type) << c.text;
        // The size and the end token after it show that the sign in "1e-5" did not split the
        // literal into several tokens.
        EXPECT_EQ(t.size, std::string(c.text).size()) << c.text;
        EXPECT_EQ(lx.next().type, XTokenType::Null) << c.text;
    }
}

// The reported position lies behind the offending character, and the column counts bytes from the
// line's start: in the second case the line starts at 2 and the error ends at 6, giving column 4.
TEST(ScriptLexer, ErrorsAreCompileReportsWithPositions)
{
    // chars: the character index after the error (-1: the byte offset).
    struct Case { const char* text; int skip; const char* message; int pos; int line; int col; int chars = -1; };
    const Case cases[] = {
        {"`", 0, "Unrecognized operator '`'", 1, 1, 1},
        // A UTF-8 character is shown and passed whole.
        {"a\n  \xD0\xB4", 1, "Unrecognized operator '\xD0\xB4'", 6, 2, 4, 5},
        {"\xE4\xB8\xAD = 5", 0, "Unrecognized operator '\xE4\xB8\xAD'", 3, 1, 3, 1},
        {"x + \xF0\x9F\x98\x80", 2, "Unrecognized operator '\xF0\x9F\x98\x80'", 8, 1, 8, 5},
        {"x = 'open", 2, "Closing quote not found for string", -1, 1, -1},
        {"1 + 0x", 2, "Here could be a number", 6, 1, 6},
        // Bytes that begin no whole character are shown escaped, one at a time.
        {"a$\x80", 1, "Unrecognized operator '\\x80'", 3, 1, 3},
        {"\xE4\xB8", 0, "Unrecognized operator '\\xE4'", 1, 1, 1},
        {"\xC0\x80", 0, "Unrecognized operator '\\xC0'", 1, 1, 1},
        {"\xED\xA0\x80", 0, "Unrecognized operator '\\xED'", 1, 1, 1},
    };
    for (const Case& c : cases) {
        XScriptDecoder lx(c.text);
        // The tokens before the faulty one must lex normally; an exception here is outside the try
        // block and fails the test.
        for (int i = 0; i < c.skip; ++i)
            lx.next();
        try {
            lx.next();
            ADD_FAILURE() << c.text;
        } catch (const xstd::XExceptionItems& e) {
            ASSERT_FALSE(e.items().empty());
            const xstd::XExceptionItem& item = e.items().front();
            EXPECT_EQ(item.type(), "compile") << c.text;
            EXPECT_EQ(item.mess(), c.message) << c.text;
            EXPECT_EQ(e.getExtendInt("compile", "scriptLine"), c.line) << c.text;
            if (c.pos >= 0) {
                EXPECT_EQ(e.getExtendInt("compile", "scriptPos"), c.pos) << c.text;
                EXPECT_EQ(e.getExtendInt("compile", "scriptCol"), c.col) << c.text;
                // The lexer itself must have moved past the bad character when it throws. Four
                // bytes of one character after "x + " give byte offset 8 but character index 5.
                EXPECT_EQ(lx.position().charIndex, c.chars < 0 ? c.pos : c.chars) << c.text;
            }
        }
    }
}

}  // namespace

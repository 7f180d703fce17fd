// GCC 12 reports a false maybe-uninitialized inside std::regex's compiler
// when building with the sanitizers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "XException.h"
#include "XStringDecoder.h"
#include "XStringRegex.h"

using xstd::XCharSet;
using xstd::XExceptionItems;
using xstd::XString;
using xstd::XStringDecoder;
using xstd::XToken;

namespace {

// Expected values for the four fields of a position. Lines count from zero, lineStart and pos are
// byte offsets into the text, and charIndex counts characters, so it falls behind pos after a
// multi-byte character.
struct PosExpect
{
    int32_t line, lineStart, pos, charIndex;
};

void expectPos(const XStringPos& p, PosExpect e, const std::string& what = "")
{
    EXPECT_EQ(p.line, e.line) << what;
    EXPECT_EQ(p.lineStart, e.lineStart) << what;
    EXPECT_EQ(p.pos, e.pos) << what;
    EXPECT_EQ(p.charIndex, e.charIndex) << what;
}

// Runs f and returns the report it raises; fails the test when none is raised.
template <class F>
XExceptionItems reportOf(F f)
{
    // Just this exception type is caught; any other leaves the function and fails the test through
    // the framework.
    try {
        f();
    } catch (const XExceptionItems& e) {
        return e;
    }
    ADD_FAILURE() << "no error report raised";
    // Gives the caller a value to go on with after the failure has been recorded.
    return XExceptionItems();
}

// Calls next() until the Null token, which marks the end and is not put in the list.
std::vector<XToken> tokensOf(const char* text)
{
    // The braces matter: with round brackets this line would declare a function named d that takes
    // an XString.
    XStringDecoder d{XString(text)};
    std::vector<XToken> out;
    for (XToken t = d.next(); t.type != XTokenType::Null; t = d.next())
        out.push_back(t);
    return out;
}

TEST(Decoder, IntegerThenLabelWithPositions)
{
    // The number ends at the first character that cannot continue it, so no blank is needed
    // between 12 and abc.
    XStringDecoder d{XString("12abc")};
    XToken n = d.next();
    EXPECT_EQ(n.type, XTokenType::Integer);
    EXPECT_EQ(n.text, "12");
    EXPECT_EQ(n.size, 2u);
    expectPos(n.position, {0, 0, 0, 0});
    XToken l = d.next();
    EXPECT_EQ(l.type, XTokenType::Label);
    EXPECT_EQ(l.text, "abc");
    EXPECT_EQ(l.size, 3u);
    expectPos(l.position, {0, 0, 2, 2});
    EXPECT_EQ(l.debugText(), "type: Label, token: abc, line: 1, col: 2, pos: 2, size: 3");
    EXPECT_EQ(d.next().type, XTokenType::Null);
    expectPos(d.position(), {0, 0, 5, 5});
}

TEST(Decoder, TokenStreams)
{
    struct Case
    {
        const char* text;
        std::vector<std::pair<XTokenType, std::string>> tokens;
    };
    using T = XTokenType;
    // A leading sign or dot is an operator of its own, while the minus inside "1e-5" belongs to
    // the number. Number text is normalised: "0X1f_ff" loses its underscore and gets a lower-case
    // prefix, so token text can be shorter than its source. Words such as true are ordinary
    // labels.
    const Case cases[] = {
        {"+=", {{T::Operator, "+"}, {T::Operator, "="}}},
        {".5", {{T::Operator, "."}, {T::Integer, "5"}}},
        {"-1", {{T::Operator, "-"}, {T::Integer, "1"}}},
        {"1.5 2i 1e5 1e-5 0X1f_ff", {{T::Float, "1.5"}, {T::Imag, "2i"}, {T::Integer, "1e5"}, {T::Integer, "1e-5"}, {T::Integer, "0x1fff"}}},
        {"_x1 y_2", {{T::Label, "_x1"}, {T::Label, "y_2"}}},
        {"true", {{T::Label, "true"}}},
        {"f(a, 'b')", {{T::Label, "f"}, {T::Operator, "("}, {T::Label, "a"}, {T::Operator, ","}, {T::String, "b"}, {T::Operator, ")"}}},
        // A character outside ASCII outside a literal: one operator per byte.
        {"\xE4\xB8\xAD", {{T::Operator, "\xE4"}, {T::Operator, "\xB8"}, {T::Operator, "\xAD"}}},
        {"   \n\t ", {}},
    };
    for (const Case& c : cases) {
        std::vector<XToken> got = tokensOf(c.text);
        // A wrong count has to end the test here, before the loop indexes both lists.
        ASSERT_EQ(got.size(), c.tokens.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, c.tokens[i].first) << c.text << " #" << i;
            EXPECT_EQ(got[i].text, c.tokens[i].second) << c.text << " #" << i;
        }
    }
}

TEST(Decoder, EndTokenIsAtTheZeroPosition)
{
    XStringDecoder d{XString("a   ")};
    d.next();
    XToken end = d.next();
    EXPECT_EQ(end.type, XTokenType::Null);
    // The Null token carries a zero position although the decoder has moved on. To report where
    // the text ended, use position() of the decoder, which the first test shows at 5 after
    // "12abc".
    expectPos(end.position, {0, 0, 0, 0});
    EXPECT_EQ(end.size, 0u);
}

TEST(Decoder, LineAccounting)
{
    XStringDecoder d{XString("a\nb")};
    // The returned count includes the line feed: "a\n" gives 2, and the last line, which has none,
    // gives 1.
    EXPECT_EQ(d.skipLine(), 2);
    expectPos(d.position(), {1, 2, 2, 2});
    EXPECT_EQ(d.newlineCount(), 1u);
    d.resetNewlineCount();
    EXPECT_EQ(d.newlineCount(), 0u);
    EXPECT_EQ(d.skipLine(), 1);
    EXPECT_TRUE(d.isEnd());
    EXPECT_EQ(d.current(), '\0');
}

TEST(Decoder, StepsOverWholeUtf8Characters)
{
    struct Case
    {
        const char* text;
        int32_t chars;      // characters to step
        int32_t pos, index; // where the steps end
    };
    // A step takes the lead byte plus the continuation bytes that really follow, up to the length
    // the lead byte announces. So "\xE4\xB8" before an a is one step of 2 bytes. Literals are
    // split before letters like a, which would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"\xE4\xB8\xAD" "x", 1, 3, 1},           // three-byte character
        {"\xE4\xB8\xAD" "x", 2, 4, 2},
        {"\xC3\xA9" "x", 1, 2, 1},               // two-byte character
        {"\xF0\x9F\x98\x80" "x", 1, 4, 1},       // four-byte character
        {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80" "x", 3, 9, 3},
        {"\xE4" "ab", 1, 1, 1},                  // truncated sequence: only the lead byte
        {"\xE4\xB8" "a", 1, 2, 1},
        {"\xB8" "a", 1, 1, 1},                   // stray continuation byte
        {"a\xE4", 5, 2, 2},                      // lone lead byte at the end stops at the end
    };
    for (const Case& c : cases) {
        XStringDecoder d{XString(c.text)};
        d.skip(c.chars);
        EXPECT_EQ(d.position().pos, c.pos) << c.text;
        EXPECT_EQ(d.position().charIndex, c.index) << c.text;
    }

    XStringDecoder d{XString("\xE4\xB8\xAD")};
    // Unlike skip, step moves by a single byte and can stop inside a character, here at 1 of 3.
    d.step();
    EXPECT_EQ(d.position().pos, 1);
}

TEST(Decoder, SkipSpacesTakesOnlyControlBytesAndSpace)
{
    XStringDecoder d{XString(" \t\r\n\x01\xC2\xA0x")};
    // The five are space, tab, carriage return, line feed and \x01. The no-break space \xC2\xA0 is
    // not skipped, and only the line feed advances the line.
    EXPECT_EQ(d.skipSpaces(), 5);
    // Without the cast a signed char would compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(d.current()), 0xC2);
    EXPECT_EQ(d.position().line, 1);
}

TEST(Decoder, SkippingClassesOfBytes)
{
    struct Case
    {
        // A pointer to member function lets one loop drive all the skipping methods.
        int32_t (XStringDecoder::*skip)();
        const char* text;
        int32_t count;
    };
    // An apostrophe counts as a digit separator and is part of the result: "10'12" gives 4, for 1,
    // 0, the apostrophe and 1, before the 2 stops it.
    const Case cases[] = {
        {&XStringDecoder::skipHexDigits, "1'aF9g", 5},
        {&XStringDecoder::skipOctDigits, "0'78", 3},
        {&XStringDecoder::skipBinDigits, "10'12", 4},
        {&XStringDecoder::skipDecDigits, "12'3a", 4},
        {&XStringDecoder::skipIdentifier, "_aZ9-x", 4},
        {&XStringDecoder::skipIdentifier, "-x", 0},
    };
    for (const Case& c : cases) {
        XStringDecoder d{XString(c.text)};
        EXPECT_EQ((d.*c.skip)(), c.count) << c.text;
        EXPECT_EQ(d.position().pos, c.count) << c.text;
    }

    // The calls below share one decoder, each starting where the last one stopped, so their order
    // matters.
    XStringDecoder d{XString("abc;def\nx")};
    XCharSet letters("a-z");
    EXPECT_EQ(d.skipCharset(letters), 3);
    EXPECT_EQ(d.skipUntilCharset(letters), 1);
    EXPECT_EQ(d.readUntilChar('\n'), "def");
    // The previous read stopped in front of the line feed without taking it, so the same read now
    // returns nothing.
    EXPECT_EQ(d.readUntilChar('\n'), "");
    // A character that never occurs takes the decoder to the end: the line feed and the x make 2.
    EXPECT_EQ(d.skipUntilChar('q'), 2);
    EXPECT_TRUE(d.isEnd());
}

TEST(Decoder, SkipUntilString)
{
    XStringDecoder a{XString("ab */ c")};
    // Reading stops before the terminator, which the caller still has to step over.
    EXPECT_EQ(a.readUntilString("*/"), "ab ");
    EXPECT_TRUE(a.startsWith("*/"));

    XStringDecoder b{XString("abcdef")};
    // With 6 bytes of text and 2 searched for, that is 6 - 2 = 4, so isEnd() cannot tell that
    // nothing was found.
    EXPECT_EQ(b.skipUntilString("*/"), 4); // stops where an occurrence at the end would begin
}

TEST(Decoder, SearchesDoNotMove)
{
    XStringDecoder d{XString("abc")};
    EXPECT_EQ(d.find("c"), 2);
    EXPECT_EQ(d.findChar('c'), 2);
    EXPECT_EQ(d.find(std::string("bc")), 1);
    EXPECT_EQ(d.find("cd"), -1);
    EXPECT_EQ(d.position().pos, 0);

    XStringDecoder l{XString("ab\ncd")};
    // The second argument confines the search to the current line. The line feed itself already
    // lies outside it, as the search for '\n' further down shows.
    EXPECT_EQ(l.find("cd", true), -1);
    EXPECT_EQ(l.find("cd", false), 3);
    EXPECT_EQ(l.find("b", true), 1);
    EXPECT_EQ(l.findChar('\n', true), -1);
    EXPECT_EQ(l.findChar('\n', false), 2);
    EXPECT_EQ(l.findChar('d', true), -1);

    EXPECT_TRUE(l.startsWith(""));
    EXPECT_TRUE(l.startsWith("ab\n"));
    // A prefix longer than the remaining text is simply no match.
    EXPECT_FALSE(l.startsWith("ab\ncde"));
    // The count limits the comparison to the first 2 characters, so the X is ignored.
    EXPECT_TRUE(l.startsWith("abX", 2));
    EXPECT_TRUE(l.isChar('a'));
    EXPECT_TRUE(l.isCharIn(XCharSet("a-c")));

    XStringDecoder r{XString("xx  123 45")};
    // The result is the length of the first match, 3 for "123", not its offset, which is 4. No
    // match gives 0, and the decoder stays put either way.
    EXPECT_EQ(matchRegex(r, std::regex("[0-9]+")), 3);
    EXPECT_EQ(matchRegex(r, std::regex("z")), 0);
    EXPECT_EQ(r.position().pos, 0);
}

TEST(Decoder, CuttingOutText)
{
    XStringDecoder d{XString("hello world")};
    // Start and end are byte offsets with the end excluded. An end before the start, as in the
    // next check, means up to the end of the text.
    EXPECT_EQ(d.substr(6, 11), "world");
    EXPECT_EQ(d.substr(6, 2), "world");
    // A lone argument says where to stop, not where to start.
    EXPECT_EQ(d.substr(5), "hello");
    EXPECT_EQ(d.take(5), "hello");
    EXPECT_EQ(d.position().pos, 5);
    // Asking for more than is left returns the rest; take moves the decoder, which substr does
    // not.
    EXPECT_EQ(d.take(100), " world");
    EXPECT_TRUE(d.isEnd());
    // The text has 11 bytes, and a start beyond them raises an error instead of being cut back.
    EXPECT_THROW(d.substr(12, 13), std::out_of_range);
}

TEST(Decoder, SavedPositions)
{
    XStringDecoder d{XString("abcdef")};
    XStringPos start = d.position();
    // With nothing saved, restorePos returns false and leaves the position alone.
    EXPECT_FALSE(d.restorePos());
    EXPECT_EQ(d.position().pos, 0);
    EXPECT_TRUE(d.popPos());

    d.skip(2);
    d.pushPos();
    d.skip(3);
    EXPECT_TRUE(d.restorePos());
    EXPECT_EQ(d.position().pos, 2);
    // Restoring uses up the saved entry, so a second call finds none.
    EXPECT_FALSE(d.restorePos());

    // Saves a given position rather than the current one; offset 0 is valid in the new text too.
    d.pushPos(start);
    d.setText("xyz");
    EXPECT_EQ(d.position().pos, 0);
    d.skip(2);
    EXPECT_TRUE(d.restorePos()); // saved positions survive a new text
    EXPECT_EQ(d.position().pos, 0);
}

TEST(Decoder, StringLiterals)
{
    struct Case
    {
        const char* text;
        std::string content;
        uint32_t size;
    };
    // The size counts source bytes, so it exceeds the content by quotes, backslashes and blanks.
    // Literals with the same quote join across blanks: 'a' 'b' gives ab with size 7. Blanks passed
    // while looking for a further literal count even if none joins, so 'a' before "b" has size 4:
    // three bytes and the blank.
    const Case cases[] = {
        {"'a\\'b'", "a'b", 6},
        {"\"a\\tb\"", "a\tb", 6},
        {"'a' 'b'", "ab", 7},
        {"'a'\n'b' ", "ab", 8},
        {"'a' \"b\"", "a", 4},
        {"''", "", 2},
        // Double quotes inside single quotes are content, at either end too.
        {"'\"a\"'", "\"a\"", 5},
        {"'\"'", "\"", 3},
        {"'x\"y'", "x\"y", 5},
        {"'\\\"a'", "\"a", 5},
        // A character outside ASCII right before the closing quote.
        {"'\xC3\xA9'", "\xC3\xA9", 4},
        {"\"\xC3\xA9\" x", "\xC3\xA9", 5},
        {"'\xE4\xB8\xAD'", "\xE4\xB8\xAD", 5},
        {"'\xF0\x9F\x98\x80'", "\xF0\x9F\x98\x80", 6},
        {"'\\\xC3\xA9'", "\xC3\xA9", 5},
    };
    for (const Case& c : cases) {
        XStringDecoder d{XString(c.text)};
        XToken t = d.next();
        EXPECT_EQ(t.type, XTokenType::String) << c.text;
        EXPECT_EQ(t.text, c.content) << c.text;
        EXPECT_EQ(t.size, c.size) << c.text;
        EXPECT_EQ(t.position.pos, 0) << c.text;
    }

    XStringDecoder two{XString("'a' \"b\"")};
    two.next();
    XToken b = two.next();
    EXPECT_EQ(b.type, XTokenType::String);
    EXPECT_EQ(b.text, "b");
    // The double-quoted literal was not joined to the single-quoted one, so it comes as a token of
    // its own at byte 4.
    EXPECT_EQ(b.position.pos, 4);
}

TEST(Decoder, StringLiteralCountsLinesAndCharacters)
{
    // In bytes, the line feeds are at 3 and 5, so the third line starts at 6 and y is at 9. The
    // accented letter takes two bytes, which makes the character index of y 8.
    XStringDecoder d{XString("'\xC3\xA9\n\\\nx' y")};
    XToken t = d.next();
    EXPECT_EQ(t.text, "\xC3\xA9\n\nx");
    XToken y = d.next();
    EXPECT_EQ(y.text, "y");
    // Both line feeds count, the escaped one included.
    expectPos(y.position, {2, 6, 9, 8});
}

TEST(Decoder, Delimited)
{
    // Nesting is not counted: the text runs to the first closing bracket, at byte 4. The token's
    // position is that of this bracket and its size stays 0, so neither describes the extent of
    // the text.
    XStringDecoder d{XString("(a(b)c)")};
    XToken t = d.delimited('(', ')');
    EXPECT_EQ(t.type, XTokenType::String);
    EXPECT_EQ(t.text, "(a(b)");
    EXPECT_EQ(t.size, 0u);
    EXPECT_EQ(t.position.pos, 4);
    EXPECT_EQ(d.position().pos, 5);

    XStringDecoder c{XString("/* x */ y")};
    XToken comment = c.delimited(XString("/*"), XString("*/"));
    EXPECT_EQ(comment.text, "/* x */");
    EXPECT_EQ(c.position().pos, 7);
    // The decoder now stands at the blank before y, not at an opening mark, and gets a Null token.
    EXPECT_EQ(c.delimited(XString("/*"), XString("*/")).type, XTokenType::Null);

    XStringDecoder open{XString("/* x")};
    // A missing end mark raises no error here, unlike an unclosed string literal; the rest of the
    // text is returned.
    EXPECT_EQ(open.delimited(XString("/*"), XString("*/")).text, "/* x");
}

TEST(Decoder, PositionTexts)
{
    XStringDecoder d{XString("abc\nde")};
    EXPECT_EQ(d.positionText(0), "row: 1, col: 0");
    d.skip(6);
    // An argument of 0 stands for the current position, not for the start of the text: after 6
    // bytes it reports row 2. Other values are byte offsets, so 5, the letter e, is column 1 of
    // the line that starts at 4.
    EXPECT_EQ(d.positionText(0), "row: 2, col: 2");
    EXPECT_EQ(d.positionText(5), "row: 2, col: 1");
    EXPECT_EQ(d.errorText("Bad", 0), "Bad: row: 2, col: 2");
}

TEST(Decoder, ErrorReports)
{
    struct Case
    {
        const char* text;
        // Lambdas without captures convert to a plain function pointer, which is why each gets its
        // decoder as an argument.
        void (*run)(XStringDecoder&);
        const char* message;
        int64_t pos, line, col;
    };
    const Case cases[] = {
        {"'abc", [](XStringDecoder& d) { d.next(); }, "Closing quote not found for string", 4, 1, 4},
        {"x\n\"a\\\"", [](XStringDecoder& d) { d.next(); d.next(); }, "Closing quote not found for string", 6, 2, 4},
        {"0x", [](XStringDecoder& d) { d.next(); }, "Here could be a number", 2, 1, 2},
        {"ab", [](XStringDecoder& d) { d.skipUntilCharset(XCharSet("")); }, "The parameter named '_chars' size is Zero", 0, 1, 0},
        {"ab", [](XStringDecoder& d) { d.skip(1); d.skipUntilString(""); }, "The parameter named _str size is Zero", 1, 1, 1},
    };
    for (const Case& c : cases) {
        XStringDecoder d{XString(c.text)};
        XExceptionItems e = reportOf([&] { c.run(d); });
        // Guards the access to the first item below.
        ASSERT_EQ(e.items().size(), 1u) << c.text;
        const auto& item = e.items()[0];
        EXPECT_EQ(item.type(), "stringDecoder") << c.text;
        EXPECT_EQ(item.mess(), c.message) << c.text;
        EXPECT_EQ(item.getExtendInt("stringPos"), c.pos) << c.text;
        EXPECT_EQ(item.getExtendInt("stringLine"), c.line) << c.text;
        EXPECT_EQ(item.getExtendInt("stringCol"), c.col) << c.text;
    }
}

// A derived decoder that skips '#' comments: inherited operations that skip
// blanks go through the override.
class HashCommentDecoder : public XStringDecoder
{
public:
    using XStringDecoder::XStringDecoder;
    // Alternates between blanks and comments until neither follows. It returns the bytes passed,
    // as the difference of two positions, so comments are included. At the end of the text isChar
    // fails and the loop stops.
    int32_t skipBlank() override
    {
        int32_t start = position().pos;
        for (;;) {
            skipSpaces();
            if (!isChar('#'))
                break;
            skipLine();
        }
        return position().pos - start;
    }
};

TEST(Decoder, OverridesReachInheritedOperations)
{
    // The first next() has to pass a comment before 'a', then another while looking for a literal
    // to join. It finds 'b' after that one and gives ab; without the override the # would stand in
    // the way.
    HashCommentDecoder d{XString("# c\n'a' # x\n 'b' k")};
    XToken s = d.next();
    EXPECT_EQ(s.text, "ab");
    EXPECT_EQ(d.next().text, "k");
}

} // namespace

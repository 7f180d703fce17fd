// The compiler object around the statement compiler: the compile entry and
// what it returns, the frame sizes it writes, its debug record, the token
// lookup by place, the slot pops and the precedence table.

#include <gtest/gtest.h>

#include "HugeVariant.h"
#include "compiler_test_util.h"

using huge::XCStoken;
using huge::XScript;

namespace {

// "header;closure,closure": the program's max stack, then each closure
// operand's max stack in program order.
std::string frameSizes(const std::string& text)
{
    XScript script(text);
    script.compile();
    const std::vector<uint8_t>& p = script.program();
    // The first two program bytes hold the max stack, low byte first, so bytes 3, 0 read as 3 and
    // 0, 1 would read as 256. A program too short for that header yields "?" and no out-of-range
    // read.
    std::string out = p.size() < 2 ? std::string("?") : std::to_string(p[0] | (p[1] << 8));
    out += ";";
    bool first = true;
    // Only closure operands add to the text. A program without closures therefore ends in a bare
    // semicolon, as in "0;".
    script.decodeTo([&](huge::xop_type, const std::vector<huge::prog_od>& ods) {
        for (const huge::prog_od& od : ods) {
            if (const auto* c = std::get_if<huge::od_closure>(&od.value)) {
                out += (first ? "" : ",") + std::to_string(c->maxStack);
                first = false;
            }
        }
    });
    return out;
}

TEST(ScriptCompilerFrame, HeaderAndClosuresHoldTheirLargestSlotCount)
{
    struct Case { const char* text; const char* sizes; };
    // The number is a peak, not a total. In the block case a and b need two slots, which are free
    // again when c is declared, so the result is 2 and not 3. Closure parameters count even when
    // unread: [a, b, c] a needs 3. A captured variable does not raise the count, so [x] x + k
    // stays at 1.
    const Case cases[] = {
        {"", "0;"},
        {"1 + 2", "0;"},
        {"x * y + z", "1;"},
        {"g(1).m(2)", "2;"},
        {"var b; f(a, &b)", "3;"},
        {"{ var a = 1; var b = 2 } var c = 3", "2;"},
        {"var s = 0; for (var i = 1; i < 4; i += 1) { s += i; } s", "2;"},
        {"%(7){ 3 + 5 }", "1;"},
        {"var k = 10; var g = [x] x + k; g(1)", "3;1"},
        {"[a, b] { var s = a + b; s }", "0;3"},
        {"[] 1", "0;0"},
        {"[a, b, c] a", "0;3"},
        // The outer closure copies its captured a into a slot of its own for the inner one.
        {"var a = 1; var h = [] ([] a)", "2;0,1"},
    };
    scripttest::forEachCase(cases, [](const Case& c) { EXPECT_EQ(frameSizes(c.text), c.sizes) << c.text; });
}

TEST(ScriptCompilerFrame, CompileReturnsWhereTheValueIs)
{
    struct Case { const char* text; uint8_t result; };
    // A declaration leaves its value in CT_AX as a plain expression does, while an if without else
    // reports CT_NULL although its body has a value.
    const Case cases[] = {
        {"", huge::CT_NULL},
        {"  // nothing\n /* at all */ ", huge::CT_NULL},
        {"; , ;", huge::CT_NULL},
        {"if (1) 2", huge::CT_NULL},
        {"1", huge::CT_AX},
        {"var a = 5", huge::CT_AX},
        {"x", huge::CT_AX},
        {"{ 1 }", huge::CT_AX},
    };
    for (const Case& c : cases) {
        XScript script(c.text);
        EXPECT_EQ(script.compile().type, c.result) << c.text;
    }

    // A text without statements is the header alone, and runs to null.
    for (const char* text : {"", " /* */ ", ";,"}) {
        XScript script(text);
        script.compile();
        EXPECT_EQ(script.program(), std::vector<uint8_t>({0, 0})) << text;
        EXPECT_TRUE(script.run(nullptr).isNull()) << text;
    }
}

TEST(ScriptCompilerFrame, DebugRecordGivenToCompileServesTheListing)
{
    const std::string text = "var x = 1;\nx + 2";
    // The script keeps this pointer and reads the record again in decode, so the record must
    // outlive it. Declaring it first ensures that, since locals are destroyed in reverse order.
    huge::XDebugInfo debug(text);
    XScript script(text);
    script.compile(&debug);
    EXPECT_EQ(script.debugInfo(), &debug);
    std::vector<std::string> lines;
    script.decode(nullptr, [&lines](const xstd::XString& l) { lines.push_back(l); });
    // An assertion that ends the test here keeps the indexing below, up to lines[6], within the
    // vector.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "MAXSTACK\t1");
    EXPECT_EQ(lines[1], "\ncode: var x = 1;");
    EXPECT_NE(lines[3].find("PUSH         1{ int }"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4], "\ncode: x + 2");
    EXPECT_NE(lines[6].find("ADD          x{ stackvar[ 0 ] }, 2{ int }"), std::string::npos) << lines[6];

    // A record given to decode wins over the member; without any, no source lines.
    XScript plain(text);
    plain.compile();
    std::vector<std::string> bare;
    plain.decode(nullptr, [&bare](const xstd::XString& l) { bare.push_back(l); });
    for (const std::string& l : bare)
        EXPECT_EQ(l.find("code:"), std::string::npos) << l;
}

TEST(ScriptCompilerFrame, TokenAtFindsTheTokenCoveringAPlace)
{
    // "" expects the null token.
    struct Case { const char* text; int line; int col; const char* token; };
    const Case cases[] = {
        {"ab + c", 1, 0, "ab"},
        {"ab + c", 1, 1, "ab"},
        {"ab + c", 1, 2, ""},
        {"ab + c", 1, 3, "+"},
        {"ab + c", 1, 5, "c"},
        {"ab + c", 1, 40, "c"},
        {"ab + c", 2, 0, ""},
        {"ab + c", -1, 0, ""},
        {"ab + c", 1, -1, ""},
        {"ab + c", 0, 0, ""},
        {"a\n  bc", 2, 3, "bc"},
        {"a\n  bc", 2, 1, ""},
        {"a\n  bc", 1, 0, "a"},
        {"a\n  bc", 1, 5, ""},
        {"x = 'q r'", 1, 6, "q r"},
        {"a ` b", 1, 4, ""},
    };
    for (const Case& c : cases) {
        XScript script(c.text);
        const XStringPos before = script.lexer()->position();
        const XCStoken t = script.tokenAt(c.line, c.col);
        EXPECT_EQ(t.text, c.token) << c.text << " @" << c.line << ":" << c.col;
        // Empty text alone would not prove that nothing was found, so the token type is checked as
        // well.
        if (*c.token == 0) {
            EXPECT_EQ(t.xstd::XToken::type, XTokenType::Null) << c.text << " @" << c.line << ":" << c.col;
        }
        EXPECT_EQ(script.lexer()->position().pos, before.pos) << c.text;
    }

    struct PosCase { const char* text; int pos; const char* token; };
    // Offsets run through the whole text from 0 and count the newline, so offset 5 in "a\n  bc" is
    // the c. Unlike a large column, an offset at the end of the text, 6 in "ab + c", gives the
    // null token.
    const PosCase byOffset[] = {
        {"ab + c", 0, "ab"}, {"ab + c", 1, "ab"}, {"ab + c", 2, ""}, {"ab + c", 3, "+"},
        {"ab + c", 5, "c"},  {"ab + c", -1, ""},  {"ab + c", 6, ""}, {"a\n  bc", 5, "bc"},
    };
    for (const PosCase& c : byOffset) {
        XScript script(c.text);
        EXPECT_EQ(script.tokenAt(c.pos).text, c.token) << c.text << " @" << c.pos;
    }

    // After a compile the lexer stays where the compile left it.
    XScript script("ab + c");
    script.compile();
    const int32_t end = script.lexer()->position().pos;
    EXPECT_EQ(script.tokenAt(1, 0).text, "ab");
    EXPECT_EQ(script.tokenAt(3).text, "+");
    EXPECT_EQ(script.lexer()->position().pos, end);
}

TEST(ScriptCompilerFrame, PopsFollowTheSlotTable)
{
    XScript script("");
    script.compile();
    // The return value is the index of the top slot after the call, one less than the slot count,
    // so an empty table gives -1.
    EXPECT_EQ(script.popTo(2, true), 1);  // grows the table to 2 slots
    EXPECT_EQ(script.currentFrame().size(), 2);
    EXPECT_EQ(script.currentFrame().maxStack, 2);
    EXPECT_EQ(script.popTo(2, false), 1);  // nothing to pop
    // Without force a larger target does not grow the table: it stays at 2 slots and no
    // instruction is written.
    EXPECT_EQ(script.popTo(5, false), 1);
    EXPECT_EQ(script.popTo(1, false), 0);
    EXPECT_EQ(script.popTo(1, true), 0);  // forced: written although nothing goes
    EXPECT_EQ(script.pop(), -1);
    // Six calls leave four instructions, because the unforced popTo(2) and popTo(5) wrote none.
    EXPECT_EQ(scripttest::listing(script), "POPTO 2; POPTO 1; POPTO 1; POP");

    try {
        script.pop();
        ADD_FAILURE() << "pop on an empty frame";
    } catch (const xstd::XExceptionItems& e) {
        ASSERT_EQ(e.items().size(), 1u);
        EXPECT_EQ(e.items().front().type(), "XScript_base");
        EXPECT_EQ(e.items().front().mess(), "It's at the bottom of the stack");
        EXPECT_TRUE(e.items().front().hasExtend("scriptPos"));
    }
    // The failed pop must throw before it writes, so the listing is unchanged.
    EXPECT_EQ(scripttest::listing(script), "POPTO 2; POPTO 1; POPTO 1; POP");
}

TEST(ScriptCompilerFrame, SlotTablesFindTheNewestName)
{
    huge::ScopeRecord frame;
    EXPECT_EQ(frame.pushSlot("a"), 0);
    EXPECT_EQ(frame.pushTemp(), 1);
    EXPECT_EQ(frame.pushSlot("a"), 2);
    // Slots 0 and 2 are both named a, and the search runs from the newest down.
    EXPECT_EQ(frame.findSlot("a", false), 2);
    EXPECT_EQ(frame.findSlot("b", false), -1);
    EXPECT_EQ(frame.findSlot("b", true), 3);
    EXPECT_TRUE(frame.hasSlotFrom("a", 2));
    EXPECT_FALSE(frame.hasSlotFrom("a", 3));
    frame.renameSlot(1, "c");
    // Index 9 is beyond the four slots, and the checks below expect the table to be unaffected.
    frame.renameSlot(9, "z");
    EXPECT_EQ(frame.findSlot("c", false), 1);
    EXPECT_EQ(frame.popSlot(), 2);
    EXPECT_EQ(frame.resizeSlots(1), 0);
    EXPECT_EQ(frame.findSlot("a", false), 0);
    // Shrinking to one slot leaves the peak at 4, reached when b was added.
    EXPECT_EQ(frame.maxStack, 4);

    huge::ClosureFrame closure;
    EXPECT_EQ(closure.captureSlot(5, false), -1);
    EXPECT_EQ(closure.captureSlot(5, true), 0);
    EXPECT_EQ(closure.captureSlot(2, true), 1);
    // Captures are numbered in order of first use, and a repeated one keeps its number: 5 is still
    // 0 after 2 became 1.
    EXPECT_EQ(closure.captureSlot(5, true), 0);
    EXPECT_TRUE(closure.hasCaptured(2));
    EXPECT_FALSE(closure.hasCaptured(3));
}

TEST(ScriptCompilerFrame, PrecedenceTable)
{
    struct Case { const char* op; int precedence; };
    // A higher number binds tighter, so * at 249 goes before + at 248. Unary operators are looked
    // up with a leading underscore: "_!" gives 253, while a bare "!" gives 0 like any unknown
    // text.
    const Case cases[] = {
        {"(", 256}, {"{", 256}, {"[", 256}, {".", 255}, {"**", 254}, {"^", 254},
        {"_~", 253}, {"_!", 253}, {"_-", 253}, {"_+", 253}, {"_&", 253},
        {">>", 252}, {"<<", 252}, {"^|", 251}, {"|", 251}, {"&", 251}, {"%", 250}, {"*", 249}, {"/", 249},
        {"+", 248}, {"-", 248}, {"==", 247}, {"!=", 247}, {"<", 247}, {"<=", 247}, {">", 247}, {">=", 247},
        {"&&", 246}, {"||", 245},
        {"=", 244}, {"+=", 244}, {"-=", 244}, {"*=", 244}, {"**=", 244}, {"^=", 244}, {"/=", 244}, {"%=", 244},
        {"|=", 244}, {"&=", 244}, {"^|=", 244}, {"<<=", 244}, {">>=", 244},
        {"_base_", 2}, {")", 1}, {"}", 1}, {"]", 1}, {",", 1}, {";", 1},
        {"", 0}, {"?", 0}, {":", 0}, {"#", 0}, {"~", 0}, {"!", 0}, {"x", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XScript::precedence(c.op), c.precedence) << c.op;
}

}  // namespace

// The compiler's code for expressions, statements, closures and modulus
// contexts, read back through the listing walker. Expected code follows the
// language's rules (precedence table, slot discipline), written out by hand.

#include <gtest/gtest.h>

#include "compiler_test_util.h"

using scripttest::compileListing;

namespace {

struct ListingCase
{
    const char* text;
    const char* code;
};

void expectListings(const std::vector<ListingCase>& cases)
{
    scripttest::forEachCase(cases, [](const ListingCase& c) { EXPECT_EQ(compileListing(c.text), c.code) << c.text; });
}

TEST(ScriptCompiler, ExpressionsFollowThePrecedenceTable)
{
    expectListings({
        {"1 + 2 * 3", "MUL 2, 3; ADD 1, ax"},
        {"x * y + z", "MUL x, y; PUSH ax; ADD s0, z; POPTO 0"},
        {"a*b + c*d + e*f", "MUL a, b; PUSH ax; MUL c, d; ADD s0, ax; MOV s0, ax; MUL e, f; ADD s0, ax; POPTO 0"},
        {"(a + b) * c", "ADD a, b; PUSH ax; MUL s0, c; POPTO 0"},
        {"a * b % c", "PERCENT b, c; MUL a, ax"},
        {"-a ** 2", "POW a, 2; NEG ax"},
        {"-a * b", "NEG a; PUSH ax; MUL s0, b; POPTO 0"},
        {"a ** b ** c", "POW a, b; PUSH ax; POW s0, c; POPTO 0"},
        {"a | b + c", "BIT_OR a, b; PUSH ax; ADD s0, c; POPTO 0"},
        {"a << 1 | b", "BIT_SHL a, 1; PUSH ax; BIT_OR s0, b; POPTO 0"},
        {"a < b == c", "LESS a, b; PUSH ax; EQU s0, c; POPTO 0"},
        {"+x", "MOV ax, x"},
        {"!x", "NOT x"},
        {"~x", "BIT_NOT x"},
        {"- -x", "NEG x; NEG ax"},
        {"(1 + 2", "ADD 1, 2"},
        {"2 ** (-3)", "NEG 3; POW 2, ax"},
    });
}

// Opcodes of the program's instructions, in order.
std::vector<int> opcodes(const std::string& text)
{
    huge::XScript script(text);
    script.compile();
    std::vector<int> ops;
    script.decodeTo([&ops](huge::xop_type op, const std::vector<huge::prog_od>&) { ops.push_back(op); });
    return ops;
}

TEST(ScriptCompiler, EveryOperatorHasItsInstruction)
{
    using namespace huge;
    // assigns: the operator stores into its left operand, which stays the
    // expression's value; the others leave their result in ax.
    struct Case { const char* op; int opcode; bool assigns; };
    const Case cases[] = {
        {"+", OP_ADD, false}, {"-", OP_DEC, false}, {"*", OP_MUL, false}, {"/", OP_DIV, false},
        {"**", OP_POW, false}, {"^", OP_POW, false}, {"%", OP_PERCENT, false},
        {"==", OP_EQU, false}, {"!=", OP_NOTEQU, false}, {"<", OP_LESS, false}, {">", OP_GREAT, false},
        {"<=", OP_LESSEQU, false}, {">=", OP_GREATEQU, false},
        {"&", OP_BIT_AND, false}, {"|", OP_BIT_OR, false}, {"^|", 30, false},
        {">>", OP_BIT_SHR, false}, {"<<", OP_BIT_SHL, false},
        {"=", OP_MOV, true}, {"+=", OP_ADD_TO, true}, {"-=", OP_DEC_TO, true}, {"*=", OP_MUL_TO, true},
        {"**=", OP_POW_TO, true}, {"^=", OP_POW_TO, true}, {"/=", OP_DIV_TO, true}, {"%=", OP_PER_TO, true},
        {"|=", OP_BITOR_TO, true}, {"&=", OP_BITAND_TO, true}, {"^|=", 41, true},
        {">>=", OP_BITSHR_TO, true}, {"<<=", OP_BITSHL_TO, true},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("a ") + c.op + " b";
        const std::string name = huge::xopName(static_cast<huge::xop_type>(c.opcode));
        EXPECT_EQ(compileListing(text), name + " a, b" + (c.assigns ? "; MOV ax, a" : "")) << text;
        const std::vector<int> ops = opcodes(text);
        ASSERT_FALSE(ops.empty()) << text;
        EXPECT_EQ(ops.front(), c.opcode) << text;
        // A reference mark on the right operand changes nothing for an
        // operator (the power's right side takes no prefix at all).
        if (std::string(c.op) != "**" && std::string(c.op) != "^") {
            EXPECT_EQ(compileListing(std::string("a ") + c.op + " &b"), compileListing(text)) << text;
        }
    }
}

TEST(ScriptCompiler, MoreExpressionShapes)
{
    expectListings({
        {"a || b || c", "JMP_TRUE a, #3; JMP_TRUE b, #3; JMP_FALSE c, #5; MOV ax, true; JMP #end; MOV ax, false"},
        {"a && b || c",
         "JMP_FALSE a, #4; JMP_FALSE b, #4; MOV ax, true; JMP #5; MOV ax, false; PUSH ax; JMP_TRUE s0, #8; "
         "JMP_FALSE c, #10; MOV ax, true; JMP #11; MOV ax, false; POPTO 0"},
        {"x = a && b", "JMP_FALSE a, #4; JMP_FALSE b, #4; MOV ax, true; JMP #5; MOV ax, false; MOV x, ax; MOV ax, x"},
        // "&" makes a reference only where a value is pushed or moved as one.
        {"var x, y; y = &x", "PUSH_NULL; PUSH_NULL; MOV sv1, sv0; MOV ax, sv1; POPTO 0"},
        {"var x; f(&x)", "PUSH_NULL; PUSH_REF sv0; EXEC f, 1; POPTO 1; POPTO 0"},
        {"var x; var y = &x; y", "PUSH_NULL; PUSH_REF sv0; MOV ax, sv1; POPTO 0"},
        // ax is kept as a value before the right side runs, also under "&".
        {"var y = &f(1)", "PUSH 1; EXEC f, 1; POPTO 0; PUSH ax; MOV ax, s0; POPTO 0"},
        {"h(&f(1), 2)", "PUSH 1; EXEC f, 1; POPTO 0; PUSH ax; PUSH 2; EXEC h, 2; POPTO 0"},
        {"&f(1) + g(2)", "PUSH 1; EXEC f, 1; POPTO 0; PUSH ax; PUSH 2; EXEC g, 1; POPTO 1; ADD s0, ax; POPTO 0"},
        {"{ var x = 1; iif(c, &x, 2) }", "PUSH 1; JMP_FALSE c, #4; MOV ax, sv0; JMP #5; MOV ax, 2; POPTO 0"},
        {"var a = 1; { &a }", "PUSH 1; MOV ax, sv0; POPTO 0"},
        {"if (var t = 0; &t) 5", "PUSH 0; MOV ax, sv0; JMP_FALSE ax, #5; MOV ax, 5; JMP #5; POPTO 0"},
        // The expression ends at a word after a call; the word is the next statement.
        {"f(1) y", "PUSH 1; EXEC f, 1; POPTO 0; MOV ax, y"},
        // A value in one of the expression's own slots goes to ax before they are popped.
        {"f(1) = 2", "PUSH 1; EXEC f, 1; POPTO 0; PUSH ax; MOV s0, 2; MOV ax, s0; POPTO 0"},
        {"o.m(1, 2)", "PUSH 1; PUSH 2; INVOKE o, \"m\", 2; POPTO 0"},
        {"(f)(1)", "PUSH 1; EXEC f, 1; POPTO 0"},
        {"-f(1)", "PUSH 1; EXEC f, 1; POPTO 0; NEG ax"},
        // var and iif in operand position, in any case.
        {"x = VAR y = 2", "PUSH 2; MOV ax, s0; POPTO 0; MOV x, ax; MOV ax, x"},
        {"x = Var y; x", "PUSH_NULL; MOV ax, sv0; POPTO 0; MOV x, ax; MOV ax, x"},
        {"VAR x = 1; x", "PUSH 1; MOV ax, s0; POPTO 0; MOV ax, x"},
        {"x = IIF(c, 1, 2)", "JMP_FALSE c, #3; MOV ax, 1; JMP #4; MOV ax, 2; MOV x, ax; MOV ax, x"},
        {"iif(c, a + 1, 2)", "JMP_FALSE c, #4; ADD a, 1; MOV ax, ax; JMP #end; MOV ax, 2"},
        // The words of statements are plain names in another case.
        {"IF (x)", "PUSH x; EXEC IF, 1; POPTO 0"},
        {"If (x) 1", "PUSH x; EXEC If, 1; POPTO 0; MOV ax, 1"},
    });
}

TEST(ScriptCompiler, AssignmentsGroupToTheRight)
{
    expectListings({
        {"a = b = c", "MOV b, c; MOV a, b; MOV ax, a"},
        {"var a, b; a = b = 3; a", "PUSH_NULL; PUSH_NULL; MOV sv1, 3; MOV sv0, sv1; MOV ax, sv0; POPTO 0"},
        {"x = y + 1", "ADD y, 1; MOV x, ax; MOV ax, x"},
        {"a += b *= 2", "MUL_TO b, 2; ADD_TO a, b; MOV ax, a"},
        {"a = b + c = d", "ADD b, c; PUSH ax; MOV s0, d; MOV ax, s0; POPTO 0; MOV a, ax; MOV ax, a"},
    });
}

TEST(ScriptCompiler, CallsMemberCallsAndChains)
{
    expectListings({
        {"var b; f(a, &b)", "PUSH_NULL; PUSH a; PUSH_REF sv0; EXEC f, 2; POPTO 1; POPTO 0"},
        {"g(1).m(2)", "PUSH 1; EXEC g, 1; POPTO 0; PUSH ax; PUSH 2; INVOKE s0, \"m\", 1; POPTO 1; POPTO 0"},
        {"a[2]", "PUSH 2; EXEC a, 1; POPTO 0"},
        {"f()", "EXEC f, 0"},
        {"f(a,)", "PUSH a; EXEC f, 1; POPTO 0"},
        {"f(1)(2)", "PUSH 1; EXEC f, 1; POPTO 0; PUSH ax; PUSH 2; EXEC s0, 1; POPTO 1; POPTO 0"},
        {"o.m", "INVOKE o, \"m\", 0"},
        {"o.m[1, 2]", "PUSH 1; PUSH 2; INVOKE o, \"m\", 2; POPTO 0"},
        {"o.m + 1", "INVOKE o, \"m\", 0; PUSH ax; ADD s0, 1; POPTO 0"},
        {"a && b", "JMP_FALSE a, #4; JMP_FALSE b, #4; MOV ax, true; JMP #end; MOV ax, false"},
        {"a && b && c", "JMP_FALSE a, #5; JMP_FALSE b, #5; JMP_FALSE c, #5; MOV ax, true; JMP #end; MOV ax, false"},
        {"a || b && c",
         "JMP_TRUE a, #7; JMP_FALSE b, #5; JMP_FALSE c, #5; MOV ax, true; JMP #6; MOV ax, false; "
         "JMP_FALSE ax, #9; MOV ax, true; JMP #end; MOV ax, false"},
        {"iif(x > 0, 1, 2)", "GREAT x, 0; JMP_FALSE ax, #4; MOV ax, 1; JMP #end; MOV ax, 2"},
    });
}

TEST(ScriptCompiler, StatementsAndLoops)
{
    expectListings({
        {"", ""},
        {"; , ;", ""},
        {"{ var a = 5; a }", "PUSH 5; MOV ax, sv0; POPTO 0"},
        {"var x; var x = 3; x", "PUSH_NULL; PUSH 3; MOV ax, sv1; POPTO 0"},
        {"return;", "MOV ax, 0; RETURN"},
        {"if (c) 1; else 2;", "MOV ax, c; JMP_FALSE ax, #4; MOV ax, 1; JMP #end; MOV ax, 2; JMP #end"},
        {"if (c) x = 1", "MOV ax, c; JMP_FALSE ax, #end; MOV x, 1; MOV ax, x; JMP #end"},
        {"{ }", ""},
        {"{ if (c) x = 1 }", "MOV ax, c; JMP_FALSE ax, #end; MOV x, 1; MOV ax, x; JMP #end"},
        {"{ return 1 }", "MOV ax, 1; RETURN"},
        {"var a = 1; { var b = 2; return a + b; }", "PUSH 1; PUSH 2; ADD sv0, sv1; POPTO 1; RETURN; POPTO 0"},
        {"ret a;", "MOV ax, a; RETURN"},
        {"if (c1) s1; else if (c2) s2; else s3;",
         "MOV ax, c1; JMP_FALSE ax, #4; MOV ax, s1; JMP #end; MOV ax, c2; JMP_FALSE ax, #8; MOV ax, s2; JMP #end; "
         "MOV ax, s3; JMP #end"},
        {"if (c) { a } else { b }", "MOV ax, c; JMP_FALSE ax, #4; MOV ax, a; JMP #end; MOV ax, b; JMP #end"},
        // A variable of the condition lives in both branches and goes with the chain.
        {"if (var t = 1; t) t; else -t;",
         "PUSH 1; MOV ax, sv0; JMP_FALSE ax, #5; MOV ax, sv0; JMP #7; NEG sv0; JMP #7; POPTO 0"},
        {"var a = 1, b", "PUSH 1; PUSH_NULL; MOV ax, sv1; POPTO 0"},
        {"var s = 0; for (var i = 1; i < 4; i += 1) { s += i; } s",
         "PUSH 0; PUSH 1; MOV ax, s1; POPTO 2; LESS sv1, 4; JMP_FALSE ax, #14; JMP #10; POPTO 2; ADD_TO sv1, 1; "
         "JMP #3; POPTO 2; ADD_TO sv0, sv1; MOV ax, sv0; JMP #7; POPTO 1; MOV ax, sv0; POPTO 0"},
        {"for (i = 0; i < 3; i += 1) if (i) break; else continue;",
         "MOV i, 0; MOV ax, i; POPTO 0; LESS i, 3; JMP_FALSE ax, #17; JMP #9; POPTO 0; ADD_TO i, 1; JMP #2; "
         "POPTO 0; MOV ax, i; JMP_FALSE ax, #14; JMP #17; JMP #16; JMP #6; JMP #16; JMP #6; POPTO 0"},
        // A variable of an else-if condition exists on that path only: the
        // chain's end pins the stack on every path.
        {"if (a) 1; else if (var u = 2; u) 3;",
         "MOV ax, a; JMP_FALSE ax, #4; MOV ax, 1; JMP #9; PUSH 2; MOV ax, sv0; JMP_FALSE ax, #9; MOV ax, 3; JMP #9; "
         "POPTO 0"},
    });
}

TEST(ScriptCompiler, ClosuresCaptureFromEveryEnclosingFrame)
{
    expectListings({
        {"var k = 10; var g = [x] x + k; g(1)",
         "PUSH 10; JMP #6; CLOSURE_BEGIN 1; ADD sv0, cv0; RETURN; CLOSURE_END; PUSH closure(1;0); PUSH 1; "
         "EXEC sv1, 1; POPTO 2; POPTO 0"},
        {"[a, b] { var s = a + b; s }",
         "JMP #8; CLOSURE_BEGIN 2; ADD sv0, sv1; PUSH ax; MOV ax, sv2; POPTO 2; RETURN; CLOSURE_END; "
         "MOV ax, closure(2;)"},
        // k is two frames up: the outer closure captures it and copies it
        // into one of its own slots for the inner one.
        {"var k = 1; var h = [] ([] k);",
         "PUSH 1; JMP #13; CLOSURE_BEGIN 0; JMP #8; CLOSURE_BEGIN 0; MOV ax, cv0; RETURN; CLOSURE_END; PUSH cv0; "
         "MOV ax, closure(0;0); POPTO 0; RETURN; CLOSURE_END; PUSH closure(0;0); MOV ax, s1; POPTO 0"},
        {"var x = 1; var f = [x] x;",
         "PUSH 1; JMP #6; CLOSURE_BEGIN 1; MOV ax, sv0; RETURN; CLOSURE_END; PUSH closure(1;); MOV ax, s1; POPTO 0"},
        {"[a,]{ a }", "JMP #5; CLOSURE_BEGIN 1; MOV ax, sv0; RETURN; CLOSURE_END; MOV ax, closure(1;)"},
        {"[] { }", "JMP #4; CLOSURE_BEGIN 0; RETURN; CLOSURE_END; MOV ax, closure(0;)"},
        {"f([x] x, 2)", "JMP #5; CLOSURE_BEGIN 1; MOV ax, sv0; RETURN; CLOSURE_END; PUSH closure(1;); PUSH 2; "
                        "EXEC f, 2; POPTO 0"},
        {"var f = [n] f(n);", "JMP #7; CLOSURE_BEGIN 1; PUSH sv0; EXEC f, 1; POPTO 1; RETURN; CLOSURE_END; "
                               "PUSH closure(1;); MOV ax, s0; POPTO 0"},
    });
}

TEST(ScriptCompiler, ModulusContextsMarkTheirLiterals)
{
    expectListings({
        {"%(7){ 3 + 5 }", "PUSH_NULL; MODELER s0, 7; ADD 3%s0, 5%s0; POPTO 0"},
        {"%(a + 1){ x * 2 }", "ADD a, 1; PUSH_NULL; MODELER s0, ax; MUL x, 2%s0; POPTO 0"},
        {"%{ 3 }", "MOV ax, 3"},
        {"%(7){ %{ 3 } + 5 }", "PUSH_NULL; MODELER s0, 7; MOV ax, 3; PUSH ax; ADD s1, 5%s0; POPTO 1; POPTO 0"},
        {"%(2 + 5){ 10 }", "ADD 2, 5; PUSH_NULL; MODELER s0, ax; MOV ax, 10%s0; POPTO 0"},
        {"%(){ 3 }", "MOV ax, 3"},
        {"%(7) 3 + 5", "PUSH_NULL; MODELER s0, 7; ADD 3%s0, 5%s0; POPTO 0"},
        {"var a, b, c; %(7) 1 + 2",
         "PUSH_NULL; PUSH_NULL; PUSH_NULL; PUSH_NULL; MODELER s3, 7; ADD 1%s3, 2%s3; POPTO 3; POPTO 0"},
        {"%(7){ 2.5 }", "PUSH_NULL; MODELER s0, 7; MOV ax, 2%s0; POPTO 0"},
        {"%(7){ 'x' + 1 }", "PUSH_NULL; MODELER s0, 7; ADD \"x\", 1%s0; POPTO 0"},
        // A literal that names the context's slot is read before the slot goes.
        {"var a = %(7) 3; a", "PUSH_NULL; MODELER s0, 7; MOV ax, 3%s0; POPTO 0; PUSH ax; MOV ax, sv0; POPTO 0"},
        // A closure body runs on its own stack: its literals stay plain.
        {"%(7) [x] x + 1", "PUSH_NULL; MODELER s0, 7; JMP #7; CLOSURE_BEGIN 1; ADD sv0, 1; RETURN; CLOSURE_END; "
                           "POPTO 0; MOV ax, closure(1;)"},
    });
}

}  // namespace

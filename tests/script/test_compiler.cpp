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
    for (const ListingCase& c : cases) {
        try {
            EXPECT_EQ(compileListing(c.text), c.code) << c.text;
        } catch (const xstd::XExceptionItems& e) {
            ADD_FAILURE() << c.text << ": " << e.toString();
        }
    }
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
        // A literal that names the context's slot is read before the slot goes.
        {"var a = %(7) 3; a", "PUSH_NULL; MODELER s0, 7; MOV ax, 3%s0; POPTO 0; PUSH ax; MOV ax, sv0; POPTO 0"},
        // A closure body runs on its own stack: its literals stay plain.
        {"%(7) [x] x + 1", "PUSH_NULL; MODELER s0, 7; JMP #7; CLOSURE_BEGIN 1; ADD sv0, 1; RETURN; CLOSURE_END; "
                           "POPTO 0; MOV ax, closure(1;)"},
    });
}

}  // namespace

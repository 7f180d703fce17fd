// Whole scripts compiled and run by the interpreter: the language's example
// scripts, closures over every enclosing frame, and modular expressions
// against Python's pow(b, e, m).

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "python_ref.h"
#include "HugeVariant.h"
#include "compiler_test_util.h"

namespace {

std::string runScript(const std::string& text)
{
    huge::XScript script(text);
    script.compile();
    return script.run(nullptr).toString();
}

struct ScriptCase
{
    const char* text;
    const char* value;
};

void expectValues(const std::vector<ScriptCase>& cases)
{
    scripttest::forEachCase(cases, [](const ScriptCase& c) { EXPECT_EQ(runScript(c.text), c.value) << c.text; });
}

TEST(Scripts, ExpressionsAndLiterals)
{
    expectValues({
        {"1 + 2 * 3", "7"},
        {"-2 ** 2", "-4"},
        {"(-2) ** 2", "4"},
        {"7 % 4 * 2", "6"},
        {"2 * 7 % 4", "6"},
        {"- -5", "5"},
        {"1e5", "100000"},
        {"1e5 + 1", "100001"},
        {"1.5e-3", "0.0015"},
        {"1e-5 < 0.001", "true"},
        {"var a = 1; var b = 2; a = b = 7; a + b", "14"},
        {"var x = 2; x **= 10; x", "1024"},
        {"var a = 5; var b = a && 0; b", "false"},
        {"0 || 3 > 2 && 1", "true"},
        {"iif(3 > 0, 10, 20)", "10"},
        {"iif(0, 10, 20)", "20"},
        {"IIF(0, 1, 2)", "2"},
        {"'ab' + 'c'", "abc"},
        {"x", "x"},
        {"2 ** 3 ** 2", "64"},
        {"2 ^ 3 ^ 2", "64"},
        {"var x = 5; -x ** 2", "-25"},
        {"var x = 1; var y = 0; y = &x; x = 5; y", "1"},
        {"var x; x = VAR y = 2; x", "2"},
    });
}

TEST(Scripts, CallsMemberCallsAndConditions)
{
    expectValues({
        {"'abc'.reverse", "cba"},
        {"'abcd'.left(2)", "ab"},
        {"'abcd'.left[2]", "ab"},
        {"'ab'.reverse + 'c'", "bac"},
        {"var g = [x] x + 'yz'; g('ab').left(3)", "aby"},
        {"var f = [a] [b] a * b; f(6)(7)", "42"},
        // A reference argument lets the callee store into the caller's variable.
        {"var x = 1; var g = [r] { r = 9 }; g(&x); x", "9"},
        {"var x = 1; var g = [r] { r = 9 }; g(x); x", "1"},
        // Only the operands a condition needs are computed.
        {"var n = 0; var g = [r] { r = 1 }; 0 && g(&n); n", "0"},
        {"var n = 0; var g = [r] { r = 1 }; 1 && g(&n); n", "1"},
        {"var n = 0; var g = [r] { r = 1 }; 1 || g(&n); n", "0"},
        {"var n = 0; var g = [r] { r = 1 }; 0 || g(&n); n", "1"},
        {"var c = 0; iif(1, c = 5, c = 7); c", "5"},
        {"var c = 0; iif(0, c = 5, c = 7); c", "7"},
        {"var c = 0; var r = iif(c == 0, 'zero', 'other'); r", "zero"},
        // The bytes of an empty text are empty data, which a copy makes the
        // empty value: its hexadecimal text is still the empty text.
        {"''.data.hex", ""},
        {"var d = ''.data; d.hex(2) + 'x'", "x"},
        {"'hi'.data.hex", "0x6869"},
        {"''.data.typeName", "null"},
    });
    for (const char* text : {"'abc'.data.mid(-5)", "'abc'.data.mid(4)", "'abc'.data.mid(-1, 2)",
                             "'abc'.data.subdata(2 ** 40)"}) {
        huge::XScript script(text);
        script.compile();
        try {
            ADD_FAILURE() << text << " gives " << script.run(nullptr).toString();
        } catch (const xstd::XExceptionItems& e) {
            EXPECT_EQ(e.items().front().mess(), "invalid data position") << text;
        }
    }
}

// A zero reached from negative operands is zero, and square roots and
// powers that are exact print exactly.
TEST(Scripts, NegativeZerosAndExactRootsAndPowers)
{
    expectValues({
        {"-3 % 3 == 0", "true"},
        {"-3 / 5 < 0", "false"},
        {"-3 / 5 == 0 && -3 / 5 >= 0", "true"},
        {"var z = -5 - -5; z == 0", "true"},
        {"(-3 / 5).sqrt()", "0"},
        {"sqrt(-4)", "2i"},
        {"sqrt(-4.0)", "2i"},
        {"(-4).sqrt()", "2i"},
        {"sqrt(3 + 4i)", "2 + 1i"},
        {"(-3 - 4i).sqrt()", "1 - 2i"},
        {"sqrt(2i)", "1 + 1i"},
        // whole powers of complex numbers multiply (Gaussian integers stay exact)
        {"(1+1i)**2", "2i"},
        {"1i**2", "-1"},
        {"(2+0i)**3", "8"},
        {"(3+4i)**2.0", "-7 + 24i"},
        {"(1.5+0.5i)**3", "2.25 + 3.25i"},
        {"(1+1i)**100", "-1125899906842624"},
        {"1i**(2**70+1)", "1i"},
        {"(1+1i)**0", "1"},
    });
}

// A function of a float zero is a float of the zero's precision, like the
// values beside it: cos(0.0) / 2 is one half, as cos(2^-100) / 2 is nearly.
TEST(Scripts, FunctionsOfAFloatZeroAreFloats)
{
    expectValues({
        {"cos(float(0)) / 2", "0.5"},
        {"sin(0.0).typeName", "HugeFloat"},
        {"cos(0.0).typeName", "HugeFloat"},
        {"atan(0.0).typeName", "HugeFloat"},
        {"atan(-float(0)) + 1 == 1", "true"},
        {"sin(float(0).asPrec(3)).prec", "3"},
        {"cos(float(0).asPrec(70)).prec", "70"},
        {"exp(float(0).asPrec(3)).prec", "3"},
        {"asin(float(0).asPrec(3)).prec", "3"},
        {"atan(float(0).asPrec(2)).prec", "2"},
        {"cos(float(0).asPrec(2)) == 1", "true"},
        // no bytes still carry a check
        {"base58check('')", "x4Luh"},
        {"decbase58checkstr(base58check('')) == ''", "true"},
    });
}

TEST(Scripts, StatementsAndLoops)
{
    expectValues({
        {"", ""},
        {"var a = 5; a", "5"},
        {"{ var a = 5; a }", "5"},
        {"var a, b = 2; b", "2"},
        {"var x; var x = 3; x", "3"},
        {"return;", "0"},
        {"return 1 + 1; 5", "2"},
        {"if (1 > 0) 1; else 2;", "1"},
        {"if (0) 1; else 2;", "2"},
        {"var s = 0; for (var i = 1; i < 4; i += 1) { s += i; } s", "6"},
        {"var s = 0; for (var i = 0; i < 10; i += 1) { if (i == 5) continue; if (i > 7) break; s += i; } s", "23"},
        {"var n = 0; for (var i = 0; i < 3; i += 1) for (var j = 0; j < 4; j += 1) { if (j == 2) break; n += 1; } n",
         "6"},
        // A variable declared in an else-if condition leaves the stack as it
        // found it on every path.
        {"var r = 0; if (0) r = 1; else if (var u = 5; u > 3) r = u; else r = 2; r", "5"},
        {"var a = 1; if (0) 1; else if (var u = 2; u) 3; a", "1"},
        {"var a = 1; if (1) 7; else if (var u = 2; u) 3; a", "1"},
        // Without else a false condition leaves its own value in ax.
        {"if (0) 1", "0"},
        {"if (1 > 2) 5", "false"},
        {"{ if (0) x = 1 }", "0"},
        {"if (var t = 0 - 3; t > 0) t; else -t;", "3"},
        {"if (var t = 4; t > 0) t; else -t;", "4"},
        {"var a = 5; { var b = 2; return a * b; } 7", "10"},
        {"var s = 0; for (var i = 0; i < 5; i += 1) { var d = i * 2; s += d; } s", "20"},
        // The value of a list is a copy when it came from the list's own slot.
        {"{ var q = 4; &q }", "4"},
    });
}

TEST(Scripts, ReferencesNeverOutliveTheirSlots)
{
    // "&" on a value that ends in ax, or that a later pop removes: the value
    // seen afterwards is the one the slot held, never what replaced it.
    expectValues({
        {"var f = [x] x; &f(1) + f(2)", "3"},
        {"var f = [x] x; (&f(1)) * f(2) - f(5)", "-3"},
        {"var f = [a, b] a - b; var g = [x] x; f(&g(10), g(3))", "7"},
        {"var g = [x] x; var y = &g(10); g(3); y", "10"},
        {"var g = [x] x; var y = &(1 + 2); g(5); y", "3"},
        {"{ var x = 1; iif(1, &x, 2) }", "1"},
        {"var g = [] { var x = 3; iif(0, 2, &x) }; g()", "3"},
        {"if (var t = 0; &t) 5", "0"},
        {"if (var t = 0; t) 1; else if (&t) 2;", "0"},
        {"var t = 5; for (var i = &t; 0; ) 1", "5"},
        {"for (var i = 7, j = &i; 0; ) 1", "7"},
        {"var g = [] { var x = 6; return &x; }; g()", "6"},
        // The value of a list is a copy: the frame pops every slot at its end.
        {"var a = 1; { &a }", "1"},
        {"var a = 1; { &a }; {}", "1"},
        {"var a = 1; %{ &a }; {}", "1"},
        {"for (var i = 3; i; i -= 1) &i", "1"},
        {"if (var t = 1; t) &t;", "1"},
        {"if (var t = 0; t) 1; else &t;", "0"},
        {"{ if (var t = 1; t) &t; }", "1"},
        {"var g = [] { for (var i = 3; i; i -= 1) &i }; g()", "1"},
        // A reference to a variable that lives on still reaches it.
        {"var x = 1; var g = [r] { r += 1 }; g(&x); g(&x); x", "3"},
    });
}

TEST(Scripts, ClosuresCaptureByValueFromEveryEnclosingFrame)
{
    expectValues({
        {"var k = 10; var g = [x] x + k; g(1)", "11"},
        {"var k = 10; var g = [x] x + k; k = 20; g(1)", "11"},
        {"var f = [x] x * 2; f(3)", "6"},
        {"var f = [a, b] { var s = a + b; s }; f(2, 3)", "5"},
        {"var x = 1; var f = [x] x * 10; f(4)", "40"},
        {"var a = 5; var h = [] ([] a); h()()", "5"},
        {"var a = 1; var g = [x] [y] [z] a + x + y + z; g(10)(200)(3000)", "3211"},
        {"var n = 0; var f = [] { var t = n; t }; n = 9; f()", "0"},
        {"var m = 3; var f = [x] { var g = [y] x * y + m; g(2) }; f(5)", "13"},
        {"var f = [n] { var s = 0; for (var i = 0; i < n; i += 1) s += i; s }; f(5)", "10"},
    });
    // The captured variable is copied before the assignment stores the
    // closure: the recursive call is a call of null.
    EXPECT_THROW(runScript("var f; f = [n] iif(n < 2, 1, n * f(n - 1)); f(5)"), xstd::XExceptionItems);
}

TEST(Scripts, ModularExpressionsMatchPythonPow)
{
    std::mt19937_64 rng(7121);
    struct Mod { std::string script; std::string python; };
    std::vector<Mod> cases = {{"%(7){ 3 + 5 }", "(3 + 5) % 7"},
                              {"%(7) 3 + 5", "(3 + 5) % 7"},
                              {"%(7){ %{ 3 } + 5 }", "(3 + 5) % 7"},
                              {"%(2 + 5){ 10 }", "10 % (2 + 5)"},
                              {"%(){ 3 }", "3"},
                              // The exponent literal is modular too: it is reduced first.
                              {"%(11){ 3 ** 100 }", "pow(3, 100 % 11, 11)"}};
    for (int i = 0; i < 24; ++i) {
        const uint64_t m = 2 + rng() % 1000000000000ull;
        const uint64_t b = rng() % 1000000000000000ull;
        const uint64_t e = rng() % 100000;
        const uint64_t c = rng() % 1000000;
        const std::string ms = std::to_string(m), bs = std::to_string(b), es = std::to_string(e),
                          cs = std::to_string(c);
        cases.push_back({"%(" + ms + ") " + bs + " ** " + es, "pow(" + bs + ", " + es + ", " + ms + ")"});
        cases.push_back({"%(" + ms + "){ var t = " + bs + "; t * " + cs + " + " + es + " }",
                         "(" + bs + " * " + cs + " + " + es + ") % " + ms});
    }
    std::string py;
    for (const Mod& c : cases)
        py += "print(" + c.python + ")\n";
    std::istringstream expected(pyref::run(py));
    for (const Mod& c : cases) {
        std::string want;
        std::getline(expected, want);
        try {
            EXPECT_EQ(runScript(c.script), want) << c.script;
        } catch (const xstd::XExceptionItems& e) {
            ADD_FAILURE() << c.script << ": " << e.toString();
        }
    }
}

TEST(Scripts, NegativeModulusReducesByItsMagnitude)
{
    // mod(v, -m) and a context of -m compute modulo m, as Python's % abs(m).
    struct Mod { const char* script; const char* python; };
    const Mod cases[] = {{"mod(-1, -7)", "-1 % 7"},
                         {"mod(-1, 7)", "-1 % 7"},
                         {"mod(13, -5) * 4", "13 * 4 % 5"},
                         {"mod(3, -7) ** 5", "pow(3, 5, 7)"},
                         {"mod(-100, -7).mod", "7"},
                         {"%(-7){ -1 }", "-1 % 7"},
                         {"%(-11){ 3 ** 100 }", "pow(3, 100 % 11, 11)"},
                         {"mod(-123456789012345678901234567890, -98765432109876543)",
                          "-123456789012345678901234567890 % 98765432109876543"}};
    std::string py;
    for (const Mod& c : cases)
        py += std::string("print(") + c.python + ")\n";
    std::istringstream expected(pyref::run(py));
    for (const Mod& c : cases) {
        std::string want;
        std::getline(expected, want);
        try {
            EXPECT_EQ(runScript(c.script), want) << c.script;
        } catch (const xstd::XExceptionItems& e) {
            ADD_FAILURE() << c.script << ": " << e.toString();
        }
    }
}

TEST(Scripts, ValueOfAVariableIsTheValueOfItsExpression)
{
    // x.value answers as (the expression x holds).value does; Python's pow
    // is the reference for the residue.
    std::istringstream expected(pyref::run("print(pow(3, 5, 7)); print(pow(10, 20, 97))\n"));
    std::string first, second;
    std::getline(expected, first);
    std::getline(expected, second);
    const struct
    {
        const char* script;
        std::string value;
    } cases[] = {
        {"var x = mod(3, 7) ** 5; x.value", first},
        {"(mod(3, 7) ** 5).value", first},
        {"var x = mod(3, 7) ** 5; x.value + 1", std::to_string(std::stoi(first) + 1)},
        {"var x = mod(3, 7) ** 5; x.value.typeName", runScript("(5).typeName")},
        {"var x = mod(3, 7) ** 5; var y = &x; y.value", first},
        {"%(97){ var t = 10 ** 20; t.value }", second},
        {"var s = 'ab'; s.value", "ab"},
        {"var n = 41; n.value + 1", "42"},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(runScript(c.script), c.value) << c.script;
        } catch (const xstd::XExceptionItems& e) {
            ADD_FAILURE() << c.script << ": " << e.toString();
        }
    }
    EXPECT_EQ(runScript("var x = mod(3, 7) ** 5; x.value.typeName"),
              runScript("(mod(3, 7) ** 5).value.typeName"));
}

}  // namespace

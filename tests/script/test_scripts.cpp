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
    for (const ScriptCase& c : cases) {
        try {
            EXPECT_EQ(runScript(c.text), c.value) << c.text;
        } catch (const xstd::XExceptionItems& e) {
            ADD_FAILURE() << c.text << ": " << e.toString();
        }
    }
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
    });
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
        // The value of a list is a copy when it came from the list's own slot.
        {"{ var q = 4; &q }", "4"},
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
    std::vector<Mod> cases = {{"%(7){ 3 + 5 }", "(3 + 5) % 7"}, {"%(7) 3 + 5", "(3 + 5) % 7"}};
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

}  // namespace

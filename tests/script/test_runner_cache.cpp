// The interpreter keeps decoded instructions and runs integer steps on the
// values where they live. These tests hold that path to the plain one that
// reads every instruction from its bytes (results, kinds and error reports
// with their positions alike), and check integer loops against Python.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "HugeVariant.h"
#include "XScript.h"
#include "XScriptRunner.h"
#include "python_ref.h"

namespace {

// "kind:value", or "error:" and the whole report (messages and positions).
std::string outcome(const std::string& text, bool cached)
{
    huge::XScriptRunner::setInstructionCache(cached);
    std::string out;
    try {
        huge::XScript script(text);
        script.compile();
        const huge::HugeVariant v = script.run(nullptr);
        out = std::string(v.typeName().c_str()) + ":" + v.toString().c_str();
    } catch (const xstd::XExceptionItems& e) {
        out = "error:" + e.toString();
    }
    huge::XScriptRunner::setInstructionCache(true);
    return out;
}

TEST(RunnerCache, DecodedPathAgreesWithTheByteReader)
{
    const char* scripts[] = {
        "var s = 0; for (var i = 0; i < 1000; i += 1) { s += i; } s",
        // sums and products that leave one limb, and come back
        "var s = 18446744073709551600; for (var i = 0; i < 40; i += 1) { s += i; } s",
        "var s = 18446744073709551615; s += 1; s -= 1; s -= 18446744073709551615; s",
        "var p = 1; for (var i = 1; i < 60; i += 1) { p *= i; } p",
        "var p = 1; for (var i = 1; i < 60; i += 1) { p *= i; } for (var i = 1; i < 60; i += 1) { p /= i; } p",
        // signs, truncating division and remainders
        "var s = 5; for (var i = 0; i < 20; i += 1) { s -= i * 3; } s",
        "var s = 0; for (var i = -7; i < 8; i += 1) { s = s * 3 + i % 4 + i / 3; } s",
        "var a = -5; var b = 3; a * b - a / b + a % b",
        // an operand that is also the destination or ax
        "var a = 7; a += a; a *= a; a", "var a = 7; a -= a; a", "var x = 2; x + x * x",
        "var a = 3; var b = a + a; b * b", "var a = 9; a = a; a", "var a = 6; a %= a; a",
        // negative zero sorts below zero and equals it
        "var z = -0; z < 0", "var z = -0; z >= 0", "var z = -0; z == 0", "0 > -0", "var z = -0; z <= 0",
        "var z = -0; z + 0",
        // comparisons of every kind in a loop, the conditions from integers
        "var n = 0; for (var i = 0; i < 30; i += 1) { if (i == 3 || i >= 27) n += 1; if (i != 5 && i <= 2) n += 10; } n",
        "var n = 0; for (var i = 9; i > 0; i -= 2) { if (i % 3) n += i; } n",
        "var s = 0; for (var i = 0; i < 50; i += 1) { if (i % 7 == 0) continue; if (i > 40) break; s += i; } s",
        // values that change kind under the loop
        "var x = 1; for (var i = 0; i < 5; i += 1) { if (i == 2) { x = 0.5; } x += 1; } x",
        "var t = 'a'; for (var i = 0; i < 3; i += 1) { t += i; } t",
        "var x = 0.5; for (var i = 0; i < 10; i += 1) { x = x * 3 - i; } x",
        "var b = 1; for (var i = 0; i < 4; i += 1) { b = i < 2; } b",
        "var a = 1; var c = a < 2; c = 5; c + a",
        "'3' < 4", "var s = ''; for (var i = 0; i < 3; i += 1) { s += ''; } s",
        // references, closures and modular values inside loops
        "var b = 1; var f = [x] { for (var i = 0; i < 3; i += 1) x += i; x }; f(&b) + b",
        "var s = 0; for (var i = 0; i < 5; i += 1) { var f = [x] x + i; s += f(10); } s",
        "%(1000003){ var p = 1; for (var i = 1; i < 100; i += 1) { p *= 12345; } p }",
        // closures called many times share their decoded body
        "var f = [n] { var s = 0; for (var i = 0; i < n; i += 1) s += i; s }; var t = 0; "
        "for (var j = 0; j < 20; j += 1) { t += f(j); } t",
        "var g = [x] [y] x * y + 1; var t = 0; for (var j = 1; j < 6; j += 1) { var h = g(j); t += h(j + 1) + h(2); } t",
        "var f = [x] iif(x > 2, x * 2, 'small'); var t = ''; for (var j = 0; j < 5; j += 1) { t += f(j); } t",
        "var f = [x] 10 / x; var t = 0; for (var j = 3; j > -2; j -= 1) { t += f(j); } t",
        // failures and their positions
        "var s = 0; for (var i = 3; i > -1; i -= 1) { s += 12 / i; } s",
        "var s = 7; for (var i = 2; i > -1; i -= 1) { s %= i; } s",
        "var s = 1; for (var i = 0; i < 3; i += 1) { s = s + f; } s",
        "var s = 1; s += x(1); s",
    };
    for (const char* text : scripts)
        EXPECT_EQ(outcome(text, true), outcome(text, false)) << text;
}

TEST(RunnerCache, IntegerLoopsMatchPython)
{
    struct Case
    {
        const char* script;
        const char* python;
    };
    const Case cases[] = {
        {"var s = 0; for (var i = 0; i < 100000; i += 1) { s += i * i; } s",
         "s = 0\nfor i in range(100000): s += i * i\nprint(s)"},
        {"var s = 18446744073709551557; for (var i = 0; i < 1000; i += 1) { s += s - i; } s",
         "s = 18446744073709551557\nfor i in range(1000): s += s - i\nprint(s)"},
        {"var p = 1; for (var i = 1; i < 300; i += 1) { p *= 1000003 + i; } p",
         "p = 1\nfor i in range(1, 300): p *= 1000003 + i\nprint(p)"},
        {"var a = 0; var b = 1; for (var i = 0; i < 500; i += 1) { var t = a + b; a = b; b = t; } a",
         "a, b = 0, 1\nfor i in range(500): a, b = b, a + b\nprint(a)"},
        {"var s = 0; for (var i = -500; i < 500; i += 3) { s -= i * 7; s += 11; } s",
         "s = 0\nfor i in range(-500, 500, 3): s -= i * 7; s += 11\nprint(s)"},
    };
    std::string py;
    for (const Case& c : cases)
        py += std::string(c.python) + "\n";
    std::istringstream want(pyref::run(py));
    for (const Case& c : cases) {
        std::string expected;
        std::getline(want, expected);
        EXPECT_EQ(outcome(c.script, true), "HugeInteger:" + expected) << c.script;
    }
}

}  // namespace

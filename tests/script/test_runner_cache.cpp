// The interpreter keeps decoded instructions and runs integer steps on the
// values where they live. These tests hold that path to the plain one that
// reads every instruction from its bytes (results, kinds and error reports
// with their positions alike), and check integer loops against Python.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "HugeVariant.h"
#include "XScript.h"
#include "XScriptEnv.h"
#include "XScriptRunner.h"
#include "python_ref.h"
#include "test_seed.h"
#include "script_test_util.h"

namespace {

// What run gives with the decoded instructions on or off: "kind:value", or
// "error:" and the whole report (messages and positions).
template <class Run>
std::string outcomeOf(Run run, bool cached)
{
    huge::XScriptRunner::setInstructionCache(cached);
    std::string out;
    try {
        const huge::HugeVariant v = run();
        out = std::string(v.typeName().c_str()) + ":" + v.toString().c_str();
    } catch (const xstd::XExceptionItems& e) {
        out = "error:" + e.toString();
    }
    huge::XScriptRunner::setInstructionCache(true);
    return out;
}

std::string outcome(const std::string& text, bool cached)
{
    return outcomeOf(
        [&text] {
            huge::XScript script(text);
            script.compile();
            return script.run(nullptr);
        },
        cached);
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
        ("var f = [n] { var s = 0; for (var i = 0; i < n; i += 1) s += i; s }; var t = 0; "
         "for (var j = 0; j < 20; j += 1) { t += f(j); } t"),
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

// An environment that answers every name with the next number and notes
// each question and each write shown to it; it refuses writes to "ro".
struct RecordingEnv : huge::XScriptEnv_base
{
    std::string log;
    int64_t next = 0;
    static std::string nameOf(const huge::XScriptExtendData& data)
    {
        // The tag-1 payload: u8 1, u16 length, the name.
        const uint8_t* p = data.data();
        return data.size() < 3 ? std::string("?") : std::string(reinterpret_cast<const char*>(p + 3), data.size() - 3);
    }
    huge::HugeVariant getExtend(huge::XScriptExtendData& data) override
    {
        log += " get " + nameOf(data);
        return huge::HugeVariant(next++);
    }
    void checkWrite(const huge::XScriptExtendData& data) override
    {
        const std::string name = nameOf(data);
        log += " write " + name;
        if (name == "ro")
            xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "test").setMess("read only: " + name));
    }
};

// What the program gives, and what the environment was asked, in order:
// twice, the second run from the instructions the first one decoded.
std::string programOutcome(const std::vector<uint8_t>& bytes, bool cached)
{
    RecordingEnv env;
    auto decoded = std::make_shared<huge::XScriptDecoded>();
    std::string out;
    for (int run = 0; run < 2; ++run) {
        out += outcomeOf(
            [&bytes, &env, &decoded] {
                huge::XScriptRunner runner(bytes, env);
                runner.shareDecoded(decoded);
                return runner.run();
            },
            cached);
        out += env.log + " | ";
        env.log.clear();
    }
    return out;
}

// Random programs of integer, comparison, move, stack, reference and jump
// instructions over literals, slots that may not exist yet, ax and external
// names (asked of the environment at every visit, written ones shown to it
// after every operand is read). Jumps only go forward to instruction starts
// (or the end), so every program ends.
TEST(RunnerCache, RandomProgramsRunAlikeBothWays)
{
    using namespace huge;
    using scripttest::Prog;
    // The integer steps come several times over, so that programs get far.
    const xop_type ops[] = {OP_MOV,     OP_MOV,      OP_MOV,       OP_ADD,      OP_ADD,      OP_DEC,    OP_MUL,
                            OP_DIV,     OP_PERCENT,  OP_EQU,       OP_NOTEQU,   OP_LESS,     OP_LESS,   OP_GREAT,
                            OP_LESSEQU, OP_GREATEQU, OP_ADD_TO,    OP_ADD_TO,   OP_DEC_TO,   OP_MUL_TO, OP_DIV_TO,
                            OP_PER_TO,  OP_PUSH,     OP_PUSH,      OP_PUSH_NULL, OP_POP,     OP_POPTO,  OP_JMP,
                            OP_JMP_TRUE, OP_JMP_FALSE, OP_NEG,     OP_NOT,      OP_REF,      OP_PUSH_REF, OP_BIT_SHL,
                            OP_POW};
    const unsigned seed = 20261214;
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 3000; ++round) {
        Prog p(static_cast<uint16_t>(5 + pick(4)));
        std::vector<int32_t> starts;
        std::vector<std::pair<int32_t, size_t>> jumps;  // offset operand place, instruction number
        const int count = 3 + pick(25);
        for (int k = 0; k < count; ++k) {
            starts.push_back(p.here());
            const xop_type op = ops[pick(sizeof ops / sizeof ops[0])];
            p.op(op);
            auto operand = [&] {
                const int r = pick(22);
                if (r < 7)
                    p.i(pick(7) - 3);
                else if (r < 9)
                    p.big((huge::HugeInteger(1) << 70) + huge::HugeInteger(pick(5) - 2));
                else if (r < 10)
                    p.t(pick(2) == 1);
                else if (r < 11)
                    p.s(pick(2) ? "a" : "");
                else if (r < 15)
                    p.var(static_cast<uint16_t>(pick(5)));
                else if (r < 17)
                    p.slot(static_cast<uint16_t>(pick(5)));
                else if (r < 20)
                    p.ax();
                else
                    p.name(pick(3) ? "n" : "ro");
            };
            if (op == OP_POPTO) {
                p.i(pick(5));
            } else if (op == OP_JMP || op == OP_JMP_TRUE || op == OP_JMP_FALSE) {
                if (op != OP_JMP)
                    operand();
                jumps.push_back({p.here(), starts.size() - 1});
                p.off(0);
            } else {
                for (int n = xopOperandCount(op); n > 0; --n)
                    operand();
            }
        }
        const int32_t end = p.here();
        for (const auto& j : jumps) {
            const size_t from = j.second + 1 + static_cast<size_t>(pick(4));
            p.patch(j.first, from < starts.size() ? starts[from] : end);
        }
        const std::string cached = programOutcome(p.bytes, true);
        const std::string plain = programOutcome(p.bytes, false);
        ASSERT_EQ(cached, plain) << "seed " << seed << ", round " << round;
    }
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

namespace {

// A script and the Python code that prints what it must give.
struct PyCase
{
    std::string script;
    std::string python;  // statements printing one line; each case runs in its own function
};

PyCase printing(const std::string& script, const std::string& expression)
{
    return {script, "print(" + expression + ")"};
}

// Runs each script both ways; each must give what its Python twin prints.
void expectBothWaysAsPython(const std::vector<PyCase>& cases)
{
    std::string py;
    for (size_t i = 0; i < cases.size(); ++i) {
        py += "def case" + std::to_string(i) + "():\n";
        std::istringstream lines(cases[i].python);
        for (std::string line; std::getline(lines, line);)
            py += "    " + line + "\n";
        py += "case" + std::to_string(i) + "()\n";
    }
    std::istringstream want(pyref::run(py));
    for (const PyCase& c : cases) {
        std::string expected;
        std::getline(want, expected);
        for (bool cached : {true, false})
            EXPECT_EQ(outcome(c.script, cached), "HugeInteger:" + expected) << c.script << (cached ? "" : " (bytes)");
    }
}

}  // namespace

// A copy of an integer shares its limbs; whatever then changes one variable
// in place (a compound assignment, the decoded path's sums into the
// register, a reference's target, a closure's variable, an argument) must
// leave every other variable as it was.
TEST(RunnerCache, SharedIntegersNeverAlias)
{
    const std::string big = "2 ** 300 + 12345";
    const std::string pyBig = "(2 ** 300 + 12345)";
    expectBothWaysAsPython({
        printing("var a = " + big + "; var b = a; a += 1; b", pyBig),
        printing("var a = " + big + "; var b = a; b -= 1; a", pyBig),
        printing("var a = " + big + "; var b = a; a *= 3; b", pyBig),
        printing("var a = " + big + "; var b = a; a = a + 1; b - a", "-1"),
        printing("var a = " + big + "; var b = a; var c = b; b += 1; a + c", "2 * " + pyBig),
        printing("var a = -(" + big + "); var b = a; a -= 1; b", "-" + pyBig),
        printing("var a = " + big + "; var b = a; for (var i = 0; i < 3; i += 1) { a += b; } b", pyBig),
        printing("var a = " + big + "; var b = a; for (var i = 0; i < 3; i += 1) { a += b; } a", "4 * " + pyBig),
        printing("var a = " + big + "; var b = a; for (var i = 0; i < 3; i += 1) { a -= 1; } b - a", "3"),
        // the register: a sum shared by a variable, then another sum into it
        printing("var a = " + big + "; var t = a + 1; var u = t; t += 5; u - a", "1"),
        printing("var a = " + big + "; var s = a; for (var i = 0; i < 10; i += 1) { s = s + i; } a", pyBig),
        printing("var a = " + big + "; var s = a; for (var i = 0; i < 10; i += 1) { var t = s + a; s = t; } s",
                 "11 * " + pyBig),
        // self assignment, and one-limb values beside long ones
        printing("var a = " + big + "; a = a; a += 1; a", pyBig + " + 1"),
        printing("var a = 5; var b = a; a += 1; b * 10 + a", "56"),
        printing("var a = " + big + "; var b = 7; b = a; b += 1; a", pyBig),
        // "y = &x" stores x's value; a reference argument reaches x itself
        printing("var x = " + big + "; var z = x; var y = 0; y = &x; y += 1; z + x", "2 * " + pyBig),
        printing("var x = " + big + "; var z = x; var g = [r] { r += 1; r }; g(&x); z", pyBig),
        // closures' variables and arguments are copies
        printing("var x = " + big + "; var f = [] x; x += 1; f()", pyBig),
        printing("var x = " + big + "; var f = [] { x += 1; x }; f(); x", pyBig),
        printing("var x = " + big + "; var g = [r] { r += 1; r }; g(x); x", pyBig),
        printing("var x = " + big + "; var g = [r] { r += 1; r }; g(&x); x", pyBig + " + 1"),
        // the modulus context
        printing("var a = " + big + "; var b = a; %(1000003) { b = b * 2; }; a", pyBig),
        printing("var a = " + big + "; var b = a; %(1000003) { b = b * 2; }; b.value", "2 * " + pyBig + " % 1000003"),
    });
}

// Random programs of assignments, sums and differences in place and into
// fresh values over four variables of 1, 2, 8 and 64 limbs, repeated in a
// loop so that values are shared in every state: the same as Python's.
TEST(RunnerCache, RandomAssignmentsMatchPython)
{
    const uint64_t seed = testseed::testSeed("RunnerCache.RandomAssignmentsMatchPython");
    std::mt19937_64 rng(seed);
    const char* const names[] = {"a", "b", "c", "d"};
    const int sizes[] = {1, 2, 8, 64};
    std::vector<PyCase> cases;
    for (int round = 0; round < 24; ++round) {
        std::string script, python;
        for (const char* name : names) {
            const std::string value = "2 ** " + std::to_string(64 * sizes[rng() % 4] - 1 - rng() % 60) + " - " +
                                      std::to_string(rng() % 1000000);
            script += std::string("var ") + name + " = " + value + "; ";
            python += std::string(name) + " = " + value + "\n";
        }
        script += "var t = 0; for (var i = 0; i < 3; i += 1) { ";
        python += "for i in range(3):\n";
        for (int k = 0; k < 8; ++k) {
            const std::string x = names[rng() % 4], y = names[rng() % 4];
            std::vector<std::string> stmts;
            switch (rng() % 6) {
            case 0: stmts = {x + " = " + y}; break;
            case 1: stmts = {x + " += " + y}; break;
            case 2: stmts = {x + " -= " + y}; break;
            case 3: stmts = {x + " = " + x + " + " + y}; break;
            case 4: stmts = {x + " = " + y + " - " + x}; break;
            default: stmts = {"t = " + x + " + " + y, x + " = " + y, y + " = t"}; break;
            }
            for (const std::string& st : stmts) {
                script += st + "; ";
                python += "    " + st + "\n";
            }
        }
        script += "} ((a * 7 + b) * 7 + c) * 7 + d";
        python += "print(((a * 7 + b) * 7 + c) * 7 + d)";
        cases.push_back({script, python});
    }
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    expectBothWaysAsPython(cases);
}

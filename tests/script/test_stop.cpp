// Stopping a running script: loops, calls and the long built-ins count their
// work, the hook turns at the first poll of a calculation, and a stop it
// requests ends the run with the report "calculation cancelled" from inside
// the loop or the built-in that was running.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "HugeVariant.h"
#include "XCancel.h"
#include "XScriptEnv.h"
#include "XScriptRunner.h"
#include "compiler_test_util.h"
#include "script_test_util.h"
#include "stop_request.h"

namespace {

struct StopCase
{
    const char* name;
    const char* text;
};

class StopRequest : public ::testing::Test
{
protected:
    void SetUp() override { xstd::XCancel::clear(); }
    void TearDown() override
    {
        xstd::XCancel::setHook(xstd::XCancel::Hook());
        xstd::XCancel::clear();
    }
};

huge::HugeVariant run(const std::string& text)
{
    huge::XScript script(text);
    script.compile();
    return script.run(nullptr);
}

// Scripts that run for hours or for ever unless stopped, and finite ones
// whose work lies inside one built-in call (the interpreter itself counts a
// few units before the call): only a check inside the built-in stops those.
const StopCase kLongRuns[] = {
    {"endless counting loop", "for (var i = 0; true; i += 1) { }; 1"},
    {"endless loop of big products", "var x = 3; for (var i = 0; true; i += 1) { x = x * x % (2 ** 521 - 1) }; x"},
    {"tree recursion through a closure", "var f = [g, n] { if (n < 2) return n; return g(g, n - 1) + g(g, n - 2); }; f(f, 60)"},
    {"factorial of 20,000", "var n = 20000; n.factorial()"},
    {"modular power with a huge exponent", "mod(3, 2 ** 4001 + 1) ** (3 ** 100000)"},
    {"power of one with a huge exponent", "1 ** (10 ** 100000)"},
    {"factoring a product of two 100-bit primes",
     "((2 ** 100 - 15) * (2 ** 100 + 277)).factors()"},
};

TEST_F(StopRequest, AHookRequestEndsEveryLongRun)
{
    for (const StopCase& c : kLongRuns) {
        SCOPED_TRACE(c.name);
        StopAtFirstTurn stop;
        const xstd::XExceptionItems report = scripttest::reportOf([&] { run(c.text); });
        EXPECT_TRUE(xstd::XCancel::isCancellation(report)) << report.what();
        EXPECT_EQ(report.mess(), xstd::XCancel::kMessage);
        EXPECT_EQ(stop.turns, 1);
    }
}

// Code without a loop runs each instruction once, but a line of them can be
// long: half a million additions (a text of a million characters), twenty
// thousand calls, a thousand products of long numbers. The interpreter
// looks at the stop request as it goes through them, in a first run (which
// decodes them) and in a later one that runs them from what the first
// decoded (a shared script's next cell, a closure's next call).
TEST_F(StopRequest, AHookRequestEndsALongRunOfCodeWithoutALoop)
{
    auto line = [](const std::string& term, int n) {
        std::string s = term;
        for (int i = 1; i < n; ++i)
            s += "+" + term;
        return s;
    };
    const struct
    {
        const char* name;
        std::string text;
        bool again;  // also stopped when run again from the decoded instructions
    } cases[] = {
        {"half a million additions", line("1", 500001), false},
        {"twenty thousand calls", line("sqrt(2.0)", 20000), true},
        {"a thousand products of numbers of 3,000 digits", "var x = 7 ** 3500; " + line("x * x", 1000), true},
    };
    huge::XScriptEnv_base env;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        huge::XScript script(c.text);
        script.compile();
        for (const bool again : {false, true}) {
            if (again && !c.again)
                continue;
            SCOPED_TRACE(again ? "run again" : "first run");
            const auto decoded = std::make_shared<huge::XScriptDecoded>();
            if (again) {
                huge::XScriptRunner whole(script.program(), env);
                whole.shareDecoded(decoded);
                whole.execute();
            }
            huge::XScriptRunner runner(script.program(), env);
            runner.shareDecoded(decoded);
            StopAtFirstTurn stop;
            const xstd::XExceptionItems report = scripttest::reportOf([&] { runner.execute(); });
            EXPECT_TRUE(xstd::XCancel::isCancellation(report)) << report.what();
            EXPECT_EQ(stop.turns, 1);
        }
    }
}

// A compile counts its tokens only where it is asked to: then a stop ends
// it with the report "calculation cancelled" at the place it reached, also
// inside a Passing scope (a document being read, which keeps the rest of
// the text uncompiled). Asked nothing, it neither turns nor stops.
TEST_F(StopRequest, ACompileLooksAtTheStopOnlyWhereItIsAsked)
{
    std::string text = "1";
    for (int i = 0; i < 500000; ++i)
        text += "+1";
    struct Case
    {
        const char* what;
        bool check, passing;
        bool stops;
        int turns;  // the hook's turns (passing: at least)
    };
    const Case cases[] = {
        {"not asked", false, false, false, 0},
        {"asked", true, false, true, 1},
        {"asked while passing", true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        huge::XScript script(text);
        script.setStopCheck(c.check);
        int turns = 0;
        bool compiled = false;
        {
            StopAtFirstTurn stop;
            std::optional<xstd::XCancel::Passing> passing;
            if (c.passing)
                passing.emplace();
            try {
                script.compile();
                compiled = true;
            } catch (const xstd::XExceptionItems& report) {
                EXPECT_EQ(report.mess(), xstd::XCancel::kMessage) << report.what();
                const int64_t at = report.items().back().getExtendInt("scriptPos");
                EXPECT_GT(at, 0);
                EXPECT_LT(at, static_cast<int64_t>(text.size()));
            }
            // A stop taken while passing waits for the code that may stop.
            EXPECT_EQ(xstd::XCancel::requested(), c.turns > 0);
            turns = stop.turns;
        }
        EXPECT_EQ(turns, c.turns);
        EXPECT_EQ(compiled, !c.stops);
        if (compiled) {
            EXPECT_EQ(script.run(nullptr).toString(), "500001");
        }
    }
}

TEST_F(StopRequest, ARequestStaysUntilClearedAndEveryRunFailsAtOnce)
{
    xstd::XCancel::request();
    for (const char* text : {"1 + 2", "var s = 0; for (var i = 0; i < 10; i += 1) s += i; s"}) {
        const xstd::XExceptionItems report = scripttest::reportOf([&] { run(text); });
        EXPECT_TRUE(xstd::XCancel::isCancellation(report)) << text;
    }
    xstd::XCancel::clear();
    EXPECT_EQ(run("var s = 0; for (var i = 0; i < 100000; i += 1) s += i; s").toString(), "4999950000");
}

TEST_F(StopRequest, AHookThatDoesNotAskLetsTheRunFinish)
{
    // The hook turns at a calculation's first poll and then at most every
    // kPollMillis: a run of some milliseconds sees it turn, and its result
    // is what it would have been without it.
    int turns = 0;
    xstd::XCancel::setHook([&turns] { ++turns; });
    EXPECT_EQ(run("var s = 0; for (var i = 0; i < 1000000; i += 1) s += i; s").toString(), "499999500000");
    EXPECT_GE(turns, 1);
    // 40! from Python's math.factorial(40).
    EXPECT_EQ(run("var n = 40; n.factorial()").toString(), "815915283247897734345611269596115894272000000000");
}

TEST_F(StopRequest, OnlyTheStopIsTakenForACancellation)
{
    xstd::XExceptionItems other;
    other.append(xstd::XExceptionItem(XSOURCE_LOCATION, "cell").setMess("div with zero"));
    EXPECT_FALSE(xstd::XCancel::isCancellation(other));
    EXPECT_FALSE(xstd::XCancel::isCancellation(std::runtime_error("calculation")));
    EXPECT_TRUE(xstd::XCancel::isCancellation(xstd::XCancelled()));
}

}  // namespace

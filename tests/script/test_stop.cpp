// Stopping a running script: loops, calls and the long built-ins count their
// work, the hook turns at the first poll of a calculation, and a stop it
// requests ends the run with the report "calculation cancelled" from inside
// the loop or the built-in that was running.

#include <gtest/gtest.h>

#include <string>

#include "HugeVariant.h"
#include "XCancel.h"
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

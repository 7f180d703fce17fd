// The timing profiler's lines, on a clock the test moves by hand.

#include "XProfiler.h"

#include <gtest/gtest.h>

#include <sstream>

using xstd::XTime;

namespace {
const std::string kRule = ": -----------------------------------------------------";
}

TEST(Profiler, LinesOnAManualClock)
{
    std::ostringstream out;
    int64_t ms = 1700000000123; // the clock the profiler reads, in milliseconds
    // Captures ms by reference, so each later change of ms moves the profiler's time; one
    // millisecond is 10000 ticks.
    auto clock = [&ms] { return XTime::fromTicks(ms * 10000); };
    {
        XTimeProfiler p("load", 0, out, clock);
        EXPECT_EQ(out.str(), "\nload" + kRule + "\nstart: load\n");
        out.str("");
        EXPECT_EQ(p.stop(), 0);
        EXPECT_EQ(out.str(), "stop: load time: ms:0, s:0\nload" + kRule + "\n");
        out.str("");

        p.start("work", 1000);
        ms += 2000;
        EXPECT_EQ(p.report("phase 1"), 2000);
        // Cuts off the lines start printed. The last figure is the 1000 given to start divided by
        // the seconds, 1000 / 2 = 500.
        EXPECT_EQ(out.str().substr(out.str().find("phase")), "phase 1: work time: ms:2000, s:2, times: 500\n");
        out.str("");
        ms += 1500;
        EXPECT_EQ(p.elapsed(), 3500);
        EXPECT_EQ(p.report(), 3500); // report changes nothing
        EXPECT_EQ(out.str(), "report: work time: ms:3500, s:3.5, times: 285.714\n");
        out.str("");

        p.reset();
        EXPECT_EQ(out.str(), "reset: work ms: 1700000003623, s: 1700000003\n");
        out.str("");
        // No time has passed since reset, so 1000 is divided by zero and prints inf.
        EXPECT_EQ(p.report(), 0);
        EXPECT_EQ(out.str(), "report: work time: ms:0, s:0, times: inf\n");
        out.str("");
        ms += 7;
    }
    // The end line is written as p leaves its block, and counts only the 7 ms since reset.
    EXPECT_EQ(out.str(), "end: work time: ms:7, s:0.007, times: 142857\nwork" + kRule + "\n");
}

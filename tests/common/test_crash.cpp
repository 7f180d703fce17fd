// The crash reporter, in child processes: the crash text on standard error,
// the viewer started with it, and the process ended by the signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "XCrashReport.h"

namespace {

// Faults are made at run time through values the compiler cannot see.
volatile uintptr_t g_address;
volatile int g_sink;

__attribute__((noinline)) void writeTo(uintptr_t address)
{
    g_address = address;
    *reinterpret_cast<volatile int*>(g_address) = 1;
}

void throwBoom() { throw std::runtime_error("boom"); }
void (*volatile g_thrower)() = throwBoom;

void throwFromNoexcept() noexcept { g_thrower(); }

std::string tempPath(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name + "." + std::to_string(getpid());
}

} // namespace

TEST(CrashReport, SegfaultWritesTheFourNumbersInOrder)
{
    EXPECT_EXIT(
        {
            xstd::installCrashReporter("", nullptr);
            writeTo(0x10);
        },
        testing::KilledBySignal(SIGSEGV),
        "系统捕捉到一个异常\n\terrCode: c0000005\n\terrAddr: 10\n\terrFlag: 1\n\terrPara: 0\n");
}

#if defined(__x86_64__) || defined(__i386__)
// The processor's own division, which traps on a zero divisor (a division
// in C++ would be undefined and may be left out).
int divide(int a, int b)
{
    int q;
    asm volatile("cltd\n\tidivl %2" : "=a"(q) : "0"(a), "r"(b) : "edx", "cc");
    return q;
}

TEST(CrashReport, IntegerDivisionByZeroHasItsOwnCode)
{
    EXPECT_EXIT(
        {
            xstd::installCrashReporter("", nullptr);
            g_sink = divide(1, 0);
        },
        testing::KilledBySignal(SIGFPE), "errCode: c0000094\n\terrAddr: [0-9a-f]+\n\terrFlag: 1\n\terrPara: 0");
}
#endif

TEST(CrashReport, TerminateNamesTheExceptionAndShowsItInProcess)
{
    EXPECT_EXIT(
        {
            xstd::installCrashReporter("", [](const std::string& text) {
                std::fprintf(stderr, "shown: %zu bytes\n", text.size());
                return true;
            });
            throwFromNoexcept();
        },
        testing::KilledBySignal(SIGABRT), "errCode: c0000409\n.*uncaught exception: boom\nshown: [0-9]+ bytes");
}

TEST(CrashReport, TheViewerGetsTheTextAfterASignal)
{
    const std::string viewer = tempPath("norik-crash-viewer");
    const std::string out = tempPath("norik-crash-text");
    {
        std::ofstream script(viewer);
        script << "#!/bin/sh\nprintf '%s' \"$NORIK_CRASH_REPORT\" > '" << out << "'\n";
    }
    chmod(viewer.c_str(), 0700);
    std::remove(out.c_str());
    EXPECT_EXIT(
        {
            xstd::installCrashReporter(viewer, nullptr);
            writeTo(0x20);
        },
        testing::KilledBySignal(SIGSEGV), "errAddr: 20");
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    EXPECT_EQ(text.str(), "系统捕捉到一个异常\n\terrCode: c0000005\n\terrAddr: 20\n\terrFlag: 1\n\terrPara: 0");
    std::remove(viewer.c_str());
    std::remove(out.c_str());
}

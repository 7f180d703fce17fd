#pragma once
// The crash reporter: the last resort when the program faults (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) or a C++ exception reaches
// std::terminate.
//
// It writes the crash text to standard error first: a window cannot safely
// open inside a signal handler (the heap or the toolkit may be half-way
// through a change). Then it shows the text where that is safe:
//  - after a signal, in a new process: the viewer program is started with
//    the text in the environment variable kCrashReportVariable (only
//    async-signal-safe calls are made on the way), and the handler waits
//    for it to end;
//  - after std::terminate (an ordinary call on the thread that threw), through
//    the in-process hook, which answers false when it cannot show a window
//    there; then the viewer is started as after a signal.
// Last the process ends: a signal is raised again with its default action,
// a terminate ends in abort() with SIGABRT back at its default action.
//
// Process-wide state: one reporter per process, installed once from main.

#include <cstdint>
#include <string>

namespace xstd {

// The environment variable through which the crash viewer gets its text.
extern const char kCrashReportVariable[];

// The four numbers of a crash, as the text shows them.
struct XCrashInfo
{
    uint32_t code = 0;    // Windows-style exception code (c0000005 for an access violation)
    uint64_t address = 0; // the fault address (si_addr)
    uint32_t flags = 0;   // the signal's si_code
    uint32_t params = 0;  // always 0 here
};

// The Windows-style exception code of a signal and its si_code.
uint32_t crashCode(int signal, int siCode);

// "系统捕捉到一个异常\n\terrCode: c0000005\n\terrAddr: 10\n\terrFlag: 1\n\terrPara: 0":
// each number in lower-case hexadecimal without prefix or leading zeros, no
// final line break.
std::string crashText(const XCrashInfo& info);

// In-process display of a crash text; answers whether it was shown.
typedef bool (*XCrashShow)(const std::string& text);

// Installs the signal handlers (on an alternate stack, so that a stack
// overflow is reported too) and the terminate handler. viewer: the program to
// start with the text (empty: none); show: the in-process display used after
// std::terminate (null: none). A second call replaces the settings.
void installCrashReporter(const std::string& viewer, XCrashShow show);

} // namespace xstd

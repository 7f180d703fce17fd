// Linux crash reporter: signal handlers and a terminate handler.
//
// Everything that runs inside a signal handler is async-signal-safe: the text
// is formatted by hand into static buffers, written with write(2), and the
// viewer is started with _Fork/execve. The buffers are static because the
// heap may be the thing that broke.

#include "XCrashReport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace xstd {

const char kCrashReportVariable[] = "NORIK_CRASH_REPORT";

namespace {

// The signals that end the program and are reported.
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct Settings
{
    char viewer[4096] = {};
    XCrashShow show = nullptr;
};

Settings g_settings;
volatile sig_atomic_t g_entered = 0;
char g_text[8192];
char g_envEntry[sizeof g_text + sizeof kCrashReportVariable + 1];
char* g_envp[4096];
alignas(16) char g_altStack[64 * 1024];

// Appends up to the capacity (one byte kept for the terminator); answers the new length.
size_t put(char* out, size_t cap, size_t n, const char* s)
{
    while (*s && n + 1 < cap)
        out[n++] = *s++;
    out[n] = '\0';
    return n;
}

size_t putHex(char* out, size_t cap, size_t n, uint64_t v)
{
    char digits[17];
    int k = 0;
    do {
        digits[k++] = "0123456789abcdef"[v & 15];
        v >>= 4;
    } while (v);
    char text[17];
    for (int i = 0; i < k; ++i)
        text[i] = digits[k - 1 - i];
    text[k] = '\0';
    return put(out, cap, n, text);
}

size_t formatCrash(char* out, size_t cap, const XCrashInfo& info)
{
    size_t n = put(out, cap, 0, "\xe7\xb3\xbb\xe7\xbb\x9f\xe6\x8d\x95\xe6\x8d\x89\xe5\x88\xb0\xe4\xb8\x80\xe4\xb8\xaa\xe5\xbc\x82\xe5\xb8\xb8\n"); // 系统捕捉到一个异常
    n = putHex(out, cap, put(out, cap, n, "\terrCode: "), info.code);
    n = putHex(out, cap, put(out, cap, n, "\n\terrAddr: "), info.address);
    n = putHex(out, cap, put(out, cap, n, "\n\terrFlag: "), info.flags);
    return putHex(out, cap, put(out, cap, n, "\n\terrPara: "), info.params);
}

void writeAll(const char* text, size_t n)
{
    while (n > 0) {
        ssize_t w = write(STDERR_FILENO, text, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        text += w;
        n -= static_cast<size_t>(w);
    }
}

pid_t forkForViewer()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    return _Fork(); // runs no fork handlers, so it is safe inside a signal handler
#else
    return fork();
#endif
}

// Starts the viewer with the text in its environment and waits for it.
void runViewer(const char* text)
{
    if (g_settings.viewer[0] == '\0')
        return;
    size_t n = put(g_envEntry, sizeof g_envEntry, 0, kCrashReportVariable);
    n = put(g_envEntry, sizeof g_envEntry, n, "=");
    put(g_envEntry, sizeof g_envEntry, n, text);
    size_t count = 0;
    const size_t nameLength = sizeof kCrashReportVariable - 1;
    for (char** e = environ; e && *e && count + 2 < sizeof g_envp / sizeof g_envp[0]; ++e)
        if (!(std::strncmp(*e, kCrashReportVariable, nameLength) == 0 && (*e)[nameLength] == '='))
            g_envp[count++] = *e;
    g_envp[count++] = g_envEntry;
    g_envp[count] = nullptr;
    char* argv[] = {g_settings.viewer, nullptr};
    pid_t pid = forkForViewer();
    if (pid == 0) {
        execve(g_settings.viewer, argv, g_envp);
        _exit(127);
    }
    if (pid > 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

void onSignal(int sig, siginfo_t* si, void*)
{
    // A fault inside the report itself: end at once with the default action.
    if (g_entered) {
        std::signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    g_entered = 1;
    XCrashInfo info;
    info.code = crashCode(sig, si ? si->si_code : 0);
    info.address = si ? reinterpret_cast<uintptr_t>(si->si_addr) : 0;
    info.flags = si ? static_cast<uint32_t>(si->si_code) : 0;
    size_t n = formatCrash(g_text, sizeof g_text, info);
    writeAll(g_text, n);
    writeAll("\n", 1);
    runViewer(g_text);
    // SA_RESETHAND put the default action back; the signal is blocked while
    // this handler runs, so it is delivered, and ends the process, on return.
    // A fault that returns runs its instruction again and ends it the same way.
    raise(sig);
}

// The exception that reached std::terminate, as a line of text.
std::string currentExceptionText()
{
    std::exception_ptr p = std::current_exception();
    if (!p)
        return "std::terminate called without an active exception";
    try {
        std::rethrow_exception(p);
    } catch (const std::exception& e) {
        return std::string("uncaught exception: ") + e.what();
    } catch (...) {
        return "uncaught exception of an unknown type";
    }
}

[[noreturn]] void onTerminate()
{
    std::signal(SIGABRT, SIG_DFL);
    if (!g_entered) {
        g_entered = 1;
        XCrashInfo info;
        info.code = crashCode(SIGABRT, 0);
        std::string text = crashText(info) + "\n" + currentExceptionText();
        writeAll(text.data(), text.size());
        writeAll("\n", 1);
        if (!(g_settings.show && g_settings.show(text)))
            runViewer(text.c_str());
    }
    std::abort();
}

} // namespace

uint32_t crashCode(int signal, int siCode)
{
    switch (signal) {
    case SIGSEGV:
        return 0xc0000005; // access violation
    case SIGBUS:
        return siCode == BUS_ADRALN ? 0x80000002 : 0xc0000006; // misalignment, in-page error
    case SIGILL:
        return siCode == ILL_PRVOPC || siCode == ILL_PRVREG ? 0xc0000096 : 0xc000001d;
    case SIGABRT:
        return 0xc0000409; // the fast-fail code that abort() raises there
    case SIGFPE:
        switch (siCode) {
        case FPE_INTDIV: return 0xc0000094;
        case FPE_INTOVF: return 0xc0000095;
        case FPE_FLTDIV: return 0xc000008e;
        case FPE_FLTOVF: return 0xc0000091;
        case FPE_FLTUND: return 0xc0000093;
        case FPE_FLTRES: return 0xc000008f;
        case FPE_FLTSUB: return 0xc000008c;
        default: return 0xc0000090; // invalid operation
        }
    default:
        return 0;
    }
}

std::string crashText(const XCrashInfo& info)
{
    char text[256];
    size_t n = formatCrash(text, sizeof text, info);
    return std::string(text, n);
}

void installCrashReporter(const std::string& viewer, XCrashShow show)
{
    put(g_settings.viewer, sizeof g_settings.viewer, 0, viewer.size() < sizeof g_settings.viewer ? viewer.c_str() : "");
    g_settings.show = show;

    stack_t ss = {};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    sigaltstack(&ss, nullptr);

    struct sigaction sa = {};
    sa.sa_sigaction = onSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals)
        sigaction(sig, &sa, nullptr);
    std::set_terminate(onTerminate);
}

} // namespace xstd

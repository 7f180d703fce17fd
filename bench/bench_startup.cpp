// Start-up time of the program: from starting the process to its main window
// shown on the X display, beside the float tables (initHugeTables(64)) alone,
// which start-up builds on the way. Run it under Xvfb:
//
//   xvfb-run -a build/bench/bench/bench_startup [path of norik]
//
// The window is found with xdotool (visible, named "norik", as wide as the
// main window), polled every few milliseconds; the figure includes that
// polling's granularity. Target: under 0.5 s.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "HugeFloat.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

bool mainWindowShown()
{
    const std::string ids = run("xdotool search --onlyvisible --name '^norik$' 2>/dev/null");
    size_t pos = 0;
    while (pos < ids.size()) {
        size_t end = ids.find('\n', pos);
        std::string id = ids.substr(pos, end - pos);
        pos = end == std::string::npos ? ids.size() : end + 1;
        if (id.empty())
            continue;
        std::string geometry = run("xdotool getwindowgeometry --shell " + id + " 2>/dev/null");
        size_t w = geometry.find("WIDTH=");
        if (w != std::string::npos && std::atoi(geometry.c_str() + w + 6) >= 1000)
            return true;
    }
    return false;
}

// One start of the program; answers the milliseconds to its shown main window (-1 on failure).
double timeOneStart(const std::string& exe, const std::string& appData)
{
    const Clock::time_point t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("APPDATA", appData.c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        freopen("/dev/null", "w", stderr);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    double ms = -1;
    while (msSince(t0) < 20000) {
        if (mainWindowShown()) {
            ms = msSince(t0);
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return -1;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef NORIK_EXE
    std::string exe = argc > 1 ? argv[1] : NORIK_EXE;
#else
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup <path of norik>\n");
        return 2;
    }
    std::string exe = argv[1];
#endif
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_startup needs an X display: run it under xvfb-run\n");
        return 2;
    }

    const Clock::time_point t0 = Clock::now();
    huge::initHugeTables(64);
    const double tables = msSince(t0);

    char dir[] = "/tmp/norik-bench-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    std::vector<double> starts;
    for (int i = 0; i < 7; ++i) {
        double ms = timeOneStart(exe, dir);
        if (ms < 0) {
            std::fprintf(stderr, "norik did not show its window\n");
            return 1;
        }
        starts.push_back(ms);
    }
    run(std::string("rm -rf ") + dir);
    std::sort(starts.begin(), starts.end());
    std::printf("initHugeTables(64) alone:            %8.1f ms\n", tables);
    std::printf("start to shown main window (median): %8.1f ms   (best %.1f, worst %.1f, %zu runs)\n",
                starts[starts.size() / 2], starts.front(), starts.back(), starts.size());
    std::printf("target: under 500 ms\n");
    return 0;
}

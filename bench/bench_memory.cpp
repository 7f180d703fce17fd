// Peak memory of scripts whose numbers grow, beside PARI/GP computing the
// same in the same run. Each case runs in a fresh process (this program
// started again with "--run N", or gp), and the peak resident set of that
// process is read from wait4(). Both sides print their result modulo a
// prime, so the table also shows that they computed the same number.
//
//   bench_memory            the table: peak MB and processor seconds, ours and gp
//   bench_memory --run N    case N in this process (used by the table)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "HugeVariant.h"
#include "XScript.h"

namespace {

struct MemoryCase
{
    const char* name;
    const char* ours;
    const char* gp;
};

const MemoryCase kCases[] = {
    {"fibonacci(200000), loop",
     "var a = 0; var b = 1; for (var i = 0; i < 200000; i += 1) { var t = a + b; a = b; b = t; } a % 1000000007",
     "a=0;b=1;for(i=1,200000,t=a+b;a=b;b=t);print(a%1000000007)"},
    {"factorial(20000), loop",
     "var f = 1; for (var i = 1; i <= 20000; i += 1) { f *= i; } f % 1000000007",
     "f=1;for(i=1,20000,f*=i);print(f%1000000007)"},
    {"factorial(20000), built-in",
     "(20000).factorial % 1000000007",
     "print(20000!%1000000007)"},
};

struct RunResult
{
    std::string out;
    double seconds = 0;
    long peakKb = 0;
    bool ok = false;
};

// Starts argv with stdin from `input` (may be empty) and returns its output,
// processor time (user and system, so that a busy machine skews it less
// than wall time) and peak resident set.
RunResult runProcess(const char* const* argv, const std::string& input)
{
    RunResult r;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0)
        std::perror("write");
    close(in[1]);
    char buf[4096];
    ssize_t k;
    while ((k = read(out[0], buf, sizeof buf)) > 0)
        r.out.append(buf, static_cast<size_t>(k));
    close(out[0]);
    int status = 0;
    struct rusage ru;
    if (wait4(pid, &status, 0, &ru) == pid) {
        r.seconds = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + 1e-6 * (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
        r.peakKb = ru.ru_maxrss;
        r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == ' '))
        r.out.pop_back();
    return r;
}

int runCase(int i)
{
    try {
        huge::XScript script(kCases[i].ours);
        script.compile();
        huge::HugeVariant v = script.run(nullptr);
        std::printf("%s\n", v.toString().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--run") == 0)
        return runCase(std::atoi(argv[2]));

    std::string self = "/proc/self/exe";
    char path[4096];
    ssize_t n = readlink(self.c_str(), path, sizeof path - 1);
    if (n > 0) {
        path[n] = 0;
        self = path;
    }
    const char* gpArgv[] = {"gp", "-q", "-f", nullptr};
    const RunResult gpIdle = runProcess(gpArgv, "print(1)\n");
    std::printf("%-28s %9s %9s %7s %8s %8s  %s\n", "case", "ours MB", "gp MB", "ratio", "ours cpu", "gp cpu", "results");
    for (int i = 0; i < static_cast<int>(sizeof kCases / sizeof kCases[0]); ++i) {
        const std::string arg = std::to_string(i);
        const char* oursArgv[] = {self.c_str(), "--run", arg.c_str(), nullptr};
        const RunResult ours = runProcess(oursArgv, "");
        const RunResult gp = runProcess(gpArgv, std::string(kCases[i].gp) + "\n");
        std::printf("%-28s %9.1f %9.1f %7.2f %8.2f %8.2f  %s %s %s\n", kCases[i].name, ours.peakKb / 1024.0,
                    gp.peakKb / 1024.0, gp.peakKb ? double(ours.peakKb) / gp.peakKb : 0.0, ours.seconds,
                    gp.seconds, ours.out.c_str(), ours.out == gp.out ? "==" : "!=", gp.out.c_str());
    }
    std::printf("(gp printing 1 alone peaks at %.1f MB; ours idle is this program's own size)\n",
                gpIdle.peakKb / 1024.0);
    return 0;
}

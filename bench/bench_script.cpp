// Script compiler and loop benchmarks. Compile time of a 200-token formula;
// compile and run time of a decimal literal of 150,000 and 400,000 digits
// beside Python's int() of its text (counter "vs_python");
// run time of a plain counting loop, of a loop of big-integer products and
// of the Fibonacci loop (200,000 steps of sums and assignments of numbers
// that grow to 2,170 limbs), each beside Python 3 running the same loop
// (counter "vs_python": our best time divided by Python's best, below 1
// means faster), the Fibonacci loop also beside PARI/GP (counter "vs_gp",
// target at most 1), and the first two beside the same
// interpreter built without its stop check (counter "check_cost_pct": how
// many percent longer our best run takes than the unchecked one's best, in
// thread CPU time, the two taken in turns; target under 1). Two programs
// differ also in where their code lies, which moves such short loops by a
// few percent either way; callgrind's count of instructions ("--loop" mode
// under valgrind, see bench/README.md) gives the check's own cost exactly.
//
// Built a second time as bench_script_unchecked (NORIK_BENCH_UNCHECKED),
// over the interpreter without the check. Both answer "--loop <loop>
// <runs>" with the best of that many runs of the loop, in seconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <time.h>

#include "HugeVariant.h"
#include "XScript.h"

namespace {

struct Loop
{
    const char* name;
    const char* script;
    const char* python;
    const char* gp;  // the loop in GP, or null
};

const Loop kLoops[] = {
    {"plain", "var s = 0; for (var i = 0; i < 1000000; i += 1) { s += i; } s", "s = 0\nfor i in range(1000000): s += i",
     nullptr},
    {"product", "var p = 1; for (var i = 1; i < 3000; i += 1) { p *= 1000003 + i; } p",
     "p = 1\nfor i in range(1, 3000): p *= 1000003 + i", nullptr},
    {"fibonacci", "var a = 0; var b = 1; for (var i = 0; i < 200000; i += 1) { var t = a + b; a = b; b = t; } a",
     "p, q = 0, 1\nfor i in range(200000):\n    u = p + q; p = q; q = u",  // the timing loop uses b, r and t
     "a=0;b=1;for(i=1,200000,t=a+b;a=b;b=t)"},
};

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The best of `runs` runs of the compiled loop, in thread CPU seconds (a
// busy machine takes the processor away, not the work), after one run that
// warms the caches and the limb pool.
double bestOf(huge::XScript& compiled, int runs)
{
    benchmark::DoNotOptimize(compiled.run(nullptr));
    double best = 1e9;
    for (int r = 0; r < runs; ++r) {
        const double t0 = threadSeconds();
        huge::HugeVariant v = compiled.run(nullptr);
        benchmark::DoNotOptimize(v);
        best = std::min(best, threadSeconds() - t0);
    }
    return best;
}

#ifndef NORIK_BENCH_UNCHECKED

// A formula of 200 tokens (the declarations included).
std::string formula200()
{
    std::string s = "var x = 3; var y = 5; ";  // 10 tokens
    for (int i = 0; i < 18; ++i)               // 10 tokens each
        s += "(x * " + std::to_string(i + 2) + " + y) % 1000003 + ";
    return s + "x * 7 - y / 2 % 3 + y";        // 10 tokens
}

void BM_CompileFormula200(benchmark::State& state)
{
    const std::string text = formula200();
    huge::XScriptDecoder lexer(text);
    int tokens = 0;
    while (lexer.next().type != XTokenType::Null)
        ++tokens;
    state.counters["tokens"] = tokens;
    for (auto _ : state) {
        huge::XScript script(text);
        script.compile();
        benchmark::DoNotOptimize(script.program().data());
    }
}
BENCHMARK(BM_CompileFormula200)->Unit(benchmark::kMicrosecond);

// The number of seconds a command prints; 0 when it prints none.
double commandSeconds(const std::string& cmd)
{
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return 0;
    double s = 0;
    if (std::fscanf(p, "%lf", &s) != 1)
        s = 0;
    pclose(p);
    return s;
}

// Seconds Python 3 takes for the loop text at best of five runs, timed
// inside Python (start-up excluded).
double pythonSeconds(const std::string& code)
{
    std::string indented;
    for (char c : code) {
        indented += c;
        if (c == '\n')
            indented += "    ";
    }
    return commandSeconds("python3 -c \"import time\nb=1e9\nfor r in range(5):\n    t=time.perf_counter()\n    " +
                          indented + "\n    b=min(b,time.perf_counter()-t)\nprint(b)\"");
}

// A decimal literal of n digits, none of them in a pattern the reading
// could take a short cut through.
std::string literalDigits(size_t n)
{
    std::string s = "9";
    uint64_t x = 88172645463325252ull;  // xorshift
    while (s.size() < n) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        s += static_cast<char>('0' + x % 10);
    }
    return s;
}

// Compiling and running a decimal literal of n digits (one operand holds
// about 157,800; a longer one is built from parts), beside Python's int()
// of the same text (counter "vs_python": our best over Python's best).
void BM_LongLiteral(benchmark::State& state)
{
    const std::string digits = literalDigits(static_cast<size_t>(state.range(0)));
    double best = 1e9;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        huge::XScript script(digits);
        script.compile();
        huge::HugeVariant v = script.run(nullptr);
        benchmark::DoNotOptimize(v);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "norik_bench_literal.txt";
    if (FILE* f = std::fopen(file.c_str(), "w")) {
        std::fwrite(digits.data(), 1, digits.size(), f);
        std::fclose(f);
        const double py = commandSeconds(
            "python3 -c \"import sys, time\nsys.set_int_max_str_digits(0)\ns=open('" + file.string() +
            "').read()\nb=1e9\nfor r in range(5):\n    t=time.perf_counter()\n    int(s)\n    "
            "b=min(b,time.perf_counter()-t)\nprint(b)\"");
        std::filesystem::remove(file);
        if (py > 0)
            state.counters["vs_python"] = best / py;
    }
    state.counters["best_ms"] = best * 1e3;
}
BENCHMARK(BM_LongLiteral)->Arg(150000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Seconds GP (gp -q) takes for the loop text at best of five runs, timed
// inside GP by gettime() (processor milliseconds, start-up excluded).
double gpSeconds(const std::string& code)
{
    return commandSeconds("echo 'best=10^9;for(r=1,5,gettime();" + code +
                          ";best=min(best,gettime()));print(best/1000.)' | gp -q -f 2>/dev/null");
}

// The best run of the loop in a fresh process of `exe` ("--loop" mode).
double childSeconds(const std::string& exe, const char* loop, int runs)
{
    return commandSeconds(exe + " --loop " + loop + " " + std::to_string(runs));
}

// Runs the compiled loop once per iteration; the counter compares our best
// run with Python's best, so a busy moment on the machine skews neither.
// Then this program and bench_script_unchecked run the loop in fresh
// processes in turns, so that both start alike and see the same moments of
// the machine.
void runLoop(benchmark::State& state, const Loop& loop)
{
    const std::string script = loop.script, python = loop.python;
    huge::XScript compiled(script);
    compiled.compile();
    double best = 1e9, bestCpu = 1e9;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = threadSeconds();
        try {
            huge::HugeVariant v = compiled.run(nullptr);
            benchmark::DoNotOptimize(v);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        bestCpu = std::min(bestCpu, threadSeconds() - c0);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    const double py = pythonSeconds(python);
    if (py > 0)
        state.counters["vs_python"] = best / py;
    if (loop.gp) {
        // processor time against processor time: gp measures nothing else
        const double gp = gpSeconds(loop.gp);
        if (gp > 0)
            state.counters["vs_gp"] = bestCpu / gp;
        return;
    }
    double checked = 1e9, unchecked = 1e9;
    for (int round = 0; round < 5; ++round) {
        const double u = childSeconds(NORIK_UNCHECKED_EXE, loop.name, 20);
        const double c = childSeconds(std::filesystem::read_symlink("/proc/self/exe").string(), loop.name, 20);
        if (u <= 0 || c <= 0)
            return;
        unchecked = std::min(unchecked, u);
        checked = std::min(checked, c);
    }
    state.counters["check_cost_pct"] = (checked / unchecked - 1) * 100;
}

void BM_PlainLoop(benchmark::State& state) { runLoop(state, kLoops[0]); }
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BigProductLoop(benchmark::State& state) { runLoop(state, kLoops[1]); }
BENCHMARK(BM_BigProductLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

// Assignments share the sums' limbs: the loop costs about its additions.
void BM_FibonacciLoop(benchmark::State& state) { runLoop(state, kLoops[2]); }
BENCHMARK(BM_FibonacciLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

#endif  // NORIK_BENCH_UNCHECKED

}  // namespace

// "--loop <name> <runs>": the best of that many runs of the loop, printed
// in seconds; otherwise (bench_script only) the benchmarks.
int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--loop") {
        const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
        for (const Loop& loop : kLoops) {
            if (std::string(argv[2]) == loop.name) {
                huge::XScript compiled(loop.script);
                compiled.compile();
                std::printf("%.9f\n", bestOf(compiled, runs));
                return 0;
            }
        }
    }
#ifdef NORIK_BENCH_UNCHECKED
    std::fprintf(stderr, "usage: bench_script_unchecked --loop plain|product [runs]\n");
    return 2;
#else
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
#endif
}

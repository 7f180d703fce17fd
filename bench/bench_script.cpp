// Script compiler and loop benchmarks. Compile time of a 200-token formula;
// run time of a plain counting loop and of a loop of big-integer products,
// each beside Python 3 running the same loop (counter "vs_python": our best
// time divided by Python's best, below 1 means faster), and beside the same
// interpreter built without its stop check (counter "check_cost_pct": how
// many percent longer our best run takes than the unchecked one's best, the
// two taken in turns; target under 1).
//
// Built a second time as bench_script_unchecked (NORIK_BENCH_UNCHECKED),
// over the interpreter without the check: "bench_script_unchecked <loop>
// <runs>" prints the best of that many runs of the loop, in seconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HugeVariant.h"
#include "XScript.h"

namespace {

struct Loop
{
    const char* name;
    const char* script;
    const char* python;
};

const Loop kLoops[] = {
    {"plain", "var s = 0; for (var i = 0; i < 1000000; i += 1) { s += i; } s", "s = 0\nfor i in range(1000000): s += i"},
    {"product", "var p = 1; for (var i = 1; i < 3000; i += 1) { p *= 1000003 + i; } p",
     "p = 1\nfor i in range(1, 3000): p *= 1000003 + i"},
};

// The best of `runs` runs of the compiled loop, in seconds.
double bestOf(huge::XScript& compiled, int runs)
{
    double best = 1e9;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        huge::HugeVariant v = compiled.run(nullptr);
        benchmark::DoNotOptimize(v);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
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
    const std::string cmd = "python3 -c \"import time\nb=1e9\nfor r in range(5):\n    t=time.perf_counter()\n    " +
                            indented + "\n    b=min(b,time.perf_counter()-t)\nprint(b)\"";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return 0;
    double s = 0;
    if (std::fscanf(p, "%lf", &s) != 1)
        s = 0;
    pclose(p);
    return s;
}

// The best run of the loop in bench_script_unchecked, started as a child.
double uncheckedSeconds(const char* loop, int runs)
{
    const std::string cmd = std::string(NORIK_UNCHECKED_EXE) + " " + loop + " " + std::to_string(runs);
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return 0;
    double s = 0;
    if (std::fscanf(p, "%lf", &s) != 1)
        s = 0;
    pclose(p);
    return s;
}

// Runs the compiled loop once per iteration; the counter compares our best
// run with Python's best, so a busy moment on the machine skews neither.
// Then the unchecked build and ours run in turns, so that both see the
// same moments of the machine.
void runLoop(benchmark::State& state, const Loop& loop)
{
    const std::string script = loop.script, python = loop.python;
    huge::XScript compiled(script);
    compiled.compile();
    double best = 1e9;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        try {
            huge::HugeVariant v = compiled.run(nullptr);
            benchmark::DoNotOptimize(v);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    const double py = pythonSeconds(python);
    if (py > 0)
        state.counters["vs_python"] = best / py;
    double unchecked = 1e9;
    for (int round = 0; round < 4; ++round) {
        const double u = uncheckedSeconds(loop.name, 10);
        if (u <= 0)
            return;
        unchecked = std::min(unchecked, u);
        best = std::min(best, bestOf(compiled, 10));
    }
    state.counters["check_cost_pct"] = (best / unchecked - 1) * 100;
}

void BM_PlainLoop(benchmark::State& state) { runLoop(state, kLoops[0]); }
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BigProductLoop(benchmark::State& state) { runLoop(state, kLoops[1]); }
BENCHMARK(BM_BigProductLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

#endif  // NORIK_BENCH_UNCHECKED

}  // namespace

#ifdef NORIK_BENCH_UNCHECKED
int main(int argc, char** argv)
{
    const std::string name = argc > 1 ? argv[1] : "";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    for (const Loop& loop : kLoops) {
        if (name == loop.name) {
            huge::XScript compiled(loop.script);
            compiled.compile();
            std::printf("%.9f\n", bestOf(compiled, runs));
            return 0;
        }
    }
    std::fprintf(stderr, "usage: bench_script_unchecked plain|product [runs]\n");
    return 2;
}
#else
BENCHMARK_MAIN();
#endif

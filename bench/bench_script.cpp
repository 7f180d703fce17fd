// Script compiler and loop benchmarks. Compile time of a 200-token formula;
// run time of a plain counting loop and of a loop of big-integer products,
// each beside Python 3 running the same loop (counter "vs_python": our best
// time divided by Python's best, below 1 means faster).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "HugeVariant.h"
#include "XScript.h"

namespace {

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

// Runs the compiled loop once per iteration; the counter compares our best
// run with Python's best, so a busy moment on the machine skews neither.
void runLoop(benchmark::State& state, const std::string& script, const std::string& python)
{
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
}

void BM_PlainLoop(benchmark::State& state)
{
    runLoop(state, "var s = 0; for (var i = 0; i < 1000000; i += 1) { s += i; } s",
            "s = 0\nfor i in range(1000000): s += i");
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BigProductLoop(benchmark::State& state)
{
    runLoop(state, "var p = 1; for (var i = 1; i < 3000; i += 1) { p *= 1000003 + i; } p",
            "p = 1\nfor i in range(1, 3000): p *= 1000003 + i");
}
BENCHMARK(BM_BigProductLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

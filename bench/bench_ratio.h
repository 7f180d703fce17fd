#pragma once
// Shared pieces of the comparison benchmarks: registering one case for us and
// for the reference library, and a reporter that keeps every time by name so
// that main() can print the ratios ours / reference after the run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

// Registers "ours/<name>" and "<ref>/<name>" for each size.
inline void registerPair(const std::string& name, void (*ours)(benchmark::State&),
                         void (*reference)(benchmark::State&), std::initializer_list<int64_t> sizes,
                         const std::string& ref = "gmp")
{
    for (int64_t n : sizes) {
        benchmark::RegisterBenchmark(("ours/" + name).c_str(), ours)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((ref + "/" + name).c_str(), reference)->Arg(n)->Unit(benchmark::kMicrosecond);
    }
}

// Console output as usual, plus the time per iteration kept by name: plain
// runs, or the median when repetitions are asked for.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> ns;
    std::vector<std::string> order;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            const std::string name = r.run_name.str();
            if (!ns.count(name))
                order.push_back(name);
            ns[name] = r.GetAdjustedRealTime();
        }
    }

    // ours / reference for two run names, or a negative number when either is missing.
    double ratio(const std::string& ours, const std::string& reference) const
    {
        auto a = ns.find(ours), b = ns.find(reference);
        if (a == ns.end() || b == ns.end() || b->second <= 0)
            return -1;
        return a->second / b->second;
    }

    // One line per "ours/<case>" run that has a "<ref>/<case>" beside it.
    void printPairs(const std::string& ref, const char* title) const
    {
        std::printf("\n%-36s %14s\n", title, "ours / ref");
        for (const std::string& name : order) {
            if (name.rfind("ours/", 0) != 0)
                continue;
            const std::string rest = name.substr(5);
            const double r = ratio(name, ref + "/" + rest);
            if (r >= 0)
                std::printf("%-36s %14.2f\n", rest.c_str(), r);
        }
    }
};

} // namespace benchratio

// Decimal text of big integers, writing and reading, beside GMP in the same
// run. After the runs a summary prints the ratio ours / GMP per case.

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "HugeInteger.h"
#include "HugeKernels.h"
#include "XNumberText.h"

namespace {

// Measures writing and reading decimal text at two sizes, ours beside GMP's. The generator's seed
// depends on the limb count alone, so all four benchmarks of a size use the same number. main
// registers each under a name made of the operation, the size and the side; RatioReporter files
// the times by that name, and main builds the names again after the run to find the pairs. The two
// places must therefore spell the names alike.
huge::HugeInteger randomInteger(size_t limbs)
{
    std::mt19937_64 rng(limbs * 7919 + 1);
    huge::HugeInteger x;
    x.resize(limbs, false);
    for (size_t i = 0; i < limbs; ++i)
        x.limbs()[i] = rng();
    // Fixes the length at exactly 64 bits per limb, so 1,000 limbs give 64,000 bits. The index
    // needs at least one limb.
    x.limbs()[limbs - 1] |= uint64_t(1) << 63;
    return x;
}

// Owns a GMP integer for the length of a scope. It must not be copied, as both copies would clear
// the same limbs.
struct GmpValue
{
    mpz_t z;
    explicit GmpValue(const huge::HugeInteger& x)
    {
        mpz_init(z);
        // mpz_import copies the limbs, so x may be a temporary that ends after construction, as in
        // gmpToText.
        mpz_import(z, x.size(), -1, sizeof(uint64_t), 0, 0, x.limbs());
    }
    ~GmpValue() { mpz_clear(z); }
};

void oursToText(benchmark::State& state, size_t limbs)
{
    const huge::HugeInteger x = randomInteger(limbs);
    for (auto _ : state) {
        std::string s = x.toString();
        benchmark::DoNotOptimize(s.data());
    }
}

void gmpToText(benchmark::State& state, size_t limbs)
{
    const GmpValue x(randomInteger(limbs));
    // For 16,000 limbs the number has 308,255 digits, and the buffer has room for these, a sign
    // and the closing null.
    std::vector<char> buf(mpz_sizeinbase(x.z, 10) + 2);
    for (auto _ : state) {
        mpz_get_str(buf.data(), 10, x.z);
        benchmark::DoNotOptimize(buf.data());
    }
}

void oursFromText(benchmark::State& state, size_t limbs)
{
    const std::string text = randomInteger(limbs).toString();
    for (auto _ : state) {
        huge::HugeInteger y;
        y.fromString(text);
        benchmark::DoNotOptimize(y.limbs());
    }
}

void gmpFromText(benchmark::State& state, size_t limbs)
{
    const GmpValue x(randomInteger(limbs));
    std::vector<char> buf(mpz_sizeinbase(x.z, 10) + 2);
    mpz_get_str(buf.data(), 10, x.z);
    // A separate target, so that x stays untouched by the parsing.
    mpz_t y;
    mpz_init(y);
    for (auto _ : state) {
        mpz_set_str(y, buf.data(), 10);
        benchmark::DoNotOptimize(y);
    }
    mpz_clear(y);
}

// Keeps the time of every run so that the pairs can be compared at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // A later run of the same name replaces the earlier time. The base class is still called
        // below, since it prints the usual table.
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// Used for both registration and the summary, so a size added here appears in both.
const size_t kSizes[] = {1000, 16000};

} // namespace

int main(int argc, char** argv)
{
    for (size_t n : kSizes) {
        const std::string size = std::to_string(n);
        // The trailing n is passed to the function as its limbs argument. The adjusted time is in
        // the benchmark's own unit, so both sides of a pair need the same one for the ratio to
        // hold.
        benchmark::RegisterBenchmark(("decimal_text/" + size + "/ours").c_str(), oursToText, n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("decimal_text/" + size + "/gmp").c_str(), gmpToText, n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("decimal_read/" + size + "/ours").c_str(), oursFromText, n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("decimal_read/" + size + "/gmp").c_str(), gmpFromText, n)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio ours / GMP (limbs)\n");
    for (const char* what : {"decimal_text", "decimal_read"}) {
        for (size_t n : kSizes) {
            const std::string base = std::string(what) + "/" + std::to_string(n);
            // Looked up with find, since a name filter on the command line can leave a benchmark
            // out; a pair lacking either side is skipped. Times of 12 ms for ours and 8 ms for GMP
            // print 1.50.
            const auto ours = reporter.times.find(base + "/ours");
            const auto gmp = reporter.times.find(base + "/gmp");
            if (ours != reporter.times.end() && gmp != reporter.times.end() && gmp->second > 0)
                std::printf("  %-22s %8.2f\n", base.c_str(), ours->second / gmp->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}

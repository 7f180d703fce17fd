// Base58 and base64 of byte strings of a few sizes, next to GMP converting the
// same bytes (read as one big-endian number) to and from radix-58 text, and
// SHA-256 throughput. The ratio counter is our time over GMP's.

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "XBase58.h"
#include "XHash.h"

namespace {

std::vector<uint8_t> randomBytes(size_t n)
{
    std::mt19937 rng(static_cast<unsigned>(n));
    std::vector<uint8_t> b(n);
    for (auto& x : b)
        x = static_cast<uint8_t>(rng() | 1);
    return b;
}

// The best of five timed batches, so that a busy machine disturbs the ratio less.
template <class F>
double secondsPerCall(F f, int reps)
{
    double best = 1e30;
    for (int batch = 0; batch < 5; ++batch) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < reps; ++i)
            f();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
        best = s < best ? s : best;
    }
    return best;
}

double gmpEncodeSeconds(const std::vector<uint8_t>& data, int reps)
{
    mpz_t z;
    mpz_init(z);
    std::vector<char> out(data.size() * 2 + 16);
    double s = secondsPerCall(
        [&] {
            mpz_import(z, data.size(), 1, 1, 1, 0, data.data());
            mpz_get_str(out.data(), 58, z);
            benchmark::DoNotOptimize(out.data());
        },
        reps);
    mpz_clear(z);
    return s;
}

double gmpDecodeSeconds(const std::string& text, int reps)
{
    mpz_t z;
    mpz_init(z);
    std::vector<uint8_t> out(text.size() + 16);
    double s = secondsPerCall(
        [&] {
            mpz_set_str(z, text.c_str(), 58);
            size_t n;
            mpz_export(out.data(), &n, 1, 1, 1, 0, z);
            benchmark::DoNotOptimize(out.data());
        },
        reps);
    mpz_clear(z);
    return s;
}

// GMP's radix-58 digits are 0-9A-Za-v; the same number of digits, so the
// comparison text is just the right length and alphabet for mpz_set_str.
std::string gmpText(size_t digits) { return std::string(digits, 'v'); }

void BM_Base58Encode(benchmark::State& state)
{
    const auto data = randomBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(xstd::toBase58(data.data(), data.data() + data.size()));
    const double ours = secondsPerCall([&] { benchmark::DoNotOptimize(xstd::toBase58(data.data(), data.data() + data.size())); }, 20);
    state.counters["vsGMP"] = ours / gmpEncodeSeconds(data, 20);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BM_Base58Decode(benchmark::State& state)
{
    const auto data = randomBytes(static_cast<size_t>(state.range(0)));
    const std::string text = xstd::toBase58(data.data(), data.data() + data.size());
    std::vector<uint8_t> out;
    for (auto _ : state) {
        xstd::fromBase58(text, out);
        benchmark::DoNotOptimize(out.data());
    }
    const double ours = secondsPerCall([&] { xstd::fromBase58(text, out); }, 20);
    state.counters["vsGMP"] = ours / gmpDecodeSeconds(gmpText(text.size()), 20);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BM_Base64RoundTrip(benchmark::State& state)
{
    const auto data = randomBytes(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.clear();
        xstd::fromBase64(xstd::toBase64(data.data(), data.data() + data.size()), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BM_Sha256(benchmark::State& state)
{
    const auto data = randomBytes(static_cast<size_t>(state.range(0)));
    unsigned char out[32];
    for (auto _ : state) {
        xstd::XSha256().write(data.data(), data.size()).finalize(out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

} // namespace

BENCHMARK(BM_Base58Encode)->Arg(32)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(BM_Base58Decode)->Arg(32)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(BM_Base64RoundTrip)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_Sha256)->Arg(64)->Arg(1 << 20);
BENCHMARK_MAIN();

// Big integer benchmarks, each of ours beside GMP's in the same run. After
// the runs a summary prints the ratio ours / GMP of every pair (a ratio
// above 1 means we are slower).
//
// Pairs are registered under one name with the prefixes "ours/" and "gmp/";
// the summary matches them by the rest of the name.

#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include <gmp.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "HugeInteger.h"
#include "bench_numbers.h"
#include "HugeKernels.h"

using huge::HugeInteger;

namespace {

using benchnumbers::randomLimbs;
using benchnumbers::toHuge;

// Times limb kernels, whole-integer arithmetic and decimal conversion, each operation once through
// our code and once through GMP. Both functions of a pair draw their operands from randomLimbs
// with the same seeds, so they work on identical numbers, and those operands are built before the
// timed loop. The size n, in limbs, reaches a function through range(0) from the lists in main.
// main registers the pairs, runs them under one reporter, and prints the ratios only after the
// runs, when both times of a pair exist.
void toMpz(mpz_t z, const std::vector<uint64_t>& l)
{
    // Order -1 puts the least significant limb first, 8 is the bytes per limb, the first 0 is the
    // host's byte order and the second says that all 64 bits count. The limbs {5, 1} become 5 +
    // 2^64.
    mpz_import(z, l.size(), -1, 8, 0, 0, l.data());
}

// ---- limb-array level: operands of n limbs (2n-limb dividends) ---------------

void oursKernelMul(benchmark::State& st)
{
    size_t n = st.range(0);
    auto a = randomLimbs(n, 1), b = randomLimbs(n, 2);
    // A product of two n-limb numbers needs up to 2n limbs: 32 for n = 16.
    std::vector<uint64_t> d(2 * n);
    for (auto _ : st) {
        huge::limbMul(d.data(), a.data(), n, b.data(), n);
        benchmark::DoNotOptimize(d.data());
    }
}

void gmpKernelMul(benchmark::State& st)
{
    size_t n = st.range(0);
    auto a = randomLimbs(n, 1), b = randomLimbs(n, 2);
    std::vector<uint64_t> d(2 * n);
    for (auto _ : st) {
        mpn_mul_n(d.data(), a.data(), b.data(), n);
        benchmark::DoNotOptimize(d.data());
    }
}

void oursKernelSqr(benchmark::State& st)
{
    size_t n = st.range(0);
    auto a = randomLimbs(n, 1);
    std::vector<uint64_t> d(2 * n);
    for (auto _ : st) {
        huge::limbSqr(d.data(), a.data(), n);
        benchmark::DoNotOptimize(d.data());
    }
}

void gmpKernelSqr(benchmark::State& st)
{
    size_t n = st.range(0);
    auto a = randomLimbs(n, 1);
    std::vector<uint64_t> d(2 * n);
    for (auto _ : st) {
        mpn_sqr(d.data(), a.data(), n);
        benchmark::DoNotOptimize(d.data());
    }
}

void oursKernelDiv(benchmark::State& st)
{
    size_t n = st.range(0);
    auto a = randomLimbs(2 * n, 3), v = randomLimbs(n, 4);
    // The quotient of 2n limbs by n limbs can take n + 1: for n = 16, 32 limbs by 16 give up to
    // 17.
    std::vector<uint64_t> num(2 * n), q(n + 1);
    for (auto _ : st) {
        // The kernel gets num as a writable buffer, so every pass refills it to start from the
        // same dividend. The sizes match, so this copies without allocating, and the copy is part
        // of the measured time.
        num = a;
        // The returned limb is stored as the quotient's highest. The divisor's top bit is set, so
        // the quotient is below 2^(64n + 1) and that limb can be only 0 or 1.
        q[n] = huge::limbDivRemFast(q.data(), num.data(), 2 * n, v.data(), n);
        benchmark::DoNotOptimize(q.data());
    }
}

void gmpKernelDiv(benchmark::State& st)
{
    size_t n = st.range(0);
    auto a = randomLimbs(2 * n, 3), v = randomLimbs(n, 4);
    std::vector<uint64_t> num(2 * n), q(n + 1), r(n);
    for (auto _ : st) {
        num = a;  // same copy as ours, for a fair comparison
        // Writes n + 1 quotient limbs and n remainder limbs. GMP requires the divisor's top limb
        // to be nonzero, which randomLimbs ensures by setting its top bit; the 0 argument must be
        // zero by GMP's rules.
        mpn_tdiv_qr(q.data(), r.data(), 0, num.data(), 2 * n, v.data(), n);
        benchmark::DoNotOptimize(q.data());
    }
}

// ---- integer level: HugeInteger against mpz ----------------------------------

void oursIntMul(benchmark::State& st)
{
    size_t n = st.range(0);
    HugeInteger a = toHuge(randomLimbs(n, 5)), b = toHuge(randomLimbs(n, 6));
    for (auto _ : st) {
        // The product is a new object in each pass, so making and destroying it is timed too.
        HugeInteger p = a * b;
        benchmark::DoNotOptimize(p.limbs());
    }
}

void gmpIntMul(benchmark::State& st)
{
    size_t n = st.range(0);
    mpz_t a, b, p;
    // The argument list must end with a null pointer, as must the one for mpz_clears.
    mpz_inits(a, b, p, nullptr);
    toMpz(a, randomLimbs(n, 5));
    toMpz(b, randomLimbs(n, 6));
    for (auto _ : st) {
        mpz_mul(p, a, b);
        // The limb pointer is read anew after each product, because mpz_mul may reallocate p.
        benchmark::DoNotOptimize(p->_mp_d);
    }
    mpz_clears(a, b, p, nullptr);
}

void oursIntDivMod(benchmark::State& st)
{
    size_t n = st.range(0);
    auto l = randomLimbs(2 * n, 7);
    // Clears the dividend's top bit while the divisor keeps its own, so the quotient fits in n
    // limbs. For n = 16 the dividend has 2047 bits and the divisor 1024, so the quotient stays
    // below 2^1024.
    l[2 * n - 1] >>= 1;
    HugeInteger a = toHuge(l), b = toHuge(randomLimbs(n, 8));
    for (auto _ : st) {
        HugeInteger q, r;
        HugeInteger::quotRem(a, b, q, r);
        benchmark::DoNotOptimize(q.limbs());
    }
}

void gmpIntDivMod(benchmark::State& st)
{
    size_t n = st.range(0);
    auto l = randomLimbs(2 * n, 7);
    // Must match the shift in oursIntDivMod, or the two sides would divide different numbers.
    l[2 * n - 1] >>= 1;
    mpz_t a, b, q, r;
    mpz_inits(a, b, q, r, nullptr);
    toMpz(a, l);
    toMpz(b, randomLimbs(n, 8));
    for (auto _ : st) {
        mpz_tdiv_qr(q, r, a, b);
        benchmark::DoNotOptimize(q->_mp_d);
    }
    mpz_clears(a, b, q, r, nullptr);
}

// ---- decimal text: writing and reading n-limb values --------------------------

void oursDecimalText(benchmark::State& st)
{
    const HugeInteger a = toHuge(randomLimbs(st.range(0), 9));
    for (auto _ : st) {
        std::string s = a.toString();
        benchmark::DoNotOptimize(s.data());
    }
}

void gmpDecimalText(benchmark::State& st)
{
    mpz_t a;
    mpz_init(a);
    toMpz(a, randomLimbs(st.range(0), 9));
    // mpz_sizeinbase leaves out the sign and the closing null character, hence the 2 extra.
    std::vector<char> buf(mpz_sizeinbase(a, 10) + 2);
    for (auto _ : st) {
        mpz_get_str(buf.data(), 10, a);
        benchmark::DoNotOptimize(buf.data());
    }
    mpz_clear(a);
}

void oursDecimalRead(benchmark::State& st)
{
    const std::string text = toHuge(randomLimbs(st.range(0), 10)).toString();
    for (auto _ : st) {
        HugeInteger x;
        x.fromString(text);
        benchmark::DoNotOptimize(x.limbs());
    }
}

void gmpDecimalRead(benchmark::State& st)
{
    mpz_t a;
    mpz_init(a);
    toMpz(a, randomLimbs(st.range(0), 10));
    std::vector<char> buf(mpz_sizeinbase(a, 10) + 2);
    mpz_get_str(buf.data(), 10, a);
    for (auto _ : st) {
        // Parses the text of a back into a, so each pass leaves the same value there.
        mpz_set_str(a, buf.data(), 10);
        benchmark::DoNotOptimize(a->_mp_d);
    }
    mpz_clear(a);
}

}  // namespace

int main(int argc, char** argv)
{
    benchratio::registerPair("kernel_mul_nxn", oursKernelMul, gmpKernelMul, {16, 256, 2048, 8000, 16000});
    benchratio::registerPair("kernel_sqr_n", oursKernelSqr, gmpKernelSqr, {16, 256, 2048, 8000, 16000});
    benchratio::registerPair("kernel_div_2nxn", oursKernelDiv, gmpKernelDiv, {16, 256, 2048, 8000, 16000});
    // The integer forms stay below the pool's limit of 20,799 limbs a number.
    benchratio::registerPair("int_mul_nxn", oursIntMul, gmpIntMul, {16, 256, 2048, 8000, 10399});
    // The largest n is 10,399 because the dividend has twice as many limbs: 20,798, just within
    // the limit.
    benchratio::registerPair("int_divmod_2nxn", oursIntDivMod, gmpIntDivMod, {16, 256, 2048, 8000, 10399});
    // The decimal pairs hold one n-limb number and no 2n-limb one, so n can go up to 20,799
    // itself.
    benchratio::registerPair("decimal_text", oursDecimalText, gmpDecimalText, {256, 2048, 8000, 16000, 20799});
    benchratio::registerPair("decimal_read", oursDecimalRead, gmpDecimalRead, {256, 2048, 8000, 16000, 20799});

    benchmark::Initialize(&argc, argv);
    benchratio::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printPairs("gmp", "ratio ours/GMP");
    benchmark::Shutdown();
    return 0;
}

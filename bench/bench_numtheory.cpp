// Number-theory benchmarks, each of ours beside GMP's in the same run, with a
// summary of the ratios ours / GMP at the end (above 1: we are slower).
//
// Pairs are registered under one name with the prefixes "ours/" and "gmp/".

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

using huge::HugeInteger;

namespace {

using benchnumbers::randomLimbs;
using benchnumbers::toHuge;

HugeInteger toHuge(const mpz_t z)
{
    size_t count = (mpz_sizeinbase(z, 2) + 63) / 64;
    HugeInteger r;
    r.resize(count, false);
    mpz_export(r.limbs(), &count, -1, 8, 0, 0, z);
    return r;
}

void toMpz(mpz_t z, const std::vector<uint64_t>& l)
{
    mpz_import(z, l.size(), -1, 8, 0, 0, l.data());
}

// Operands of a modular power of `bits` bits: odd modulus with its top bit
// set, a base below it and an exponent of full length.
struct PowOperands
{
    std::vector<uint64_t> m, b, e;
    explicit PowOperands(size_t bits)
    {
        size_t n = bits / 64;
        m = randomLimbs(n, 11);
        m[0] |= 1;
        b = randomLimbs(n, 12);
        b[n - 1] >>= 1;
        e = randomLimbs(n, 13);
    }
};

void oursPowMod(benchmark::State& st)
{
    PowOperands o(static_cast<size_t>(st.range(0)));
    HugeInteger m = toHuge(o.m), b = toHuge(o.b), e = toHuge(o.e);
    for (auto _ : st) {
        HugeInteger r = b.powMod(e, m);
        benchmark::DoNotOptimize(r.limbs());
    }
}

void gmpPowMod(benchmark::State& st)
{
    PowOperands o(static_cast<size_t>(st.range(0)));
    mpz_t m, b, e, r;
    mpz_inits(m, b, e, r, nullptr);
    toMpz(m, o.m);
    toMpz(b, o.b);
    toMpz(e, o.e);
    for (auto _ : st) {
        mpz_powm(r, b, e, m);
        benchmark::DoNotOptimize(r->_mp_d);
    }
    mpz_clears(m, b, e, r, nullptr);
}

// The same modular power with an even modulus (no Montgomery form).
void oursPowModEven(benchmark::State& st)
{
    PowOperands o(static_cast<size_t>(st.range(0)));
    o.m[0] &= ~uint64_t(1);
    HugeInteger m = toHuge(o.m), b = toHuge(o.b), e = toHuge(o.e);
    for (auto _ : st) {
        HugeInteger r = b.powMod(e, m);
        benchmark::DoNotOptimize(r.limbs());
    }
}

void gmpPowModEven(benchmark::State& st)
{
    PowOperands o(static_cast<size_t>(st.range(0)));
    o.m[0] &= ~uint64_t(1);
    mpz_t m, b, e, r;
    mpz_inits(m, b, e, r, nullptr);
    toMpz(m, o.m);
    toMpz(b, o.b);
    toMpz(e, o.e);
    for (auto _ : st) {
        mpz_powm(r, b, e, m);
        benchmark::DoNotOptimize(r->_mp_d);
    }
    mpz_clears(m, b, e, r, nullptr);
}

// A prime of `bits` bits from GMP, the same for both sides.
void primeOf(mpz_t p, size_t bits)
{
    toMpz(p, randomLimbs(bits / 64, 21));
    mpz_nextprime(p, p);
}

void oursIsPrime(benchmark::State& st)
{
    mpz_t p;
    mpz_init(p);
    primeOf(p, static_cast<size_t>(st.range(0)));
    HugeInteger n = toHuge(p);
    mpz_clear(p);
    for (auto _ : st) {
        bool prime = n.isPrime(20);
        benchmark::DoNotOptimize(prime);
    }
}

// GMP's own test at the same count (trial division and BPSW below 25
// rounds, so far less work than 20 Miller-Rabin rounds).
void gmpIsPrime(benchmark::State& st)
{
    mpz_t p;
    mpz_init(p);
    primeOf(p, static_cast<size_t>(st.range(0)));
    for (auto _ : st) {
        int prime = mpz_probab_prime_p(p, 20);
        benchmark::DoNotOptimize(prime);
    }
    mpz_clear(p);
}

// 20 Miller-Rabin rounds with random bases written on GMP: the same work as
// ours, for a like-for-like ratio.
void gmpMillerRabin20(benchmark::State& st)
{
    mpz_t p, nm1, d, x, y;
    mpz_inits(p, nm1, d, x, y, nullptr);
    primeOf(p, static_cast<size_t>(st.range(0)));
    mpz_sub_ui(nm1, p, 1);
    const mp_bitcnt_t s = mpz_scan1(nm1, 0);
    mpz_tdiv_q_2exp(d, nm1, s);
    gmp_randstate_t rs;
    gmp_randinit_mt(rs);
    for (auto _ : st) {
        bool prime = true;
        for (int round = 0; round < 20 && prime; ++round) {
            mpz_urandomm(x, rs, nm1);
            mpz_add_ui(x, x, 1);
            mpz_powm(y, x, d, p);
            if (mpz_cmp_ui(y, 1) == 0 || mpz_cmp(y, nm1) == 0)
                continue;
            bool passed = false;
            for (mp_bitcnt_t i = 1; i < s && !passed; ++i) {
                mpz_mul(y, y, y);
                mpz_mod(y, y, p);
                passed = mpz_cmp(y, nm1) == 0;
            }
            prime = passed;
        }
        benchmark::DoNotOptimize(prime);
    }
    gmp_randclear(rs);
    mpz_clears(p, nm1, d, x, y, nullptr);
}

void oursFactorialText(benchmark::State& st)
{
    HugeInteger n(static_cast<int64_t>(st.range(0)), 1);
    for (auto _ : st) {
        std::string text = n.factorial().toString();
        benchmark::DoNotOptimize(text.data());
    }
}

void gmpFactorialText(benchmark::State& st)
{
    mpz_t f;
    mpz_init(f);
    std::vector<char> buf;
    for (auto _ : st) {
        mpz_fac_ui(f, static_cast<unsigned long>(st.range(0)));
        buf.resize(mpz_sizeinbase(f, 10) + 2);
        mpz_get_str(buf.data(), 10, f);
        benchmark::DoNotOptimize(buf.data());
    }
    mpz_clear(f);
}

}  // namespace

int main(int argc, char** argv)
{
    benchratio::registerPair("powmod_odd_bits", oursPowMod, gmpPowMod, {1024, 2048, 4096});
    benchratio::registerPair("powmod_even_bits", oursPowModEven, gmpPowModEven, {1024, 2048});
    benchratio::registerPair("isprime_20_bits", oursIsPrime, gmpIsPrime, {1024});
    benchratio::registerPair("isprime_vs_20_mr_rounds_bits", oursIsPrime, gmpMillerRabin20, {1024});
    benchratio::registerPair("factorial_dectext", oursFactorialText, gmpFactorialText, {10000});

    benchmark::Initialize(&argc, argv);
    benchratio::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printPairs("gmp", "ratio ours/GMP");
    benchmark::Shutdown();
    return 0;
}

// Float multiplication, division and square root beside MPFR at the same
// precision of 16, 64, 520 and 1,040 limbs (64 * limbs bits, rounding toward zero). After the run the
// ratios ours / MPFR are printed per operation and size.

#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include <gmp.h>
#include <mpfr.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "HugeFloat.h"
#include "bench_numbers.h"

using huge::HugeFloat;

namespace {

HugeFloat randomFloat(std::mt19937_64& rng, int n)
{
    HugeFloat x(1, n);
    for (int i = 0; i < n; ++i)
        x.mantissa()[i] = rng();
    x.mantissa()[n - 1] |= 0x8000000000000000ull;
    x.setExponent(static_cast<int32_t>(rng() % 64));
    return x;
}

using benchnumbers::toMpfr;

struct Operands {
    HugeFloat a, b;
    mpfr_t ma, mb, mr;
    explicit Operands(int n)
    {
        std::mt19937_64 rng(12345 + n);
        a = randomFloat(rng, n);
        b = randomFloat(rng, n);
        mpfr_inits2(64L * n, ma, mb, mr, static_cast<mpfr_ptr>(nullptr));
        toMpfr(a, ma);
        toMpfr(b, mb);
    }
    ~Operands() { mpfr_clears(ma, mb, mr, static_cast<mpfr_ptr>(nullptr)); }
};

void OursMul(benchmark::State& st)
{
    Operands o(static_cast<int>(st.range(0)));
    for (auto _ : st)
        benchmark::DoNotOptimize(o.a * o.b);
}
void MpfrMul(benchmark::State& st)
{
    Operands o(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        mpfr_mul(o.mr, o.ma, o.mb, MPFR_RNDZ);
        benchmark::ClobberMemory();
    }
}
void OursDiv(benchmark::State& st)
{
    Operands o(static_cast<int>(st.range(0)));
    for (auto _ : st)
        benchmark::DoNotOptimize(o.a / o.b);
}
void MpfrDiv(benchmark::State& st)
{
    Operands o(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        mpfr_div(o.mr, o.ma, o.mb, MPFR_RNDZ);
        benchmark::ClobberMemory();
    }
}
void OursSqrt(benchmark::State& st)
{
    Operands o(static_cast<int>(st.range(0)));
    for (auto _ : st)
        benchmark::DoNotOptimize(o.a.sqrt());
}
void MpfrSqrt(benchmark::State& st)
{
    Operands o(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        mpfr_sqrt(o.mr, o.ma, MPFR_RNDZ);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(OursMul)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(MpfrMul)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(OursDiv)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(MpfrDiv)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(OursSqrt)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(MpfrSqrt)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);


}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchratio::RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nratio ours/MPFR (time per operation)\n");
    for (const char* op : {"Mul", "Div", "Sqrt"}) {
        for (const char* n : {"16", "64", "520", "1040"}) {
            std::string ours = std::string("Ours") + op + "/" + n, theirs = std::string("Mpfr") + op + "/" + n;
            if (rep.ns.count(ours) && rep.ns.count(theirs) && rep.ns[theirs] > 0)
                std::printf("  %-5s %4s limbs: %8.2f\n", op, n, rep.ns[ours] / rep.ns[theirs]);
        }
    }
    benchmark::Shutdown();
    return 0;
}

// Float multiplication, division and square root beside MPFR at the same
// precision of 16, 64, 520 and 1,040 limbs (64 * limbs bits, rounding toward zero); the complex
// product and quotient beside the same steps in MPFR (four products and two sums; six
// products, two sums and two quotients), and the quotient of operands of different precisions
// (ImagDivMixed/n: a dividend of n limbs over a divisor of n / 8). After the run the ratios
// ours / MPFR are printed per operation and size.

#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include <gmp.h>
#include <mpfr.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "HugeFloat.h"
#include "HugeImag.h"
#include "bench_numbers.h"

using huge::HugeFloat;

namespace {

// Fills all n limbs with random bits but keeps the sign of the 1 it starts from, so OursSqrt and
// MpfrSqrt get a positive operand. Each call takes n + 1 draws from rng, n for the limbs and one
// for the exponent.
HugeFloat randomFloat(std::mt19937_64& rng, int n)
{
    HugeFloat x(1, n);
    for (int i = 0; i < n; ++i)
        x.mantissa()[i] = rng();
    // The top bit of the last limb is forced on, so the mantissa has its full 64 * n significant
    // bits whatever was drawn.
    x.mantissa()[n - 1] |= 0x8000000000000000ull;
    // The exponent is between 0 and 63, so operands differ in scale but stay far from overflow and
    // underflow.
    x.setExponent(static_cast<int32_t>(rng() % 64));
    return x;
}

using benchnumbers::toMpfr;

struct Operands {
    HugeFloat a, b;
    mpfr_t ma, mb, mr;
    // The seed depends on n alone, so the Ours and Mpfr cases of one size work on the same
    // numbers: both seed 12361 at 16 limbs. Drawing b before a would change the operands.
    explicit Operands(int n)
    {
        std::mt19937_64 rng(12345 + n);
        a = randomFloat(rng, n);
        b = randomFloat(rng, n);
        // 16 limbs give 1,024 bits and 1,040 give 66,560. The list is variadic and ends at a null
        // pointer, which needs the cast to have pointer type.
        mpfr_inits2(64L * n, ma, mb, mr, static_cast<mpfr_ptr>(nullptr));
        toMpfr(a, ma);
        toMpfr(b, mb);
    }
    // Frees what mpfr_inits2 allocated. A copy would share those limbs and free them twice, so
    // build Operands in place.
    ~Operands() { mpfr_clears(ma, mb, mr, static_cast<mpfr_ptr>(nullptr)); }
};

// Operands are built before the loop and stay out of the timing. Each pass makes a new result
// object, while the MPFR cases write into one allocated beforehand.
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
        // Nothing reads mr afterwards; this makes the compiler treat the stored result as used.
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

// Two complex operands, the divisor of `divisorLimbs` limbs, and their parts in MPFR.
struct ImagOperands {
    huge::HugeImag u, w;
    mpfr_t a, b, c, d, t1, t2, q, re, im;
    ImagOperands(int n, int divisorLimbs)
    {
        std::mt19937_64 rng(54321 + n);
        u = huge::HugeImag(randomFloat(rng, n), randomFloat(rng, n));
        // Which of the two calls runs first is up to the compiler, but both sides share this
        // constructor and so get equal operands within one build.
        w = huge::HugeImag(randomFloat(rng, divisorLimbs), randomFloat(rng, divisorLimbs));
        mpfr_inits2(64L * n, a, b, c, d, t1, t2, q, re, im, static_cast<mpfr_ptr>(nullptr));
        toMpfr(u.re, a), toMpfr(u.im, b), toMpfr(w.re, c), toMpfr(w.im, d);
    }
    ~ImagOperands() { mpfr_clears(a, b, c, d, t1, t2, q, re, im, static_cast<mpfr_ptr>(nullptr)); }
};

void OursImagMul(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    ImagOperands o(n, n);
    for (auto _ : st)
        benchmark::DoNotOptimize(o.u * o.w);
}
void MpfrImagMul(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    ImagOperands o(n, n);
    for (auto _ : st) {
        // (a + bi)(c + di) = (ac - bd) + (ad + bc)i. t1 and t2 are free for reuse once re is
        // stored.
        mpfr_mul(o.t1, o.a, o.c, MPFR_RNDZ), mpfr_mul(o.t2, o.b, o.d, MPFR_RNDZ);
        mpfr_sub(o.re, o.t1, o.t2, MPFR_RNDZ);
        mpfr_mul(o.t1, o.a, o.d, MPFR_RNDZ), mpfr_mul(o.t2, o.b, o.c, MPFR_RNDZ);
        mpfr_add(o.im, o.t1, o.t2, MPFR_RNDZ);
        benchmark::ClobberMemory();
    }
}
// Computes ((ac + bd) + (bc - ad)i) / (c² + d²), with the denominator kept in q for both
// quotients. For (1 + 2i) / (3 + 4i), q is 25, re 11/25 and im 2/25. The inputs a to d are left
// unchanged, because the loops call this repeatedly on the same operands.
void mpfrImagDiv(ImagOperands& o)
{
    mpfr_mul(o.t1, o.c, o.c, MPFR_RNDZ), mpfr_mul(o.t2, o.d, o.d, MPFR_RNDZ);
    mpfr_add(o.q, o.t1, o.t2, MPFR_RNDZ);
    mpfr_mul(o.t1, o.a, o.c, MPFR_RNDZ), mpfr_mul(o.t2, o.b, o.d, MPFR_RNDZ);
    mpfr_add(o.re, o.t1, o.t2, MPFR_RNDZ);
    mpfr_div(o.re, o.re, o.q, MPFR_RNDZ);
    mpfr_mul(o.t1, o.b, o.c, MPFR_RNDZ), mpfr_mul(o.t2, o.a, o.d, MPFR_RNDZ);
    mpfr_sub(o.im, o.t1, o.t2, MPFR_RNDZ);
    mpfr_div(o.im, o.im, o.q, MPFR_RNDZ);
}
void OursImagDiv(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    ImagOperands o(n, n);
    for (auto _ : st)
        benchmark::DoNotOptimize(o.u / o.w);
}
void MpfrImagDiv(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    ImagOperands o(n, n);
    for (auto _ : st) {
        mpfrImagDiv(o);
        benchmark::ClobberMemory();
    }
}
// The divisor's parts are exact at n limbs, so MPFR works them at n limbs.
void OursImagDivMixed(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    // The divisor gets 2, 8, 65 and 130 limbs for the four sizes, each of which divides evenly by
    // 8.
    ImagOperands o(n, n / 8);
    for (auto _ : st)
        benchmark::DoNotOptimize(o.u / o.w);
}
void MpfrImagDivMixed(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    ImagOperands o(n, n / 8);
    for (auto _ : st) {
        mpfrImagDiv(o);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(OursMul)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(MpfrMul)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(OursDiv)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(MpfrDiv)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(OursSqrt)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(MpfrSqrt)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(OursImagMul)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(MpfrImagMul)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(OursImagDiv)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(MpfrImagDiv)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(OursImagDivMixed)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(MpfrImagDivMixed)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);


}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchratio::RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nratio ours/MPFR (time per operation)\n");
    // These names and sizes must match the functions and Arg values registered above, since they
    // form the lookup keys, such as OursImagDivMixed/520. A pair that does not match is left out
    // silently.
    for (const char* op : {"Mul", "Div", "Sqrt", "ImagMul", "ImagDiv", "ImagDivMixed"}) {
        for (const char* n : {"16", "64", "520", "1040"}) {
            std::string ours = std::string("Ours") + op + "/" + n, theirs = std::string("Mpfr") + op + "/" + n;
            // A benchmark filter can leave either side unrun. count is asked first because
            // indexing the map would insert a zero entry. A ratio below 1 means ours is faster: 50
            // ns over 100 ns prints 0.50.
            if (rep.ns.count(ours) && rep.ns.count(theirs) && rep.ns[theirs] > 0)
                std::printf("  %-12s %4s limbs: %8.2f\n", op, n, rep.ns[ours] / rep.ns[theirs]);
        }
    }
    benchmark::Shutdown();
    return 0;
}

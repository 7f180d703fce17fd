// Float functions beside MPFR at the same precision (64 * limbs bits,
// rounding toward zero) at 1, 16, 64, 520 and 1,040 limbs: pi, e and ln 2
// computed afresh, exp, ln, sin, cos, sin of pi cut to the precision (an
// argument next to a multiple of pi), atan, asin and acos, the logarithms
// to a base and the complex modulus, power and logarithm (1 to 520 limbs),
// and the start-up build of the function tables. After the run the ratios
// ours / MPFR are printed per function and size, our asin and acos over
// our atan, and the table build time.
// Each function runs once before its timing, so that the constants both
// libraries cache (ln 2, pi) are in place for both.
//
// Built a second time as bench_float_fn_unchecked, over the number layer
// without its stop check. Both answer "--calls <case>/<limbs> <count>"
// (Pi/520, Sin/1040, InitTables/64) by one call of our side of that case
// and count more, printing nothing: callgrind's instruction counts of the
// two (less those of count 1) tell what the check costs a call
// (bench/README.md).

#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "HugeFloat.h"
#include "HugeImag.h"
#include "bench_numbers.h"
#include "HugeFloatConst.h"

using huge::HugeFloat;

namespace {

using benchnumbers::toMpfr;

// An argument with every mantissa bit in play, as a decimal literal gives;
// "pi" is pi cut to the n limbs (its sine is as small as pi's cut).
struct Argument {
    HugeFloat x;
    mpfr_t mx, mr;
    Argument(const char* text, int n)
    {
        if (std::string(text) == "pi")
            x = HugeFloat::pi(n).asPrec(n);
        else
            x.fromString(text, n);
        mpfr_inits2(64L * n, mx, mr, static_cast<mpfr_ptr>(nullptr));
        toMpfr(x, mx);
    }
    ~Argument() { mpfr_clears(mx, mr, static_cast<mpfr_ptr>(nullptr)); }
};

void ensureTables()
{
    static bool built = false;
    if (!built) {
        huge::initHugeTables(64);
        built = true;
    }
}

void OursPi(benchmark::State& st)
{
    int n = static_cast<int>(st.range(0));
    for (auto _ : st)
        benchmark::DoNotOptimize(huge::computePi(n));
}
void MpfrPi(benchmark::State& st)
{
    mpfr_t r;
    mpfr_init2(r, 64L * st.range(0));
    for (auto _ : st) {
        mpfr_free_cache();  // MPFR keeps pi too; take it afresh
        mpfr_const_pi(r, MPFR_RNDZ);
        benchmark::ClobberMemory();
    }
    mpfr_clear(r);
}

void OursE(benchmark::State& st)
{
    int n = static_cast<int>(st.range(0));
    for (auto _ : st)
        benchmark::DoNotOptimize(huge::computeE(n));
}
void MpfrE(benchmark::State& st)
{
    // MPFR has no cached e: exp(1) is how it makes one.
    mpfr_t r, one;
    mpfr_inits2(64L * st.range(0), r, one, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ui(one, 1, MPFR_RNDZ);
    for (auto _ : st) {
        mpfr_exp(r, one, MPFR_RNDZ);
        benchmark::ClobberMemory();
    }
    mpfr_clears(r, one, static_cast<mpfr_ptr>(nullptr));
}
void OursLn2(benchmark::State& st)
{
    int n = static_cast<int>(st.range(0));
    for (auto _ : st)
        benchmark::DoNotOptimize(huge::computeLn2(n));
}
void MpfrLn2(benchmark::State& st)
{
    mpfr_t r;
    mpfr_init2(r, 64L * st.range(0));
    for (auto _ : st) {
        mpfr_free_cache();
        mpfr_const_log2(r, MPFR_RNDZ);
        benchmark::ClobberMemory();
    }
    mpfr_clear(r);
}

using OursFn = HugeFloat (*)(const HugeFloat&);
using MpfrFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// One function of one argument, ours and MPFR's: each runs once before the
// timing, so the constants it needs are cached first.
void oursOf(benchmark::State& st, OursFn f, const char* arg)
{
    ensureTables();
    Argument a(arg, static_cast<int>(st.range(0)));
    benchmark::DoNotOptimize(f(a.x));
    for (auto _ : st)
        benchmark::DoNotOptimize(f(a.x));
}
void mpfrOf(benchmark::State& st, MpfrFn f, const char* arg)
{
    Argument a(arg, static_cast<int>(st.range(0)));
    f(a.mr, a.mx, MPFR_RNDZ);
    for (auto _ : st) {
        f(a.mr, a.mx, MPFR_RNDZ);
        benchmark::ClobberMemory();
    }
}

struct Unary {
    const char* name;
    OursFn ours;
    MpfrFn mpfr;
    const char* arg;
};

const char kQuarterPi[] = "0.7853981633974483096156608458198757210492923498437";
// Below and above 0.5, where the arcsine and the arccosine change method.
const char kSinTenthPi[] = "0.3090169943749474241022934171828190588601545899028";
const char kHalfSqrtTwo[] = "0.7071067811865475244008443621048490392848359376884";
const Unary kUnary[] = {
    {"Exp", [](const HugeFloat& x) { return huge::exp(x); }, mpfr_exp, "1.2345678901234567890123456789"},
    {"Ln", [](const HugeFloat& x) { return x.ln(); }, mpfr_log, "7.3890560989306502272304274605750078131803155705518"},
    {"Sin", [](const HugeFloat& x) { return huge::sin(x); }, mpfr_sin, kQuarterPi},
    {"Cos", [](const HugeFloat& x) { return huge::cos(x); }, mpfr_cos, kQuarterPi},
    {"SinPi", [](const HugeFloat& x) { return huge::sin(x); }, mpfr_sin, "pi"},
    {"Atan", [](const HugeFloat& x) { return huge::atan(x); }, mpfr_atan, kQuarterPi},
    {"Asin", [](const HugeFloat& x) { return huge::asin(x); }, mpfr_asin, kSinTenthPi},
    {"Acos", [](const HugeFloat& x) { return huge::acos(x); }, mpfr_acos, kHalfSqrtTwo},
};

void registerUnary()
{
    for (const Unary& u : kUnary) {
        benchmark::RegisterBenchmark((std::string("Ours") + u.name).c_str(), oursOf, u.ours, u.arg)
            ->Arg(1)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
        benchmark::RegisterBenchmark((std::string("Mpfr") + u.name).c_str(), mpfrOf, u.mpfr, u.arg)
            ->Arg(1)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
    }
}

// log10 x, log_3 x, |z|, z^0.3 and log_3 z, beside MPFR's log10 and hypot
// and the plain compositions of MPFR functions that give the others (two
// logarithms and a quotient; hypot, log, atan2, exp, sin and cos). Ours
// truncate each part exactly, the compositions only round their steps.
const char kX[] = "7.3890560989306502272304274605750078131803155705518";
const char kY[] = "1.2345678901234567890123456789";

void OursLog10(benchmark::State& st) { oursOf(st, [](const HugeFloat& x) { return x.log10(); }, kX); }
void MpfrLog10(benchmark::State& st) { mpfrOf(st, mpfr_log10, kX); }

void OursLogB(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    Argument a(kX, n);
    const HugeFloat b(3, 1);
    benchmark::DoNotOptimize(a.x.log(b));
    for (auto _ : st)
        benchmark::DoNotOptimize(a.x.log(b));
}
void MpfrLogB(benchmark::State& st)
{
    Argument a(kX, static_cast<int>(st.range(0)));
    mpfr_t lb;
    mpfr_init2(lb, 64L * st.range(0));
    for (auto _ : st) {
        mpfr_log(a.mr, a.mx, MPFR_RNDN);
        mpfr_set_ui(lb, 3, MPFR_RNDN);
        mpfr_log(lb, lb, MPFR_RNDN);
        mpfr_div(a.mr, a.mr, lb, MPFR_RNDZ);
        benchmark::ClobberMemory();
    }
    mpfr_clear(lb);
}

// z = x + yi with both parts of every bit
struct ComplexArgument {
    huge::HugeImag z;
    mpfr_t re, im, r, t, u, v;
    explicit ComplexArgument(int n)
    {
        z.re.fromString(kX, n);
        z.im.fromString(kY, n);
        mpfr_inits2(64L * n, re, im, r, t, u, v, static_cast<mpfr_ptr>(nullptr));
        toMpfr(z.re, re);
        toMpfr(z.im, im);
    }
    ~ComplexArgument() { mpfr_clears(re, im, r, t, u, v, static_cast<mpfr_ptr>(nullptr)); }
};

void OursAbs(benchmark::State& st)
{
    ComplexArgument a(static_cast<int>(st.range(0)));
    for (auto _ : st)
        benchmark::DoNotOptimize(a.z.abs());
}
void MpfrAbs(benchmark::State& st)
{
    ComplexArgument a(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        mpfr_hypot(a.r, a.re, a.im, MPFR_RNDZ);
        benchmark::ClobberMemory();
    }
}

void OursZPow(benchmark::State& st)
{
    ensureTables();
    ComplexArgument a(static_cast<int>(st.range(0)));
    const HugeFloat y(0.3, 1);
    benchmark::DoNotOptimize(a.z.pow(y));
    for (auto _ : st)
        benchmark::DoNotOptimize(a.z.pow(y));
}
void MpfrZPow(benchmark::State& st)
{
    ComplexArgument a(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        // e^(0.3 ln|z|) (cos(0.3 arg z) + i sin(0.3 arg z))
        mpfr_hypot(a.r, a.re, a.im, MPFR_RNDN);
        mpfr_log(a.r, a.r, MPFR_RNDN);
        mpfr_mul_d(a.r, a.r, 0.3, MPFR_RNDN);
        mpfr_exp(a.r, a.r, MPFR_RNDN);
        mpfr_atan2(a.t, a.im, a.re, MPFR_RNDN);
        mpfr_mul_d(a.t, a.t, 0.3, MPFR_RNDN);
        mpfr_sin_cos(a.u, a.v, a.t, MPFR_RNDN);
        mpfr_mul(a.u, a.u, a.r, MPFR_RNDZ);
        mpfr_mul(a.v, a.v, a.r, MPFR_RNDZ);
        benchmark::ClobberMemory();
    }
}

void OursZLog(benchmark::State& st)
{
    ensureTables();
    ComplexArgument a(static_cast<int>(st.range(0)));
    const huge::HugeImag b(HugeFloat(3, 1), HugeFloat(0, 1));
    benchmark::DoNotOptimize(a.z.log(b));
    for (auto _ : st)
        benchmark::DoNotOptimize(a.z.log(b));
}
void MpfrZLog(benchmark::State& st)
{
    ComplexArgument a(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        // (ln|z| + i arg z) / ln 3
        mpfr_set_ui(a.u, 3, MPFR_RNDN);
        mpfr_log(a.u, a.u, MPFR_RNDN);
        mpfr_hypot(a.r, a.re, a.im, MPFR_RNDN);
        mpfr_log(a.r, a.r, MPFR_RNDN);
        mpfr_div(a.r, a.r, a.u, MPFR_RNDZ);
        mpfr_atan2(a.t, a.im, a.re, MPFR_RNDN);
        mpfr_div(a.t, a.t, a.u, MPFR_RNDZ);
        benchmark::ClobberMemory();
    }
}

void OursInitTables(benchmark::State& st)
{
    for (auto _ : st)
        huge::initHugeTables(static_cast<int>(st.range(0)));
}

// Our side of the named case ("Sin/1040"), once and then count times more;
// false for a name that is no case.
bool runCalls(const std::string& name, int count)
{
    const size_t slash = name.find('/');
    if (slash == std::string::npos)
        return false;
    const std::string op = name.substr(0, slash);
    const int n = std::atoi(name.c_str() + slash + 1);
    if (n < 1)
        return false;
    std::function<void()> call;
    std::unique_ptr<Argument> a;
    if (op == "Pi")
        call = [n] { benchmark::DoNotOptimize(huge::computePi(n)); };
    else if (op == "E")
        call = [n] { benchmark::DoNotOptimize(huge::computeE(n)); };
    else if (op == "Ln2")
        call = [n] { benchmark::DoNotOptimize(huge::computeLn2(n)); };
    else if (op == "InitTables")
        call = [n] { huge::initHugeTables(n); };
    for (const Unary& u : kUnary) {
        if (op == u.name) {
            ensureTables();
            a = std::make_unique<Argument>(u.arg, n);
            call = [&a, f = u.ours] { benchmark::DoNotOptimize(f(a->x)); };
        }
    }
    if (!call)
        return false;
    for (int i = 0; i <= count; ++i)
        call();
    return true;
}


BENCHMARK(OursPi)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(MpfrPi)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(OursE)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(MpfrE)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(OursLn2)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(MpfrLn2)->Arg(16)->Arg(64)->Arg(520)->Arg(1040);
BENCHMARK(OursInitTables)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(OursLog10)->Arg(1)->Arg(16)->Arg(64)->Arg(520);
BENCHMARK(MpfrLog10)->Arg(1)->Arg(16)->Arg(64)->Arg(520);
BENCHMARK(OursLogB)->Arg(1)->Arg(16)->Arg(64)->Arg(520);
BENCHMARK(MpfrLogB)->Arg(1)->Arg(16)->Arg(64)->Arg(520);
BENCHMARK(OursAbs)->Arg(1)->Arg(16)->Arg(64)->Arg(520);
BENCHMARK(MpfrAbs)->Arg(1)->Arg(16)->Arg(64)->Arg(520);
BENCHMARK(OursZPow)->Arg(1)->Arg(16)->Arg(64)->Arg(520);
BENCHMARK(MpfrZPow)->Arg(1)->Arg(16)->Arg(64)->Arg(520);
BENCHMARK(OursZLog)->Arg(1)->Arg(16)->Arg(64)->Arg(520);
BENCHMARK(MpfrZLog)->Arg(1)->Arg(16)->Arg(64)->Arg(520);

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--calls")
        return runCalls(argv[2], argc > 3 ? std::max(0, std::atoi(argv[3])) : 1) ? 0 : 2;
    registerUnary();
    benchmark::Initialize(&argc, argv);
    benchratio::RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nratio ours/MPFR (time per operation)\n");
    const char* sizes[] = {"1", "16", "64", "520", "1040"};
    for (const char* op : {"Pi", "E", "Ln2", "Exp", "Ln", "Sin", "Cos", "SinPi", "Atan", "Asin", "Acos", "Log10", "LogB", "Abs", "ZPow", "ZLog"}) {
        for (const char* n : sizes) {
            std::string ours = std::string("Ours") + op + "/" + n, theirs = std::string("Mpfr") + op + "/" + n;
            if (rep.ns.count(ours) && rep.ns.count(theirs) && rep.ns[theirs] > 0)
                std::printf("  %-5s %4s limbs: %10.2f\n", op, n, rep.ns[ours] / rep.ns[theirs]);
        }
    }
    // The arcsine and the arccosine are an arctangent and a square root.
    std::printf("\nratio ours / our atan (time per operation)\n");
    for (const char* op : {"Asin", "Acos"}) {
        for (const char* n : sizes) {
            std::string ours = std::string("Ours") + op + "/" + n, atan = std::string("OursAtan/") + n;
            if (rep.ns.count(ours) && rep.ns.count(atan) && rep.ns[atan] > 0)
                std::printf("  %-5s %4s limbs: %10.2f\n", op, n, rep.ns[ours] / rep.ns[atan]);
        }
    }
    if (rep.ns.count("OursInitTables/64"))
        std::printf("initHugeTables(64): %.1f ms\n", rep.ns["OursInitTables/64"]);
    benchmark::Shutdown();
    return 0;
}

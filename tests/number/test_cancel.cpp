// The number loops that can run for hours on large operands look at the stop
// request: with a hook that asks for the stop at its first turn, each call
// below ends with XCancelled from inside its own loop (the operands are made
// before, with no hook). Unstopped, each takes from seconds to hours.
//
// The float functions at high precision, the complex ones, the constants
// and the tables look at it inside their series, Newton steps, means and
// splittings: the hook asks at its second turn, which comes at least
// XCancel::kPollMillis after the first, so a call that is stopped was
// stopped in the middle of its work (unstopped, each takes a tenth of a
// second or more). A stop leaves the constant caches and the tables as they
// were: what is read afterwards is exact against MPFR.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "FloatRef.h"
#include "HugeFloat.h"
#include "HugeFloatConst.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugeLogTable.h"
#include "HugeTrigTable.h"
#include "HugeWorkLimbs.h"
#include "XCancel.h"
#include "stop_request.h"

namespace {

using huge::HugeFloat;
using huge::HugeImag;
using huge::HugeInteger;

HugeInteger I(int64_t v) { return HugeInteger(v, 1); }

struct LongCall
{
    const char* name;
    std::function<void()> call;
};

TEST(NumberStop, EveryLongLoopEndsOnARequest)
{
    const HugeInteger a = I(3).pow(I(800000));          // 1.27 million bits
    const HugeInteger b = I(7).pow(I(450000));          // 1.26 million bits
    const HugeInteger huge = I(3).pow(I(100000));       // a 158,497-bit exponent
    const HugeInteger odd = (I(1) << 4001) + I(1);      // an odd modulus of 4,002 bits
    const HugeInteger even = odd + I(1);                // and an even one
    const HugeInteger fermat = (I(1) << 65536) + I(1);  // n - 1 = 2^65536
    const HugeInteger semiprime = ((I(1) << 100) - I(15)) * ((I(1) << 100) + I(277));
    const LongCall calls[] = {
        {"factorial of 20,000", [] { I(20000).factorial(); }},
        {"power of one with a huge exponent", [&] { I(1).pow(huge); }},
        {"modular power, odd modulus", [&] { I(3).powMod(huge, odd); }},
        {"modular power, even modulus", [&] { I(3).powMod(huge, even); }},
        {"gcd of two numbers of a million bits", [&] { huge::gcd(a, b); }},
        {"inverse modulo an odd number", [&] { a.modInverse(b * I(2) + I(1)); }},
        {"inverse modulo an even number", [&] { a.modInverse(b * I(2)); }},
        {"Miller-Rabin squarings of a Fermat number", [&] { fermat.isPrime(1); }},
        {"factoring a product of two 100-bit primes", [&] { semiprime.factors(); }},
    };
    for (const LongCall& c : calls) {
        SCOPED_TRACE(c.name);
        StopAtFirstTurn stop;
        EXPECT_THROW(c.call(), xstd::XCancelled);
        EXPECT_EQ(stop.turns, 1);
    }
}

// x at n limbs (the double's bits, then zeros).
HugeFloat F(double x, int n)
{
    return HugeFloat(x, 1).asPrec(n);
}

TEST(NumberStop, EveryLongFloatFunctionStopsInsideItsWork)
{
    // Sizes at which each call takes a tenth of a second or more on a busy
    // machine, several times the spacing of the turns.
    const HugeFloat x = F(0.7, 6000), y = F(0.3, 6000), wide = F(0.7, 8000), big = F(1.7, 6000);
    const HugeImag z(F(0.5, 3000), F(0.3, 3000)), wideZ(F(0.5, 4500), F(0.3, 4500));
    const HugeImag w(F(0.2, 1), F(0.7, 1));
    const HugeFloat third = F(1, 10000) / F(3, 10000);  // a fraction in every limb
    const HugeFloat thirdTop = F(1, huge::kMaxFloatLimbs) / F(3, 1);
    const HugeFloat small = F(0.7, 20000).divPow2(5000);
    const LongCall calls[] = {
        {"exp", [&] { huge::exp(x); }},
        {"ln", [&] { x.ln(); }},
        {"log2", [&] { x.log2(); }},
        {"log10", [&] { x.log10(); }},
        {"logarithm to a base", [&] { x.log(F(3, 1)); }},
        {"power", [&] { huge::pow(x, y); }},
        {"whole power", [&] { huge::pow(F(0.7, 10000), HugeInteger(int64_t(3000000000), 1)); }},
        {"sin", [&] { huge::sin(wide); }},
        {"cos", [&] { huge::cos(wide); }},
        {"tan", [&] { huge::tan(wide); }},
        {"asin", [&] { huge::asin(F(0.5, 4000)); }},
        {"acos", [&] { huge::acos(F(0.5, 4000)); }},
        {"atan", [&] { huge::atan(x); }},
        {"atan2", [&] { huge::atan2(y, x); }},
        {"sinh", [&] { huge::sinh(x); }},
        {"cosh", [&] { huge::cosh(x); }},
        {"tanh", [&] { huge::tanh(x); }},
        {"asinh", [&] { huge::asinh(x); }},
        {"acosh", [&] { huge::acosh(big); }},
        {"sinh of a small argument, by its series", [&] { huge::sinh(small); }},
        {"atanh", [&] { huge::atanh(x); }},
        {"ln 2", [] { huge::computeLn2(7000); }},
        {"complex exp", [&] { wideZ.exp(); }},
        {"complex ln", [&] { z.ln(); }},
        {"complex power", [&] { z.pow(w); }},
        {"complex sin", [&] { wideZ.sin(); }},
        {"complex tanh", [&] { wideZ.tanh(); }},
        {"complex asin", [&] { z.asin(); }},
        {"complex atan", [&] { z.atan(); }},
        {"decimal digits", [&] { third.toString(); }},
        {"decimal digits of the largest precision", [&] { thirdTop.toString(); }},
    };
    for (const LongCall& c : calls) {
        SCOPED_TRACE(c.name);
        StopAtTurn stop(2);
        EXPECT_THROW(c.call(), xstd::XCancelled);
        EXPECT_EQ(stop.turns, 2);
    }
}

// pi truncated to n limbs, as MPFR gives it.
void expectExactPi(const HugeFloat& got, int n)
{
    floatref::Mpfr ref(64L * n), ours(64L * got.precision());
    mpfr_const_pi(ref, MPFR_RNDZ);
    floatref::toMpfr(got.asPrec(n), ours);
    EXPECT_EQ(mpfr_cmp(ours, ref), 0) << "pi at " << n << " limbs";
}

TEST(NumberStop, AStoppedConstantLeavesItsCacheAsItWas)
{
    // pi is asked for past what the cache holds: the tests that ran before
    // (in an order the linker decides) may have left it at any precision up
    // to twice the largest, which the working blocks reach.
    const int before = HugeFloat::pi(64).precision();
    const int n = std::max(10000, before + 1000);
    const huge::HugeWorkLimbs work;
    {
        StopAtTurn stop(2);
        EXPECT_THROW(HugeFloat::pi(n), xstd::XCancelled);
        EXPECT_EQ(stop.turns, 2);
    }
    EXPECT_EQ(HugeFloat::pi(1).precision(), before);
    ASSERT_NO_FATAL_FAILURE(expectExactPi(HugeFloat::pi(64), 64));
    ASSERT_NO_FATAL_FAILURE(expectExactPi(HugeFloat::pi(n), n));
}

// The tables deferred at a higher precision are first read inside a
// calculation that is stopped: the old ones stay whole and in use, the new
// ones stay pending and are built whole at the next read.
TEST(NumberStop, AStoppedTableBuildLeavesTheTablesAsTheyWere)
{
    huge::initHugeTables(64);
    const HugeFloat x = F(0.6, 100);
    const HugeFloat log2At64 = huge::log2ByTable(x.asPrec(64));
    huge::deferHugeTables(192);
    {
        StopAtTurn stop(2);
        EXPECT_THROW(huge::log2ByTable(x), xstd::XCancelled);
        EXPECT_EQ(stop.turns, 2);
    }
    EXPECT_EQ(huge::hugeLogTable.prec, 64);
    EXPECT_EQ(huge::hugeLogTable.root.size(), 4096u);
    EXPECT_EQ(huge::hugeLogTable.count, 4096u);
    EXPECT_EQ(huge::hugeLogTable.pending, 192);
    {
        StopAtTurn stop(2);
        EXPECT_THROW(huge::sin(x), xstd::XCancelled);
    }
    EXPECT_EQ(huge::hugeTrigTable.prec, 64);
    EXPECT_EQ(huge::hugeTrigTable.pendingPrec, 192u);

    // Built whole at their next reads: values against MPFR.
    floatref::Mpfr mx(64L * 100), ref(64L * 100);
    floatref::toMpfr(x, mx);
    const HugeFloat l = huge::log2ByTable(x);
    EXPECT_EQ(huge::hugeLogTable.prec, 192);
    mpfr_log2(ref, mx, MPFR_RNDZ);
    EXPECT_LE(floatref::ulpError(l, ref, floatref::binaryExponent(ref), 64L * 100), 1);
    const HugeFloat s = huge::sin(x);
    EXPECT_EQ(huge::hugeTrigTable.prec, 192);
    mpfr_sin(ref, mx, MPFR_RNDZ);
    floatref::Mpfr ours(64L * 100);
    floatref::toMpfr(s, ours);
    EXPECT_EQ(mpfr_cmp(ours, ref), 0);

    huge::initHugeTables(64);
    EXPECT_EQ(huge::log2ByTable(x.asPrec(64)), log2At64);
}

// A long product or quotient adds its limbs to the count: the single tick
// after it polls (the hook asks at its first turn), where without it the
// count of a fresh calculation would last 64 units.
TEST(NumberStop, ALongProductCountsTowardTheNextPoll)
{
    const HugeInteger a = I(3).pow(I(40000)), b = I(7).pow(I(30000));
    {
        StopAtFirstTurn stop;
        xstd::XCancel::tick();
        EXPECT_EQ(stop.turns, 0);
        const HugeInteger c = a * b;
        EXPECT_THROW(xstd::XCancel::tick(), xstd::XCancelled);
        EXPECT_EQ(stop.turns, 1);
    }
    const HugeInteger square = a * a;
    {
        StopAtFirstTurn stop;
        const HugeInteger q = square / b;
        EXPECT_THROW(xstd::XCancel::tick(), xstd::XCancelled);
    }
}

}  // namespace

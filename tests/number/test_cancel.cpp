// The number loops that can run for hours on large operands look at the stop
// request: with a hook that asks for the stop at its first turn, each call
// below ends with XCancelled from inside its own loop (the operands are made
// before, with no hook). Unstopped, each takes from seconds to hours.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HugeInteger.h"
#include "XCancel.h"
#include "stop_request.h"

namespace {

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

}  // namespace

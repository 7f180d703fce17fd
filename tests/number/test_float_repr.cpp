// Float construction, precision changes, reading and conversions.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>

#include "FloatRef.h"
#include "HugeFloat.h"
#include "HugeInteger.h"

using huge::HugeFloat;
using huge::HugeInteger;
using huge::HugeLimbs;
using namespace floatref;

namespace {

// This is the highest bit of a 64-bit limb. A nonzero mantissa is kept with this bit set in its
// top limb and reads as 1.xxx in binary, scaled by two to the exponent. So 1.0 is kTop with
// exponent 0, and 0.75 is 1.1 in binary times 2^-1, which is 0xC000000000000000 with exponent -1.
constexpr uint64_t kTop = 0x8000000000000000ull;

}  // namespace

TEST(FloatRepr, FromMachineNumbers)
{
    // Negative zero loses its sign on construction, so there is a single zero.
    HugeFloat nz(-0.0, 2);
    EXPECT_TRUE(nz.isZero());
    EXPECT_FALSE(nz.isNegative());
    EXPECT_EQ(nz.exponent(), 0);

    // Limbs run from least to most significant, so at precision 2 the leading bit sits in
    // mantissa()[1] and the unused limb 0 must be zero.
    HugeFloat one(1.0, 2);
    EXPECT_EQ(one.mantissa()[1], kTop);
    EXPECT_EQ(one.mantissa()[0], 0u);
    EXPECT_EQ(one.exponent(), 0);
    EXPECT_TRUE(one.isOne());

    HugeFloat q(0.75, 1);
    EXPECT_EQ(q.mantissa()[0], 0xC000000000000000ull);
    EXPECT_EQ(q.exponent(), -1);

    // The magnitude 2^63 has no positive int64_t counterpart, so a plain negation in the
    // constructor would overflow; the result must still be one top bit with exponent 63.
    HugeFloat m(INT64_MIN, 1);
    EXPECT_EQ(m.mantissa()[0], kTop);
    EXPECT_EQ(m.exponent(), 63);
    EXPECT_TRUE(m.isNegative());
    EXPECT_TRUE(HugeFloat(-1, 1).isMinusOne());
    EXPECT_FALSE(HugeFloat(-1, 1).isOne());

    // The float takes its precision from the integer's two limbs. Five is 101 in binary, so the
    // leading bits become 0xA and the exponent is 2.
    HugeFloat five{HugeInteger(5, 2)};
    EXPECT_EQ(five.precision(), 2);
    EXPECT_EQ(five.exponent(), 2);
    EXPECT_EQ(five.mantissa()[1], 0xA000000000000000ull);
    // A zero built from an integer carries exponent -1, while the zero built from a double above
    // carries 0, so test for zero with isZero() and not by the exponent.
    HugeFloat zi{HugeInteger(0, 1)};
    EXPECT_TRUE(zi.isZero());
    EXPECT_EQ(zi.exponent(), -1);
    HugeFloat negInt{HugeInteger(-12, 1)};
    EXPECT_TRUE(negInt == HugeFloat(-12, 1));
    // Null is a state apart from zero, and it passes from the integer to the float.
    EXPECT_TRUE(HugeFloat{HugeInteger()}.isNull());

    // doubles and int64 values come back unchanged
    for (double d : {1.5, -2.75, 3.141592653589793, 1e300, -1e-300, 6.02214076e23}) {
        // A double has 53 significant bits, so even one limb holds it without rounding and exact
        // equality is the right check.
        EXPECT_EQ(HugeFloat(d, 1).toDouble(), d);
        EXPECT_EQ(HugeFloat(d, 3).toDouble(), d);
    }
    for (int64_t v : {int64_t(1), int64_t(-7), int64_t(1) << 62, INT64_MAX, INT64_MIN + 1}) {
        EXPECT_EQ(HugeFloat(v, 2).toInt64(), v);
        EXPECT_EQ(HugeFloat(v, 2).toInteger().toInt64(), v);
    }
}

TEST(FloatRepr, PrecisionChanges)
{
    // The low limbs get nonzero values so that cutting to one limb really discards bits; sign,
    // exponent and top limb must come through untouched.
    HugeFloat x(1, 3);
    x.mantissa()[0] = 1;
    x.mantissa()[1] = 2;
    x.setSign(true);
    x.setExponent(7);
    HugeFloat a(x);
    a.setPrecision(1, true);
    EXPECT_EQ(a.precision(), 1);
    EXPECT_EQ(a.mantissa()[0], kTop);
    EXPECT_EQ(a.exponent(), 7);
    EXPECT_TRUE(a.isNegative());
    EXPECT_TRUE(x.asPrec(1) == a);

    // Widening keeps the old limb at the top and fills zeros in below it. Leaving it at index 0
    // would change the value.
    HugeFloat b(-1.5, 1);
    b.setPrecision(3, true);
    EXPECT_EQ(b.precision(), 3);
    EXPECT_EQ(b.mantissa()[2], 0xC000000000000000ull);
    EXPECT_EQ(b.mantissa()[1], 0u);
    EXPECT_EQ(b.mantissa()[0], 0u);
    EXPECT_TRUE(b.isNegative());
    EXPECT_TRUE(HugeFloat(-1.5, 1).asPrec(3) == b);

    // rounding on the first dropped bit, with the carry out of the top
    HugeFloat r(1, 2);
    // The value is just under 2 and its first dropped bit is set. Rounding adds one to an all-ones
    // limb, which wraps, so the mantissa becomes kTop and the exponent goes from 0 to 1. Without
    // the second argument asPrec only truncates and the limb stays all ones.
    r.mantissa()[1] = ~0ull;
    r.mantissa()[0] = kTop;
    HugeFloat rounded = r.asPrec(1, true);
    EXPECT_EQ(rounded.mantissa()[0], kTop);
    EXPECT_EQ(rounded.exponent(), 1);
    EXPECT_EQ(r.asPrec(1).mantissa()[0], ~0ull);

    // Changing the precision of a null float gives a real zero with the requested limbs, not
    // another null.
    EXPECT_TRUE(HugeFloat().asPrec(2).isZero());
    EXPECT_EQ(HugeFloat().asPrec(2).precision(), 2);
}

TEST(FloatRepr, IntegerAndFractionParts)
{
    // 2^64 needs 65 integer bits, one more than the one-limb mantissa holds, so the integer part
    // must grow to a second limb.
    HugeFloat p64(1, 1);
    p64.setExponent(64);
    HugeLimbs il = p64.integerLimbs();
    ASSERT_EQ(il.size(), 2u);
    EXPECT_EQ(il[0], 0u);
    EXPECT_EQ(il[1], 1u);

    // Fraction limbs are aligned to the point: the top bit is worth 1/2 and the next 1/4. Hence
    // 0.75 gives 0xC000000000000000, and 1.5 drops its integer bit and leaves kTop.
    HugeLimbs f = HugeFloat(0.75, 1).fractionLimbs();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0], 0xC000000000000000ull);
    f = HugeFloat(1.5, 1).fractionLimbs();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0], kTop);
    EXPECT_TRUE(HugeFloat(0.5, 1).integerLimbs().isNull());

    // Conversion to int64_t cuts toward zero, and a value too large keeps its low 64 bits: 2^64 +
    // 3 comes back as 3.
    EXPECT_EQ(HugeFloat(-2.5, 1).toInt64(), -2);
    HugeFloat big;
    big.fromString("18446744073709551619");  // 2^64 + 3
    EXPECT_EQ(big.toInt64(), 3);
    // An integer part of zero comes back as a null integer, whereas trunc() below returns a zero
    // float that keeps its precision.
    EXPECT_TRUE(HugeFloat(-0.5, 1).toInteger().isNull());

    HugeFloat t = HugeFloat(-2.7, 2).trunc();
    EXPECT_TRUE(t == HugeFloat(-2, 2));
    EXPECT_EQ(t.precision(), 2);
    HugeFloat t0 = HugeFloat(0.3, 2).trunc();
    EXPECT_TRUE(t0.isZero());
    EXPECT_EQ(t0.precision(), 2);

    // The fraction keeps the sign of the value, and round() moves halves away from zero: 2.5 goes
    // to 3 and -2.5 to -3.
    EXPECT_TRUE(HugeFloat(-2.75, 1).frac() == HugeFloat(-0.75, 1));
    EXPECT_TRUE(HugeFloat(2.5, 1).round() == HugeFloat(3, 1));
    EXPECT_TRUE(HugeFloat(-2.5, 1).round() == HugeFloat(-3, 1));
    EXPECT_TRUE(HugeFloat(2.25, 1).round() == HugeFloat(2, 1));

    struct IntCase { double v; bool whole; } ints[] = {{0, true}, {3, true}, {-3.5, false}, {0.5, false}, {1e19, true}, {4096.0625, false}};
    for (const IntCase& c : ints)
        EXPECT_EQ(HugeFloat(c.v, 2).isInteger(), c.whole) << c.v;

    // At two limbs the mantissa spans 128 bits, and 2^-128 already counts as similar to zero. An
    // exact zero does not, so callers that want both must ask both questions.
    HugeFloat tiny(1, 2);
    tiny.setExponent(-128);
    EXPECT_TRUE(tiny.isSimilarZero());
    EXPECT_FALSE(HugeFloat(0, 2).isSimilarZero());
    EXPECT_TRUE(HugeFloat(1.5, 1).toDouble() == 1.5);
}

TEST(FloatRead, LiteralsAndTheirPrecision)
{
    // The limbs column is the precision the text itself asks for, and a "..4" ending names it
    // outright. Fraction digits follow the prefix's radix: 0x10.4 is 16 + 4/16 and 0o17.4 is 15 +
    // 4/8.
    struct Case { const char* text; double value; int limbs; } cases[] = {
        {"0", 0, 1}, {"-1.5", -1.5, 1}, {"-0b1.1", -1.5, 1}, {"-0x1.8", -1.5, 2},
        {"0x10.4", 16.25, 1}, {"0o17.4", 15.5, 1}, {"1..4", 1, 4},
        {"2e10", 2e10, 1}, {"-2.5e+3", -2500, 1}, {"25e-1", 2.5, 1},
    };
    for (const Case& c : cases) {
        HugeFloat x;
        x.fromString(c.text);
        EXPECT_EQ(x.toDouble(), c.value) << c.text;
        EXPECT_EQ(x.precision(), c.limbs) << c.text;
    }
    // 40 decimal digits ask for round((40 * 3.322 + 63) / 64) = 3 limbs
    HugeFloat forty;
    forty.fromString("1234567890123456789012345678901234567890");
    EXPECT_EQ(forty.precision(), 3);
    HugeFloat e;
    e.fromString("");
    EXPECT_TRUE(e.isNull());
}

// Decimal literals, with and without an exponent, against MPFR's reading of
// the same text rounded toward zero: within 2 units in the last place.
TEST(FloatRead, DecimalLiteralsAgainstMpfr)
{
    // The fixed seed makes each run test the same literals, so a failure can be repeated.
    std::mt19937_64 rng(2024);
    for (int n : {1, 2, 8}) {
        for (int i = 0; i < 60; ++i) {
            std::string t = std::to_string(rng() % 100000) + "." + std::to_string(rng());
            if (i % 3 == 1)
                t += "e-" + std::to_string(rng() % 400);
            else if (i % 3 == 2)
                t += "e" + std::to_string(rng() % 400);
            // The ending pins the precision whatever the digit count. MPFR gets the text without
            // it, since the ending is not part of its number syntax.
            std::string lit = t + ".." + std::to_string(n);
            HugeFloat x;
            x.fromString(lit);
            ASSERT_EQ(x.precision(), n) << lit;
            Mpfr ref(64L * n);
            mpfr_set_str(ref, t.c_str(), 10, MPFR_RNDZ);
            EXPECT_LE(ulpError(x, ref, binaryExponent(ref), 64L * n), 2.0) << lit;
        }
    }
    HugeFloat m;
    m.fromString("1.5e-3");
    Mpfr ref(64);
    mpfr_set_str(ref, "1.5e-3", 10, MPFR_RNDZ);
    EXPECT_LE(ulpError(m, ref, binaryExponent(ref), 64), 2.0);
    // The decimal exponent alone is above INT32_MAX. The read must throw; returning normally
    // reaches ADD_FAILURE.
    try {
        HugeFloat h;
        h.fromString("1e3000000000");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& err) {
        EXPECT_STREQ(err.what(), "exponent overflow");
    }
}

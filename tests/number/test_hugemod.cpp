// Modular integers: reduction, the shared modulus, modular arithmetic and the
// text forms.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "HugeMod.h"
#include "XFormatRule.h"
#include "numtheory_reference.h"
#include "python_ref.h"

using huge::HugeInteger;
using huge::HugeMod;
using gmpref::dec;
using Z = gmpref::Mpz;

namespace {

// Checks modular integers against results worked by hand, against Python for negative moduli and
// against GMP for random operands. A value holds its residue and a shared pointer to its modulus;
// an operation picks one operand's modulus and its result points at that same object. The small
// builders make operands with or without a modulus, and the text helper joins residue and modulus
// so that one string comparison covers both.
HugeInteger I(int64_t v)
{
    return HugeInteger(v, 1);
}

HugeMod M(int64_t v, int64_t m)
{
    // Each call makes its own modulus object, so two operands built with the same m hold equal but
    // distinct moduli. The sharing tests rely on that to tell which operand's modulus was chosen.
    return HugeMod(I(v), I(m));
}

HugeMod plain(int64_t v)
{
    // Without a modulus the value behaves as an ordinary integer: it keeps its sign and is not
    // reduced.
    return HugeMod(I(v), HugeMod::Modulus());
}

// "value (mod m)" as decimal, "value" without a modulus.
std::string show(const HugeMod& x)
{
    std::string s = dec(x.value());
    if (x.hasModulus())
        s += " (mod " + dec(*x.modulus()) + ")";
    return s;
}

}  // namespace

TEST(HugeMod, ConstructionReduces)
{
    struct Case
    {
        int64_t v, m;
        const char* expected;
    };
    // Residues lie from 0 to m - 1 whatever the sign of v: -7 leaves -2 on truncating division by
    // 5, and adding 5 gives 3.
    const Case cases[] = {{7, 5, "2 (mod 5)"},   {-7, 5, "3 (mod 5)"}, {5, 5, "0 (mod 5)"},
                          {-10, 5, "0 (mod 5)"},  // a zero remainder never becomes the modulus itself
                          {0, 5, "0 (mod 5)"},   {4, 5, "4 (mod 5)"},  {-1, 1, "0 (mod 1)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " mod " << c.m);
        HugeMod x = M(c.v, c.m);
        EXPECT_EQ(show(x), c.expected);
        EXPECT_FALSE(x.value().isNegative());
    }
    // A plain throw check would not look at the message, so the exception is caught by hand.
    try {
        M(3, 0);
        FAIL() << "a zero modulus cannot reduce";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "div with zero");
    }
    // The shared form reduces too; without a modulus the value stays.
    auto five = std::make_shared<HugeInteger>(I(5));
    EXPECT_EQ(show(HugeMod(I(13), five)), "3 (mod 5)");
    EXPECT_EQ(show(HugeMod(I(-13), HugeMod::Modulus())), "-13");
}

TEST(HugeMod, NegativeModulusReducesByItsMagnitude)
{
    // Residues modulo -m are those modulo m; Python's v % abs(m) is the
    // reference, and the power and inverse run modulo abs(m) too.
    const char* cases[][2] = {{"-1", "-7"},  {"-1", "7"},   {"13", "-5"},  {"-13", "-5"}, {"0", "-3"},
                              {"6", "-7"},   {"7", "-7"},   {"-8", "-7"},  {"5", "-1"},
                              {"-1267650600228229401496703205377", "-18446744073709551629"}};
    // All cases go to Python in one run. It prints three numbers a case in table order, so the
    // loop that reads them must walk the table in the same order.
    std::string script;
    for (const auto& c : cases)
        script += std::string("v,m=") + c[0] + "," + c[1] + "\nprint(v % abs(m), pow(v, 5, abs(m)), abs(m))\n";
    std::istringstream want(pyref::run(script));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << " mod " << c[1]);
        std::string r, p, m;
        want >> r >> p >> m;
        // The stored modulus is the magnitude, not the number passed in: -1 modulo -7 is kept as 6
        // modulo 7, and its fifth power is again 6.
        const HugeMod x(gmpref::big(c[0]), gmpref::big(c[1]));
        EXPECT_EQ(dec(x.value()), r);
        EXPECT_EQ(dec(*x.modulus()), m);
        EXPECT_EQ(dec(x.pow(I(5)).value()), p);
        // A shared negative modulus from elsewhere reduces the same way.
        const HugeMod y(gmpref::big(c[0]), std::make_shared<HugeInteger>(gmpref::big(c[1])));
        EXPECT_EQ(dec(y.value()), r);
        EXPECT_EQ(dec(*y.modulus()), m);
    }
    EXPECT_EQ(show(M(3, -7).inverse()), "5 (mod 7)");
    EXPECT_EQ(show(M(3, -7) * M(4, 100)), "5 (mod 7)");  // the smaller modulus by magnitude
}

TEST(HugeMod, ResultsShareTheChosenModulus)
{
    HugeMod a = M(2, 5), b = M(2, 7);
    HugeMod sum = a + b;
    EXPECT_EQ(show(sum), "4 (mod 5)");
    // This compares pointers, so an equal modulus in a new object would fail.
    EXPECT_EQ(sum.modulus(), a.modulus());  // the same object, not a copy
    HugeMod sum2 = b + a;
    EXPECT_EQ(show(sum2), "4 (mod 5)");
    EXPECT_EQ(sum2.modulus(), a.modulus());

    // Two moduli of equal value: the left one.
    HugeMod c = M(1, 5);
    EXPECT_EQ((a * c).modulus(), a.modulus());
    EXPECT_EQ((c * a).modulus(), c.modulus());

    // An operand without a modulus takes the other's.
    EXPECT_EQ(show(M(3, 5) + plain(4)), "2 (mod 5)");
    EXPECT_EQ(show(plain(4) + M(3, 5)), "2 (mod 5)");
    EXPECT_EQ(show(M(3, 5) + I(4)), "2 (mod 5)");
    EXPECT_EQ(show(I(4) - M(3, 5)), "1 (mod 5)");
    EXPECT_EQ(show(plain(4) - plain(9)), "-5");

    // Copies share the modulus object.
    HugeMod copy = a;
    EXPECT_EQ(copy.modulus(), a.modulus());
    // The count is taken while the other holders are alive. The inner block then adds one result,
    // which must add exactly one user and release it when the block ends.
    const long users = a.modulus().use_count();
    {
        HugeMod more = copy - a;
        EXPECT_EQ(a.modulus().use_count(), users + 1);
    }
    EXPECT_EQ(a.modulus().use_count(), users);
}

TEST(HugeMod, DivisionAndInverse)
{
    EXPECT_EQ(show(M(3, 5) / M(2, 5)), "4 (mod 5)");  // 2 * 3 = 1, so 3 / 2 = 3 * 3
    EXPECT_EQ(show(M(3, 5) / I(2)), "4 (mod 5)");
    EXPECT_EQ(show(I(3) / M(2, 5)), "4 (mod 5)");
    // 7 * 43 = 301, which is 1 modulo 100.
    EXPECT_EQ(show(M(1, 100) / M(7, 100)), "43 (mod 100)");  // an even modulus
    EXPECT_EQ(show(plain(-7) / plain(2)), "-3");             // truncating without a modulus
    EXPECT_EQ(show(M(3, 7).inverse()), "5 (mod 7)");

    // Divisors without an inverse are errors, never endless searches.
    EXPECT_THROW(M(3, 6) / M(2, 6), std::runtime_error);
    EXPECT_THROW(M(3, 5) / M(0, 5), std::runtime_error);
    // The integer divisor is reduced first, so 10 becomes 0 modulo 5 and fails like a zero
    // divisor.
    EXPECT_THROW(M(3, 5) / I(10), std::runtime_error);
    EXPECT_THROW(M(0, 7).inverse(), std::runtime_error);
    // 4 and 8 share the factor 4, so no multiple of 4 is 1 modulo 8.
    EXPECT_THROW(M(4, 8).inverse(), std::runtime_error);
    EXPECT_THROW(plain(3).inverse(), std::runtime_error);
    EXPECT_THROW(plain(3) / plain(0), std::runtime_error);
    // A failed operation leaves its operands alone.
    HugeMod x = M(3, 6);
    EXPECT_THROW(x /= M(2, 6), std::runtime_error);
    EXPECT_EQ(show(x), "3 (mod 6)");
}

TEST(HugeMod, Powers)
{
    HugeMod base = M(2, 7);
    // The exponent counts as the integer 3 and its modulus 5 plays no part: 2^3 = 8 = 1 modulo 7.
    HugeMod p = huge::pow(base, M(3, 5));
    EXPECT_EQ(show(p), "1 (mod 7)");  // the base's modulus
    EXPECT_EQ(p.modulus(), base.modulus());
    EXPECT_EQ(show(huge::pow(plain(2), M(3, 5))), "3 (mod 5)");  // else the exponent's
    EXPECT_EQ(show(huge::pow(plain(2), plain(10))), "1024");
    EXPECT_EQ(show(huge::pow(M(3, 7), I(-1))), "5 (mod 7)");
    EXPECT_EQ(show(huge::pow(M(3, 7), I(-2))), "4 (mod 7)");  // the inverse of 9 = 2
    EXPECT_EQ(show(M(3, 7).pow(I(8))), "2 (mod 7)");
    EXPECT_EQ(show(M(10, 7).pow(I(1))), "3 (mod 7)");
    EXPECT_EQ(show(M(3, 7).pow(I(0))), "1 (mod 7)");
    // A negative power needs an inverse. A value without a modulus has none, and neither has 2
    // modulo 4.
    EXPECT_THROW(huge::pow(plain(2), I(-1)), std::runtime_error);
    EXPECT_THROW(huge::pow(M(2, 4), I(-1)), std::runtime_error);

    HugeMod y = M(3, 7);
    y.powAssign(I(8));  // 3^8 = 6561 = 2 (mod 7)
    EXPECT_EQ(show(y), "2 (mod 7)");
    y.powAssign(I(-1));
    EXPECT_EQ(show(y), "4 (mod 7)");
}

TEST(HugeMod, NegationShiftsRootsAndComparisons)
{
    // Negating zero must stay 0; m - 0 would give 5, outside the residue range.
    EXPECT_EQ(show(-M(0, 5)), "0 (mod 5)");
    EXPECT_EQ(show(-M(2, 5)), "3 (mod 5)");
    EXPECT_EQ(show(-plain(2)), "-2");

    EXPECT_EQ(show(M(3, 5) << 2), "2 (mod 5)");
    // The right shift works on the residue as an integer, 3 >> 1 = 1. It is not division by 2
    // modulo 5, which would give 4.
    EXPECT_EQ(show(M(3, 5) >> 1), "1 (mod 5)");
    EXPECT_EQ(show(plain(3) << 70), "3541774862152233910272");
    HugeMod s = M(3, 1000);
    s <<= 10;
    EXPECT_EQ(show(s), "72 (mod 1000)");

    // Both 3 and 4 square to 2 modulo 7; the test pins the root 4.
    EXPECT_EQ(show(M(2, 7).sqrt()), "4 (mod 7)");
    // The squares modulo 7 are 0, 1, 2 and 4, so 3 has no root. The result is then 0 and not an
    // error, so callers need isSquare to tell this from the root of zero.
    EXPECT_EQ(show(M(3, 7).sqrt()), "0 (mod 7)");
    EXPECT_TRUE(M(2, 7).isSquare());
    EXPECT_FALSE(M(3, 7).isSquare());
    EXPECT_EQ(show(plain(16).sqrt()), "4");
    // Without a modulus the answer is false even for 16, although sqrt gives its integer root.
    EXPECT_FALSE(plain(16).isSquare());

    EXPECT_TRUE(M(3, 5) == M(3, 7));  // values only
    EXPECT_TRUE(M(3, 5) < M(4, 5));
    EXPECT_TRUE(M(6, 5) < M(4, 5));  // 6 is 1 modulo 5
    EXPECT_TRUE(M(3, 5) == I(3));
    EXPECT_TRUE(I(2) < M(3, 5));
}

TEST(HugeMod, CompoundAssignmentsAdoptTheSmallerModulus)
{
    // Each step starts from the result before it, so changing one changes all the expectations
    // below.
    HugeMod a = M(3, 7);
    a += M(4, 5);  // takes 5: 3 + 4 = 7 = 2
    EXPECT_EQ(show(a), "2 (mod 5)");
    a *= M(4, 11);  // 5 stays
    EXPECT_EQ(show(a), "3 (mod 5)");
    a -= I(4);
    EXPECT_EQ(show(a), "4 (mod 5)");
    a /= I(3);  // 4 * 2
    EXPECT_EQ(show(a), "3 (mod 5)");

    HugeMod b = plain(10);
    b -= M(3, 4);
    EXPECT_EQ(show(b), "3 (mod 4)");
    HugeMod c = M(5, 13);
    // Assigning an integer replaces the value but keeps the modulus, so -1 becomes 12.
    c = I(-1);
    EXPECT_EQ(show(c), "12 (mod 13)");
    // The argument is a new value to place under c's modulus, not a new modulus: 20 = 7 modulo 13.
    EXPECT_EQ(show(c.withModulus(I(20))), "7 (mod 13)");
}

TEST(HugeMod, TextForms)
{
    huge::XFormatRule rule;
    rule.mod = 1;
    EXPECT_EQ(M(2, 5).toString(rule), "2 (mod 5)");
    // With the rule's mod set, a missing modulus is printed as 0 instead of being left out.
    EXPECT_EQ(plain(7).toString(rule), "7 (mod 0)");
    // The hexadecimal form applies here although the rule's radix still gives decimal in toString.
    EXPECT_EQ(M(255, 4096).toHexString(rule), "0xFF (mod 0x1000)");
    rule.radix = 16;
    EXPECT_EQ(M(255, 4096).toString(rule), "0xFF (mod 0x1000)");
    rule.radix = 2;
    EXPECT_EQ(M(5, 8).toString(rule), "0b101 (mod 0b1000)");
    rule.radix = 58;
    EXPECT_EQ(M(2, 5).toString(rule), "2 (mod 5)");  // the decimal form
    rule.radix = 10;
    rule.mod = 0;
    EXPECT_EQ(M(12, 5).toString(rule), "2");
}

TEST(HugeMod, ArithmeticAgreesWithGmp)
{
    ntref::RandState rs(gmpref::testSeed("hugemod"));
    // The sizes include both sides of the 64-bit limb boundary.
    for (unsigned bits : {5u, 64u, 65u, 200u, 1024u, 2048u}) {
        for (int round = 0; round < 4; ++round) {
            Z m = ntref::randomBits(rs.s, bits);
            // Even rounds force an odd modulus; the others leave the low bit to chance, so even
            // moduli can occur too.
            if (round % 2 == 0)
                mpz_setbit(m.z, 0);
            // The first operand is drawn 8 bits wider than the modulus so that construction has
            // reducing to do.
            Z a = ntref::randomBits(rs.s, bits + 8), b = ntref::randomBits(rs.s, bits - 1), e = ntref::randomBits(rs.s, 50);
            if (round == 3)
                mpz_neg(a.z, a.z);
            SCOPED_TRACE(testing::Message() << bits << " bits, m " << m.str(16));
            auto shared = std::make_shared<HugeInteger>(m.big());
            HugeMod x(a.big(), shared), y(b.big(), shared);
            Z r;
            // The lambda reads r by reference, so the GMP result must be in r before each call. It
            // also requires the result to hold the very modulus object both operands share.
            auto check = [&](const HugeMod& ours, const char* what) {
                EXPECT_TRUE(gmpref::same(ours.value(), r)) << what;
                EXPECT_EQ(ours.modulus(), shared) << what;
            };
            // mpz_mod gives a non-negative remainder even for the negated operand of the last
            // round, which matches the residue range here.
            mpz_mod(r.z, a.z, m.z);
            check(x, "reduce");
            mpz_add(r.z, a.z, b.z);
            mpz_mod(r.z, r.z, m.z);
            check(x + y, "sum");
            mpz_sub(r.z, a.z, b.z);
            mpz_mod(r.z, r.z, m.z);
            check(x - y, "difference");
            mpz_mul(r.z, a.z, b.z);
            mpz_mod(r.z, r.z, m.z);
            check(x * y, "product");
            mpz_powm(r.z, a.z, e.z, m.z);
            check(huge::pow(x, e.big()), "power");
            // mpz_invert returns zero when b has no inverse modulo m. The quotient must then
            // throw, so either outcome is checked.
            if (mpz_invert(r.z, b.z, m.z)) {
                mpz_mul(r.z, r.z, a.z);
                mpz_mod(r.z, r.z, m.z);
                check(x / y, "quotient");
            } else {
                EXPECT_THROW(x / y, std::runtime_error);
            }
        }
    }
}

// Under a modulus of more than half the size limit the product of two
// residues is a working value: products, shifts and powers give the residue
// GMP gives. A result that truly passes the limit keeps the size error.
TEST(HugeMod, ResiduesOfModuliAboveHalfTheSizeLimitAgainstGmp)
{
    ntref::RandState rs(gmpref::testSeed("hugemod-limit"));
    // The limit is below 20800 limbs: 20799 is the largest size allowed, and at 10400 a full
    // product of two residues can already reach 20800.
    for (unsigned limbs : {10400u, 20799u}) {
        Z m = ntref::randomBits(rs.s, 64 * limbs);
        mpz_setbit(m.z, 0);
        Z a = ntref::randomBits(rs.s, 64 * limbs - 1), b = ntref::randomBits(rs.s, 64 * limbs - 2);
        SCOPED_TRACE(testing::Message() << limbs << " limbs");
        auto shared = std::make_shared<HugeInteger>(m.big());
        const HugeMod x(a.big(), shared), y(b.big(), shared);
        Z r;
        mpz_mul(r.z, a.z, b.z);
        mpz_mod(r.z, r.z, m.z);
        EXPECT_TRUE(gmpref::same((x * y).value(), r)) << "product";
        EXPECT_TRUE(gmpref::same((x * b.big()).value(), r)) << "product by an integer";
        mpz_mul_2exp(r.z, a.z, 64);
        mpz_mod(r.z, r.z, m.z);
        EXPECT_TRUE(gmpref::same((x << 64).value(), r)) << "shift";
        if (limbs == 10400) {
            mpz_powm_ui(r.z, a.z, 5, m.z);
            EXPECT_TRUE(gmpref::same(huge::pow(x, HugeInteger(5, 1)).value(), r)) << "power";
            // 3^5 = 243 is far below the modulus, so the expected residue needs no reduction.
            mpz_set_ui(r.z, 243);
            EXPECT_TRUE(gmpref::same(huge::pow(HugeMod(I(3), shared), HugeInteger(5, 1)).value(), r));
        }
        // A shift by 2^31 bits is over 33 million limbs, and a modulus does not excuse a working
        // value of that size.
        EXPECT_THROW(x << (1u << 31), std::runtime_error);
        // The same numbers without a modulus: their product is the result itself, not a working
        // value to be reduced, so the limit applies to it.
        const HugeMod free(a.big(), HugeMod::Modulus()), other(b.big(), HugeMod::Modulus());
        if (limbs == 20799) {
            try {
                free * other;
                ADD_FAILURE() << "a product of 41,598 limbs";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Number size must less than 20800");
            }
        }
    }
}

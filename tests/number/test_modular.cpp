// Modular power, inverse and square root, gcd and lcm, checked against GMP and
// Python.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HugeInteger.h"
#include "numtheory_reference.h"
#include "python_ref.h"

using huge::HugeInteger;
using gmpref::big;
using gmpref::dec;
using gmpref::same;
using Z = gmpref::Mpz;

namespace {

// Runs the same operands through HugeInteger and through GMP or a Python process and compares the
// answers, with hand-made tables for the small cases. Random operands start as GMP integers drawn
// from a generator seeded under a name for each test, cross over through big(), and come back
// through same() or as decimal text from dec(). The conventions differ by operation: a power keeps
// the sign of a negative base, while inverses, gcds and lcms are expected non-negative. A missing
// inverse or a zero modulus must throw from power and inverse, whereas a square root that does not
// exist is reported as zero.
HugeInteger I(int64_t v)
{
    return HugeInteger(v, 1);
}

// The powers' sizes: one limb, a limb and a bit, and the key sizes.
const unsigned kModulusBits[] = {3, 64, 65, 127, 500, 1024, 2048, 4096};

}  // namespace

TEST(PowMod, SmallCases)
{
    struct Case
    {
        int64_t base, e, m;
        const char* expected;
    };
    // For 3^-2 mod 7 the power comes first, 9 mod 7 = 2, and the inverse of 2 is 4. For -3^3 mod 7
    // the truncating remainder of -27 is -6, not 1. Exponent 0 answers 1 even for modulus 1, where
    // exponent 3 answers 0. A negative modulus counts by its magnitude: 7^2 = 49 leaves 4 for -5.
    const Case cases[] = {
        {3, 0, 7, "1"},   {3, 1, 7, "3"},   {10, 1, 7, "10"},  // e = 1 gives the base unreduced
        {3, 5, 7, "5"},   {3, -1, 7, "5"},  {3, -2, 7, "4"},   // negative e: inverse of the power
        {5, 0, 1, "1"},   {5, 3, 1, "0"},   {0, 5, 7, "0"},    {2, 10, 1024, "0"},
        {-3, 3, 7, "-6"},  // a negative base keeps its sign through an odd power (truncating remainder)
        {-3, 2, 7, "2"},  {7, 2, -5, "4"},  {6, 2, 10, "6"},   {3, 4, 10, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << "^" << c.e << " mod " << c.m);
        EXPECT_EQ(dec(I(c.base).powMod(I(c.e), I(c.m))), c.expected);
    }
}

TEST(PowMod, AgreesWithGmp)
{
    ntref::RandState rs(gmpref::testSeed("powMod"));
    for (unsigned bits : kModulusBits) {
        for (int odd = 0; odd < 2; ++odd) {
            // Round 0 asks for a base one bit shorter than the modulus, round 1 for an equal size
            // with a 17-bit exponent, and round 2 for a base 70 bits longer, which has to be
            // reduced first.
            for (int round = 0; round < 3; ++round) {
                Z m = ntref::randomBits(rs.s, bits);
                // The low bit is forced both ways so that every size is tried with an odd and an
                // even modulus, whatever the generator drew.
                if (odd)
                    mpz_setbit(m.z, 0);
                else
                    mpz_clrbit(m.z, 0);
                // Bases below, near and above the modulus; exponents short and long.
                Z b = ntref::randomBits(rs.s, bits + (round == 2 ? 70 : 0) - (round == 0 ? 1 : 0));
                Z e = ntref::randomBits(rs.s, round == 1 ? 17 : bits);
                SCOPED_TRACE(testing::Message() << bits << " bits, odd " << odd << ", m " << m.str(16));
                Z expected;
                mpz_powm(expected.z, b.z, e.z, m.z);
                EXPECT_TRUE(same(b.big().powMod(e.big(), m.big()), expected));

                // A negative base: the magnitude's power, negated for odd exponents.
                Z nb;
                mpz_neg(nb.z, b.z);
                HugeInteger r = nb.big().powMod(e.big(), m.big());
                // mpz_powm gives a non-negative residue, so the expected value is built from the
                // magnitude's result instead. With base -3, exponent 3 and modulus 7, GMP's 6 for
                // the base 3 becomes -6; an even exponent leaves it as it is.
                if (mpz_odd_p(e.z))
                    mpz_neg(expected.z, expected.z);
                EXPECT_TRUE(same(r, expected));
            }
        }
    }
}

TEST(PowMod, EvenModuliWithLongRunsOfTwos)
{
    // Moduli 2^k q with small and large k, bases odd, even and divisible by a
    // high power of two, exponents short and long.
    ntref::RandState rs(gmpref::testSeed("powMod even"));
    // Each pair is k and the bit length asked for q. A q length of 0 leaves q = 1, so the modulus
    // is a pure power of two; 2^64 already needs a second limb.
    const std::pair<unsigned, unsigned> moduli[] = {{64, 0}, {65, 0}, {3000, 0}, {1, 300}, {7, 64}, {200, 300}, {64, 1000}};
    const unsigned baseTwos[] = {0, 1, 13, 50, 70};
    const unsigned exponentBits[] = {2, 3, 6, 64, 400};
    for (const auto& mk : moduli) {
        Z m(1L);
        if (mk.second) {
            m = ntref::randomBits(rs.s, mk.second);
            mpz_setbit(m.z, 0);
        }
        mpz_mul_2exp(m.z, m.z, mk.first);
        for (unsigned twos : baseTwos) {
            // A base 2^t times an odd number, raised to e, is divisible by 2^(t*e). Once t*e
            // reaches k the residue modulo 2^k is zero: t = 50 and e = 2 give 2^100, which
            // vanishes modulo 2^64. With t = 0 that never happens, so both situations are covered.
            for (unsigned eb : exponentBits) {
                Z b = ntref::randomBits(rs.s, 90), e = ntref::randomBits(rs.s, eb), expected;
                // Setting the low bit before the shift makes the base divisible by exactly 2^twos
                // and by no higher power.
                mpz_setbit(b.z, 0);
                mpz_mul_2exp(b.z, b.z, twos);
                mpz_powm(expected.z, b.z, e.z, m.z);
                EXPECT_TRUE(same(b.big().powMod(e.big(), m.big()), expected))
                    << "2^" << mk.first << " * " << mk.second << "-bit odd; base 2^" << twos << " * odd; e " << e.str();
            }
        }
    }
}

TEST(PowMod, NegativeExponentIsTheInverseOfThePower)
{
    ntref::RandState rs(gmpref::testSeed("powMod inverse"));
    for (unsigned bits : {64u, 200u, 1024u}) {
        Z m = ntref::randomPrime(rs.s, bits);
        Z b = ntref::randomBits(rs.s, bits - 1);
        Z e = ntref::randomBits(rs.s, 40);
        Z expected;
        mpz_neg(e.z, e.z);
        // This result is overwritten by the next call; what matters is the return value. GMP's
        // mpz_powm divides by zero when the exponent is negative and the base has no inverse, so
        // the test must stop here in that case.
        ASSERT_NE(mpz_invert(expected.z, b.z, m.z), 0);
        mpz_powm(expected.z, b.z, e.z, m.z);
        EXPECT_TRUE(same(b.big().powMod(e.big(), m.big()), expected)) << bits;
    }
    // No inverse, no power.
    EXPECT_THROW(I(6).powMod(I(-3), I(9)), std::runtime_error);
    EXPECT_THROW(I(0).powMod(I(-1), I(7)), std::runtime_error);
    // A zero modulus cannot reduce.
    EXPECT_THROW(I(3).powMod(I(5), I(0)), std::runtime_error);
}

TEST(ModInverse, SmallCases)
{
    struct Case
    {
        int64_t a, m, expected;
    };
    // A negative value is first taken into its class: -7 mod 100 is 93, and 93 * 57 = 5301 leaves
    // 1. Modulo 1 every number is congruent to 0, so the inverse there is 0.
    const Case cases[] = {
        {3, 7, 5}, {10, 7, 5}, {-4, 7, 5}, {1, 7, 1}, {6, 7, 6},  // odd moduli, reduced first
        {3, 8, 3}, {7, 100, 43}, {-7, 100, 57}, {5, 1, 0},        // even moduli and the modulus 1
        {3, -7, 5},                                               // the modulus' sign does not matter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "^-1 mod " << c.m);
        EXPECT_EQ(dec(I(c.a).modInverse(I(c.m))), std::to_string(c.expected));
    }
    // A one-limb modulus with its top bit set.
    const HugeInteger m = big("18446744073709551557");  // 2^64 - 59
    // The second value is m - 1, which is its own inverse because (-1) * (-1) = 1. With m this
    // close to 2^64, adding two residues can carry out of the limb.
    for (const char* a : {"2", "18446744073709551556", "12345678901234567890"}) {
        Z expected;
        mpz_invert(expected.z, Z(a).z, Z(m).z);
        EXPECT_TRUE(same(big(a).modInverse(m), expected)) << a;
    }
}

TEST(ModInverse, MissingInverseIsAnErrorNotAHang)
{
    // The first six pairs share a factor above 1 with the modulus, such as 3 for 6 and 9, or 7 for
    // 14 and 7. The last two have a zero modulus, which must throw as well.
    const int64_t cases[][2] = {{0, 7}, {7, 7}, {14, 7}, {6, 9}, {4, 8}, {6, 10}, {5, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << " mod " << c[1]);
        EXPECT_THROW(I(c[0]).modInverse(I(c[1])), std::runtime_error);
    }
    // Large non-coprime pair: a common 300-bit prime factor.
    ntref::RandState rs(gmpref::testSeed("inverse missing"));
    Z p = ntref::randomPrime(rs.s, 300), a = ntref::randomBits(rs.s, 500), m = ntref::randomBits(rs.s, 700);
    mpz_setbit(m.z, 0);  // an odd modulus takes the binary method
    // Multiplying both sides by the same prime guarantees a gcd of at least p. Since p is odd, the
    // modulus stays odd and still takes the path chosen above.
    mpz_mul(a.z, a.z, p.z);
    mpz_mul(m.z, m.z, p.z);
    EXPECT_THROW(a.big().modInverse(m.big()), std::runtime_error);
}

TEST(ModInverse, AgreesWithGmp)
{
    ntref::RandState rs(gmpref::testSeed("modInverse"));
    for (unsigned bits : kModulusBits) {
        for (int round = 0; round < 6; ++round) {
            Z m = ntref::randomBits(rs.s, bits);
            // Odd rounds force an odd modulus; even rounds keep whatever parity was drawn, so a
            // common factor of two can occur.
            if (round % 2)
                mpz_setbit(m.z, 0);
            Z a = ntref::randomBits(rs.s, bits + 10);
            if (round == 4)
                mpz_neg(a.z, a.z);
            Z expected;
            SCOPED_TRACE(testing::Message() << bits << " bits, a " << a.str(16) << ", m " << m.str(16));
            // GMP decides which outcome is expected: a nonzero return means the inverse exists and
            // must match, zero means our call must throw.
            if (mpz_invert(expected.z, a.z, m.z)) {
                HugeInteger r = a.big().modInverse(m.big());
                EXPECT_TRUE(same(r, expected));
                EXPECT_FALSE(r.isNegative());
            } else {
                EXPECT_THROW(a.big().modInverse(m.big()), std::runtime_error);
            }
        }
    }
}

TEST(ModularArithmetic, AgreesWithPython)
{
    // One batch of powers, inverses and gcds of mixed sizes through Python's
    // pow and math.gcd.
    ntref::RandState rs(gmpref::testSeed("python modular"));
    std::string input;
    struct Row
    {
        Z b, e, m, a, g1, g2;
    };
    std::vector<Row> rows;
    for (unsigned bits : {8u, 63u, 64u, 65u, 300u, 1024u, 2048u}) {
        for (int k = 0; k < 3; ++k) {
            Row r;
            r.m = ntref::randomBits(rs.s, bits);
            if (k != 2)
                mpz_setbit(r.m.z, 0);
            r.b = ntref::randomBits(rs.s, bits + 5);
            r.e = ntref::randomBits(rs.s, k == 0 ? 5 : bits);
            // With k = 2 the modulus may be even, so a is drawn again until it is odd; otherwise
            // the factor two alone would rule out an inverse. For the other k the first draw is
            // kept. A null result pointer makes mpz_gcd_ui only return the gcd, which is 2 for an
            // even a.
            do
                r.a = ntref::randomBits(rs.s, bits);
            while (mpz_gcd_ui(nullptr, r.a.z, 2) == 2 && k == 2);
            r.g1 = ntref::randomBits(rs.s, bits);
            r.g2 = ntref::randomBits(rs.s, bits / 2 + 3);
            // After this g2 divides g1, so the gcd is the magnitude of g2. The negation for k = 1
            // comes later and touches only g2.
            mpz_mul(r.g1.z, r.g1.z, r.g2.z);  // a common factor at times
            if (k == 1)
                mpz_neg(r.g2.z, r.g2.z);
            // One line per row, with the six numbers in the order in which the Python program
            // unpacks them.
            input += r.b.str() + " " + r.e.str() + " " + r.m.str() + " " + r.a.str() + " " + r.g1.str() + " " +
                     r.g2.str() + "\n";
            rows.push_back(r);
        }
    }
    // Python's pow raises ValueError when there is no inverse. Printing a word in its place keeps
    // three fields on every line, so answers stay aligned with the rows.
    const std::string program = R"(
import sys, math
for line in sys.stdin:
    b, e, m, a, g1, g2 = map(int, line.split())
    try:
        inv = pow(a, -1, m)
    except ValueError:
        inv = 'none'
    print(pow(b, e, m), inv, math.gcd(g1, g2))
)";
    const std::vector<std::string> out = pyref::lines(pyref::run(program, input));
    // The loop below indexes the answers by row number, so a missing line has to end the test
    // here.
    ASSERT_EQ(out.size(), rows.size()) << "python3 did not answer";
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        std::istringstream line(out[i]);
        std::string pw, inv, g;
        line >> pw >> inv >> g;
        SCOPED_TRACE(out[i]);
        EXPECT_EQ(dec(r.b.big().powMod(r.e.big(), r.m.big())), pw);
        if (inv == "none")
            EXPECT_THROW(r.a.big().modInverse(r.m.big()), std::runtime_error);
        else
            EXPECT_EQ(dec(r.a.big().modInverse(r.m.big())), inv);
        HugeInteger gg = huge::gcd(r.g1.big(), r.g2.big());
        gg.setSign(false);
        EXPECT_EQ(dec(gg), g);
    }
}

TEST(SqrtMod, SmallCases)
{
    struct Case
    {
        int64_t a, p;
        std::vector<int64_t> roots;  // empty: no root, answer 0
    };
    // Where a single root is listed although two exist, the entry pins the one returned: 2 mod 7
    // has roots 3 and 4, and only 4 passes. Entries with two roots accept either, such as 6 and 11
    // for 2 mod 17, since 36 and 121 both leave 2. A zero modulus answers 0 and does not throw.
    const Case cases[] = {
        {2, 7, {4}},     {3, 7, {}},  {4, 5, {3}},      {3, 13, {9}}, {2, 17, {6, 11}},
        {5, 0, {}},      {0, 11, {}}, {1, 11, {1}},     {4, 2, {}},   {1, 2, {1}},
        {-3, 7, {2, 5}},  // negative values are residues of their class
        {-1, 13, {5, 8}}, {-1, 7, {}}, {11, 7, {2, 5}},  // 11 = 4 mod 7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sqrt " << c.a << " mod " << c.p);
        HugeInteger r = I(c.a).sqrtMod(I(c.p));
        if (c.roots.empty()) {
            EXPECT_TRUE(r.isZero());
        } else {
            bool found = false;
            for (int64_t root : c.roots)
                found |= r == root;
            EXPECT_TRUE(found) << dec(r);
        }
    }
    // Zero counts as having no root here, although 0 squares to 0. Values are judged by their
    // class: 9 is 2 mod 7 and has a root, while -1 is 6 mod 7 and has none.
    EXPECT_TRUE(I(2).canSqrtMod(I(7)));
    EXPECT_FALSE(I(3).canSqrtMod(I(7)));
    EXPECT_FALSE(I(0).canSqrtMod(I(7)));
    EXPECT_FALSE(I(-1).canSqrtMod(I(7)));
    EXPECT_TRUE(I(-1).canSqrtMod(I(13)));
    EXPECT_TRUE(I(9).canSqrtMod(I(7)));
}

TEST(SqrtMod, RootsSquareBackForEveryKindOfPrime)
{
    ntref::RandState rs(gmpref::testSeed("sqrtMod"));
    std::vector<Z> primes;
    for (unsigned bits : {20u, 64u, 65u, 256u, 1024u}) {
        // One prime in each class: 3 mod 4, 5 mod 8, 1 mod 8.
        for (unsigned cls : {3u, 5u, 1u}) {
            Z p;
            // Primes are drawn until the remainder fits. Class 3 is tested modulo 4, so it takes
            // in both 3 and 7 modulo 8; together the three classes cover every odd prime.
            do
                p = ntref::randomPrime(rs.s, bits);
            while (mpz_fdiv_ui(p.z, cls == 3 ? 4 : 8) != cls);
            primes.push_back(p);
        }
    }
    // Primes 1 mod 2^k for large k: long Tonelli-Shanks loops.
    for (unsigned k : {20u, 40u, 100u}) {
        Z p(1L);
        mpz_mul_2exp(p.z, p.z, k);
        // The step is copied while p is still exactly 2^k. Adding it to 2^k + 1 then keeps every
        // candidate 1 mod 2^k, so p - 1 is divisible by at least 2^k.
        Z step(p);
        mpz_add_ui(p.z, p.z, 1);
        while (!mpz_probab_prime_p(p.z, 30))
            mpz_add(p.z, p.z, step.z);
        primes.push_back(p);
    }
    for (const Z& p : primes) {
        SCOPED_TRACE("p = " + p.str());
        const HugeInteger P = p.big();
        for (int round = 0; round < 6; ++round) {
            Z a;
            // The draw lies between 0 and p - 1. Rounds 0 to 2 square it to get a residue, and the
            // later rounds leave it alone, so non-residues turn up too.
            mpz_urandomm(a.z, rs.s, p.z);
            if (round < 3)
                mpz_powm_ui(a.z, a.z, 2, p.z);  // a residue for sure
            HugeInteger r = a.big().sqrtMod(P);
            // The Legendre symbol is 0 for a multiple of p, so a zero draw counts as no residue,
            // in line with canSqrtMod.
            const bool residue = mpz_legendre(a.z, p.z) == 1;
            EXPECT_EQ(a.big().canSqrtMod(P), residue);
            if (mpz_sgn(a.z) == 0 || !residue) {
                EXPECT_TRUE(r.isZero());
                continue;
            }
            Z sq(r);
            // The root must already be reduced. Squaring it back then accepts either of the two
            // roots, r or p - r.
            ASSERT_LT(mpz_cmp(sq.z, p.z), 0);
            mpz_powm_ui(sq.z, sq.z, 2, p.z);
            EXPECT_EQ(mpz_cmp(sq.z, a.z), 0) << "root " << dec(r) << " of " << a.str();
        }
    }
}

TEST(Gcd, NeverNegativeAndLcmOfZeroIsZero)
{
    // Every sign pattern, zeros on either side and both, against Python's
    // math.gcd and math.lcm (which give the non-negative answers).
    const int64_t pairs[][2] = {{12, 18},  {-4, 6},  {4, -6},  {0, 5},    {5, 0},   {-5, 0},
                                {0, -5},   {0, 0},   {7, 13},  {-12, -18}, {-4, -6}, {12, -18},
                                {-1, -1},  {1, 0},   {-9223372036854775807, 6}};
    std::string script = "import math\n";
    for (const auto& p : pairs)
        script += "print(math.gcd(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "), math.lcm(" +
                  std::to_string(p[0]) + "," + std::to_string(p[1]) + "))\n";
    // Python runs once for all pairs and prints one line for each, so the loop must read the
    // answers in the same order as the script was built.
    std::istringstream want(pyref::run(script));
    for (const auto& p : pairs) {
        SCOPED_TRACE(testing::Message() << "gcd " << p[0] << ", " << p[1]);
        // The strings are new for each pair, so a failed read leaves them empty and cannot match
        // the previous pair's answers.
        std::string g, l;
        want >> g >> l;
        EXPECT_EQ(dec(huge::gcd(I(p[0]), I(p[1]))), g);
        // The last pair has gcd 1, so its lcm is 6 * (2^63 - 1), which no longer fits in 64 bits.
        // The member functions are held to the same answers as the free ones.
        EXPECT_EQ(dec(huge::lcm(I(p[0]), I(p[1]))), l);
        EXPECT_EQ(dec(I(p[0]).gcd(I(p[1]))), g);
        EXPECT_EQ(dec(I(p[0]).lcm(I(p[1]))), l);
    }
}

TEST(Gcd, AgreesWithGmp)
{
    ntref::RandState rs(gmpref::testSeed("gcd"));
    for (unsigned bits : {64u, 130u, 1000u, 4000u}) {
        for (int round = 0; round < 4; ++round) {
            Z common = ntref::randomBits(rs.s, bits / 3 + 1);
            Z a = ntref::randomBits(rs.s, bits), b = ntref::randomBits(rs.s, bits - bits / 4);
            // Odd rounds multiply a shared factor into both operands, so their gcd is at least
            // that factor; even rounds leave it to chance.
            if (round % 2) {
                mpz_mul(a.z, a.z, common.z);
                mpz_mul(b.z, b.z, common.z);
            }
            if (round == 2)
                mpz_neg(a.z, a.z);
            // GMP returns gcd and lcm without a sign, so round 2, with its negated a, also checks
            // that ours drop it.
            Z g, l;
            mpz_gcd(g.z, a.z, b.z);
            mpz_lcm(l.z, a.z, b.z);
            const HugeInteger ours = huge::gcd(a.big(), b.big());
            const HugeInteger ourLcm = huge::lcm(a.big(), b.big());
            EXPECT_TRUE(same(ours, g)) << bits;
            EXPECT_TRUE(same(ourLcm, l)) << bits;
        }
    }
}

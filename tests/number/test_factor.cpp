// Factoring, Euler's function, the multiplicative order, primitive roots and
// the factorial, checked against GMP, Python and brute force.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HugeInteger.h"
#include "XCancel.h"
#include "numtheory_reference.h"
#include "python_ref.h"
#include "stop_request.h"

using huge::HugeFactors;
using huge::HugeInteger;
using gmpref::big;
using gmpref::dec;
using Z = gmpref::Mpz;

namespace {

HugeInteger I(int64_t v)
{
    return HugeInteger(v, 1);
}

typedef std::vector<std::pair<std::string, int>> Entries;

// The factor map as decimal prime -> exponent, in the map's own order.
Entries entries(const HugeFactors& map)
{
    Entries out;
    for (const auto& e : map)
        out.emplace_back(dec(e.first), e.second);
    return out;
}

// Expected entries of a product built from known primes, ascending.
Entries expectedEntries(std::map<std::string, int> byText, const std::vector<Z>& primes)
{
    std::vector<std::pair<Z, int>> list;
    for (const Z& p : primes)
        list.emplace_back(p, byText[p.str()]);
    std::sort(list.begin(), list.end(),
              [](const std::pair<Z, int>& a, const std::pair<Z, int>& b) { return mpz_cmp(a.first.z, b.first.z) < 0; });
    Entries out;
    for (const auto& e : list)
        if (out.empty() || out.back().first != e.first.str())
            out.emplace_back(e.first.str(), e.second);
    return out;
}

// Order of a modulo n by stepping through the powers (0 when there is none).
uint64_t bruteOrder(uint64_t n, uint64_t a)
{
    a %= n;
    if (std::gcd(n, a) != 1)
        return 0;
    uint64_t x = a % n, k = 1;
    while (x != 1 % n) {
        x = x * a % n;
        ++k;
    }
    return k;
}

uint64_t bruteTotient(uint64_t n)
{
    uint64_t count = 0;
    for (uint64_t k = 1; k <= n; ++k)
        count += std::gcd(k, n) == 1;
    return count;
}

}  // namespace

TEST(Factors, SmallCases)
{
    struct Case
    {
        const char* n;
        Entries expected;
    };
    const Case cases[] = {
        {"0", {}},
        {"1", {}},
        {"-1", {}},
        {"2", {{"2", 1}}},
        {"-2", {{"2", 1}}},
        {"12", {{"2", 2}, {"3", 1}}},
        {"-12", {{"2", 2}, {"3", 1}}},  // a negative number factors its magnitude
        {"97", {{"97", 1}}},
        {"1001", {{"7", 1}, {"11", 1}, {"13", 1}}},
        {"16801801", {{"4099", 2}}},
        {"68870582299", {{"4099", 3}}},
        {"1043708903667", {{"3", 5}, {"65537", 2}}},
        {"18446744073709551616", {{"2", 64}}},                            // 2^64
        {"18446744073709551617", {{"274177", 1}, {"67280421310721", 1}}},  // 2^64 + 1
        {"-18446744073709551617", {{"274177", 1}, {"67280421310721", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(entries(big(c.n).factors()), c.expected);
    }
    // 2^64 + 1 really is that product of two primes.
    Z p("274177"), q("67280421310721"), n("18446744073709551617");
    mpz_mul(p.z, p.z, q.z);
    EXPECT_EQ(mpz_cmp(p.z, n.z), 0);

    // Squares of large primes, and a square times a cube.
    for (const char* prime : {"2305843009213693951", "170141183460469231731687303715884105727"}) {
        Z p(prime), n;
        mpz_mul(n.z, p.z, p.z);
        EXPECT_EQ(entries(n.big().factors()), (Entries{{prime, 2}})) << n.str();
        mpz_mul(n.z, n.z, Z("4099").z);
        mpz_pow_ui(p.z, Z("4099").z, 5);
        mpz_mul(n.z, n.z, p.z);
        EXPECT_EQ(entries(n.big().factors()), (Entries{{"4099", 6}, {prime, 2}})) << n.str();
    }

    HugeFactors map;
    EXPECT_EQ(I(360).factorCount(map), 3);
    EXPECT_EQ(entries(map), (Entries{{"2", 3}, {"3", 2}, {"5", 1}}));
}

TEST(Factors, ProductsOfKnownPrimes)
{
    ntref::RandState rs(gmpref::testSeed("factors"));
    struct Shape
    {
        std::vector<unsigned> bits;  // one prime of each size
        int repeat;                  // the first prime's exponent
    };
    const Shape shapes[] = {
        {{30, 30}, 1}, {{30, 30}, 1}, {{30, 30}, 1}, {{30, 30}, 2}, {{31, 29}, 1},
        {{13, 20, 33}, 1}, {{3, 14, 45}, 3}, {{64, 20}, 1}, {{80, 24}, 1}, {{40, 36}, 1},
    };
    for (const Shape& s : shapes) {
        std::vector<Z> primes;
        std::map<std::string, int> exps;
        Z n(1L);
        for (size_t i = 0; i < s.bits.size(); ++i) {
            Z p = ntref::randomPrime(rs.s, s.bits[i]);
            const int e = i == 0 ? s.repeat : 1;
            for (int k = 0; k < e; ++k)
                mpz_mul(n.z, n.z, p.z);
            exps[p.str()] += e;
            primes.push_back(p);
        }
        SCOPED_TRACE(n.str());
        const Entries expected = expectedEntries(exps, primes);
        EXPECT_EQ(entries(n.big().factors()), expected);
        mpz_neg(n.z, n.z);
        EXPECT_EQ(entries(n.big().factors()), expected);
    }
}

TEST(Euler, SmallCasesAndBruteForce)
{
    struct Case
    {
        int64_t n, phi;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {7, 6}, {12, 4}, {36, 12}, {100, 40}, {-12, 4}, {-7, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(dec(I(c.n).euler()), std::to_string(c.phi)) << c.n;
    for (uint64_t n = 1; n <= 1500; ++n) {
        if (I(static_cast<int64_t>(n)).euler() != static_cast<int64_t>(bruteTotient(n))) {
            ADD_FAILURE() << "euler(" << n << ")";
            break;
        }
    }
}

TEST(Euler, ProductsOfLargePrimes)
{
    ntref::RandState rs(gmpref::testSeed("euler"));
    for (unsigned bits : {24u, 30u}) {
        Z p = ntref::randomPrime(rs.s, bits), q = ntref::randomPrime(rs.s, bits + 3);
        Z n, phi, pm1, qm1;
        mpz_mul(n.z, p.z, q.z);
        mpz_mul(n.z, n.z, q.z);  // p * q^2: phi = (p - 1) q (q - 1)
        mpz_sub_ui(pm1.z, p.z, 1);
        mpz_sub_ui(qm1.z, q.z, 1);
        mpz_mul(phi.z, pm1.z, qm1.z);
        mpz_mul(phi.z, phi.z, q.z);
        EXPECT_TRUE(gmpref::same(n.big().euler(), phi)) << n.str();
    }
}

TEST(Order, IsTheSmallestExponentGivingOne)
{
    struct Case
    {
        int64_t n, a, order;
    };
    const Case cases[] = {
        {7, 2, 3},   {12, 4, 0},  {12, 5, 2},  {61, 8, 20}, {211, 26, 42}, {7, 1, 1}, {7, 6, 2},
        {7, -1, 2},  {-7, 2, 3},  {7, 9, 3},   {1, 5, 1},   {0, 1, 0},      {0, 3, 0}, {7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order of " << c.a << " mod " << c.n);
        EXPECT_EQ(dec(I(c.n).order(I(c.a))), std::to_string(c.order));
    }
    for (uint64_t n = 2; n <= 260; ++n) {
        for (uint64_t a = 0; a < n; ++a) {
            const uint64_t expected = bruteOrder(n, a);
            if (I(static_cast<int64_t>(n)).order(I(static_cast<int64_t>(a))) != static_cast<int64_t>(expected)) {
                ADD_FAILURE() << "order of " << a << " mod " << n << " should be " << expected;
                return;
            }
        }
    }
}

TEST(Order, LargePrimeModulus)
{
    // In the group of a prime p = 2q + 1 every element but 1 and p - 1 has
    // order q or 2q; squares have order q.
    ntref::RandState rs(gmpref::testSeed("order"));
    Z q, p;
    do {
        q = ntref::randomPrime(rs.s, 100);
        mpz_mul_2exp(p.z, q.z, 1);
        mpz_add_ui(p.z, p.z, 1);
    } while (!mpz_probab_prime_p(p.z, 40));
    Z a;
    mpz_urandomm(a.z, rs.s, p.z);
    mpz_add_ui(a.z, a.z, 2);
    mpz_powm_ui(a.z, a.z, 2, p.z);
    EXPECT_TRUE(gmpref::same(p.big().order(a.big()), q));
    Z pm1;
    mpz_sub_ui(pm1.z, p.z, 1);
    EXPECT_EQ(dec(p.big().order(pm1.big())), "2");
}

// A base congruent to 0, 1 or -1, or sharing a factor with the modulus, has
// its order without the modulus being factored: here one that Pollard's rho
// would not split in hours. A stop request at the hook's second turn (which
// comes no sooner than XCancel::kPollMillis after the first) ends a call
// that went on to factor.
TEST(Order, TrivialBasesNeedNoFactoring)
{
    const HugeInteger n = (I(1) << 4000) + I(1);
    struct Case
    {
        const char* name;
        HugeInteger a;
        int64_t order;
    };
    const Case cases[] = {
        {"1", I(1), 1},
        {"n + 1", n + I(1), 1},
        {"1 - n", I(1) - n, 1},
        {"0", I(0), 0},
        {"n", n, 0},
        {"-n", -n, 0},
        {"-1", I(-1), 2},
        {"n - 1", n - I(1), 2},
        {"2n - 1", n * I(2) - I(1), 2},
        {"a multiple of 641", I(641) * I(1000003), 0},  // 641 divides 2^4000 + 1 (Python)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopAtTurn stop(2);
        EXPECT_EQ(dec(n.order(c.a)), std::to_string(c.order));
        EXPECT_EQ(dec((-n).order(c.a)), std::to_string(c.order));
    }
}

TEST(PrimeRoot, SmallestGeneratorOfEachPrime)
{
    struct Case
    {
        int64_t p, root;
    };
    const Case cases[] = {{2, 1}, {3, 2}, {5, 2}, {7, 3}, {23, 5}, {41, 6}, {-7, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(dec(I(c.p).primeRoot()), std::to_string(c.root)) << c.p;
    // Brute force: the smallest g whose order modulo p is p - 1.
    for (uint64_t p = 3; p < 2500; p += 2) {
        if (!xstd::isPrime(static_cast<int64_t>(p)))
            continue;
        uint64_t g = 2;
        while (bruteOrder(p, g) != p - 1)
            ++g;
        if (I(static_cast<int64_t>(p)).primeRoot() != static_cast<int64_t>(g)) {
            ADD_FAILURE() << "primeRoot(" << p << ") should be " << g;
            break;
        }
    }
}

TEST(PrimeRoot, SmallestRootOrZeroForEveryModulus)
{
    // Python decides independently: the units are cyclic exactly when
    // Carmichael's lambda equals phi, and g is primitive when no proper
    // divisor d of phi gives g^d = 1. Every n to 3000, then large prime
    // powers, their doubles, and moduli with no root at all (which must not
    // start a search through candidates).
    const char* large[] = {"12157665459056928801", "24315330918113857602", "1000009000027000027",
                         "2000018000054000054",  "18446744073709551616", "8000024",
                         "1000036000099",        "60788327295284644005", "147573952589676412928"};
    const char* script = R"(
import math, sys
def factor(n):
    d, p = {}, 2
    while p * p <= n:
        while n % p == 0:
            d[p] = d.get(p, 0) + 1
            n //= p
        p += 1 if p == 2 else 2
    if n > 1:
        d[n] = d.get(n, 0) + 1
    return d
def divisors(f):
    ds = [1]
    for p, k in f.items():
        ds = [d * p ** i for d in ds for i in range(k + 1)]
    return ds
def root(n):
    if n <= 1:
        return 0
    f = factor(n)
    phi, lam = 1, 1
    for p, k in f.items():
        t = p ** (k - 1) * (p - 1)
        phi *= t
        lam = math.lcm(lam, t // 2 if p == 2 and k >= 3 else t)
    if lam != phi:
        return 0
    proper = [d for d in divisors(factor(phi)) if d < phi]
    g = 1
    while math.gcd(g, n) != 1 or any(pow(g, d, n) == 1 for d in proper):
        g += 1
    return g
for line in sys.stdin.read().split():
    print(root(int(line)))
)";
    std::vector<std::string> ns;
    for (int n = 0; n <= 3000; ++n)
        ns.push_back(std::to_string(n));
    for (const char* b : large)
        ns.push_back(b);
    std::string input;
    for (const std::string& n : ns)
        input += n + "\n";
    std::istringstream want(pyref::run(script, input));
    int failures = 0;
    for (const std::string& n : ns) {
        std::string expected;
        want >> expected;
        const std::string ours = dec(big(n.c_str()).primeRoot());
        if (ours != expected && ++failures <= 10)
            ADD_FAILURE() << "primeRoot(" << n << ") is " << ours << ", should be " << expected;
    }
    EXPECT_EQ(dec(I(-18).primeRoot()), "5");  // the magnitude counts
}

TEST(PrimeRoot, LargeSafePrime)
{
    // For p = 2q + 1, g generates when g^2 != 1 and g^q != 1 modulo p.
    ntref::RandState rs(gmpref::testSeed("primeRoot"));
    Z q, p;
    do {
        q = ntref::randomPrime(rs.s, 90);
        mpz_mul_2exp(p.z, q.z, 1);
        mpz_add_ui(p.z, p.z, 1);
    } while (!mpz_probab_prime_p(p.z, 40));
    long expected = 2;
    for (;; ++expected) {
        Z g(expected), r;
        mpz_powm(r.z, g.z, q.z, p.z);
        if (mpz_cmp_ui(r.z, 1) != 0)
            break;  // g^2 = 1 is impossible for 1 < g < p - 1
    }
    EXPECT_EQ(dec(p.big().primeRoot()), std::to_string(expected));
}

TEST(Factorial, SmallCasesAndGmp)
{
    const std::pair<int64_t, const char*> cases[] = {{0, "1"}, {1, "1"}, {-1, "1"}, {-3, "1"}, {2, "2"}, {5, "120"},
                                                      {20, "2432902008176640000"}, {21, "51090942171709440000"}};
    for (const auto& c : cases)
        EXPECT_EQ(dec(I(c.first).factorial()), c.second) << c.first;
    for (unsigned long n : {25ul, 100ul, 1000ul, 4321ul, 20000ul}) {
        Z expected;
        mpz_fac_ui(expected.z, n);
        EXPECT_TRUE(gmpref::same(I(static_cast<int64_t>(n)).factorial(), expected)) << n;
    }
}

TEST(Factorial, AgreesWithPythonInDecimal)
{
    const std::string out =
        pyref::run("import math, sys\nsys.set_int_max_str_digits(0)\nprint(math.factorial(3000))\n", "");
    ASSERT_FALSE(out.empty()) << "python3 did not answer";
    EXPECT_EQ(I(3000).factorial().toString() + "\n", out);
}

TEST(Factorial, TooLargeFailsAtOnce)
{
    const auto start = std::chrono::steady_clock::now();
    for (const char* n : {"2097152", "1000000000000", "340282366920938463463374607431768211456"}) {
        try {
            big(n).factorial();
            ADD_FAILURE() << n << "! cannot fit";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Number size must less than 20800");
        }
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

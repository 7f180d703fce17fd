// Primality: trial division by the small primes, Miller-Rabin with random
// bases for integers, a deterministic test for words, and random primes.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "HugeInteger.h"
#include "HugeKernels.h"
#include "HugeNumberTheory.h"
#include "HugeRandom.h"
#include "HugeTuning.h"
#include "XCancel.h"

namespace huge {

using nt::magnitude;
using nt::mulModWord;
using nt::smallPrimes;

typedef uint64_t u64;

// ---------------------------------------------------------------------------
// Small primes for trial division

const std::vector<uint32_t>& nt::smallPrimes()
{
    static const std::vector<uint32_t> primes = [] {
        const uint32_t limit = kSmallPrimeLimit;
        std::vector<bool> composite(limit, false);
        std::vector<uint32_t> list;
        for (uint32_t i = 2; i < limit; ++i) {
            if (composite[i])
                continue;
            list.push_back(i);
            for (uint32_t j = i * i; j < limit; j += i)
                composite[j] = true;
        }
        return list;
    }();
    return primes;
}

namespace {

// |a| mod d for a non-zero word d.
u64 remainderWord(const HugeInteger& a, u64 d)
{
    u64 r = 0;
    for (uint64_t i = a.significantLength(); i-- > 0;)
        divWord128(r, a[i], d, &r);
    return r;
}

// True when |n| (which must exceed every small prime) has a small prime factor
// among the first `count` primes.
bool hasSmallFactor(const HugeInteger& n, size_t count)
{
    const std::vector<uint32_t>& primes = smallPrimes();
    count = std::min(count, primes.size());
    size_t i = 1;  // 2 is the caller's business
    while (i < count) {
        // Remainder by a product of several primes in one pass over the limbs.
        u64 product = primes[i];
        size_t j = i + 1;
        while (j < count && static_cast<uint128_t>(product) * primes[j] < (uint128_t(1) << 64)) {
            product *= primes[j];
            ++j;
        }
        u64 r = remainderWord(n, product);
        for (size_t k = i; k < j; ++k)
            if (r % primes[k] == 0)
                return true;
        i = j;
    }
    return false;
}

u64 powModWord(u64 b, u64 e, u64 m)
{
    u64 r = 1 % m;
    b %= m;
    while (e) {
        if (e & 1)
            r = mulModWord(r, b, m);
        b = mulModWord(b, b, m);
        e >>= 1;
    }
    return r;
}

}  // namespace

// Deterministic Miller-Rabin for 64-bit n: these bases decide every n < 2^64.
bool nt::isPrimeWord(u64 n)
{
    if (n < 2)
        return false;
    static const u64 bases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    for (u64 p : bases) {
        if (n % p == 0)
            return n == p;
    }
    u64 d = n - 1;
    int s = 0;
    while (!(d & 1)) {
        d >>= 1;
        ++s;
    }
    for (u64 a : bases) {
        u64 y = powModWord(a, d, n);
        if (y == 1 || y == n - 1)
            continue;
        bool passed = false;
        for (int i = 1; i < s && !passed; ++i) {
            y = mulModWord(y, y, n);
            if (y == n - 1)
                passed = true;
            else if (y == 1)
                return false;
        }
        if (!passed)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Primality

// A prime is a positive number: zero, the units and every negative number
// (a zero with the negative sign too) are not.
bool HugeInteger::isPrime(int rounds) const
{
    const int32_t b = bitLength();
    if (b == 0 || isNegative())
        return false;
    if (b <= kWordPrimeBits)
        return xstd::isPrime(static_cast<int64_t>((*this)[0]));
    if (isEven())
        return false;
    if (hasSmallFactor(*this, smallPrimes().size()))
        return false;
    return millerRabin(rounds);
}

bool HugeInteger::millerRabin(int rounds) const
{
    HugeInteger n = magnitude(*this);
    HugeInteger nm1 = n - 1;
    const uint64_t s = nm1.countTrailingZeros();
    HugeInteger d = nm1 >> static_cast<uint64_t>(s);
    const int32_t bits = n.bitLength();
    for (int round = 0; round < rounds; ++round) {
        HugeInteger x;
        do {
            x.random(bits, true);
            x = x % n;
        } while (x.isZero() || x.isOne() || x == nm1);
        HugeInteger y = x.powMod(d, n);
        if (y.isOne() || y == nm1)
            continue;
        bool passed = false;
        for (uint64_t i = 1; i < s; ++i) {
            xstd::XCancel::tick(static_cast<int32_t>(y.size()));
            y = (y * y) % n;
            if (y.isOne())
                return false;
            if (y == nm1) {
                passed = true;
                break;
            }
        }
        if (!passed)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Random primes

HugeInteger HugeInteger::randomPrime(int bits)
{
    if (bits < 2)
        throw std::runtime_error("A random prime needs at least 2 bits");
    HugeInteger x;
    do {
        x.random(bits, false);
    } while (!x.isPrime(20));
    return magnitude(x);
}


}  // namespace huge

namespace xstd {

bool isPrime(int64_t n)
{
    // Zero, the units and the negative numbers are not prime.
    if (n < 2)
        return false;
    const uint64_t v = static_cast<uint64_t>(n);
    if (v <= 3)
        return v >= 2;
    if (v % 6 != 1 && v % 6 != 5)
        return false;
    if (v >= (uint64_t(1) << huge::kTrialDivisionBits))
        return huge::nt::isPrimeWord(v);
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    for (uint64_t k = 5; k <= r; k += 6) {
        if (v % k == 0 || v % (k + 2) == 0)
            return false;
    }
    return true;
}

}  // namespace xstd

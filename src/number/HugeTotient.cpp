// Euler's totient, the multiplicative order and primitive roots, built on
// the factoring.

#include <vector>

#include "HugeInteger.h"
#include "HugeNumberTheory.h"
#include "XCancel.h"

namespace huge {

using nt::isExactlyOne;
using nt::magnitude;
using nt::reduce;

HugeInteger HugeInteger::eulerFromFactors(const HugeFactors& map) const
{
    HugeInteger r = *this;
    for (const auto& entry : map) {
        r = r / entry.first;
        r = r * (entry.first - 1);
    }
    return r;
}

HugeInteger HugeInteger::euler() const
{
    // The totient counts residues, so a negative n counts as |n|.
    HugeInteger n = magnitude(*this);
    return n.eulerFromFactors(n.factors());
}

namespace {

// The order of a modulo n where it needs no factoring: residues modulo n
// and modulo |n| are the same; no order exists modulo 0 or for a base that
// shares a factor with n (0 stands for "none"); every base has order 1
// modulo 1, and 1 and -1 have orders 1 and 2. False where phi(n) must be
// factored; b is then a reduced into [0, |n|).
bool orderWithoutFactors(const HugeInteger& n0, const HugeInteger& a, HugeInteger& b, HugeInteger& order)
{
    if (n0.isZero()) {
        order = HugeInteger(int64_t(0), 1);
        return true;
    }
    const HugeInteger n = magnitude(n0);
    b = reduce(a, n);
    if (n.isOne() || b.isOne()) {
        order = HugeInteger(int64_t(1), 1);
        return true;
    }
    if (!isExactlyOne(huge::gcd(n, b))) {
        order = HugeInteger(int64_t(0), 1);
        return true;
    }
    if (b == n - int64_t(1)) {
        order = HugeInteger(int64_t(2), 1);
        return true;
    }
    return false;
}

}  // namespace

// The trivial orders are answered before n is factored, which may take
// longer than anyone waits.
HugeInteger HugeInteger::order(const HugeInteger& a) const
{
    HugeInteger b, r;
    if (orderWithoutFactors(*this, a, b, r))
        return r;
    HugeFactors map;
    factorCount(map);
    return orderWithFactors(a, map);
}

HugeInteger HugeInteger::orderWithFactors(const HugeInteger& a, const HugeFactors& map) const
{
    HugeInteger b, r;
    if (orderWithoutFactors(*this, a, b, r))
        return r;
    const HugeInteger n = magnitude(*this);
    // The order divides phi: strip every prime factor of phi that the power
    // does not need.
    HugeInteger t = n.eulerFromFactors(map);
    for (const auto& entry : t.factors()) {
        for (int i = 0; i < entry.second; ++i) {
            HugeInteger smaller = t / entry.first;
            if (!isExactlyOne(b.powMod(smaller, n)))
                break;
            t = std::move(smaller);
        }
    }
    return magnitude(t);
}

namespace {

// Primitive roots exist modulo 2, 4, p^k and 2 p^k (p an odd prime) and
// nowhere else; deciding that from the factors first spares a search that
// could never succeed.
bool hasPrimitiveRoot(const HugeInteger& n, const HugeFactors& f)
{
    if (n == 2 || n == 4)
        return true;
    int oddPrimes = 0;
    for (const auto& entry : f) {
        if (entry.first == 2) {
            if (entry.second > 1)
                return false;
        } else {
            ++oddPrimes;
        }
    }
    return oddPrimes == 1;
}

}  // namespace

// The smallest primitive root of |n|, or 0 where the unit group is not
// cyclic (and for 0 and 1, which have no units to generate).
HugeInteger HugeInteger::primeRoot() const
{
    const HugeInteger n = magnitude(*this);
    if (n.isZero() || n.isOne())
        return HugeInteger(int64_t(0), 1);
    if (n == 2)
        return HugeInteger(int64_t(1), 1);
    const HugeFactors f = n.factors();
    if (!hasPrimitiveRoot(n, f))
        return HugeInteger(int64_t(0), 1);
    // g generates the units when g^(phi / q) is not 1 for every prime q of
    // phi. A root exists and is below n, so the search ends.
    const HugeInteger phi = n.eulerFromFactors(f);
    std::vector<HugeInteger> exponents;
    for (const auto& entry : phi.factors())
        exponents.push_back(phi / entry.first);
    for (HugeInteger g(int64_t(2), 1); g < n; ++g) {
        xstd::XCancel::tick(static_cast<int32_t>(n.size()));
        if (!isExactlyOne(huge::gcd(g, n)))
            continue;
        bool passes = true;
        for (const HugeInteger& e : exponents) {
            if (isExactlyOne(g.powMod(e, n))) {
                passes = false;
                break;
            }
        }
        if (passes)
            return g;
    }
    return HugeInteger(int64_t(0), 1);
}

}  // namespace huge

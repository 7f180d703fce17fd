// Euler's totient, the multiplicative order and primitive roots, built on
// the factoring.

#include <vector>

#include "HugeInteger.h"
#include "HugeNumberTheory.h"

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

HugeInteger HugeInteger::order(const HugeInteger& a) const
{
    HugeFactors map;
    factorCount(map);
    return orderWithFactors(a, map);
}

HugeInteger HugeInteger::orderWithFactors(const HugeInteger& a, const HugeFactors& map) const
{
    // Residues modulo n and modulo |n| are the same; no order exists modulo 0
    // or for a base that shares a factor with n (0 stands for "none").
    if (isZero())
        return HugeInteger(int64_t(0), 1);
    HugeInteger n = magnitude(*this);
    if (n.isOne())
        return HugeInteger(int64_t(1), 1);
    HugeInteger b = reduce(a, n);
    if (!isExactlyOne(huge::gcd(n, b)))
        return HugeInteger(int64_t(0), 1);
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

HugeInteger HugeInteger::primeRoot() const
{
    HugeInteger p = magnitude(*this);
    if (p == 2)
        return HugeInteger(int64_t(1), 1);
    HugeInteger pm1 = p - 1;
    HugeFactors f = pm1.factors();
    std::vector<HugeInteger> exponents;
    for (const auto& entry : f)
        exponents.push_back(pm1 / entry.first);
    for (int64_t g = 2; g < 2147483647; ++g) {
        HugeInteger gi(g, 1);
        bool passes = true;
        for (const HugeInteger& e : exponents) {
            if (gi.powMod(e, p).isOne()) {
                passes = false;
                break;
            }
        }
        if (passes)
            return gi;
    }
    return HugeInteger(int64_t(0), 1);
}

}  // namespace huge

#pragma once
// Helpers shared by the number theory sources (HugeModPow.cpp,
// HugeModInverse.cpp, HugePrimality.cpp, HugeFactor.cpp, HugeTotient.cpp).

#include <cstdint>
#include <vector>

#include "HugeInteger.h"
#include "HugeKernels.h"
#include "HugeWorkLimbs.h"

namespace huge {
namespace nt {

// |a| without zero limbs at the top (at least one limb; a null a gives 0).
inline HugeInteger magnitude(const HugeInteger& a)
{
    uint64_t n = a.significantLength();
    if (n == 0)
        return HugeInteger(0, 1);
    HugeInteger r;
    r.resize(n, false);
    limbCopy(r.limbs(), a.limbs(), n);
    return r;
}

// a reduced into [0, m) for m > 0, sign 0, trimmed.
inline HugeInteger reduce(const HugeInteger& a, const HugeInteger& m)
{
    HugeInteger r = a % m;
    if (r.isNegative() && !r.isZero())
        r += m;
    return magnitude(r);
}

// f(), an integer computation whose result the user sees, run in a working
// scope: its intermediate values may pass the size limit (the product of two
// residues of a modulus above half the limit, the seed product of a square
// root at the limit), its result keeps it. A result that truly needs
// kHugeLimbLimit limbs or more fails with the size error, as it would have
// without the scope; one merely held in a wider block is trimmed.
template <class F>
HugeInteger withWorkLimbs(F&& f)
{
    HugeInteger r;
    {
        const HugeWorkLimbs work;
        r = f();
    }
    if (r.size() >= kHugeLimbLimit) {
        const bool negative = r.isNegative();
        r = r.trimmedCopy();
        r.setSign(negative);
    }
    return r;
}

inline bool isExactlyOne(const HugeInteger& a)
{
    return a.isOne() && !a.isNegative();
}

// The one failure of every modular inverse (HugeModInverse.cpp).
[[noreturn]] void throwNoInverse();

// The primes below kSmallPrimeLimit, ascending (HugePrimality.cpp).
const std::vector<uint32_t>& smallPrimes();

// ---- words ------------------------------------------------------------------

inline uint64_t mulModWord(uint64_t a, uint64_t b, uint64_t m)
{
    uint128_t p = static_cast<uint128_t>(a) * b;
    uint64_t r;
    divWord128(static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p), m, &r);
    return r;
}

// Deterministic primality of a 64-bit n (HugePrimality.cpp).
bool isPrimeWord(uint64_t n);

}  // namespace nt
}  // namespace huge

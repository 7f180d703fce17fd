#pragma once
// Random limbs for the integer text and root tests, with long runs of zero
// and one bits; GMP conversions are in gmp_ref.h.

#include <cstdint>
#include <random>
#include <vector>

#include "gmp_ref.h"

namespace reftest {

// n limbs, mixing plain random limbs with runs of all-zero and all-one
// limbs and bits; the top limb is non-zero unless n is 0.
inline std::vector<uint64_t> randomLimbs(std::mt19937_64& rng, size_t n)
{
    std::vector<uint64_t> v(n);
    const int style = static_cast<int>(rng() % 4);
    for (size_t i = 0; i < n; ++i) {
        switch (style) {
        case 0: v[i] = rng(); break;
        case 1: v[i] = rng() % 3 == 0 ? rng() : 0; break;
        case 2: v[i] = rng() % 3 == 0 ? rng() : ~uint64_t(0); break;
        default: {
            const unsigned a = static_cast<unsigned>(rng() % 64), b = static_cast<unsigned>(rng() % 64);
            v[i] = (rng() & 1) ? (~uint64_t(0) << a) >> b : rng() >> a;
        }
        }
    }
    if (n > 0 && v[n - 1] == 0)
        v[n - 1] = rng() | 1;
    return v;
}

} // namespace reftest

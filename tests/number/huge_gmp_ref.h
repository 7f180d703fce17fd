#pragma once
// Random operands for the integer kernel and arithmetic tests, with long
// runs of zero and one bits, and random sizes; GMP conversions and the test
// seed are in gmp_ref.h.

#include <cstdint>
#include <random>
#include <vector>

#include "gmp_ref.h"

namespace hugetest {

// Limbs whose bits come in runs: long stretches of zeros and ones mixed
// with plain random words, which is where carries and estimates go wrong.
inline std::vector<uint64_t> randomLimbs(std::mt19937_64& rng, size_t n)
{
    std::vector<uint64_t> v(n, 0);
    int style = static_cast<int>(rng() % 4);
    if (style == 0) {
        for (auto& x : v)
            x = rng();
    } else {
        size_t bits = 64 * n, pos = 0;
        bool one = rng() & 1;
        while (pos < bits) {
            size_t run = 1 + rng() % (style == 1 ? 8 : (style == 2 ? 130 : 700));
            if (rng() % 5 == 0) {
                // a stretch of random bits
                for (size_t i = 0; i < run && pos < bits; ++i, ++pos)
                    if (rng() & 1)
                        v[pos / 64] |= uint64_t(1) << (pos % 64);
            } else {
                for (size_t i = 0; i < run && pos < bits; ++i, ++pos)
                    if (one)
                        v[pos / 64] |= uint64_t(1) << (pos % 64);
            }
            one = !one;
        }
    }
    // Now and then a non-zero top limb is forced, now and then zero limbs.
    if (rng() % 3 == 0)
        v[n - 1] |= uint64_t(1) << 63;
    else if (n > 1 && rng() % 4 == 0)
        v[n - 1] = 0;
    return v;
}

// A size from 1 to maxLimbs, mostly small.
inline size_t randomSize(std::mt19937_64& rng, size_t maxLimbs)
{
    switch (rng() % 4) {
    case 0: return 1 + rng() % 4;
    case 1: return 1 + rng() % 40;
    case 2: return 1 + rng() % 300;
    default: return 1 + rng() % maxLimbs;
    }
}

}  // namespace hugetest

#pragma once
// Random texts for reader tests: every reader must end in a value or an
// error on any of them, never hang or read outside the text.

#include <cstddef>
#include <random>
#include <string>

namespace randomtext {

// Calls f(text) for `rounds` texts of 0 .. maxLength - 1 bytes, each byte
// drawn from alphabet, from a fixed seed.
template <class F>
void forEach(unsigned seed, const std::string& alphabet, int rounds, size_t maxLength, F f)
{
    std::mt19937 rng(seed);
    for (int round = 0; round < rounds; ++round) {
        std::string text;
        const size_t n = rng() % maxLength;
        for (size_t i = 0; i < n; ++i)
            text += alphabet[rng() % alphabet.size()];
        f(text);
    }
}

}  // namespace randomtext

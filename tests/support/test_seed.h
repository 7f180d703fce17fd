#pragma once
// The seed of a test's random numbers, which NORIK_TEST_SEED replays.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace testseed {

// NORIK_TEST_SEED when set, else a fresh one. It is printed so that a failing
// run can be replayed.
inline uint64_t testSeed(const char* what)
{
    uint64_t seed = std::random_device{}() ^ (uint64_t(std::random_device{}()) << 32);
    if (const char* env = std::getenv("NORIK_TEST_SEED"))
        seed = std::strtoull(env, nullptr, 10);
    std::printf("[ seed %s ] NORIK_TEST_SEED=%llu\n", what, static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    return seed;
}

}  // namespace testseed

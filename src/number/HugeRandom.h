#pragma once
// The process-wide random engines.
//
// All randomness of the number engine comes from one pair of Mersenne
// Twisters: a 32-bit engine for the script's 32-bit draws and a 64-bit engine
// behind every random big number (HugeLimbs::random). Both are seeded once,
// when the program starts, from the operating system's entropy source, so no
// two runs draw the same sequence and random primes cannot be predicted from
// the start time.

#include <cstdint>
#include <random>

namespace huge {

class HugeRandom
{
public:
    // Builds both engines and seeds them from the system's entropy.
    HugeRandom();

    // Seeds both engines with one 32-bit value (the 64-bit engine receives it
    // zero-extended), giving the standard engines' sequences for that seed.
    // Meant for replaying a run in tests and diagnostics.
    void seed(uint32_t s);
    // Seeds both engines afresh from the system's entropy.
    void seedFromEntropy();

    uint32_t next32() { return m_engine32(); }
    uint64_t next64() { return m_engine64(); }

    std::mt19937& engine32() noexcept { return m_engine32; }
    std::mt19937_64& engine64() noexcept { return m_engine64; }

private:
    std::mt19937 m_engine32;
    std::mt19937_64 m_engine64;
};

// The one pair of engines of the process; not locked (the engine runs on
// the user interface's thread).
extern HugeRandom hugeRandom;

// Fills `count` bytes with entropy from the operating system (getrandom,
// falling back to std::random_device). Throws std::runtime_error when no
// entropy source answers.
void systemEntropy(void* buffer, size_t count);

}  // namespace huge

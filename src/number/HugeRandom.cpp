// The process-wide random engines and the random fill of a limb holder.

#include "HugeRandom.h"

#include "HugeLimbs.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/random.h>

namespace huge {

// Fills limb holders with random bits drawn from one shared pair of engines. Constructing this
// global seeds both engines through systemEntropy, so it must be built before the first fill. Each
// fill then advances the 64-bit engine by one draw per limb needed, so a replay from a fixed seed
// also needs the same sizes in the same order.
HugeRandom hugeRandom;

void systemEntropy(void* buffer, size_t count)
{
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < count) {
        // May deliver fewer bytes than asked, so each pass requests only the remainder.
        ssize_t got = ::getrandom(out + done, count - done, 0);
        if (got > 0) {
            done += static_cast<size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;  // no getrandom on this kernel: fall back below
    }
    if (done == count)
        return;
    try {
        std::random_device device;
        // Continues from done, keeping bytes the kernel already delivered.
        while (done < count) {
            uint32_t word = device();
            // The last word is cut to fit: with count 10, the copies are 4, 4 and 2 bytes.
            size_t n = count - done < sizeof word ? count - done : sizeof word;
            std::memcpy(out + done, &word, n);
            done += n;
        }
    } catch (const std::exception&) {
        throw std::runtime_error("No entropy source for the random engines");
    }
}

HugeRandom::HugeRandom()
{
    seedFromEntropy();
}

void HugeRandom::seed(uint32_t s)
{
    m_engine32.seed(s);
    m_engine64.seed(static_cast<uint64_t>(s));
}

void HugeRandom::seedFromEntropy()
{
    // Each engine gets its own 512 bits of entropy spread over its whole
    // state by the standard seed sequence.
    std::array<uint32_t, 16> words32;
    std::array<uint32_t, 16> words64;
    systemEntropy(words32.data(), sizeof words32);
    systemEntropy(words64.data(), sizeof words64);
    std::seed_seq seq32(words32.begin(), words32.end());
    std::seed_seq seq64(words64.begin(), words64.end());
    m_engine32.seed(seq32);
    m_engine64.seed(seq64);
}

void HugeLimbs::random(int64_t bits, bool forceTop)
{
    if (bits < 0)
        throw std::runtime_error("Random bit count can't be negative");
    const uint64_t b = static_cast<uint64_t>(bits);
    const uint64_t whole = b / 64;
    const unsigned rest = static_cast<unsigned>(b % 64);
    const uint64_t needed = whole + (rest ? 1 : 0);
    if (needed > size())
        resize(needed, true);  // throws the pool's size error before any draw
    const uint64_t n = size();
    for (uint64_t i = 0; i < whole; ++i)
        m_limbs[i] = hugeRandom.next64();
    // The holder never shrinks here; limbs above the requested bits are cleared of old values.
    for (uint64_t i = whole; i < n; ++i)
        m_limbs[i] = 0;
    if (rest) {
        uint64_t top = hugeRandom.next64();
        if (forceTop)
            top |= uint64_t(1) << 63;
        // For 70 bits, whole is 1 and rest is 6: shifting by 58 keeps six bits, and a forced bit
        // 63 lands on bit 5, the number's bit 69.
        m_limbs[whole] = top >> (64 - rest);
    } else if (forceTop && whole > 0) {
        m_limbs[whole - 1] |= uint64_t(1) << 63;
    }
}

void HugeLimbs::randomize(bool forceTop)
{
    random(static_cast<int64_t>(size()) * 64, forceTop);
}

}  // namespace huge

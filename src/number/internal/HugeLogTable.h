#pragma once
// The logarithm table: the roots 2^(2^-i) and their reciprocals at one fixed
// precision, so that the base-2 logarithm and exponential of floats up to
// that precision need one comparison or one product per bit instead of a
// square root or a squaring.

#include <cstdint>
#include <vector>

#include "HugeFloat.h"

namespace huge {

class HugeLogTable
{
public:
    int32_t prec = 0;                 // precision of every entry in limbs; 0 until built
    HugeFloat one;                    // 1 at prec limbs
    std::vector<HugeFloat> root;      // root[0] = 2, root[i] = sqrt(root[i-1]) = 2^(2^-i)
    std::vector<HugeFloat> invRoot;   // invRoot[i] = 1 / root[i]
    uint64_t count = 0;               // entries filled so far (64 * prec after a build)
    uint64_t last = 0;                // last valid index, 64 * prec - 1
    int32_t pending = 0;              // precision deferHugeTables left to build; 0 when none

    HugeLogTable() = default;
    HugeLogTable(const HugeLogTable&) = delete;
    HugeLogTable& operator=(const HugeLogTable&) = delete;

    // Fills 64 * prec entries of both vectors; prec 0 leaves them empty.
    void build(int prec);
    // Every reader calls this first: it builds what deferHugeTables left
    // pending, so a deferred table is never read before it is filled.
    void ready()
    {
        if (pending)
            build(pending);
    }

    const HugeFloat* rootAt(uint64_t i) const { return &root[i]; }
    const HugeFloat* invRootAt(uint64_t i) const { return &invRoot[i]; }
};

// Built once at start-up (initHugeTables, or at the first read after
// deferHugeTables), read by the engine's one thread.
extern HugeLogTable hugeLogTable;

}  // namespace huge

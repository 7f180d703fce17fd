#pragma once
// Small helpers shared by the number, string and time kinds: reading an
// operand as another kind and reading a shift count.

#include <cstdint>

#include "HugeVar.h"
#include "HugeVariant.h"

namespace huge {
namespace kindhelp {

// v converted by its own kind; the null value (no kind) converts to null.
inline HugeVariant kindAsType(const HugeVariant& v, int id)
{
    return v.kind() ? v.kind()->asType(id) : HugeVariant();
}

// A shift count: an integer as it is, any other kind through its conversion
// to an integer (null counting as 0); the 64-bit value cut to its low 32 bits.
int32_t shiftCount(const HugeVariant& count);

}  // namespace kindhelp
}  // namespace huge

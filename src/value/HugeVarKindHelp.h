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

// Both operands of a two-operand operation as the payload T of kind Id, in
// script order: an operand of that kind is read in place (As), the left one
// of another kind converted by asType, the right one by its own kind.
template <class T, EHugeVarType Id, const T& (HugeVariant::*As)() const>
struct SameKindOperands
{
    HugeVariant lHolder, rHolder;
    const T* l;
    const T* r;

    SameKindOperands(const HugeVariant& left, const HugeVariant& right)
    {
        const EHugeVarType lt = left.typeId(), rt = right.typeId();
        if (lt == rt) {
            l = &(left.*As)();
            r = &(right.*As)();
        } else if (lt != Id) {
            lHolder = left.asType(Id);
            l = &(lHolder.*As)();
            r = &(right.*As)();
        } else {
            rHolder = kindAsType(right, Id);
            l = &(left.*As)();
            r = &(rHolder.*As)();
        }
    }
};

// A shift count: an integer as it is, any other kind through its conversion
// to an integer (null counting as 0); the 64-bit value cut to its low 32 bits.
int32_t shiftCount(const HugeVariant& count);

}  // namespace kindhelp
}  // namespace huge

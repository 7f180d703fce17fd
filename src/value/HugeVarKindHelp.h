#pragma once
// Small helpers shared by the number, string, data and time kinds: reading
// an operand as another kind, reading a shift count, and the length limit of
// built texts.

#include <cstdint>
#include <stdexcept>

#include "HugeFloat.h"
#include "HugeLimbs.h"
#include "HugeVar.h"
#include "HugeVariant.h"

namespace huge {
namespace kindhelp {

// The kind that answers for the null value (a handle without a kind, a
// reference to one): its conversions give null, 0 and the empty text, its
// hexadecimal text is empty, and every other operation is the base's error.
const HugeVar& nullKind();

// Longest text or byte data that joining, padding and repetition build: the
// size of the largest number block, so a script cannot exhaust memory with
// a few operations (a text doubled a dozen times).
constexpr uint64_t kMaxBuiltText = kHugeLimbLimit * 8;

[[noreturn]] inline void tooLong() { throw std::length_error("string too long"); }

// Refuses a join whose result would pass the limit, before it is built.
inline void checkJoinedLength(uint64_t a, uint64_t b)
{
    if (a > kMaxBuiltText || b > kMaxBuiltText - a)
        tooLong();
}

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

// ln x of a real x: complex for a negative x (ln(-1) is pi i), else the
// real logarithm (a zero fails as "Zero can't be log", whatever its sign).
HugeVariant realLn(const HugeFloat& x);

// log_base x of a real x, the base any value: complex where x or the base
// is negative or the base is complex, else the real logarithm (built with
// the float kind).
HugeVariant realLog(const HugeFloat& x, const HugeVariant& base);

// A shift count: an integer as it is, any other kind through its conversion
// to an integer (null counting as 0); the 64-bit value cut to its low 32 bits.
int32_t shiftCount(const HugeVariant& count);

}  // namespace kindhelp
}  // namespace huge

#pragma once
// Square root with remainder of a limb array (the float square root's core).

#include <cstdint>

namespace huge {

// s[0..n) = floor(sqrt(a)) and r[0..n) the low limbs of a - s^2 for the 2n
// limbs of a, whose top limb must be at least 2^62 (so s has its top bit
// set); returns the remainder's top limb (0 or 1, as the remainder is at
// most 2s). s and r must not overlap a or each other. Scratch space comes
// from the limb pool's scratch stack.
uint64_t limbSqrtRem(uint64_t* s, uint64_t* r, const uint64_t* a, uint64_t n);
// s[0..n) = floor(sqrt(a)) alone, same conditions; cheaper, as the last
// remainder is mostly not needed to settle the root.
void limbSqrt(uint64_t* s, const uint64_t* a, uint64_t n);

}  // namespace huge

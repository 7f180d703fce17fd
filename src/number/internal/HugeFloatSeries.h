#pragma once
// Series summed by binary splitting for the float functions at high
// precision (HugeFloatSeries.cpp).

#include "HugeFloat.h"

namespace huge {
namespace floatdetail {

// e^r at w limbs for |r| < 1, with an error of a few units in the w-limb
// last place, by the bit-burst method: r is halved a few times, cut into
// chunks of doubling bit length, e^chunk summed by binary splitting for
// each, and the product squared back.
HugeFloat expBitBurst(const HugeFloat& r, int w);

// sin r and cos r at w limbs for |r| <= pi/4, errors of a few units in the
// w-limb last place, by the same chunks: each chunk's sine summed by binary
// splitting, its cosine from the sine, and the chunks joined by the angle
// addition formulas.
void sinCosBitBurst(const HugeFloat& r, int w, HugeFloat& sinOut, HugeFloat& cosOut);

// a b for two floats of the same n limbs, within two units of the n-limb
// last place of the truncated product (not always equal to it): for the
// series and doublings inside guarded functions, where it skips the lower
// half of a schoolbook product. Other sizes and shapes take a * b.
HugeFloat mulShort(const HugeFloat& a, const HugeFloat& b);
// The top n limbs of a and of b multiplied as by mulShort and divided by
// the small whole number v (above 0), within five units of the n-limb last
// place (the product's two units double at most when the quotient's place
// shrinks by a bit, and the quotient truncates): one term of a series from
// the one before, with no copies of the operands cut to n limbs. Shapes
// mulShort does not take go through the float operations.
HugeFloat mulShortDiv(const HugeFloat& a, const HugeFloat& b, int n, uint64_t v);

}  // namespace floatdetail
}  // namespace huge

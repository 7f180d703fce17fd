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

}  // namespace floatdetail
}  // namespace huge

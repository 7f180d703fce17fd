#pragma once
// Pieces shared by the complex functions (built in HugeImagFn.cpp): exact
// products and sums of the parts, the guarded logarithm of a complex
// number, and which complex numbers lie on an axis or a diagonal, where
// the angle is a whole multiple of pi / 4 and some parts are exactly 0.

#include <cstdint>

#include "HugeFloat.h"
#include "HugeImag.h"

namespace huge {
namespace imagdetail {

// The larger of the parts' limb counts, at least 1.
int limbsOf(const HugeImag& z);

// z with both parts at w limbs.
HugeImag at(const HugeImag& z, int w);

// a b exactly: the product at the limbs of both factors.
HugeFloat exactProduct(const HugeFloat& a, const HugeFloat& b);

// x + y exactly when all their bits lie within cap limbs of the larger's
// top; otherwise at cap limbs, which happens only where the smaller lies
// so far below the larger that nothing cancels.
HugeFloat sumWithin(const HugeFloat& x, const HugeFloat& y, int cap);

// ln |a + bi| at w limbs, uncut, within a few units of its last place also
// where |z| is near 1 (|z|^2 - 1 is formed exactly, ln(1 + i 2^-300) keeps
// its real part 2^-601); a + bi not zero.
HugeFloat lnModulusGuarded(const HugeFloat& a, const HugeFloat& b, int w);

// x + y exactly into out, or false where their bits span more than cap
// limbs.
bool exactSum(const HugeFloat& x, const HugeFloat& y, int cap, HugeFloat& out);

// |z|^2 exactly, or false where its bits span more than cap limbs.
bool exactNorm(const HugeImag& z, int cap, HugeFloat& out);

// pi k / 4 at w limbs, uncut: pi at w limbs times the whole k, exactly.
HugeFloat eighthsOfPiAt(int k, int w);

// The angle of z as a whole multiple k of pi / 4 in (-4, 4], for z on an
// axis or a diagonal (not zero); false elsewhere.
bool eighthTurns(const HugeImag& z, int& k);

}  // namespace imagdetail
}  // namespace huge

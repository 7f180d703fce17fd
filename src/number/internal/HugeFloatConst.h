#pragma once
// The computations behind the cached constants, without the caches: for
// benchmarks and checks that need a value computed afresh.

#include "HugeFloat.h"

namespace huge {

// pi and e at prec limbs, computed exactly as HugeFloat::pi and HugeFloat::e
// compute them on a cache miss.
HugeFloat computePi(int prec);
HugeFloat computeE(int prec);

// ln 2 at prec limbs computed afresh, as ln2 computes it on a cache miss.
HugeFloat computeLn2(int prec);

// ln 2, truncated to at least prec limbs and kept for later requests of no
// more limbs, like the public constants.
const HugeFloat& ln2(int prec);

}  // namespace huge

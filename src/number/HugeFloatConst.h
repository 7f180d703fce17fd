#pragma once
// The computations behind the cached constants, without the caches: for
// benchmarks and checks that need a value computed afresh.

#include "HugeFloat.h"

namespace huge {

// pi and e at prec limbs, computed exactly as HugeFloat::pi and HugeFloat::e
// compute them on a cache miss.
HugeFloat computePi(int prec);
HugeFloat computeE(int prec);

}  // namespace huge

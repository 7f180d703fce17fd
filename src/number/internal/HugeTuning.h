#pragma once
// Every tuning threshold of the number code in one place: the sizes at which
// one method gives way to another. The integer thresholds change speed only;
// the float ones choose the path a result takes and may move its last bits
// within the error the function promises. After changing one, run the
// benchmarks in bench/ and the tests again.

#include <cstddef>
#include <cstdint>

namespace huge {

// ---- the limb pool (HugeLimbs.cpp) -----------------------------------------
// Each size class keeps at most kPoolClassBytes of free blocks, and at least
// kPoolClassMinBlocks blocks whatever their size; all free lists together
// hold at most kPoolFreeBytes. Beyond these, released blocks go back to the
// system.
constexpr size_t kPoolClassBytes = 64 * 1024;
constexpr uint32_t kPoolClassMinBlocks = 2;
constexpr size_t kPoolFreeBytes = 2 * 1024 * 1024;

// ---- products and quotients of limb arrays --------------------------------
// (HugeKernelsProduct.cpp chooses the method; HugeKernelsKaratsuba.cpp,
// HugeKernelsToom3.cpp, HugeKernelsToom4.cpp and HugeKernelsDivide.cpp.)
constexpr uint64_t kKaratsubaThreshold = 24;  // schoolbook products at and below, limbs
constexpr uint64_t kSquareThreshold = 48;     // schoolbook squaring below, limbs
constexpr uint64_t kToomThreshold = 180;      // Toom-3 at and above, limbs
constexpr uint64_t kToomSqrThreshold = 180;   // Toom-3 squaring at and above, limbs
constexpr uint64_t kToom4Threshold = 500;     // Toom-4 at and above, limbs
constexpr uint64_t kToom4SqrThreshold = 500;  // Toom-4 squaring at and above, limbs
// Products by number-theoretic transforms (HugeKernelsNtt.cpp) at and above,
// limbs of each operand, and from the "tight" sizes on where the product
// fills at least 15/16 of its transform length.
constexpr uint64_t kNttThreshold = 2600;
constexpr uint64_t kNttSqrThreshold = 2600;
constexpr uint64_t kNttTightThreshold = 1800;
constexpr uint64_t kNttSqrTightThreshold = 1800;
// A transform product up to 1/kNttOverflowShare longer than a transform
// length takes that length and computes its few top coefficients apart.
constexpr uint64_t kNttOverflowShare = 64;
constexpr uint64_t kDivThreshold = 40;        // recursive division at and above, limbs
// Divisors of at least this many limbs, with quotients of at least half as
// many, are divided in blocks through a reciprocal by Newton's iteration
// (HugeKernelsNewton.cpp) instead of the recursion; the iteration starts
// from a long division below kInvertBaseLimbs limbs (which must not exceed
// kDivNewtonThreshold / 2).
constexpr uint64_t kDivNewtonThreshold = 2500;
constexpr uint64_t kInvertBaseLimbs = 64;
// From this many divisor limbs on, the products of the Newton division whose
// top or bottom half is known beforehand are taken modulo 2^(64L) - 1
// (half the transform).
constexpr uint64_t kMulWrapThreshold = 1000;

// The subtracting row (limbSubMul1) takes the mulx path through the
// complement from this many limbs on (HugeKernels.cpp).
constexpr uint64_t kMulxSubMulLimbs = 8;

// ---- the stop check (xstd::XCancel) ---------------------------------------
// Products and quotients with at least this many limbs in all count them
// toward the stop check (one unit a limb; HugeKernelsProduct.cpp,
// HugeKernelsDivide.cpp): a loop whose every step is one such operation then
// reads the clock about every step, however few instructions it takes.
constexpr uint64_t kStopChargeLimbs = 64;

// ---- radix conversion (HugeRadix.cpp) --------------------------------------
// Divide-and-conquer conversions fall back to the single-limb loops below
// this many limbs.
constexpr uint64_t kRadixBaseLimbs = 32;
// Powers of ten of at least this many limbs keep a reciprocal for the many
// divisions of a decimal text by them.
constexpr uint64_t kRadixInverseLimbs = 300;
// Each thread keeps the powers of five and of ten of its decimal texts up
// to this many limbs in all (8 bytes each) for the next text.
constexpr uint64_t kRadixCacheLimbs = 1 << 16;

// ---- modular powers (HugeModPow.cpp) ---------------------------------------
// The sliding window widens by one bit above each of these exponent lengths
// (bits): 1 bit up to 7, 2 bits up to 23, ..., 6 bits above 671.
constexpr uint64_t kPowerWindowSteps[] = {7, 23, 79, 239, 671};

// ---- primality and factoring (HugePrimality.cpp, HugeFactor.cpp) ----------
// Integers of at most this many bits are tested as one word.
constexpr int32_t kWordPrimeBits = 32;
// A word below 2^kTrialDivisionBits is tested by trial division, above by
// deterministic Miller-Rabin.
constexpr unsigned kTrialDivisionBits = 32;
// The primes below this bound are tried by division before Miller-Rabin and
// before Pollard's rho.
constexpr uint32_t kSmallPrimeLimit = 1 << 12;
// Differences multiplied together before one gcd in Pollard's rho, for
// integers and for words.
constexpr uint64_t kPollardBatch = 128;
constexpr unsigned kPollardWordBatch = 127;

// ---- factorial (HugeIntegerRoots.cpp) -------------------------------------
// Ranges of at most this many factors are multiplied word by word; longer
// ones are split in halves.
constexpr uint64_t kFactorialLeaf = 16;

// ---- floats -----------------------------------------------------------------
// The exponential's argument is halved s = max(kExpMinHalvings,
// sqrt(kExpHalvingScale * limbs)) times before its series (HugeFloatExp.cpp).
constexpr int64_t kExpMinHalvings = 8;
constexpr double kExpHalvingScale = 32.0;
// From this many limbs on the exponential's series is summed by binary
// splitting in chunks of doubling length (the bit-burst method), after
// kExpBurstHalvings halvings of the argument (HugeFloatSeries.cpp).
constexpr int kExpBurstLimbs = 48;
constexpr int64_t kExpBurstHalvings = 16;
// From this many working limbs on ln m (m near 1, not very near) takes the
// arithmetic-geometric mean instead of Newton's iteration on the
// exponential (HugeFloatExp.cpp).
constexpr int kLnAgmLimbs = 8;
// Products inside the guarded series up to this many limbs keep only the
// top half of the schoolbook product (HugeFloatSeries.cpp); above it the
// fast products win.
constexpr int kShortProductLimbs = 160;
// sinh x and tanh x take the series of sinh at the working limbs instead of
// e^x worked as many more limbs as x lies below 1, once those would be this
// many (HugeFloatHyper.cpp).
constexpr int kHyperSeriesLimbs = 64;
// ln m near 1 takes the atanh series when |m - 1| < 2^kLnSeriesExponent
// (HugeFloatExp.cpp).
constexpr int32_t kLnSeriesExponent = -32;
// Sine, cosine and tangent of this many limbs and more reduce by pi/2 and
// halve or split the argument instead of reading the table: the table's
// step leaves two long series, one for each of sine and cosine.
constexpr int kTrigTableMaxLimbs = 12;
// From this many working limbs on sine and cosine (beyond the table) take
// the bit-burst series, whose first chunk holds kTrigBurstFirstBits bits of
// the reduced argument (HugeFloatSeries.cpp).
constexpr int kTrigBurstLimbs = 260;
// Below that the reduced argument is halved about sqrt(kTrigHalvingScale *
// limbs) times before the series of 1 - cos (HugeFloatTrig.cpp).
constexpr double kTrigHalvingScale = 32.0;
constexpr int64_t kTrigBurstFirstBits = 12;
// The arctangent takes Newton's iteration on sine and cosine from this many
// limbs on, the arcsine's halvings below (HugeFloatTrig.cpp).
constexpr int kAtanNewtonLimbs = 2;
// Steps of the full turn in the trigonometric table (HugeFloatTables.cpp).
constexpr uint32_t kTrigTableSteps = 4096;

}  // namespace huge

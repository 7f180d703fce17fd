#pragma once
// Helpers shared by the sub-quadratic products and the recursive division:
// the choice of method by size (HugeKernelsProduct.cpp), Karatsuba
// (HugeKernelsKaratsuba.cpp), Toom-3 (HugeKernelsToom3.cpp), Toom-4
// (HugeKernelsToom4.cpp) and divide-and-conquer division
// (HugeKernelsDivide.cpp). The small carry loops are inline here so that the
// recursions keep them in their own loops.

#include <cstdint>

#include "HugeKernels.h"

namespace huge {
namespace fastmul {

// a[0..n) += c (single limb), returns the carry out.
inline uint64_t add1(uint64_t* a, uint64_t n, uint64_t c) noexcept
{
    for (uint64_t i = 0; i < n && c; ++i) {
        uint64_t x = a[i] + c;
        c = x < c;
        a[i] = x;
    }
    return c;
}

// a[0..n) -= c (single limb), returns the borrow out.
inline uint64_t sub1(uint64_t* a, uint64_t n, uint64_t c) noexcept
{
    for (uint64_t i = 0; i < n && c; ++i) {
        uint64_t x = a[i];
        a[i] = x - c;
        c = x < c;
    }
    return c;
}

// d[0..m) += b[0..n) with m >= n, the carry rippled; returns the carry out.
inline uint64_t addInto(uint64_t* d, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    uint64_t c = limbAddN(d, d, b, n);
    return add1(d + n, m - n, c);
}

// d[0..m) -= b[0..n) with m >= n, the borrow rippled; returns the borrow out.
inline uint64_t subFrom(uint64_t* d, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    uint64_t c = limbSubN(d, d, b, n);
    return sub1(d + n, m - n, c);
}

// |a - b| over n limbs into d; returns true when a < b.
inline bool absDiff(uint64_t* d, const uint64_t* a, const uint64_t* b, uint64_t n) noexcept
{
    if (limbCompare(a, b, n) >= 0) {
        limbSubN(d, a, b, n);
        return false;
    }
    limbSubN(d, b, a, n);
    return true;
}

// Adds a Toom coefficient of pl limbs at limb off of the product out of
// total limbs; its top limbs past the product's end are zero.
inline void addCoefficient(uint64_t* out, uint64_t total, const uint64_t* s, uint64_t pl, uint64_t off) noexcept
{
    uint64_t len = limbSignificantLength(s, pl);
    if (len == 0)
        return;
    if (off + len > total)
        len = total - off;
    addInto(out + off, total - off, s, len);
}

// Exact division by a small odd k from the low limb up: each quotient limb
// is the limb (less the borrow) times the inverse of k modulo 2^64, and the
// high word of the quotient limb times k is the next borrow. No hardware
// division, valid because the remainder is 0 by construction.
template <uint64_t K, uint64_t InverseK>
void divExactSmall(uint64_t* a, uint64_t n) noexcept
{
    static_assert(K * InverseK == 1, "InverseK is the inverse of K modulo 2^64");
    uint64_t c = 0;
    for (uint64_t i = 0; i < n; ++i) {
        uint64_t s = a[i];
        uint64_t x = s - c;
        c = x > s;
        uint64_t q = x * InverseK;
        a[i] = q;
        c += static_cast<uint64_t>((static_cast<uint128_t>(q) * K) >> 64);
    }
}

inline void divExact3(uint64_t* a, uint64_t n) noexcept { divExactSmall<3, 0xAAAAAAAAAAAAAAABull>(a, n); }

// Schoolbook d[0..m+n) = a * b.
inline void schoolMul(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    limbZero(d, m);
    limbMulAdd(d, a, m, b, n);
}

// ---- the methods, each building out[0..2n) from two n-limb operands ----------

// Schoolbook d[0..2n) = a * a (HugeKernelsProduct.cpp).
void schoolSqr(uint64_t* d, const uint64_t* a, uint64_t n) noexcept;

// Karatsuba (HugeKernelsKaratsuba.cpp): ws holds karatsubaScratch(n), or
// ksqrScratch(n), limbs.
uint64_t karatsubaScratch(uint64_t n);
void kmul(uint64_t* out, const uint64_t* a, const uint64_t* b, uint64_t n, uint64_t* ws);
uint64_t ksqrScratch(uint64_t n);
void ksqr(uint64_t* out, const uint64_t* a, uint64_t n, uint64_t* ws);

// Toom-3 and Toom-4 (their own files); a == b squares.
void toom3(uint64_t* out, const uint64_t* a, const uint64_t* b, uint64_t n);
void toom4(uint64_t* out, const uint64_t* a, const uint64_t* b, uint64_t n);

// The method for n limbs by the thresholds of HugeTuning.h; the same array
// twice takes the squaring kernels (HugeKernelsProduct.cpp).
void mulDispatch(uint64_t* out, const uint64_t* a, const uint64_t* b, uint64_t n);

}  // namespace fastmul
}  // namespace huge

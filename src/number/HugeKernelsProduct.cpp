// Products of limb arrays of any lengths: the method for equal lengths
// chosen by size (schoolbook, Karatsuba, Toom-3, Toom-4 or the transforms of
// HugeKernelsNtt.cpp, by the thresholds of HugeTuning.h), unbalanced
// operands as slices of the shorter one's length, and the schoolbook square.

#include <utility>
#include <x86intrin.h>

#include "HugeFastMul.h"
#include "HugeKernels.h"
#include "HugeScratch.h"
#include "HugeTuning.h"
#include "XCancel.h"

namespace huge {

// The scratch stack of the products and quotients (HugeScratch.h).
thread_local HugeScratchStack hugeScratchStack;

namespace fastmul {

void schoolSqr(uint64_t* d, const uint64_t* a, uint64_t n) noexcept
{
    if (n == 1) {
        uint128_t p = static_cast<uint128_t>(a[0]) * a[0];
        d[0] = static_cast<uint64_t>(p);
        d[1] = static_cast<uint64_t>(p >> 64);
        return;
    }
    // Off-diagonal products once, then doubled, then the squares added.
    limbZero(d, 2 * n);
    for (uint64_t i = 0; i + 1 < n; ++i)
        d[i + n] = limbAddMul1(d + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
    d[2 * n - 1] = 0;
    limbShlSmall(d, 2 * n, 1);
    unsigned char c = 0;
    for (uint64_t i = 0; i < n; ++i) {
        uint128_t p = static_cast<uint128_t>(a[i]) * a[i];
        unsigned long long r;
        c = _addcarry_u64(c, d[2 * i], static_cast<uint64_t>(p), &r);
        d[2 * i] = r;
        c = _addcarry_u64(c, d[2 * i + 1], static_cast<uint64_t>(p >> 64), &r);
        d[2 * i + 1] = r;
    }
}

namespace {

// The transforms pay from `full` limbs on, and from `tight` limbs on where
// the product fills its transform almost wholly: their cost goes up in
// steps (lengths 2^k and 3 * 2^k), the Toom products' smoothly.
bool transformPays(uint64_t n, uint64_t full, uint64_t tight)
{
    if (n >= full)
        return true;
    if (n < tight)
        return false;
    return 16 * (2 * n - 1) > 15 * limbWrapLength(2 * n - 1);
}

void sqrDispatch(uint64_t* out, const uint64_t* a, uint64_t n)
{
    if (n < kSquareThreshold) {
        schoolSqr(out, a, n);
    } else if (n < kToomSqrThreshold) {
        HugeScratch ws(ksqrScratch(n));
        ksqr(out, a, n, ws.get());
    } else if (n < kToom4SqrThreshold) {
        toom3(out, a, a, n);
    } else if (!transformPays(n, kNttSqrThreshold, kNttSqrTightThreshold)) {
        toom4(out, a, a, n);
    } else {
        limbMulNtt(out, a, n, nullptr, n);
    }
}

}  // namespace

// Equal operands (the same array) take the squaring kernels.
void mulDispatch(uint64_t* out, const uint64_t* a, const uint64_t* b, uint64_t n)
{
    if (a == b) {
        sqrDispatch(out, a, n);
    } else if (n <= kKaratsubaThreshold) {
        schoolMul(out, a, n, b, n);
    } else if (n < kToomThreshold) {
        HugeScratch ws(karatsubaScratch(n));
        kmul(out, a, b, n, ws.get());
    } else if (n < kToom4Threshold) {
        toom3(out, a, b, n);
    } else if (!transformPays(n, kNttThreshold, kNttTightThreshold)) {
        toom4(out, a, b, n);
    } else {
        limbMulNtt(out, a, n, b, n);
    }
}

}  // namespace fastmul

// Both entries count long products toward the stop check (a charge only
// lowers a count, so the pieces some kernels take through limbMul again
// merely make it run out sooner).
void limbSqr(uint64_t* d, const uint64_t* a, uint64_t n)
{
    assert(n >= 1 && limbDisjoint(d, 2 * n, a, n));
    if (2 * n >= kStopChargeLimbs)
        xstd::XCancel::charge(static_cast<int64_t>(2 * n));
    fastmul::sqrDispatch(d, a, n);
}

void limbMul(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n)
{
    assert(m >= 1 && n >= 1);
    assert(limbDisjoint(d, m + n, a, m) && limbDisjoint(d, m + n, b, n));
    if (m + n >= kStopChargeLimbs)
        xstd::XCancel::charge(static_cast<int64_t>(m + n));
    if (m < n) {
        std::swap(a, b);
        std::swap(m, n);
    }
    if (n <= kKaratsubaThreshold) {
        fastmul::schoolMul(d, a, m, b, n);
        return;
    }
    if (m == n) {
        if (a == b)
            fastmul::sqrDispatch(d, a, n);
        else
            fastmul::mulDispatch(d, a, b, n);
        return;
    }
    // Unbalanced but both long: one transform product of the whole, rather
    // than a square slice and a thin remainder.
    if (2 * n >= kNttThreshold && m + n >= 2 * kNttThreshold && 4 * n >= m) {
        limbMulNtt(d, a, m, b, n);
        return;
    }
    // Unbalanced: n-limb slices of a times b, accumulated.
    limbZero(d, m + n);
    HugeScratch tmp(2 * n);
    for (uint64_t off = 0; off < m; off += n) {
        uint64_t c = m - off < n ? m - off : n;
        if (c == n)
            fastmul::mulDispatch(tmp.get(), a + off, b, n);
        else
            limbMul(tmp.get(), b, n, a + off, c);
        fastmul::addInto(d + off, m + n - off, tmp.get(), c + n);
    }
}

}  // namespace huge

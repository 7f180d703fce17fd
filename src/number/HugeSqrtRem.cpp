// Square root with remainder by Zimmermann's Karatsuba square root: the root
// of the top half gives the top half of the root, one division by it gives
// the bottom half, and one square of that bottom half settles the
// remainder, so the whole costs about as much as a division. The remainder
// comes out exact, which is what lets the float square root truncate
// without checking its result by squaring.

#include "HugeSqrtRem.h"

#include <cassert>
#include <cmath>

#include "HugeKernels.h"
#include "HugeScratch.h"

namespace huge {

namespace {

// d[0..n) = a - b over n limbs, two's complement; returns the borrow.
uint64_t subN(uint64_t* d, const uint64_t* a, const uint64_t* b, uint64_t n) noexcept
{
    uint64_t borrow = 0;
    for (uint64_t i = 0; i < n; ++i) {
        const uint64_t x = a[i], y = b[i];
        const uint64_t t = x - y;
        const uint64_t b1 = x < y;
        d[i] = t - borrow;
        borrow = b1 | (t < borrow);
    }
    return borrow;
}

// a[0..n) -= k (k a single limb); returns the borrow out of the top.
uint64_t decN(uint64_t* a, uint64_t n, uint64_t k) noexcept
{
    for (uint64_t i = 0; i < n && k; ++i) {
        const uint64_t x = a[i];
        a[i] = x - k;
        k = x < k;
    }
    return k;
}

// d[0..n) = a + b + c (c 0 or 1); returns the carry.
uint64_t addN(uint64_t* d, const uint64_t* a, const uint64_t* b, uint64_t n, uint64_t c) noexcept
{
    for (uint64_t i = 0; i < n; ++i) {
        const uint128_t t = static_cast<uint128_t>(a[i]) + b[i] + c;
        d[i] = static_cast<uint64_t>(t);
        c = static_cast<uint64_t>(t >> 64);
    }
    return c;
}

// The root and remainder of the two-limb number hi:lo (hi >= 2^62). The
// extended double's root is within a few units of the truth; whole-number
// steps then make it exact.
uint64_t sqrtRem2(uint64_t* s, uint64_t* r, uint64_t hi, uint64_t lo) noexcept
{
    const uint128_t a = (static_cast<uint128_t>(hi) << 64) | lo;
    const long double x = static_cast<long double>(hi) * 18446744073709551616.0L + static_cast<long double>(lo);
    const long double y = std::sqrt(x);
    uint64_t q = y >= 18446744073709551615.0L ? UINT64_MAX : static_cast<uint64_t>(y);
    while (static_cast<uint128_t>(q) * q > a)
        --q;
    while (q != UINT64_MAX && static_cast<uint128_t>(q + 1) * (q + 1) <= a)
        ++q;
    const uint128_t rem = a - static_cast<uint128_t>(q) * q;
    *s = q;
    *r = static_cast<uint64_t>(rem);
    return static_cast<uint64_t>(rem >> 64);
}

// Whether u B^l + a0 (held in r[0..n) and top) is below q^2, from q's top
// limb alone: q^2 lies in [t^2, (t+1)^2) B^(2l-2) for its top limb t, so only
// a remainder within about 2^-63 of zero needs the whole square. Returns
// 1 (below), 0 (not below) or -1 (undecided).
int remainderNegativeByTop(const uint64_t* r, uint64_t n, uint64_t top, const uint64_t* q, uint64_t l) noexcept
{
    const uint64_t from = 2 * l - 2;
    if (top != 0)
        return 0;
    for (uint64_t i = from + 2; i < n; ++i)
        if (r[i] != 0)
            return 0;
    const uint128_t v = (from + 1 < n ? static_cast<uint128_t>(r[from + 1]) << 64 : 0) | r[from];
    const uint128_t t = q[l - 1];
    if (v < t * t)
        return 1;
    const uint128_t t1 = t + 1;
    if (t1 >> 64 == 0 && v >= t1 * t1)
        return 0;
    return -1;
}

// The root, and the remainder only when wanted: the caller of the top level
// needs the root alone, and then the square of the low half is skipped
// unless the top limbs cannot tell the remainder's sign.
uint64_t sqrtRemCore(uint64_t* s, uint64_t* r, const uint64_t* a, uint64_t n, bool wantRemainder)
{
    if (n == 1)
        return sqrtRem2(s, r, a[1], a[0]);
    const uint64_t l = n / 2, h = n - l;
    // Top half: s' = s[l..n), r' = its remainder (h limbs and a top bit).
    HugeScratch rTop(h);
    const uint64_t rTopHigh = sqrtRemCore(s + l, rTop.get(), a + 2 * l, h, true);
    // (r' B^l + a[l..2l)) / s', then halved: the quotient by 2 s'.
    HugeScratch num(n + 1), quot(l + 2);
    uint64_t* x = num.get();
    uint64_t* q = quot.get();
    limbCopy(x, a + l, l);
    limbCopy(x + l, rTop.get(), h);
    x[n] = rTopHigh;
    q[l + 1] = limbDivRemFast(q, x, n + 1, s + l, h);
    // x[0..h) = remainder by s'; an odd quotient leaves s' more for 2 s'.
    uint64_t uHigh = 0;
    if (q[0] & 1)
        uHigh = addN(x, x, s + l, h, 0);
    limbShrSmall(q, l + 2, 1);
    // The quotient is at most B^l: its top limb is 1 only when the rest is 0.
    const uint64_t qHigh = q[l];
    assert(q[l + 1] == 0 && qHigh <= 1);
    limbCopy(s, q, l);
    if (qHigh)
        limbInc(s + l, h);
    // r = u B^l + a[0..l) - q^2, with u = x[0..h) and uHigh.
    limbCopy(r, a, l);
    limbCopy(r + l, x, h);
    int64_t top = static_cast<int64_t>(uHigh);
    if (!wantRemainder && !qHigh && l >= 2) {
        const int below = remainderNegativeByTop(r, n, uHigh, q, l);
        if (below >= 0) {
            if (below)
                decN(s, n, 1);
            return 0;
        }
    }
    if (qHigh) {
        // q = B^l: q^2 = B^(2l).
        if (2 * l < n)
            top -= static_cast<int64_t>(decN(r + 2 * l, n - 2 * l, 1));
        else
            top -= 1;
    } else {
        HugeScratch sq(2 * l);
        limbSqr(sq.get(), q, l);
        uint64_t borrow = subN(r, r, sq.get(), 2 * l);
        if (2 * l < n)
            borrow = decN(r + 2 * l, n - 2 * l, borrow);
        top -= static_cast<int64_t>(borrow);
    }
    if (top < 0) {
        // One step down: s - 1, and r + 2 s - 1 = r + 2 (s - 1) + 1.
        decN(s, n, 1);
        top += static_cast<int64_t>(addN(r, r, s, n, 1));
        top += static_cast<int64_t>(addN(r, r, s, n, 0));
    }
    assert(top == 0 || top == 1);
    return static_cast<uint64_t>(top);
}

}  // namespace

uint64_t limbSqrtRem(uint64_t* s, uint64_t* r, const uint64_t* a, uint64_t n)
{
    assert(n >= 1 && a[2 * n - 1] >= (uint64_t(1) << 62));
    return sqrtRemCore(s, r, a, n, true);
}

void limbSqrt(uint64_t* s, const uint64_t* a, uint64_t n)
{
    assert(n >= 1 && a[2 * n - 1] >= (uint64_t(1) << 62));
    HugeScratch r(n);
    sqrtRemCore(s, r.get(), a, n, false);
}

}  // namespace huge

// Division through an approximate reciprocal of the divisor, computed by
// Newton's iteration. For large operands a quotient block then costs the
// reciprocal and two products, where the recursive division of
// HugeKernelsDivide.cpp pays two products at each of its many levels.
//
// The reciprocal may be off by a few units; every quotient block is made
// exact by adding or subtracting the divisor while its remainder is out of
// range, so the approximation changes the speed only, never a result.

#include "HugeKernels.h"
#include "HugeScratch.h"
#include "HugeTuning.h"

namespace huge {

namespace {

// a[0..m) -= b[0..n) modulo 2^(64m), m >= n: the borrow ripples up and
// wraps (limbSubFrom would negate instead).
void subWrap(uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    uint64_t c = limbSubN(a, a, b, n);
    for (uint64_t i = n; c && i < m; ++i) {
        c = a[i] == 0;
        a[i] -= 1;
    }
}

// True when x[0..len) read as a residue modulo 2^(64 len) - 1 stands for a
// negative number of at most len - 1 limbs (its top limb is then all ones).
bool wrapNegative(const uint64_t* x, uint64_t len) noexcept
{
    return x[len - 1] != 0;
}

// a[0..len) -= b[0..len) modulo 2^(64 len) - 1.
void subModWrap(uint64_t* a, const uint64_t* b, uint64_t len) noexcept
{
    if (limbSubN(a, a, b, len))
        limbDec(a, len);  // 2^(64 len) came in as a borrow, 2^(64 len) - 1 is due
}

// x[0..len) += y[0..n) modulo 2^(64 len) - 1, n <= len.
void addModWrap(uint64_t* x, uint64_t len, const uint64_t* y, uint64_t n) noexcept
{
    uint64_t carry = limbAddTo(x, len, y, n);
    while (carry)
        carry = limbAddTo(x, len, &carry, 1);
}

// |2^(64p) - a b| into t[0..p+3) for a b within 2^(64(m+1)) of 2^(64p)
// (m + 1 < p): returns true when a b exceeds the power. Large operands take
// the product modulo 2^(64 len) - 1 with len just above m + 2 limbs, where
// the power is 2^(64(p - len)) and the difference stands out by its sign.
bool differenceToPower(uint64_t* t, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n, uint64_t p)
{
    const uint64_t len = m >= kMulWrapThreshold ? limbWrapLength(m + 3) : p;
    if (len >= p || n > len) {
        limbMul(t, a, m, b, n);
        limbZero(t + m + n, p + 3 - (m + n));
        const bool over = !limbIsZero(t + p, 3);
        if (over) {
            limbDec(t + p, 3);
        } else {
            for (uint64_t i = 0; i < p; ++i)
                t[i] = ~t[i];
            limbInc(t, p);
        }
        return over;
    }
    limbMulWrap(t, len, a, m, b, n);
    limbZero(t + len, p + 3 - len);
    for (uint64_t i = 0; i < len; ++i)
        t[i] = ~t[i];
    // - a b + 2^(64(p - len)) modulo 2^(64 len) - 1 (p < 2 len)
    const uint64_t one = 1;
    uint64_t carry = limbAddTo(t + (p - len), len - (p - len), &one, 1);
    while (carry)
        carry = limbAddTo(t, len, &carry, 1);
    const bool over = wrapNegative(t, len);
    if (over)
        for (uint64_t i = 0; i < len; ++i)
            t[i] = ~t[i];
    return over;
}

// The low n + 1 limbs of w - q v as a two's complement number, for w of
// wn <= 2n limbs and a difference known to be small beside 2^(64n).
void remainderLow(uint64_t* r, const uint64_t* w, uint64_t wn, uint64_t n, const uint64_t* q, uint64_t qn,
                  const uint64_t* v)
{
    const uint64_t len = n >= kMulWrapThreshold ? limbWrapLength(n + 2) : wn;
    if (len + 1 >= qn + n) {
        HugeScratch sbuf(qn + n);
        limbMul(sbuf.get(), q, qn, v, n);
        limbCopy(r, w, n + 1);
        subWrap(r, n + 1, sbuf.get(), n + 1);
        return;
    }
    // Here len < qn + n - 1 <= wn - 1 and wn - len <= len.
    HugeScratch buf(2 * len);
    uint64_t* s = buf.get();
    uint64_t* x = s + len;
    limbMulWrap(s, len, q, qn, v, n);
    limbCopy(x, w, len);
    addModWrap(x, len, w + len, wn - len);
    subModWrap(x, s, len);
    limbCopy(r, x, n + 1);
    if (wrapNegative(x, len))
        limbInc(r, n + 1);
}

// floor((2^(128k) - 1) / d) exactly, by long division: the reciprocal's
// starting value and the whole of it for short divisors.
void invertBase(uint64_t* y, const uint64_t* d, uint64_t k)
{
    HugeScratch num(2 * k);
    uint64_t* n = num.get();
    for (uint64_t i = 0; i < 2 * k; ++i)
        n[i] = ~uint64_t(0);
    y[k] = limbDivRemFast(y, n, 2 * k, d, k);
}

void invert(uint64_t* y, const uint64_t* d, uint64_t k)
{
    if (k < kInvertBaseLimbs) {
        invertBase(y, d, k);
        return;
    }
    // The reciprocal yh of the top h limbs, 2h >= k + 2: its relative error
    // near 2^(-64h), squared by one step, stays below a unit at k limbs.
    const uint64_t h = (k + 3) / 2;
    HugeScratch buf((h + 1) + (k + h + 3));
    uint64_t* yh = buf.get();
    uint64_t* t = yh + h + 1;
    invert(yh, d + (k - h), h);

    // e = 2^(64(k+h)) - d yh, small beside d yh: its sign and magnitude.
    const bool over = differenceToPower(t, d, k, yh, h + 1, k + h);
    // y = yh 2^(64(k-h)) + yh e / 2^(128h). The low h - 1 limbs of e change
    // the correction by less than a unit and are left out of its product.
    limbZero(y, k - h);
    limbCopy(y + (k - h), yh, h + 1);
    const uint64_t* e = t + (h - 1);
    const uint64_t en = limbSignificantLength(e, k + 2);
    const uint64_t yn = limbSignificantLength(yh, h + 1);
    if (en == 0)
        return;
    HugeScratch cbuf(yn + en);
    uint64_t* c = cbuf.get();
    limbMul(c, yh, yn, e, en);
    if (yn + en <= h + 1)
        return;
    const uint64_t* corr = c + (h + 1);
    uint64_t cn = yn + en - (h + 1);
    cn = limbSignificantLength(corr, cn);
    if (cn == 0)
        return;
    if (cn > k + 1)
        cn = k + 1;
    if (over) {
        // Too large a start: subtract, and one unit more for the dropped
        // part, so that the result errs low rather than high.
        subWrap(y, k + 1, corr, cn);
        limbDec(y, k + 1);
    } else {
        limbAddTo(y, k + 1, corr, cn);
    }
}

}  // namespace

void limbInvertApprox(uint64_t* y, const uint64_t* d, uint64_t k)
{
    assert(k >= 1 && (d[k - 1] >> 63) != 0 && limbDisjoint(y, k + 1, d, k));
    invert(y, d, k);
}

uint64_t limbDivBlockInv(uint64_t* q, uint64_t* w, const uint64_t* v, uint64_t n, uint64_t b, const uint64_t* y)
{
    assert(n >= 1 && b >= 1 && b <= n && (v[n - 1] >> 63) != 0);
    uint64_t qtop = 0;
    if (limbCompare(w + b, v, n) >= 0) {
        subWrap(w + b, n, v, n);
        qtop = 1;
    }
    // The estimate: the window's top b limbs times the reciprocal of the
    // divisor's top b limbs, over 2^(64b). Both truncations and the
    // reciprocal's error leave it a few units off the true quotient block.
    HugeScratch buf((2 * b + 1) + (n + 1));
    uint64_t* p = buf.get();          // 2b + 1 limbs
    uint64_t* r = p + (2 * b + 1);    // n + 1 limbs
    uint64_t* qe = p + b;             // b + 1 limbs
    const uint64_t hn = limbSignificantLength(w + n, b);
    const uint64_t yn = limbSignificantLength(y, b + 1);
    limbZero(p, 2 * b + 1);
    if (hn)
        limbMul(p, w + n, hn, y, yn);

    // The remainder w - qe v is below a few times v in magnitude: its low
    // n + 1 limbs, read as a signed number, are all of it.
    const uint64_t qn = limbSignificantLength(qe, b + 1);
    if (qn)
        remainderLow(r, w, n + b, n, qe, qn, v);
    else
        limbCopy(r, w, n + 1);
    while (r[n] >> 63) {
        limbAddTo(r, n + 1, v, n);
        limbDec(qe, b + 1);
    }
    while (r[n] != 0 || limbCompare(r, v, n) >= 0) {
        subWrap(r, n + 1, v, n);
        limbInc(qe, b + 1);
    }
    limbCopy(q, qe, b);
    limbCopy(w, r, n);
    limbZero(w + n, b);
    return qtop;
}

}  // namespace huge

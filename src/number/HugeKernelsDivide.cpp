// Divide-and-conquer long division of limb arrays: the quotient in blocks
// of the divisor's length, each split in two halves whose partial
// remainders are corrected by products (the recursion stops at
// kDivThreshold limbs); large divisors with long quotients go through a
// reciprocal instead (HugeKernelsNewton.cpp). Scratch space comes from the
// per-thread scratch stack (HugeScratch.h).

#include "HugeFastMul.h"
#include "HugeKernels.h"
#include "HugeScratch.h"
#include "HugeTuning.h"
#include "XCancel.h"

namespace huge {

namespace {

using fastmul::sub1;

// {np, 2n} / {dp, n} (normalised): q gets n limbs, the remainder stays in
// np[0..n) and np[n..2n) becomes 0; returns the quotient's top limb (0 or 1).
uint64_t div2nByN(uint64_t* q, uint64_t* np, const uint64_t* dp, uint64_t n, uint64_t* tp)
{
    if (n < kDivThreshold)
        return limbDivRem(q, np, 2 * n, dp, n);
    uint64_t lo = n / 2, hi = n - lo;

    uint64_t qh = div2nByN(q + lo, np + 2 * lo, dp + lo, hi, tp);
    limbMul(tp, q + lo, hi, dp, lo);
    uint64_t cy = limbSubN(np + lo, np + lo, tp, n);
    if (qh)
        cy += limbSubN(np + n, np + n, dp, lo);
    while (cy) {
        qh -= sub1(q + lo, hi, 1);
        cy -= limbAddN(np + lo, np + lo, dp, n);
    }

    uint64_t ql = div2nByN(q, np + hi, dp + hi, lo, tp);
    limbMul(tp, dp, hi, q, lo);
    cy = limbSubN(np, np, tp, n);
    if (ql)
        cy += limbSubN(np + lo, np + lo, dp, hi);
    while (cy) {
        sub1(q, lo, 1);
        cy -= limbAddN(np, np, dp, n);
    }
    return qh;
}

// {w, nv + qn} / {v, nv} with qn < nv and w's top nv limbs below v: q gets qn
// limbs, the remainder stays in w[0..nv), the limbs above become 0.
void divShortQuotient(uint64_t* q, uint64_t* w, uint64_t qn, const uint64_t* v, uint64_t nv, uint64_t* tp)
{
    uint64_t k = nv - qn;
    uint64_t qh;
    if (qn < kDivThreshold) {
        qh = limbDivRem(q, w + k, 2 * qn, v + k, qn);
    } else {
        qh = div2nByN(q, w + k, v + k, qn, tp);
    }
    limbMul(tp, q, qn, v, k);
    uint64_t cy = limbSubN(w, w, tp, nv);
    if (qh)
        cy += limbSubN(w + qn, w + qn, v, k);
    while (cy) {
        qh -= sub1(q, qn, 1);
        cy -= limbAddN(w, w, v, nv);
    }
}

// Quotient blocks from the top through one reciprocal: of the whole divisor
// when the caller keeps it (blocks of nv limbs, a shorter one at the
// bottom taking the reciprocal's top limbs), else of the divisor's top b
// limbs with b chosen for blocks of equal size, two for a quotient no
// longer than the divisor: a shorter reciprocal and products of half the
// size cost less than one block on the whole.
void divideByReciprocal(uint64_t* q, uint64_t* num, uint64_t qn, const uint64_t* v, uint64_t nv, const uint64_t* inv)
{
    uint64_t b = nv;
    HugeScratch y(inv ? 1 : nv + 1);
    if (!inv) {
        const uint64_t blocks = qn <= nv ? 2 : (qn + nv - 1) / nv;
        b = (qn + blocks - 1) / blocks;
        limbInvertApprox(y.get(), v + (nv - b), b);
        inv = y.get();
    }
    uint64_t pos = qn;
    while (pos > 0) {
        const uint64_t blk = pos < b ? pos : b;
        limbDivBlockInv(q + pos - blk, num + pos - blk, v, nv, blk, inv + (b - blk));
        pos -= blk;
    }
}

}  // namespace

uint64_t limbDivRemFast(uint64_t* q, uint64_t* num, uint64_t nn, const uint64_t* v, uint64_t nv, const uint64_t* inv)
{
    assert(nn >= nv && nv >= 1 && (v[nv - 1] >> 63) != 0);
    if (nn >= kStopChargeLimbs)
        xstd::XCancel::charge(static_cast<int64_t>(nn));
    uint64_t qn = nn - nv;
    if (nv < kDivThreshold || qn < kDivThreshold)
        return limbDivRem(q, num, nn, v, nv);

    uint64_t* top = num + qn;
    uint64_t qtop = 0;
    if (limbCompare(top, v, nv) >= 0) {
        limbSubN(top, top, v, nv);
        qtop = 1;
    }
    if (inv ? qn >= nv : nv >= kDivNewtonThreshold && 2 * qn >= kDivNewtonThreshold) {
        divideByReciprocal(q, num, qn, v, nv, inv);
        return qtop;
    }
    HugeScratch tp(2 * nv + 2);
    uint64_t pos = qn;
    while (pos > 0) {
        uint64_t blk = pos % nv ? pos % nv : nv;
        uint64_t* w = num + pos - blk;
        if (blk == nv)
            div2nByN(q + pos - nv, w, v, nv, tp.get());
        else
            divShortQuotient(q + pos - blk, w, blk, v, nv, tp.get());
        pos -= blk;
    }
    return qtop;
}

}  // namespace huge

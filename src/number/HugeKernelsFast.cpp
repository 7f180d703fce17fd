// Sub-quadratic products and quotients on limb arrays: Karatsuba and
// Toom-3 multiplication and squaring (handing the largest sizes to the
// transforms of HugeKernelsNtt.cpp), and the recursive divide-and-conquer
// long division. Scratch space comes from the
// per-thread scratch stack (HugeScratch.h): it is temporary, may exceed the
// pool's block limit and never escapes.


#include <utility>
#include <x86intrin.h>

#include "HugeKernels.h"
#include "HugeScratch.h"
#include "HugeTuning.h"

namespace huge {

thread_local HugeScratchStack hugeScratchStack;

namespace {


// d[0..n) = a - b, returns the borrow (no negation).
uint64_t subN(uint64_t* d, const uint64_t* a, const uint64_t* b, uint64_t n) noexcept
{
    unsigned char c = 0;
    for (uint64_t i = 0; i < n; ++i) {
        unsigned long long r;
        c = _subborrow_u64(c, a[i], b[i], &r);
        d[i] = r;
    }
    return c;
}

// d[0..n) = a + b, returns the carry.
uint64_t addN(uint64_t* d, const uint64_t* a, const uint64_t* b, uint64_t n) noexcept
{
    unsigned char c = 0;
    for (uint64_t i = 0; i < n; ++i) {
        unsigned long long r;
        c = _addcarry_u64(c, a[i], b[i], &r);
        d[i] = r;
    }
    return c;
}

// a[0..n) += c (single limb), returns the carry out.
uint64_t add1(uint64_t* a, uint64_t n, uint64_t c) noexcept
{
    for (uint64_t i = 0; i < n && c; ++i) {
        uint64_t x = a[i] + c;
        c = x < c;
        a[i] = x;
    }
    return c;
}

// a[0..n) -= c (single limb), returns the borrow out.
uint64_t sub1(uint64_t* a, uint64_t n, uint64_t c) noexcept
{
    for (uint64_t i = 0; i < n && c; ++i) {
        uint64_t x = a[i];
        a[i] = x - c;
        c = x < c;
    }
    return c;
}

// d[0..m) += b[0..n) with m >= n, the carry rippled; returns the carry out.
uint64_t addInto(uint64_t* d, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    uint64_t c = addN(d, d, b, n);
    return add1(d + n, m - n, c);
}

uint64_t subFrom(uint64_t* d, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    uint64_t c = subN(d, d, b, n);
    return sub1(d + n, m - n, c);
}

// |a - b| over n limbs into d; returns true when a < b.
bool absDiff(uint64_t* d, const uint64_t* a, const uint64_t* b, uint64_t n) noexcept
{
    if (limbCompare(a, b, n) >= 0) {
        subN(d, a, b, n);
        return false;
    }
    subN(d, b, a, n);
    return true;
}

void schoolMul(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    limbZero(d, m);
    limbMulAdd(d, a, m, b, n);
}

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

uint64_t karatsubaScratch(uint64_t n)
{
    // 6 ceil(n/2) limbs a level (two differences, the middle product and
    // the middle sum) summed over the recursion, with room to spare.
    uint64_t s = 0;
    while (n > kKaratsubaThreshold) {
        uint64_t l = (n + 1) / 2;
        s += 6 * l + 4;
        n = l;
    }
    return s + 8;
}

// out[0..2n) = a * b; ws holds karatsubaScratch(n) limbs.
void kmul(uint64_t* out, const uint64_t* a, const uint64_t* b, uint64_t n, uint64_t* ws)
{
    if (n <= kKaratsubaThreshold) {
        schoolMul(out, a, n, b, n);
        return;
    }
    uint64_t l = (n + 1) / 2, h = n - l;
    uint64_t* da = ws;
    uint64_t* db = ws + l;
    uint64_t* t = ws + 2 * l;       // 2l limbs
    uint64_t* mid = ws + 4 * l;     // 2l + 1 limbs
    uint64_t* next = ws + 6 * l + 4;

    // |a0 - a1| and |b0 - b1| over l limbs (a1 and b1 have h <= l limbs).
    bool sa = limbSub(da, a, l, a + l, h) != 0;
    bool sb = limbSub(db, b, l, b + l, h) != 0;

    kmul(out, a, b, l, next);                     // z0 in out[0..2l)
    kmul(out + 2 * l, a + l, b + l, h, next);    // z2 in out[2l..2n)
    kmul(t, da, db, l, next);                     // |a0-a1| |b0-b1|

    // mid = z0 + z2 -/+ t, a non-negative value of at most 2l + 1 limbs.
    limbCopy(mid, out, 2 * l);
    mid[2 * l] = 0;
    addInto(mid, 2 * l + 1, out + 2 * l, 2 * h);
    if (sa == sb)
        subFrom(mid, 2 * l + 1, t, 2 * l);
    else
        addInto(mid, 2 * l + 1, t, 2 * l);

    uint64_t room = 2 * n - l;
    uint64_t len = limbSignificantLength(mid, 2 * l + 1);
    if (len)
        addInto(out + l, room, mid, len);
}

uint64_t ksqrScratch(uint64_t n)
{
    uint64_t s = 0;
    while (n >= kSquareThreshold) {
        uint64_t l = (n + 1) / 2;
        s += 5 * l + 4;
        n = l;
    }
    return s + 8;
}

void ksqr(uint64_t* out, const uint64_t* a, uint64_t n, uint64_t* ws)
{
    if (n < kSquareThreshold) {
        schoolSqr(out, a, n);
        return;
    }
    uint64_t l = (n + 1) / 2, h = n - l;
    uint64_t* da = ws;              // l limbs
    uint64_t* t = ws + l;           // 2l limbs
    uint64_t* mid = ws + 3 * l;     // 2l + 1 limbs
    uint64_t* next = ws + 5 * l + 4;
    limbSub(da, a, l, a + l, h);
    ksqr(out, a, l, next);
    ksqr(out + 2 * l, a + l, h, next);
    ksqr(t, da, l, next);
    limbCopy(mid, out, 2 * l);
    mid[2 * l] = 0;
    addInto(mid, 2 * l + 1, out + 2 * l, 2 * h);
    subFrom(mid, 2 * l + 1, t, 2 * l);
    uint64_t len = limbSignificantLength(mid, 2 * l + 1);
    if (len)
        addInto(out + l, 2 * n - l, mid, len);
}

// ---- Toom-3 -----------------------------------------------------------------
//
// Operands split in three parts of k limbs (the top part shorter), evaluated
// at 0, 1, -1, 2 and infinity; the five products are interpolated with exact
// divisions by 2 and 3. Signed intermediate values are kept as magnitude and
// sign.

struct SNum
{
    uint64_t* p;
    uint64_t n;
    bool neg;
};

// r = x + y (signed), r has room for max(len)+1 limbs; lengths set to cap.
void sAdd(SNum& r, const SNum& x, const SNum& y, uint64_t cap)
{
    // All operands are held at the full length cap.
    if (x.neg == y.neg) {
        addN(r.p, x.p, y.p, cap);
        r.neg = x.neg;
    } else {
        bool lt = absDiff(r.p, x.p, y.p, cap);
        r.neg = lt ? y.neg : x.neg;
    }
    r.n = cap;
}

void sSub(SNum& r, const SNum& x, const SNum& y, uint64_t cap)
{
    SNum ny = y;
    ny.neg = !y.neg;
    sAdd(r, x, ny, cap);
}

void divExact3(uint64_t* a, uint64_t n) noexcept
{
    // Exact division by 3 from the low limb up: each quotient limb is the
    // limb (less the borrow) times the inverse of 3 modulo 2^64, and the
    // high word of the quotient limb times 3 is the next borrow. No
    // hardware division, valid because the remainder is 0 by construction.
    const uint64_t inv3 = 0xAAAAAAAAAAAAAAABull;
    uint64_t c = 0;
    for (uint64_t i = 0; i < n; ++i) {
        uint64_t s = a[i];
        uint64_t x = s - c;
        c = x > s;
        uint64_t q = x * inv3;
        a[i] = q;
        c += static_cast<uint64_t>((static_cast<uint128_t>(q) * 3) >> 64);
    }
}

void mulDispatch(uint64_t* out, const uint64_t* a, const uint64_t* b, uint64_t n);

void toom3(uint64_t* out, const uint64_t* a, const uint64_t* b, uint64_t n)
{
    uint64_t k = (n + 2) / 3;
    uint64_t r = n - 2 * k;  // length of the top parts, 1..k
    uint64_t e = k + 1;      // evaluation length: x(2) < 7 * 2^(64k)
    uint64_t pl = 2 * e;     // product length

    HugeScratch buf(6 * e + 7 * pl);
    uint64_t* ea1 = buf.get();    // a(1)
    uint64_t* eam = ea1 + e;      // |a(-1)|
    uint64_t* ea2 = eam + e;      // a(2)
    uint64_t* eb1 = ea2 + e;
    uint64_t* ebm = eb1 + e;
    uint64_t* eb2 = ebm + e;
    uint64_t* v1 = eb2 + e;       // products and coefficients, pl limbs each
    uint64_t* vm = v1 + pl;
    uint64_t* v2 = vm + pl;
    uint64_t* w0 = v2 + pl;
    uint64_t* w1 = w0 + pl;
    uint64_t* w2 = w1 + pl;
    uint64_t* w3 = w2 + pl;

    // x(1), |x(-1)| (returning its sign) and x(2) of x0 + x1 X + x2 X^2.
    auto eval = [&](const uint64_t* x, uint64_t* p1, uint64_t* pm, uint64_t* p2) -> bool {
        const uint64_t* x0 = x;
        const uint64_t* x1 = x + k;
        const uint64_t* x2 = x + 2 * k;
        limbZero(p1, e);
        limbCopy(p1, x0, k);
        addInto(p1, e, x2, r);                    // x0 + x2
        limbZero(p2, e);
        limbCopy(p2, x1, k);                      // x1 widened, for the difference
        bool neg = absDiff(pm, p1, p2, e);        // |x0 + x2 - x1|
        addInto(p1, e, x1, k);                    // x0 + x1 + x2
        limbZero(p2, e);
        limbCopy(p2, x2, r);
        limbShlSmall(p2, e, 1);
        addInto(p2, e, x1, k);
        limbShlSmall(p2, e, 1);
        addInto(p2, e, x0, k);                    // x0 + 2 x1 + 4 x2
        return neg;
    };
    // A square evaluates once, and its products are squares again.
    bool am = eval(a, ea1, eam, ea2);
    bool bm = am;
    if (a == b) {
        eb1 = ea1;
        ebm = eam;
        eb2 = ea2;
    } else {
        bm = eval(b, eb1, ebm, eb2);
    }

    mulDispatch(v1, ea1, eb1, e);
    mulDispatch(vm, eam, ebm, e);
    mulDispatch(v2, ea2, eb2, e);

    // v0 = a0 b0 in out[0..2k), vinf = a2 b2 in out[4k..2n).
    mulDispatch(out, a, b, k);
    if (r == k)
        mulDispatch(out + 4 * k, a + 2 * k, b + 2 * k, k);
    else
        limbMul(out + 4 * k, a + 2 * k, r, b + 2 * k, r);

    // Interpolation of c0 + c1 X + c2 X^2 + c3 X^3 + c4 X^4 (c0 = v0,
    // c4 = vinf), signed values at length pl:
    //   c1 + c3              = (v1 - vm) / 2
    //   c2                   = (vm - v0) + (c1 + c3) - vinf
    //   c1 + c2 + 3c3 + 5c4  = (v2 - vm) / 3
    //   c3                   = ((v2 - vm) / 3 - (c1 + c3) - c2 - vinf) / 2 - 2 vinf
    //   c1                   = (c1 + c3) - c3
    SNum V1{v1, pl, false}, VM{vm, pl, am != bm}, V2{v2, pl, false};
    SNum V0{w0, pl, false};
    limbZero(w0, pl);
    limbCopy(w0, out, 2 * k);
    SNum VI{w3, pl, false};
    limbZero(w3, pl);
    limbCopy(w3, out + 4 * k, 2 * r);

    SNum R13{w1, pl, false};
    sSub(R13, V1, VM, pl);
    limbShrSmall(w1, pl, 1);                      // c1 + c3 (v1 is free now)
    SNum T{v1, pl, false};
    sSub(T, VM, V0, pl);                          // vm - v0
    SNum C2{w2, pl, false};
    sAdd(C2, T, R13, pl);
    sSub(T, C2, VI, pl);                          // c2
    limbCopy(w2, v1, pl);
    C2.neg = T.neg;
    SNum R3{w0, pl, false};                       // v0 copy no longer needed
    sSub(R3, V2, VM, pl);
    divExact3(w0, pl);                            // c1 + c2 + 3c3 + 5c4
    sSub(T, R3, R13, pl);
    sSub(R3, T, C2, pl);
    sSub(T, R3, VI, pl);
    limbShrSmall(v1, pl, 1);                      // c3 + 2c4
    limbShlSmall(w3, pl, 1);                      // 2 vinf
    sSub(R3, T, VI, pl);                          // c3 in w0
    sSub(T, R13, R3, pl);                         // c1 in v1

    limbZero(out + 2 * k, 2 * k);
    uint64_t total = 2 * n;
    auto addAt = [&](const uint64_t* s, uint64_t off) {
        uint64_t len = limbSignificantLength(s, pl);
        if (len == 0)
            return;
        if (off + len > total)
            len = total - off;
        addInto(out + off, total - off, s, len);
    };
    addAt(v1, k);
    addAt(w2, 2 * k);
    addAt(w0, 3 * k);
}

void sqrDispatch(uint64_t* out, const uint64_t* a, uint64_t n)
{
    if (n < kSquareThreshold) {
        schoolSqr(out, a, n);
    } else if (n < kToomSqrThreshold) {
        HugeScratch ws(ksqrScratch(n));
        ksqr(out, a, n, ws.get());
    } else if (n < kNttSqrThreshold) {
        toom3(out, a, a, n);
    } else {
        limbMulNtt(out, a, n, nullptr, n);
    }
}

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
    } else if (n < kNttThreshold) {
        toom3(out, a, b, n);
    } else {
        limbMulNtt(out, a, n, b, n);
    }
}

// ---- divide and conquer division -------------------------------------------

// {np, 2n} / {dp, n} (normalised): q gets n limbs, the remainder stays in
// np[0..n) and np[n..2n) becomes 0; returns the quotient's top limb (0 or 1).
uint64_t div2nByN(uint64_t* q, uint64_t* np, const uint64_t* dp, uint64_t n, uint64_t* tp)
{
    if (n < kDivThreshold)
        return limbDivRem(q, np, 2 * n, dp, n);
    uint64_t lo = n / 2, hi = n - lo;

    uint64_t qh = div2nByN(q + lo, np + 2 * lo, dp + lo, hi, tp);
    limbMul(tp, q + lo, hi, dp, lo);
    uint64_t cy = subN(np + lo, np + lo, tp, n);
    if (qh)
        cy += subN(np + n, np + n, dp, lo);
    while (cy) {
        qh -= sub1(q + lo, hi, 1);
        cy -= addN(np + lo, np + lo, dp, n);
    }

    uint64_t ql = div2nByN(q, np + hi, dp + hi, lo, tp);
    limbMul(tp, dp, hi, q, lo);
    cy = subN(np, np, tp, n);
    if (ql)
        cy += subN(np + lo, np + lo, dp, hi);
    while (cy) {
        sub1(q, lo, 1);
        cy -= addN(np, np, dp, n);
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
    } else if (qn < kDivNewtonThreshold) {
        qh = div2nByN(q, w + k, v + k, qn, tp);
    } else {
        HugeScratch y(qn + 1);
        limbInvertApprox(y.get(), v + k, qn);
        qh = limbDivBlockInv(q, w + k, v + k, qn, y.get());
    }
    limbMul(tp, q, qn, v, k);
    uint64_t cy = subN(w, w, tp, nv);
    if (qh)
        cy += subN(w + qn, w + qn, v, k);
    while (cy) {
        qh -= sub1(q, qn, 1);
        cy -= addN(w, w, v, nv);
    }
}

}  // namespace

// ---- entry points ------------------------------------------------------------

void karatsubaMul(uint64_t* out, const uint64_t* a, const uint64_t* b, uint64_t n)
{
    assert(n >= 1 && limbDisjoint(out, 2 * n, a, n) && limbDisjoint(out, 2 * n, b, n));
    HugeScratch ws(karatsubaScratch(n));
    kmul(out, a, b, n, ws.get());
}

void karatsubaSquare(uint64_t* out, const uint64_t* a, uint64_t n)
{
    assert(n >= 1 && limbDisjoint(out, 2 * n, a, n));
    HugeScratch ws(ksqrScratch(n));
    ksqr(out, a, n, ws.get());
}

void limbSqr(uint64_t* d, const uint64_t* a, uint64_t n)
{
    assert(n >= 1 && limbDisjoint(d, 2 * n, a, n));
    sqrDispatch(d, a, n);
}

void limbMul(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n)
{
    assert(m >= 1 && n >= 1);
    assert(limbDisjoint(d, m + n, a, m) && limbDisjoint(d, m + n, b, n));
    if (m < n) {
        std::swap(a, b);
        std::swap(m, n);
    }
    if (n <= kKaratsubaThreshold) {
        schoolMul(d, a, m, b, n);
        return;
    }
    if (m == n) {
        if (a == b)
            limbSqr(d, a, n);
        else
            mulDispatch(d, a, b, n);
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
            mulDispatch(tmp.get(), a + off, b, n);
        else
            limbMul(tmp.get(), b, n, a + off, c);
        addInto(d + off, m + n - off, tmp.get(), c + n);
    }
}

uint64_t limbDivRemFast(uint64_t* q, uint64_t* num, uint64_t nn, const uint64_t* v, uint64_t nv, const uint64_t* inv)
{
    assert(nn >= nv && nv >= 1 && (v[nv - 1] >> 63) != 0);
    uint64_t qn = nn - nv;
    if (nv < kDivThreshold || qn < kDivThreshold)
        return limbDivRem(q, num, nn, v, nv);

    uint64_t* top = num + qn;
    uint64_t qtop = 0;
    if (limbCompare(top, v, nv) >= 0) {
        subN(top, top, v, nv);
        qtop = 1;
    }
    HugeScratch tp(2 * nv + 2);
    // One reciprocal serves every full block; a caller dividing by the same
    // number many times may keep it.
    const bool newton = (inv || nv >= kDivNewtonThreshold) && qn >= nv;
    HugeScratch y(newton && !inv ? nv + 1 : 1);
    if (newton && !inv) {
        limbInvertApprox(y.get(), v, nv);
        inv = y.get();
    }
    uint64_t pos = qn;
    while (pos > 0) {
        uint64_t blk = pos % nv ? pos % nv : nv;
        uint64_t* w = num + pos - blk;
        if (blk == nv && newton)
            limbDivBlockInv(q + pos - nv, w, v, nv, inv);
        else if (blk == nv)
            div2nByN(q + pos - nv, w, v, nv, tp.get());
        else
            divShortQuotient(q + pos - blk, w, blk, v, nv, tp.get());
        pos -= blk;
    }
    return qtop;
}

}  // namespace huge

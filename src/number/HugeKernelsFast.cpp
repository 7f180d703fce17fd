// Sub-quadratic products and quotients on limb arrays: Karatsuba, Toom-3
// and Toom-4 multiplication and squaring (handing the largest sizes to the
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
inline uint64_t subN(uint64_t* d, const uint64_t* a, const uint64_t* b, uint64_t n) noexcept
{
    return limbSubN(d, a, b, n);
}

// d[0..n) = a + b, returns the carry.
inline uint64_t addN(uint64_t* d, const uint64_t* a, const uint64_t* b, uint64_t n) noexcept
{
    return limbAddN(d, a, b, n);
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

// Adds a Toom coefficient of pl limbs at limb off of the product out of
// total limbs; its top limbs past the product's end are zero.
void addCoefficient(uint64_t* out, uint64_t total, const uint64_t* s, uint64_t pl, uint64_t off) noexcept
{
    uint64_t len = limbSignificantLength(s, pl);
    if (len == 0)
        return;
    if (off + len > total)
        len = total - off;
    addInto(out + off, total - off, s, len);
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

void divExact3(uint64_t* a, uint64_t n) noexcept
{
    divExactSmall<3, 0xAAAAAAAAAAAAAAABull>(a, n);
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
    auto addAt = [&](const uint64_t* s, uint64_t off) { addCoefficient(out, total, s, pl, off); };
    addAt(v1, k);
    addAt(w2, 2 * k);
    addAt(w0, 3 * k);
}

// ---- Toom-4 -----------------------------------------------------------------
//
// Operands split in four parts of k limbs (the top part shorter), evaluated
// at 0, 1, -1, 2, -2, 1/2 (as 8 x(1/2)) and infinity. The seven products
// give the coefficients c0..c6 by exact divisions by 2, 3 and 5; apart
// from the values at -1 and -2, every quantity on the way is a sum of
// coefficients and so never negative.

void divExact5(uint64_t* a, uint64_t n) noexcept
{
    divExactSmall<5, 0xCCCCCCCCCCCCCCCDull>(a, n);
}

// The values of x0 + x1 X + x2 X^2 + x3 X^3 (parts of k limbs, x3 of r) at
// 1, -1 (magnitude), 2, -2 (magnitude) and 8 x(1/2), e = k + 1 limbs each;
// returns the signs at -1 and -2 as bits 0 and 1. t holds 2e limbs.
unsigned toom4Eval(const uint64_t* x, uint64_t k, uint64_t r, uint64_t* p1, uint64_t* pm1, uint64_t* p2,
                   uint64_t* pm2, uint64_t* ph, uint64_t* t) noexcept
{
    const uint64_t e = k + 1;
    const uint64_t *x0 = x, *x1 = x + k, *x2 = x + 2 * k, *x3 = x + 3 * k;
    uint64_t* even = t;
    uint64_t* odd = t + e;
    // x0 + x2 and x1 + x3
    limbCopyZeroExtend(even, e, x0, k);
    addInto(even, e, x2, k);
    limbCopyZeroExtend(odd, e, x1, k);
    addInto(odd, e, x3, r);
    addN(p1, even, odd, e);
    unsigned signs = absDiff(pm1, even, odd, e) ? 1u : 0u;
    // x0 + 4 x2 and 2 x1 + 8 x3
    limbCopyZeroExtend(even, e, x2, k);
    limbShlSmall(even, e, 2);
    addInto(even, e, x0, k);
    limbCopyZeroExtend(odd, e, x3, r);
    limbShlSmall(odd, e, 2);
    addInto(odd, e, x1, k);
    limbShlSmall(odd, e, 1);
    addN(p2, even, odd, e);
    signs |= absDiff(pm2, even, odd, e) ? 2u : 0u;
    // ((2 x0 + x1) 2 + x2) 2 + x3
    limbCopyZeroExtend(ph, e, x0, k);
    limbShlSmall(ph, e, 1);
    addInto(ph, e, x1, k);
    limbShlSmall(ph, e, 1);
    addInto(ph, e, x2, k);
    limbShlSmall(ph, e, 1);
    addInto(ph, e, x3, r);
    return signs;
}

void toom4(uint64_t* out, const uint64_t* a, const uint64_t* b, uint64_t n)
{
    const uint64_t k = (n + 3) / 4;
    const uint64_t r = n - 3 * k;  // length of the top parts, 1..k
    const uint64_t e = k + 1;      // evaluation length: x(2) < 15 * 2^(64k)
    const uint64_t pl = 2 * e;     // product and coefficient length

    HugeScratch buf(10 * e + 2 * e + 16 * pl);
    uint64_t* ea = buf.get();      // a(1), |a(-1)|, a(2), |a(-2)|, 8a(1/2)
    uint64_t* eb = ea + 5 * e;
    uint64_t* t = eb + 5 * e;      // 2e limbs of evaluation scratch
    uint64_t* w = t + 2 * e;
    auto slot = [&](int i) { return w + i * pl; };
    uint64_t *v1 = slot(0), *vm1 = slot(1), *v2 = slot(2), *vm2 = slot(3), *vh = slot(4);
    uint64_t *c0 = slot(5), *c6 = slot(6), *e1 = slot(7), *o1 = slot(8), *e2 = slot(9), *o2 = slot(10);
    uint64_t *tmp = slot(11), *c2 = slot(12), *c4 = slot(13), *h = slot(14), *aa = slot(15);

    const unsigned sa = toom4Eval(a, k, r, ea, ea + e, ea + 2 * e, ea + 3 * e, ea + 4 * e, t);
    unsigned sb = sa;
    if (a == b)
        eb = ea;  // a square: the products are squares again
    else
        sb = toom4Eval(b, k, r, eb, eb + e, eb + 2 * e, eb + 3 * e, eb + 4 * e, t);

    mulDispatch(v1, ea, eb, e);
    mulDispatch(vm1, ea + e, eb + e, e);
    mulDispatch(v2, ea + 2 * e, eb + 2 * e, e);
    mulDispatch(vm2, ea + 3 * e, eb + 3 * e, e);
    mulDispatch(vh, ea + 4 * e, eb + 4 * e, e);
    mulDispatch(out, a, b, k);  // c0 in out[0..2k)
    if (r == k)
        mulDispatch(out + 6 * k, a + 3 * k, b + 3 * k, k);
    else
        limbMul(out + 6 * k, a + 3 * k, r, b + 3 * k, r);  // c6 in out[6k..2n)
    limbCopyZeroExtend(c0, pl, out, 2 * k);
    limbCopyZeroExtend(c6, pl, out + 6 * k, 2 * r);

    // Even and odd halves at 1 and 2 (the products at -1 and -2 signed):
    //   e1 = c0 + c2 + c4 + c6          o1 = c1 + c3 + c5
    //   e2 = c0 + 4c2 + 16c4 + 64c6     o2 = c1 + 4c3 + 16c5
    const bool negm1 = ((sa ^ sb) & 1) != 0, negm2 = ((sa ^ sb) & 2) != 0;
    addN(e1, v1, vm1, pl);
    subN(o1, v1, vm1, pl);
    if (negm1)
        std::swap(e1, o1);
    limbShrSmall(e1, pl, 1);
    limbShrSmall(o1, pl, 1);
    addN(e2, v2, vm2, pl);
    subN(o2, v2, vm2, pl);
    if (negm2)
        std::swap(e2, o2);
    limbShrSmall(e2, pl, 1);
    limbShrSmall(o2, pl, 2);

    // c4 = ((e2 - c0 - 64c6) / 4 - (e1 - c0 - c6)) / 3, c2 = e1 - c0 - c6 - c4
    subN(e1, e1, c0, pl);
    subN(e1, e1, c6, pl);                  // c2 + c4
    subN(e2, e2, c0, pl);
    limbCopy(tmp, c6, pl);
    limbShlSmall(tmp, pl, 6);
    subN(e2, e2, tmp, pl);
    limbShrSmall(e2, pl, 2);               // c2 + 4c4
    subN(c4, e2, e1, pl);
    divExact3(c4, pl);
    subN(c2, e1, c4, pl);

    // h = (8a(1/2) 8b(1/2) - 64c0 - 16c2 - 4c4 - c6) / 2 = 16c1 + 4c3 + c5
    limbCopy(h, vh, pl);
    limbCopy(tmp, c0, pl);
    limbShlSmall(tmp, pl, 6);
    subN(h, h, tmp, pl);
    limbCopy(tmp, c2, pl);
    limbShlSmall(tmp, pl, 4);
    subN(h, h, tmp, pl);
    limbCopy(tmp, c4, pl);
    limbShlSmall(tmp, pl, 2);
    subN(h, h, tmp, pl);
    subN(h, h, c6, pl);
    limbShrSmall(h, pl, 1);

    // aa = (o2 - o1) / 3 = c3 + 5c5, tmp = (16 o1 - h) / 3 = 4c3 + 5c5,
    // c3 = (tmp - aa) / 3, c5 = (aa - c3) / 5, c1 = o1 - c3 - c5.
    subN(aa, o2, o1, pl);
    divExact3(aa, pl);
    limbCopy(tmp, o1, pl);
    limbShlSmall(tmp, pl, 4);
    subN(tmp, tmp, h, pl);
    divExact3(tmp, pl);
    uint64_t* c3 = e2;  // e2 and h are free now
    uint64_t* c5 = h;
    subN(c3, tmp, aa, pl);
    divExact3(c3, pl);
    subN(c5, aa, c3, pl);
    divExact5(c5, pl);
    uint64_t* c1 = o1;
    subN(c1, c1, c3, pl);
    subN(c1, c1, c5, pl);

    limbZero(out + 2 * k, 4 * k);
    const uint64_t total = 2 * n;
    auto addAt = [&](const uint64_t* s, uint64_t off) { addCoefficient(out, total, s, pl, off); };
    addAt(c1, k);
    addAt(c2, 2 * k);
    addAt(c3, 3 * k);
    addAt(c4, 4 * k);
    addAt(c5, 5 * k);
}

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
    } else {
        qh = div2nByN(q, w + k, v + k, qn, tp);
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

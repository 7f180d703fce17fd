// Toom-4 multiplication and squaring of equal-length limb arrays.
//
// Operands split in four parts of k limbs (the top part shorter), evaluated
// at 0, 1, -1, 2, -2, 1/2 (as 8 x(1/2)) and infinity. The seven products
// give the coefficients c0..c6 by exact divisions by 2, 3 and 5; apart
// from the values at -1 and -2, every quantity on the way is a sum of
// coefficients and so never negative.

#include <utility>

#include "HugeFastMul.h"
#include "HugeKernels.h"
#include "HugeScratch.h"

namespace huge {
namespace fastmul {

namespace {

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
    limbAddN(p1, even, odd, e);
    unsigned signs = absDiff(pm1, even, odd, e) ? 1u : 0u;
    // x0 + 4 x2 and 2 x1 + 8 x3
    limbCopyZeroExtend(even, e, x2, k);
    limbShlSmall(even, e, 2);
    addInto(even, e, x0, k);
    limbCopyZeroExtend(odd, e, x3, r);
    limbShlSmall(odd, e, 2);
    addInto(odd, e, x1, k);
    limbShlSmall(odd, e, 1);
    limbAddN(p2, even, odd, e);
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

}  // namespace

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
    limbAddN(e1, v1, vm1, pl);
    limbSubN(o1, v1, vm1, pl);
    if (negm1)
        std::swap(e1, o1);
    limbShrSmall(e1, pl, 1);
    limbShrSmall(o1, pl, 1);
    limbAddN(e2, v2, vm2, pl);
    limbSubN(o2, v2, vm2, pl);
    if (negm2)
        std::swap(e2, o2);
    limbShrSmall(e2, pl, 1);
    limbShrSmall(o2, pl, 2);

    // c4 = ((e2 - c0 - 64c6) / 4 - (e1 - c0 - c6)) / 3, c2 = e1 - c0 - c6 - c4
    limbSubN(e1, e1, c0, pl);
    limbSubN(e1, e1, c6, pl);                  // c2 + c4
    limbSubN(e2, e2, c0, pl);
    limbCopy(tmp, c6, pl);
    limbShlSmall(tmp, pl, 6);
    limbSubN(e2, e2, tmp, pl);
    limbShrSmall(e2, pl, 2);               // c2 + 4c4
    limbSubN(c4, e2, e1, pl);
    divExact3(c4, pl);
    limbSubN(c2, e1, c4, pl);

    // h = (8a(1/2) 8b(1/2) - 64c0 - 16c2 - 4c4 - c6) / 2 = 16c1 + 4c3 + c5
    limbCopy(h, vh, pl);
    limbCopy(tmp, c0, pl);
    limbShlSmall(tmp, pl, 6);
    limbSubN(h, h, tmp, pl);
    limbCopy(tmp, c2, pl);
    limbShlSmall(tmp, pl, 4);
    limbSubN(h, h, tmp, pl);
    limbCopy(tmp, c4, pl);
    limbShlSmall(tmp, pl, 2);
    limbSubN(h, h, tmp, pl);
    limbSubN(h, h, c6, pl);
    limbShrSmall(h, pl, 1);

    // aa = (o2 - o1) / 3 = c3 + 5c5, tmp = (16 o1 - h) / 3 = 4c3 + 5c5,
    // c3 = (tmp - aa) / 3, c5 = (aa - c3) / 5, c1 = o1 - c3 - c5.
    limbSubN(aa, o2, o1, pl);
    divExact3(aa, pl);
    limbCopy(tmp, o1, pl);
    limbShlSmall(tmp, pl, 4);
    limbSubN(tmp, tmp, h, pl);
    divExact3(tmp, pl);
    uint64_t* c3 = e2;  // e2 and h are free now
    uint64_t* c5 = h;
    limbSubN(c3, tmp, aa, pl);
    divExact3(c3, pl);
    limbSubN(c5, aa, c3, pl);
    divExact5(c5, pl);
    uint64_t* c1 = o1;
    limbSubN(c1, c1, c3, pl);
    limbSubN(c1, c1, c5, pl);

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

}  // namespace fastmul
}  // namespace huge

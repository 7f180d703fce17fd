// Karatsuba multiplication and squaring of equal-length limb arrays: three
// half-size products instead of four, recursing down to the schoolbook
// kernels at kKaratsubaThreshold (products) and kSquareThreshold (squares).
// The recursion takes all its space from one scratch block sized in advance.

#include "HugeFastMul.h"
#include "HugeKernels.h"
#include "HugeScratch.h"
#include "HugeTuning.h"

namespace huge {
namespace fastmul {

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

}  // namespace fastmul

void karatsubaMul(uint64_t* out, const uint64_t* a, const uint64_t* b, uint64_t n)
{
    assert(n >= 1 && limbDisjoint(out, 2 * n, a, n) && limbDisjoint(out, 2 * n, b, n));
    HugeScratch ws(fastmul::karatsubaScratch(n));
    fastmul::kmul(out, a, b, n, ws.get());
}

void karatsubaSquare(uint64_t* out, const uint64_t* a, uint64_t n)
{
    assert(n >= 1 && limbDisjoint(out, 2 * n, a, n));
    HugeScratch ws(fastmul::ksqrScratch(n));
    fastmul::ksqr(out, a, n, ws.get());
}

}  // namespace huge

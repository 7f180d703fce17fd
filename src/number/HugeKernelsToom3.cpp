// Toom-3 multiplication and squaring of equal-length limb arrays.
//
// Operands split in three parts of k limbs (the top part shorter), evaluated
// at 0, 1, -1, 2 and infinity; the five products are interpolated with exact
// divisions by 2 and 3. Signed intermediate values are kept as magnitude and
// sign.

#include "HugeFastMul.h"
#include "HugeKernels.h"
#include "HugeScratch.h"

namespace huge {
namespace fastmul {

namespace {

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
        limbAddN(r.p, x.p, y.p, cap);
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

}  // namespace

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

}  // namespace fastmul
}  // namespace huge

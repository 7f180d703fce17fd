// Modular inverses (binary method for an odd modulus, extended Euclid for
// an even one), gcd and lcm.

#include <algorithm>
#include <stdexcept>

#include "HugeInteger.h"
#include "HugeKernels.h"
#include "HugeNumberTheory.h"
#include "XCancel.h"

namespace huge {

using nt::magnitude;
using nt::reduce;
using nt::throwNoInverse;

void nt::throwNoInverse()
{
    throw std::runtime_error("Modular inverse does not exist: value and modulus are not coprime");
}

namespace {

// ---------------------------------------------------------------------------
// Inverse for an even modulus: extended Euclid on integers.

HugeInteger inverseEuclid(const HugeInteger& a, const HugeInteger& m)
{
    HugeInteger r0 = a, r1 = m;
    HugeInteger s0(1, 1), s1(0, 1);
    while (!r1.isZero()) {
        xstd::XCancel::tick(static_cast<int32_t>(r1.size()));
        HugeInteger q, r;
        HugeInteger::quotRem(r0, r1, q, r);
        HugeInteger s = s0 - q * s1;
        r0 = std::move(r1);
        r1 = std::move(r);
        s0 = std::move(s1);
        s1 = std::move(s);
    }
    if (!r0.isOne())
        throwNoInverse();
    return reduce(s0, m);
}

}  // namespace

// ---------------------------------------------------------------------------
// Modular inverse

void limbModInverse(uint64_t* a, uint64_t na, const uint64_t* m, uint64_t nm)
{
    const uint64_t ma = limbSignificantLength(m, nm);
    if (ma == 0)
        throw std::runtime_error("Modular inverse needs a non-zero modulus");
    const uint64_t la = limbSignificantLength(a, na);
    if (la == 0) {
        if (limbIsOne(m, nm))
            return;  // everything is 0 modulo 1
        throwNoInverse();
    }
    if (limbIsOne(a, na))
        return;
    if (!(m[0] & 1)) {
        // The binary method needs an odd modulus.
        HugeInteger av, mv;
        av.resize(la, false);
        limbCopy(av.limbs(), a, la);
        mv.resize(ma, false);
        limbCopy(mv.limbs(), m, ma);
        HugeInteger r = inverseEuclid(av, mv);
        limbZero(a, na);
        limbCopy(a, r.limbs(), std::min<uint64_t>(r.significantLength(), na));
        return;
    }
    // Working values of w limbs (one spare limb for x + m).
    const uint64_t w = std::max(la, ma) + 1;
    HugeLimbs u, v, x1, x2;
    u.resize(w, false);
    v.resize(w, false);
    x1.resize(w, false);
    x2.resize(w, false);
    limbCopyZeroExtend(u.limbs(), w, a, la);
    limbCopyZeroExtend(v.limbs(), w, m, ma);
    limbZero(x1.limbs(), w);
    limbZero(x2.limbs(), w);
    x1[0] = 1;

    // x = x / 2^t modulo m.
    auto halve = [&](HugeLimbs& x, uint64_t t) {
        while (t > 0) {
            if (x[0] & 1)
                limbAddTo(x.limbs(), w, m, ma);
            uint64_t z = std::min(limbCountTrailingZeros(x.limbs(), w), t);
            limbShr(x.limbs(), w, z);
            t -= z;
        }
    };
    // x = x - y modulo m, both in [0, m).
    auto subtractMod = [&](HugeLimbs& x, const HugeLimbs& y) {
        if (limbSubFrom(x.limbs(), w, y.limbs(), w)) {
            // x < y: the kernel left |x - y|; the residue is m - |x - y|.
            HugeLimbs t;
            t.resize(w, false);
            limbCopyZeroExtend(t.limbs(), w, m, ma);
            limbSubFrom(t.limbs(), w, x.limbs(), w);
            limbCopy(x.limbs(), t.limbs(), w);
        }
    };

    const uint64_t* result = nullptr;
    for (;;) {
        // Some bits a step, so as many steps as the operands have bits.
        xstd::XCancel::tick(static_cast<int32_t>(w));
        if (!(u[0] & 1)) {
            uint64_t t = limbCountTrailingZeros(u.limbs(), w);
            limbShr(u.limbs(), w, t);
            halve(x1, t);
            if (limbIsOne(u.limbs(), w)) {
                result = x1.limbs();
                break;
            }
        }
        if (!(v[0] & 1)) {
            uint64_t t = limbCountTrailingZeros(v.limbs(), w);
            limbShr(v.limbs(), w, t);
            halve(x2, t);
            if (limbIsOne(v.limbs(), w)) {
                result = x2.limbs();
                break;
            }
        }
        if (limbCompare(u.limbs(), v.limbs(), w) > 0) {
            limbSubFrom(u.limbs(), w, v.limbs(), w);
            subtractMod(x1, x2);
        } else {
            limbSubFrom(v.limbs(), w, u.limbs(), w);
            subtractMod(x2, x1);
        }
        // u and v keep the gcd of a and m; it shows as a zero when it is not 1.
        if (limbIsZero(u.limbs(), w) || limbIsZero(v.limbs(), w))
            throwNoInverse();
        if (limbIsOne(u.limbs(), w)) {
            result = x1.limbs();
            break;
        }
        if (limbIsOne(v.limbs(), w)) {
            result = x2.limbs();
            break;
        }
    }
    limbZero(a, na);
    limbCopy(a, result, std::min(na, w));
}

namespace {

HugeInteger modInverseWorking(const HugeInteger& x, const HugeInteger& m)
{
    if (m.isZero())
        throw std::runtime_error("Modular inverse needs a non-zero modulus");
    HugeInteger mm = magnitude(m);
    HugeInteger r = reduce(x, mm);
    HugeInteger result;
    result.resize(std::max<uint64_t>({x.size(), m.size(), mm.size()}), false);
    limbCopyZeroExtend(result.limbs(), result.size(), r.limbs(), r.size());
    if (mm.isOne()) {
        result.setZero();
        return result;
    }
    limbModInverse(result.limbs(), result.size(), mm.limbs(), mm.size());
    return result;
}

}  // namespace

// The extended Euclidean steps keep cofactors a limb or so wider than m:
// working values, while the inverse lies below m.
HugeInteger HugeInteger::modInverse(const HugeInteger& m) const
{
    return nt::withWorkLimbs([&] { return modInverseWorking(*this, m); });
}

HugeInteger HugeInteger::gcd(const HugeInteger& b) const
{
    return huge::gcd(*this, b);
}

HugeInteger HugeInteger::lcm(const HugeInteger& b) const
{
    return huge::lcm(*this, b);
}

// The Euclidean steps leave the sign of whichever remainder came last; the
// greatest common divisor is the magnitude alone.
HugeInteger gcd(const HugeInteger& a, const HugeInteger& b)
{
    HugeInteger x = a, y = b;
    while (!y.isZero()) {
        // Two numbers of a million bits take about a million steps.
        xstd::XCancel::tick(static_cast<int32_t>(y.size()));
        HugeInteger r = x % y;
        x = std::move(y);
        y = std::move(r);
    }
    x.setSign(false);
    return x;
}

// Never negative, and 0 when either side is 0 (lcm(0, 0) included, which
// would otherwise divide by a zero gcd). Dividing before multiplying keeps
// the intermediate no larger than the result.
HugeInteger lcm(const HugeInteger& a, const HugeInteger& b)
{
    if (a.isZero() || b.isZero())
        return HugeInteger(0);
    HugeInteger r = (a / gcd(a, b)) * b;
    r.setSign(false);
    return r;
}

}  // namespace huge

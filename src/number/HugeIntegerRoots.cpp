// Integer square root, integer power and the factorial.

#include <algorithm>
#include <stdexcept>

#include "HugeInteger.h"
#include "HugeKernels.h"
#include "HugeNumberTheory.h"
#include "HugeTuning.h"
#include "XCancel.h"

namespace huge {

namespace {

// 1024-bit binary fractions used to seed the square root: about 0.80538
// and 0.56949 (the first is the second times the square root of 2). The
// seed n * S >> (bits) lies within about 20 per cent of the root.
const HugeInteger& sqrtSeedEven()
{
    static const HugeInteger seed = HugeInteger().fromString(
        "0xCE2DABBEC3E9320D'CF37F9560C27CD43'B8F0BEFDC5649890'4E2BEFC2529EEA45'5E0C639D1A3B0F60'"
        "1EB4B8BDAEC583EC'F67D841BD6449C92'E0CE2FCE1FEE27FE'255C243947BA0404'08FC25451443D031'"
        "3ECDC70F259922F0'3B4A5970ABEB7E5F'7ACC311552FD8CF1'4027AA093EB8ED5B'C801F4DAAED4F88F'"
        "85625F43AFC01028");
    return seed;
}

const HugeInteger& sqrtSeedOdd()
{
    static const HugeInteger seed = HugeInteger().fromString(
        "0x91CA4703C5DBC39B'D863A9523FA70144'D1221404F09D20DF'F429B0D4F0FB0740'DEF52EA2D2A856ED'"
        "1DF282D05BA5F0EF'DC2BE5F08236F9C0'A4A0907D49B1B2BC'B598364D33C0B4C5'91EFE7BA0D745C1C'"
        "85EFD4C1FFFCD9D2'1452315491FF9E12'EF9DA6A679B563AD'63B67A995087C70C'176344C9FF9172D3'"
        "A8528D020CB0B0C0");
    return seed;
}

// At most this many top bits of a seed constant take part in a seed.
int sqrtSeedBits = 1024;

// The top k limbs of a 16-limb constant, as a non-negative k-limb integer.
HugeInteger topLimbs(const HugeInteger& c, uint64_t k)
{
    HugeInteger t;
    t.resize(k, false);
    limbCopy(t.limbs(), c.limbs() + (c.size() - k), k);
    return t;
}

// The floor of the square root of n >= 0.
HugeInteger sqrtWorking(const HugeInteger& n)
{
    const int32_t b = n.bitLength();
    if (b == 0)
        return HugeInteger(0, 1);
    if (b == 1)
        return HugeInteger(1, 1);

    const uint64_t k = (static_cast<uint64_t>(std::min(b, sqrtSeedBits)) + 63) / 64;
    HugeInteger x;
    if ((b - 1) % 2 == 0) {
        const int h = (b - 1) / 2;
        x = (n * topLimbs(sqrtSeedEven(), k)) >> static_cast<uint64_t>(64 * k + h);
    } else {
        const int h = b / 2;
        x = (n * topLimbs(sqrtSeedOdd(), k)) >> static_cast<uint64_t>(64 * k + h - 1);
    }
    x = x.trimmedCopy();

    // Newton's iteration, stopping when a step moves by at most one.
    HugeInteger y = std::move(x);
    for (;;) {
        x = (y + n / y) >> 1;
        const HugeInteger d = x - y;
        if (d.isZero() || d.isOne())
            break;
        y = std::move(x);
    }

    // The iteration can stop one above or below the floor of the root (for
    // example at m for m^2 - 1); settle the last unit exactly.
    while (x * x > n)
        x -= int64_t(1);
    for (;;) {
        const HugeInteger next = x + int64_t(1);
        if (next * next > n)
            break;
        x = next;
    }
    return x;
}

} // namespace

// The seed product and the squares that settle the last unit have as many
// limbs as n and a few more: working values, while the root has half as
// many limbs as n.
HugeInteger HugeInteger::sqrt() const
{
    if (isNegative() && !isZero())
        throw std::runtime_error("Negative numbers cannot be squared");
    return nt::withWorkLimbs([&] { return sqrtWorking(*this); });
}

HugeInteger HugeInteger::pow(const HugeInteger& e) const
{
    if (e.isNegative())
        throw std::runtime_error("Power exponent can't be negative!");
    const int32_t eb = e.bitLength();
    if (eb == 0)
        return HugeInteger(1, 1);
    if (eb == 1)
        return *this;

    HugeInteger x = *this;
    const bool negative = isNegative();
    if (negative)
        x.negate();
    HugeInteger r(1, 1);
    const uint64_t* bits = e.limbs();
    for (int32_t i = 0; i < eb; ++i) {
        // A base of 0 or 1 takes a long exponent without growing.
        xstd::XCancel::tick(static_cast<int32_t>(r.size() + x.size()));
        if ((bits[i / 64] >> (i % 64)) & 1)
            r *= x;
        // The square after the top bit would serve no further bit and could
        // only fail on the size limit where the power itself fits.
        if (i + 1 < eb)
            x *= x;
    }
    if (negative && (bits[0] & 1))
        r.negate();
    return r;
}

HugeInteger& HugeInteger::powAssign(const HugeInteger& e)
{
    HugeInteger r = huge::pow(*this, e);
    swap(r);
    return *this;
}

HugeInteger pow(const HugeInteger& a, const HugeInteger& b)
{
    return a.pow(b);
}

// ---------------------------------------------------------------------------
// Factorial

namespace {

// The product lo * (lo + 1) * ... * hi, split in halves so that the large
// products meet operands of equal size.
HugeInteger rangeProduct(uint64_t lo, uint64_t hi)
{
    if (hi - lo < kFactorialLeaf) {
        HugeInteger r(1, 1);
        uint64_t word = 1;
        for (uint64_t k = lo; k <= hi; ++k) {
            if (static_cast<uint128_t>(word) * k >= (uint128_t(1) << 63)) {
                r = r * static_cast<int64_t>(word);
                word = 1;
            }
            word *= k;
        }
        return nt::magnitude(r * static_cast<int64_t>(word));
    }
    uint64_t mid = lo + (hi - lo) / 2;
    HugeInteger low = rangeProduct(lo, mid);
    HugeInteger high = rangeProduct(mid + 1, hi);
    // Between two products: a stop may be looked at here.
    xstd::XCancel::tick(static_cast<int32_t>(low.size() + high.size()));
    return nt::magnitude(low * high);
}

}  // namespace

HugeInteger HugeInteger::factorial() const
{
    if (isZero() || isOne() || isNegative())
        return HugeInteger(1, 1);
    // Beyond 2^20 the product has far more than the pool's largest block
    // (1,331,136 bits): fail at once rather than after hours of products.
    if (bitLength() > 20)
        throw std::runtime_error("Number size must less than " + std::to_string(kHugeLimbLimit));
    return rangeProduct(2, (*this)[0]);
}

} // namespace huge

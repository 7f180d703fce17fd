// Float representation, construction, conversions, arithmetic, comparison,
// square root and whole-exponent powers.

#include "HugeFloat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "HugeExactPower.h"
#include "HugeFloatCut.h"
#include "HugeFloatLimbs.h"
#include "HugeInteger.h"
#include "HugePower.h"
#include "HugeScratch.h"
#include "HugeSqrtRem.h"
#include "HugeTuning.h"
#include "HugeWorkLimbs.h"
#include "XCancel.h"

namespace huge {

using namespace floatdetail;

namespace {

constexpr uint64_t kTopBit = 0x8000000000000000ull;

// Value of the mantissa's top limb; 0 for a blockless float.
inline uint64_t topLimb(const HugeFloat& x)
{
    uint32_t n = x.size();
    return n ? x.limbs()[n - 1] : 0;
}

// Copies n limbs of src to the top of a block of N >= n limbs, zeros below.
inline void placeTop(uint64_t* dst, uint64_t N, const uint64_t* src, uint64_t n)
{
    if (N > n)
        limbZero(dst, N - n);
    limbCopy(dst + (N - n), src, n);
}

}  // namespace

// ---------------------------------------------------------------------------
// construction

// A precision below one limb gives one limb: a float needs its top limb.
HugeFloat::HugeFloat(double v, int prec)
{
    resize(static_cast<uint64_t>(std::max(prec, 1)), false);
    *this = v;
}

HugeFloat::HugeFloat(int v, int prec) : HugeFloat(static_cast<int64_t>(v), prec) {}

HugeFloat::HugeFloat(int64_t v, int prec)
{
    resize(static_cast<uint64_t>(std::max(prec, 1)), false);
    *this = v;
}

HugeFloat::HugeFloat(const HugeInteger& v)
{
    if (v.isNull())
        return;
    HugeLimbs::operator=(static_cast<const HugeLimbs&>(v));
    normaliseFromInteger();
}

HugeFloat::HugeFloat(HugeInteger&& v)
{
    if (v.isNull())
        return;
    v.unshare();  // normalised in place below
    swapLimbs(v);
    normaliseFromInteger();
}

HugeFloat::HugeFloat(const HugeFloat& o) : HugeLimbs(o) {}

HugeFloat::HugeFloat(HugeFloat&& o) noexcept : HugeLimbs(std::move(o)) {}

HugeFloat::~HugeFloat() = default;

HugeFloat& HugeFloat::operator=(const HugeFloat& o)
{
    HugeLimbs::operator=(o);
    return *this;
}

HugeFloat& HugeFloat::operator=(HugeFloat&& o) noexcept
{
    HugeLimbs::operator=(std::move(o));
    return *this;
}

// The integer's limbs are already in the block: normalise them into a
// mantissa whose exponent counts the integer's limbs.
void HugeFloat::normaliseFromInteger()
{
    uint64_t m = size();
    if (m == 0)
        return;
    uint64_t z = limbCountLeadingZeros(m_limbs, m);
    bool neg = signByte() != 0;
    limbShl(m_limbs, m, z);
    setExponent(checkedExponent(static_cast<int64_t>(64 * m) - static_cast<int64_t>(z) - 1));
    setSignByte(neg && z < 64 * m ? 1 : 0);
}

// A blockless float takes one limb.
HugeFloat& HugeFloat::operator=(double v)
{
    if (isNull())
        resize(1, false);
    setZero();
    if (v == 0.0)
        return *this;
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    uint64_t n = size();
    m_limbs[n - 1] = kTopBit | ((bits & 0xFFFFFFFFFFFFFull) << 11);
    setExponent(static_cast<int32_t>((bits >> 52) & 0x7FF) - 1023);
    setSignByte(static_cast<uint8_t>(bits >> 63));
    return *this;
}

HugeFloat& HugeFloat::operator=(int64_t v)
{
    if (isNull())
        resize(1, false);
    setZero();
    if (v == 0)
        return *this;
    uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    int z = __builtin_clzll(m);
    m_limbs[size() - 1] = m << z;
    setExponent(63 - z);
    setSignByte(v < 0 ? 1 : 0);
    return *this;
}

HugeFloat& HugeFloat::operator=(const HugeInteger& v)
{
    uint64_t m = v.size();
    if (m == 0) {
        setZero();
        return *this;
    }
    uint64_t n = size();
    if (n > m) {
        placeTop(m_limbs, n, v.limbs(), m);
        setSignByte(v.signByte() ? 1 : 0);
        // the integer's limbs sit at the top: count its limbs, not ours
        uint64_t z = limbCountLeadingZeros(m_limbs, n);
        limbShl(m_limbs, n, z);
        setExponent(checkedExponent(static_cast<int64_t>(64 * m) - static_cast<int64_t>(z) - 1));
        if (z >= 64 * n)
            setSignByte(0);
    } else {
        HugeLimbs::operator=(static_cast<const HugeLimbs&>(v));
        normaliseFromInteger();
    }
    return *this;
}

void HugeFloat::release()
{
    HugeLimbs::release();
}

// ---------------------------------------------------------------------------
// precision

void HugeFloat::setPrecision(uint16_t n, bool keep)
{
    uint64_t old = size();
    if (!isNull() && old == n)
        return;
    if (!keep) {
        HugeLimbs fresh;
        fresh.resize(n, false);
        swapLimbs(fresh);
        return;
    }
    if (isNull()) {
        if (n > 0) {
            HugeLimbs fresh = zeroBlock(n);
            swapLimbs(fresh);
        }
        return;
    }
    HugeLimbs fresh;
    fresh.resize(n, false);
    uint64_t* d = fresh.limbs();
    if (n <= old)
        limbCopy(d, m_limbs + (old - n), n);
    else
        placeTop(d, n, m_limbs, old);
    fresh.setSignByte(signByte());
    fresh.setExponent(exponent());
    swapLimbs(fresh);
}

HugeFloat HugeFloat::asPrec(int prec, bool round) const
{
    HugeFloat r;
    uint64_t p = static_cast<uint64_t>(std::max(prec, 1));
    if (isNull()) {
        HugeLimbs z = zeroBlock(p);
        r.swapLimbs(z);
        return r;
    }
    uint64_t n = size();
    if (p == n)
        return *this;
    r.resize(p, false);
    uint64_t* d = r.limbs();
    if (p > n) {
        placeTop(d, p, m_limbs, n);
    } else {
        limbCopy(d, m_limbs + (n - p), p);
    }
    r.setSignByte(signByte());
    r.setExponent(exponent());
    if (round && p < n && (m_limbs[n - p - 1] & kTopBit)) {
        if (limbInc(d, p)) {
            d[p - 1] = kTopBit;
            r.setExponent(checkedExponent(static_cast<int64_t>(exponent()) + 1));
        }
    }
    return r;
}

// ---------------------------------------------------------------------------
// representation

int HugeFloat::precision() const noexcept
{
    return static_cast<int>(size());
}

const uint64_t* HugeFloat::mantissa() const noexcept
{
    return m_limbs;
}

uint64_t* HugeFloat::mantissa() noexcept
{
    return m_limbs;
}

void HugeFloat::setExponentChecked(int64_t e)
{
    setExponent(checkedExponent(e));
}

bool HugeFloat::isZero() const noexcept
{
    return topLimb(*this) == 0;
}

bool HugeFloat::isOne() const noexcept
{
    uint64_t n = size();
    if (n == 0 || exponent() != 0 || signByte() != 0 || m_limbs[n - 1] != kTopBit)
        return false;
    return n == 1 || limbIsZero(m_limbs, n - 1);
}

bool HugeFloat::isMinusOne() const noexcept
{
    uint64_t n = size();
    if (n == 0 || exponent() != 0 || signByte() == 0 || m_limbs[n - 1] != kTopBit)
        return false;
    return n == 1 || limbIsZero(m_limbs, n - 1);
}

bool HugeFloat::isInteger() const noexcept
{
    if (isZero())
        return true;
    int64_t n = size();
    int64_t e = exponent();
    if (e + 1 >= 64 * n)
        return true;
    if (e < 0)
        return false;
    int64_t k = e / 64 + 1;
    if (n > k && !limbIsZero(m_limbs, static_cast<uint64_t>(n - k)))
        return false;
    int64_t r = (e + 1) % 64;
    if (r == 0)
        return true;
    uint64_t mask = (uint64_t(1) << (64 - r)) - 1;
    return (m_limbs[n - k] & mask) == 0;
}

bool HugeFloat::isSimilarZero() const noexcept
{
    if (isNull())
        return false;
    return static_cast<int64_t>(exponent()) < 4 - 64 * static_cast<int64_t>(size());
}

bool HugeFloat::isSimilar(const HugeFloat& b) const
{
    return (*this - b).isSimilarZero();
}

bool HugeFloat::isSimilar(const HugeFloat& b, const HugeFloat& eps) const
{
    return (*this - b).abs() <= eps;
}

int HugeFloat::usedLimbs() const noexcept
{
    uint64_t n = size();
    if (n == 0)
        return 0;
    uint64_t i = 0;
    while (i < n && m_limbs[i] == 0)
        ++i;
    return i == n ? 0 : static_cast<int>(n - i);
}

// ---------------------------------------------------------------------------
// conversions

HugeLimbs HugeFloat::integerLimbs() const
{
    HugeLimbs out;
    if (isZero())
        return out;
    int64_t e = exponent();
    if (e < 0)
        return out;
    uint64_t n = size();
    uint64_t k = static_cast<uint64_t>(e / 64 + 1);
    unsigned r = static_cast<unsigned>((e + 1) % 64);
    out.resize(k, false);
    uint64_t* d = out.limbs();
    if (k > n) {
        placeTop(d, k, m_limbs, n);
        if (r != 0)
            limbShr(d + (k - n - 1), n + 1, 64 - r);
    } else {
        limbCopy(d, m_limbs + (n - k), k);
        if (r != 0)
            limbShr(d, k, 64 - r);
    }
    return out;
}

HugeLimbs HugeFloat::fractionLimbs() const
{
    HugeLimbs out;
    if (isZero())
        return out;
    int64_t n = size();
    int64_t e = exponent();
    if (e + 1 > 64 * n)
        return out;
    if (e == -1) {
        out.resize(n, false);
        limbCopy(out.limbs(), m_limbs, n);
        return out;
    }
    uint64_t cnt = static_cast<uint64_t>((64 * n - e - 1 + 63) / 64);
    if (e >= 0) {
        if (cnt == 0)
            return out;  // e = 64n - 1: no fraction bits; no block either
        out.resize(cnt, false);
        limbCopy(out.limbs(), m_limbs, cnt);
        unsigned s = static_cast<unsigned>((e + 1) % 64);
        if (s)
            limbShl(out.limbs(), cnt, s);
        return out;
    }
    out.resize(cnt, false);
    placeTop(out.limbs(), cnt, m_limbs, static_cast<uint64_t>(n));
    limbShr(out.limbs(), cnt, static_cast<uint64_t>(-e - 1));
    return out;
}

HugeInteger HugeFloat::toInteger() const
{
    HugeLimbs l = integerLimbs();
    HugeInteger r;
    if (l.isNull())
        return r;
    l.setSignByte(isNegative() ? 1 : 0);
    l.setExponent(0);
    r.swapLimbs(l);
    return r;
}

int64_t HugeFloat::toInt64() const
{
    HugeLimbs l = integerLimbs();
    if (l.isNull())
        return 0;
    uint64_t v = l.limbs()[0];
    if (isNegative())
        v = 0 - v;
    return static_cast<int64_t>(v);
}

double HugeFloat::toDouble() const
{
    if (isZero())
        return 0.0;
    // the top 53 mantissa bits, cut; exponents outside the double range
    // go to infinity or (through subnormals) to zero
    uint64_t top = topLimb(*this) >> 11;
    double d = std::ldexp(static_cast<double>(top), exponent() - 52);
    return isNegative() ? -d : d;
}

// ---------------------------------------------------------------------------
// integer and fraction parts

HugeFloat& HugeFloat::truncInPlace()
{
    if (isZero())
        return *this;
    int64_t n = size();
    int64_t e = exponent();
    if (e < 0) {
        setZero();
        return *this;
    }
    if (e + 1 >= 64 * n)
        return *this;
    setBitRange(0, static_cast<uint64_t>(64 * n - e - 1), false);
    return *this;
}

HugeFloat HugeFloat::trunc() const
{
    HugeFloat r(*this);
    return r.truncInPlace();
}

HugeFloat& HugeFloat::fracInPlace()
{
    if (isZero())
        return *this;
    HugeFloat t = trunc();
    *this -= t;
    return *this;
}

HugeFloat HugeFloat::frac() const
{
    HugeFloat r(*this);
    return r.fracInPlace();
}

HugeFloat HugeFloat::round() const
{
    if (isZero())
        return *this;
    HugeFloat half(0.5, precision());
    HugeFloat m = abs() + half;
    m.truncInPlace();
    if (isNegative())
        m.negate();
    return m;
}

// ---------------------------------------------------------------------------
// sign and scaling

HugeFloat HugeFloat::operator-() const
{
    HugeFloat r(*this);
    return r.negate();
}

HugeFloat HugeFloat::abs() const
{
    HugeFloat r(*this);
    if (r.isNegative())
        r.negate();
    return r;
}

HugeFloat& HugeFloat::negate() noexcept
{
    if (isNull())
        return *this;
    setSignByte(isZero() ? 0 : (signByte() ? 0 : 1));
    return *this;
}

HugeFloat& HugeFloat::setSign(bool negative) noexcept
{
    if (isNull())
        return *this;
    setSignByte(negative && !isZero() ? 1 : 0);
    return *this;
}

HugeFloat& HugeFloat::setZero() noexcept
{
    if (isNull())
        return *this;
    zeroLimbs();
    setExponent(0);
    setSignByte(0);
    return *this;
}

HugeFloat HugeFloat::mulPow2(uint32_t k) const
{
    HugeFloat r(*this);
    if (!r.isZero())
        r.setExponent(checkedExponent(static_cast<int64_t>(exponent()) + k));
    return r;
}

HugeFloat HugeFloat::divPow2(uint32_t k) const
{
    HugeFloat r(*this);
    if (!r.isZero())
        r.setExponent(checkedExponent(static_cast<int64_t>(exponent()) - k));
    return r;
}

// ---------------------------------------------------------------------------
// arithmetic

namespace {

// |a| + |b| (effective add) or |a| - |b| (effective subtract), with b's sign
// flipped when flipB; writes the result into out (which may be a).
//
// The mantissas are aligned in N + 1 limbs, the one below the result being
// a guard limb. A sum keeps the truncation by itself, but a difference must
// know whether bits of the smaller operand fell off below the guard limb:
// they make the exact difference a little smaller than the one computed, so
// one unit of the guard limb is taken off, and 1.0 - 2^-64 stays below 1.
// Bits fall off only when the exponents lie more than 64 apart, and then at
// most one leading bit cancels, so the guard limb holds all that matters.
//
// The work arrays here and in the product and quotient below are scratch
// space, not pooled blocks: at the largest precision they are wider than a
// block may be, and the result alone has the operands' size.
void addCore(const HugeFloat& a, const HugeFloat& b, bool flipB, HugeFloat& out)
{
    uint64_t na = a.size(), nb = b.size();
    uint64_t N = std::max(na, nb);
    uint64_t W = N + 1;
    int64_t ea = a.exponent(), eb = b.exponent();
    bool sa = a.isNegative();
    bool sb = b.isNegative() != flipB;

    HugeScratch work(2 * W);
    uint64_t* A = work.get();
    uint64_t* B = A + W;
    placeTop(A, W, a.limbs(), na);
    placeTop(B, W, b.limbs(), nb);

    int64_t e = std::max(ea, eb);
    bool sticky = false;
    if (ea != eb) {
        const HugeFloat& small = ea < eb ? a : b;
        uint64_t d = static_cast<uint64_t>(ea < eb ? eb - ea : ea - eb);
        uint64_t room = 64 * (W - small.size());  // zero bits below the operand
        if (d > room)
            sticky = limbCountTrailingZeros(small.limbs(), small.size()) < d - room;
        limbShr(ea < eb ? A : B, W, d);
    }

    bool neg;
    if (sa == sb) {
        uint64_t carry = limbAddTo(A, W, B, W);
        if (carry) {
            limbShrSmall(A, W, 1);
            A[W - 1] |= kTopBit;
            e += 1;
        }
        neg = sa;
    } else {
        uint64_t borrow = limbSubFrom(A, W, B, W);
        if (sticky)
            limbDec(A, W);  // the larger operand is the unshifted one
        if (limbIsZero(A, W)) {
            HugeLimbs Z = zeroBlock(N);
            Z.setExponent(0);
            Z.setSignByte(0);
            out.swapLimbs(Z);
            return;
        }
        uint64_t z = limbCountLeadingZeros(A, W);
        limbShl(A, W, z);
        e -= static_cast<int64_t>(z);
        neg = borrow ? sb : sa;
    }
    HugeLimbs R;
    R.resize(N, false);
    limbCopy(R.limbs(), A + 1, N);
    R.setExponent(checkedExponent(e));
    R.setSignByte(neg ? 1 : 0);
    out.swapLimbs(R);
}

// Full product of the mantissas, top N limbs kept.
void mulCore(const HugeFloat& a, const HugeFloat& b, HugeFloat& out)
{
    uint64_t na = a.size(), nb = b.size();
    uint64_t N = std::max(na, nb);
    uint64_t np = na + nb;
    HugeScratch work(np);
    uint64_t* P = work.get();
    limbMul(P, a.limbs(), na, b.limbs(), nb);
    int64_t e = static_cast<int64_t>(a.exponent()) + b.exponent();
    if (P[np - 1] & kTopBit)
        e += 1;
    else
        limbShlSmall(P, np, 1);
    int32_t e32 = checkedExponent(e);
    HugeLimbs R;
    R.resize(N, false);
    limbCopy(R.limbs(), P + (np - N), N);
    R.setExponent(e32);
    R.setSignByte(a.isNegative() != b.isNegative() ? 1 : 0);
    out.swapLimbs(R);
}

// A one-limb divisor (the series' counters, the text's ten) takes the
// short division: the dividend in N + 1 limbs over the divisor's single
// limb gives a top quotient limb of 0 or 1 and N limbs below it, the same
// quotient the long division gives.
void divByLimb(const HugeFloat& a, const HugeFloat& b, uint64_t N, HugeFloat& out)
{
    HugeScratch work(N + 1);
    uint64_t* q = work.get();
    placeTop(q, N + 1, a.limbs(), a.size());
    limbDiv1(q, q, N + 1, b.limbs()[0]);
    int64_t e = static_cast<int64_t>(a.exponent()) - b.exponent();
    HugeLimbs R;
    R.resize(N, false);
    if (q[N]) {
        limbShrSmall(q, N + 1, 1);  // the top limb's 1 becomes the top bit
        limbCopy(R.limbs(), q, N);
    } else {
        limbCopy(R.limbs(), q, N);
        e -= 1;
    }
    R.setExponent(checkedExponent(e));
    R.setSignByte(a.isNegative() != b.isNegative() ? 1 : 0);
    out.swapLimbs(R);
}

// Quotient of the mantissas at N limbs, remainder dropped.
void divCore(const HugeFloat& a, const HugeFloat& b, HugeFloat& out)
{
    uint64_t na = a.size(), nb = b.size();
    uint64_t N = std::max(na, nb);
    if (nb == 1) {
        divByLimb(a, b, N, out);
        return;
    }
    HugeScratch work(N + nb);
    uint64_t* D = work.get();
    placeTop(D, N + nb, a.limbs(), na);
    HugeLimbs Q;
    Q.resize(N, false);
    uint64_t q = limbDivRemFast(Q.limbs(), D, N + nb, b.limbs(), nb);
    int64_t e = static_cast<int64_t>(a.exponent()) - b.exponent();
    if (q) {
        limbShrSmall(Q.limbs(), N, 1);
        Q.limbs()[N - 1] |= kTopBit;
    } else {
        e -= 1;
    }
    Q.setExponent(checkedExponent(e));
    Q.setSignByte(a.isNegative() != b.isNegative() ? 1 : 0);
    out.swapLimbs(Q);
}

}  // namespace

HugeFloat HugeFloat::operator+(const HugeFloat& b) const
{
    if (b.isZero())
        return *this;
    if (isZero())
        return b;
    HugeFloat r;
    addCore(*this, b, false, r);
    return r;
}

HugeFloat HugeFloat::operator-(const HugeFloat& b) const
{
    if (b.isZero())
        return *this;
    if (isZero())
        return -b;
    HugeFloat r;
    addCore(*this, b, true, r);
    return r;
}

HugeFloat& HugeFloat::operator+=(const HugeFloat& b)
{
    if (b.isZero())
        return *this;
    if (isZero())
        return *this = b;
    addCore(*this, b, false, *this);
    return *this;
}

HugeFloat& HugeFloat::operator-=(const HugeFloat& b)
{
    if (b.isZero())
        return *this;
    if (isZero())
        return *this = -b;
    addCore(*this, b, true, *this);
    return *this;
}

HugeFloat HugeFloat::operator*(const HugeFloat& b) const
{
    if (isZero())
        return *this;
    if (b.isZero()) {
        HugeFloat r;
        HugeLimbs z = zeroBlock(std::max(size(), b.size()));
        r.swapLimbs(z);
        return r;
    }
    HugeFloat r;
    mulCore(*this, b, r);
    return r;
}

HugeFloat& HugeFloat::operator*=(const HugeFloat& b)
{
    if (isZero())
        return *this;
    if (b.isZero())
        return setZero();
    mulCore(*this, b, *this);
    return *this;
}

// A zero divisor is an error whatever the dividend: 0 / 0 is no number.
HugeFloat HugeFloat::operator/(const HugeFloat& b) const
{
    if (b.isZero())
        throw std::runtime_error("div by zero");
    if (isZero())
        return *this;
    HugeFloat r;
    divCore(*this, b, r);
    return r;
}

HugeFloat& HugeFloat::operator/=(const HugeFloat& b)
{
    if (b.isZero())
        throw std::runtime_error("div with zero");
    if (isZero())
        return *this;
    divCore(*this, b, *this);
    return *this;
}

// ---------------------------------------------------------------------------
// comparison

namespace {

// Compares the magnitudes of two non-zero floats: 1, 0 or -1.
int compareMagnitude(const HugeFloat& a, const HugeFloat& b)
{
    int32_t ea = a.exponent(), eb = b.exponent();
    if (ea != eb)
        return ea < eb ? -1 : 1;
    uint64_t c = limbCompareFrac(a.limbs(), a.size(), b.limbs(), b.size());
    return c == 0 ? 0 : (c == 1 ? 1 : -1);
}

// -1, 0, 1 for a < b, a == b, a > b.
int compareValues(const HugeFloat& a, const HugeFloat& b)
{
    bool za = a.isZero(), zb = b.isZero();
    if (za && zb)
        return 0;
    if (zb)
        return a.isNegative() ? -1 : 1;
    if (za)
        return b.isNegative() ? 1 : -1;
    bool na = a.isNegative(), nb = b.isNegative();
    if (na != nb)
        return na ? -1 : 1;
    int m = compareMagnitude(a, b);
    return na ? -m : m;
}

}  // namespace

bool HugeFloat::operator==(const HugeFloat& b) const noexcept
{
    return compareValues(*this, b) == 0;
}

bool HugeFloat::operator<(const HugeFloat& b) const noexcept
{
    return compareValues(*this, b) < 0;
}

bool HugeFloat::operator<=(const HugeFloat& b) const noexcept
{
    return compareValues(*this, b) <= 0;
}

// ---------------------------------------------------------------------------
// square root

// The square root truncated exactly. With the mantissa M of p limbs and
// x = M 2^E, N = M 2^(64p) (E even) or M 2^(64p-1) (E odd) has 2p limbs and
// a top limb of at least 2^62, so floor(sqrt(N)) has exactly 64p bits: it
// is the truncated root's mantissa, and the remainder-exact limb root gives
// it without a check.
HugeFloat HugeFloat::sqrt() const
{
    if (isNegative() && !isZero())
        throw std::runtime_error("Negative numbers cannot be squared");
    if (isZero() || isOne())
        return *this;
    const uint64_t p = static_cast<uint64_t>(precision());
    const int64_t bits = 64 * static_cast<int64_t>(p);
    const int64_t E = static_cast<int64_t>(exponent()) + 1 - bits;
    HugeScratch work(2 * p);
    uint64_t* n = work.get();
    limbZero(n, p);
    limbCopy(n + p, mantissa(), p);
    int64_t twiceK = E - bits;
    if (E & 1) {
        limbShrSmall(n, 2 * p, 1);
        twiceK += 1;
    }
    HugeLimbs S;
    S.resize(p, false);
    limbSqrt(S.limbs(), n, p);
    S.setExponent(checkedExponent(twiceK / 2 + bits - 1));
    S.setSignByte(0);
    HugeFloat r;
    r.swapLimbs(S);
    return r;
}

// ---------------------------------------------------------------------------
// whole-exponent powers

namespace {

// x^n by the squaring chain at w limbs with the binary exponents kept in 64
// bits beside mantissas held at exponent 0, so that no step fails on an
// exponent the result does not reach (0.5^(2^31) squares through 2^-2^30):
// the result truncates to 0 below the smallest float and fails above the
// largest. The caller has bounded |n log2 |x|| so that no exponent here
// leaves 64 bits.
HugeFloat wideChain(const HugeFloat& x, const HugeInteger& n, int w)
{
    HugeFloat b = x.asPrec(w), r(1, w);
    int64_t eb = b.exponent(), er = 0;
    b.setExponent(0);
    const uint64_t bits = static_cast<uint64_t>(n.bitLength());
    const uint64_t* l = n.limbs();
    for (uint64_t i = 0; i < bits; ++i) {
        // The long products count their limbs themselves.
        xstd::XCancel::tick();
        if ((l[i / 64] >> (i % 64)) & 1) {
            r = r * b;
            er += eb + r.exponent();
            r.setExponent(0);
        }
        if (i + 1 < bits) {
            b = b * b;
            eb = 2 * eb + b.exponent();
            b.setExponent(0);
        }
    }
    if (n.isNegative()) {
        r = HugeFloat(1, w) / r;
        er = r.exponent() - er;
        r.setExponent(0);
    }
    if (er < INT32_MIN)
        return HugeFloat(0, w);
    r.setExponent(checkedExponent(er));
    return r;
}

// log2 |n log2 |x|| (a double good to about one unit) and whether
// n log2 |x| is negative, for x other than 0 and +-1. Near 1, log2 |x| is
// taken from d = |x| - 1 (exact), which may lie far below a double's range.
double powerScale(const HugeFloat& x, const HugeInteger& n, bool& negative)
{
    const HugeFloat d = x.abs().asPrec(x.precision() + 1) - HugeFloat(1, 1);
    negative = d.isNegative() != n.isNegative();
    const double log2n = n.bitLength() > 1000 ? n.bitLength() - 0.5 : std::log2(std::fabs(n.toDouble()));
    if (d.exponent() < -1) {
        // |d| < 1/2: log2 |x| = log1p(d) / ln 2, and log1p(d) / d lies in [0.8, 1.4]
        HugeFloat m(d);
        const int64_t ed = m.exponent();
        m.setExponent(0);
        const double md = m.toDouble();
        const double ratio = ed > -60 ? std::log1p(std::ldexp(md, static_cast<int>(ed))) / std::ldexp(md, static_cast<int>(ed)) : 1.0;
        return log2n + static_cast<double>(ed) + std::log2(std::fabs(md) * ratio / std::log(2.0));
    }
    const int p = x.precision();
    const double log2x = static_cast<double>(x.exponent()) + std::log2(std::ldexp(static_cast<double>(x.mantissa()[p - 1]), -63));
    return log2n + std::log2(std::fabs(log2x));
}

// Whether the sizes alone keep powerScale at most 33, so that the common
// power need not ask it: |x| lies in [2^e, 2^(e+1)), so |log2 |x|| <= |e| + 1
// < 2^L for |e| + 1 of L bits, and |n| < 2^b for n of b bits. Both bounds
// hold for powerScale's doubles too (its log2 |x| lies in [e, e + 1] and
// below 1 in magnitude near 1, and each logarithm stays short of its bound
// by far more than a double's rounding), so b + L <= 33 keeps it at most 33.
bool surelyInRange(const HugeFloat& x, const HugeInteger& n)
{
    const int64_t e = x.exponent();
    const uint64_t bound = static_cast<uint64_t>(e < 0 ? -e : e) + 1;
    const int L = 64 - __builtin_clzll(bound);
    return n.bitLength() + L <= 33;
}

// x^n truncated to p limbs from x's odd integer mantissa m: m^n 2^(kn), or
// 2^(-kn) / m^|n| for a negative n; false where m^|n| would be too long.
bool exactRealPower(const HugeFloat& x, const HugeInteger& n, int p, HugeFloat& out)
{
    const OddScaled s = oddScaled(x);
    if (!exactPowerFits(static_cast<uint64_t>(s.m.bitLength()), n))
        return false;
    HugeInteger q(n);
    q.setSign(false);
    HugeInteger power = s.m.pow(q);
    const bool negative = x.isNegative() && !q.isEven();
    const int64_t k = s.place * q.toInt64();
    if (!n.isNegative()) {
        power.setSign(negative);
        out = truncatedQuotient(power, HugeInteger(1, 1), k, p);
    } else {
        out = truncatedQuotient(HugeInteger(negative ? -1 : 1, 1), power, -k, p);
    }
    return true;
}

}  // namespace

// Every product of the squaring chain truncates, and a squaring doubles the
// relative error it inherits, so x^n loses about log2 n bits: the chain runs
// with guard limbs for them and the result is truncated exactly. A power
// whose every bit fits the working precision (2.5^3, 1.5^-0 ...) is exact
// there and needs no second look. A power far beyond the exponent range is
// answered from |n log2 |x|| before any product: 0 below it, an error above.
// The chain's guard limbs and |x| - 1 take a limb more than x has, beyond a
// block at the largest precision: they are worked in a working scope, and
// the power has x's precision.
HugeFloat pow(const HugeFloat& x, const HugeInteger& n)
{
    const HugeWorkLimbs work;
    int p = x.precision();
    if (p == 0)
        p = 1;
    if (n.bitLength() == 1)  // x itself (not x * 1, which could differ in precision)
        return n.isNegative() ? HugeFloat(1, p) / x : x;
    if (x.isZero() || n.bitLength() == 0)
        return wholePower(x, n, HugeFloat(1, p));
    if (x.isOne() || x.isMinusOne())
        return HugeFloat(x.isMinusOne() && !n.isEven() ? -1 : 1, p);
    // Beyond 2^33 the result's exponent is far outside 32 bits; below it
    // the chain's 64-bit exponents decide.
    bool below;
    if (!surelyInRange(x, n) && powerScale(x, n, below) > 33) {
        if (below)
            return HugeFloat(0, p);
        throw std::runtime_error("exponent overflow");
    }
    const int extra = (n.bitLength() + 63) / 64;
    auto chain = [&](int w) { return wideChain(x, n, w); };
    if (!n.isNegative() && n.bitLength() <= 32) {
        const uint64_t used = 64 * static_cast<uint64_t>(p) - limbCountTrailingZeros(x.mantissa(), p);
        const uint64_t w = used * static_cast<uint64_t>(n.toInt64()) / 64 + 1;
        if (w <= static_cast<uint64_t>(p) + 2)
            return chain(static_cast<int>(w > static_cast<uint64_t>(p) ? w : p)).asPrec(p);
    }
    return cutExactly(p, [&](int w) { return chain(w + extra); },
                      [&](HugeFloat& r) { return exactRealPower(x, n, p, r); });
}

HugeFloat pow(const HugeFloat& x, int64_t n)
{
    return pow(x, HugeInteger(n, 1));
}

HugeFloat HugeFloat::pow(const HugeInteger& n) const
{
    return huge::pow(*this, n);
}

HugeFloat HugeFloat::pow(int64_t n) const
{
    return huge::pow(*this, n);
}

}  // namespace huge

// HugeInteger: construction, queries and the small in-place changes.

#include "HugeInteger.h"

#include <cmath>

#include "HugeKernels.h"

namespace huge {

namespace {

inline uint64_t magnitude64(int64_t v) noexcept
{
    // |v| as an unsigned word; the smallest int64_t gives 2^63.
    return v < 0 ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

}  // namespace

HugeInteger::HugeInteger(int v, int n) : HugeInteger(static_cast<int64_t>(v), n) {}

// The value always has a limb 0 to live in: a count below 1 is raised to 1. The limbs above it are
// cleared, so they never change the value, only the count.
HugeInteger::HugeInteger(int64_t v, int n)
{
    uint64_t count = n < 1 ? 1 : static_cast<uint64_t>(n);
    m_limbs = allocateLimbs(count);
    limbZero(m_limbs, count);
    m_limbs[0] = magnitude64(v);
    limbHeader(m_limbs)->sign = v < 0 ? 1 : 0;
}

HugeInteger& HugeInteger::operator=(int v)
{
    return *this = static_cast<int64_t>(v);
}

HugeInteger& HugeInteger::operator=(int64_t v)
{
    // The block is reused only when it has exactly one limb and no other holder, since writing a
    // shared block would change the other holders' values too.
    if (size() != 1 || isShared()) {
        // Allocated before the old block is released, so a failed allocation leaves the old value
        // intact.
        uint64_t* p = allocateLimbs(1);
        releaseLimbs(m_limbs);
        m_limbs = p;
    }
    m_limbs[0] = magnitude64(v);
    limbHeader(m_limbs)->sign = v < 0 ? 1 : 0;
    return *this;
}

// ---- queries ----------------------------------------------------------------

bool HugeInteger::isZero() const noexcept
{
    return !m_limbs || limbIsZero(m_limbs, size());
}

bool HugeInteger::isOne() const noexcept
{
    return m_limbs && limbIsOne(m_limbs, size());
}

bool HugeInteger::isAllOnes() const noexcept
{
    return m_limbs && limbIsAllOnes(m_limbs, size());
}

bool HugeInteger::isEven() const noexcept
{
    return !m_limbs || size() == 0 || (m_limbs[0] & 1) == 0;
}

// Zero limbs at the top don't count: 5 held in two limbs gives 128 - 125 = 3.
int32_t HugeInteger::bitLength() const noexcept
{
    if (!m_limbs)
        return 0;
    uint64_t n = size();
    return static_cast<int32_t>(64 * n - limbCountLeadingZeros(m_limbs, n));
}

// Counted over the whole block, so the result depends on the limb count: 1 gives 63 in one limb
// and 127 in two.
uint64_t HugeInteger::countLeadingZeros() const noexcept
{
    return m_limbs ? limbCountLeadingZeros(m_limbs, size()) : 0;
}

uint64_t HugeInteger::countTrailingZeros() const noexcept
{
    return m_limbs ? limbCountTrailingZeros(m_limbs, size()) : 0;
}

uint64_t HugeInteger::significantLength() const noexcept
{
    return m_limbs ? limbSignificantLength(m_limbs, size()) : 0;
}

// Keeps the value modulo 2^64: limbs above the first are ignored, so -(2^64 + 5) gives -5.
int64_t HugeInteger::toInt64() const noexcept
{
    if (!m_limbs || size() == 0)
        return 0;
    uint64_t v = m_limbs[0];
    if (isNegative())
        v = uint64_t(0) - v;
    return static_cast<int64_t>(v);
}

double HugeInteger::toDouble() const noexcept
{
    // Zero length also covers a null integer, so the limbs can be read below without another
    // check.
    int32_t b = bitLength();
    if (b == 0)
        return 0.0;
    // The top 53 bits of the magnitude, the rest cut off (toward zero).
    uint64_t top;
    int shift = b - 53;
    if (shift <= 0) {
        top = m_limbs[0];  // fewer than 54 bits: exact
    } else {
        // The 53 bits wanted start at bit s of limb w and may run into the next limb. For b = 70,
        // shift is 17: limb 0 gives its upper 47 bits and limb 1 the remaining 6.
        uint64_t w = static_cast<uint64_t>(shift) / 64;
        unsigned s = static_cast<unsigned>(shift % 64);
        uint64_t lo = m_limbs[w] >> s;
        // With s = 0 limb w holds all the bits, and a shift by 64 would be undefined.
        uint64_t hi = (s && w + 1 < size()) ? m_limbs[w + 1] << (64 - s) : 0;
        top = (lo | hi) & ((uint64_t(1) << 53) - 1);
    }
    double d = std::ldexp(static_cast<double>(top), shift > 0 ? shift : 0);
    return isNegative() ? -d : d;
}

// ---- changes in place --------------------------------------------------------

void HugeInteger::grow(uint64_t n)
{
    uint64_t old = size();
    if (m_limbs && old >= n)
        return;
    if (!m_limbs && n == 0)
        return;
    uint64_t* p = allocateLimbs(n);
    if (m_limbs) {
        limbCopyZeroExtend(p, n, m_limbs, old);
        limbHeader(p)->sign = limbHeader(m_limbs)->sign;
        releaseLimbs(m_limbs);
    } else {
        limbZero(p, n);
    }
    m_limbs = p;
}

void HugeInteger::trim()
{
    // The block is replaced, and a new block starts positive: keep the sign.
    bool negative = isNegative();
    resize(significantLength(), true);
    if (m_limbs)
        setSign(negative);
}

HugeInteger HugeInteger::trimmedCopy() const
{
    HugeInteger r;
    if (!m_limbs)
        return r;
    uint64_t n = significantLength();
    if (n == 0)
        n = size() ? 1 : 0;
    r.m_limbs = allocateLimbs(n);
    limbCopy(r.m_limbs, m_limbs, n);
    return r;
}

// Any nonzero carry appends a top limb of 1; the lower limbs are kept, and operator++ clears them
// itself afterwards.
void HugeInteger::addCarry(uint64_t carry)
{
    if (!m_limbs || !carry)
        return;
    uint64_t n = size();
    uint64_t* p = allocateLimbs(n + 1);
    limbCopy(p, m_limbs, n);
    p[n] = 1;
    limbHeader(p)->sign = limbHeader(m_limbs)->sign;
    releaseLimbs(m_limbs);
    m_limbs = p;
}

// The same complement as the copying form: within the significant limbs (one
// for zero), the zero limbs above them left as they are.
HugeInteger& HugeInteger::operator~() noexcept
{
    assert(!isShared());
    if (m_limbs) {
        // Must be measured before the complement, which changes which limbs are zero.
        const uint64_t n = significantLength();
        if (n == 0)
            setSignByte(0);
        limbNot(m_limbs, m_limbs, n ? n : 1);
    }
    return *this;
}

void HugeInteger::setZero() noexcept
{
    zeroLimbs();
}

void HugeInteger::shiftRight(uint64_t bits) noexcept
{
    assert(!isShared());
    if (m_limbs && size())
        limbShr(m_limbs, size(), bits);
}

// Bits pushed past the top limb are lost; operator<<= compares the needed length with size() first
// and builds a larger block instead.
void HugeInteger::shiftLeft(uint64_t bits) noexcept
{
    assert(!isShared());
    if (m_limbs && size())
        limbShl(m_limbs, size(), bits);
}

}  // namespace huge

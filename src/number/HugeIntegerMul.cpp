// HugeInteger multiplication and division: magnitude routines and the signed
// wrappers (quotient truncated toward zero, remainder with the dividend's
// sign).

#include <stdexcept>

#include "HugeInteger.h"
#include "HugeKernels.h"
#include "HugeScratch.h"

namespace huge {

namespace {

inline uint64_t magnitude64(int64_t v) noexcept
{
    return v < 0 ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

inline HugeInteger block(uint64_t n)
{
    HugeInteger r;
    r.resize(n, false);
    return r;
}

inline HugeInteger oneLimb(uint64_t v, uint8_t sign)
{
    HugeInteger r = block(1);
    r.limbs()[0] = v;
    r.setSignByte(sign);
    return r;
}

inline uint64_t limbsFor(uint64_t bits) noexcept { return (bits + 63) / 64; }

[[noreturn]] void divByZero()
{
    throw std::runtime_error("div with zero");
}

// Quotient of the magnitudes (sign 0); when wantRem, r receives the
// remainder of the magnitudes with a's sign (or the one-limb 0 for a zero
// dividend). Works on temporaries, so r may be a or b.
HugeInteger divideMagnitudes(const HugeInteger& a, const HugeInteger& b, HugeInteger* r)
{
    uint64_t B = static_cast<uint64_t>(b.bitLength());
    if (B == 0)
        divByZero();
    uint64_t A = static_cast<uint64_t>(a.bitLength());
    uint8_t sa = a.isNegative() ? 1 : 0;
    if (A == 0) {
        if (r)
            *r = 0;
        return oneLimb(0, 0);
    }
    if (A < B) {
        if (r) {
            uint64_t n = limbsFor(A);
            HugeInteger t = block(n);
            limbCopy(t.limbs(), a.limbs(), n);
            t.setSignByte(sa);
            *r = std::move(t);
        }
        return oneLimb(0, 0);
    }
    if (B < 64) {
        uint64_t n = limbsFor(A);
        HugeInteger q = block(n);
        uint64_t rem = limbDiv1(q.limbs(), a.limbs(), n, b.limbs()[0]);
        if (r)
            *r = oneLimb(rem, sa);
        return q;
    }
    uint64_t nb = limbsFor(B);
    unsigned s = static_cast<unsigned>((64 - B % 64) % 64);
    uint64_t na = limbsFor(A + s);
    uint64_t an = limbsFor(A);
    // Working copies in scratch space: the normalised dividend may need one
    // limb more than the pool allows for a number.
    HugeScratch num(na + 1);
    HugeScratch vbuf(s ? nb : 0);
    const uint64_t* v = b.limbs();
    num.get()[na] = 0;
    if (s == 0) {
        limbCopy(num.get(), a.limbs(), na);
    } else {
        limbZero(num.get(), na);
        limbShlSmallToExt(num.get(), a.limbs(), an, s);
        limbShlSmallTo(vbuf.get(), b.limbs(), nb, s);
        v = vbuf.get();
    }
    HugeInteger q = block(na - nb + 1);
    q.limbs()[na - nb] = limbDivRemFast(q.limbs(), num.get(), na, v, nb);
    if (r) {
        HugeInteger t = block(nb);
        if (s == 0)
            limbCopy(t.limbs(), num.get(), nb);
        else
            limbShrSmallToDrop(t.limbs(), num.get(), nb + 1, s);
        t.setSignByte(sa);
        *r = std::move(t);
    }
    return q;
}

}  // namespace

namespace {

// d[0..na+nb) = a * b, d cleared where a one-limb factor leaves the top limb.
void magnitudeProduct(uint64_t* d, const uint64_t* a, uint64_t na, const uint64_t* b, uint64_t nb)
{
    if (nb == 1) {
        d[na] = 0;
        limbMul1(d, a, na, b[0]);
    } else if (na == 1) {
        d[nb] = 0;
        limbMul1(d, b, nb, a[0]);
    } else {
        limbMul(d, a, na, b, nb);
    }
}

// The product of na and nb significant limbs has na + nb limbs, or one less.
// At the pool's limit the count a result needs is not known beforehand: the
// product is formed in scratch space and kept in na + nb - 1 limbs when its
// top limb is 0, so that every product that fits a block is computed.
HugeInteger product(const uint64_t* a, uint64_t na, const uint64_t* b, uint64_t nb, uint8_t sign)
{
    HugeInteger r;
    if (na + nb < kHugeLimbLimit) {
        r = block(na + nb);
        magnitudeProduct(r.limbs(), a, na, b, nb);
    } else {
        HugeScratch full(na + nb);
        magnitudeProduct(full.get(), a, na, b, nb);
        const uint64_t n = full.get()[na + nb - 1] ? na + nb : na + nb - 1;
        r = block(n);  // the pool's size error where the product truly does not fit
        limbCopy(r.limbs(), full.get(), n);
    }
    r.setSignByte(sign);
    return r;
}

}  // namespace

HugeInteger HugeInteger::mul(const HugeInteger& a, const HugeInteger& b)
{
    uint64_t na = a.significantLength(), nb = b.significantLength();
    if (na == 0 || nb == 0)
        return oneLimb(0, 0);
    return product(a.limbs(), na, b.limbs(), nb, (a.isNegative() != b.isNegative()) ? 1 : 0);
}

HugeInteger HugeInteger::mul(const HugeInteger& a, int64_t v)
{
    uint64_t n = a.significantLength();
    if (n == 0 || v == 0)
        return oneLimb(0, 0);
    const uint64_t k = magnitude64(v);
    return product(a.limbs(), n, &k, 1, static_cast<uint8_t>((a.isNegative() ? 1 : 0) ^ (v < 0 ? 1 : 0)));
}

HugeInteger HugeInteger::divMod(const HugeInteger& a, const HugeInteger& b, HugeInteger& r)
{
    return divideMagnitudes(a, b, &r);
}

HugeInteger HugeInteger::div(const HugeInteger& a, const HugeInteger& b)
{
    return divideMagnitudes(a, b, nullptr);
}

HugeInteger HugeInteger::divModWord(const HugeInteger& a, uint64_t d, HugeInteger& r)
{
    uint64_t n = a.significantLength();
    if (n == 0)
        return oneLimb(0, 0);
    HugeInteger q = block(n);
    uint64_t rem = limbDiv1(q.limbs(), a.limbs(), n, d);
    r = oneLimb(rem, 0);
    return q;
}

HugeInteger HugeInteger::divWord(const HugeInteger& a, uint64_t d)
{
    uint64_t n = a.significantLength();
    if (n == 0)
        return oneLimb(0, 0);
    HugeInteger q = block(n);
    limbDiv1(q.limbs(), a.limbs(), n, d);
    return q;
}

void HugeInteger::quotRem(const HugeInteger& a, const HugeInteger& b, HugeInteger& q, HugeInteger& r)
{
    bool sa = a.isNegative(), sb = b.isNegative();
    HugeInteger rr;
    HugeInteger qq = divideMagnitudes(a, b, &rr);
    qq.setSign(sa != sb);
    rr.setSign(sa);
    q = std::move(qq);
    r = std::move(rr);
}

void HugeInteger::quot(const HugeInteger& a, const HugeInteger& b, HugeInteger& q)
{
    bool sa = a.isNegative(), sb = b.isNegative();
    HugeInteger qq = divideMagnitudes(a, b, nullptr);
    qq.setSign(sa != sb);
    q = std::move(qq);
}

void HugeInteger::quotRem(const HugeInteger& a, int64_t v, HugeInteger& q, HugeInteger& r)
{
    if (v == 0)
        divByZero();
    if (a.isZero()) {
        q = oneLimb(0, 0);
        r = oneLimb(0, 0);
        return;
    }
    bool sa = a.isNegative();
    HugeInteger rr;
    HugeInteger qq = divModWord(a, magnitude64(v), rr);
    qq.setSign(sa != (v < 0));
    rr.setSign(sa);
    q = std::move(qq);
    r = std::move(rr);
}

void HugeInteger::quot(const HugeInteger& a, int64_t v, HugeInteger& q)
{
    if (v == 0)
        divByZero();
    if (a.isZero()) {
        q = oneLimb(0, 0);
        return;
    }
    bool sa = a.isNegative();
    HugeInteger qq = divWord(a, magnitude64(v));
    qq.setSign(sa != (v < 0));
    q = std::move(qq);
}

HugeInteger HugeInteger::operator*(const HugeInteger& b) const
{
    return mul(*this, b);
}

HugeInteger HugeInteger::operator/(const HugeInteger& b) const
{
    HugeInteger q;
    quot(*this, b, q);
    return q;
}

HugeInteger HugeInteger::operator%(const HugeInteger& b) const
{
    HugeInteger q, r;
    quotRem(*this, b, q, r);
    return r;
}

HugeInteger HugeInteger::operator/(int64_t v) const
{
    HugeInteger q;
    quot(*this, v, q);
    return q;
}

HugeInteger HugeInteger::operator%(int64_t v) const
{
    HugeInteger q, r;
    quotRem(*this, v, q, r);
    return r;
}

}  // namespace huge

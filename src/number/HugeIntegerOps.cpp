// HugeInteger operators: sums and differences, increment and decrement,
// negation, bitwise operators, shifts and comparisons. Signs and magnitudes
// are handled apart: the magnitudes go through the limb kernels.

#include "HugeInteger.h"

#include <memory>

#include "HugeKernels.h"

namespace huge {

namespace {

const uint64_t kZeroLimb = 0;

inline uint64_t magnitude64(int64_t v) noexcept
{
    return v < 0 ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// A magnitude view: never empty, so the kernels always get a length >= 1.
struct Mag
{
    const uint64_t* p;
    uint64_t n;
    uint8_t sign;
};

inline Mag magOf(const HugeInteger& a) noexcept
{
    if (a.size() == 0)
        return Mag{&kZeroLimb, 1, a.signByte()};
    return Mag{a.limbs(), a.size(), a.signByte()};
}

inline HugeInteger block(uint64_t n)
{
    HugeInteger r;
    r.resize(n, false);
    return r;
}

// Sum (negateB false) or difference (negateB true) of two signed magnitudes
// into a fresh integer of max(count) limbs, one more on a carry.
HugeInteger addSigned(const Mag& a, const Mag& b, uint64_t n, bool negateB)
{
    uint8_t sb = negateB ? (b.sign ? 0 : 1) : (b.sign ? 1 : 0);
    uint8_t sa = a.sign ? 1 : 0;
    HugeInteger r = block(n);
    uint64_t* d = r.limbs();
    if (sa == sb) {
        uint64_t carry = limbAdd(d, a.p, a.n, b.p, b.n);
        r.setSignByte(sa);
        r.addCarry(carry);
    } else if (!negateB) {
        // Sum with different signs: the negative one is subtracted.
        if (sa) {
            uint64_t lt = limbSub(d, b.p, b.n, a.p, a.n);  // |b| < |a| -> negative
            r.setSignByte(lt ? 1 : 0);
        } else {
            uint64_t lt = limbSub(d, a.p, a.n, b.p, b.n);
            r.setSignByte(lt ? 1 : 0);
        }
    } else {
        // Difference with equal sign bytes: |a| - |b|, the borrow flips a's sign.
        uint64_t lt = limbSub(d, a.p, a.n, b.p, b.n);
        r.setSignByte(static_cast<uint8_t>(sa ^ (lt ? 1 : 0)));
    }
    return r;
}

// Three-way comparison of two sign-magnitude values (sign bytes first; a
// zero magnitude is zero whatever its sign byte says).
int compareSigned(uint8_t sa, const uint64_t* a, uint64_t na, uint8_t sb, const uint64_t* b, uint64_t nb) noexcept
{
    sa = sa ? 1 : 0;
    sb = sb ? 1 : 0;
    if (sa != sb) {
        if (limbIsZero(a, na) && limbIsZero(b, nb))
            return 0;
        return sa ? -1 : 1;
    }
    int c = limbCompareInt(a, na, b, nb);
    return sa ? -c : c;
}

int compareWith(const HugeInteger& a, const HugeInteger& b) noexcept
{
    // A null operand reads as a positive zero.
    Mag x = magOf(a), y = magOf(b);
    return compareSigned(x.sign, x.p, x.n, y.sign, y.p, y.n);
}

int compareWith(const HugeInteger& a, int64_t v) noexcept
{
    if (a.isNull())
        return v < 0 ? 1 : (v > 0 ? -1 : 0);
    Mag x = magOf(a);
    uint64_t m = magnitude64(v);
    return compareSigned(x.sign, x.p, x.n, v < 0 ? 1 : 0, &m, 1);
}

}  // namespace

// ---- sums and differences ----------------------------------------------------

HugeInteger HugeInteger::operator+(const HugeInteger& b) const
{
    uint64_t n = size() > b.size() ? size() : b.size();
    if (n == 0)
        return HugeInteger();
    return addSigned(magOf(*this), magOf(b), n, false);
}

HugeInteger HugeInteger::operator-(const HugeInteger& b) const
{
    uint64_t n = size() > b.size() ? size() : b.size();
    if (n == 0)
        return HugeInteger();
    return addSigned(magOf(*this), magOf(b), n, true);
}

HugeInteger HugeInteger::operator+(int64_t v) const
{
    if (size() == 0)
        return HugeInteger(v, 1);
    uint64_t m = magnitude64(v);
    return addSigned(magOf(*this), Mag{&m, 1, static_cast<uint8_t>(v < 0)}, size(), false);
}

HugeInteger HugeInteger::operator-(int64_t v) const
{
    if (size() == 0) {
        HugeInteger r(v, 1);
        r.setSignByte(v > 0 ? 1 : 0);
        return r;
    }
    uint64_t m = magnitude64(v);
    return addSigned(magOf(*this), Mag{&m, 1, static_cast<uint8_t>(v < 0)}, size(), true);
}

HugeInteger HugeInteger::operator-() const
{
    HugeInteger r(*this);
    r.negate();
    return r;
}

HugeInteger HugeInteger::operator*(int64_t v) const
{
    if (isNull())
        return HugeInteger(0, 1);
    uint64_t n = significantLength();
    uint64_t k = magnitude64(v);
    if (n + 1 >= kHugeLimbLimit && k)
        return mul(*this, v);  // kept one limb shorter where the product allows
    HugeInteger r = block(n + 1 < kHugeLimbLimit ? n + 1 : n);
    limbZero(r.limbs(), r.size());
    if (n && k)
        r.limbs()[n] = limbAddMul1(r.limbs(), m_limbs, n, k);
    r.setSignByte(static_cast<uint8_t>((isNegative() ? 1 : 0) ^ (v < 0 ? 1 : 0)));
    return r;
}

// In-place sum (negateB false) or difference of a and a signed magnitude.
static void addInPlace(HugeInteger& a, const Mag& b, uint64_t nb, bool negateB)
{
    // Written in place: a block other values share is copied first.
    a.unshare();
    if (a.size() < nb)
        a.grow(nb);
    if (a.size() == 0)
        return;  // both zero without blocks
    uint8_t sa = a.isNegative() ? 1 : 0;
    uint8_t sb = negateB ? (b.sign ? 0 : 1) : (b.sign ? 1 : 0);
    uint64_t na = a.size();
    uint64_t* p = a.limbs();
    if (sa == sb) {
        if (na + 1 >= kHugeLimbLimit) {
            // A carry would need a block the pool refuses: find out before
            // writing, so that the error leaves a unchanged.
            std::unique_ptr<uint64_t[]> t(new uint64_t[na]);
            if (limbAdd(t.get(), p, na, b.p, b.n))
                a.addCarry(1);  // throws the size error
            limbCopy(p, t.get(), na);
            return;
        }
        uint64_t carry = limbAddTo(p, na, b.p, b.n);
        a.addCarry(carry);
        return;
    }
    if (!negateB) {
        if (sa) {
            uint64_t lt = limbSub(p, b.p, b.n, p, na);
            a.setSignByte(lt ? 1 : 0);
        } else {
            uint64_t lt = limbSubFrom(p, na, b.p, b.n);
            a.setSignByte(lt ? 1 : 0);
        }
    } else {
        uint64_t lt = limbSubFrom(p, na, b.p, b.n);
        a.setSignByte(static_cast<uint8_t>(sa ^ (lt ? 1 : 0)));
    }
}

HugeInteger& HugeInteger::operator+=(const HugeInteger& b)
{
    if (this == &b) {
        HugeInteger c(b);
        addInPlace(*this, magOf(c), c.size(), false);
        return *this;
    }
    addInPlace(*this, magOf(b), b.size(), false);
    return *this;
}

HugeInteger& HugeInteger::operator-=(const HugeInteger& b)
{
    if (this == &b) {
        HugeInteger c(b);
        addInPlace(*this, magOf(c), c.size(), true);
        return *this;
    }
    addInPlace(*this, magOf(b), b.size(), true);
    return *this;
}

HugeInteger& HugeInteger::operator+=(int64_t v)
{
    if (isNull())
        return *this = v;
    uint64_t m = magnitude64(v);
    addInPlace(*this, Mag{&m, 1, static_cast<uint8_t>(v < 0)}, 1, false);
    return *this;
}

HugeInteger& HugeInteger::operator-=(int64_t v)
{
    if (isNull()) {
        *this = v;
        setSignByte(v > 0 ? 1 : 0);
        return *this;
    }
    uint64_t m = magnitude64(v);
    addInPlace(*this, Mag{&m, 1, static_cast<uint8_t>(v < 0)}, 1, true);
    return *this;
}

HugeInteger& HugeInteger::operator*=(const HugeInteger& b) { return *this = mul(*this, b); }
HugeInteger& HugeInteger::operator*=(int64_t v) { return *this = *this * v; }
HugeInteger& HugeInteger::operator/=(const HugeInteger& b) { return *this = *this / b; }
HugeInteger& HugeInteger::operator%=(const HugeInteger& b) { return *this = *this % b; }
HugeInteger& HugeInteger::operator/=(int64_t v) { return *this = *this / v; }
HugeInteger& HugeInteger::operator%=(int64_t v) { return *this = *this % v; }

// ---- increment and decrement ---------------------------------------------------

HugeInteger& HugeInteger::operator++()
{
    unshare();
    if (size() == 0) {
        uint8_t s = signByte();
        *this = 1;
        setSignByte(s);
        return *this;
    }
    if (limbIsAllOnes(m_limbs, size())) {
        // The carry goes into a new top limb.
        addCarry(1);
        limbZero(m_limbs, size() - 1);
        return *this;
    }
    limbInc(m_limbs, size());
    return *this;
}

HugeInteger HugeInteger::operator++(int)
{
    HugeInteger old(*this);
    ++*this;
    return old;
}

HugeInteger& HugeInteger::operator--()
{
    unshare();
    if (isZero()) {
        // Zero less one is -1, whichever sign the zero had.
        if (size() == 0)
            *this = 1;
        else
            m_limbs[0] = 1;
        setSignByte(1);
        return *this;
    }
    limbDec(m_limbs, size());
    return *this;
}

HugeInteger HugeInteger::operator--(int)
{
    HugeInteger old(*this);
    --*this;
    return old;
}

// ---- bitwise ----------------------------------------------------------------

namespace {

typedef void (*BitKernel)(uint64_t*, const uint64_t*, uint64_t, const uint64_t*, uint64_t);

enum class BitOp { Or, And, Xor };

// An operand as the bit operations see it: its significant limbs (at least
// one), so that zero limbs at the top, which shifts, products and
// differences leave, change nothing.
inline Mag bitOperand(const HugeInteger& a) noexcept
{
    const uint64_t n = a.significantLength();
    return n ? Mag{a.limbs(), n, a.signByte()} : Mag{&kZeroLimb, 1, 0};
}

inline bool negativeValue(const HugeInteger& a) noexcept { return a.isNegative() && !a.isZero(); }

// Two non-negative operands combine as the values they are: the shorter one
// is zero-extended. Where an operand is negative the shorter one is widened
// by its top bit, as the sign-magnitude operators always did. Or and and give
// a non-negative result; xor keeps the sign of the longer operand (the left
// one when both are as long), so that swapping the operands changes nothing
// that the lengths decide.
HugeInteger bitwise(const HugeInteger& a, const HugeInteger& b, BitOp op, BitKernel kernel)
{
    const Mag x = bitOperand(a), y = bitOperand(b);
    const bool leftLonger = x.n >= y.n;
    const Mag& hi = leftLonger ? x : y;
    const Mag& lo = leftLonger ? y : x;
    const bool negative = negativeValue(a) || negativeValue(b);
    if (!negative) {
        const uint64_t n = op == BitOp::And ? lo.n : hi.n;
        HugeInteger r = block(n);
        kernel(r.limbs(), hi.p, lo.n, lo.p, lo.n);
        if (n > lo.n)
            limbCopy(r.limbs() + lo.n, hi.p + lo.n, n - lo.n);
        return r;
    }
    HugeInteger r = block(hi.n);
    kernel(r.limbs(), hi.p, hi.n, lo.p, lo.n);
    if (op == BitOp::Xor)
        r.setSignByte(negativeValue(leftLonger ? a : b) ? 1 : 0);
    return r;
}

}  // namespace

HugeInteger HugeInteger::operator|(const HugeInteger& b) const { return bitwise(*this, b, BitOp::Or, limbOr); }
HugeInteger HugeInteger::operator&(const HugeInteger& b) const { return bitwise(*this, b, BitOp::And, limbAnd); }
HugeInteger HugeInteger::operator^(const HugeInteger& b) const { return bitwise(*this, b, BitOp::Xor, limbXor); }

HugeInteger& HugeInteger::operator^=(const HugeInteger& b)
{
    HugeInteger r = *this ^ b;
    swap(r);
    return *this;
}

HugeInteger& HugeInteger::operator|=(const HugeInteger& b)
{
    HugeInteger r = *this | b;
    swap(r);
    return *this;
}

HugeInteger& HugeInteger::operator&=(const HugeInteger& b)
{
    HugeInteger r = *this & b;
    swap(r);
    return *this;
}

// The complement within the limbs the value occupies (one for zero), so that
// equal values have equal complements whatever limb counts they were held in.
// A zero that kept a minus sign (-5 % 5) is zero: its complement is ~0's.
HugeInteger HugeInteger::operator~() const
{
    HugeInteger r;
    if (isNull())
        return r;
    const Mag x = bitOperand(*this);
    r = block(x.n);
    limbNot(r.limbs(), x.p, x.n);
    r.setSignByte(x.sign ? 1 : 0);
    return r;
}

// ---- shifts ------------------------------------------------------------------

namespace {

// A negative count below 64 is taken modulo 64 like any small count.
inline uint64_t shiftCount(int s) noexcept
{
    return s < 0 ? static_cast<uint64_t>(s & 63) : static_cast<uint64_t>(s);
}

HugeInteger shiftedLeft(const HugeInteger& a, uint64_t s)
{
    if (a.isNull())
        return HugeInteger();
    uint64_t n = a.size();
    uint64_t bits = static_cast<uint64_t>(a.bitLength());
    uint64_t need = bits ? (bits + s + 63) / 64 : 0;
    if (need < n)
        need = n;
    HugeInteger r = block(need);
    if (need == 0) {
        r.setSignByte(a.signByte());
        return r;
    }
    limbCopyZeroExtend(r.limbs(), need, a.limbs(), n);
    if (bits)
        limbShl(r.limbs(), need, s);
    r.setSignByte(a.isNegative() ? 1 : 0);
    return r;
}

HugeInteger shiftedRight(const HugeInteger& a, uint64_t s)
{
    HugeInteger r(a);
    r.shiftRight(s);
    return r;
}

}  // namespace

HugeInteger HugeInteger::operator<<(int s) const { return shiftedLeft(*this, shiftCount(s)); }
HugeInteger HugeInteger::operator>>(int s) const { return shiftedRight(*this, shiftCount(s)); }
HugeInteger HugeInteger::operator<<(uint64_t s) const { return shiftedLeft(*this, s); }
HugeInteger HugeInteger::operator>>(uint64_t s) const { return shiftedRight(*this, s); }

HugeInteger& HugeInteger::operator<<=(int s)
{
    uint64_t c = shiftCount(s);
    uint64_t bits = static_cast<uint64_t>(bitLength());
    if (bits && (bits + c + 63) / 64 > size())
        *this = shiftedLeft(*this, c);
    else
        shiftLeft(c);
    return *this;
}

HugeInteger& HugeInteger::operator>>=(int s)
{
    shiftRight(shiftCount(s));
    return *this;
}

// ---- comparisons ----------------------------------------------------------------

bool HugeInteger::operator==(const HugeInteger& b) const noexcept
{
    if (isNull())
        return b.isZero();
    if (b.isNull())
        return isZero();
    if ((signByte() != 0) != (b.signByte() != 0))
        return isZero() && b.isZero();  // a negative zero is zero
    return limbCompareInt(m_limbs, size(), b.m_limbs, b.size()) == 0;
}

bool HugeInteger::operator==(int64_t v) const noexcept
{
    if (isNull())
        return v == 0;
    return compareWith(*this, v) == 0;
}

bool HugeInteger::operator>(const HugeInteger& b) const noexcept { return compareWith(*this, b) > 0; }
bool HugeInteger::operator>=(const HugeInteger& b) const noexcept { return compareWith(*this, b) >= 0; }
bool HugeInteger::operator<(const HugeInteger& b) const noexcept { return compareWith(*this, b) < 0; }
bool HugeInteger::operator<=(const HugeInteger& b) const noexcept { return compareWith(*this, b) <= 0; }
bool HugeInteger::operator>(int64_t v) const noexcept { return compareWith(*this, v) > 0; }
bool HugeInteger::operator>=(int64_t v) const noexcept { return compareWith(*this, v) >= 0; }
bool HugeInteger::operator<(int64_t v) const noexcept { return compareWith(*this, v) < 0; }
bool HugeInteger::operator<=(int64_t v) const noexcept { return compareWith(*this, v) <= 0; }

}  // namespace huge

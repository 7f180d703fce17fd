// Modular integers with a shared modulus.

#include "HugeMod.h"

#include "HugeNumberTheory.h"
#include "XFormatRule.h"

#include <cstdio>
#include <stdexcept>

namespace huge {

// ---------------------------------------------------------------------------
// Construction

HugeMod::HugeMod(const HugeInteger& v, const Modulus& m) : m_value(v), m_modulus(m)
{
    // Runs last because it needs both members in place. With a null m it returns at once and v is
    // kept whole, sign included.
    normalize();
}

HugeMod::HugeMod(const HugeInteger& v, const HugeInteger& m)
    : m_value(v), m_modulus(std::make_shared<HugeInteger>(m))
{
    // The modulus is a fresh copy that no other value shares yet, so its sign can be cleared in
    // place. With m = -7 the stored modulus is 7.
    m_modulus->setSign(false);
    normalize();
}

HugeMod::HugeMod(HugeInteger&& v, const Modulus& m) : m_value(std::move(v)), m_modulus(m)
{
    normalize();
}

// The source already keeps its value in range, so nothing is reduced here. Both objects then point
// at the same modulus.
HugeMod::HugeMod(const HugeMod& other) : m_value(other.m_value), m_modulus(other.m_modulus)
{
}

HugeMod::HugeMod(HugeMod&& other) : m_value(std::move(other.m_value)), m_modulus(std::move(other.m_modulus))
{
    // A reduced value leaves normalize at its range test without a division. The moved-from object
    // has lost its modulus pointer and counts as having none.
    normalize();
}

HugeMod& HugeMod::operator=(const HugeMod& other)
{
    if (this != &other) {
        m_value = other.m_value;
        m_modulus = other.m_modulus;
    }
    return *this;
}

HugeMod& HugeMod::operator=(HugeMod&& other) noexcept
{
    m_value = std::move(other.m_value);
    m_modulus = std::move(other.m_modulus);
    return *this;
}

HugeMod& HugeMod::operator=(const HugeInteger& v)
{
    // The reduction runs in a temporary, so if it throws, this object keeps its old value. The own
    // modulus stays in either case.
    HugeMod r(v, m_modulus);
    m_value = std::move(r.m_value);
    return *this;
}

HugeMod& HugeMod::operator=(HugeInteger&& v)
{
    HugeMod r(std::move(v), m_modulus);
    m_value = std::move(r.m_value);
    return *this;
}

// ---------------------------------------------------------------------------
// Modulus choice

HugeMod::Modulus HugeMod::commonModulus(const Modulus& a, const Modulus& b)
{
    // Two null pointers give null, the plain integer case. With 6 modulo 7 plus 3 modulo 5 the
    // modulus is 5, and the sum 9 becomes 4.
    if (!a)
        return b;
    if (!b)
        return a;
    return *a <= *b ? a : b;
}

void HugeMod::normalize()
{
    if (!m_modulus)
        return;
    // Residues modulo -m are those modulo m: the value lies in [0, |m|), and
    // the shared modulus is replaced by its magnitude so that comparisons
    // and the powers and inverses see a positive modulus.
    if (m_modulus->isNegative()) {
        // The sign is changed on a copy because other values may point at the same modulus object
        // and would see it change under them.
        HugeInteger magnitude = *m_modulus;
        magnitude.setSign(false);
        m_modulus = std::make_shared<HugeInteger>(std::move(magnitude));
    }
    const HugeInteger& m = *m_modulus;
    // A value already in range skips the division. A zero modulus can't leave here, since no
    // non-negative value is below 0, so it always reaches the division and its error.
    if (!m_value.isNegative() && m_value < m)
        return;
    HugeInteger r = m_value % m;  // "div with zero" for a zero modulus
    // The remainder takes the dividend's sign: -10 modulo 7 leaves -3, and adding 7 gives 4.
    if (r.isNegative()) {
        // A remainder of zero may carry the dividend's minus sign; it is 0,
        // not m.
        if (r.isZero())
            r.setSign(false);
        else
            r += m;
    }
    m_value = std::move(r);
}

void HugeMod::adoptModulus(const HugeMod& other)
{
    // Only the pointer changes; the value may now lie above the new modulus. Callers must follow
    // with an assignment that reduces, as the compound operators do.
    if (other.m_modulus && (!m_modulus || *other.m_modulus < *m_modulus))
        m_modulus = other.m_modulus;
}

// ---------------------------------------------------------------------------
// Arithmetic

namespace {

// v(), reduced by m. Under a modulus the integer result is a working value:
// the product of two residues of a modulus above half the size limit passes
// the limit, the residue does not. Without a modulus it is the result.
template <class F>
HugeMod reducedBy(const HugeMod::Modulus& m, F&& v)
{
    // No working scope is opened here, so an oversized plain result still fails with the normal
    // size limit.
    if (!m)
        return HugeMod(v(), m);
    // The lambda bounds the working scope: v() and the reduction run inside it, and it is closed
    // before the copy below takes its block. Two residues of 12000 limbs may need a 24000-limb
    // product, over the normal limit but within the working one.
    HugeMod r = [&] {
        const HugeWorkLimbs work;
        return HugeMod(v(), m);
    }();
    // The test looks at the block's limb count, not at the size of the number. A product already
    // below m is not divided and can still sit in its wide block.
    if (r.value().size() >= kHugeLimbLimit)
        return HugeMod(r.value().trimmedCopy(), m);  // a residue held in a working block
    return r;
}

}  // namespace

HugeMod HugeMod::operator+(const HugeMod& b) const
{
    return HugeMod(m_value + b.m_value, commonModulus(m_modulus, b.m_modulus));
}

HugeMod HugeMod::operator-(const HugeMod& b) const
{
    // The difference may be negative; the constructor brings it back into range. Modulo 7, 2 - 5
    // is -3 and becomes 4.
    return HugeMod(m_value - b.m_value, commonModulus(m_modulus, b.m_modulus));
}

HugeMod HugeMod::operator*(const HugeMod& b) const
{
    return reducedBy(commonModulus(m_modulus, b.m_modulus), [&] { return m_value * b.m_value; });
}

HugeMod HugeMod::operator/(const HugeMod& b) const
{
    Modulus m = commonModulus(m_modulus, b.m_modulus);
    if (!m)
        return HugeMod(m_value / b.m_value, m);
    // The inverse is taken under the common modulus, which may be smaller than b's own. Modulo 7,
    // 3 / 5 is 3 * 3 = 9, so 2, and 2 * 5 gives 3 again.
    return reducedBy(m, [&] { return m_value * b.m_value.modInverse(*m); });
}

HugeMod HugeMod::operator+(const HugeInteger& b) const
{
    return HugeMod(m_value + b, m_modulus);
}

HugeMod HugeMod::operator-(const HugeInteger& b) const
{
    return HugeMod(m_value - b, m_modulus);
}

HugeMod HugeMod::operator*(const HugeInteger& b) const
{
    return reducedBy(m_modulus, [&] { return m_value * b; });
}

HugeMod HugeMod::operator/(const HugeInteger& b) const
{
    if (!m_modulus)
        return HugeMod(m_value / b, m_modulus);
    return reducedBy(m_modulus, [&] { return m_value * b.modInverse(*m_modulus); });
}

HugeMod HugeMod::operator-() const
{
    if (!m_modulus)
        return HugeMod(-m_value, m_modulus);
    // For a zero value this yields m itself, which the constructor reduces to 0.
    return HugeMod(*m_modulus - m_value, m_modulus);
}

HugeMod HugeMod::operator<<(uint32_t n) const
{
    return reducedBy(m_modulus, [&] { return (m_value * HugeInteger(1, 1)) << static_cast<uint64_t>(n); });
}

HugeMod HugeMod::operator>>(uint32_t n) const
{
    // This shifts the stored residue as an integer and is not a division by 2^n modulo m. Modulo
    // 7, 5 >> 1 is 2, while 5 / 2 is 6.
    return reducedBy(m_modulus, [&] { return (m_value * HugeInteger(1, 1)) >> static_cast<uint64_t>(n); });
}

HugeMod HugeMod::pow(const HugeMod& e) const
{
    // The base's modulus wins even when the exponent's is smaller, whereas powAssign with a
    // HugeMod adopts the smaller one.
    const Modulus& m = m_modulus ? m_modulus : e.m_modulus;
    if (!m)
        return HugeMod(huge::pow(m_value, e.m_value), m);
    return HugeMod(m_value.powMod(e.m_value, *m), m);
}

HugeMod HugeMod::pow(const HugeInteger& e) const
{
    if (!m_modulus)
        return HugeMod(huge::pow(m_value, e), m_modulus);
    if (!e.isNegative())
        return HugeMod(m_value.powMod(e, *m_modulus), m_modulus);
    // The power is taken with the positive exponent and then inverted, which throws if the two are
    // not coprime. Modulo 7, 3^-2 goes through 3^2 = 2 to its inverse 4.
    return HugeMod(m_value.powMod(-e, *m_modulus).modInverse(*m_modulus), m_modulus);
}

HugeMod HugeMod::inverse() const
{
    // Unlike division, there is no integer fallback here, so a missing modulus is an error.
    if (!m_modulus)
        throw std::runtime_error("Modular inverse needs a modulus");
    return HugeMod(m_value.modInverse(*m_modulus), m_modulus);
}

HugeMod HugeMod::sqrt() const
{
    if (!m_modulus)
        return HugeMod(m_value.sqrt(), m_modulus);
    return HugeMod(m_value.sqrtMod(*m_modulus), m_modulus);
}

bool HugeMod::isSquare() const
{
    // Without a modulus even a perfect square such as 9 gives false.
    return m_modulus ? m_value.canSqrtMod(*m_modulus) : false;
}

HugeMod& HugeMod::operator+=(const HugeMod& b)
{
    // The modulus must be settled first, as the next line reduces by it. For 6 modulo 7 plus 1
    // modulo 5, the raw sum 7 becomes 2 modulo 5.
    adoptModulus(b);
    *this = HugeMod(m_value + b.m_value, m_modulus);
    return *this;
}

HugeMod& HugeMod::operator-=(const HugeMod& b)
{
    adoptModulus(b);
    *this = HugeMod(m_value - b.m_value, m_modulus);
    return *this;
}

HugeMod& HugeMod::operator*=(const HugeMod& b)
{
    adoptModulus(b);
    *this = reducedBy(m_modulus, [&] { return m_value * b.m_value; });
    return *this;
}

HugeMod& HugeMod::operator/=(const HugeMod& b)
{
    adoptModulus(b);
    // The integer overload divides by the modulus just adopted, so b's value is inverted under
    // that one.
    return *this /= b.m_value;
}

HugeMod& HugeMod::powAssign(const HugeMod& e)
{
    adoptModulus(e);
    if (!m_modulus)
        *this = HugeMod(huge::pow(m_value, e.m_value), m_modulus);
    else
        *this = HugeMod(m_value.powMod(e.m_value, *m_modulus), m_modulus);
    return *this;
}

HugeMod& HugeMod::operator+=(const HugeInteger& b)
{
    // The sum is complete before the assignment, so b may be this object's own value, and a throw
    // leaves the object unchanged.
    return *this = *this + b;
}

HugeMod& HugeMod::operator-=(const HugeInteger& b)
{
    return *this = *this - b;
}

HugeMod& HugeMod::operator*=(const HugeInteger& b)
{
    return *this = *this * b;
}

HugeMod& HugeMod::operator/=(const HugeInteger& b)
{
    return *this = *this / b;
}

HugeMod& HugeMod::powAssign(const HugeInteger& e)
{
    // Exponents are not residues of the modulus: 3^8 is 2 modulo 7, not 3^1.
    // The power takes the exponent whole, a negative one giving the inverse.
    return *this = pow(e);
}

HugeMod& HugeMod::operator<<=(uint32_t n)
{
    return *this = *this << n;
}

HugeMod& HugeMod::operator>>=(uint32_t n)
{
    return *this = *this >> n;
}

HugeMod pow(const HugeMod& base, const HugeMod& e)
{
    return base.pow(e);
}

HugeMod pow(const HugeMod& base, const HugeInteger& e)
{
    return base.pow(e);
}

HugeMod operator+(const HugeInteger& a, const HugeMod& b)
{
    // The integer is wrapped with b's modulus object, so both sides agree and the result shares
    // it. If b has none, this is plain integer addition.
    return HugeMod(a, b.modulus()) + b;
}

HugeMod operator-(const HugeInteger& a, const HugeMod& b)
{
    return HugeMod(a, b.modulus()) - b;
}

HugeMod operator*(const HugeInteger& a, const HugeMod& b)
{
    return HugeMod(a, b.modulus()) * b;
}

HugeMod operator/(const HugeInteger& a, const HugeMod& b)
{
    return HugeMod(a, b.modulus()) / b;
}

// ---------------------------------------------------------------------------
// Text

template <class F>
std::string HugeMod::withModulusText(const XFormatRule& rule, F text) const
{
    // One formatter writes both value and modulus, so they appear in the same base. With the flag
    // set, 2 modulo 7 reads "2 (mod 7)" in decimal, and a missing modulus shows as 0.
    std::string out = text(m_value);
    if (rule.mod) {
        out += " (mod ";
        out += m_modulus ? text(*m_modulus) : std::string("0");
        out += ")";
    }
    return out;
}

std::string HugeMod::toString(const XFormatRule& rule) const
{
    switch (rule.radix) {
    case 2:
        return toBinString(rule);
    case 8:
        return toOctString(rule);
    case 16:
        return toHexString(rule);
    default:
        return toDecString(rule);
    }
}

std::string HugeMod::toDecString(const XFormatRule& rule) const
{
    return withModulusText(rule, [&rule](const HugeInteger& v) { return v.toDecString(rule); });
}

std::string HugeMod::toHexString(const XFormatRule& rule) const
{
    return withModulusText(rule, [&rule](const HugeInteger& v) { return v.toHexString(rule, 0); });
}

std::string HugeMod::toOctString(const XFormatRule& rule) const
{
    return withModulusText(rule, [&rule](const HugeInteger& v) { return v.toOctString(rule, 0); });
}

std::string HugeMod::toBinString(const XFormatRule& rule) const
{
    return withModulusText(rule, [&rule](const HugeInteger& v) { return v.toBinString(rule, 0); });
}

std::string HugeMod::toBase58String(const XFormatRule& rule) const
{
    return withModulusText(rule, [&rule](const HugeInteger& v) { return v.toBase58String(rule); });
}

std::string HugeMod::toBase64String(const XFormatRule& rule) const
{
    return withModulusText(rule, [&rule](const HugeInteger& v) { return v.toBase64String(rule); });
}

void HugeMod::print() const
{
    // Only the value is written, with neither the modulus nor a line break after it.
    std::string text = m_value.toDecString(defaultFormatRule2);
    std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace huge

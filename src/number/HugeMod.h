#pragma once
// An integer with an optional modulus shared between values.
//
// With a modulus m the value is kept in [0, m) after every construction and
// every operation, and the arithmetic is modular: products and powers are
// reduced, division multiplies by the modular inverse. Every result refers to
// the modulus object of the operand it took the modulus from, so values
// derived from one another share a single copy. Without a modulus a HugeMod
// computes exactly as a plain HugeInteger. Comparisons look at the values
// only.

#include <cstdint>
#include <memory>
#include <string>

#include "HugeInteger.h"

namespace huge {

struct XFormatRule;

class HugeMod
{
public:
    typedef std::shared_ptr<HugeInteger> Modulus;

    // ---- construction ----------------------------------------------------
    HugeMod() = default;
    // v reduced by the shared modulus m (none when m is null).
    HugeMod(const HugeInteger& v, const Modulus& m);
    // v reduced by a new shared copy of m; a zero m fails with "div with zero".
    HugeMod(const HugeInteger& v, const HugeInteger& m);
    // Takes v over and reduces it.
    HugeMod(HugeInteger&& v, const Modulus& m);
    HugeMod(const HugeMod& other);
    HugeMod(HugeMod&& other);
    ~HugeMod() = default;

    HugeMod& operator=(const HugeMod& other);
    HugeMod& operator=(HugeMod&& other) noexcept;
    // The value of an integer, reduced by the own modulus.
    HugeMod& operator=(const HugeInteger& v);
    HugeMod& operator=(HugeInteger&& v);

    // ---- access ------------------------------------------------------------
    const HugeInteger& value() const noexcept { return m_value; }
    const Modulus& modulus() const noexcept { return m_modulus; }
    bool hasModulus() const noexcept { return m_modulus != nullptr; }
    bool isNull() const noexcept { return m_value.isNull(); }
    bool isZero() const noexcept { return m_value.isZero(); }
    // A value of v sharing this value's modulus.
    HugeMod withModulus(const HugeInteger& v) const { return HugeMod(v, m_modulus); }

    // ---- modulus choice ----------------------------------------------------
    // The modulus of a binary operation: the one that is set; of two, the
    // smaller (the left one on a tie).
    static Modulus commonModulus(const Modulus& a, const Modulus& b);
    // Reduces the value into [0, m); nothing without a modulus.
    void normalize();
    // Takes other's modulus when it has one and this has none or a larger one.
    void adoptModulus(const HugeMod& other);

    // ---- arithmetic --------------------------------------------------------
    HugeMod operator+(const HugeMod& b) const;
    HugeMod operator-(const HugeMod& b) const;
    HugeMod operator*(const HugeMod& b) const;
    // With a modulus: times the modular inverse of b (an error when b has
    // none); without: the truncating integer quotient.
    HugeMod operator/(const HugeMod& b) const;
    HugeMod operator+(const HugeInteger& b) const;
    HugeMod operator-(const HugeInteger& b) const;
    HugeMod operator*(const HugeInteger& b) const;
    HugeMod operator/(const HugeInteger& b) const;
    HugeMod operator-() const;
    HugeMod operator<<(uint32_t n) const;
    HugeMod operator>>(uint32_t n) const;

    // The base's modulus when set, else the exponent's.
    HugeMod pow(const HugeMod& e) const;
    // The own modulus; a negative e gives the inverse of the power.
    HugeMod pow(const HugeInteger& e) const;
    // The modular inverse; an error without a modulus or without an inverse.
    HugeMod inverse() const;
    // With a modulus: a square root modulo the (prime) modulus, or 0 when there
    // is none; without: the integer square root.
    HugeMod sqrt() const;
    // With a modulus: whether the value is a quadratic residue; without: false.
    bool isSquare() const;

    HugeMod& operator+=(const HugeMod& b);
    HugeMod& operator-=(const HugeMod& b);
    HugeMod& operator*=(const HugeMod& b);
    HugeMod& operator/=(const HugeMod& b);
    HugeMod& powAssign(const HugeMod& e);
    HugeMod& operator+=(const HugeInteger& b);
    HugeMod& operator-=(const HugeInteger& b);
    HugeMod& operator*=(const HugeInteger& b);
    HugeMod& operator/=(const HugeInteger& b);
    // The same as pow(e).
    HugeMod& powAssign(const HugeInteger& e);
    HugeMod& operator<<=(uint32_t n);
    HugeMod& operator>>=(uint32_t n);

    // ---- comparisons of the values ----------------------------------------
    bool operator==(const HugeMod& b) const noexcept { return m_value == b.m_value; }
    bool operator!=(const HugeMod& b) const noexcept { return m_value != b.m_value; }
    bool operator>(const HugeMod& b) const noexcept { return m_value > b.m_value; }
    bool operator>=(const HugeMod& b) const noexcept { return m_value >= b.m_value; }
    bool operator<(const HugeMod& b) const noexcept { return m_value < b.m_value; }
    bool operator<=(const HugeMod& b) const noexcept { return m_value <= b.m_value; }
    bool operator==(const HugeInteger& b) const noexcept { return m_value == b; }
    bool operator!=(const HugeInteger& b) const noexcept { return m_value != b; }
    bool operator>(const HugeInteger& b) const noexcept { return m_value > b; }
    bool operator>=(const HugeInteger& b) const noexcept { return m_value >= b; }
    bool operator<(const HugeInteger& b) const noexcept { return m_value < b; }
    bool operator<=(const HugeInteger& b) const noexcept { return m_value <= b; }

    // ---- text ------------------------------------------------------------
    // The value's text in the rule's radix (decimal for 10, 58, 64 and any
    // other); with the rule's `mod` flag " (mod m)" follows.
    std::string toString(const XFormatRule& rule) const;
    std::string toDecString(const XFormatRule& rule) const;
    std::string toHexString(const XFormatRule& rule) const;
    std::string toOctString(const XFormatRule& rule) const;
    std::string toBinString(const XFormatRule& rule) const;
    std::string toBase58String(const XFormatRule& rule) const;
    std::string toBase64String(const XFormatRule& rule) const;
    // The decimal text under the default rule on standard output.
    void print() const;

private:
    template <class F>
    std::string withModulusText(const XFormatRule& rule, F text) const;

    HugeInteger m_value;
    Modulus m_modulus;
};

HugeMod pow(const HugeMod& base, const HugeMod& e);
HugeMod pow(const HugeMod& base, const HugeInteger& e);

// An integer on the left takes the right operand's modulus.
HugeMod operator+(const HugeInteger& a, const HugeMod& b);
HugeMod operator-(const HugeInteger& a, const HugeMod& b);
HugeMod operator*(const HugeInteger& a, const HugeMod& b);
HugeMod operator/(const HugeInteger& a, const HugeMod& b);

inline bool operator==(const HugeInteger& a, const HugeMod& b) noexcept { return b == a; }
inline bool operator!=(const HugeInteger& a, const HugeMod& b) noexcept { return b != a; }
inline bool operator<(const HugeInteger& a, const HugeMod& b) noexcept { return b > a; }
inline bool operator<=(const HugeInteger& a, const HugeMod& b) noexcept { return b >= a; }
inline bool operator>(const HugeInteger& a, const HugeMod& b) noexcept { return b < a; }
inline bool operator>=(const HugeInteger& a, const HugeMod& b) noexcept { return b <= a; }

}  // namespace huge

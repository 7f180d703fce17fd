#pragma once
// Arbitrary-precision signed integer: sign and magnitude in one pooled limb
// block. The limb count is never trimmed implicitly; every operation gives the
// count its algorithm produces (zero limbs at the top included). A null
// integer (no block) is zero. A zero magnitude may carry the negative sign.
//
// Where the members are built:
//   HugeInteger.cpp        representation, queries, conversions
//   HugeIntegerOps.cpp     + - ++ -- bitwise, shifts, comparisons
//   HugeIntegerMul.cpp     multiplication and division
//   HugeIntegerText.cpp    text forms and reading
//   HugeIntegerRoots.cpp   square root, powers and the factorial
//   HugeModPow.cpp         modular powers and products, square roots modulo a prime
//   HugeModInverse.cpp     modular inverse, gcd and lcm
//   HugePrimality.cpp      primality and random primes
//   HugeFactor.cpp         factoring
//   HugeTotient.cpp        Euler's totient, multiplicative order, primitive roots

#include <cassert>
#include <cstdint>
#include <map>
#include <string>

#include "HugeLimbs.h"

class XNumberText;  // scanned number literal (common library, global namespace)

namespace xstd {
bool isPrime(int64_t n);  // trial division with 6k +- 1 candidates; n < 2 is not prime
}  // namespace xstd

namespace huge {

struct XFormatRule;
class HugeInteger;

// Prime -> exponent, ascending by HugeInteger::operator<.
typedef std::map<HugeInteger, int> HugeFactors;

class HugeInteger : public HugeLimbs
{
public:
    // ---- construction and assignment -------------------------------------
    HugeInteger() noexcept = default;
    // n limbs (n >= 1), limb 0 = |v|, the rest 0, sign (v < 0).
    HugeInteger(int v, int n = 1);
    HugeInteger(int64_t v, int n = 1);
    HugeInteger(const HugeInteger&) = default;
    HugeInteger(HugeInteger&&) noexcept = default;
    ~HugeInteger() = default;
    HugeInteger& operator=(const HugeInteger&) = default;
    HugeInteger& operator=(HugeInteger&&) noexcept = default;
    HugeInteger& operator=(int v);
    HugeInteger& operator=(int64_t v);
    HugeInteger& operator=(const std::string& text);

    // ---- queries ---------------------------------------------------------
    bool isZero() const noexcept;
    bool isOne() const noexcept;      // magnitude 1, either sign
    bool isAllOnes() const noexcept;  // every limb of the block all ones
    bool isEven() const noexcept;
    int32_t bitLength() const noexcept;
    uint64_t countLeadingZeros() const noexcept;
    uint64_t countTrailingZeros() const noexcept;
    uint64_t significantLength() const noexcept;
    int64_t toInt64() const noexcept;
    double toDouble() const noexcept;  // truncated toward zero

    // ---- changes in place -----------------------------------------------
    // A block that other holders share (shareFrom) is copied before a write
    // by the operators (+=, -=, ++, --); the noexcept changes (negate, ~,
    // the shifts) must be given a block of the holder's own.
    void resize(uint64_t n, bool keep) { HugeLimbs::resize(n, keep); }
    void grow(uint64_t n);
    void trim();
    HugeInteger trimmedCopy() const;
    void addCarry(uint64_t carry);
    void setSign(bool negative) noexcept { setSignByte(negative ? 1 : 0); }
    void negate() noexcept
    {
        assert(!isShared());
        if (m_limbs)
            limbHeader(m_limbs)->sign = isNegative() ? 0 : 1;
    }
    HugeInteger& operator~() noexcept;  // in place, as the copying form below
    void setZero() noexcept;
    void shiftRight(uint64_t bits) noexcept;
    void shiftLeft(uint64_t bits) noexcept;  // within the count
    void swap(HugeInteger& other) noexcept { swapLimbs(other); }

    // ---- arithmetic ------------------------------------------------------
    HugeInteger operator+(const HugeInteger& b) const;
    HugeInteger operator-(const HugeInteger& b) const;
    HugeInteger operator+(int64_t v) const;
    HugeInteger operator-(int64_t v) const;
    HugeInteger operator-() const;
    HugeInteger operator*(const HugeInteger& b) const;
    HugeInteger operator*(int64_t v) const;
    HugeInteger operator/(const HugeInteger& b) const;
    HugeInteger operator%(const HugeInteger& b) const;
    HugeInteger operator/(int64_t v) const;
    HugeInteger operator%(int64_t v) const;

    HugeInteger& operator+=(const HugeInteger& b);
    HugeInteger& operator-=(const HugeInteger& b);
    HugeInteger& operator+=(int64_t v);
    HugeInteger& operator-=(int64_t v);
    HugeInteger& operator*=(const HugeInteger& b);
    HugeInteger& operator/=(const HugeInteger& b);
    HugeInteger& operator%=(const HugeInteger& b);
    HugeInteger& operator*=(int64_t v);
    HugeInteger& operator/=(int64_t v);
    HugeInteger& operator%=(int64_t v);

    // Magnitude plus or minus 1 in place, the sign left as it is; a carry
    // grows the block by one limb, and a zero magnitude decremented gives -1.
    HugeInteger& operator++();
    HugeInteger operator++(int);
    HugeInteger& operator--();
    HugeInteger operator--(int);

    // ---- bitwise, on the significant limbs of each operand (at least one):
    // two non-negative operands combine as their values (the shorter one
    // zero-extended); where one is negative the magnitudes combine with the
    // shorter one widened by its top bit. | and & give a non-negative result,
    // ^ the sign of the longer operand (the left one on equal lengths). ------
    HugeInteger operator|(const HugeInteger& b) const;
    HugeInteger operator&(const HugeInteger& b) const;
    HugeInteger operator^(const HugeInteger& b) const;
    HugeInteger& operator^=(const HugeInteger& b);
    HugeInteger& operator|=(const HugeInteger& b);
    HugeInteger& operator&=(const HugeInteger& b);
    // The magnitude complemented within its significant limbs (one for
    // zero), the sign kept.
    HugeInteger operator~() const;

    // ---- shifts: the sign stays. A left shift keeps every bit (the block
    // grows as needed); a right shift keeps the count. Negative int counts
    // are taken modulo 64. --------------------------------------------------
    HugeInteger operator<<(int s) const;
    HugeInteger operator>>(int s) const;
    HugeInteger& operator<<=(int s);
    HugeInteger& operator>>=(int s);
    HugeInteger operator<<(uint64_t s) const;
    HugeInteger operator>>(uint64_t s) const;

    // ---- comparisons (every zero is equal: a null integer, a positive and a
    // negative zero) ---------------------------------------------------------
    bool operator==(const HugeInteger& b) const noexcept;
    bool operator!=(const HugeInteger& b) const noexcept { return !(*this == b); }
    bool operator==(int64_t v) const noexcept;
    bool operator!=(int64_t v) const noexcept { return !(*this == v); }
    bool operator>(const HugeInteger& b) const noexcept;
    bool operator>=(const HugeInteger& b) const noexcept;
    bool operator<(const HugeInteger& b) const noexcept;
    bool operator<=(const HugeInteger& b) const noexcept;
    bool operator>(int64_t v) const noexcept;
    bool operator>=(int64_t v) const noexcept;
    bool operator<(int64_t v) const noexcept;
    bool operator<=(int64_t v) const noexcept;
    explicit operator bool() const noexcept { return !isZero(); }

    // ---- multiplication and division of magnitudes and signed wrappers ----
    static HugeInteger mul(const HugeInteger& a, const HugeInteger& b);
    static HugeInteger mul(const HugeInteger& a, int64_t v);
    // Quotient of the magnitudes (sign 0); r gets the remainder with a's sign.
    // Throws "div with zero".
    static HugeInteger divMod(const HugeInteger& a, const HugeInteger& b, HugeInteger& r);
    static HugeInteger div(const HugeInteger& a, const HugeInteger& b);
    static HugeInteger divModWord(const HugeInteger& a, uint64_t d, HugeInteger& r);
    static HugeInteger divWord(const HugeInteger& a, uint64_t d);
    // Truncating division: q toward zero, r with the dividend's sign.
    static void quotRem(const HugeInteger& a, const HugeInteger& b, HugeInteger& q, HugeInteger& r);
    static void quot(const HugeInteger& a, const HugeInteger& b, HugeInteger& q);
    static void quotRem(const HugeInteger& a, int64_t v, HugeInteger& q, HugeInteger& r);
    static void quot(const HugeInteger& a, int64_t v, HugeInteger& q);

    // ---- powers and roots (HugeIntegerRoots.cpp) -------------------------
    HugeInteger sqrt() const;                        // "Negative numbers cannot be squared"
    HugeInteger pow(const HugeInteger& e) const;     // "Power exponent can't be negative!"
    HugeInteger& powAssign(const HugeInteger& e);

    // ---- text (HugeIntegerText.cpp) --------------------------------------
    std::string toString(const XFormatRule& rule) const;
    std::string toString() const;
    std::string toHexString(const XFormatRule& rule, int width = 0) const;
    std::string toOctString(const XFormatRule& rule, int width = 0) const;
    std::string toBinString(const XFormatRule& rule, int width = 0) const;
    std::string toHexString(int group, char separator) const;
    std::string toBase58String(const XFormatRule& rule) const;
    std::string toBase64String(const XFormatRule& rule) const;
    std::string toDecString(const XFormatRule& rule) const;
    std::string toDecString(int group, char separator) const;
    HugeInteger& fromNumberText(const ::XNumberText& text);
    HugeInteger& fromString(const std::string& text);
    HugeInteger& fromString(const char* text, int count);

    // ---- modular arithmetic (HugeModPow.cpp, HugeModInverse.cpp) ---------
    HugeInteger modInverse(const HugeInteger& m) const;
    HugeInteger powMod(const HugeInteger& e, const HugeInteger& m) const;
    HugeInteger mulMod(HugeInteger b, const HugeInteger& m) const;
    HugeInteger sqrtMod(const HugeInteger& p) const;
    static HugeInteger tonelliShanks(const HugeInteger& a, const HugeInteger& p);
    bool canSqrtMod(const HugeInteger& p) const;
    HugeInteger gcd(const HugeInteger& b) const;
    HugeInteger lcm(const HugeInteger& b) const;

    // ---- primality (HugePrimality.cpp) -----------------------------------
    bool isPrime(int rounds = 20) const;  // false for 0, the units and every negative number
    bool millerRabin(int rounds) const;
    static HugeInteger randomPrime(int bits);

    // ---- factoring (HugeFactor.cpp) and the arithmetic functions built on
    // it (HugeTotient.cpp) ----------------------------------------------------
    void factorize(HugeFactors& map) const;
    static void splitFactors(const HugeInteger& m, HugeFactors& map);
    static HugeInteger pollardRho(const HugeInteger& n);
    HugeFactors factors() const;
    int factorCount(HugeFactors& map) const;
    HugeInteger eulerFromFactors(const HugeFactors& map) const;
    HugeInteger euler() const;
    HugeInteger order(const HugeInteger& a) const;
    HugeInteger orderWithFactors(const HugeInteger& a, const HugeFactors& map) const;
    HugeInteger primeRoot() const;

    // ---- factorial (HugeIntegerRoots.cpp) --------------------------------
    HugeInteger factorial() const;
};

// Operator forms of the power and the greatest common divisor.
HugeInteger pow(const HugeInteger& a, const HugeInteger& b);
HugeInteger gcd(const HugeInteger& a, const HugeInteger& b);
HugeInteger lcm(const HugeInteger& a, const HugeInteger& b);

}  // namespace huge

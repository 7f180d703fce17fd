#pragma once
// Binary floating-point numbers of arbitrary precision.
//
// A HugeFloat is a limb holder: the n limbs of its pooled block form the
// mantissa M (64n bits, normalised with the top bit of limb n-1 set), the
// block header carries the sign and a signed 32-bit binary exponent e.
// The value is (-1)^sign * M * 2^(e + 1 - 64n), i.e. 1.f * 2^e.
// A float without a block, or whose top limb is 0, is zero.  There is no
// infinity, NaN or negative zero.  Arithmetic truncates; nothing rounds
// unless it says so.
//
// Where the members and functions are built:
//   HugeFloat.cpp          representation, construction, precision, queries,
//                          conversions, parts, sign and scaling, arithmetic,
//                          comparisons, square root, whole-exponent powers
//   HugeFloatRem.cpp       the remainder (operator%, operator%=)
//   HugeFloatRead.cpp      fromString, fromNumberText, assignLimbs
//   HugeFloatText.cpp      text forms and operator<<
//   HugeFloatRandom.cpp    randomize
//   HugeFloatConst.cpp     the cached constants pi, e, log2Of10, log2OfE
//   HugeFloatExp.cpp       logarithms, exponentials, general powers
//   HugeFloatTrig.cpp      trigonometric and inverse trigonometric functions
//   HugeFloatTables.cpp    initHugeTables, deferHugeTables, readyHugeTables and the
//                          tables behind the two above
//   HugeFloatQuad.cpp      the one-limb fast paths of both (internal)

#include <cstdint>
#include <iosfwd>
#include <string>

#include "HugeLimbs.h"

class XNumberText;

namespace huge {

class HugeInteger;
struct XFormatRule;

// The largest precision of a float: the largest block. Its arithmetic, its
// functions and its texts work on wider values (a product of two mantissas,
// a fraction one limb wider, guard limbs) in a working scope
// (internal/HugeWorkLimbs.h), so every float that can be made can be
// calculated with and printed.
constexpr int kMaxFloatLimbs = static_cast<int>(kHugeLimbLimit - 1);

class HugeFloat : public HugeLimbs {
public:
    // ---- construction ------------------------------------------------
    HugeFloat() noexcept = default;
    HugeFloat(double v, int prec);
    HugeFloat(int v, int prec);
    HugeFloat(int64_t v, int prec);
    explicit HugeFloat(const HugeInteger& v);
    explicit HugeFloat(HugeInteger&& v);
    HugeFloat(const HugeFloat& o);
    HugeFloat(HugeFloat&& o) noexcept;
    ~HugeFloat();

    HugeFloat& operator=(const HugeFloat& o);
    HugeFloat& operator=(HugeFloat&& o) noexcept;
    HugeFloat& operator=(double v);
    HugeFloat& operator=(int64_t v);
    HugeFloat& operator=(const HugeInteger& v);

    // Returns the block to the pool; the float becomes blockless (zero).
    void release();

    // ---- precision and reading -----------------------------------------
    void setPrecision(uint16_t n, bool keep);
    HugeFloat asPrec(int prec, bool round = false) const;
    HugeFloat& fromString(const std::string& text, int prec = 0);
    HugeFloat& fromNumberText(const XNumberText& literal, int prec = 0);
    // Integer part of na limbs and a top-aligned binary fraction of nb limbs.
    HugeFloat& assignLimbs(const uint64_t* intLimbs, int na, const uint64_t* fracLimbs, int nb, int prec);

    // ---- representation ---------------------------------------------------
    int precision() const noexcept;      // limb count (0 without a block)
    using HugeLimbs::exponent;           // binary exponent (0 without a block)
    using HugeLimbs::isNegative;         // sign byte (a zero is never negative)
    const uint64_t* mantissa() const noexcept;
    uint64_t* mantissa() noexcept;
    using HugeLimbs::setExponent;        // raw store, no check
    void setExponentChecked(int64_t e);  // throws "exponent overflow" outside 32 bits

    // ---- queries ---------------------------------------------------------------
    bool isZero() const noexcept;
    bool isOne() const noexcept;
    bool isMinusOne() const noexcept;
    bool isInteger() const noexcept;
    bool isSimilarZero() const noexcept;
    bool isSimilar(const HugeFloat& b) const;
    bool isSimilar(const HugeFloat& b, const HugeFloat& eps) const;
    int usedLimbs() const noexcept;

    // ---- conversions -------------------------------------------------------------
    HugeLimbs integerLimbs() const;      // |integer part|, no block when |x| < 1
    HugeLimbs fractionLimbs() const;     // bits below the point, top-aligned
    HugeInteger toInteger() const;       // truncated toward zero
    int64_t toInt64() const;
    double toDouble() const;

    // ---- integer and fraction parts ---------------------------------------------
    HugeFloat trunc() const;
    HugeFloat& truncInPlace();
    HugeFloat frac() const;
    HugeFloat& fracInPlace();
    HugeFloat round() const;

    // ---- sign and scaling -----------------------------------------------------------
    HugeFloat operator-() const;
    HugeFloat abs() const;
    HugeFloat& negate() noexcept;
    HugeFloat& setSign(bool negative) noexcept;
    HugeFloat& setZero() noexcept;
    HugeFloat mulPow2(uint32_t k) const;
    HugeFloat divPow2(uint32_t k) const;
    void randomize(int n = 0);

    // ---- arithmetic -----------------------------------------------------------------
    HugeFloat operator+(const HugeFloat& b) const;
    HugeFloat operator-(const HugeFloat& b) const;
    HugeFloat operator*(const HugeFloat& b) const;
    HugeFloat operator/(const HugeFloat& b) const;
    HugeFloat operator%(const HugeFloat& b) const;
    HugeFloat& operator+=(const HugeFloat& b);
    HugeFloat& operator-=(const HugeFloat& b);
    HugeFloat& operator*=(const HugeFloat& b);
    HugeFloat& operator/=(const HugeFloat& b);
    HugeFloat& operator%=(const HugeFloat& b);

    bool operator==(const HugeFloat& b) const noexcept;
    bool operator!=(const HugeFloat& b) const noexcept { return !(*this == b); }
    bool operator<(const HugeFloat& b) const noexcept;
    bool operator<=(const HugeFloat& b) const noexcept;
    bool operator>(const HugeFloat& b) const noexcept { return b < *this; }
    bool operator>=(const HugeFloat& b) const noexcept { return b <= *this; }

    // ---- square root ------------------------------------------------------------------
    HugeFloat sqrt() const;

    // ---- cached constants (computed on demand, kept at the largest precision asked) ----
    static const HugeFloat& pi(int prec);
    static const HugeFloat& e(int prec);
    static const HugeFloat& log2Of10(int prec);
    static const HugeFloat& log2OfE(int prec);

    // ---- logarithms, exponentials, powers ---------------------------------------------
    HugeFloat log2() const;
    HugeFloat ln() const;
    HugeFloat log10() const;
    HugeFloat log(HugeFloat base) const;
    HugeFloat exp() const;
    HugeFloat pow(const HugeFloat& y) const;
    HugeFloat pow(const HugeInteger& n) const;
    HugeFloat pow(int64_t n) const;

    // ---- text ---------------------------------------------------------------------------
    std::string toString(XFormatRule rule) const;
    std::string toDecString(XFormatRule rule) const;
    std::string toHexString(XFormatRule rule) const;
    std::string toOctString(XFormatRule rule) const;
    std::string toBinString(XFormatRule rule) const;
    std::string toBase58String(XFormatRule rule) const;
    std::string toBase64String(XFormatRule rule) const;
    std::string toString() const;

private:
    void normaliseFromInteger();
};

std::ostream& operator<<(std::ostream& os, const HugeFloat& x);

// Whole-exponent power by repeated squaring (no logarithm involved), so a
// negative or zero base works: (-2)^3 = -8, 0^2 = 0.
HugeFloat pow(const HugeFloat& x, const HugeInteger& n);
HugeFloat pow(const HugeFloat& x, int64_t n);

// ---- logarithms, exponentials, general power -----------------------------------------
HugeFloat log2ByTable(const HugeFloat& x);
HugeFloat log2BySquaring(const HugeFloat& x);
HugeFloat ln(const HugeFloat& x);
HugeFloat exp2(HugeFloat y, uint64_t prec = 0);
HugeFloat exp(const HugeFloat& x);
HugeFloat pow(const HugeFloat& x, const HugeFloat& y);

// ---- trigonometric functions -----------------------------------------------------------
HugeFloat sin(const HugeFloat& x);
HugeFloat cos(const HugeFloat& x);
HugeFloat tan(const HugeFloat& x);
HugeFloat sinBySeries(const HugeFloat& x);
HugeFloat cosBySeries(const HugeFloat& x);
HugeFloat tanBySeries(const HugeFloat& x);
HugeFloat sinByTable(const HugeFloat& x);
HugeFloat cosByTable(const HugeFloat& x);
HugeFloat tanByTable(const HugeFloat& x);
HugeFloat asin(const HugeFloat& x);
HugeFloat acos(const HugeFloat& x);
HugeFloat atan(const HugeFloat& x);
HugeFloat csc(const HugeFloat& x);
HugeFloat sec(const HugeFloat& x);
HugeFloat cot(const HugeFloat& x);
int quadrant(const HugeFloat& x);
HugeFloat cosFromSin(const HugeFloat& x);
HugeFloat sinFromCos(const HugeFloat& x);
HugeFloat tanFromSin(const HugeFloat& x);
HugeFloat sinFromTan(const HugeFloat& x);
HugeFloat tanFromCos(const HugeFloat& x);
HugeFloat cosFromTan(const HugeFloat& x);

// atan2(y, x): the angle of the point (x, y) in (-pi, pi], at the larger of
// the two precisions; 0 for the origin.
HugeFloat atan2(const HugeFloat& y, const HugeFloat& x);

// ---- hyperbolic functions and their inverses (truncated results, no
// cancellation near zero). Outside their domains (acosh below 1, atanh
// outside (-1, 1)) they throw "arcosh(x) only valid for x>=1" and
// "artanh(x) only valid for -1<x<1"; the value layer checks first.
HugeFloat sinh(const HugeFloat& x);
HugeFloat cosh(const HugeFloat& x);
HugeFloat tanh(const HugeFloat& x);
HugeFloat asinh(const HugeFloat& x);
HugeFloat acosh(const HugeFloat& x);
HugeFloat atanh(const HugeFloat& x);

// Builds the logarithm and trigonometric tables at prec limbs (start-up passes 64).
void initHugeTables(int prec);
// The same tables, each built at its first read instead of now, so that a
// program can show its window first. Every result is the same as after
// initHugeTables(prec).
void deferHugeTables(int prec);
// Builds now whatever deferHugeTables left pending (for idle time).
void readyHugeTables();

} // namespace huge

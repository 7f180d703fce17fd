#pragma once
// Complex numbers made of two floats. Each part keeps its own precision;
// results take the precisions the float operations give (the larger of the
// operands'); a product or quotient works every step at the widest non-zero
// part's precision. Nothing normalises a complex value: a zero imaginary
// part stays a complex number.
//
// Where the members and functions are built:
//   HugeImag.cpp       arithmetic and text
//   HugeImagFn.cpp     arg, ln, sqrt, abs, exp (and internal/HugeImagParts.h)
//   HugeImagPow.cpp    powers and logarithms to a base
//   HugeImagHyper.cpp  trigonometric and hyperbolic functions, their inverses

#include <iosfwd>
#include <string>

#include "HugeFloat.h"

namespace huge {

struct XFormatRule;

class HugeImag {
public:
    HugeFloat re;  // real part
    HugeFloat im;  // imaginary part

    HugeImag() = default;
    HugeImag(HugeFloat r, HugeFloat i) : re(std::move(r)), im(std::move(i)) {}

    bool isZero() const noexcept { return re.isZero() && im.isZero(); }

    HugeImag operator-() const;
    HugeImag operator+(const HugeImag& w) const;
    HugeImag operator-(const HugeImag& w) const;
    HugeImag operator*(const HugeImag& w) const;
    // Throws "div by zero" for the divisor 0 + 0i.
    HugeImag operator/(const HugeImag& w) const;
    HugeImag operator+(const HugeFloat& r) const;
    HugeImag operator-(const HugeFloat& r) const;
    HugeImag operator*(const HugeFloat& r) const;
    HugeImag operator/(const HugeFloat& r) const;

    HugeImag& operator+=(const HugeImag& w);
    HugeImag& operator-=(const HugeImag& w);
    HugeImag& operator*=(const HugeImag& w);
    HugeImag& operator/=(const HugeImag& w);
    HugeImag& operator+=(const HugeFloat& r);
    HugeImag& operator-=(const HugeFloat& r);
    HugeImag& operator*=(const HugeFloat& r);
    HugeImag& operator/=(const HugeFloat& r);

    // The functions below truncate each part of their value exactly, at the
    // larger of the parts' precisions (of both operands for log and pow).
    // They work in a working scope (internal/HugeWorkLimbs.h): the exact
    // squares and the guard limbs of the largest floats pass a block's size.

    // Angle in radians, between -pi/2 and 3pi/2.
    HugeFloat arg() const;
    // |z|; on an axis the other part's magnitude.
    HugeFloat abs() const;
    // Principal natural logarithm; the imaginary part lies in (-pi, pi].
    // Throws "Zero can't be log" for 0 + 0i.
    HugeImag ln() const;
    // ln z / ln base; a value that is a float comes out exact (log of -8 to
    // the base 2 has the real part 3). "div by zero" for the base 1.
    HugeImag log(const HugeImag& base) const;
    // Principal powers e^(w ln z). Whole and half powers and powers whose
    // value has float parts ((-4)^0.5 = 2i, (-4)^0.25 = 1 + i) are found
    // first; 0^w is 0 for Re w > 0.
    HugeImag pow(const HugeImag& w) const;
    HugeImag pow(const HugeFloat& p) const;
    // A whole power, by repeated squaring with guard limbs ((1 + i)^2 is 2i
    // exactly); a negative n gives 1 / z^-n.
    HugeImag pow(const HugeInteger& n) const;
    // The principal square root (real part >= 0); exact whenever the root
    // is (sqrt(-4) = 2i, sqrt(3+4i) = 2+i).
    HugeImag sqrt() const;
    HugeImag exp() const;

    // Trigonometric and hyperbolic functions, their inverses (principal
    // values: acosh has a real part >= 0), computed from real functions of
    // the parts so that nothing cancels near the axes; each part is
    // truncated exactly.
    HugeImag sin() const;
    HugeImag cos() const;
    HugeImag tan() const;
    HugeImag atan() const;
    HugeImag sinh() const;
    HugeImag cosh() const;
    HugeImag tanh() const;
    HugeImag asinh() const;
    HugeImag acosh() const;
    HugeImag atanh() const;
    HugeImag asin() const;
    HugeImag acos() const;

    std::string toString(XFormatRule rule) const;
    std::string toDecString(XFormatRule rule) const;
    std::string toBinString(XFormatRule rule) const;
    std::string toOctString(XFormatRule rule) const;
    std::string toHexString(XFormatRule rule) const;
    std::string toBase58String(XFormatRule rule) const;
    std::string toBase64String(XFormatRule rule) const;
    std::string toString() const;
};

std::ostream& operator<<(std::ostream& os, const HugeImag& z);

// log(a, b) = ln b / ln a (the base first).
HugeImag log(const HugeImag& a, const HugeImag& b);
HugeImag pow(const HugeImag& z, const HugeImag& w);

}  // namespace huge

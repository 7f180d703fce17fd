// Complex arithmetic and text.

#include "HugeImag.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "XFormatRule.h"

namespace huge {

namespace {

// The limbs a product or quotient of z and w works at: the most of any
// non-zero part. A zero part is exact at every precision and adds nothing
// to the sums it stands in, so it keeps the precision the float operations
// give it.
int workingLimbs(const HugeImag& z, const HugeImag& w)
{
    int p = 0;
    for (const HugeFloat* x : {&z.re, &z.im, &w.re, &w.im})
        if (!x->isZero())
            p = std::max(p, x->precision());
    return p;
}

// x at p limbs: x itself when it has them (or is zero), else a widened copy
// in `held`. Every step of a product or quotient then truncates at the
// precision its result is labelled with; a divisor of fewer limbs than the
// dividend would otherwise make its squared modulus, and with it every
// digit of the quotient past its own precision, wrong.
const HugeFloat& widened(const HugeFloat& x, int p, HugeFloat& held)
{
    if (x.isZero() || x.precision() >= p)
        return x;
    held = x.asPrec(p);
    return held;
}

// The four parts of z and w at their working precision.
struct WorkingParts {
    HugeFloat held[4];
    const HugeFloat *a, *b, *c, *d;
    WorkingParts(const HugeImag& z, const HugeImag& w)
    {
        const int p = workingLimbs(z, w);
        a = &widened(z.re, p, held[0]);
        b = &widened(z.im, p, held[1]);
        c = &widened(w.re, p, held[2]);
        d = &widened(w.im, p, held[3]);
    }
    WorkingParts(const WorkingParts&) = delete;
    WorkingParts& operator=(const WorkingParts&) = delete;
};

}  // namespace

HugeImag HugeImag::operator-() const
{
    return HugeImag(-re, -im);
}

HugeImag HugeImag::operator+(const HugeImag& w) const
{
    return HugeImag(re + w.re, im + w.im);
}

HugeImag HugeImag::operator-(const HugeImag& w) const
{
    return HugeImag(re - w.re, im - w.im);
}

HugeImag HugeImag::operator*(const HugeImag& w) const
{
    const WorkingParts x(*this, w);
    const HugeFloat &a = *x.a, &b = *x.b, &c = *x.c, &d = *x.d;
    return HugeImag(a * c - b * d, a * d + b * c);
}

// (a + bi) / (c + di) = ((ac + bd) + (bc - ad)i) / (c^2 + d^2), every step
// at the precision of the widest part. A divisor of 0 + 0i is a division by
// zero, whatever the dividend.
HugeImag HugeImag::operator/(const HugeImag& w) const
{
    if (w.isZero())
        throw std::runtime_error("div by zero");
    const WorkingParts x(*this, w);
    const HugeFloat &a = *x.a, &b = *x.b, &c = *x.c, &d = *x.d;
    const HugeFloat q = c * c + d * d;
    return HugeImag((a * c + b * d) / q, (b * c - a * d) / q);
}

HugeImag HugeImag::operator+(const HugeFloat& r) const
{
    return HugeImag(re + r, im);
}

HugeImag HugeImag::operator-(const HugeFloat& r) const
{
    return HugeImag(re - r, im);
}

HugeImag HugeImag::operator*(const HugeFloat& r) const
{
    return HugeImag(re * r, im * r);
}

HugeImag HugeImag::operator/(const HugeFloat& r) const
{
    HugeFloat a = re / r;  // the real part first
    return HugeImag(std::move(a), im / r);
}

HugeImag& HugeImag::operator+=(const HugeImag& w)
{
    re += w.re;
    im += w.im;
    return *this;
}

HugeImag& HugeImag::operator-=(const HugeImag& w)
{
    re -= w.re;
    im -= w.im;
    return *this;
}

HugeImag& HugeImag::operator*=(const HugeImag& w)
{
    *this = *this * w;  // both parts from the old values
    return *this;
}

HugeImag& HugeImag::operator/=(const HugeImag& w)
{
    *this = *this / w;
    return *this;
}

HugeImag& HugeImag::operator+=(const HugeFloat& r)
{
    re += r;
    return *this;
}

HugeImag& HugeImag::operator-=(const HugeFloat& r)
{
    re -= r;
    return *this;
}

HugeImag& HugeImag::operator*=(const HugeFloat& r)
{
    re *= r;
    im *= r;
    return *this;
}

HugeImag& HugeImag::operator/=(const HugeFloat& r)
{
    re /= r;
    im /= r;
    return *this;
}

// ---------------------------------------------------------------------------
// text

namespace {

template <class F>
std::string complexText(const HugeImag& z, F part)
{
    if (z.re.isZero())
        return part(z.im) + "i";
    if (z.im.isZero())
        return part(z.re);
    if (z.im.isNegative())
        return part(z.re) + " - " + part(-z.im) + "i";
    return part(z.re) + " + " + part(z.im) + "i";
}

}  // namespace

std::string HugeImag::toString(XFormatRule rule) const
{
    return complexText(*this, [&](const HugeFloat& x) { return x.toString(rule); });
}

std::string HugeImag::toDecString(XFormatRule rule) const
{
    return complexText(*this, [&](const HugeFloat& x) { return x.toDecString(rule); });
}

std::string HugeImag::toBinString(XFormatRule rule) const
{
    return complexText(*this, [&](const HugeFloat& x) { return x.toBinString(rule); });
}

std::string HugeImag::toOctString(XFormatRule rule) const
{
    return complexText(*this, [&](const HugeFloat& x) { return x.toOctString(rule); });
}

std::string HugeImag::toHexString(XFormatRule rule) const
{
    return complexText(*this, [&](const HugeFloat& x) { return x.toHexString(rule); });
}

std::string HugeImag::toBase58String(XFormatRule rule) const
{
    return complexText(*this, [&](const HugeFloat& x) { return x.toBase58String(rule); });
}

std::string HugeImag::toBase64String(XFormatRule rule) const
{
    return complexText(*this, [&](const HugeFloat& x) { return x.toBase64String(rule); });
}

std::string HugeImag::toString() const
{
    return toDecString(XFormatRule());
}

std::ostream& operator<<(std::ostream& os, const HugeImag& z)
{
    return os << z.toDecString(defaultFormatRule);
}

}  // namespace huge

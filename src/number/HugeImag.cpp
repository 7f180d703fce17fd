// Complex arithmetic and text.

#include "HugeImag.h"

#include <ostream>
#include <stdexcept>

#include "XFormatRule.h"

namespace huge {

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
    return HugeImag(re * w.re - im * w.im, re * w.im + im * w.re);
}

// (a + bi) / (c + di) = ((ac + bd) + (bc - ad)i) / (c^2 + d^2). A divisor of
// 0 + 0i is a division by zero, whatever the dividend.
HugeImag HugeImag::operator/(const HugeImag& w) const
{
    if (w.isZero())
        throw std::runtime_error("div by zero");
    HugeFloat q = w.re * w.re + w.im * w.im;
    return HugeImag((re * w.re + im * w.im) / q, (im * w.re - re * w.im) / q);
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
    HugeFloat a = re * w.re - im * w.im;
    im = re * w.im + im * w.re;  // from the old values
    re = std::move(a);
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

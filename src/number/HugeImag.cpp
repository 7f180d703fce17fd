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
// give it. 0 when all four parts have one precision, where the float
// operations alone truncate every step there (the common case, which takes
// the formula without the checks of productAt).
int workingLimbs(const HugeImag& z, const HugeImag& w)
{
    const uint64_t n = z.re.size();
    if (z.im.size() == n && w.re.size() == n && w.im.size() == n)
        return 0;
    int p = 0;
    for (const HugeFloat* x : {&z.re, &z.im, &w.re, &w.im})
        if (!x->isZero())
            p = std::max(p, x->precision());
    return p;
}

// x y truncated at p limbs. A factor of p limbs makes the float product
// truncate there; when both have fewer, one is widened (exactly) first.
// Every step of a product or quotient thus truncates at the precision its
// result is labelled with: a divisor of fewer limbs than the dividend would
// otherwise make its squared modulus, and with it every digit of the
// quotient past its own precision, wrong.
HugeFloat productAt(const HugeFloat& x, const HugeFloat& y, int p)
{
    if (x.precision() >= p || y.precision() >= p || x.isZero() || y.isZero())
        return x * y;
    return x.precision() >= y.precision() ? x.asPrec(p) * y : x * y.asPrec(p);
}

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
    const int p = workingLimbs(*this, w);
    if (p == 0)
        return HugeImag(re * w.re - im * w.im, re * w.im + im * w.re);
    return HugeImag(productAt(re, w.re, p) - productAt(im, w.im, p), productAt(re, w.im, p) + productAt(im, w.re, p));
}

// (a + bi) / (c + di) = ((ac + bd) + (bc - ad)i) / (c^2 + d^2), every step
// at the precision of the widest part. A divisor of 0 + 0i is a division by
// zero, whatever the dividend.
HugeImag HugeImag::operator/(const HugeImag& w) const
{
    if (w.isZero())
        throw std::runtime_error("div by zero");
    const int p = workingLimbs(*this, w);
    if (p == 0) {
        const HugeFloat q = w.re * w.re + w.im * w.im;
        return HugeImag((re * w.re + im * w.im) / q, (im * w.re - re * w.im) / q);
    }
    const HugeFloat q = productAt(w.re, w.re, p) + productAt(w.im, w.im, p);
    return HugeImag((productAt(re, w.re, p) + productAt(im, w.im, p)) / q,
                    (productAt(im, w.re, p) - productAt(re, w.im, p)) / q);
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

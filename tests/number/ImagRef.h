#pragma once
// MPFR as the reference for complex products and quotients: the exact
// value of each part, and how far a result lies from it in units of
// 2^-64p times the operands' scale, p the limbs of the result. A product
// or quotient truncates each of its steps, so a part that cancels may be
// off by a few units of the operands' scale, not of its own value.

#include <mpfr.h>

#include <algorithm>
#include <utility>

#include "FloatRef.h"
#include "HugeImag.h"

namespace imagref {

using floatref::Mpfr;
using floatref::toMpfr;

// The larger of the non-zero parts' limb counts: the precision a product
// or quotient of z and w is worked at.
inline int widestPart(const huge::HugeImag& z, const huge::HugeImag& w)
{
    int p = 1;
    for (const huge::HugeFloat* x : {&z.re, &z.im, &w.re, &w.im})
        if (!x->isZero())
            p = std::max(p, x->precision());
    return p;
}

// The errors of got's real and imaginary parts against the exact z w
// (quotient = false) or z / w (quotient = true), in units of
// 2^-64p (|a| + |b|)(|c| + |d|), divided by |w|^2 for a quotient.
inline std::pair<double, double> unitErrors(const huge::HugeImag& z, const huge::HugeImag& w,
                                            const huge::HugeImag& got, bool quotient)
{
    const long bits = 64L * widestPart(z, w);
    // The operands' exponents lie within a few hundred of each other in
    // the tests: products and sums of this many bits are exact.
    const long wide = 4 * bits + 2048;
    Mpfr a(bits), b(bits), c(bits), d(bits);
    toMpfr(z.re, a), toMpfr(z.im, b), toMpfr(w.re, c), toMpfr(w.im, d);
    Mpfr t1(wide), t2(wide), re(wide), im(wide), q(wide), scale(wide);
    mpfr_abs(t1, a, MPFR_RNDN), mpfr_abs(t2, b, MPFR_RNDN), mpfr_add(t1, t1, t2, MPFR_RNDN);
    mpfr_abs(t2, c, MPFR_RNDN), mpfr_abs(scale, d, MPFR_RNDN), mpfr_add(t2, t2, scale, MPFR_RNDN);
    mpfr_mul(scale, t1, t2, MPFR_RNDN);
    mpfr_mul_2si(scale, scale, -bits, MPFR_RNDN);
    if (quotient) {
        mpfr_mul(t1, c, c, MPFR_RNDN), mpfr_mul(t2, d, d, MPFR_RNDN), mpfr_add(q, t1, t2, MPFR_RNDN);
        mpfr_mul(t1, a, c, MPFR_RNDN), mpfr_mul(t2, b, d, MPFR_RNDN), mpfr_add(re, t1, t2, MPFR_RNDN);
        mpfr_div(re, re, q, MPFR_RNDN);
        mpfr_mul(t1, b, c, MPFR_RNDN), mpfr_mul(t2, a, d, MPFR_RNDN), mpfr_sub(im, t1, t2, MPFR_RNDN);
        mpfr_div(im, im, q, MPFR_RNDN);
        mpfr_div(scale, scale, q, MPFR_RNDN);
    } else {
        mpfr_mul(t1, a, c, MPFR_RNDN), mpfr_mul(t2, b, d, MPFR_RNDN), mpfr_sub(re, t1, t2, MPFR_RNDN);
        mpfr_mul(t1, a, d, MPFR_RNDN), mpfr_mul(t2, b, c, MPFR_RNDN), mpfr_add(im, t1, t2, MPFR_RNDN);
    }
    auto error = [&](const huge::HugeFloat& part, mpfr_srcptr exact) {
        Mpfr g(64L * std::max(1, part.precision())), e(wide);
        toMpfr(part, g);
        mpfr_sub(e, g, exact, MPFR_RNDN);
        mpfr_abs(e, e, MPFR_RNDN);
        mpfr_div(e, e, scale, MPFR_RNDN);
        return mpfr_get_d(e, MPFR_RNDN);
    };
    return {error(got.re, re), error(got.im, im)};
}

}  // namespace imagref

// Complex powers and logarithms to a base.
//
// Both are e^(w ln z) and ln z / ln b put together from real pieces with
// guard limbs, each part cut exactly. What the guard cannot settle is found
// first: parts that are exactly 0 (powers of numbers on an axis or a
// diagonal, whose angle is a multiple of pi / 4), and values that are
// floats (whole powers, roots that are exact, logarithms whose value is a
// power's exponent).

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <string>

#include "HugeExactPower.h"
#include "HugeFloatConst.h"
#include "HugeFloatCut.h"
#include "HugeFloatLimbs.h"
#include "HugeFloatLog.h"
#include "HugeImag.h"
#include "HugeImagParts.h"
#include "HugeInteger.h"
#include "HugePower.h"
#include "HugeWorkLimbs.h"

namespace huge {

using namespace floatdetail;
using namespace imagdetail;

namespace {

HugeImag onAxes(const HugeFloat& value, int eighths, int p)
{
    // value e^(i eighths pi / 4) for eighths even; for eighths odd, value
    // times (+-1 +-i)
    const HugeFloat zero(0, p);
    switch (((eighths % 8) + 8) % 8) {
    case 0: return HugeImag(value, zero);
    case 1: return HugeImag(value, value);
    case 2: return HugeImag(zero, value);
    case 3: return HugeImag(-value, value);
    case 4: return HugeImag(-value, zero);
    case 5: return HugeImag(-value, -value);
    case 6: return HugeImag(zero, -value);
    default: return HugeImag(value, -value);
    }
}

// n modulo 8, in 0 .. 7. A zero may have no limb block (the integer of a
// float 0, as in i^(0 + i)).
int residue8(const HugeInteger& n)
{
    if (n.isZero())
        return 0;
    const int r = static_cast<int>(n.limbs()[0] & 7);
    return n.isNegative() ? (8 - r) & 7 : r;
}

// The same for a whole float, which may lie far beyond any integer's size.
int residue8(const HugeFloat& n)
{
    const int r = static_cast<int>(wholeLowBits(n, 3));
    return n.isNegative() ? (8 - r) & 7 : r;
}

// floor(n / 2) of a whole n, n's parity, and n itself where it is short,
// for an integer and for a whole float (an exponent too long for an
// integer, never short).
HugeInteger halfDown(const HugeInteger& n, bool odd)
{
    return (odd ? n - int64_t(1) : n) / int64_t(2);
}

HugeFloat halfDown(const HugeFloat& n, bool odd)
{
    return (odd ? n - HugeFloat(1, 1) : n).divPow2(1);  // n - 1 is exact: n's bit 0 is in its mantissa
}

bool isOdd(const HugeInteger& n) { return !n.isEven(); }
bool isOdd(const HugeFloat& n) { return wholeLowBits(n, 1) != 0; }

bool shortExponent(const HugeInteger& n, int64_t& n64)
{
    if (n.bitLength() >= 32)
        return false;
    n64 = n.toInt64();
    return true;
}

bool shortExponent(const HugeFloat&, int64_t&) { return false; }

// z^n for z on an axis or a diagonal, z = c u with c > 0 and u = i^(k/2)
// or u = (1 + i) i^((k-1)/2): u^n is 1 (axis), or 2^(n/2) or 2^((n-1)/2)
// times a diagonal unit, so both parts come from the real power c^n, or
// for |n| of 2^31 and more (where c^n can leave the range that |z|^n keeps)
// from (2c^2)^floor(n/2), times c for an odd n. N is a HugeInteger or a
// whole HugeFloat.
template <class N>
HugeImag turnPower(const HugeImag& z, int k, const N& n, int p)
{
    const HugeFloat c = (z.re.isZero() ? z.im : z.re).abs().asPrec(p);
    const bool odd = isOdd(n);
    HugeFloat g;
    int64_t n64;
    if (k % 2 == 0) {
        g = huge::pow(c, n);
    } else if (shortExponent(n, n64)) {
        g = scaleBy2(huge::pow(c, n), n64 >= 0 ? n64 / 2 : -((1 - n64) / 2));  // floor(n / 2)
    } else {
        const HugeFloat twoC2 = exactProduct(c, c).mulPow2(1);
        const N half = halfDown(n, odd);
        if (!odd)
            g = huge::pow(twoC2, half).asPrec(p);
        else
            g = cutExactly(p, [&](int w) { return c.asPrec(w) * huge::pow(twoC2.asPrec(w), half); });
    }
    return onAxes(g, k * residue8(n), p);
}

// The mantissa of x (x not zero) as a double in [1, 2), cut.
double topOf(const HugeFloat& x)
{
    HugeFloat m = x.abs();
    m.setExponent(0);
    return m.toDouble();
}

// Where |z^n| lies against the exponent range, z off the axes and the
// diagonals (no part 0): -1 below the smallest float, 1 above the largest,
// 0 within it or too near its edge to tell. |z|^n = 2^(n log2 |z|), and
// log2 |z| is taken from the larger part's exponent and top bits and the
// ratio of the parts, so no product leaves the range on the way; its
// error is a few units of a double's last place of |e| + 2. n is given by
// its size (ExponentSize), so that a whole float beyond any integer's size
// is judged too.
struct ExponentSize {
    int64_t bits;   // |n| < 2^bits
    double log2;    // at most log2 |n|
    bool negative;
};

ExponentSize sizeOf(const HugeInteger& n)
{
    const int64_t bits = n.bitLength();
    return {bits, bits > 1000 ? bits - 1.0 : std::log2(std::fabs(n.toDouble())) - 0x1p-40, n.isNegative()};
}

ExponentSize sizeOf(const HugeFloat& n)
{
    const int64_t bits = static_cast<int64_t>(n.exponent()) + 1;
    return {bits, bits > 1000 ? bits - 1.0 : std::log2(std::fabs(n.toDouble())) - 0x1p-40, n.isNegative()};
}

int powerRange(const HugeImag& z, const ExponentSize& n)
{
    const bool reLarger = z.im.abs() < z.re.abs();
    const HugeFloat& big = reLarger ? z.re : z.im;
    const HugeFloat& small = reLarger ? z.im : z.re;
    const int64_t e = big.exponent();
    // |log2 |z|| < |e| + 2: with n it bounds the scale below 2^31
    const uint64_t bound = static_cast<uint64_t>(e < 0 ? -e : e) + 2;
    if (n.bits + (64 - __builtin_clzll(bound)) <= 31)
        return 0;
    double l = static_cast<double>(e) + std::log2(topOf(big));
    const int64_t de = static_cast<int64_t>(small.exponent()) - e;
    if (de > -600) {
        const double r = std::ldexp(topOf(small) / topOf(big), static_cast<int>(de));
        l += std::log1p(r * r) / (2 * std::log(2.0));
    }
    const double error = static_cast<double>(bound) * 0x1p-48;
    const double least = std::fabs(l) - error;  // |log2 |z|| is at least this
    if (least <= 0)
        return 0;
    if (n.log2 + std::log2(least) <= 31 + 0x1p-16)
        return 0;
    return (l < 0) != n.negative ? -1 : 1;
}

// Whether s^2 = r exactly, for a square root s of r at r's precision: a
// difference of squares whose bits span more than 4p + 8 limbs cannot be a
// p-limb part.
bool exactSquareIs(const HugeImag& s, const HugeImag& r, int p)
{
    if (!(exactProduct(s.re, s.im).mulPow2(1) == r.im))
        return false;
    HugeFloat d;
    return exactSum(exactProduct(s.re, s.re), -exactProduct(s.im, s.im), 4 * p + 8, d) && d == r.re;
}

// z^(j / 2^m) (j odd, m >= 1) when every square root on the way is exact:
// then the power is a whole power of a float pair (z^0.25 for z = -4 is
// (1 + i)). A root that is not exact ends the chain: the power then has no
// float parts.
bool exactRationalPower(const HugeImag& z, const HugeFloat& y, int p, HugeImag& out)
{
    // The squares of a part beyond 2^(2^30) either way leave the exponent
    // range: such a z is not tried (its power is worked as any other is).
    for (const HugeFloat* x : {&z.re, &z.im}) {
        if (!x->isZero() && (x->exponent() > (1 << 30) || x->exponent() < -(1 << 30)))
            return false;
    }
    const int64_t lowest = lastPlace(y) + static_cast<int64_t>(limbCountTrailingZeros(y.mantissa(), y.precision()));
    const int64_t m = -lowest;
    HugeImag r = z;
    for (int64_t i = 0; i < m; ++i) {
        // the norm of a square is a square: most z fail this at once
        HugeFloat norm;
        if (!exactNorm(r, 4 * p + 8, norm) || !mayBeSquare(norm))
            return false;
        HugeImag s = r.sqrt();
        if (!exactSquareIs(s, r, p))
            return false;
        r = std::move(s);
    }
    out = r.pow(y.mulPow2(static_cast<uint32_t>(m)).toInteger());
    return true;
}

// The bits from the top of z's larger part to the lowest bit of either.
int64_t spanBits(const HugeImag& z)
{
    int64_t top = INT64_MIN, low = INT64_MAX;
    for (const HugeFloat* x : {&z.re, &z.im}) {
        if (x->isZero())
            continue;
        top = std::max<int64_t>(top, x->exponent());
        low = std::min(low, lastPlace(*x));
    }
    return top == INT64_MIN ? 0 : top - low + 1;
}

// z^e exactly (e > 0) at limbs enough for all its bits (each factor adds
// at most z's span and one bit), or false where those pass cap.
bool exactPower(const HugeImag& z, int64_t e, int cap, HugeImag& out)
{
    // Asked before the product, which a large e would carry past int64.
    const int64_t bitsEach = spanBits(z) + 1;
    if (cap < 2 || e > (int64_t(cap - 2) * 64 + 63) / bitsEach)
        return false;
    const int64_t limbs = (e * bitsEach) / 64 + 2;
    assert(limbs <= cap);
    const int N = static_cast<int>(limbs);
    out = wholePower(at(z, N), HugeInteger(e, 1), HugeImag(HugeFloat(1, N), HugeFloat(0, N)));
    return true;
}

// Limbs beyond the result's that pieces of exponent `big` must be worked
// with for a result of exponent `small`: one for the pieces' own last
// units, and the whole limbs between the two.
int limbsBetween(int64_t big, int64_t small)
{
    return big > small ? static_cast<int>((big - small + 63) / 64) + 1 : 1;
}

// The first working limbs of the adaptive functions below: as many as an
// ordinary value needs, so that it takes one pass.
constexpr int kFirstExtra = 2;

int64_t exponentOf(const HugeFloat& x)
{
    return x.isZero() ? INT32_MIN : static_cast<int64_t>(x.exponent());
}

// z^(yr + i yi) = e^t (cos t_im, sin t_im), t = (yr + i yi) ln z, at w limbs
// per part: e^t_re needs t_re to its absolute last place of w limbs, and a
// cosine or sine near 0 needs t_im to as many more places as it lies below
// 1, so the pieces are worked with the limbs those ask for.
HugeImag powGuarded(const HugeImag& z, const HugeFloat& yr, const HugeFloat& yi, int w)
{
    int extra = kFirstExtra;
    for (;;) {
        const int W = w + extra;
        // ln |z| of a z next to the unit circle keeps the limbs of the exact
        // |z|^2 - 1 (twice z's); cut to W they are exact far beyond its
        // last place, and the products below stay at W limbs.
        const HugeFloat lr = lnModulusGuarded(z.re, z.im, W).asPrec(W), li = atan2(z.im.asPrec(W), z.re.asPrec(W));
        const HugeFloat a = yr.asPrec(W);
        HugeFloat tr = a * lr, ti = a * li;
        int64_t big = std::max(exponentOf(tr), exponentOf(ti));
        if (!yi.isZero()) {
            const HugeFloat b = yi.asPrec(W);
            const HugeFloat bl = b * li, br = b * lr;
            big = std::max({big, exponentOf(bl), exponentOf(br)});
            tr = tr - bl;
            ti = ti + br;
        }
        // Beyond the exponent range e^tr decides alone: 0 below it (the
        // angle, which may lie past any reduction, does not matter) and an
        // error above it.
        if (!tr.isZero() && tr.exponent() >= 31) {
            if (tr.isNegative())
                return HugeImag(HugeFloat(0, w), HugeFloat(0, w));
            throw std::runtime_error("exponent overflow");
        }
        const HugeFloat c = huge::cos(ti), s = huge::sin(ti);
        const int need = limbsBetween(std::max<int64_t>(big, 0), std::min({exponentOf(c), exponentOf(s), int64_t(0)}));
        if (need <= extra || need > widestGuard(w) || w + need > kMaxWorkLimbs) {
            const HugeFloat g = huge::exp(tr);
            return HugeImag(g * c, g * s);
        }
        extra = need;
    }
}

// A real exponent y (no whole number), z at p limbs.
HugeImag powReal(const HugeImag& z, const HugeFloat& y, int p)
{
    if (z.isZero()) {
        if (y.isNegative())
            throw std::runtime_error("div by zero");
        return HugeImag(HugeFloat(0, p), HugeFloat(0, p));
    }
    int k;
    const bool turn = eighthTurns(z, k);
    if (turn && k == 0)
        return HugeImag(huge::pow(z.re, y), HugeFloat(0, p));
    const HugeFloat twice = y.mulPow2(1);
    if (turn && k == 4 && twice.isInteger()) {
        // (-c)^(j/2) = c^(j/2) i^j, j odd: on the imaginary axis
        return onAxes(huge::pow(z.re.abs(), y), 2 * residue8(twice), p);
    }
    if (y == HugeFloat(0.5, 1))
        return z.sqrt();
    HugeImag exact;
    if (exactRationalPower(z, y, p, exact))
        return exact;
    return cutNeverExactImag(p, [&](int w) { return powGuarded(z, y, HugeFloat(), w); });
}

// z^n (n > 0, z off the axes and diagonals) truncated to p limbs per part,
// worked on Gaussian integers: z = (a + b i) 2^k, so z^n = (a + b i)^n 2^(kn);
// false where the exact power would be too long.
bool exactImagPower(const HugeImag& z, const HugeInteger& n, int p, HugeImag& out)
{
    if (z.re.isZero() || z.im.isZero())
        return false;  // on an axis: answered as a real power before the chain
    const OddScaled sr = oddScaled(z.re), si = oddScaled(z.im);
    const int64_t k = std::min(sr.place, si.place);
    // The length is judged before the parts are brought to the common scale:
    // parts far apart would need more limbs for that shift than a number may have.
    const int64_t top = std::max(sr.place + sr.m.bitLength(), si.place + si.m.bitLength());
    const uint64_t bits = static_cast<uint64_t>(top - k) + 1;
    if (!exactPowerFits(bits, n))
        return false;
    HugeInteger a = sr.m << static_cast<uint64_t>(sr.place - k), b = si.m << static_cast<uint64_t>(si.place - k);
    a.setSign(z.re.isNegative());
    b.setSign(z.im.isNegative());
    HugeInteger ra(1, 1), rb(0, 1), ba(a), bb(b);
    const uint64_t nb = static_cast<uint64_t>(n.bitLength());
    for (uint64_t i = 0; i < nb; ++i) {
        xstd::XCancel::tick();
        if ((n.limbs()[i / 64] >> (i % 64)) & 1) {
            HugeInteger re = ra * ba - rb * bb;
            rb = ra * bb + rb * ba;
            ra = std::move(re);
        }
        if (i + 1 < nb) {
            HugeInteger re = ba * ba - bb * bb;
            bb = (ba * bb) << 1;
            ba = std::move(re);
        }
    }
    const int64_t scale = k * n.toInt64();
    const HugeInteger one(1, 1);
    out = HugeImag(truncatedQuotient(ra, one, scale, p), truncatedQuotient(rb, one, scale, p));
    return true;
}

}  // namespace

// A whole power of a number on an axis or a diagonal is the real power of
// its magnitude turned by a multiple of pi / 4. Any other whole power has
// no zero part; the squaring chain, with guard limbs for the bits its
// truncations lose, gives it cut exactly, a part that stays at a cut settled
// by the exact Gaussian-integer power (a whole power may be a float however
// many bits the other part has). Its reciprocal is never a float.
HugeImag HugeImag::pow(const HugeInteger& n) const
{
    const HugeWorkLimbs work;
    const int p = limbsOf(*this);
    if (n.bitLength() == 0)
        return HugeImag(HugeFloat(1, p), HugeFloat(0, p));
    if (isZero()) {
        if (n.isNegative())
            throw std::runtime_error("div by zero");
        return HugeImag(HugeFloat(0, p), HugeFloat(0, p));
    }
    int k;
    if (eighthTurns(*this, k))
        return turnPower(*this, k, n, p);
    // a power beyond the exponent range is answered before any product: 0
    // below it, an error above it, as for a real power
    const int range = powerRange(*this, sizeOf(n));
    if (range < 0)
        return HugeImag(HugeFloat(0, p), HugeFloat(0, p));
    if (range > 0)
        throw std::runtime_error("exponent overflow");
    const int extra = (n.bitLength() + 63) / 64 + 1;
    auto chain = [&](int w) {
        const int W = w + extra;
        HugeInteger mag(n);
        mag.setSign(false);
        return wholePower(at(*this, W), mag, HugeImag(HugeFloat(1, W), HugeFloat(0, W)));
    };
    if (!n.isNegative())
        return cutExactlyImag(p, chain, [&](HugeImag& r) { return exactImagPower(*this, n, p, r); });
    return cutNeverExactImag(p, [&](int w) {
        const HugeImag r = chain(w);
        const HugeFloat q = r.re * r.re + r.im * r.im;
        return HugeImag(r.re / q, -r.im / q);
    });
}

namespace {

// z^n for a whole float n. An n that a number holds is that whole power. A
// longer one (2.0 ** 2 ** 30) is answered without its integer: 0^n by n's
// sign, a number on an axis or a diagonal through the real power of its
// magnitude turned by n's residue, and any other z (|z| is never 1 off the
// axes and the diagonals) by the exponent range, which |z|^n leaves unless
// z lies so near the unit circle that powerRange cannot tell; such a power
// would need numbers beyond the size limit, and fails so.
HugeImag wholeFloatPower(const HugeImag& z, const HugeFloat& n)
{
    if (n.isZero() || n.exponent() < 64 * static_cast<int64_t>(kHugeLimbLimit - 1))
        return z.pow(n.toInteger());
    const int p = limbsOf(z);
    if (z.isZero()) {
        if (n.isNegative())
            throw std::runtime_error("div by zero");
        return HugeImag(HugeFloat(0, p), HugeFloat(0, p));
    }
    int k;
    if (eighthTurns(z, k))
        return turnPower(z, k, n, p);
    const int range = powerRange(z, sizeOf(n));
    if (range < 0)
        return HugeImag(HugeFloat(0, p), HugeFloat(0, p));
    if (range > 0)
        throw std::runtime_error("exponent overflow");
    throw std::runtime_error("Number size must less than " + std::to_string(kHugeLimbLimit));
}

}  // namespace

HugeImag HugeImag::pow(const HugeFloat& y) const
{
    const HugeWorkLimbs work;
    if (y.isInteger())
        return wholeFloatPower(*this, y);
    const int p = std::max(limbsOf(*this), y.precision());
    return powReal(at(*this, p), y, p);
}

// z^w for a w off the real axis. z = 1 gives 1; z = -1 or +-i, ln z =
// i j pi / 2, give e^(-d j pi / 2) turned by c j quarter turns (w = c + di),
// on an axis when c j is whole; no other z gives a zero part.
HugeImag HugeImag::pow(const HugeImag& w) const
{
    const HugeWorkLimbs work;
    if (w.im.isZero()) {
        if (w.re.isInteger())
            return wholeFloatPower(*this, w.re);  // whole powers multiply
        const int p = std::max(limbsOf(*this), limbsOf(w));
        return powReal(at(*this, p), w.re, p);
    }
    const int p = std::max(limbsOf(*this), limbsOf(w));
    if (isZero()) {
        if (!w.re.isNegative() && !w.re.isZero())
            return HugeImag(HugeFloat(0, p), HugeFloat(0, p));
        throw std::runtime_error("Zero can't be log");
    }
    int k;
    if (eighthTurns(*this, k) && k % 2 == 0 && (im.isZero() ? re : im).abs().isOne()) {
        if (k == 0)
            return HugeImag(HugeFloat(1, p), HugeFloat(0, p));
        const int j = k / 2;
        const HugeFloat cj = w.re * HugeFloat(j, 1);
        if (cj.isInteger()) {
            // e^x with x = -d j pi / 2: never a float, above 1 where x > 0
            const HugeFloat dj = w.im * HugeFloat(-j, 1);
            const HugeFloat g = cutNeverExact(p, [&](int v) {
                return huge::exp((HugeFloat::pi(v).asPrec(v) * dj.asPrec(v)).divPow2(1));
            }, OffOne{!dj.isNegative()});
            return onAxes(g, 2 * residue8(cj), p);
        }
    }
    return cutNeverExactImag(p, [&](int v) { return powGuarded(at(*this, p), w.re, w.im, v); });
}

// ---- logarithms to a base --------------------------------------------------

namespace {

// The side of a real part that may be exactly log_b(s) / 2.
struct HalfLogSide {
    bool exact;
    ExactLogSide side;
    Side operator()(const HugeFloat& c) const { return exact ? side(c) : Side::Unknown; }
};

// log_b z for a real base b > 0, z off the positive axis: the real part is
// log_b |z| = log_b(|z|^2) / 2, exact where that is a float, the imaginary
// part arg z / ln b, never 0 there and never a float. Both come from one
// logarithm of b.
HugeImag logToRealBase(const HugeImag& z, const HugeFloat& b, int p)
{
    int k;
    const bool turn = eighthTurns(z, k);
    // arg z, from pi for z on an axis or a diagonal
    const auto angle = [&](int w) {
        return turn ? eighthsOfPiAt(k, w + 1) : atan2(z.im.asPrec(w), z.re.asPrec(w));
    };
    // the imaginary part where the real one is exact
    const auto imagPart = [&](int w) { return angle(w) / logGuarded(b, w - 2, false); };
    if (turn && k % 2 == 0) {
        // on an axis: log_b of the nonzero part's magnitude, exactly
        HugeFloat re = (z.im.isZero() ? z.re : z.im).abs().asPrec(p).log(b.asPrec(p));
        return HugeImag(std::move(re), cutNeverExact(p, imagPart));
    }
    HugeFloat s;
    const bool exact = exactNorm(z, 4 * p + 8, s);
    if (exact) {
        HugeFloat ms(s), mb(b);
        ms.setExponent(0);
        mb.setExponent(0);
        if (ms.isOne() && mb.isOne()) {
            HugeFloat re = (HugeFloat(static_cast<int64_t>(s.exponent()), p) / HugeFloat(static_cast<int64_t>(b.exponent()), 1)).divPow2(1);
            return HugeImag(std::move(re), cutNeverExact(p, imagPart));
        }
    }
    return cutNeverExactImag(p, [&](int w) {
        // log2 b, and ln b = log2 b ln 2
        const HugeFloat lb = logGuarded(b, w - 2, true).asPrec(w);
        const HugeFloat re = exact ? (logGuarded(s, w - 2, true).asPrec(w) / lb).divPow2(1)
                                   : lnModulusGuarded(z.re, z.im, w) / (lb * ln2(w).asPrec(w));
        return HugeImag(re, angle(w) / (lb * ln2(w).asPrec(w)));
    }, HalfLogSide{exact, ExactLogSide{s, b, 1}});
}

// log_b z for b = i^j (j = 1, 2, -1): ln b = i j pi / 2, so the value is
// (2 / (j pi)) (arg z - i ln |z|). The real part is a fraction k / 2j for a
// z on an axis or a diagonal (arg z = k pi / 4), the imaginary part 0 for
// |z| = 1.
HugeImag logToUnitBase(const HugeImag& z, int j, int p)
{
    int k;
    const bool turn = eighthTurns(z, k);
    HugeFloat re = turn ? HugeFloat(k, p) / HugeFloat(2 * j, 1) : cutNeverExact(p, [&](int w) {
        const HugeFloat q = atan2(z.im.asPrec(w), z.re.asPrec(w)) / (HugeFloat::pi(w).asPrec(w) * HugeFloat(j, 1));
        return q.mulPow2(1);
    });
    const bool unit = turn && k % 2 == 0 && (z.im.isZero() ? z.re : z.im).abs().isOne();
    HugeFloat im = unit ? HugeFloat(0, p) : cutNeverExact(p, [&](int w) {
        const HugeFloat q = lnModulusGuarded(z.re, z.im, w) / (HugeFloat::pi(w).asPrec(w) * HugeFloat(-j, 1));
        return q.mulPow2(1);
    });
    return HugeImag(std::move(re), std::move(im));
}

// A real value m / n of log_b z for a base off the positive axis. It makes
// |z|^2 = (|b|^2)^(m/n), a ratio of two logarithms that a continued
// fraction shows: a convergent with a denominator up to 1024 within 2^-40
// of it (any other value has no convergent that near so soon). The
// candidate holds when z^n = b^m exactly and m/n arg b is the angle of z
// itself, not one a turn away (the principal logarithm).
bool exactComplexLog(const HugeImag& z, const HugeImag& b, int p, HugeImag& out)
{
    HugeFloat sz, sb;
    if (!exactNorm(z, 4 * p + 8, sz) || !exactNorm(b, 4 * p + 8, sb) || sb.isOne() || sz.isOne())
        return false;
    const double y = (logGuarded(sz, 2, true).asPrec(4) / logGuarded(sb, 2, true).asPrec(4)).toDouble();
    int64_t h0 = 1, h1 = 0, k0 = 0, k1 = 1;  // convergents h / k
    double x = y;
    int64_t m = 0, n = 0;
    for (int i = 0; i < 40; ++i) {
        const double a = std::floor(x);
        if (std::fabs(a) > 1e15)
            break;
        const int64_t h = static_cast<int64_t>(a) * h0 + h1, k = static_cast<int64_t>(a) * k0 + k1;
        if (k > 1024)
            break;
        h1 = h0;
        h0 = h;
        k1 = k0;
        k0 = k;
        if (std::fabs(y - static_cast<double>(h) / static_cast<double>(k)) <= 0x1p-40 * std::max(1.0, std::fabs(y))) {
            m = h;
            n = k;
            break;
        }
        if (x == a)
            break;
        x = 1 / (x - a);
    }
    if (n == 0 || m == 0)
        return false;
    const double turn = static_cast<double>(m) / static_cast<double>(n) * atan2(b.im, b.re).asPrec(1).toDouble();
    if (std::fabs(turn - atan2(z.im, z.re).asPrec(1).toDouble()) > 1)
        return false;
    const int cap = 8 * p + 64;
    HugeImag zn, bm;
    if (!exactPower(z, n, cap, zn) || !exactPower(b, m < 0 ? -m : m, cap, bm))
        return false;
    if (m > 0) {
        if (!(zn.re == bm.re && zn.im == bm.im))
            return false;
    } else {
        // z^n b^-m = 1, formed exactly
        const int w = cap + 2 * p + 8;
        const HugeFloat re = sumWithin(exactProduct(zn.re, bm.re), -exactProduct(zn.im, bm.im), w);
        const HugeFloat im = sumWithin(exactProduct(zn.re, bm.im), exactProduct(zn.im, bm.re), w);
        if (!re.isOne() || !im.isZero())
            return false;
    }
    out = HugeImag(HugeFloat(m, p) / HugeFloat(n, 1), HugeFloat(0, p));
    return true;
}

// ln z / ln b = ((A B + T F) + i (T B - A F)) / (B^2 + F^2) at w limbs per
// part (ln z = A + iT, ln b = B + iF): a numerator far below its products
// has lost their leading bits, which more working limbs give back.
HugeImag logQuotientGuarded(const HugeImag& z, const HugeImag& b, int w)
{
    int extra = kFirstExtra;
    for (;;) {
        const int W = w + extra;
        const HugeFloat A = lnModulusGuarded(z.re, z.im, W), T = atan2(z.im.asPrec(W), z.re.asPrec(W));
        const HugeFloat B = lnModulusGuarded(b.re, b.im, W), F = atan2(b.im.asPrec(W), b.re.asPrec(W));
        const HugeFloat ab = A * B, tf = T * F, tb = T * B, af = A * F;
        const HugeFloat nr = ab + tf, ni = tb - af;
        const int64_t big = std::max({exponentOf(ab), exponentOf(tf), exponentOf(tb), exponentOf(af)});
        int64_t small = std::min(exponentOf(nr), exponentOf(ni));
        if (small == INT32_MIN)
            small = std::max(exponentOf(nr), exponentOf(ni));
        const int need = limbsBetween(big, small);
        if (need <= extra || need > widestGuard(w) || w + need > kMaxWorkLimbs) {
            const HugeFloat den = B * B + F * F;
            return HugeImag(nr / den, ni / den);
        }
        extra = need;
    }
}

}  // namespace

HugeImag HugeImag::log(const HugeImag& base) const
{
    const HugeWorkLimbs work;
    const int p = std::max(limbsOf(*this), limbsOf(base));
    if (isZero() || base.isZero())
        throw std::runtime_error("Zero can't be log");
    if (base.im.isZero() && base.re.isOne())
        throw std::runtime_error("div by zero");
    if (im.isZero() && re.isOne())
        return HugeImag(HugeFloat(0, p), HugeFloat(0, p));
    if (re == base.re && im == base.im)
        return HugeImag(HugeFloat(1, p), HugeFloat(0, p));
    int kb;
    if (eighthTurns(base, kb) && kb == 0) {
        if (im.isZero() && !re.isNegative())
            return HugeImag(re.asPrec(p).log(base.re.asPrec(p)), HugeFloat(0, p));
        return logToRealBase(*this, base.re, p);
    }
    if (eighthTurns(base, kb) && kb % 2 == 0 && (base.im.isZero() ? base.re : base.im).abs().isOne())
        return logToUnitBase(*this, kb / 2, p);
    HugeImag exact;
    if (exactComplexLog(*this, base, p, exact))
        return exact;
    return cutNeverExactImag(p, [&](int w) { return logQuotientGuarded(*this, base, w); });
}

HugeImag log(const HugeImag& a, const HugeImag& b)
{
    return b.log(a);
}

HugeImag pow(const HugeImag& z, const HugeImag& w)
{
    return z.pow(w);
}

}  // namespace huge

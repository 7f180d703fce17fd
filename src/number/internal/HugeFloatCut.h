#pragma once
// Correct truncation of a function value computed with guard limbs.
//
// A function that can only approximate its value computes it at w = p + g
// limbs with an error far below the guard limbs (under 2^(64(g-1)) units of
// the w-limb last place) and keeps the top p limbs. Those are the truncated
// value unless the approximation lies so close to a p-limb boundary that its
// error may cross it: then the guard limbs' top limb is all zeros or all
// ones, and the value is computed again with twice the guard.
//
// What happens to a value that stays at a boundary depends on what the
// function knows of it. A whole power, whose value can be a p-limb number
// however many bits it would take to compute exactly, settles a value that
// stays there through 512 guard bits (all but the lowest guard limb) by its
// exact value worked on integers (cutExactly with HugeExactPower.h), and
// only where that is too long takes it to lie on the cut. Every other
// function must not:
// its exact values are answered first or recognised by its side functor
// (a logarithm to a base checks whether the boundary is its exact value,
// log(10, 10**50) = 50), and any other value only comes near a boundary,
// such as cos x near 1 for x a multiple of a rounded 2 pi, so the guard
// keeps doubling until it shows the side (cutNeverExact). Where the
// mathematics tells the side at once (|cos x| < 1, e^x > 1 for x > 0) the
// function says so and no wider guard is worked.
//
// The cutters open a working scope (HugeWorkLimbs.h): a function of the
// largest floats keeps its guard limbs although its intermediate values
// pass the pool's limit. The guard doubles up to kMaxWorkLimbs of working
// precision; the first guard limbs are always worked.

#include <cstdint>
#include <utility>

#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeKernels.h"
#include "HugeLimbs.h"
#include "HugeWorkLimbs.h"
#include "XCancel.h"

namespace huge {
namespace floatdetail {

constexpr int kFirstGuardLimbs = 2;
constexpr int kLastGuardLimbs = 8;

// The working precision the guard doubles up to; the functions' own extra
// limbs (for small results, the reduction of large arguments) come on top,
// and their products stay below kHugeWorkLimbLimit.
constexpr int kMaxWorkLimbs = static_cast<int>(kHugeLimbLimit);

// Whether a guard of 2g limbs may be worked for a p-limb result.
inline bool mayWiden(int p, int g)
{
    return p + 2 * g <= kMaxWorkLimbs;
}

// Where the guard limbs of y (everything below its top p limbs) leave the cut.
enum class CutState { Decided, NearBelow, NearAbove };

inline CutState cutState(const HugeFloat& y, int p)
{
    const int n = y.precision();
    if (y.isZero() || n <= p)
        return CutState::Decided;
    const uint64_t top = y.mantissa()[n - p - 1];
    if (top == 0)
        return CutState::NearBelow;
    if (top == ~uint64_t(0))
        return CutState::NearAbove;
    return CutState::Decided;
}

// y cut to p limbs, or rounded up to the next p-limb value when it lies just
// below it (a carry out of the top limb raises the exponent).
inline HugeFloat cutAt(const HugeFloat& y, int p, CutState s)
{
    HugeFloat r = y.asPrec(p);
    if (s != CutState::NearAbove)
        return r;
    uint64_t* m = r.mantissa();
    if (limbInc(m, static_cast<uint64_t>(p))) {
        m[p - 1] = uint64_t(1) << 63;
        r.setExponentChecked(static_cast<int64_t>(r.exponent()) + 1);
    }
    return r;
}

// The p-limb float next to x toward zero (x not zero): the truncation of a
// value just below x in magnitude, such as sin x or tanh x for a tiny x.
inline HugeFloat nextTowardZero(const HugeFloat& x, int p)
{
    HugeFloat r = x.asPrec(p);
    uint64_t* m = r.mantissa();
    limbDec(m, static_cast<uint64_t>(p));
    if (!(m[p - 1] >> 63)) {
        // x was a power of two: the next float down has all ones one place
        // lower, or is 0 below the smallest power of two
        if (r.exponent() == INT32_MIN)
            return HugeFloat(0, p);
        for (int i = 0; i < p; ++i)
            m[i] = ~uint64_t(0);
        r.setExponentChecked(static_cast<int64_t>(r.exponent()) - 1);
    }
    return r;
}

// True when every guard limb of y but the lowest is all zeros (NearBelow)
// or all ones (NearAbove): y lies within 2^64 units of its last place of a
// p-limb boundary. The functions' errors are a few units, so a value that
// stays near a boundary only in its top guard limbs (e^-x for a tiny x has
// a long run of ones from x^2 / 2 down to x^3 / 6) lies clearly on one side.
inline bool nearThroughGuard(const HugeFloat& y, int p, CutState s)
{
    const int n = y.precision();
    const uint64_t want = s == CutState::NearBelow ? 0 : ~uint64_t(0);
    for (int i = 1; i < n - p; ++i)
        if (y.mantissa()[i] != want)
            return false;
    return true;
}

// y cut to p limbs after the widest guard: rounded to the boundary it lies
// on, or truncated where it only came near one.
inline HugeFloat cutLast(const HugeFloat& y, int p, CutState s)
{
    return s != CutState::Decided && nearThroughGuard(y, p, s) ? cutAt(y, p, s) : y.asPrec(p);
}

// True when x^2 lies below 2^-(64p + 4), so that f(x) = x (1 + c x^2 + ...)
// truncates to x (c > 0) or to the float next to x toward zero (c < 0),
// and no working precision could tell f(x) from an exact x.
inline bool tinyForSeries(const HugeFloat& x, int p)
{
    return static_cast<int64_t>(x.exponent()) < -32 * static_cast<int64_t>(p) - 3;
}

// No exact value to fall back on: a value at a cut through the guard lies
// on it.
struct NoExactValue {
    template <class T>
    bool operator()(T&) const { return false; }
};

// The truncated p-limb value of the function that compute(w) approximates
// at w limbs. A value still at a cut through the widest guard is settled by
// exact(out) (a whole power worked on integers) where it can be, else taken
// to lie on the cut.
template <class F, class E = NoExactValue>
HugeFloat cutExactly(int p, F compute, E exact = E())
{
    const HugeWorkLimbs work;
    for (int g = kFirstGuardLimbs;; g *= 2) {
        xstd::XCancel::tick(p + g);
        HugeFloat y = compute(p + g);
        CutState s = cutState(y, p);
        if (s == CutState::Decided)
            return y.asPrec(p);
        if (g >= kLastGuardLimbs || !mayWiden(p, g)) {
            HugeFloat r;
            if (nearThroughGuard(y, p, s) && exact(r))
                return r;
            return cutLast(y, p, s);
        }
    }
}

// The same for both parts of a complex value (a whole power of a complex
// number, whose parts can be floats).
template <class F, class E = NoExactValue>
HugeImag cutExactlyImag(int p, F compute, E exact = E())
{
    const HugeWorkLimbs work;
    for (int g = kFirstGuardLimbs;; g *= 2) {
        xstd::XCancel::tick(2 * (p + g));
        HugeImag z = compute(p + g);
        const CutState sr = cutState(z.re, p), si = cutState(z.im, p);
        if (sr == CutState::Decided && si == CutState::Decided)
            return HugeImag(z.re.asPrec(p), z.im.asPrec(p));
        if (g >= kLastGuardLimbs || !mayWiden(p, g)) {
            HugeImag r;
            const bool atCut = (sr != CutState::Decided && nearThroughGuard(z.re, p, sr)) ||
                               (si != CutState::Decided && nearThroughGuard(z.im, p, si));
            if (atCut && exact(r))
                return r;
            return HugeImag(cutLast(z.re, p, sr), cutLast(z.im, p, si));
        }
    }
}

// Where a value lies against the p-limb boundary c it cannot be told from:
// not known yet, at c or beyond it in magnitude (it truncates to c), or
// short of it (it truncates to the float next to c toward zero).
enum class Side { Unknown, AtLeast, Below };

// Nothing known beyond the guard limbs: the guard alone decides.
struct NoSide {
    Side operator()(const HugeFloat&) const { return Side::Unknown; }
};

// |f| < 1: a value at +-1 lies just inside it.
struct InsideOne {
    Side operator()(const HugeFloat& c) const
    {
        return c.isOne() || c.isMinusOne() ? Side::Below : Side::Unknown;
    }
};

// f > 1 (above) or f < 1 (not above), such as e^x by the sign of x.
struct OffOne {
    bool above;
    Side operator()(const HugeFloat& c) const
    {
        return c.isOne() ? (above ? Side::AtLeast : Side::Below) : Side::Unknown;
    }
};

// The widest guard a value that is never a p-limb number is worked with.
// Values of short arguments come near a boundary by at most about the
// square of the argument's last place (cos x - 1 for x next to 2 pi), which
// 2p + 2 guard limbs show; beyond this width the approximation is taken as
// it is.
inline int widestGuard(int p)
{
    return 4 * p + 64;
}

// y cut to p limbs into out: decided by the guard, or at a boundary settled
// by side; false while the side is unknown.
template <class S>
bool settle(const HugeFloat& y, int p, S& side, HugeFloat& out)
{
    const CutState s = cutState(y, p);
    if (s == CutState::Decided) {
        out = y.asPrec(p);
        return true;
    }
    HugeFloat c = cutAt(y, p, s);
    switch (side(c)) {
    case Side::AtLeast: out = std::move(c); return true;
    case Side::Below: out = nextTowardZero(c, p); return true;
    default: return false;
    }
}

// The truncated p-limb value of a function whose value is never a p-limb
// number, approximated by compute(w) at w limbs; side tells what the
// mathematics knows of a value at a boundary.
template <class F, class S = NoSide>
HugeFloat cutNeverExact(int p, F compute, S side = S())
{
    const HugeWorkLimbs work;
    for (int g = kFirstGuardLimbs;; g *= 2) {
        xstd::XCancel::tick(p + g);
        HugeFloat y = compute(p + g);
        HugeFloat r;
        if (settle(y, p, side, r))
            return r;
        if (g >= widestGuard(p) || !mayWiden(p, g))
            return y.asPrec(p);
    }
}

// The same for both parts of a complex value; each part has its side (a
// zero part is decided at once, and the parts of a square root, which can
// be p-limb numbers, settle exactly against their boundaries).
template <class F, class SR = NoSide, class SI = NoSide>
HugeImag cutNeverExactImag(int p, F compute, SR sideRe = SR(), SI sideIm = SI())
{
    const HugeWorkLimbs work;
    for (int g = kFirstGuardLimbs;; g *= 2) {
        xstd::XCancel::tick(2 * (p + g));
        HugeImag z = compute(p + g);
        HugeFloat re, im;
        const bool doneRe = settle(z.re, p, sideRe, re), doneIm = settle(z.im, p, sideIm, im);
        if (doneRe && doneIm)
            return HugeImag(std::move(re), std::move(im));
        if (g >= widestGuard(p) || !mayWiden(p, g))
            return HugeImag(doneRe ? re : z.re.asPrec(p), doneIm ? im : z.im.asPrec(p));
    }
}

}  // namespace floatdetail
}  // namespace huge

// The float text forms.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "HugeFloat.h"
#include "HugeFloatLimbs.h"
#include "HugeFracRadix.h"
#include "HugeInteger.h"
#include "HugeKernels.h"
#include "HugeRadix.h"
#include "HugeWorkLimbs.h"
#include "XBase58.h"
#include "XRadix.h"
#include "XFormatRule.h"

namespace huge {

using namespace floatdetail;

namespace {

// A positive number v * 2^s whose W limbs v have the top bit set: the
// powers of ten of the scientific shape, kept in plain limb arrays so that
// neither the pool's block limit nor the 32-bit exponent bounds them.
struct FixedPoint
{
    std::vector<uint64_t> v;
    int64_t s;
};

// a * b cut to W limbs (relative error below 2^(1 - 64W)).
FixedPoint productTop(const FixedPoint& a, const FixedPoint& b, uint64_t W)
{
    std::vector<uint64_t> prod(2 * W);
    if (&a == &b)
        limbSqr(prod.data(), a.v.data(), W);
    else
        limbMul(prod.data(), a.v.data(), W, b.v.data(), W);
    int64_t s = a.s + b.s + 64 * static_cast<int64_t>(W);
    if (!(prod[2 * W - 1] >> 63)) {
        limbShlSmall(prod.data(), 2 * W, 1);
        s -= 1;
    }
    return FixedPoint{std::vector<uint64_t>(prod.begin() + static_cast<std::ptrdiff_t>(W), prod.end()), s};
}

// 10^e at W limbs, by squaring from 10 (e > 0) or from 1/10 (e < 0). Every
// step cuts, and a square doubles the error it inherits: after the 30-odd
// squarings an exponent of 32 bits needs, the relative error stays below
// 2^(36 - 64W).
FixedPoint tenToThe(int64_t e, uint64_t W)
{
    FixedPoint one{std::vector<uint64_t>(W, 0), 1 - 64 * static_cast<int64_t>(W)};
    one.v[W - 1] = uint64_t(1) << 63;
    if (e == 0)
        return one;
    FixedPoint b{std::vector<uint64_t>(W, 0), 0};
    if (e > 0) {
        b.v[W - 1] = uint64_t(0xA) << 60;  // 10 = 0.625 * 2^4
        b.s = 4 - 64 * static_cast<int64_t>(W);
    } else {
        std::fill(b.v.begin(), b.v.end(), 0xCCCCCCCCCCCCCCCCull);  // 1/10 = 0.8 * 2^-3, cut
        b.s = -3 - 64 * static_cast<int64_t>(W);
    }
    uint64_t k = static_cast<uint64_t>(e < 0 ? -e : e);
    FixedPoint r = one;
    bool first = true;
    for (;;) {
        if (k & 1) {
            r = first ? b : productTop(r, b, W);
            first = false;
        }
        k >>= 1;
        if (!k)
            return r;
        b = productTop(b, b, W);
    }
}

// Whether x (positive) is exactly 2^k * 10^E: its mantissa's odd part is
// 5^E and the powers of two match. Never for E < 0 (x is a binary fraction).
bool isPowerOfTenTimes(const HugeFloat& x, int64_t E, int k)
{
    const uint64_t p = static_cast<uint64_t>(x.precision());
    if (E < 0 || static_cast<double>(E) * 2.321928094887362 > 64.0 * static_cast<double>(p))
        return false;
    const HugeInteger m = mantissaOf(x);
    const uint64_t tz = m.countTrailingZeros();
    const int64_t low = lastPlace(x);
    if (low + static_cast<int64_t>(tz) != E + k)
        return false;
    return (m >> tz) == pow(HugeInteger(5, 1), HugeInteger(E, 1));
}

// Units of 2^-64W that the scaled value m * 2^64W may be off by.
constexpr unsigned kScaleErrorBits = 41;

// The scientific decimal shape of x (positive): x = m * 10^E with m in
// [1, 10), m's digits as the plain shape would show them for a float of x's
// precision in that range (round(b * 0.30103) fraction digits for its b
// fraction bits, rounded on the next digit), all from the exact value. m is
// computed with guard limbs and an error bound; where the bound leaves the
// exponent, the digit count or the last digit open, the guard doubles. An x
// equal to 2^k * 10^E is recognised exactly, and a tie between two last
// digits cannot occur this far from the mantissa (x * 10^c - 1/2 is never an
// integer there), so the doubling ends. Returns m's digits, the first one
// before the point.
std::string scientificDigits(const HugeFloat& x, int64_t& E)
{
    const uint64_t p = static_cast<uint64_t>(x.precision());
    const int64_t ex = x.exponent();
    const int64_t lowX = lastPlace(x);  // x = M * 2^lowX
    const double top = static_cast<double>(x.mantissa()[p - 1] >> 11) / 9007199254740992.0;  // in [0.5, 1)
    E = static_cast<int64_t>(std::floor((static_cast<double>(ex) + 1.0 + std::log2(top)) * 0.30102999566398120));
    for (uint64_t g = 1;; g *= 2) {
        const uint64_t W = p + g;
        const uint64_t F = 64 * W;
        const HugeInteger errUnits = HugeInteger(1, 1) << uint64_t(kScaleErrorBits);
        const HugeInteger one = HugeInteger(1, 1) << F;
        const HugeInteger ten = one * int64_t(10);
        HugeInteger T;
        int em = -1;  // floor(log2 m)
        bool open = false;
        for (;;) {
            // y = M * P * 2^(lowX + P.s) with P = 10^-E; T = floor(y * 2^F).
            const FixedPoint P = tenToThe(-E, W);
            std::vector<uint64_t> prod(p + W + 1, 0);
            limbMul(prod.data(), x.mantissa(), p, P.v.data(), W);
            const uint64_t bits = 64 * (p + W) - limbCountLeadingZeros(prod.data(), p + W);
            const int64_t sh = lowX + P.s + static_cast<int64_t>(F);
            const int64_t ey = static_cast<int64_t>(bits) - 1 + lowX + P.s;  // floor(log2 y)
            if (ey < -1 || ey > 3) {
                E += ey < -1 ? -1 : 1;
                continue;
            }
            if (sh < 0)
                limbShr(prod.data(), prod.size(), static_cast<uint64_t>(-sh));
            else
                limbShl(prod.data(), prod.size(), static_cast<uint64_t>(sh));
            T.assignLimbs(prod.data(), W + 1, W + 1);
            if (T + errUnits <= one) {
                --E;
                continue;
            }
            if (T - errUnits >= ten) {
                ++E;
                continue;
            }
            auto near = [&](const HugeInteger& v) {
                HugeInteger d = T - v;
                d.setSign(false);
                return d < errUnits;
            };
            if (near(ten)) {
                if (isPowerOfTenTimes(x, E + 1, 0)) {
                    ++E;
                    return "1";
                }
                open = true;
            }
            for (int k = 0; k < 4 && !open; ++k) {
                const HugeInteger lo = one << static_cast<uint64_t>(k);
                if (near(lo)) {
                    if (isPowerOfTenTimes(x, E, k))
                        return std::string(1, static_cast<char>('0' + (1 << k)));
                    open = true;
                } else if (T > lo && T < (lo << uint64_t(1))) {
                    em = k;
                }
            }
            break;
        }
        if (open || em < 0)
            continue;  // more guard
        // K = floor(m * 10^c + 1/2) from T * 10^c + 2^(F-1), whose low F
        // bits must stay more than the error (errUnits * 10^c) away from a
        // carry into K either way.
        const int64_t c = XRadixMantissa10::digitsFor(64 * static_cast<int64_t>(p) - em - 1);
        const HugeInteger tenC = pow(HugeInteger(10, 1), HugeInteger(c, 1)).trimmedCopy();
        std::vector<uint64_t> prod(T.size() + tenC.size());
        limbMul(prod.data(), T.limbs(), T.size(), tenC.limbs(), tenC.size());
        const uint64_t half = uint64_t(1) << 63;
        limbAddTo(prod.data() + (W - 1), prod.size() - (W - 1), &half, 1);
        const HugeInteger err = tenC << uint64_t(kScaleErrorBits);
        std::vector<uint64_t> sum(W);
        const bool clear = limbCompareInt(prod.data(), W, err.limbs(), err.size()) >= 0 &&
                           limbAdd(sum.data(), prod.data(), W, err.limbs(), err.size()) == 0;
        // Beyond a thousand guard limbs no input of any use is left undecided;
        // the nearest candidate stands.
        if (!clear && g < 1024)
            continue;
        HugeInteger K;
        K.assignLimbs(prod.data() + W, prod.size() - W, prod.size() - W);
        std::string digits = K.toString();
        if (digits.size() > static_cast<size_t>(c) + 1) {
            // m rounded up to 10
            ++E;
            digits.assign("1");
        }
        return digits;
    }
}

// A binary exponent far outside the mantissa: the texts switch to the
// scientific shape there (when the rule leaves the fraction digits open).
bool farExponent(const HugeFloat& x)
{
    int64_t e = x.exponent();
    int64_t lim = 64 * static_cast<int64_t>(x.precision()) + 32;
    return e > lim || -e > lim;
}

// Integer and fraction digits of a non-negative x, rounded on the one extra
// fraction digit; no sign, no percent.
std::string plainDecimal(const HugeFloat& x, const XFormatRule& rule)
{
    std::vector<uint8_t> I, F;
    HugeLimbs il = x.integerLimbs();
    if (!il.isNull())
        I = XRadixInt10(il.limbs(), static_cast<int>(il.size())).toDigits();
    HugeLimbs fl = x.fractionLimbs();
    if (!fl.isNull() && fl.size() > 0) {
        int64_t bits = 64 * static_cast<int64_t>(x.precision()) - x.exponent() - 1;
        F = XRadixMantissa10(fl.limbs(), static_cast<int>(fl.size())).toDigits(rule, bits);
    }
    std::vector<uint8_t> D;
    D.reserve(1 + I.size() + F.size());
    D.push_back(0);
    D.insert(D.end(), I.begin(), I.end());
    D.insert(D.end(), F.begin(), F.end());
    if (!F.empty()) {
        uint8_t last = D.back();
        D.pop_back();
        if (last >= 5) {
            size_t i = D.size();
            while (i-- > 0) {
                if (D[i] == 9) {
                    D[i] = 0;
                } else {
                    ++D[i];
                    break;
                }
            }
        }
    }
    size_t split = I.size() + 1;
    std::string intText, fracText;
    size_t i = 0;
    while (i + 1 < split && D[i] == 0)
        ++i;
    for (; i < split; ++i)
        intText.push_back(static_cast<char>('0' + D[i]));
    for (size_t j = split; j < D.size(); ++j)
        fracText.push_back(static_cast<char>('0' + D[j]));
    std::string out = XRadixInt10().group(intText, rule);
    std::string frac = XRadixMantissa10().group(fracText, rule);
    if (!frac.empty()) {
        out += '.';
        out += frac;
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// text forms

std::string HugeFloat::toString(XFormatRule rule) const
{
    switch (rule.radix) {
    case 2:
        return toBinString(rule);
    case 8:
        return toOctString(rule);
    case 16:
        return toHexString(rule);
    case 58:
        return toBase58String(rule);
    case 64:
        return toBase64String(rule);
    default:
        return toDecString(rule);
    }
}

std::string HugeFloat::toString() const
{
    return toDecString(XFormatRule());
}

// The texts work on values wider than a block at the largest precision
// (the fraction of a float below 1/2 takes a limb more than its mantissa,
// the scaled mantissa of the scientific shape guard limbs beyond it): they
// run in a working scope, and what they return is text.
std::string HugeFloat::toDecString(XFormatRule rule) const
{
    if (isZero())
        return "0" + std::string(rule.zeroMantissa());
    const HugeWorkLimbs work;
    HugeFloat x = abs();
    // percent scales by 100; at the very top of the exponent range that
    // product does not exist, and the hundred goes into the power of ten
    int64_t extraDecades = 0;
    if (rule.percent) {
        if (x.exponent() > INT32_MAX - 8)
            extraDecades = 2;
        else
            x *= HugeFloat(100, 1);
    }
    std::string out;
    if (rule.mantissa < 0 && farExponent(x)) {
        int64_t E = 0;
        const std::string digits = scientificDigits(x, E);
        E += extraDecades;
        std::string et = std::to_string(E);
        if (E < 0)
            et = "(" + et + ")";
        out = "10^" + et + "*" + digits.substr(0, 1);
        const std::string frac = XRadixMantissa10().group(digits.substr(1), rule);
        if (!frac.empty())
            out += "." + frac;
    } else {
        out = plainDecimal(x, rule);
    }
    if (isNegative())
        out.insert(0, "-");
    if (rule.percent)
        out += '%';
    return out;
}

namespace {

template <class IntConv, class FracConv>
std::string radixText(const HugeFloat& x, const XFormatRule& rule, unsigned b, const char* prefix, const char* head)
{
    if (x.isZero())
        return "0" + std::string(rule.zeroMantissa());
    const HugeWorkLimbs work;
    if (rule.mantissa >= 0 || !farExponent(x)) {
        std::string intText = "0";
        HugeLimbs il = x.integerLimbs();
        if (!il.isNull())
            intText = IntConv(il.limbs(), static_cast<int>(il.size())).format(rule);
        HugeLimbs fl = x.fractionLimbs();
        FracConv fc;
        if (!fl.isNull() && fl.size() > 0)
            fc = FracConv(fl.limbs(), static_cast<int>(fl.size()));
        std::string fracText = fc.format(rule);
        std::string out = x.isNegative() ? "-" : "";
        out += prefix;
        out += intText;
        if (!fracText.empty()) {
            out += '.';
            out += fracText;
        }
        return out;
    }
    // d.ddd * radix^E, every mantissa bit kept: the leading digit takes the
    // top k bits, so the mantissa moves down by b - k bits into a limb below.
    int64_t e = x.exponent();
    int64_t sb = static_cast<int64_t>(b);
    int64_t E = e >= 0 ? e / sb : -((-e + sb - 1) / sb);
    unsigned k = static_cast<unsigned>(e - sb * E + 1);
    uint64_t n = static_cast<uint64_t>(x.precision());
    std::vector<uint64_t> m(n + 1, 0);
    limbCopy(m.data() + 1, x.mantissa(), n);
    uint64_t* w = m.data();
    if (b > k)
        limbShrSmall(w, n + 1, b - k);
    unsigned d = static_cast<unsigned>(w[n] >> (64 - b));
    limbShl(w, n + 1, b);
    // The fraction converter takes the limbs down to the lowest non-zero one
    // (a fraction of zero the mantissa's n limbs, as ever).
    uint64_t low = 0;
    while (low < n && w[low] == 0)
        ++low;
    if (low == n && w[n] == 0)
        low = 1;
    std::string fracText = FracConv(w + low, static_cast<int>(n + 1 - low)).format(rule);
    std::string et = b == 4 ? xstd::toHexInt(E) : b == 3 ? xstd::toOctInt(E) : xstd::toBinInt(E);
    if (E < 0)
        et = "(" + et + ")";
    std::string out = (x.isNegative() && rule.sign) ? "-" : "";
    out += head;
    out += et;
    out += '*';
    out += "0123456789abcdef"[d];
    if (!fracText.empty()) {
        out += '.';
        out += fracText;
    }
    return out;
}

std::string blockBytes(const HugeFloat& x)
{
    if (x.isNull())
        return std::string();
    const char* p = reinterpret_cast<const char*>(x.limbs()) - 8;
    return std::string(p, 8 + 8 * static_cast<size_t>(x.size()));
}

}  // namespace

std::string HugeFloat::toHexString(XFormatRule rule) const
{
    return radixText<XRadixInt16, XRadixMantissa16>(*this, rule, 4, "0x", "0x10^");
}

std::string HugeFloat::toOctString(XFormatRule rule) const
{
    return radixText<XRadixInt8, XRadixMantissa8>(*this, rule, 3, "0c", "0c10^");
}

std::string HugeFloat::toBinString(XFormatRule rule) const
{
    return radixText<XRadixInt2, XRadixMantissa2>(*this, rule, 1, "0b", "0b10^");
}

std::string HugeFloat::toBase58String(XFormatRule rule) const
{
    return rule.breakMantissa(xstd::toBase58(blockBytes(*this)));
}

std::string HugeFloat::toBase64String(XFormatRule rule) const
{
    return rule.breakMantissa(xstd::toBase64(blockBytes(*this)));
}

std::ostream& operator<<(std::ostream& os, const HugeFloat& x)
{
    return os << x.toString();
}

}  // namespace huge

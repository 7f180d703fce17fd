// The float text forms.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "HugeFloat.h"
#include "HugeFloatLimbs.h"
#include "HugeFracRadix.h"
#include "HugeRadix.h"
#include "XBase58.h"
#include "XRadix.h"
#include "XFormatRule.h"

namespace huge {

using namespace floatdetail;

namespace {

// Ten to the |k| at prec limbs by repeated squaring.
HugeFloat powerOfTen(int64_t k, int prec)
{
    return pow(HugeFloat(10, prec), k < 0 ? -k : k);
}

// Scales x (non-zero, positive) by a power of ten so that it lands in the
// range the stepwise scaling reaches: (1, 10] for a large x (divided while
// above 10), [1, 10) for a small one (multiplied while below 1). Works one
// limb beyond x's precision and cuts back, so the scaled value is at least
// as exact as ten-at-a-time steps, in time logarithmic in the exponent.
HugeFloat scaleByTen(const HugeFloat& x, int64_t& E)
{
    const int p = x.precision();
    const HugeFloat xg = x.asPrec(p + 1);
    const HugeFloat one(1, 1), ten(10, 1);
    const bool large = x.exponent() > 0;
    // log10(x) from the exponent and the top mantissa bits
    double top = static_cast<double>(x.mantissa()[p - 1] >> 11) / 9007199254740992.0;  // in [0.5, 1)
    double est = (static_cast<double>(x.exponent()) + 1.0 + std::log2(top)) * 0.30102999566398120;
    E = static_cast<int64_t>(std::floor(est));
    for (;;) {
        HugeFloat y = E >= 0 ? xg / powerOfTen(E, p + 1) : xg * powerOfTen(E, p + 1);
        if (large) {
            if (y > ten) {
                ++E;
                continue;
            }
            if (y <= one) {
                --E;
                continue;
            }
        } else {
            if (y < one) {
                --E;
                continue;
            }
            if (y >= ten) {
                ++E;
                continue;
            }
        }
        return y.asPrec(p);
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

std::string HugeFloat::toDecString(XFormatRule rule) const
{
    if (isZero())
        return "0" + std::string(rule.zeroMantissa());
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
        HugeFloat m = scaleByTen(x, E);
        E += extraDecades;
        std::string et = std::to_string(E);
        if (E < 0)
            et = "(" + et + ")";
        out = "10^" + et + "*" + plainDecimal(m, rule);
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
    // d.ddd * radix^E
    int64_t e = x.exponent();
    int64_t sb = static_cast<int64_t>(b);
    int64_t E = e >= 0 ? e / sb : -((-e + sb - 1) / sb);
    unsigned k = static_cast<unsigned>(e - sb * E + 1);
    uint64_t n = static_cast<uint64_t>(x.precision());
    HugeLimbs m(static_cast<const HugeLimbs&>(x));
    uint64_t* w = m.limbs();
    if (b > k)
        limbShrSmall(w, n, b - k);
    unsigned d = static_cast<unsigned>(w[n - 1] >> (64 - b));
    limbShl(w, n, b);
    std::string fracText = FracConv(w, static_cast<int>(n)).format(rule);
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

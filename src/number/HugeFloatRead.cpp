// Float reading: number literals and raw integer and fraction limbs.

#include <algorithm>
#include <stdexcept>

#include "HugeFloat.h"
#include "HugeFloatLimbs.h"
#include "HugeFracRadix.h"
#include "HugeRadix.h"
#include "XNumberText.h"

namespace huge {

using namespace floatdetail;

namespace {

// The literal's integer digits and fraction digits as limbs, by the radix's
// readers (the fraction to prec limbs).
template <class IntReader, class FracReader>
void parseDigits(const XNumberText& literal, int prec, HugeLimbs& il, HugeLimbs& fl)
{
    IntReader i;
    i.parse(literal.int_);
    il = std::move(i.limbs);
    FracReader f;
    f.parse(literal.mant, prec);
    fl = std::move(f.limbs);
}

}  // namespace

// ---------------------------------------------------------------------------
// reading

HugeFloat& HugeFloat::assignLimbs(const uint64_t* intLimbs, int na, const uint64_t* fracLimbs, int nb, int prec)
{
    if (na < 0)
        na = 0;
    if (nb < 0)
        nb = 0;
    uint64_t total = static_cast<uint64_t>(na) + static_cast<uint64_t>(nb);
    uint64_t p = prec > 0 ? static_cast<uint64_t>(prec) : total;
    if (p == 0) {
        if (isNull())
            resize(1, false);
        return setZero();
    }
    resize(p, false);
    zeroLimbs();
    setExponent(0);
    setSignByte(0);
    if (total == 0)
        return *this;
    HugeLimbs work;
    work.resize(total, false);
    uint64_t* w = work.limbs();
    if (nb)
        limbCopy(w, fracLimbs, static_cast<uint64_t>(nb));
    if (na)
        limbCopy(w + nb, intLimbs, static_cast<uint64_t>(na));
    uint64_t z = limbCountLeadingZeros(w, total);
    if (z >= 64 * total)
        return *this;  // no set bit: zero
    limbShl(w, total, z);
    if (total <= p)
        limbCopy(m_limbs + (p - total), w, total);
    else
        limbCopy(m_limbs, w + (total - p), p);
    setExponent(checkedExponent(64 * static_cast<int64_t>(na) - static_cast<int64_t>(z) - 1));
    return *this;
}

HugeFloat& HugeFloat::fromString(const std::string& text, int prec)
{
    if (text.empty())
        return setZero();
    XNumberText literal(text);
    return fromNumberText(literal, prec);
}

HugeFloat& HugeFloat::fromNumberText(const XNumberText& literal, int prec)
{
    if (literal.int_.empty() && literal.mant.empty()) {
        resize(1, false);
        return setZero();
    }
    if (prec <= 0)
        prec = static_cast<int>(literal.precisionLimbs());
    if (prec > 0)
        setPrecision(static_cast<uint16_t>(std::min<int>(prec, 0xFFFF)), true);

    HugeLimbs il, fl;
    switch (literal.radix) {
    case 16: parseDigits<XRadixInt16, XRadixMantissa16>(literal, prec, il, fl); break;
    case 8: parseDigits<XRadixInt8, XRadixMantissa8>(literal, prec, il, fl); break;
    case 2: parseDigits<XRadixInt2, XRadixMantissa2>(literal, prec, il, fl); break;
    default: parseDigits<XRadixInt10, XRadixMantissa10>(literal, prec, il, fl); break;
    }
    if (il.size() == 0 && fl.size() == 0) {
        resize(prec > 0 ? static_cast<uint64_t>(prec) : 1, false);
        setZero();
    } else {
        assignLimbs(il.limbs(), static_cast<int>(il.size()), fl.limbs(), static_cast<int>(fl.size()), prec);
    }

    // A decimal exponent scales the value by a power of ten, worked one limb
    // wider and cut back.
    if (!literal.exp.empty() && !isZero()) {
        const std::string& t = literal.exp;
        bool negExp = t[0] == '-';
        int64_t k = 0;
        for (size_t i = negExp ? 1 : 0; i < t.size(); ++i) {
            if (t[i] < '0' || t[i] > '9')
                break;
            k = k * 10 + (t[i] - '0');
            if (k > 2000000000)
                throw std::runtime_error("exponent overflow");
        }
        if (k != 0) {
            int p = precision();
            HugeFloat wide = asPrec(p + 1);
            HugeFloat scale = huge::pow(HugeFloat(10, p + 1), k);
            wide = negExp ? wide / scale : wide * scale;
            *this = wide.asPrec(p);
        }
    }
    if (literal.neg)
        negate();
    return *this;
}

}  // namespace huge

// Float reading: number literals and raw integer and fraction limbs.

#include <algorithm>
#include <stdexcept>

#include "HugeFloat.h"
#include "HugeFloatCut.h"
#include "HugeFloatLimbs.h"
#include "HugeInteger.h"
#include "HugeFracRadix.h"
#include "HugeRadix.h"
#include "HugeScratch.h"
#include "HugeWorkLimbs.h"
#include "XNumberText.h"

namespace huge {

using namespace floatdetail;

namespace {

// The literal's integer digits and fraction digits as limbs, by the radix's
// readers (the fraction to prec limbs).
// The fraction of a power-of-two radix is read whole (its limb count taken
// from the text), so leading zero digits cost no precision; assignLimbs cuts
// the value to prec limbs afterwards.
// The precision a literal's digits ask for. Its leading zeros count (the
// digits as written set the precision) while the largest float holds that
// many limbs; a literal longer than that is taken at the precision of its
// digits from the first significant one, as an integer text is read by its
// value, so only significant digits can pass the size limit.
uint32_t precisionOfDigits(const XNumberText& literal)
{
    const uint32_t n = literal.precisionLimbs();
    if (!literal.prec.empty() || n <= static_cast<uint32_t>(kMaxFloatLimbs))
        return n;
    XNumberText significant(literal);
    std::string& i = significant.int_;
    i.erase(0, std::min(i.find_first_not_of('0'), i.size()));
    if (i.empty()) {
        std::string& m = significant.mant;
        m.erase(0, std::min(m.find_first_not_of('0'), m.size()));
        if (m.empty())
            i = "0";
    }
    return std::max<uint32_t>(1, significant.precisionLimbs());
}

template <class IntReader, class FracReader>
void parseDigits(const XNumberText& literal, HugeLimbs& il, HugeLimbs& fl)
{
    IntReader i;
    i.parse(literal.int_);
    il = std::move(i.limbs);
    FracReader f;
    f.parse(literal.mant, 0);
    fl = std::move(f.limbs);
}

// The literal's decimal exponent, or "exponent overflow" beyond 2e9.
int64_t decimalExponent(const std::string& t)
{
    bool negExp = !t.empty() && t[0] == '-';
    int64_t k = 0;
    for (size_t i = negExp || (!t.empty() && t[0] == '+') ? 1 : 0; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            break;
        k = k * 10 + (t[i] - '0');
        if (k > 2000000000)
            throw std::runtime_error("exponent overflow");
    }
    return negExp ? -k : k;
}

// n * 10^k truncated to prec limbs, n > 0. While the power of ten stays a
// few times the precision long, the value is one exact integer quotient:
// floor(n 2^s / 10^-k) with s chosen so that it has more than 64 prec bits,
// and its cut is the truncated value. Longer powers are scaled in floats
// with guard limbs, in steps whose powers of ten stay inside the exponent
// range: a text such as 1000e-646456995 denotes a float although ten to
// its scale is none. The quotient of the largest precision has a limb more
// than a block holds: it is worked in a working scope.
HugeFloat scaledDecimal(const HugeInteger& n, int64_t k, int prec)
{
    const HugeWorkLimbs work;
    const uint64_t absK = static_cast<uint64_t>(k < 0 ? -k : k);
    if (absK <= 20 * (static_cast<uint64_t>(prec) + 4)) {
        HugeInteger ten(10, 1);
        HugeInteger pw = ten.pow(HugeInteger(static_cast<int64_t>(absK), 1));
        if (k >= 0)
            return HugeFloat(n * pw).asPrec(prec);
        int64_t s = 64 * static_cast<int64_t>(prec) + 1 + pw.bitLength() - n.bitLength();
        HugeInteger q = s >= 0 ? HugeInteger::div(n << static_cast<uint64_t>(s), pw)
                               : HugeInteger::div(n >> static_cast<uint64_t>(-s), pw);
        HugeFloat r = HugeFloat(q).asPrec(prec);
        r.setExponentChecked(static_cast<int64_t>(r.exponent()) - s);
        return r;
    }
    constexpr uint64_t kLargestStep = 600000000;  // 10^k about 2^1993000000
    return cutExactly(prec, [&](int w) {
        HugeFloat x = HugeFloat(n).asPrec(w);
        for (uint64_t left = absK; left > 0;) {
            const uint64_t step = std::min(left, kLargestStep);
            const HugeFloat scale = huge::pow(HugeFloat(10, w), static_cast<int64_t>(step));
            x = k < 0 ? x / scale : x * scale;
            left -= step;
        }
        return x;
    });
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
    HugeScratch work(total);  // wider than a block for a fraction of the largest floats
    uint64_t* w = work.get();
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
        prec = static_cast<int>(precisionOfDigits(literal));
    if (prec > 0)
        setPrecision(static_cast<uint16_t>(std::min<int>(prec, 0xFFFF)), true);

    if (literal.radix != 16 && literal.radix != 8 && literal.radix != 2 &&
        (!literal.mant.empty() || !literal.exp.empty())) {
        // A decimal fraction or exponent: the digits as one integer n and the
        // value n * 10^(exponent - fraction digits), truncated exactly.
        HugeInteger n;
        std::string digits = literal.int_ + literal.mant;
        n.fromString(digits.c_str(), static_cast<int>(digits.size()));
        const int p = prec > 0 ? prec : 1;
        if (n.isZero()) {
            resize(static_cast<uint64_t>(p), false);
            setZero();
        } else {
            int64_t k = decimalExponent(literal.exp) - static_cast<int64_t>(literal.mant.size());
            *this = scaledDecimal(n.trimmedCopy(), k, p);
        }
    } else {
        HugeLimbs il, fl;
        {
            // The digits of the largest floats may take a limb more than a
            // block (the fraction of one below 1/2); the float itself is
            // made at prec limbs below, outside the scope.
            const HugeWorkLimbs work;
            switch (literal.radix) {
            case 16: parseDigits<XRadixInt16, XRadixMantissa16>(literal, il, fl); break;
            case 8: parseDigits<XRadixInt8, XRadixMantissa8>(literal, il, fl); break;
            case 2: parseDigits<XRadixInt2, XRadixMantissa2>(literal, il, fl); break;
            default: parseDigits<XRadixInt10, XRadixMantissa10>(literal, il, fl); break;
            }
        }
        if (il.size() == 0 && fl.size() == 0) {
            resize(prec > 0 ? static_cast<uint64_t>(prec) : 1, false);
            setZero();
        } else {
            assignLimbs(il.limbs(), static_cast<int>(il.size()), fl.limbs(), static_cast<int>(fl.size()), prec);
        }
    }
    if (literal.neg)
        negate();
    return *this;
}

}  // namespace huge

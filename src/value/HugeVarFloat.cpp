/*
 * Puts a multi-limb HugeFloat behind the value slots. Unary operations read m_value, whereas the
 * arithmetic and comparison slots with two operands ignore it and read both handles through
 * Operands, which yields floats in script order. Results that leave the real numbers go two ways:
 * roots, logarithms and fractional powers of negative values continue in HugeImag, while acosh and
 * atanh throw outside their domain. Many methods also separate an empty float from a zero one. The
 * ln and log slots forward to realLn and realLog, kindhelp functions defined here.
 */
#include "HugeVarFloat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugeMethodList.h"
#include "HugeMod.h"
#include "HugeVarKindHelp.h"
#include "HugeVariant.h"

namespace huge {

// Two units leave room for the table pointer and a single pointer-sized member, so another field
// in HugeVarFloat stops the build here.
static_assert(HugeVariant::kindUnits<HugeVarFloat>() == 2, "a float kind is the table pointer and one limb pointer");

namespace {

// The constant is built on the first call and then shared, so it does not depend on the
// initialization order of other static objects.
const HugeFloat& one()
{
    static const HugeFloat v(1, 1);
    return v;
}

HugeFloat floatZero() { return HugeFloat(0, 1); }

using kindhelp::kindAsType;
using kindhelp::shiftCount;

// The two operands of a two-operand slot read as floats, in script order.
// Converted operands live in the holders as long as the references are used.
typedef kindhelp::SameKindOperands<HugeFloat, VT_FLOAT, &HugeVariant::asFloat_> Operands;

// Multiplies or divides by a power of two; a negative count reverses the direction. For n = -3
// with right set, k is 3 and the result is x * 8; for n = 3 with right set it is x / 8.
HugeFloat scale(const HugeFloat& x, int32_t n, bool right)
{
    // Negating in unsigned arithmetic also covers the smallest int32_t, whose magnitude 2147483648
    // has no positive int32_t; negating n itself would overflow.
    const uint32_t k = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    // True for a left shift by n >= 0 and for a right shift by n < 0, the two cases that enlarge
    // the magnitude.
    if ((n < 0) == right)
        return x.mulPow2(k);
    return x.divPow2(k);
}

HugeImag complexOf(const HugeFloat& x) { return HugeImag(x, floatZero()); }

// Negligible against the value's own precision. The number layer's test
// looks only at the exponent, which leaves an exact zero (exponent 0) out;
// a zero is as negligible as anything can be.
bool negligible(const HugeFloat& x) { return x.isZero() || x.isSimilarZero(); }

[[noreturn]] void acoshDomain()
{
    throw std::runtime_error("The definition domain of inverse hyperbolic cosine function is [1, infinite)");
}

[[noreturn]] void atanhDomain()
{
    throw std::runtime_error("The definition domain of inverse hyperbolic tangent function is (- 1,1)");
}

}  // namespace

HugeVarFloat::HugeVarFloat(double d) : m_value(d, 1) {}

// ---- storage ---------------------------------------------------------------

HugeVarFloat::~HugeVarFloat() = default;

HugeVar& HugeVarFloat::clear()
{
    m_value.release();
    return *this;
}

EHugeVarType HugeVarFloat::typeId() const { return VT_FLOAT; }
const std::type_info& HugeVarFloat::typeInfo() const { return typeid(HugeFloat); }
xstd::XString HugeVarFloat::typeName() const { return "HugeFloat"; }
size_t HugeVarFloat::sizeOf() const { return sizeof(HugeVarFloat); }
bool HugeVarFloat::isNull() const { return m_value.isNull(); }
bool HugeVarFloat::isZero() const { return m_value.isZero(); }
bool HugeVarFloat::isNegative() const { return m_value.isNegative(); }
void* HugeVarFloat::valuePtr() const { return const_cast<HugeFloat*>(&m_value); }

std::vector<uint8_t> HugeVarFloat::toData() const
{
    // An empty float has no bytes at all, and returning here keeps the header and limbs from being
    // read for it.
    if (m_value.isNull())
        return {};
    const size_t n = m_value.size();
    // The layout is 8 header bytes followed by 8 bytes per limb, so 3 limbs give 32 bytes. Both
    // parts are raw memory copies and keep the byte order of the machine.
    std::vector<uint8_t> bytes(8 + 8 * n);
    std::memcpy(bytes.data(), m_value.header(), 8);
    std::memcpy(bytes.data() + 8, m_value.limbs(), 8 * n);
    return bytes;
}

HugeVariant HugeVarFloat::copy() const { return HugeVariant::make<HugeVarFloat>(m_value); }
// Passes the payload on as an rvalue, so the new handle can take over the limbs, where copy()
// builds from the value itself.
HugeVariant HugeVarFloat::move() { return HugeVariant::make<HugeVarFloat>(std::move(m_value)); }
int64_t HugeVarFloat::asInt64() const { return m_value.toInt64(); }
double HugeVarFloat::asDouble() const { return m_value.toDouble(); }

// ---- conversions and methods ---------------------------------------------------

HugeVariant HugeVarFloat::asType(int id) const
{
    switch (id) {
    case VT_BOOL:
        return HugeVariant(!m_value.isZero());
    case VT_INT:
        return HugeVariant(m_value.toInteger());
    case VT_FLOAT:
        return copy();
    case VT_IMAG:
        return HugeVariant(m_value, floatZero());
    case VT_MOD:
        return HugeVariant(HugeMod(m_value.toInteger(), HugeMod::Modulus()));
    case VT_STRING:
        return HugeVariant(toString());
    default:
        return HugeVariant();
    }
}

void HugeVarFloat::callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args,
                              int argc) const
{
    // Names the list does not give to the float kind go to the base table, which reaches sin, ln,
    // hex and the like through this object's overrides.
    if (!HugeMethodList::owns(HugeMethodKind::Float, name)) {
        HugeVar::callMethod(result, name, args, argc);
        return;
    }
    const HugeFloat& x = m_value;
    if (name == "asPrec") {
        // The precision defaults to 1 and is cut to 32 bits before the limit is tested, so
        // 4294967298 asks for 2 and passes.
        const int n = argc < 1 ? 1 : static_cast<int32_t>(static_cast<uint32_t>(args[0].asInt64()));
        if (n > huge::kMaxFloatLimbs)
            throw std::runtime_error("Number size must less than " + std::to_string(huge::kHugeLimbLimit));
        result = HugeVariant(x.asPrec(n, false));
    } else if (name == "abs") {
        result = HugeVariant(x.isNegative() ? -x : x);
    } else if (name == "sqrt") {
        // The sign picks the kind of the result: sqrt of 4.0 stays a float, while sqrt of -4.0 is
        // computed as a complex number.
        if (x.isNegative())
            result = HugeVariant(complexOf(x).sqrt());
        else
            result = HugeVariant(x.sqrt());
    } else if (name == "prec" || name == "size") {
        result = HugeVariant(static_cast<int64_t>(x.precision()));
    } else if (name == "inv") {
        result = HugeVariant(one() / x);
    } else if (name == "isSimilarZero") {
        result = HugeVariant(negligible(x));
    } else if (name == "isSimilar") {
        // Without an argument the value itself is tested, with one the difference from it. A
        // second argument is an absolute tolerance with a strict limit: 1.5 against 1.25 with
        // tolerance 0.25 is false, since the difference equals the tolerance.
        if (argc < 1)
            result = HugeVariant(negligible(x));
        else if (argc == 1)
            result = HugeVariant(negligible(x - args[0].toHugeFloat()));
        else
            result = HugeVariant((x - args[0].toHugeFloat()).abs() < args[1].toHugeFloat());
    } else {
        HugeVar::callMethod(result, name, args, argc);
    }
}

// ---- arithmetic -------------------------------------------------------------------

void HugeVarFloat::neg(HugeVariant& result) const { result = HugeVariant(-m_value); }

void HugeVarFloat::shr(HugeVariant& result, const HugeVariant& count) const
{
    // Shifting a float scales it and drops no fraction: 3.0 >> 1 is 1.5, and 3.0 >> -1 is 6.0.
    result = HugeVariant(scale(m_value, shiftCount(count), true));
}

void HugeVarFloat::shl(HugeVariant& result, const HugeVariant& count) const
{
    result = HugeVariant(scale(m_value, shiftCount(count), false));
}

void HugeVarFloat::add(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    const Operands o(left, right);
    result = HugeVariant(*o.l + *o.r);
}

void HugeVarFloat::sub(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    // The operands come from the arguments, not from m_value, because this object may be either
    // side: in 2 - 0.5 the float on the right runs the slot, and o.l is still the 2.
    const Operands o(left, right);
    result = HugeVariant(*o.l - *o.r);
}

void HugeVarFloat::mul(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    const Operands o(left, right);
    result = HugeVariant(*o.l * *o.r);
}

void HugeVarFloat::div(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    const Operands o(left, right);
    result = HugeVariant(*o.l / *o.r);
}

void HugeVarFloat::per(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    const Operands o(left, right);
    result = HugeVariant(*o.l % *o.r);
}

// A whole exponent multiplies the base by itself, so a negative base keeps a
// real result ((-2.0)^3 is -8); any other exponent of a negative base goes
// through the complex power. A real power has the base's precision, whole
// exponents included: the exponent's limbs say how exactly it is known, not
// how many the power should have. A whole exponent is passed as the float
// it is: one beyond any integer's size (2.0 ** 2 ** 30) still has a power.
void HugeVarFloat::pow(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    const Operands o(left, right);
    const HugeFloat& b = *o.l;
    const HugeFloat& e = *o.r;
    // Tested before the sign of the base, so (-2.0)^3 takes this branch and never reaches the
    // complex one.
    if (e.isInteger()) {
        // The power takes its precision from the base, so a base whose precision is not positive
        // is first brought to 1.
        if (b.precision() > 0)
            result = HugeVariant(huge::pow(b, e));
        else
            result = HugeVariant(huge::pow(b.asPrec(1, false), e));
    } else if (b.isNegative()) {
        // A fractional exponent of a negative base, such as (-2.0)^0.5, has no real result; base
        // and result are complex here, while the exponent stays a float.
        result = HugeVariant(complexOf(b).pow(e));
    } else {
        result = HugeVariant(b.pow(e));
    }
}

// ---- elementary functions -------------------------------------------------------------

// A float zero gives a float at its precision, as every argument near it
// does; only an empty float answers with an integer.
HugeVariant HugeVarFloat::sin() const { return m_value.isNull() ? HugeVariant(0) : HugeVariant(huge::sin(m_value)); }
HugeVariant HugeVarFloat::cos() const { return m_value.isNull() ? HugeVariant(1) : HugeVariant(huge::cos(m_value)); }
HugeVariant HugeVarFloat::tan() const { return m_value.isNull() ? HugeVariant(0) : HugeVariant(huge::tan(m_value)); }
HugeVariant HugeVarFloat::asin() const { return m_value.isNull() ? HugeVariant(0) : HugeVariant(huge::asin(m_value)); }

HugeVariant HugeVarFloat::acos() const
{
    // A zero argument skips huge::acos and is answered directly as pi / 2, about 1.5708.
    if (!m_value.isZero())
        return HugeVariant(huge::acos(m_value));
    // The result follows the argument's precision, with at least 1 so that pi is never requested
    // at precision 0. Dividing by 2^1 afterwards halves it.
    const int prec = std::max(m_value.precision(), 1);
    return HugeVariant(HugeFloat::pi(prec).asPrec(prec, false).divPow2(1));
}

HugeVariant HugeVarFloat::atan() const { return m_value.isNull() ? HugeVariant(0) : HugeVariant(huge::atan(m_value)); }

HugeVariant HugeVarFloat::sinh() const
{
    if (m_value.isNull())
        return HugeVariant(0);
    return HugeVariant(huge::sinh(m_value));
}

HugeVariant HugeVarFloat::cosh() const
{
    if (m_value.isNull())
        return HugeVariant(0);
    return HugeVariant(huge::cosh(m_value));
}

HugeVariant HugeVarFloat::tanh() const
{
    if (m_value.isNull())
        return HugeVariant(0);
    return HugeVariant(huge::tanh(m_value));
}

HugeVariant HugeVarFloat::asinh() const
{
    if (m_value.isNull())
        return HugeVariant(0);
    return HugeVariant(huge::asinh(m_value));
}

HugeVariant HugeVarFloat::acosh() const
{
    const HugeFloat& x = m_value;
    // The domain includes its lower end: 1.0 goes on to huge::acosh, while 0.5 and zero throw. No
    // complex result is offered here, unlike in ln().
    if (x.isZero() || x < one())
        acoshDomain();
    return HugeVariant(huge::acosh(x));
}

HugeVariant HugeVarFloat::atanh() const
{
    const HugeFloat& x = m_value;
    // Both ends are excluded because the function has no finite value at -1 and 1. An empty float
    // is refused by the first test, before any comparison.
    if (x.isNull() || x <= -one() || x >= one())
        atanhDomain();
    return HugeVariant(huge::atanh(x));
}

HugeVariant HugeVarFloat::exp() const { return HugeVariant(huge::exp(m_value)); }

HugeVariant HugeVarFloat::ln() const { return kindhelp::realLn(m_value); }

// A negative argument continues as a complex number, so ln of -1.0 has the imaginary part pi. The
// extra isZero() test keeps a zero that reports a negative sign on the real path.
HugeVariant kindhelp::realLn(const HugeFloat& x)
{
    if (x.isNegative() && !x.isZero())
        return HugeVariant(complexOf(x).ln());
    return HugeVariant(x.ln());
}

HugeVariant kindhelp::realLog(const HugeFloat& x, const HugeVariant& base)
{
    // A complex base is recognized before toHugeFloat() is called, so the base enters the
    // logarithm as a complex number and not as a float.
    if (base.typeId() == VT_IMAG)
        return HugeVariant(complexOf(x).log(base.toHugeImag()));
    const HugeFloat b = base.toHugeFloat();
    // One negative side is enough to move both into complex numbers: log of 8.0 to base -2 is
    // complex, while to base 2 it stays real and gives 3.
    if ((x.isNegative() && !x.isZero()) || (b.isNegative() && !b.isZero()))
        return HugeVariant(complexOf(x).log(complexOf(b)));
    return HugeVariant(x.log(b));
}

HugeVariant HugeVarFloat::log(const HugeVariant& base) const { return kindhelp::realLog(m_value, base); }

// ---- comparisons -------------------------------------------------------------------------

bool HugeVarFloat::equ(const HugeVariant& left, const HugeVariant& right) const
{
    // Both sides are read as floats before the test, so an integer 2 and a float 2.0 are compared
    // as numbers of one type.
    const Operands o(left, right);
    return *o.l == *o.r;
}

bool HugeVarFloat::greate(const HugeVariant& left, const HugeVariant& right) const
{
    const Operands o(left, right);
    return *o.l > *o.r;
}

bool HugeVarFloat::greate_equ(const HugeVariant& left, const HugeVariant& right) const
{
    const Operands o(left, right);
    return *o.l >= *o.r;
}

bool HugeVarFloat::less(const HugeVariant& left, const HugeVariant& right) const
{
    const Operands o(left, right);
    return *o.l < *o.r;
}

bool HugeVarFloat::less_equ(const HugeVariant& left, const HugeVariant& right) const
{
    const Operands o(left, right);
    return *o.l <= *o.r;
}

// ---- text ------------------------------------------------------------------------------------

// The hex text shows the value itself, so a negative one keeps its sign in
// the far-exponent shape too (where a display rule shows it only on request).
xstd::XString HugeVarFloat::hex(int n) const
{
    // A local copy, so that forcing the sign leaves the shared default rule unchanged.
    XFormatRule rule = defaultFormatRule;
    rule.sign = 1;
    const std::string t = m_value.toHexString(rule);
    // The limit counts characters of the finished text from its end: with n = 2, a text of "0x"
    // and 8 digits has 10 characters, more than 6, and shrinks to "0x" and the last 4. A text of 6
    // or fewer is returned whole.
    if (n > 0 && t.size() > 2 + 2 * static_cast<size_t>(n))
        return "0x" + t.substr(t.size() - 2 * static_cast<size_t>(n));
    return t;
}

xstd::XString HugeVarFloat::fmt(XFormatRule rule) const { return m_value.toString(rule); }
xstd::XString HugeVarFloat::toString() const { return m_value.toString(defaultFormatRule); }

}  // namespace huge

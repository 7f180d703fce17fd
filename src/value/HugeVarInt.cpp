// The integer kind and the handle's integer constructors.

#include "HugeVarInt.h"

#include <cstring>
#include <stdexcept>

#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeMethodList.h"
#include "HugeMod.h"
#include "HugeVarKindHelp.h"
#include "HugeVariant.h"

namespace huge {

// The pool size of an integer rests on this layout. Adding a field here or to the integer class
// changes the unit count and fails the build.
static_assert(HugeVariant::kindUnits<HugeVarInt>() == 2, "an integer kind is the table pointer and one limb pointer");
static_assert(alignof(HugeVarInt) <= 8, "an integer kind fits the pool's 8-byte alignment");

// Reads a shift count of any kind as an integer and keeps its low 32 bits. The complex kind uses
// it as well, so a change here affects shifts in both.
int32_t kindhelp::shiftCount(const HugeVariant& count)
{
    int64_t n;
    if (count.typeId() == VT_INT)
        n = count.asInt_().toInt64();
    else
        n = kindAsType(count, VT_INT).asInt_().toInt64();
    // Going through uint32_t makes the narrowing a plain wrap: 4294967299, which is 2^32 + 3,
    // becomes 3, and -1 stays -1.
    return static_cast<int32_t>(static_cast<uint32_t>(n));
}

// ---- the handle's integer forms -------------------------------------------

HugeVariant::HugeVariant(int v) : HugeVariant(make<HugeVarInt>(HugeInteger(v, 1))) {}
HugeVariant::HugeVariant(int64_t v) : HugeVariant(make<HugeVarInt>(HugeInteger(v, 1))) {}
HugeVariant::HugeVariant(const HugeInteger& v) : HugeVariant(make<HugeVarInt>(v)) {}
HugeVariant::HugeVariant(HugeInteger&& v) : HugeVariant(make<HugeVarInt>(std::move(v))) {}
// The setters assign a freshly built handle, so whatever the handle held before is replaced and
// its kind becomes integer.
HugeVariant& HugeVariant::setInt(int v) { return *this = HugeVariant(v); }
HugeVariant& HugeVariant::setInt64(int64_t v) { return *this = HugeVariant(v); }
HugeVariant& HugeVariant::setInteger(const HugeInteger& v) { return *this = HugeVariant(v); }
HugeVariant& HugeVariant::setInteger(HugeInteger&& v) { return *this = HugeVariant(std::move(v)); }

namespace {

using kindhelp::kindAsType;

// The two operands of a two-operand slot read as integers, in script order.
// A converted operand lives in its holder while the references are used; a
// conversion to null reads as 0.
typedef kindhelp::SameKindOperands<HugeInteger, VT_INT, &HugeVariant::asInt_> Operands;

// Uses the limb count as the float precision, with a floor of 1 so that an integer without limbs
// still gets a usable precision: three limbs give 3, none give 1.
int precOf(const HugeInteger& v) { return v.size() ? static_cast<int>(v.size()) : 1; }
HugeFloat floatOf(const HugeInteger& v) { return HugeFloat(v); }
HugeFloat floatZero() { return HugeFloat(0, 1); }

[[noreturn]] void acoshDomain()
{
    throw std::runtime_error("The definition domain of inverse hyperbolic cosine function is [1, infinite)");
}

[[noreturn]] void atanhDomain()
{
    throw std::runtime_error("The definition domain of inverse hyperbolic tangent function is (- 1,1)");
}

// Bit operations refuse mixed kinds instead of converting, so an integer combined with a float
// throws. The ids are compared with each other and not with VT_INT, so one operand must already be
// known to be an integer. The caller supplies the message.
void requireSameType(const HugeVariant& left, const HugeVariant& right, const char* what)
{
    if (left.typeId() != right.typeId())
        throw std::runtime_error(what);
}

}  // namespace

// ---- storage ------------------------------------------------------------------

HugeVarInt::~HugeVarInt() = default;

HugeVar& HugeVarInt::clear()
{
    m_value.release();
    return *this;
}

EHugeVarType HugeVarInt::typeId() const { return VT_INT; }
const std::type_info& HugeVarInt::typeInfo() const { return typeid(HugeInteger); }
xstd::XString HugeVarInt::typeName() const { return "HugeInteger"; }
size_t HugeVarInt::sizeOf() const { return sizeof(HugeVarInt); }
// Null and zero are separate states: null means no value is held, while zero is a value. Several
// functions below treat the two differently.
bool HugeVarInt::isNull() const { return m_value.isNull(); }
bool HugeVarInt::isZero() const { return m_value.isZero(); }
// A negative zero is zero, not negative.
bool HugeVarInt::isNegative() const { return m_value.isNegative() && !m_value.isZero(); }
void* HugeVarInt::valuePtr() const { return const_cast<HugeInteger*>(&m_value); }

// Copies the limb block alone, 8 bytes per limb in machine byte order. No sign or length is added,
// so a reader must get those elsewhere.
std::vector<uint8_t> HugeVarInt::toData() const
{
    const size_t n = m_value.size();
    std::vector<uint8_t> bytes(8 * n);
    // With no limbs the vector's data pointer may be null, which memcpy does not accept even for
    // zero bytes.
    if (n)
        std::memcpy(bytes.data(), m_value.limbs(), 8 * n);
    return bytes;
}

// Builds the new handle through shareFrom instead of the copy constructor. The local is then moved
// into the kind, so the shared value does not pass through an ordinary copy on its way there.
HugeVariant HugeVarInt::sharing(const HugeInteger& v)
{
    HugeInteger shared;
    shared.shareFrom(v);
    return HugeVariant::make<HugeVarInt>(std::move(shared));
}

HugeVariant HugeVarInt::copy() const { return sharing(m_value); }
HugeVariant HugeVarInt::move() { return HugeVariant::make<HugeVarInt>(std::move(m_value)); }
int64_t HugeVarInt::asInt64() const { return m_value.toInt64(); }
double HugeVarInt::asDouble() const { return m_value.toDouble(); }

// Widening goes through float: 5 becomes a float 5, or 5+0i for the complex kind. The same-kind
// case uses copy and so shares like it does.
HugeVariant HugeVarInt::asType(int id) const
{
    switch (id) {
    case VT_BOOL:
        return HugeVariant(!m_value.isZero());
    case VT_INT:
        return copy();
    case VT_FLOAT:
        return HugeVariant(floatOf(m_value));
    case VT_IMAG:
        return HugeVariant(floatOf(m_value), floatZero());
    case VT_MOD:
        // An integer carries no modulus of its own, so the result gets a default-constructed one.
        return HugeVariant(HugeMod(m_value, HugeMod::Modulus()));
    case VT_STRING:
        return HugeVariant(toString());
    // A kind without a case gives null. Function equality meets this when one side is an integer.
    default:
        return HugeVariant();
    }
}

// ---- methods -------------------------------------------------------------------

void HugeVarInt::callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args, int argc) const
{
    // Names the list does not grant to integers go straight to the base. A new branch below takes
    // effect only once its name is registered for this kind.
    if (!HugeMethodList::owns(HugeMethodKind::Int, name)) {
        HugeVar::callMethod(result, name, args, argc);
        return;
    }
    if (name == "factorial") {
        result = HugeVariant(m_value.factorial());
    } else if (name == "isPrime") {
        result = HugeVariant(m_value.isPrime(20));
    } else if (name == "abs") {
        // The member isNegative is used rather than the integer's own, so a negative zero is not
        // negated.
        result = HugeVariant(isNegative() ? -m_value : m_value);
    } else if (name == "sqrt") {
        // A negative integer has no real root, so it is widened to a complex number first: -4 is
        // taken as -4+0i, whose root is 2i.
        if (isNegative()) {
            result = HugeVariant(HugeImag(floatOf(m_value), floatZero()).sqrt());
        } else {
            result = HugeVariant(m_value.sqrt());
        }
    } else if (name == "isSquare") {
        // Squares the integer root and compares. For 9 the root 3 gives 9 and the answer is true;
        // for 10 the root 3 gives 9 and the answer is false.
        const HugeInteger s = m_value.sqrt();
        result = HugeVariant(s * s == m_value);
    } else if (name == "size" || name == "prec") {
        // Counts 8-byte limbs, not decimal digits.
        result = HugeVariant(static_cast<int64_t>(m_value.size()));
    } else if (name == "inv") {
        // The reciprocal is computed in floats, since it is rarely whole: 4 gives 0.25. The 1 is
        // built at the value's own precision, which is at least one limb.
        result = HugeVariant(HugeFloat(1, precOf(m_value)) / floatOf(m_value));
    } else if (name == "euler") {
        result = HugeVariant(m_value.euler());
    } else if (name == "order") {
        // Without an argument the answer is 0, and args is not touched, as it may hold no element.
        if (argc < 1)
            result = HugeVariant(0);
        else
            result = HugeVariant(m_value.order(args[0].toHugeInteger()));
    } else if (name == "primeRoot") {
        result = HugeVariant(m_value.primeRoot());
    } else if (name == "factors") {
        // Joins prime and exponent pairs into text, leaving out an exponent of 1: 360 reads "2^3 *
        // 3^2 * 5". The separator goes in front of each factor but the first, and an empty factor
        // list gives an empty string.
        std::string text;
        for (const auto& f : m_value.factors()) {
            if (!text.empty())
                text += " * ";
            text += f.first.toString();
            if (f.second != 1)
                text += "^" + std::to_string(f.second);
        }
        result = HugeVariant(xstd::XString(std::move(text)));
    } else {
        HugeVar::callMethod(result, name, args, argc);
    }
}

// ---- arithmetic ---------------------------------------------------------------------

void HugeVarInt::neg(HugeVariant& result) const { result = HugeVariant(-m_value); }

void HugeVarInt::shr(HugeVariant& result, const HugeVariant& count) const
{
    result = HugeVariant(m_value >> static_cast<int>(kindhelp::shiftCount(count)));
}

void HugeVarInt::shl(HugeVariant& result, const HugeVariant& count) const
{
    result = HugeVariant(m_value << static_cast<int>(kindhelp::shiftCount(count)));
}

void HugeVarInt::add(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    // The holder o keeps converted operands alive, so the result has to be computed before it goes
    // out of scope. The other two-operand slots follow the same pattern.
    Operands o(left, right);
    result = HugeVariant(*o.l + *o.r);
}

void HugeVarInt::sub(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(left, right);
    result = HugeVariant(*o.l - *o.r);
}

void HugeVarInt::mul(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(left, right);
    result = HugeVariant(*o.l * *o.r);
}

void HugeVarInt::div(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    // Left is divided by right in script order. A null divisor counts as 0 and is passed on to the
    // integer division as such.
    Operands o(left, right);
    result = HugeVariant(*o.l / *o.r);
}

void HugeVarInt::per(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(left, right);
    result = HugeVariant(*o.l % *o.r);
}

void HugeVarInt::pow(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(left, right);
    const HugeInteger& a = *o.l;
    const HugeInteger& b = *o.r;
    // A negative zero must not count as negative. As an exponent it would otherwise leave the
    // exact branch, and as a base it would take the negative-base path.
    const bool aNeg = !a.isNull() && a.isNegative() && !a.isZero();
    const bool bNeg = !b.isNull() && b.isNegative() && !b.isZero();
    if (!bNeg) {
        // Exact for every base: (-2)^3 is -8, (-2)^2 is 4, 0^0 is 1.
        result = HugeVariant(huge::pow(a, b));
    } else if (aNeg) {
        // A whole negative exponent of a negative base is still real: the
        // reciprocal of the whole power, sign by the exponent's parity.
        result = HugeVariant(huge::pow(floatOf(a), b));
    } else {
        // Here the base is zero or positive and the exponent negative, so a float power is enough:
        // 2^-1 is 0.5. Negative bases must not get here, because a general real power is undefined
        // for them; the branch above turns (-2)^-3 into -0.125.
        result = HugeVariant(floatOf(a).pow(floatOf(b)));
    }
}

void HugeVarInt::bitNot(HugeVariant& result) const { result = HugeVariant(~m_value); }

void HugeVarInt::bitOr(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    // The check has to come first, because asInt_ is then read on both operands without any
    // conversion.
    requireSameType(left, right, "bitOr(|) only for Integer");
    result = HugeVariant(left.asInt_() | right.asInt_());
}

void HugeVarInt::bitAnd(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    requireSameType(left, right, "bitAnd(|) only for Integer");
    result = HugeVariant(left.asInt_() & right.asInt_());
}

void HugeVarInt::bitXor(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    requireSameType(left, right, "bitXor(|) only for Integer");
    result = HugeVariant(left.asInt_() ^ right.asInt_());
}

// ---- elementary functions --------------------------------------------------------------

HugeVariant HugeVarInt::sin() const
{
    // Zero has an exact answer, so it is returned as an integer; other values give a float.
    // Callers must therefore accept either kind. cos, tan and atan do the same with their own
    // exact values.
    if (m_value.isZero())
        return HugeVariant(0);
    return HugeVariant(huge::sin(floatOf(m_value)));
}

HugeVariant HugeVarInt::cos() const
{
    if (m_value.isZero())
        return HugeVariant(1);
    return HugeVariant(huge::cos(floatOf(m_value)));
}

HugeVariant HugeVarInt::tan() const
{
    if (m_value.isZero())
        return HugeVariant(0);
    return HugeVariant(huge::tan(floatOf(m_value)));
}

HugeVariant HugeVarInt::asin() const
{
    // The shortcut covers null alone, unlike sin: a stored 0 still goes through the float function
    // and comes back as a float.
    if (m_value.isNull())
        return HugeVariant(0);
    return HugeVariant(huge::asin(floatOf(m_value)));
}

HugeVariant HugeVarInt::acos() const
{
    // The arccosine of 0 is pi/2. It is built from pi at the value's precision and halved by a
    // one-bit shift, which skips the general function.
    if (m_value.isZero()) {
        const int prec = precOf(m_value);
        return HugeVariant(HugeFloat::pi(prec).asPrec(prec, true).divPow2(1));
    }
    return HugeVariant(huge::acos(floatOf(m_value)));
}

HugeVariant HugeVarInt::atan() const
{
    if (m_value.isZero())
        return HugeVariant(0);
    return HugeVariant(huge::atan(floatOf(m_value)));
}

HugeVariant HugeVarInt::sinh() const
{
    if (m_value.isNull())
        return HugeVariant(0);
    return HugeVariant(huge::sinh(floatOf(m_value)));
}

HugeVariant HugeVarInt::cosh() const
{
    if (m_value.isNull())
        return HugeVariant(0);
    return HugeVariant(huge::cosh(floatOf(m_value)));
}

HugeVariant HugeVarInt::tanh() const
{
    if (m_value.isNull())
        return HugeVariant(0);
    return HugeVariant(huge::tanh(floatOf(m_value)));
}

HugeVariant HugeVarInt::asinh() const
{
    if (m_value.isNull())
        return HugeVariant(0);
    return HugeVariant(huge::asinh(floatOf(m_value)));
}

HugeVariant HugeVarInt::acosh() const
{
    // Null is rejected before the comparison is evaluated. The value 1 passes, as the domain
    // includes it.
    if (m_value.isNull() || m_value < int64_t(1))
        acoshDomain();
    return HugeVariant(huge::acosh(floatOf(m_value)));
}

HugeVariant HugeVarInt::atanh() const
{
    // Of the integers only 0 lies in (-1, 1), and atanh(0) is 0.
    if (m_value.isNull() || !m_value.isZero())
        atanhDomain();
    // Returns a float zero at the value's precision, not the integer 0 that sin gives.
    return HugeVariant(HugeFloat(0, precOf(m_value)));
}

HugeVariant HugeVarInt::exp() const { return HugeVariant(huge::exp(floatOf(m_value))); }

// Logarithms go to the helper for real numbers after widening to float, so the rules for arguments
// and bases live there and not in this kind.
HugeVariant HugeVarInt::ln() const { return kindhelp::realLn(floatOf(m_value)); }

HugeVariant HugeVarInt::log(const HugeVariant& base) const { return kindhelp::realLog(floatOf(m_value), base); }

// ---- comparisons --------------------------------------------------------------------------

bool HugeVarInt::equ(const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(left, right);
    return *o.l == *o.r;
}

bool HugeVarInt::greate(const HugeVariant& left, const HugeVariant& right) const
{
    // Null takes part as 0, so 1 > null holds and null > 0 does not.
    Operands o(left, right);
    return *o.l > *o.r;
}

bool HugeVarInt::greate_equ(const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(left, right);
    return *o.l >= *o.r;
}

bool HugeVarInt::less(const HugeVariant& left, const HugeVariant& right) const
{
    // The order of the operands decides the answer, also when just one was converted: 2 < 3.5 is
    // settled by how 3.5 reads as an integer.
    Operands o(left, right);
    return *o.l < *o.r;
}

bool HugeVarInt::less_equ(const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(left, right);
    return *o.l <= *o.r;
}

// ---- text ---------------------------------------------------------------------------------------

xstd::XString HugeVarInt::hex(int n) const
{
    // The text starts with "0x", which is why 2 is subtracted from its length below.
    const std::string s = m_value.toHexString(0, 0);
    // A negative n widens to a count no text reaches, so it never truncates.
    const uint64_t digits = 2 * static_cast<uint64_t>(static_cast<int64_t>(n));
    // n counts bytes, two digits each, and 0 means the full text. For "0x12345" and n = 2, the 5
    // digits exceed 4, so the last four are kept and the result is "0x2345". Shorter numbers are
    // not padded.
    if (n != 0 && s.size() - 2 > digits)
        return xstd::XString("0x" + s.substr(s.size() - digits));
    return xstd::XString(s);
}

xstd::XString HugeVarInt::fmt(XFormatRule rule) const { return m_value.toString(rule); }
xstd::XString HugeVarInt::toString() const { return m_value.toString(); }

}  // namespace huge

// Calls, typed access, converters, elementary functions and text forms of
// the value handle.

#include <ostream>
#include <stdexcept>

#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugeMod.h"
#include "HugeVarBool.h"
#include "HugeVarKindHelp.h"
#include "HugeVariant.h"
#include "XTime.h"

namespace huge {

namespace {

// The kind at the end of a chain of references.
const HugeVar* finalKind(const HugeVar* kind)
{
    // The hop limit ends the walk on a cyclic chain. The kind returned is then still a reference,
    // so a caller has to test what it got.
    for (int hops = 0; kind && kind->isRef() && hops < 64; ++hops) {
        const HugeVariant* t = kind->refTarget();
        // A target handle may itself be empty, so its kind can be null. That null ends the loop
        // and is returned, the same result as for a reference without a target.
        kind = t ? t->kind() : nullptr;
    }
    return kind;
}

[[noreturn]] void wrongKind(const HugeVariant& v, const char* what)
{
    // Never returning lets the accessors end in this call without a return value. A null-acting
    // handle is named "null" by typeName, so asking one for a function reports "null is not
    // functional".
    throw std::runtime_error(v.typeName() + what);
}

const HugeInteger& integerZero()
{
    // The accessors hand this out by const reference, so it has to outlive the call. As a local
    // static it is built on first use, and every null-acting handle shares the one object.
    static const HugeInteger zero(0, 1);
    return zero;
}

const HugeFloat& floatZero()
{
    static const HugeFloat zero(0, 1);
    return zero;
}

const HugeImag& imagZero()
{
    // Only the real part is built as 0 over 1; the imaginary part is a default-constructed
    // HugeFloat.
    static const HugeImag zero(HugeFloat(0, 1), HugeFloat());
    return zero;
}

const HugeMod& modZero()
{
    // The modulus is an empty shared pointer, so code reading this zero must not dereference its
    // modulus unchecked.
    static const HugeMod zero(HugeInteger(0, 1), HugeMod::Modulus());
    return zero;
}

const xstd::XString& stringZero()
{
    static const xstd::XString zero;
    return zero;
}

}  // namespace

// ---- calls ---------------------------------------------------------------

HugeVariant HugeVariant::exec(const HugeVariant* args, int argc) const
{
    // The test is on the pointer and not on isNull, so a null-acting kind, such as an empty
    // function, still answers the call itself. The result starts as null and stays so if the kind
    // writes nothing.
    HugeVariant result;
    (m_var ? *m_var : kindhelp::nullKind()).exec(result, args, argc);
    return result;
}

HugeVariant HugeVariant::callMethod(const std::string& name, const HugeVariant* args, int argc) const
{
    HugeVariant result;
    (m_var ? *m_var : kindhelp::nullKind()).callMethod(result, name, args, argc);
    return result;
}

std::vector<uint8_t> HugeVariant::toData() const
{
    return m_var ? m_var->toData() : std::vector<uint8_t>();
}

// ---- typed access ----------------------------------------------------------

const bool& HugeVariant::asBool_() const
{
    // Byte data shares the boolean's type id, so the kind itself is checked.
    const HugeVar* k = finalKind(m_var);
    // The cast needs the kind at the end of the chain, since a reference kind would fail it even
    // when it refers to a boolean. A null k also fails the cast and ends in the throw.
    if (!isNull() && dynamic_cast<const HugeVarBool*>(k))
        return *static_cast<const bool*>(k->valuePtr());
    wrongKind(*this, " is not bool");
}

const HugeInteger& HugeVariant::asInt_() const
{
    // The id is read once and kept, because typeId asks the kind whether it is null and for a
    // range that reads the cell again. The reference returned is to the payload itself, not to a
    // copy.
    const EHugeVarType id = typeId();
    if (id == VT_INT)
        return *static_cast<const HugeInteger*>(valuePtr());
    if (id == VT_NULL)
        return integerZero();
    wrongKind(*this, " is not int");
}

const HugeFloat& HugeVariant::asFloat_() const
{
    const EHugeVarType id = typeId();
    if (id == VT_FLOAT)
        return *static_cast<const HugeFloat*>(valuePtr());
    if (id == VT_NULL)
        return floatZero();
    wrongKind(*this, " is not float");
}

const HugeImag& HugeVariant::asImag_() const
{
    const EHugeVarType id = typeId();
    if (id == VT_IMAG)
        return *static_cast<const HugeImag*>(valuePtr());
    if (id == VT_NULL)
        return imagZero();
    wrongKind(*this, " is not imag");
}

const HugeMod& HugeVariant::asMod_() const
{
    const EHugeVarType id = typeId();
    if (id == VT_MOD)
        return *static_cast<const HugeMod*>(valuePtr());
    if (id == VT_NULL)
        return modZero();
    wrongKind(*this, " is not mod");
}

const xstd::XString& HugeVariant::asString_() const
{
    const EHugeVarType id = typeId();
    if (id == VT_STRING)
        return *static_cast<const xstd::XString*>(valuePtr());
    if (id == VT_NULL)
        return stringZero();
    wrongKind(*this, " is not string");
}

const HugeVariant::Function& HugeVariant::asFunc_() const
{
    // There is no shared zero for functions, so a null-acting handle throws here instead of
    // reading as zero.
    if (typeId() == VT_FUNC)
        return *static_cast<const Function*>(valuePtr());
    wrongKind(*this, " is not functional");
}

const xstd::XTime& HugeVariant::asTime_() const
{
    // As with functions, null throws; toXTime is the form that accepts it.
    if (typeId() == VT_TIME)
        return *static_cast<const xstd::XTime*>(valuePtr());
    wrongKind(*this, " is not time");
}

// ---- converters --------------------------------------------------------------
// The value itself when it has the wanted id; otherwise its asType; a
// null-acting value or one without that conversion gives the wanted zero. A
// kind that answers an id it cannot convert to with a value of another kind
// (the time kind gives the integer 0) has no conversion either.

namespace {

template <class T, class Read>
T convert(const HugeVariant& v, EHugeVarType id, const T& zero, Read read)
{
    const EHugeVarType own = v.typeId();
    if (own == VT_NULL)
        return zero;
    if (own == id)
        return read(v);
    // For example, a time asked for VT_FLOAT answers with the integer 0. Its id is not VT_FLOAT,
    // so the float zero is returned and the accessor, which would throw, is never reached.
    const HugeVariant c = v.asType(id);
    if (c.typeId() != id)
        return zero;
    // The handle c dies on return, so read must yield a value. The lambdas passed in do: without a
    // declared return type they copy what the accessor refers to.
    return read(c);
}

}  // namespace

HugeInteger HugeVariant::toHugeInteger() const
{
    return convert<HugeInteger>(*this, VT_INT, integerZero(), [](const HugeVariant& v) { return v.asInt_(); });
}

HugeFloat HugeVariant::toHugeFloat() const
{
    return convert<HugeFloat>(*this, VT_FLOAT, floatZero(), [](const HugeVariant& v) { return v.asFloat_(); });
}

HugeImag HugeVariant::toHugeImag() const
{
    return convert<HugeImag>(*this, VT_IMAG, imagZero(), [](const HugeVariant& v) { return v.asImag_(); });
}

HugeMod HugeVariant::toHugeMod() const
{
    return convert<HugeMod>(*this, VT_MOD, modZero(), [](const HugeVariant& v) { return v.asMod_(); });
}

xstd::XString HugeVariant::toXString() const
{
    return convert<xstd::XString>(*this, VT_STRING, stringZero(),
                                  [](const HugeVariant& v) { return v.asString_(); });
}

xstd::XTime HugeVariant::toXTime() const
{
    // The zero of a time is the present moment, asked for only when needed.
    const EHugeVarType own = typeId();
    if (own == VT_TIME)
        return asTime_();
    // These are the steps of convert written out, because convert takes its zero as an argument
    // and the clock would be read on every call. A null or unconvertible value therefore gives a
    // different time from call to call.
    if (own != VT_NULL) {
        const HugeVariant c = asType(VT_TIME);
        if (c.typeId() == VT_TIME)
            return c.asTime_();
    }
    return xstd::XTime::now();
}

HugeVariant::Function HugeVariant::toFunction() const
{
    // A null-acting or unconvertible value gives an empty function instead of the throw of
    // asFunc_. Calling an empty std::function throws, so test it first.
    return convert<Function>(*this, VT_FUNC, Function(), [](const HugeVariant& v) { return v.asFunc_(); });
}

int64_t HugeVariant::asInt64() const { return isNull() ? 0 : m_var->asInt64(); }
double HugeVariant::asDouble() const { return isNull() ? 0.0 : m_var->asDouble(); }

// ---- elementary functions ---------------------------------------------------------

#define NORIK_VALUE_FUNCTION(name)                                    \
    HugeVariant HugeVariant::name() const                            \
    {                                                                \
        return isNull() ? HugeVariant(0) : m_var->name();            \
    }
// The null rule comes before the mathematics: cos and exp of a null-acting handle give the integer
// 0, not 1.
NORIK_VALUE_FUNCTION(sin)
NORIK_VALUE_FUNCTION(cos)
NORIK_VALUE_FUNCTION(tan)
NORIK_VALUE_FUNCTION(asin)
NORIK_VALUE_FUNCTION(acos)
NORIK_VALUE_FUNCTION(atan)
NORIK_VALUE_FUNCTION(sinh)
NORIK_VALUE_FUNCTION(cosh)
NORIK_VALUE_FUNCTION(tanh)
NORIK_VALUE_FUNCTION(asinh)
NORIK_VALUE_FUNCTION(acosh)
NORIK_VALUE_FUNCTION(atanh)
NORIK_VALUE_FUNCTION(exp)
NORIK_VALUE_FUNCTION(ln)
#undef NORIK_VALUE_FUNCTION

HugeVariant HugeVariant::log(const HugeVariant& base) const
{
    // Only this operand is tested for null; the base reaches the kind as it is, null-acting or
    // not.
    return isNull() ? HugeVariant(0) : m_var->log(base);
}

// ---- text ------------------------------------------------------------------------------

xstd::XString HugeVariant::fmt(XFormatRule rule) const { return isNull() ? xstd::XString() : m_var->fmt(rule); }

namespace {

// The rule is taken by value, so setting the radix leaves the caller's rule alone. Any radix the
// caller had set is overwritten.
xstd::XString fmtRadix(const HugeVariant& v, XFormatRule rule, uint8_t radix, const char* zero)
{
    if (v.isNull())
        return zero;
    rule.radix = radix;
    // The null test above guarantees a kind here, so its fmt is called directly without the second
    // null test the handle's fmt would make.
    return v.kind()->fmt(rule);
}

}  // namespace

// Unlike fmt, which gives a default-constructed string for null, the radix forms write a zero
// digit. The binary and hexadecimal zeros carry a prefix, the octal one does not.
xstd::XString HugeVariant::fmtDec(XFormatRule rule) const { return fmtRadix(*this, rule, 10, "0"); }
xstd::XString HugeVariant::fmtBin(XFormatRule rule) const { return fmtRadix(*this, rule, 2, "0b0"); }
xstd::XString HugeVariant::fmtOct(XFormatRule rule) const { return fmtRadix(*this, rule, 8, "0"); }
xstd::XString HugeVariant::fmtHex(XFormatRule rule) const { return fmtRadix(*this, rule, 16, "0x0"); }

xstd::XString HugeVariant::hex(int n) const { return isNull() ? xstd::XString() : m_var->hex(n); }
xstd::XString HugeVariant::toString() const { return isNull() ? xstd::XString() : m_var->toString(); }

std::ostream& operator<<(std::ostream& os, const HugeVariant& v)
{
    return os << v.toString();
}

}  // namespace huge

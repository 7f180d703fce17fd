/*
 * Supplies the behaviour a value kind inherits for the slots it leaves alone. Operations without a
 * sensible empty answer end in unsupported(), while callMethod turns a script's method name into a
 * call on the object's own virtual slots. A kind therefore gains a base method such as sin by
 * overriding the slot, with no change here. A kind's callMethod passes on the names it does not
 * own, and these are checked against the base list before anything runs.
 */
#include "HugeVar.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "HugeMethodList.h"
#include "HugeVariant.h"

namespace huge {

HugeVar::~HugeVar() = default;

// typeName() is virtual, so the message names the actual kind: the inherited add() on a boolean
// raises "boolean is not suport add(+)". Since this function does not return, the value-returning
// slots below can end in it without a return statement.
void HugeVar::unsupported(const char* what) const
{
    throw std::runtime_error(typeName() + what);
}

HugeVar& HugeVar::clear() { return *this; }
EHugeVarType HugeVar::typeId() const { return VT_NULL; }
const std::type_info& HugeVar::typeInfo() const { return typeid(HugeVar); }
xstd::XString HugeVar::typeName() const { return "null"; }
size_t HugeVar::sizeOf() const { return 0; }
// A kind with a payload has to override both isNull() and isZero(); one that leaves them alone
// passes for null and zero whatever it holds.
bool HugeVar::isNull() const { return true; }
bool HugeVar::isZero() const { return true; }
bool HugeVar::isRef() const { return false; }
bool HugeVar::isNegative() const { return false; }
bool HugeVar::isCellRange() const { return false; }
bool HugeVar::isClosure() const { return false; }
HugeVariant* HugeVar::refTarget() const { return nullptr; }
void* HugeVar::valuePtr() const { return nullptr; }
std::vector<uint8_t> HugeVar::toData() const { return {}; }

void HugeVar::exec(HugeVariant&, const HugeVariant*, int) const { unsupported(" is not suport exec()"); }

// The method table every kind reaches for the names it does not know; its
// names are HugeMethodList's base names.
void HugeVar::callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args, int argc) const
{
    // The list decides first: a name missing from it fails here even if the table below has a row
    // for it. A new base method needs the list entry and also a row or a branch here.
    const std::vector<std::string>& base = HugeMethodList::baseNames();
    if (std::find(base.begin(), base.end(), name) == base.end())
        throw std::runtime_error(typeName() + " is not suport " + name + "()");
    typedef HugeVariant (HugeVar::*Function)() const;
    // Only slots without parameters fit this function type; log and hex take one and are handled
    // after the loop.
    static const struct
    {
        const char* name;
        Function fn;
    } functions[] = {
        {"sin", &HugeVar::sin},     {"cos", &HugeVar::cos},     {"tan", &HugeVar::tan},
        {"asin", &HugeVar::asin},   {"acos", &HugeVar::acos},   {"atan", &HugeVar::atan},
        {"sinh", &HugeVar::sinh},   {"cosh", &HugeVar::cosh},   {"tanh", &HugeVar::tanh},
        {"asinh", &HugeVar::asinh}, {"acosh", &HugeVar::acosh}, {"atanh", &HugeVar::atanh},
        {"exp", &HugeVar::exp},     {"ln", &HugeVar::ln},
    };
    for (const auto& f : functions) {
        if (name == f.name) {
            // A call through a member pointer still dispatches virtually: "sin" on a float runs
            // HugeVarFloat::sin, while on a boolean it reaches the base's sin() and throws.
            // Arguments given to these names are ignored.
            result = (this->*f.fn)();
            return;
        }
    }
    if (name == "typeName") {
        result = HugeVariant(typeName());
    } else if (name == "log") {
        // Without an argument log is the natural logarithm; otherwise args[0] is the base and
        // further arguments go unread.
        result = argc < 1 ? ln() : log(args[0]);
    } else if (name == "hex") {
        // The byte limit is the argument's 64-bit value cut to its low 32 bits.
        const int64_t n = argc < 1 ? 0 : args[0].asInt64();
        // The cut wraps: 4294967298 becomes 2, and 4294967295 becomes -1, which the data and float
        // kinds treat like 0, as no limit.
        result = HugeVariant(hex(static_cast<int32_t>(static_cast<uint32_t>(n))));
    } else if (name == "data") {
        result = HugeVariant(toData());
    } else {
        // Reached when the list names a base method that neither the table nor a branch above
        // handles; the text is the same as for an unlisted name.
        throw std::runtime_error(typeName() + " is not suport " + name + "()");
    }
}

HugeVariant HugeVar::copy() const { return HugeVariant(); }
HugeVariant HugeVar::move() { return HugeVariant(); }
HugeVariant HugeVar::asType(int) const { unsupported(" is not suport asType()"); }
int64_t HugeVar::asInt64() const { unsupported(" is not suport asInt64()"); }
double HugeVar::asDouble() const { unsupported(" is not suport asDouble()"); }

const char* HugeVar::refusalText(Arith slot)
{
    // The texts follow the order of Arith, whose values index them directly: kPer is 4 and picks "
    // is not suport per(%)". A new enumerator needs its text at the same position.
    static const char* const texts[] = {" is not suport add(+)", " is not suport sub(-)", " is not suport mul(*)",
                                        " is not suport div(/)", " is not suport per(%)", " is not suport pow(^)"};
    return texts[slot];
}

void HugeVar::neg(HugeVariant&) const { unsupported(" is not suport neg"); }
void HugeVar::shr(HugeVariant&, const HugeVariant&) const { unsupported(" is not suport shr(>>)"); }
void HugeVar::shl(HugeVariant&, const HugeVariant&) const { unsupported(" is not suport shl(<<)"); }
void HugeVar::add(HugeVariant&, const HugeVariant&, const HugeVariant&) const { unsupported(refusalText(kAdd)); }
void HugeVar::sub(HugeVariant&, const HugeVariant&, const HugeVariant&) const { unsupported(refusalText(kSub)); }
void HugeVar::mul(HugeVariant&, const HugeVariant&, const HugeVariant&) const { unsupported(refusalText(kMul)); }
void HugeVar::div(HugeVariant&, const HugeVariant&, const HugeVariant&) const { unsupported(refusalText(kDiv)); }
void HugeVar::per(HugeVariant&, const HugeVariant&, const HugeVariant&) const { unsupported(refusalText(kPer)); }
void HugeVar::pow(HugeVariant&, const HugeVariant&, const HugeVariant&) const { unsupported(refusalText(kPow)); }
void HugeVar::bitNot(HugeVariant&) const { unsupported(" is not suport bitNot(~)"); }
void HugeVar::bitOr(HugeVariant&, const HugeVariant&, const HugeVariant&) const { unsupported(" is not suport bitOr(|)"); }
void HugeVar::bitAnd(HugeVariant&, const HugeVariant&, const HugeVariant&) const
{
    unsupported(" is not suport bitAnd(&)");
}
void HugeVar::bitXor(HugeVariant&, const HugeVariant&, const HugeVariant&) const
{
    unsupported(" is not suport bitXor(xor)");
}

HugeVariant HugeVar::sin() const { unsupported(" is not suport sin()"); }
HugeVariant HugeVar::cos() const { unsupported(" is not suport cos()"); }
HugeVariant HugeVar::tan() const { unsupported(" is not suport tan()"); }
HugeVariant HugeVar::asin() const { unsupported(" is not suport asin()"); }
HugeVariant HugeVar::acos() const { unsupported(" is not suport acos()"); }
HugeVariant HugeVar::atan() const { unsupported(" is not suport atan()"); }
HugeVariant HugeVar::sinh() const { unsupported(" is not suport sinh()"); }
HugeVariant HugeVar::cosh() const { unsupported(" is not suport cosh()"); }
HugeVariant HugeVar::tanh() const { unsupported(" is not suport tanh()"); }
HugeVariant HugeVar::asinh() const { unsupported(" is not suport asinh()"); }
HugeVariant HugeVar::acosh() const { unsupported(" is not suport acosh()"); }
HugeVariant HugeVar::atanh() const { unsupported(" is not suport atanh()"); }
HugeVariant HugeVar::exp() const { unsupported(" is not suport exp()"); }
HugeVariant HugeVar::ln() const { unsupported(" is not suport ln()"); }
HugeVariant HugeVar::log(const HugeVariant&) const { unsupported(" is not suport log(base)"); }

// A missing comparison raises instead of answering false, so a kind without equ() is not mistaken
// for an unequal value.
bool HugeVar::equ(const HugeVariant&, const HugeVariant&) const { unsupported(" is not suport equ(==)"); }
bool HugeVar::greate(const HugeVariant&, const HugeVariant&) const { unsupported(" is not suport greate(>)"); }
bool HugeVar::greate_equ(const HugeVariant&, const HugeVariant&) const { unsupported(" is not suport greate_equ(>=)"); }
bool HugeVar::less(const HugeVariant&, const HugeVariant&) const { unsupported(" is not suport less(<)"); }
bool HugeVar::less_equ(const HugeVariant&, const HugeVariant&) const { unsupported(" is not suport less_equ(<=)"); }

xstd::XString HugeVar::hex(int) const { unsupported(" is not suport hex()"); }
xstd::XString HugeVar::fmt(XFormatRule) const { unsupported(" is not suport fmt()"); }
xstd::XString HugeVar::toString() const { unsupported(" is not suport toString()"); }

std::ostream& operator<<(std::ostream& os, const HugeVar& v)
{
    // fmt() is virtual, so the derived kind's text is written; a kind that does not override it
    // throws out of the insertion.
    return os << v.fmt(defaultFormatRule);
}

}  // namespace huge

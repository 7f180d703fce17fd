// The modular integer kind, the modulus context, and the handle's modular
// constructors.

#include "HugeVarMod.h"

#include <cstring>
#include <stdexcept>

#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeMethodList.h"
#include "HugeVarKindHelp.h"
#include "HugeVariant.h"

namespace huge {

// Turns integers with an optional modulus into script values, and keeps a modulus context that
// shares one modulus integer through a shared pointer. Binary operations and comparisons first
// pass both operands through Operands, which refuses complex values and converts the operand that
// is not modular; HugeMod then does the maths. Arithmetic stores a new modular handle in the
// result, except the remainder, which gives a plain integer. Conversions to other kinds read the
// number and leave its modulus behind.
static_assert(HugeVariant::kindUnits<HugeVarMod>() == 4,
              "a modular kind is the table pointer, a limb pointer and a shared pointer");
static_assert(alignof(HugeVarMod) <= 8, "a modular kind fits the pool's 8-byte alignment");
// One unit for the table pointer and two for the shared pointer make 3. A new field changes the
// count and stops the build here, so the expected layout has to be revised on purpose.
static_assert(HugeVariant::kindUnits<HugeVarModeler>() == 3, "a modulus context is the table pointer and a shared pointer");
static_assert(alignof(HugeVarModeler) <= 8, "a modulus context fits the pool's 8-byte alignment");

HugeVariant::HugeVariant(const HugeMod& v) : HugeVariant(make<HugeVarMod>(v)) {}
HugeVariant::HugeVariant(HugeMod&& v) : HugeVariant(make<HugeVarMod>(std::move(v))) {}
HugeVariant::HugeVariant(const HugeInteger& v, const Modulus& m) : HugeVariant(make<HugeVarMod>(v, m)) {}
// Only the integer is moved from; the modulus still comes in by const reference, so the caller's
// pointer stays set.
HugeVariant::HugeVariant(HugeInteger&& v, const Modulus& m) : HugeVariant(make<HugeVarMod>(std::move(v), m)) {}

namespace {

using kindhelp::kindAsType;

// Appends after what out already holds, 8 bytes per limb and without the sign: two limbs added to
// 8 bytes resize it to 24 and are copied in at offset 8. A number without limbs adds nothing and
// skips the memcpy.
void appendLimbs(std::vector<uint8_t>& out, const HugeInteger& v)
{
    const size_t n = v.size();
    const size_t at = out.size();
    out.resize(at + 8 * n);
    if (n)
        std::memcpy(out.data() + at, v.limbs(), 8 * n);
}

// Both operands as modular values, in script order; null reads as 0 without
// modulus. A complex operand fails with the operation's error: dropping its
// imaginary part (or all of it) would give a wrong answer silently.
struct Operands
{
    // l and r may point into these holders, so the struct has to outlive each use of them, and a
    // copy of it would still point into the original's holders.
    HugeVariant lHolder, rHolder;
    const HugeMod* l;
    const HugeMod* r;

    // Relies on at least one operand being modular. For an integer on the left and a modular value
    // on the right, only the left is converted; two modular operands are read in place, without
    // conversion. rightId matters only when the left alone is modular.
    Operands(const HugeVar& self, const HugeVariant& left, const HugeVariant& right, const char* what,
             int rightId = VT_MOD)
    {
        const EHugeVarType lt = left.typeId(), rt = right.typeId();
        // Tested before any conversion, since afterwards the complex operand could no longer be
        // recognised.
        if (lt == VT_IMAG || rt == VT_IMAG)
            throw std::runtime_error(self.typeName() + what);
        if (lt == rt) {
            l = &left.asMod_();
            r = &right.asMod_();
        } else if (lt != VT_MOD) {
            lHolder = left.asType(VT_MOD);
            l = &lHolder.asMod_();
            r = &right.asMod_();
        } else {
            // The right operand may have no kind at all; kindAsType then gives the null value
            // instead of calling through a missing kind.
            rHolder = kindAsType(right, rightId);
            l = &left.asMod_();
            // A null r tells pow that the right operand was converted to rightId and waits in
            // rHolder. With the default rightId, r is set just below, so the other operations can
            // dereference it unchecked.
            r = nullptr;
            if (rightId == VT_MOD)
                r = &rHolder.asMod_();
        }
    }
};

// Lets "mod" answer with an integer for a value that has no modulus, where dereferencing the empty
// pointer would be undefined.
HugeInteger modulusInteger(const HugeMod::Modulus& m) { return m ? *m : HugeInteger(0, 1); }

}  // namespace

// ---- modular kind: storage ------------------------------------------------------------

HugeVarMod::~HugeVarMod() = default;

HugeVar& HugeVarMod::clear()
{
    // Replaces the whole payload, number and modulus together.
    m_value = HugeMod();
    return *this;
}

EHugeVarType HugeVarMod::typeId() const { return VT_MOD; }
const std::type_info& HugeVarMod::typeInfo() const { return typeid(HugeMod); }
xstd::XString HugeVarMod::typeName() const { return "HugeMod"; }
size_t HugeVarMod::sizeOf() const { return sizeof(HugeVarMod); }
bool HugeVarMod::isNull() const { return m_value.isNull(); }
bool HugeVarMod::isZero() const { return m_value.isZero(); }
// Points into this object, so it is valid only as long as the kind lives, and writing through it
// changes the value despite the const method.
void* HugeVarMod::valuePtr() const { return const_cast<HugeMod*>(&m_value); }

// No length or separator stands between the two runs of limbs, so the bytes alone do not tell
// where the modulus starts.
std::vector<uint8_t> HugeVarMod::toData() const
{
    std::vector<uint8_t> bytes;
    appendLimbs(bytes, m_value.value());
    if (m_value.hasModulus())
        appendLimbs(bytes, *m_value.modulus());
    return bytes;
}

HugeVariant HugeVarMod::copy() const { return HugeVariant::make<HugeVarMod>(m_value); }
HugeVariant HugeVarMod::move() { return HugeVariant::make<HugeVarMod>(std::move(m_value)); }
int64_t HugeVarMod::asInt64() const { return m_value.value().toInt64(); }
double HugeVarMod::asDouble() const { return m_value.value().toDouble(); }

// Each numeric conversion takes the stored number alone: 5 modulo 7 becomes the integer 5. The
// modular case also returns it without a modulus; Operands never asks for that, because it reads
// modular operands in place. Kinds not listed give null.
HugeVariant HugeVarMod::asType(int id) const
{
    switch (id) {
    case VT_BOOL:
        return HugeVariant(!m_value.isZero());
    case VT_INT:
        return HugeVariant(m_value.value());
    case VT_FLOAT:
        return HugeVariant(HugeFloat(m_value.value()));
    case VT_IMAG:
        return HugeVariant(HugeFloat(m_value.value()), HugeFloat(0, 1));
    case VT_MOD:
        return HugeVariant(HugeMod(m_value.value(), HugeMod::Modulus()));
    case VT_STRING:
        return HugeVariant(toString());
    default:
        return HugeVariant();
    }
}

void HugeVarMod::callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args, int argc) const
{
    // Names outside this kind's method list go straight to the base table. The last else does the
    // same for a listed name that has no branch here, so extending the list alone adds no
    // behaviour.
    if (!HugeMethodList::owns(HugeMethodKind::Mod, name)) {
        HugeVar::callMethod(result, name, args, argc);
        return;
    }
    if (name == "value") {
        result = HugeVariant(m_value.value());
    } else if (name == "mod") {
        result = HugeVariant(modulusInteger(m_value.modulus()));
    } else if (name == "sqrt") {
        result = HugeVariant(m_value.sqrt());
    } else if (name == "inv") {
        // Checked first, so a script gets this error and inverse() is never called without a
        // modulus.
        if (!m_value.hasModulus())
            throw std::runtime_error("inv() needs a modulus");
        result = HugeVariant(m_value.inverse());
    } else if (name == "isSquare" || name == "canSqrt") {
        result = HugeVariant(m_value.isSquare());
    } else {
        HugeVar::callMethod(result, name, args, argc);
    }
}

// ---- modular kind: arithmetic -----------------------------------------------------------

void HugeVarMod::neg(HugeVariant& result) const { result = HugeVariant(-m_value); }

void HugeVarMod::shr(HugeVariant& result, const HugeVariant& count) const
{
    // shiftCount keeps the low 32 bits of the count, so 4294967299 shifts by 3.
    result = HugeVariant(m_value >> static_cast<uint32_t>(kindhelp::shiftCount(count)));
}

void HugeVarMod::shl(HugeVariant& result, const HugeVariant& count) const
{
    result = HugeVariant(m_value << static_cast<uint32_t>(kindhelp::shiftCount(count)));
}

void HugeVarMod::add(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(*this, left, right, " is not suport add(+)");
    // The new handle is complete before it is assigned, so the operands have been read by the time
    // result changes.
    result = HugeVariant(*o.l + *o.r);
}

void HugeVarMod::sub(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(*this, left, right, " is not suport sub(-)");
    result = HugeVariant(*o.l - *o.r);
}

void HugeVarMod::mul(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(*this, left, right, " is not suport mul(*)");
    result = HugeVariant(*o.l * *o.r);
}

void HugeVarMod::div(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(*this, left, right, " is not suport div(/)");
    result = HugeVariant(*o.l / *o.r);
}

void HugeVarMod::per(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(*this, left, right, " is not suport per(%)");
    // Takes the remainder of the two stored numbers and ignores both moduli: 5 modulo 7 % 3 modulo
    // 7 gives the plain integer 2.
    result = HugeVariant(o.l->value() % o.r->value());
}

void HugeVarMod::pow(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    // Asks for an integer exponent when only the base is modular, so that exponent is not turned
    // into a modular value. If the exponent is itself modular, o.r is set and HugeMod's modular
    // overload of pow runs.
    Operands o(*this, left, right, " is not suport pow(^)", VT_INT);
    if (o.r) {
        result = HugeVariant(o.l->pow(*o.r));
    } else {
        // Modular base, exponent of another kind read as an integer.
        result = HugeVariant(o.l->pow(o.rHolder.asInt_()));
    }
}

// ---- modular kind: comparisons and text ------------------------------------------------------

bool HugeVarMod::equ(const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(*this, left, right, " is not suport equ(==)");
    return *o.l == *o.r;
}

bool HugeVarMod::greate(const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(*this, left, right, " is not suport greate(>)");
    return *o.l > *o.r;
}

bool HugeVarMod::greate_equ(const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(*this, left, right, " is not suport greate_equ(>=)");
    return *o.l >= *o.r;
}

bool HugeVarMod::less(const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(*this, left, right, " is not suport less(<)");
    return *o.l < *o.r;
}

bool HugeVarMod::less_equ(const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(*this, left, right, " is not suport less_equ(<=)");
    return *o.l <= *o.r;
}

// Formatting hands the rule to the whole modular value, whereas toString below prints the number
// alone.
xstd::XString HugeVarMod::fmt(XFormatRule rule) const { return m_value.toString(rule); }
xstd::XString HugeVarMod::toString() const { return m_value.value().toString(); }

// ---- modulus context ------------------------------------------------------------------------------

// A modulus context reduces by the magnitude of its modulus, as mod() does.
HugeVarModeler::HugeVarModeler(HugeInteger&& m) : m_modulus(std::make_shared<HugeInteger>(std::move(m)))
{
    // Done while this object is the sole holder, so a modulus given as -7 is already 7 when it is
    // first shared. The constructor taking a shared pointer does not adjust the sign.
    m_modulus->setSign(false);
}
HugeVarModeler::~HugeVarModeler() = default;

HugeVar& HugeVarModeler::clear()
{
    // Gives up this context's share only; the integer lives on while another holder has it.
    m_modulus.reset();
    return *this;
}

EHugeVarType HugeVarModeler::typeId() const { return VT_MODELER; }
const std::type_info& HugeVarModeler::typeInfo() const { return typeid(Modulus); }
xstd::XString HugeVarModeler::typeName() const { return "std::shared_ptr<huge::HugeInteger>"; }
size_t HugeVarModeler::sizeOf() const { return sizeof(HugeVarModeler); }
// Null and zero both mean that no modulus is held; the value of a held modulus is not looked at.
bool HugeVarModeler::isNull() const { return !m_modulus; }
bool HugeVarModeler::isZero() const { return !m_modulus; }
void* HugeVarModeler::valuePtr() const { return const_cast<Modulus*>(&m_modulus); }

std::vector<uint8_t> HugeVarModeler::toData() const
{
    std::vector<uint8_t> bytes;
    if (m_modulus)
        appendLimbs(bytes, *m_modulus);
    return bytes;
}

// The copy shares the same integer object, so a change made through one holder would show in all
// of them.
HugeVariant HugeVarModeler::copy() const { return HugeVariant::make<HugeVarModeler>(m_modulus); }

HugeVariant HugeVarModeler::move()
{
    HugeVariant moved = HugeVariant::make<HugeVarModeler>(m_modulus);
    // make received the pointer by const reference and copied it, so this reset is what leaves the
    // source unset.
    m_modulus.reset();
    return moved;
}

HugeVariant HugeVarModeler::asType(int id) const
{
    // Must come before the switch, whose integer and float cases dereference the pointer.
    if (!m_modulus)
        return HugeVariant();
    switch (id) {
    case VT_BOOL:
        return HugeVariant(true);
    case VT_INT:
        return HugeVariant(*m_modulus);
    case VT_FLOAT:
        return HugeVariant(HugeFloat(*m_modulus));
    default:
        return HugeVariant();
    }
}

// An unset context reads as 0.
int64_t HugeVarModeler::asInt64() const { return m_modulus ? m_modulus->toInt64() : 0; }
double HugeVarModeler::asDouble() const { return static_cast<double>(asInt64()); }

}  // namespace huge

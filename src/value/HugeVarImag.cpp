// The complex kind and the handle's complex constructors.

#include "HugeVarImag.h"

#include <algorithm>
#include <cstring>

#include "HugeInteger.h"
#include "HugeMethodList.h"
#include "HugeVarKindHelp.h"
#include "HugeVariant.h"

namespace huge {

// Each part must stay exactly one pointer wide. A new field in this kind or in the float changes
// the unit count and stops the build here.
static_assert(HugeVariant::kindUnits<HugeVarImag>() == 3, "a complex kind is the table pointer and two limb pointers");
static_assert(alignof(HugeVarImag) <= 8, "a complex kind fits the pool's 8-byte alignment");

// The complex constructors delegate to the handle returned by make. The overloads forward each
// argument as an lvalue or rvalue, so a temporary part can give up its storage while a named one
// is left intact.
HugeVariant::HugeVariant(const HugeImag& v) : HugeVariant(make<HugeVarImag>(v)) {}
HugeVariant::HugeVariant(HugeImag&& v) : HugeVariant(make<HugeVarImag>(std::move(v))) {}
HugeVariant::HugeVariant(const HugeFloat& re, const HugeFloat& im) : HugeVariant(make<HugeVarImag>(re, im)) {}
HugeVariant::HugeVariant(const HugeFloat& re, HugeFloat&& im) : HugeVariant(make<HugeVarImag>(re, std::move(im))) {}
HugeVariant::HugeVariant(HugeFloat&& re, const HugeFloat& im) : HugeVariant(make<HugeVarImag>(std::move(re), im)) {}
HugeVariant::HugeVariant(HugeFloat&& re, HugeFloat&& im)
    : HugeVariant(make<HugeVarImag>(std::move(re), std::move(im)))
{
}

namespace {

using kindhelp::kindAsType;

// Both operands as complex numbers, in script order; null reads as 0.
typedef kindhelp::SameKindOperands<HugeImag, VT_IMAG, &HugeVariant::asImag_> Operands;

// Appends the raw limbs of one float, 8 bytes each, in the machine's own byte order. With 8 bytes
// already in out and a two-limb float, at is 8 and the vector grows to 24.
void appendLimbs(std::vector<uint8_t>& out, const HugeFloat& f)
{
    const size_t n = f.size();
    const size_t at = out.size();
    out.resize(at + 8 * n);
    // A float without limbs may have no block to point to, and memcpy requires valid pointers even
    // for zero bytes.
    if (n)
        std::memcpy(out.data() + at, f.limbs(), 8 * n);
}

}  // namespace

// ---- storage -------------------------------------------------------------------

HugeVarImag::~HugeVarImag() = default;

// Both parts have to be released, because isNull holds only when neither has a value.
HugeVar& HugeVarImag::clear()
{
    m_value.re.release();
    m_value.im.release();
    return *this;
}

EHugeVarType HugeVarImag::typeId() const { return VT_IMAG; }
const std::type_info& HugeVarImag::typeInfo() const { return typeid(HugeImag); }
xstd::XString HugeVarImag::typeName() const { return "HugeImag"; }
size_t HugeVarImag::sizeOf() const { return sizeof(HugeVarImag); }
bool HugeVarImag::isNull() const { return m_value.re.isNull() && m_value.im.isNull(); }
bool HugeVarImag::isZero() const { return m_value.isZero(); }
// Points at the stored number itself, not at a copy, so the pointer is good only as long as this
// kind object lives.
void* HugeVarImag::valuePtr() const { return const_cast<HugeImag*>(&m_value); }

// The two limb runs are joined without a length or separator. A two-limb real part and a one-limb
// imaginary part give 24 bytes, and the bytes alone do not tell where the split lies.
std::vector<uint8_t> HugeVarImag::toData() const
{
    std::vector<uint8_t> bytes;
    appendLimbs(bytes, m_value.re);
    appendLimbs(bytes, m_value.im);
    return bytes;
}

HugeVariant HugeVarImag::copy() const { return HugeVariant::make<HugeVarImag>(m_value); }
HugeVariant HugeVarImag::move() { return HugeVariant::make<HugeVarImag>(std::move(m_value)); }
// The imaginary part is dropped without an error, so 3+4i reads as 3. asDouble does the same.
int64_t HugeVarImag::asInt64() const { return m_value.re.toInt64(); }
double HugeVarImag::asDouble() const { return m_value.re.toDouble(); }

// The integer and float targets keep just the real part, while bool asks the whole complex value
// and string prints both parts. Converting to a real kind and back therefore loses the imaginary
// part.
HugeVariant HugeVarImag::asType(int id) const
{
    switch (id) {
    case VT_BOOL:
        return HugeVariant(!m_value.isZero());
    case VT_INT:
        return HugeVariant(m_value.re.toInteger());
    case VT_FLOAT:
        return HugeVariant(m_value.re);
    case VT_IMAG:
        return copy();
    case VT_STRING:
        return HugeVariant(toString());
    // Every kind not listed above, such as a function, comes back as null rather than as an error.
    default:
        return HugeVariant();
    }
}

void HugeVarImag::callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args, int argc) const
{
    // The method list is asked before any name is compared. A branch added below is unreachable
    // until its name is also registered for the complex kind. The branches that follow ignore args
    // and argc.
    if (!HugeMethodList::owns(HugeMethodKind::Complex, name)) {
        HugeVar::callMethod(result, name, args, argc);
        return;
    }
    if (name == "re") {
        result = HugeVariant(m_value.re);
    } else if (name == "im") {
        result = HugeVariant(m_value.im);
    } else if (name == "abs" || name == "model") {
        result = HugeVariant(m_value.abs());
    } else if (name == "sqrt") {
        result = HugeVariant(m_value.sqrt());
    } else if (name == "conj") {
        // Negates the imaginary part alone, so 3+4i becomes 3-4i.
        result = HugeVariant(m_value.re, -m_value.im);
    } else if (name == "angle" || name == "radian") {
        result = HugeVariant(m_value.arg());
    } else {
        // Reached by a name the list grants to this kind but no branch handles; the base then
        // decides.
        HugeVar::callMethod(result, name, args, argc);
    }
}

// ---- arithmetic -------------------------------------------------------------------------

void HugeVarImag::neg(HugeVariant& result) const { result = HugeVariant(-m_value); }

// Scaling both parts by the same power of two keeps their ratio: 8+4i shifted right by 2 is 2+1i.
// The count may be of any kind shiftCount can convert.
void HugeVarImag::shr(HugeVariant& result, const HugeVariant& count) const
{
    const uint32_t n = static_cast<uint32_t>(kindhelp::shiftCount(count));
    result = HugeVariant(m_value.re.divPow2(n), m_value.im.divPow2(n));
}

void HugeVarImag::shl(HugeVariant& result, const HugeVariant& count) const
{
    const uint32_t n = static_cast<uint32_t>(kindhelp::shiftCount(count));
    result = HugeVariant(m_value.re.mulPow2(n), m_value.im.mulPow2(n));
}

// The numbers come from left and right, not from m_value, because either operand may be of another
// kind and needs converting first.
void HugeVarImag::add(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    // The operand holder must outlive the expression below, since l and r may point into values it
    // converted and owns.
    Operands o(left, right);
    result = HugeVariant(*o.l + *o.r);
}

void HugeVarImag::sub(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    // Script order matters here: 5 - (1+2i) is 4-2i, even though the complex operand is on the
    // right.
    Operands o(left, right);
    result = HugeVariant(*o.l - *o.r);
}

void HugeVarImag::mul(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(left, right);
    result = HugeVariant(*o.l * *o.r);
}

void HugeVarImag::div(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    // Left is the dividend. A null divisor reads as 0, and the outcome of that is left to the
    // complex division.
    Operands o(left, right);
    result = HugeVariant(*o.l / *o.r);
}

void HugeVarImag::pow(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(left, right);
    // Left is the base and right the exponent; swapping them would change the result.
    result = HugeVariant(o.l->pow(*o.r));
}

// ---- elementary functions -------------------------------------------------------------------

HugeVariant HugeVarImag::sin() const { return HugeVariant(m_value.sin()); }
HugeVariant HugeVarImag::cos() const { return HugeVariant(m_value.cos()); }
HugeVariant HugeVarImag::tan() const { return HugeVariant(m_value.tan()); }

HugeVariant HugeVarImag::asin() const
{
    return HugeVariant(m_value.asin());
}

HugeVariant HugeVarImag::acos() const
{
    return HugeVariant(m_value.acos());
}

HugeVariant HugeVarImag::atan() const { return HugeVariant(m_value.atan()); }

HugeVariant HugeVarImag::sinh() const
{
    return HugeVariant(m_value.sinh());
}

HugeVariant HugeVarImag::cosh() const
{
    return HugeVariant(m_value.cosh());
}

HugeVariant HugeVarImag::tanh() const
{
    return HugeVariant(m_value.tanh());
}

HugeVariant HugeVarImag::asinh() const
{
    return HugeVariant(m_value.asinh());
}

// No domain test is needed as in the integer kind, because the complex function is also defined
// for arguments below 1.
HugeVariant HugeVarImag::acosh() const
{
    return HugeVariant(m_value.acosh());
}

HugeVariant HugeVarImag::atanh() const
{
    return HugeVariant(m_value.atanh());
}

HugeVariant HugeVarImag::exp() const { return HugeVariant(m_value.exp()); }
HugeVariant HugeVarImag::ln() const { return HugeVariant(m_value.ln()); }

HugeVariant HugeVarImag::log(const HugeVariant& base) const
{
    // Declared outside the branch so that a converted base is still alive when b is used in the
    // return statement; inside it, b would dangle.
    HugeVariant holder;
    const HugeImag* b;
    if (base.typeId() == VT_IMAG) {
        // A base that is already complex is borrowed directly, which avoids a conversion and a
        // copy.
        b = &base.asImag_();
    } else {
        holder = kindAsType(base, VT_IMAG);
        b = &holder.asImag_();
    }
    return HugeVariant(m_value.log(*b));
}

// ---- comparison and text ------------------------------------------------------------------------

bool HugeVarImag::equ(const HugeVariant& left, const HugeVariant& right) const
{
    Operands o(left, right);
    // Both parts must match. An integer 3 converts to 3+0i, so it equals a complex 3 whose
    // imaginary part is zero.
    return o.l->re == o.r->re && o.l->im == o.r->im;
}

xstd::XString HugeVarImag::fmt(XFormatRule rule) const { return m_value.toString(rule); }
xstd::XString HugeVarImag::toString() const { return m_value.toString(); }

}  // namespace huge

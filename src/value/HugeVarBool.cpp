/*
 * Holds one bool and answers the value slots straight from it, so the kind is never null, though
 * false counts as zero. Conversion to the numeric kinds goes through asType, which first reduces
 * the flag to 0 or 1 and builds the target from that number.
 */
#include "HugeVarBool.h"

#include "HugeFloat.h"
#include "HugeInteger.h"
#include "HugeMod.h"
#include "HugeVariant.h"

namespace huge {

static_assert(HugeVariant::kindUnits<HugeVarBool>() == 2, "a boolean is the table pointer and one flag word");

HugeVarBool::~HugeVarBool() = default;
EHugeVarType HugeVarBool::typeId() const { return VT_BOOL; }
const std::type_info& HugeVarBool::typeInfo() const { return typeid(bool); }
xstd::XString HugeVarBool::typeName() const { return "boolean"; }
size_t HugeVarBool::sizeOf() const { return sizeof(HugeVarBool); }
bool HugeVarBool::isNull() const { return false; }
bool HugeVarBool::isZero() const { return !m_value; }
// The pointer is a bool* here but a byte vector's address in the data kind, although both answer
// VT_BOOL; typeInfo() tells the two apart.
void* HugeVarBool::valuePtr() const { return const_cast<bool*>(&m_value); }
// False gives one zero byte, not empty data.
std::vector<uint8_t> HugeVarBool::toData() const { return {static_cast<uint8_t>(m_value ? 1 : 0)}; }
HugeVariant HugeVarBool::copy() const { return HugeVariant::make<HugeVarBool>(m_value); }
HugeVariant HugeVarBool::move() { return HugeVariant::make<HugeVarBool>(m_value); }
int64_t HugeVarBool::asInt64() const { return m_value ? 1 : 0; }
double HugeVarBool::asDouble() const { return m_value ? 1.0 : 0.0; }
xstd::XString HugeVarBool::fmt(XFormatRule) const { return toString(); }
xstd::XString HugeVarBool::toString() const { return m_value ? "true" : "false"; }

HugeVariant HugeVarBool::asType(int id) const
{
    const int b = m_value ? 1 : 0;
    switch (id) {
    case VT_BOOL:
        return HugeVariant::make<HugeVarBool>(m_value);
    case VT_INT:
        return HugeVariant(HugeInteger(b, 1));
    case VT_FLOAT:
        return HugeVariant(HugeFloat(b, 1));
    case VT_IMAG:
        return HugeVariant(HugeFloat(b, 1), HugeFloat());
    case VT_MOD:
        return HugeVariant(HugeMod(HugeInteger(b, 1), HugeMod::Modulus()));
    case VT_STRING:
        return HugeVariant(toString());
    // An id without a conversion, such as VT_TIME, yields the null value and does not throw.
    default:
        return HugeVariant();
    }
}

}  // namespace huge

// Storage of the string kind: construction, release, tests, copy and move.

#include "HugeVarString.h"
#include "HugeVariant.h"

namespace huge {

static_assert(alignof(HugeVarString) <= alignof(uint64_t), "a string kind fits the pool's alignment");
// Blocks are counted in units of 8 bytes, so a 40-byte object needs at least 5. A member that
// outgrows the block stops the build here.
static_assert(HugeVariant::kindUnits<HugeVarString>() * 8 >= sizeof(HugeVarString), "a string kind fits its block");

HugeVarString::~HugeVarString() = default;

HugeVar& HugeVarString::clear()
{
    // The temporary takes the old buffer and frees it at the end of the statement, whereas clear()
    // alone may keep the capacity.
    xstd::XString().swap(m_text);
    return *this;
}

EHugeVarType HugeVarString::typeId() const { return VT_STRING; }
const std::type_info& HugeVarString::typeInfo() const { return typeid(xstd::XString); }
xstd::XString HugeVarString::typeName() const { return "string"; }
size_t HugeVarString::sizeOf() const { return sizeof(HugeVarString); }
// Null and zero both mean empty; the text "0" is neither.
bool HugeVarString::isNull() const { return m_text.empty(); }
bool HugeVarString::isZero() const { return m_text.empty(); }
void* HugeVarString::valuePtr() const { return const_cast<xstd::XString*>(&m_text); }
std::vector<uint8_t> HugeVarString::toData() const { return std::vector<uint8_t>(m_text.begin(), m_text.end()); }
HugeVariant HugeVarString::copy() const { return HugeVariant::make<HugeVarString>(m_text); }

HugeVariant HugeVarString::move()
{
    HugeVariant h = HugeVariant::make<HugeVarString>(std::move(m_text));
    // A moved-from string has unspecified content, so it is cleared to make this kind null.
    m_text.clear();
    return h;
}

}  // namespace huge

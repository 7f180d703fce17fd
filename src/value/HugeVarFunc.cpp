/*
 * Stores a native callable behind the variant interface and runs it when the script calls the
 * value. An empty callable stands for null throughout: clear and move leave one behind, isNull and
 * isZero report it, and exec answers it with a null result. Copies and conversions build new
 * handles around the same kind, and a conversion to any other kind yields null. Equality looks at
 * the callable's type first and at an address only for plain function pointers.
 */
#include "HugeVarFunc.h"

namespace huge {

static_assert(sizeof(HugeVarFunc) % 8 == 0, "a function kind fills whole 8-byte pool units");

HugeVarFunc::~HugeVarFunc() = default;

HugeVar& HugeVarFunc::clear()
{
    m_func = nullptr;
    return *this;
}

EHugeVarType HugeVarFunc::typeId() const { return VT_FUNC; }
const std::type_info& HugeVarFunc::typeInfo() const { return typeid(Function); }
xstd::XString HugeVarFunc::typeName() const { return "functinal: HugeVariant(HugeVariant* _args, int argc)"; }
size_t HugeVarFunc::sizeOf() const { return sizeof(HugeVarFunc); }
bool HugeVarFunc::isNull() const { return !m_func; }
bool HugeVarFunc::isZero() const { return !m_func; }
void* HugeVarFunc::valuePtr() const { return const_cast<Function*>(&m_func); }

void HugeVarFunc::exec(HugeVariant& result, const HugeVariant* args, int argc) const
{
    // Invoking an empty std::function throws, so a null function yields a null result here
    // instead.
    if (m_func)
        result = m_func(args, argc);
    else
        result = HugeVariant();
}

HugeVariant HugeVarFunc::copy() const { return HugeVariant::make<HugeVarFunc>(m_func); }

HugeVariant HugeVarFunc::move()
{
    // A moved-from std::function is valid but not guaranteed empty, so the source is reset
    // explicitly afterwards to make isNull reliable.
    HugeVariant h = HugeVariant::make<HugeVarFunc>(std::move(m_func));
    m_func = nullptr;
    return h;
}

HugeVariant HugeVarFunc::asType(int id) const { return id == VT_FUNC ? copy() : HugeVariant(); }

// Two functions are equal when they hold callables of one type. Anything
// else converts to null here and fails as "null is not functional".
bool HugeVarFunc::equ(const HugeVariant& left, const HugeVariant& right) const
{
    auto callableType = [](const HugeVariant& v) -> const std::type_info& {
        if (v.typeId() == VT_FUNC)
            return v.asFunc_().target_type();
        // The converted variant dies with this statement, but a type_info object lasts for the
        // whole program, so the returned reference stays valid.
        return v.asType(VT_FUNC).asFunc_().target_type();
    };
    const std::type_info& lt = callableType(left);
    if (lt != callableType(right))
        return false;
    // Plain functions all share one type: their addresses tell them apart.
    typedef HugeVariant (*Plain)(const HugeVariant*, int);
    if (lt == typeid(Plain))
        return *left.asFunc_().target<Plain>() == *right.asFunc_().target<Plain>();
    // Captured state is not compared: two closures from one lambda expression are equal even with
    // different captures. Two empty callables both report typeid(void) and are equal too.
    return true;
}

xstd::XString HugeVarFunc::fmt(XFormatRule) const { return toString(); }
xstd::XString HugeVarFunc::toString() const { return "HugeVariant func(HugeVariant* _args, int _argc)"; }

}  // namespace huge

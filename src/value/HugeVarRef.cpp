// The reference kind, its registry of designated variables, and the handle's
// reference constructors.

#include "HugeVarRef.h"

#include <stdexcept>
#include <unordered_map>

#include "HugeVariant.h"

namespace huge {

static_assert(HugeVariant::kindUnits<HugeVarRef>() == 3, "a reference kind is the table pointer, the target and a flag");
static_assert(alignof(HugeVarRef) <= 8, "a reference kind fits the pool's 8-byte alignment");

namespace {

// Variable address -> the references designating it. One thread only.
std::unordered_multimap<const HugeVariant*, HugeVarRef*>& registry()
{
    static auto* map = new std::unordered_multimap<const HugeVariant*, HugeVarRef*>();
    return *map;
}

size_t g_live = 0;

// What a reference to a variable holding nothing answers: the null value's
// conversions (null, 0, the empty text) and the base errors otherwise.
class NullAnswers : public HugeVar
{
public:
    HugeVariant asType(int) const override { return HugeVariant(); }
    int64_t asInt64() const override { return 0; }
    double asDouble() const override { return 0.0; }
    xstd::XString fmt(XFormatRule) const override { return xstd::XString(); }
    xstd::XString toString() const override { return xstd::XString(); }
};

const HugeVar& nullKind()
{
    static const NullAnswers kind;
    return kind;
}

[[noreturn]] void gone() { throw std::runtime_error("reference target is gone"); }

// The handle at the end of a reference held by h (h itself otherwise).
HugeVariant* collapse(HugeVariant* h)
{
    for (int hops = 0; h && h->isRef() && hops < 64; ++hops) {
        HugeVariant* t = h->refTarget();
        if (!t)
            break;
        h = t;
    }
    return h;
}

}  // namespace

void referenceTargetGone(const HugeVariant* target) noexcept
{
    if (g_live != 0)
        HugeVarRef::targetGone(target);
}

void HugeVarRef::targetGone(const HugeVariant* target) noexcept
{
    auto& map = registry();
    auto range = map.equal_range(target);
    for (auto it = range.first; it != range.second; ++it) {
        it->second->m_target = nullptr;
        it->second->m_dangling = true;
    }
    map.erase(range.first, range.second);
}

size_t HugeVarRef::liveCount() noexcept { return g_live; }

void HugeVarRef::attach(HugeVariant* target)
{
    m_target = target;
    if (target) {
        registry().emplace(target, this);
        ++g_live;
    }
}

void HugeVarRef::detach() noexcept
{
    if (!m_target)
        return;
    auto& map = registry();
    auto range = map.equal_range(m_target);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == this) {
            map.erase(it);
            break;
        }
    }
    --g_live;
    m_target = nullptr;
}

HugeVarRef::HugeVarRef(HugeVariant* target) { attach(collapse(target)); }

HugeVarRef::HugeVarRef(const HugeVarRef& o) : HugeVar(), m_dangling(o.m_dangling) { attach(o.m_target); }

HugeVarRef::~HugeVarRef() { detach(); }

HugeVar& HugeVarRef::clear()
{
    detach();
    return *this;
}

const HugeVar& HugeVarRef::held() const
{
    if (m_dangling)
        gone();
    if (!m_target || !m_target->kind())
        return nullKind();
    return *m_target->kind();
}

HugeVar& HugeVarRef::heldMutable() { return const_cast<HugeVar&>(held()); }

// ---- the handle's reference forms ------------------------------------------------

HugeVariant::HugeVariant(HugeVariant* target) : HugeVariant(make<HugeVarRef>(target)) {}

HugeVariant::HugeVariant(const HugeVarRef& ref) : HugeVariant(make<HugeVarRef>(ref)) {}

HugeVariant::HugeVariant(HugeVarRef&& ref) : HugeVariant(make<HugeVarRef>(ref))
{
    ref.clear();
}

HugeVariant& HugeVariant::setRef(HugeVariant* target)
{
    HugeVariant r(target);
    // A handle referring to itself would forward every operation to itself.
    if (r.refTarget() == this)
        throw std::runtime_error("a variable cannot refer to itself");
    // The own content is replaced, not the variable a held reference designates.
    std::swap(m_var, r.m_var);
    return *this;
}

// ---- own answers ------------------------------------------------------------------------

const std::type_info& HugeVarRef::typeInfo() const { return typeid(HugeVariant*); }
bool HugeVarRef::isRef() const { return true; }
bool HugeVarRef::isCellRange() const { return false; }
bool HugeVarRef::isClosure() const { return false; }
HugeVariant* HugeVarRef::refTarget() const { return m_target; }

bool HugeVarRef::isNull() const { return !m_target || m_target->isNull(); }
bool HugeVarRef::isZero() const { return !m_target || m_target->isZero(); }
bool HugeVarRef::isNegative() const { return m_target && m_target->isNegative(); }

void HugeVarRef::callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args, int argc) const
{
    if (name == "value") {
        if (m_dangling)
            gone();
        result = (m_target && !m_target->isNull()) ? m_target->kind()->copy() : HugeVariant();
        return;
    }
    held().callMethod(result, name, args, argc);
}

// ---- forwarded -------------------------------------------------------------------------------

EHugeVarType HugeVarRef::typeId() const { return held().typeId(); }
xstd::XString HugeVarRef::typeName() const { return held().typeName(); }
size_t HugeVarRef::sizeOf() const { return held().sizeOf(); }
void* HugeVarRef::valuePtr() const { return held().valuePtr(); }
std::vector<uint8_t> HugeVarRef::toData() const { return held().toData(); }
void HugeVarRef::exec(HugeVariant& result, const HugeVariant* args, int argc) const { held().exec(result, args, argc); }
HugeVariant HugeVarRef::copy() const { return held().copy(); }
HugeVariant HugeVarRef::move() { return heldMutable().move(); }
HugeVariant HugeVarRef::asType(int id) const { return held().asType(id); }
int64_t HugeVarRef::asInt64() const { return held().asInt64(); }
double HugeVarRef::asDouble() const { return held().asDouble(); }

void HugeVarRef::neg(HugeVariant& result) const { held().neg(result); }
void HugeVarRef::shr(HugeVariant& result, const HugeVariant& count) const { held().shr(result, count); }
void HugeVarRef::shl(HugeVariant& result, const HugeVariant& count) const { held().shl(result, count); }

#define NORIK_FORWARD_BINARY(op)                                                                 \
    void HugeVarRef::op(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const \
    {                                                                                            \
        held().op(result, left, right);                                                         \
    }
NORIK_FORWARD_BINARY(add)
NORIK_FORWARD_BINARY(sub)
NORIK_FORWARD_BINARY(mul)
NORIK_FORWARD_BINARY(div)
NORIK_FORWARD_BINARY(per)
NORIK_FORWARD_BINARY(pow)
NORIK_FORWARD_BINARY(bitOr)
NORIK_FORWARD_BINARY(bitAnd)
NORIK_FORWARD_BINARY(bitXor)
#undef NORIK_FORWARD_BINARY

void HugeVarRef::bitNot(HugeVariant& result) const { held().bitNot(result); }

HugeVariant HugeVarRef::sin() const { return held().sin(); }
HugeVariant HugeVarRef::cos() const { return held().cos(); }
HugeVariant HugeVarRef::tan() const { return held().tan(); }
HugeVariant HugeVarRef::asin() const { return held().asin(); }
HugeVariant HugeVarRef::acos() const { return held().acos(); }
HugeVariant HugeVarRef::atan() const { return held().atan(); }
HugeVariant HugeVarRef::sinh() const { return held().sinh(); }
HugeVariant HugeVarRef::cosh() const { return held().cosh(); }
HugeVariant HugeVarRef::tanh() const { return held().tanh(); }
HugeVariant HugeVarRef::asinh() const { return held().asinh(); }
HugeVariant HugeVarRef::acosh() const { return held().acosh(); }
HugeVariant HugeVarRef::atanh() const { return held().atanh(); }
HugeVariant HugeVarRef::exp() const { return held().exp(); }
HugeVariant HugeVarRef::ln() const { return held().ln(); }
HugeVariant HugeVarRef::log(const HugeVariant& base) const { return held().log(base); }

bool HugeVarRef::equ(const HugeVariant& left, const HugeVariant& right) const { return held().equ(left, right); }
bool HugeVarRef::greate(const HugeVariant& left, const HugeVariant& right) const { return held().greate(left, right); }
bool HugeVarRef::greate_equ(const HugeVariant& left, const HugeVariant& right) const
{
    return held().greate_equ(left, right);
}
bool HugeVarRef::less(const HugeVariant& left, const HugeVariant& right) const { return held().less(left, right); }
bool HugeVarRef::less_equ(const HugeVariant& left, const HugeVariant& right) const
{
    return held().less_equ(left, right);
}

xstd::XString HugeVarRef::hex(int n) const { return held().hex(n); }
xstd::XString HugeVarRef::fmt(XFormatRule rule) const { return held().fmt(rule); }
xstd::XString HugeVarRef::toString() const { return held().toString(); }

}  // namespace huge

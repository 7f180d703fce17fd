// The reference kind, its registry of designated variables, and the handle's
// reference constructors.

#include "HugeVarRef.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "HugeVarKindHelp.h"
#include "HugeVariant.h"

namespace huge {

static_assert(HugeVariant::kindUnits<HugeVarRef>() == 5,
              "a reference kind is the table pointer, the target, two list links and a flag");
static_assert(alignof(HugeVarRef) <= 8, "a reference kind fits the pool's 8-byte alignment");

namespace {

// Variable address -> the first reference designating it. Open addressing
// with linear probing: no allocation per reference, and the question asked
// by every handle's destructor ("is anything designating me?") is answered
// by one or two probes. One thread only.
class RefRegistry
{
public:
    // The slot holding target's list head (null when nothing designates it).
    HugeVarRef** find(const HugeVariant* target) noexcept
    {
        if (m_used == 0)
            return nullptr;
        for (size_t i = home(target);; i = (i + 1) & m_mask) {
            Slot& s = m_slots[i];
            if (s.key == target)
                return &s.head;
            if (!s.key)
                return nullptr;
        }
    }

    // The slot for target's list head, made (with a null head) when missing.
    HugeVarRef** findOrAdd(const HugeVariant* target)
    {
        if ((m_used + 1) * 2 > m_slots.size())
            grow();
        for (size_t i = home(target);; i = (i + 1) & m_mask) {
            Slot& s = m_slots[i];
            if (s.key == target)
                return &s.head;
            if (!s.key) {
                s.key = target;
                s.head = nullptr;
                ++m_used;
                return &s.head;
            }
        }
    }

    // Removes target's slot, shifting later entries of its probe run back
    // so that lookups need no tombstones.
    void erase(const HugeVariant* target) noexcept
    {
        if (m_used == 0)
            return;
        size_t i = home(target);
        while (m_slots[i].key != target) {
            if (!m_slots[i].key)
                return;
            i = (i + 1) & m_mask;
        }
        for (size_t j = (i + 1) & m_mask; m_slots[j].key; j = (j + 1) & m_mask) {
            const size_t h = home(m_slots[j].key);
            // The entry at j may fill the hole at i unless its home lies
            // cyclically in (i, j].
            const bool stays = (i <= j) ? (i < h && h <= j) : (i < h || h <= j);
            if (!stays) {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        m_slots[i] = Slot();
        --m_used;
    }

private:
    struct Slot
    {
        const HugeVariant* key = nullptr;
        HugeVarRef* head = nullptr;
    };

    size_t home(const HugeVariant* p) const noexcept
    {
        const uint64_t x = reinterpret_cast<uintptr_t>(p) >> 3;
        return static_cast<size_t>((x * 0x9E3779B97F4A7C15ull) >> 32) & m_mask;
    }

    void grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot());
        m_mask = m_slots.size() - 1;
        m_used = 0;
        for (const Slot& s : old)
            if (s.key)
                *findOrAdd(s.key) = s.head;
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_used = 0;
};

RefRegistry& registry()
{
    static auto* table = new RefRegistry();
    return *table;
}

size_t g_live = 0;

// What the null value answers, and a reference to a variable holding
// nothing: the null value's conversions (null, 0, the empty text), the
// empty hexadecimal text of its no bytes, and the base errors otherwise.
class NullAnswers : public HugeVar
{
public:
    HugeVariant asType(int) const override { return HugeVariant(); }
    int64_t asInt64() const override { return 0; }
    double asDouble() const override { return 0.0; }
    xstd::XString hex(int) const override { return xstd::XString(); }
    xstd::XString fmt(XFormatRule) const override { return xstd::XString(); }
    xstd::XString toString() const override { return xstd::XString(); }
};

}  // namespace

const HugeVar& kindhelp::nullKind()
{
    static const NullAnswers kind;
    return kind;
}

namespace {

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
    auto& table = registry();
    HugeVarRef** head = table.find(target);
    if (!head)
        return;
    for (HugeVarRef* r = *head; r;) {
        HugeVarRef* next = r->m_next;
        r->m_target = nullptr;
        r->m_dangling = true;
        r->m_prev = r->m_next = nullptr;
        --g_live;
        r = next;
    }
    table.erase(target);
}

size_t HugeVarRef::liveCount() noexcept { return g_live; }

void HugeVarRef::attach(HugeVariant* target)
{
    m_target = target;
    if (target) {
        HugeVarRef** head = registry().findOrAdd(target);
        m_prev = nullptr;
        m_next = *head;
        if (m_next)
            m_next->m_prev = this;
        *head = this;
        ++g_live;
    }
}

void HugeVarRef::detach() noexcept
{
    if (!m_target)
        return;
    if (m_next)
        m_next->m_prev = m_prev;
    if (m_prev) {
        m_prev->m_next = m_next;
    } else {
        auto& table = registry();
        HugeVarRef** head = table.find(m_target);
        if (m_next)
            *head = m_next;
        else
            table.erase(m_target);
    }
    m_prev = m_next = nullptr;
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
        return kindhelp::nullKind();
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
        if (!m_target || m_target->isNull()) {
            result = HugeVariant();
            return;
        }
        // The target kind's own "value" comes first, so that a variable
        // answers as the value it holds would (a modular integer gives its
        // residue); only a kind without one gets the plain copy.
        const HugeVar& kind = *m_target->kind();
        try {
            kind.callMethod(result, name, args, argc);
        } catch (const std::runtime_error& e) {
            if (e.what() != kind.typeName() + " is not suport value()")
                throw;
            result = kind.copy();
        }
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

// Storage, construction, assignment and queries of the value handle.

#include "HugeVariant.h"

#include <stdexcept>

#include "HugeFloat.h"
#include "HugeVarBool.h"
#include "HugeVarData.h"
#include "HugeVarFloat.h"
#include "HugeVarFunc.h"
#include "HugeVarRef.h"
#include "HugeVarString.h"

namespace huge {

class XCellRange;

namespace {

// A chain of references longer than this is a cycle: no legitimate value
// refers through more than a few handles.
constexpr int kMaxReferenceHops = 64;

}  // namespace

// ---- storage ------------------------------------------------------------

void HugeVariant::release() noexcept
{
    if (!m_var)
        return;
    HugeVar* kind = m_var;
    m_var = nullptr;
    // The block starts at the most derived object, which make() built there.
    void* block = dynamic_cast<void*>(kind);
    kind->clear();
    kind->~HugeVar();
    releaseLimbs(static_cast<uint64_t*>(block));
}

HugeVariant::~HugeVariant()
{
    release();
    // References designating this handle must not outlive it unnoticed.
    referenceTargetGone(this);
}

void HugeVariant::clear() noexcept { release(); }

HugeVariant::HugeVariant(const HugeVariant& other) : m_var(nullptr)
{
    if (!other.isNull()) {
        HugeVariant c = other.m_var->copy();
        m_var = c.m_var;
        c.m_var = nullptr;
    }
}

HugeVariant::HugeVariant(const HugeVar& kind) : HugeVariant(kind.copy()) {}
HugeVariant::HugeVariant(HugeVar&& kind) : HugeVariant(kind.move()) {}

HugeVariant::HugeVariant(bool b) : HugeVariant(make<HugeVarBool>(b)) {}
HugeVariant::HugeVariant(double v) : HugeVariant(make<HugeVarFloat>(v)) {}
HugeVariant::HugeVariant(const HugeFloat& v) : HugeVariant(make<HugeVarFloat>(v)) {}
HugeVariant::HugeVariant(HugeFloat&& v) : HugeVariant(make<HugeVarFloat>(std::move(v))) {}
HugeVariant::HugeVariant(const xstd::XString& s) : HugeVariant(make<HugeVarString>(s)) {}
HugeVariant::HugeVariant(xstd::XString&& s) : HugeVariant(make<HugeVarString>(std::move(s))) {}
HugeVariant::HugeVariant(const std::string& s) : HugeVariant(make<HugeVarString>(xstd::XString(s))) {}
HugeVariant::HugeVariant(std::string&& s) : HugeVariant(make<HugeVarString>(xstd::XString(std::move(s)))) {}
HugeVariant::HugeVariant(const char* s) : HugeVariant(make<HugeVarString>(xstd::XString(s))) {}
HugeVariant::HugeVariant(const Function& f) : HugeVariant(make<HugeVarFunc>(f)) {}
HugeVariant::HugeVariant(Function&& f) : HugeVariant(make<HugeVarFunc>(std::move(f))) {}
HugeVariant::HugeVariant(const std::vector<uint8_t>& bytes) : HugeVariant(make<HugeVarData>(bytes)) {}
HugeVariant::HugeVariant(std::vector<uint8_t>&& bytes) : HugeVariant(make<HugeVarData>(std::move(bytes))) {}

// ---- assignment -----------------------------------------------------------

HugeVariant& HugeVariant::assignTarget()
{
    HugeVariant* h = this;
    for (int hops = 0; h->m_var && h->m_var->isRef(); ++hops) {
        HugeVariant* t = h->m_var->refTarget();
        if (!t)
            break;  // a reference that lost its target is replaced itself
        if (hops == kMaxReferenceHops)
            throw std::runtime_error("reference chain too long");
        h = t;
    }
    return *h;
}

// The handle a reference chain starting at h ends at (h itself when it holds
// no reference).
static const HugeVariant* finalHandle(const HugeVariant* h)
{
    for (int hops = 0; hops <= kMaxReferenceHops && h->isRef(); ++hops) {
        const HugeVariant* t = h->refTarget();
        if (!t)
            break;
        h = t;
    }
    return h;
}

HugeVariant& HugeVariant::operator=(HugeVariant&& other)
{
    HugeVariant& target = assignTarget();
    if (&target == &other)
        return *this;
    // A reference to the target itself stored into the target would leave it
    // referring to itself: storing a value into its own variable changes
    // nothing.
    if (other.isRef() && finalHandle(&other) == &target) {
        other.release();
        return *this;
    }
    HugeVar* incoming = other.m_var;
    other.m_var = nullptr;
    target.release();
    target.m_var = incoming;
    return *this;
}

HugeVariant& HugeVariant::operator=(const HugeVariant& other)
{
    HugeVariant c(other);
    return *this = std::move(c);
}

HugeVariant& HugeVariant::operator=(const HugeVar& kind)
{
    HugeVariant c = kind.copy();
    return *this = std::move(c);
}

HugeVariant& HugeVariant::operator=(HugeVar&& kind)
{
    HugeVariant c = kind.move();
    return *this = std::move(c);
}

// The setters build the new value before the old one goes, so a value made
// from the handle's own payload is safe and a failure leaves it unchanged.
HugeVariant& HugeVariant::setBool(bool b) { return *this = HugeVariant(b); }
HugeVariant& HugeVariant::setDouble(double v) { return *this = HugeVariant(v); }
HugeVariant& HugeVariant::setFloat(const HugeFloat& v) { return *this = HugeVariant(v); }
HugeVariant& HugeVariant::setFloat(HugeFloat&& v) { return *this = HugeVariant(std::move(v)); }
HugeVariant& HugeVariant::setString(const std::string& s) { return *this = HugeVariant(s); }
HugeVariant& HugeVariant::setString(std::string&& s) { return *this = HugeVariant(std::move(s)); }
HugeVariant& HugeVariant::setFunc(const Function& f) { return *this = HugeVariant(f); }
HugeVariant& HugeVariant::setFunc(Function&& f) { return *this = HugeVariant(std::move(f)); }

// ---- queries ------------------------------------------------------------------

bool HugeVariant::isNull() const { return !m_var || m_var->isNull(); }
bool HugeVariant::isZero() const { return !m_var || m_var->isZero(); }
bool HugeVariant::isRef() const { return m_var && m_var->isRef(); }
bool HugeVariant::isNegative() const { return m_var && m_var->isNegative(); }
bool HugeVariant::isCellRange() const { return m_var && m_var->isCellRange(); }
bool HugeVariant::isClosure() const { return m_var && m_var->isClosure(); }
HugeVariant* HugeVariant::refTarget() const { return isRef() ? m_var->refTarget() : nullptr; }
EHugeVarType HugeVariant::typeId() const { return isNull() ? VT_NULL : m_var->typeId(); }
xstd::XString HugeVariant::typeName() const { return isNull() ? xstd::XString("null") : m_var->typeName(); }
const std::type_info& HugeVariant::typeInfo() const { return isNull() ? typeid(HugeVar) : m_var->typeInfo(); }
size_t HugeVariant::sizeOf() const { return isNull() ? 0 : m_var->sizeOf(); }
void* HugeVariant::valuePtr() const { return isNull() ? nullptr : m_var->valuePtr(); }
bool HugeVariant::isCellRangeType() const { return !isNull() && m_var->typeInfo() == typeid(XCellRange*); }

HugeVariant HugeVariant::copy() const { return isNull() ? HugeVariant() : m_var->copy(); }
HugeVariant HugeVariant::move() { return isNull() ? HugeVariant() : m_var->move(); }
HugeVariant HugeVariant::asType(int id) const { return isNull() ? HugeVariant() : m_var->asType(id); }

}  // namespace huge

#pragma once
// The reference kind: designates a variable (another handle) and forwards
// every operation to the value the variable holds. It never owns the
// variable and never designates a handle that itself holds a reference.
//
// Every reference is registered under its variable's address; when a handle
// that references designate is destroyed, those references lose their
// target (referenceTargetGone). A reference that lost its target while its
// variable was still meant to exist is "dangling": it acts as the null value
// for the null-tolerant queries and fails every other operation with
// "reference target is gone" instead of reading freed memory.

#include "HugeVar.h"

namespace huge {

class HugeVarRef : public HugeVar
{
public:
    // target must not hold a reference (the handle's constructors collapse).
    explicit HugeVarRef(HugeVariant* target);
    HugeVarRef(const HugeVarRef& o);
    ~HugeVarRef() override;

    HugeVar& clear() override;
    EHugeVarType typeId() const override;
    const std::type_info& typeInfo() const override;
    xstd::XString typeName() const override;
    size_t sizeOf() const override;
    bool isNull() const override;
    bool isZero() const override;
    bool isRef() const override;
    bool isNegative() const override;
    bool isCellRange() const override;
    bool isClosure() const override;
    HugeVariant* refTarget() const override;
    void* valuePtr() const override;
    std::vector<uint8_t> toData() const override;
    void exec(HugeVariant& result, const HugeVariant* args, int argc) const override;
    // "value": a copy of the variable's value; anything else is forwarded.
    void callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args,
                    int argc) const override;
    HugeVariant copy() const override;
    HugeVariant move() override;
    HugeVariant asType(int id) const override;
    int64_t asInt64() const override;
    double asDouble() const override;

    void neg(HugeVariant& result) const override;
    void shr(HugeVariant& result, const HugeVariant& count) const override;
    void shl(HugeVariant& result, const HugeVariant& count) const override;
    void add(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void sub(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void mul(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void div(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void per(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void pow(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void bitNot(HugeVariant& result) const override;
    void bitOr(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void bitAnd(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void bitXor(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;

    HugeVariant sin() const override;
    HugeVariant cos() const override;
    HugeVariant tan() const override;
    HugeVariant asin() const override;
    HugeVariant acos() const override;
    HugeVariant atan() const override;
    HugeVariant sinh() const override;
    HugeVariant cosh() const override;
    HugeVariant tanh() const override;
    HugeVariant asinh() const override;
    HugeVariant acosh() const override;
    HugeVariant atanh() const override;
    HugeVariant exp() const override;
    HugeVariant ln() const override;
    HugeVariant log(const HugeVariant& base) const override;

    bool equ(const HugeVariant& left, const HugeVariant& right) const override;
    bool greate(const HugeVariant& left, const HugeVariant& right) const override;
    bool greate_equ(const HugeVariant& left, const HugeVariant& right) const override;
    bool less(const HugeVariant& left, const HugeVariant& right) const override;
    bool less_equ(const HugeVariant& left, const HugeVariant& right) const override;

    xstd::XString hex(int n) const override;
    xstd::XString fmt(XFormatRule rule) const override;
    xstd::XString toString() const override;

    // True once the designated variable was destroyed under the reference.
    bool isDangling() const noexcept { return m_dangling; }

    // Called by the handle's destructor: every reference designating `target`
    // loses it and becomes dangling.
    static void targetGone(const HugeVariant* target) noexcept;
    // Number of live references (a fast test for the handle's destructor).
    static size_t liveCount() noexcept;

private:
    // The kind answering for the variable; throws for a dangling reference;
    // the null value's protocol base when the variable holds nothing.
    const HugeVar& held() const;
    HugeVar& heldMutable();
    void attach(HugeVariant* target);
    void detach() noexcept;

    HugeVariant* m_target = nullptr;
    // Neighbours among the references designating the same variable: the
    // registry keeps one list per variable, so a reference leaves in O(1).
    HugeVarRef* m_prev = nullptr;
    HugeVarRef* m_next = nullptr;
    bool m_dangling = false;
};

// Lets references to `target` know it is about to go (cheap when there are none).
void referenceTargetGone(const HugeVariant* target) noexcept;

}  // namespace huge

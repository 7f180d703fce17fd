#pragma once
// The function kind: a native callable as a script value. Two function
// values are equal when they hold callables of the same type, so every
// built-in is a callable type of its own. An empty callable is null-acting.

#include "HugeVar.h"
#include "HugeVariant.h"

namespace huge {

class HugeVarFunc : public HugeVar
{
public:
    typedef HugeVariant::Function Function;

    HugeVarFunc() = default;
    explicit HugeVarFunc(const Function& f) : m_func(f) {}
    // Takes the callable; the source is left empty.
    explicit HugeVarFunc(Function&& f) noexcept : m_func(std::move(f)) { f = nullptr; }
    HugeVarFunc(const HugeVarFunc& o) : HugeVar(), m_func(o.m_func) {}
    // Takes the other kind's callable, leaving it empty.
    HugeVarFunc(HugeVarFunc&& o) noexcept : HugeVar(), m_func(std::move(o.m_func)) { o.m_func = nullptr; }

    ~HugeVarFunc() override;
    HugeVar& clear() override;
    EHugeVarType typeId() const override;
    const std::type_info& typeInfo() const override;
    xstd::XString typeName() const override;
    size_t sizeOf() const override;
    bool isNull() const override;
    bool isZero() const override;
    void* valuePtr() const override;
    void exec(HugeVariant& result, const HugeVariant* args, int argc) const override;
    HugeVariant copy() const override;
    HugeVariant move() override;
    HugeVariant asType(int id) const override;
    bool equ(const HugeVariant& left, const HugeVariant& right) const override;
    xstd::XString fmt(XFormatRule rule) const override;
    xstd::XString toString() const override;

    const Function& function() const noexcept { return m_func; }

private:
    Function m_func;
};

}  // namespace huge

#pragma once
// The boolean kind: a truth value. It converts to numbers and text and
// offers no arithmetic, bit or comparison operation of its own; with a
// number on the other side the number's kind runs the operation.

#include "HugeVar.h"

namespace huge {

class HugeVarBool : public HugeVar
{
public:
    explicit HugeVarBool(bool b = false) noexcept : m_value(b) {}
    HugeVarBool(const HugeVarBool& o) noexcept : HugeVar(), m_value(o.m_value) {}

    ~HugeVarBool() override;
    EHugeVarType typeId() const override;
    const std::type_info& typeInfo() const override;
    xstd::XString typeName() const override;
    size_t sizeOf() const override;
    bool isNull() const override;
    bool isZero() const override;
    void* valuePtr() const override;
    std::vector<uint8_t> toData() const override;
    HugeVariant copy() const override;
    HugeVariant move() override;
    HugeVariant asType(int id) const override;
    int64_t asInt64() const override;
    double asDouble() const override;
    xstd::XString fmt(XFormatRule rule) const override;
    xstd::XString toString() const override;

    bool value() const noexcept { return m_value; }
    void setValue(bool b) noexcept { m_value = b; }

private:
    bool m_value;
};

}  // namespace huge

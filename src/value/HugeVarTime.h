#pragma once
// The time kind: a point in time (100-nanosecond ticks since the epoch).
// It compares with times only and has no arithmetic; it is never null.

#include "HugeVar.h"
#include "XTime.h"

namespace huge {

class HugeVarTime : public HugeVar
{
public:
    HugeVarTime() = default;
    explicit HugeVarTime(const xstd::XTime& t) : m_time(t) {}
    HugeVarTime(const HugeVarTime& o) : HugeVar(), m_time(o.m_time) {}

    ~HugeVarTime() override;
    HugeVar& clear() override;
    EHugeVarType typeId() const override;
    const std::type_info& typeInfo() const override;
    xstd::XString typeName() const override;
    size_t sizeOf() const override;
    bool isNull() const override;
    // Within the first second before or after the epoch.
    bool isZero() const override;
    void* valuePtr() const override;
    std::vector<uint8_t> toData() const override;
    // "year", "month", "day", "week", "hour", "minute", "second",
    // "microsecond", "microseconds", "millisecond", then the base table.
    void callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args,
                    int argc) const override;
    HugeVariant copy() const override;
    HugeVariant move() override;
    // The whole seconds as an integer for VT_INT; the integer 0 for every other id.
    HugeVariant asType(int id) const override;
    int64_t asInt64() const override;
    double asDouble() const override;

    bool equ(const HugeVariant& left, const HugeVariant& right) const override;
    bool greate(const HugeVariant& left, const HugeVariant& right) const override;
    bool greate_equ(const HugeVariant& left, const HugeVariant& right) const override;
    bool less(const HugeVariant& left, const HugeVariant& right) const override;
    bool less_equ(const HugeVariant& left, const HugeVariant& right) const override;

    xstd::XString fmt(XFormatRule rule) const override;
    xstd::XString toString() const override;

    const xstd::XTime& time() const noexcept { return m_time; }

private:
    xstd::XTime m_time;
};

}  // namespace huge

/*
 * Declares the complex number kind, which plugs one stored pair of floats into the virtual slots
 * that the variant handle calls. Unary slots and elementary functions work on the stored pair,
 * while two-operand slots take both operands as arguments, because one of them may be of a
 * different kind. Results leave as new handles or through a result reference, so arithmetic never
 * alters the stored pair; clear and move are the members that do. Of the comparisons it overrides
 * equality alone, since complex numbers have no natural order.
 */
#pragma once
// The complex kind: a pair of big floats, each with its own precision. A
// complex value whose two parts both lack a limb block is null-acting.

#include "HugeImag.h"
#include "HugeVar.h"

namespace huge {

class HugeVarImag : public HugeVar
{
public:
    HugeVarImag() = default;
    explicit HugeVarImag(const HugeImag& z) : m_value(z) {}
    explicit HugeVarImag(HugeImag&& z) noexcept : m_value(std::move(z)) {}
    // These four overloads let each part be copied or moved independently, so one temporary part
    // can be taken over while the other stays with its owner.
    HugeVarImag(const HugeFloat& re, const HugeFloat& im) : m_value(re, im) {}
    HugeVarImag(const HugeFloat& re, HugeFloat&& im) : m_value(re, std::move(im)) {}
    HugeVarImag(HugeFloat&& re, const HugeFloat& im) : m_value(std::move(re), im) {}
    HugeVarImag(HugeFloat&& re, HugeFloat&& im) : m_value(std::move(re), std::move(im)) {}
    // The base is default-constructed rather than copied, so the number is all that passes from
    // one kind object to the other.
    HugeVarImag(const HugeVarImag& o) : HugeVar(), m_value(o.m_value) {}
    HugeVarImag(HugeVarImag&& o) noexcept : HugeVar(), m_value(std::move(o.m_value)) {}

    ~HugeVarImag() override;
    HugeVar& clear() override;
    EHugeVarType typeId() const override;
    const std::type_info& typeInfo() const override;
    xstd::XString typeName() const override;
    size_t sizeOf() const override;
    bool isNull() const override;
    bool isZero() const override;
    void* valuePtr() const override;
    // The real part's limbs, then the imaginary part's; no exponents, no signs.
    std::vector<uint8_t> toData() const override;
    // "re", "im", "abs"/"model", "sqrt", "conj", "angle"/"radian", then the base table.
    void callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args,
                    int argc) const override;
    HugeVariant copy() const override;
    // Not const, unlike copy: it hands the stored pair over as an rvalue, so the source should not
    // be relied on to keep its value.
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
    void pow(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;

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
    // The stored pair is the argument and the parameter is the base, which may be of another kind.
    HugeVariant log(const HugeVariant& base) const override;

    bool equ(const HugeVariant& left, const HugeVariant& right) const override;
    xstd::XString fmt(XFormatRule rule) const override;
    xstd::XString toString() const override;

    // Returns a reference into this object, so it must not be kept past the object's lifetime or
    // across a clear.
    const HugeImag& value() const noexcept { return m_value; }

private:
    HugeImag m_value;
};

}  // namespace huge

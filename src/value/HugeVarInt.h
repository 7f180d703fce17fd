#pragma once
// The integer kind: a signed big integer. An integer without a limb block is
// null-acting; a zero with a block is not.
//
// Copies share the limb block (HugeLimbs::shareFrom), so that assigning a
// big integer to a variable costs no copy of its limbs; the block is copied
// only when a value that shares it is changed in place (mutableValue).

#include "HugeInteger.h"
#include "HugeVar.h"

namespace huge {

class HugeVarInt : public HugeVar
{
public:
    HugeVarInt() = default;
    explicit HugeVarInt(const HugeInteger& v) : m_value(v) {}
    explicit HugeVarInt(HugeInteger&& v) noexcept : m_value(std::move(v)) {}
    HugeVarInt(const HugeVarInt& o) : HugeVar(), m_value(o.m_value) {}
    HugeVarInt(HugeVarInt&& o) noexcept : HugeVar(), m_value(std::move(o.m_value)) {}

    ~HugeVarInt() override;

    // An integer value that shares v's limb block (copied at its first
    // change in place), as copy() makes one.
    static HugeVariant sharing(const HugeInteger& v);

    HugeVar& clear() override;
    EHugeVarType typeId() const override;
    const std::type_info& typeInfo() const override;
    xstd::XString typeName() const override;
    size_t sizeOf() const override;
    bool isNull() const override;
    bool isZero() const override;
    bool isNegative() const override;
    void* valuePtr() const override;
    // The limbs, least significant first, little-endian; no sign.
    std::vector<uint8_t> toData() const override;
    // "factorial", "isPrime", "abs", "sqrt", "isSquare", "size", "prec",
    // "inv", "euler", "order", "primeRoot", "factors", then the base table.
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
    // Whole non-negative exponent: the exact integer power, any base sign.
    // Negative exponent: a float. Negative base with a negative exponent: a
    // complex value.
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

    const HugeInteger& value() const noexcept { return m_value; }
    // In-place access for callers that update the value where it lives: the
    // block becomes this value's own first.
    HugeInteger& mutableValue()
    {
        m_value.unshare();
        return m_value;
    }
    // The payload as it is, its block perhaps shared with other values: it
    // may be read, replaced whole (assigned, moved into) or shared, and is
    // changed in place only while !isShared().
    HugeInteger& heldValue() noexcept { return m_value; }

private:
    HugeInteger m_value;
};

}  // namespace huge

#pragma once
// The modular integer kind (an integer with an optional shared modulus) and
// the modulus context (the shared modulus that modular literals inside a
// modulus block of a script are built with).

#include <memory>

#include "HugeMod.h"
#include "HugeVar.h"

namespace huge {

class HugeVarMod : public HugeVar
{
public:
    HugeVarMod() = default;
    explicit HugeVarMod(const HugeMod& v) : m_value(v) {}
    explicit HugeVarMod(HugeMod&& v) : m_value(std::move(v)) {}
    HugeVarMod(const HugeInteger& v, const HugeMod::Modulus& m) : m_value(v, m) {}
    HugeVarMod(HugeInteger&& v, const HugeMod::Modulus& m) : m_value(std::move(v), m) {}
    HugeVarMod(const HugeVarMod& o) : HugeVar(), m_value(o.m_value) {}

    ~HugeVarMod() override;
    HugeVar& clear() override;
    EHugeVarType typeId() const override;
    const std::type_info& typeInfo() const override;
    xstd::XString typeName() const override;
    size_t sizeOf() const override;
    bool isNull() const override;
    bool isZero() const override;
    void* valuePtr() const override;
    // The value's limbs, then the modulus's limbs when there is one.
    std::vector<uint8_t> toData() const override;
    // "value", "mod", "sqrt", "inv", "isSquare"/"canSqrt", then the base table.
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
    // A complex operand has no modular reading: these fail with the
    // operation's "is not suport" error rather than dropping it.
    void add(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void sub(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void mul(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void div(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void per(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void pow(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;

    bool equ(const HugeVariant& left, const HugeVariant& right) const override;
    bool greate(const HugeVariant& left, const HugeVariant& right) const override;
    bool greate_equ(const HugeVariant& left, const HugeVariant& right) const override;
    bool less(const HugeVariant& left, const HugeVariant& right) const override;
    bool less_equ(const HugeVariant& left, const HugeVariant& right) const override;

    xstd::XString fmt(XFormatRule rule) const override;
    xstd::XString toString() const override;

    const HugeMod& value() const noexcept { return m_value; }

private:
    HugeMod m_value;
};

// The modulus context: one shared modulus; unset after clear or move.
class HugeVarModeler : public HugeVar
{
public:
    typedef std::shared_ptr<HugeInteger> Modulus;

    // Takes the integer over as a new shared modulus.
    explicit HugeVarModeler(HugeInteger&& m);
    explicit HugeVarModeler(const Modulus& m) : m_modulus(m) {}
    HugeVarModeler(const HugeVarModeler& o) : HugeVar(), m_modulus(o.m_modulus) {}

    ~HugeVarModeler() override;
    HugeVar& clear() override;
    EHugeVarType typeId() const override;
    const std::type_info& typeInfo() const override;
    // A fixed text, the same with every compiler.
    xstd::XString typeName() const override;
    size_t sizeOf() const override;
    bool isNull() const override;
    bool isZero() const override;
    // The shared modulus holder (a Modulus).
    void* valuePtr() const override;
    std::vector<uint8_t> toData() const override;
    HugeVariant copy() const override;
    HugeVariant move() override;
    HugeVariant asType(int id) const override;
    int64_t asInt64() const override;
    double asDouble() const override;

    const Modulus& modulus() const noexcept { return m_modulus; }

private:
    Modulus m_modulus;
};

}  // namespace huge

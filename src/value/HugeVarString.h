#pragma once
// The string kind: UTF-8 text. An empty text is null-acting.
//
// HugeVarStringStore.cpp builds the storage (construction, release, null and
// zero tests, copy, move, bytes, identity); HugeVarString.cpp builds the
// conversions, operators, comparisons, text forms and methods.

#include "HugeVar.h"
#include "XString.h"

namespace huge {

class HugeVarString : public HugeVar
{
public:
    HugeVarString() = default;
    // Takes the text; the argument is left empty.
    explicit HugeVarString(xstd::XString&& s) noexcept : m_text(std::move(s)) {}
    explicit HugeVarString(const xstd::XString& s) : m_text(s) {}
    HugeVarString(const HugeVarString& o) : HugeVar(), m_text(o.m_text) {}
    // Takes the other kind's text, leaving it empty.
    HugeVarString(HugeVarString&& o) noexcept : HugeVar(), m_text(std::move(o.m_text)) {}

    // ---- storage (HugeVarStringStore.cpp) -------------------------------------
    ~HugeVarString() override;
    HugeVar& clear() override;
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

    // ---- operations (HugeVarString.cpp) ---------------------------------------
    void callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args,
                    int argc) const override;
    HugeVariant asType(int id) const override;
    int64_t asInt64() const override;
    double asDouble() const override;
    void add(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void sub(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void mul(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void div(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    bool equ(const HugeVariant& left, const HugeVariant& right) const override;
    bool greate(const HugeVariant& left, const HugeVariant& right) const override;
    bool greate_equ(const HugeVariant& left, const HugeVariant& right) const override;
    bool less(const HugeVariant& left, const HugeVariant& right) const override;
    bool less_equ(const HugeVariant& left, const HugeVariant& right) const override;
    xstd::XString hex(int n) const override;
    xstd::XString fmt(XFormatRule rule) const override;
    xstd::XString toString() const override;

    const xstd::XString& text() const noexcept { return m_text; }

private:
    xstd::XString m_text;
};

}  // namespace huge

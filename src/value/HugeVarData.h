#pragma once
// The byte-data kind: raw bytes (digests, decoded base58/base64 text, the
// "data" method of every value). It shares type id 1 with booleans. Empty
// data is null-acting.

#include <vector>

#include "HugeVar.h"

namespace huge {

class HugeVarData : public HugeVar
{
public:
    HugeVarData() = default;
    explicit HugeVarData(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    explicit HugeVarData(std::vector<uint8_t>&& bytes) noexcept : m_bytes(std::move(bytes)) {}
    HugeVarData(const HugeVarData& o) : HugeVar(), m_bytes(o.m_bytes) {}
    HugeVarData(HugeVarData&& o) noexcept : HugeVar(), m_bytes(std::move(o.m_bytes)) {}

    ~HugeVarData() override;
    HugeVar& clear() override;
    EHugeVarType typeId() const override;
    const std::type_info& typeInfo() const override;
    xstd::XString typeName() const override;
    size_t sizeOf() const override;
    bool isNull() const override;
    bool isZero() const override;
    void* valuePtr() const override;
    std::vector<uint8_t> toData() const override;
    // Slicing: d(), d(p), d(p, l).
    void exec(HugeVariant& result, const HugeVariant* args, int argc) const override;
    // "size", "mid"/"subdata", "left", "right", "reverse", then the base table.
    void callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args,
                    int argc) const override;
    HugeVariant copy() const override;
    HugeVariant move() override;
    HugeVariant asType(int id) const override;
    // Concatenation of both operands' bytes.
    void add(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    // Unsigned lexicographic order; a proper prefix is less.
    bool equ(const HugeVariant& left, const HugeVariant& right) const override;
    bool greate(const HugeVariant& left, const HugeVariant& right) const override;
    bool greate_equ(const HugeVariant& left, const HugeVariant& right) const override;
    bool less(const HugeVariant& left, const HugeVariant& right) const override;
    bool less_equ(const HugeVariant& left, const HugeVariant& right) const override;
    xstd::XString hex(int n) const override;
    xstd::XString fmt(XFormatRule rule) const override;
    xstd::XString toString() const override;

    const std::vector<uint8_t>& bytes() const noexcept { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace huge

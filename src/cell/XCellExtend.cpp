/*
 * Gives a cell's style record its neutral defaults and converts its number display rule to and
 * from a key/value node and an 8-byte form. The defaults return the record unchanged or an empty
 * form, so a derived record overrides them where it has content of its own. The rule converters
 * all work on the one m_formatRule, and a successful read replaces the whole rule rather than
 * merging into it.
 */
#include "XCellExtend.h"

namespace huge {

XCellExtend::~XCellExtend() = default;
XCellExtend& XCellExtend::transpose() { return *this; }
xstd::XJson XCellExtend::toJson() const { return xstd::XJson(xstd::XKVNodeType::Null, nullptr); }
std::vector<unsigned char> XCellExtend::toVector() const { return {}; }
XCellExtend& XCellExtend::fromJson(const xstd::XJson&) { return *this; }
XCellExtend& XCellExtend::fromVector(const std::vector<unsigned char>&) { return *this; }

xstd::XJson XCellExtend::formatRuleToJson() const
{
    const XFormatRule& r = m_formatRule;
    xstd::XJson node;
    node["length"] = static_cast<int64_t>(r.length);
    node["mantissa"] = static_cast<int64_t>(r.mantissa);
    node["radix"] = static_cast<int64_t>(r.radix);
    node["breakchar"] = static_cast<int64_t>(r.breakchar);
    node["breaksize"] = static_cast<int64_t>(r.breaksize);
    // The flags are held as numbers but go out as booleans; the reader turns them back into 1 or
    // 0.
    node["trimmant"] = r.trimmant != 0;
    node["chinese"] = r.chinese != 0;
    node["percent"] = r.percent != 0;
    node["mod"] = r.mod != 0;
    node["sign"] = r.sign != 0;
    node["dateTimeStyle"] = static_cast<int64_t>(r.dateTimeStyle);
    return node;
}

XCellExtend& XCellExtend::formatRuleFromJson(const xstd::XJson& node)
{
    XFormatRule& r = m_formatRule;
    r.length = static_cast<int16_t>(node["length"].toInt64());
    r.mantissa = static_cast<int16_t>(node["mantissa"].toInt64());
    r.radix = static_cast<uint8_t>(node["radix"].toInt64());
    r.breakchar = static_cast<uint8_t>(node["breakchar"].toInt64());
    // The mask keeps the low 7 bits, so 200 is read as 72.
    r.breaksize = static_cast<uint8_t>(node["breaksize"].toInt64() & 0x7F);
    r.trimmant = node["trimmant"].toBool() ? 1 : 0;
    r.chinese = node["chinese"].toBool() ? 1 : 0;
    r.percent = node["percent"].toBool() ? 1 : 0;
    r.mod = node["mod"].toBool() ? 1 : 0;
    r.sign = node["sign"].toBool() ? 1 : 0;
    r.dateTimeStyle = static_cast<uint8_t>(node["dateTimeStyle"].toInt64() & 0x0F);
    return *this;
}

std::vector<unsigned char> XCellExtend::formatRuleToVector() const
{
    // toBytes gets a bare pointer, so the eight bytes must exist before the call.
    std::vector<unsigned char> out(8);
    m_formatRule.toBytes(out.data());
    return out;
}

bool XCellExtend::formatRuleFromVector(const std::vector<unsigned char>& data)
{
    if (data.size() < 8)
        return false;
    m_formatRule = XFormatRule::fromBytes(data.data());
    return true;
}

}  // namespace huge

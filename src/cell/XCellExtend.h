#pragma once
// huge::XCellExtend: the abstract style record a cell owns.
//
// The cell engine stores, copies, transposes and serialises a cell's style
// only through these virtual operations; the user interface derives the
// concrete record (fonts, colours, borders, alignment) from it and embeds
// the number display rule's forms, written here, in its own.
//
// Never reorder the virtual operations: derived records fill the slots in
// this order.

#include <cstdint>
#include <vector>

#include "XFormatRule.h"
#include "XKVNode.h"

namespace huge {

class XCellExtend
{
public:
    XCellExtend() = default;
    XCellExtend(const XCellExtend&) = default;
    XCellExtend& operator=(const XCellExtend&) = default;

    virtual ~XCellExtend();
    // A new record of the same concrete type and content, owned by the caller.
    virtual XCellExtend* clone() const = 0;
    virtual XCellExtend& assign(const XCellExtend& other) = 0;
    // Adjusts the record to a transposition of the cells; the base keeps it.
    virtual XCellExtend& transpose();
    // The record's own forms; the base has none (a null node, no bytes) and
    // reads nothing.
    virtual xstd::XJson toJson() const;
    virtual std::vector<unsigned char> toVector() const;
    virtual XCellExtend& fromJson(const xstd::XJson& node);
    virtual XCellExtend& fromVector(const std::vector<unsigned char>& data);

    // ---- the number display rule ----
    XFormatRule& formatRule() { return m_formatRule; }
    const XFormatRule& formatRule() const { return m_formatRule; }
    // An object of eleven entries: length, mantissa, radix, breakchar,
    // breaksize, trimmant, chinese, percent, mod, sign, dateTimeStyle.
    xstd::XJson formatRuleToJson() const;
    // Reads that object: a missing key reads as 0 or false, integers are cut
    // to their field's width. Never fails.
    XCellExtend& formatRuleFromJson(const xstd::XJson& node);
    // The rule's 8 stored bytes.
    std::vector<unsigned char> formatRuleToVector() const;
    // The rule from the first 8 bytes; a shorter vector leaves it as it is
    // and answers false.
    bool formatRuleFromVector(const std::vector<unsigned char>& data);

private:
    XFormatRule m_formatRule;
};

}  // namespace huge

#pragma once
// Sets one field of the number display rule, chosen by its code, to the
// same field of a given rule:
//   0 length, 1 mantissa, 2 radix, 3 breakchar, 4 breaksize (trimmant kept),
//   5 chinese, 6 percent, 7 mod, 8 sign, 9 dateTimeStyle.
// Another code changes no field, yet every cell still gets a record. The
// cells' display texts are made again.

#include "XFormatRule.h"
#include "XStyleAction.h"

class XActionSetFormatRule : public XStyleAction
{
public:
    XActionSetFormatRule(const XStyleTarget& target, huge::XFormatRule rule, uint8_t code,
                         const xstd::XMergedRects& rects);

protected:
    void apply(XCalcCellExtend& record) const override;
    bool changesText() const override { return true; }

private:
    huge::XFormatRule m_rule;
    uint8_t m_code;
};

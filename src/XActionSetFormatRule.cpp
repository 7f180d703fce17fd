/*
 * Copies a single field of the given rule into a record's own rule, picked by a numeric code, so
 * that cells with different rules keep their other fields.
 */
#include "XActionSetFormatRule.h"

#include "XCalcCellExtend.h"

XActionSetFormatRule::XActionSetFormatRule(const XStyleTarget& target, huge::XFormatRule rule, uint8_t code,
                                           const xstd::XMergedRects& rects)
    : XStyleAction(target, rects), m_rule(rule), m_code(code)
{
}

void XActionSetFormatRule::apply(XCalcCellExtend& record) const
{
    // A reference, so the assignments below edit the record itself: code 1 with a mantissa of 2
    // changes the mantissa and leaves length and radix alone.
    huge::XFormatRule& r = record.formatRule();
    switch (m_code) {
    case 0:
        r.length = m_rule.length;
        break;
    case 1:
        r.mantissa = m_rule.mantissa;
        break;
    case 2:
        r.radix = m_rule.radix;
        break;
    case 3:
        r.breakchar = m_rule.breakchar;
        break;
    case 4:
        r.breaksize = m_rule.breaksize;
        break;
    case 5:
        r.chinese = m_rule.chinese;
        break;
    case 6:
        r.percent = m_rule.percent;
        break;
    case 7:
        r.mod = m_rule.mod;
        break;
    case 8:
        r.sign = m_rule.sign;
        break;
    case 9:
        r.dateTimeStyle = m_rule.dateTimeStyle;
        break;
    default:
        break;
    }
}

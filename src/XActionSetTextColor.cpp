/*
 * Overwrites the fore entry of a record's colours with the packed rgba value, leaving background
 * and borders alone.
 */
#include "XActionSetTextColor.h"

#include "XCalcCellExtend.h"

XActionSetTextColor::XActionSetTextColor(const XStyleTarget& target, const QColor& color, const xstd::XMergedRects& rects)
    : XStyleAction(target, rects), m_color(color)
{
}

void XActionSetTextColor::apply(XCalcCellExtend& record) const
{
    record.colors.fore = m_color.rgba();
}

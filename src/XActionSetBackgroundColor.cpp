/*
 * Overwrites the background entry of a record's colours with the packed rgba value and leaves the
 * other colours alone.
 */
#include "XActionSetBackgroundColor.h"

#include "XCalcCellExtend.h"

XActionSetBackgroundColor::XActionSetBackgroundColor(const XStyleTarget& target, const QColor& color, const xstd::XMergedRects& rects)
    : XStyleAction(target, rects), m_color(color)
{
}

void XActionSetBackgroundColor::apply(XCalcCellExtend& record) const
{
    record.colors.background = m_color.rgba();
}

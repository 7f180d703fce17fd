/*
 * Writes a bold value fixed at construction, so applying it again to a record changes nothing
 * more.
 */
#include "XActionSetFontBlod.h"

#include "XCalcCellExtend.h"

XActionSetFontBlod::XActionSetFontBlod(const XStyleTarget& target, bool bold, const xstd::XMergedRects& rects)
    : XStyleAction(target, rects), m_bold(bold)
{
}

void XActionSetFontBlod::apply(XCalcCellExtend& record) const
{
    record.extFlags.bold = m_bold;
}

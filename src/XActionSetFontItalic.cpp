/*
 * Writes the italic flag chosen at construction to a record, whatever the flag was before, without
 * toggling it.
 */
#include "XActionSetFontItalic.h"

#include "XCalcCellExtend.h"

XActionSetFontItalic::XActionSetFontItalic(const XStyleTarget& target, bool italic, const xstd::XMergedRects& rects)
    : XStyleAction(target, rects), m_italic(italic)
{
}

void XActionSetFontItalic::apply(XCalcCellExtend& record) const
{
    record.extFlags.italic = m_italic;
}

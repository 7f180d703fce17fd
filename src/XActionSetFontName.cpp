/*
 * Replaces a record's font name with the stored family and leaves size and other font flags alone.
 */
#include "XActionSetFontName.h"

#include "XCalcCellExtend.h"

XActionSetFontName::XActionSetFontName(const XStyleTarget& target, const QString& family, const xstd::XMergedRects& rects)
    : XStyleAction(target, rects), m_family(family)
{
}

void XActionSetFontName::apply(XCalcCellExtend& record) const
{
    record.fontName = m_family;
}

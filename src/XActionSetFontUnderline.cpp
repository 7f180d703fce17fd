/*
 * Writes the underline flag chosen at construction to a record, so cells that differed before end
 * up the same.
 */
#include "XActionSetFontUnderline.h"

#include "XCalcCellExtend.h"

XActionSetFontUnderline::XActionSetFontUnderline(const XStyleTarget& target, bool underline, const xstd::XMergedRects& rects)
    : XStyleAction(target, rects), m_underline(underline)
{
}

void XActionSetFontUnderline::apply(XCalcCellExtend& record) const
{
    record.extFlags.underLine = m_underline;
}

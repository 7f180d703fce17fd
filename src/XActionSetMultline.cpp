/*
 * Writes the wrap flag to a record as given, leaving its alignment and font flags alone.
 */
#include "XActionSetMultline.h"

#include "XCalcCellExtend.h"

XActionSetMultline::XActionSetMultline(const XStyleTarget& target, bool wrap, const xstd::XMergedRects& rects)
    : XStyleAction(target, rects), m_wrap(wrap)
{
}

void XActionSetMultline::apply(XCalcCellExtend& record) const
{
    record.extFlags.multLine = m_wrap;
}

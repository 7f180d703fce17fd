/*
 * Writes the position to the one alignment field that the axis selects and leaves the other as it
 * was.
 */
#include "XActionSetAlignment.h"

#include "XCalcCellExtend.h"

XActionSetAlignment::XActionSetAlignment(const XStyleTarget& target, uint8_t axis, uint8_t pos, const xstd::XMergedRects& rects)
    : XStyleAction(target, rects), m_axis(axis), m_pos(pos)
{
}

void XActionSetAlignment::apply(XCalcCellExtend& record) const
{
    // The mask keeps the low two bits.
    if (m_axis == XCalcCellFlags::kHorizontal)
        record.extFlags.align = m_pos & 3;
    else
        record.extFlags.valign = m_pos & 3;
}

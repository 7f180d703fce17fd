/*
 * Writes one absolute size to a record, clamped to 16 bits.
 */
#include "XActionSetFontSize.h"

#include <algorithm>
#include <cstdint>

#include "XCalcCellExtend.h"

XActionSetFontSize::XActionSetFontSize(const XStyleTarget& target, int size, const xstd::XMergedRects& rects)
    : XStyleAction(target, rects), m_size(size)
{
}

void XActionSetFontSize::apply(XCalcCellExtend& record) const
{
    // 40000 is stored as 32767; the bare cast would make it -25536.
    record.extFlags.fontSize =
        static_cast<int16_t>(std::max(static_cast<int>(INT16_MIN), std::min(m_size, static_cast<int>(INT16_MAX))));
}

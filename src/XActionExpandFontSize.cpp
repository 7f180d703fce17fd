/*
 * Scales the stored size by 1.1 in whole numbers, with a forced step for small sizes.
 */
#include "XActionExpandFontSize.h"

#include <algorithm>
#include <cstdint>

#include "XCalcCellExtend.h"

XActionExpandFontSize::XActionExpandFontSize(const XStyleTarget& target, const xstd::XMergedRects& rects)
    : XStyleAction(target, rects)
{
}

void XActionExpandFontSize::apply(XCalcCellExtend& record) const
{
    const int old = record.extFlags.fontSize;
    // The cast truncates: 12 gives 13, but 5 gives 5 again and becomes 6 below.
    int n = static_cast<int>(old * 1.1);
    if (n == old)
        n = old + 1;
    record.extFlags.fontSize = static_cast<int16_t>(std::max<int>(INT16_MIN, std::min<int>(n, INT16_MAX)));
}

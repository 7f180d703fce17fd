/*
 * Scales the stored size by 0.9 in whole numbers and holds the result at the minimum.
 */
#include "XActionReduceFontSize.h"

#include "XCalcCellExtend.h"

namespace {
const int kMinFontSize = 6;
} // namespace

XActionReduceFontSize::XActionReduceFontSize(const XStyleTarget& target, const xstd::XMergedRects& rects)
    : XStyleAction(target, rects)
{
}

void XActionReduceFontSize::apply(XCalcCellExtend& record) const
{
    const int old = record.extFlags.fontSize;
    // 12 gives 10; 6 gives 5, which the minimum lifts back to 6.
    int n = static_cast<int>(old * 0.9);
    if (n == old)
        n = old - 1;
    if (n < kMinFontSize)
        n = kMinFontSize;
    record.extFlags.fontSize = static_cast<int16_t>(n);
}

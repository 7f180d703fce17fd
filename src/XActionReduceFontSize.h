#pragma once
// Shrinks the font size of every cell by a tenth, at least by one point,
// never below 6 points.

#include "XStyleAction.h"

class XActionReduceFontSize : public XStyleAction
{
public:
    XActionReduceFontSize(const XStyleTarget& target, const xstd::XMergedRects& rects);

protected:
    void apply(XCalcCellExtend& record) const override;
};

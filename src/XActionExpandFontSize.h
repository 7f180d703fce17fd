#pragma once
// Enlarges the font size of every cell by a tenth, at least by one point,
// up to the largest size the record holds (it never wraps to a negative size).

#include "XStyleAction.h"

class XActionExpandFontSize : public XStyleAction
{
public:
    XActionExpandFontSize(const XStyleTarget& target, const xstd::XMergedRects& rects);

protected:
    void apply(XCalcCellExtend& record) const override;
};

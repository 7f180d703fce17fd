#pragma once
// Sets the horizontal (axis 0: 0 left, 1 centre, 2 right) or vertical
// (any other axis: 0 top, 1 centre, 2 bottom) alignment.

#include "XStyleAction.h"

class XActionSetAlignment : public XStyleAction
{
public:
    XActionSetAlignment(const XStyleTarget& target, uint8_t axis, uint8_t pos, const xstd::XMergedRects& rects);

protected:
    void apply(XCalcCellExtend& record) const override;

private:
    uint8_t m_axis;
    uint8_t m_pos;
};

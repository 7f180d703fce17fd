#pragma once
// Sets the font size in points; a size beyond what the record holds is
// held at its limit instead of wrapping.

#include "XStyleAction.h"

class XActionSetFontSize : public XStyleAction
{
public:
    XActionSetFontSize(const XStyleTarget& target, int size, const xstd::XMergedRects& rects);

protected:
    void apply(XCalcCellExtend& record) const override;

private:
    int m_size;
};

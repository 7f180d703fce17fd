#pragma once
// Sets the fill colour (its rgba value; 0 means no fill).

#include <QColor>

#include "XStyleAction.h"

class XActionSetBackgroundColor : public XStyleAction
{
public:
    XActionSetBackgroundColor(const XStyleTarget& target, const QColor& color, const xstd::XMergedRects& rects);

protected:
    void apply(XCalcCellExtend& record) const override;

private:
    QColor m_color;
};

#pragma once
// Sets the text colour (its rgba value).

#include <QColor>

#include "XStyleAction.h"

class XActionSetTextColor : public XStyleAction
{
public:
    XActionSetTextColor(const XStyleTarget& target, const QColor& color, const xstd::XMergedRects& rects);

protected:
    void apply(XCalcCellExtend& record) const override;

private:
    QColor m_color;
};

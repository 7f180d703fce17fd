#pragma once
// Sets or clears underline; the handler decides the toggle.

#include "XStyleAction.h"

class XActionSetFontUnderline : public XStyleAction
{
public:
    XActionSetFontUnderline(const XStyleTarget& target, bool underline, const xstd::XMergedRects& rects);

protected:
    void apply(XCalcCellExtend& record) const override;

private:
    bool m_underline;
};

#pragma once
// Sets or clears bold; the handler decides the toggle.

#include "XStyleAction.h"

class XActionSetFontBlod : public XStyleAction
{
public:
    XActionSetFontBlod(const XStyleTarget& target, bool bold, const xstd::XMergedRects& rects);

protected:
    void apply(XCalcCellExtend& record) const override;

private:
    bool m_bold;
};

#pragma once
// Sets or clears italic; the handler decides the toggle.

#include "XStyleAction.h"

class XActionSetFontItalic : public XStyleAction
{
public:
    XActionSetFontItalic(const XStyleTarget& target, bool italic, const xstd::XMergedRects& rects);

protected:
    void apply(XCalcCellExtend& record) const override;

private:
    bool m_italic;
};

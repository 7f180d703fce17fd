/*
 * Declares a style action whose wrap value is fixed at construction and written by apply.
 */
#pragma once
// Sets or clears word wrap.

#include "XStyleAction.h"

class XActionSetMultline : public XStyleAction
{
public:
    XActionSetMultline(const XStyleTarget& target, bool wrap, const xstd::XMergedRects& rects);

protected:
    void apply(XCalcCellExtend& record) const override;

private:
    bool m_wrap;
};

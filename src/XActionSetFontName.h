/*
 * Declares a style action that holds its own family string, so apply does not depend on the
 * caller's.
 */
#pragma once
// Sets the font family.

#include <QString>

#include "XStyleAction.h"

class XActionSetFontName : public XStyleAction
{
public:
    XActionSetFontName(const XStyleTarget& target, const QString& family, const xstd::XMergedRects& rects);

protected:
    void apply(XCalcCellExtend& record) const override;

private:
    QString m_family;
};

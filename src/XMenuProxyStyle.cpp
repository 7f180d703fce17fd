/*
 * Answers 24 for the small-icon metric and passes any other metric on to the style it wraps.
 */
#include "XMenuProxyStyle.h"

XMenuProxyStyle::XMenuProxyStyle() : QProxyStyle() {}
XMenuProxyStyle::~XMenuProxyStyle() = default;

int XMenuProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == QStyle::PM_SmallIconSize)
        return 24;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

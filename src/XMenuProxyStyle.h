#pragma once
// XMenuProxyStyle: the application's style with 24-pixel small icons, so that
// the grid's context menu draws its icons at that size whatever the style.

#include <QProxyStyle>

class XMenuProxyStyle : public QProxyStyle
{
    Q_OBJECT
public:
    XMenuProxyStyle();
    ~XMenuProxyStyle() override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

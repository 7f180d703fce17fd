#pragma once
// The font colour button: a picture with a bar of the current colour under
// it, black from the start.

#include <QImage>

#include "XToolColorButton.h"

class XSelectFontColor : public XToolColorButton
{
public:
    XSelectFontColor(const QImage& image, QWidget* parent);

protected:
    QIcon makeIcon(const QColor& color) override;

private:
    QImage m_image;
};

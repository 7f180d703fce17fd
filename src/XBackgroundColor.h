#pragma once
// A colour button whose icon is a picture with a bar of the current colour
// under it (the panel's background and border colours). It starts with a
// white bar although its colour is black, until setColor.

#include <QImage>

#include "XToolColorButton.h"

class XBackgroundColor : public XToolColorButton
{
public:
    XBackgroundColor(const QImage& image, QWidget* parent);

protected:
    QIcon makeIcon(const QColor& color) override;

private:
    QImage m_image;
};

#include "XBackgroundColor.h"

XBackgroundColor::XBackgroundColor(const QImage& image, QWidget* parent)
    : XToolColorButton(Qt::ToolButtonIconOnly, parent), m_image(image)
{
    // A white bar while the colour is still black, until the panel sets one.
    setIcon(makeIcon(Qt::white));
}

QIcon XBackgroundColor::makeIcon(const QColor& color) { return barIcon(m_image, color); }

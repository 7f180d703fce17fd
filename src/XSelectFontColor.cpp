/*
 * Hands the stored picture and a colour to barIcon whenever an icon is made.
 */
#include "XSelectFontColor.h"

XSelectFontColor::XSelectFontColor(const QImage& image, QWidget* parent)
    : XToolColorButton(Qt::ToolButtonIconOnly, parent), m_image(image)
{
    setIcon(makeIcon(Qt::black));
}

QIcon XSelectFontColor::makeIcon(const QColor& color) { return barIcon(m_image, color); }

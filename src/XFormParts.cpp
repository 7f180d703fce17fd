/*
 * Makes and adjusts the parts of forms built in code; each function works only on the widget,
 * layout or font of its own call and keeps no state between calls.
 */
#include "XFormParts.h"

#include <QLayout>
#include <QWidget>

QFrame* XFormParts::plainFrame(QWidget* parent, const char* name, QFrame::Shape shape, QFrame::Shadow shadow)
{
    QFrame* frame = named(new QFrame(parent), name);
    frame->setFrameShape(shape);
    frame->setFrameShadow(shadow);
    return frame;
}

void XFormParts::setPolicy(QWidget* widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical,
                           int horizontalStretch, int verticalStretch)
{
    // sizePolicy() answers a copy, so the changes take effect only once it is set back at the end.
    QSizePolicy policy = widget->sizePolicy();
    policy.setHorizontalPolicy(horizontal);
    policy.setVerticalPolicy(vertical);
    policy.setHorizontalStretch(horizontalStretch);
    policy.setVerticalStretch(verticalStretch);
    widget->setSizePolicy(policy);
}

QFont XFormParts::font(const char* family, int points, bool bold)
{
    QFont f;
    f.setFamily(QString::fromUtf8(family));
    // Zero or less keeps the default size, as setPointSize needs a positive number.
    if (points > 0)
        f.setPointSize(points);
    if (bold) {
        f.setBold(true);
        f.setWeight(QFont::Bold);
    }
    return f;
}

void XFormParts::noMargins(QLayout* layout)
{
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
}

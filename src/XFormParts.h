#pragma once
// The small steps the hand-written forms (the main window's and a page's)
// repeat for their widgets: a named frame, a size policy with stretch
// factors, a font by family and size, a layout without margins.

#include <QFont>
#include <QFrame>
#include <QSizePolicy>

class QLayout;
class QWidget;

class XFormParts
{
public:
    // The widget, given its object name.
    template <class W>
    static W* named(W* widget, const char* name)
    {
        widget->setObjectName(name);
        return widget;
    }
    static QFrame* plainFrame(QWidget* parent, const char* name, QFrame::Shape shape = QFrame::NoFrame,
                              QFrame::Shadow shadow = QFrame::Plain);
    // Sets the two policies and stretch factors; the rest of the widget's
    // own policy (height for width, control type) stays as it was.
    static void setPolicy(QWidget* widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical,
                          int horizontalStretch = 0, int verticalStretch = 0);
    // A font of the family (UTF-8); the size in points only when given.
    static QFont font(const char* family, int points = 0, bool bold = false);
    // No spacing and no margins.
    static void noMargins(QLayout* layout);
};

/*
 * Wires a button's clicked signal to its own slot, which passes sender(), the button, to the
 * stored handler.
 */
#include "XCommonToolButton.h"

XCommonToolButton::XCommonToolButton(Handler handler_, const QIcon& icon, const QString& text, const QString& toolTip,
                                     Qt::ToolButtonStyle style, QWidget* parent)
    : QToolButton(parent), handler(std::move(handler_))
{
    setText(text);
    setIcon(icon);
    setToolButtonStyle(style);
    setToolTip(toolTip);
    connect(this, &QToolButton::clicked, this, &XCommonToolButton::onClicked);
    // The two state rules are equally specific, so the later hover rule wins for a checked button
    // under the pointer.
    setStyleSheet("QToolButton{ \tbackground:transparent; \tborder-style:none;}"
                  "QToolButton:checked{\tborder: 1px solid rgb(200,200,255);\tbackground: rgb(240,240,255);}"
                  "QToolButton:hover{\tborder: 1px solid rgb(150,200,230);\tbackground: rgb(250,250,255);}");
}

XCommonToolButton::~XCommonToolButton() = default;

void XCommonToolButton::onClicked(bool)
{
    // An empty handler throws std::bad_function_call here.
    handler(sender());
}

/*
 * Turns a click into the window's outcome: the handler may refuse, otherwise the button's name
 * becomes the result and the window closes.
 */
#include "XMBAction.h"

#include <QFontMetrics>
#include <algorithm>

#include "XMessBox.h"

XMBAction::XMBAction(XMessBox* box, const QString& name, const QString& text, QWidget* parent)
    : QPushButton(text, parent), m_box(box), m_name(name)
{
    setIconSize(QSize(24, 24));
    QRect bounds = QFontMetrics(font()).boundingRect(text);
    // A text 50 wide and 16 high gives a button of 104 by 30.
    setFixedWidth(bounds.width() + 24 + 30);
    setFixedHeight(std::max(bounds.height(), 24) + 6);
    connect(this, &QPushButton::clicked, this, &XMBAction::onClicked);
}

XMBAction::XMBAction(XMessBox* box, const QString& name, const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent), m_box(box), m_name(name)
{
    connect(this, &QPushButton::clicked, this, &XMBAction::onClicked);
}

XMBAction::~XMBAction() = default;

void XMBAction::onClicked(bool)
{
    if (handler && !handler(sender()))
        return;
    // The result is stored first, so it is there when closing ends the modal run.
    m_box->setResult(m_name);
    m_box->close();
}

#pragma once
// A tool button that carries its click handler, so that the tool bar and
// the panels need no slot of their own. The handler gets the button.
// Nothing is caught here: an error of the handler reaches the event-loop
// guard, which shows it in the error window.

#include <QToolButton>
#include <functional>

class XCommonToolButton : public QToolButton
{
    Q_OBJECT
public:
    using Handler = std::function<void(QObject*)>;

    XCommonToolButton(Handler handler, const QIcon& icon, const QString& text, const QString& toolTip,
                      Qt::ToolButtonStyle style, QWidget* parent);
    ~XCommonToolButton() override;

    Handler handler;

public Q_SLOTS:
    void onClicked(bool checked = false);
};

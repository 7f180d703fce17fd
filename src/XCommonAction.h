#pragma once
// A menu action that carries its handler (the grid's context menu is made of
// them). The handler gets the action; nothing is caught here.

#include <QAction>
#include <functional>

class XCommonAction : public QAction
{
    Q_OBJECT
public:
    using Handler = std::function<void(QObject*)>;

    XCommonAction(Handler handler, const QIcon& icon, const QString& text, QObject* parent);
    ~XCommonAction() override;

    Handler handler;

public Q_SLOTS:
    void onClick(bool checked = false);
};

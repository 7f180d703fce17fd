#pragma once
// A push button of the message window that carries a name: the name of the
// button that closed the window is the window's result. An optional handler
// runs first and may keep the window open by answering false.

#include <QPushButton>
#include <functional>

class XMessBox;

class XMBAction : public QPushButton
{
    Q_OBJECT
public:
    using Handler = std::function<bool(QObject*)>;

    // Text button: fixed size from its text (icon space counted even without an icon).
    XMBAction(XMessBox* box, const QString& name, const QString& text, QWidget* parent);
    // Button with icon and text; its size is left to the layout.
    XMBAction(XMessBox* box, const QString& name, const QIcon& icon, const QString& text, QWidget* parent);
    ~XMBAction() override;

    Handler handler;
    const QString& name() const { return m_name; }

public Q_SLOTS:
    void onClicked(bool checked = false);

private:
    XMessBox* m_box; // not owned
    QString m_name;
};

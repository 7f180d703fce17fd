#pragma once
// The modal HTML message window: a text browser over a row of named push
// buttons, sized to its contents and centred on the screen. showError is the
// program-wide error window.
//
// Member operations answer the window so that calls chain:
//     XMessBox("t").insertHtml(html).addButton("ok", "OK").fitToContents().run();

#include <QDialog>
#include <QString>
#include <functional>

class QFrame;
class QHBoxLayout;
class QIcon;
class QTextBrowser;
class QVBoxLayout;

class XMessBox : public QDialog
{
    Q_OBJECT
public:
    using Handler = std::function<bool(QObject*)>;

    explicit XMessBox(const QString& title, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XMessBox() override;

    XMessBox& insertHtml(const QString& html);
    XMessBox& appendText(const QString& text);
    XMessBox& appendLines(const QStringList& texts);
    XMessBox& addButton(const QString& name, const QString& text, Handler handler = Handler());
    XMessBox& addButton(const QString& name, const QIcon& icon, const QString& text, Handler handler = Handler());
    XMessBox& addFocusedButton(const QString& name, const QString& text, Handler handler = Handler());
    XMessBox& addFocusedButton(const QString& name, const QIcon& icon, const QString& text, Handler handler = Handler());
    // Width 600, height from the contents (300 when short, at most 70 % of
    // the screen's available height) plus the button row; centred.
    XMessBox& fitToContents();
    // Runs the window modally (QDialog::exec's int result is a different
    // thing, hence the name) and answers the name of the closing button.
    QString run();

    void setResult(const QString& name) { m_result = name; }
    QString result() const { return m_result; }

    QTextBrowser* browser() const { return m_browser; }
    QFrame* buttonFrame() const { return m_frame; }

    // The error window; an empty title shows "错误信息".
    static void showError(const QString& html, const QString& title);
    // A message and its detail; an empty title shows "消息窗口". Answers
    // "close" after the button, "" when the window was closed otherwise.
    static QString showMessage(const QString& message, const QString& detail, const QString& title);
    // The HTML of a message: a red marker cell beside the message and its
    // detail. Both are inserted as they are (they are HTML).
    static QString messageTable(const QString& message, const QString& detail);

private:
    void attach(class XMBAction* button, const Handler& handler, bool focused);

    QVBoxLayout* m_layout;
    QTextBrowser* m_browser;
    QFrame* m_frame;
    QHBoxLayout* m_frameLayout;
    QString m_result;
};

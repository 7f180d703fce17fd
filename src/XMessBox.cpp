/*
 * Builds a dialog from a text browser above a button row, runs it modally and answers which button
 * closed it. Contents and buttons are added first, then fitToContents sizes the window from the
 * loaded document, then run shows it until it closes. A button's click stores its name through
 * setResult, and run returns that m_result. showError and showMessage go through the same chain
 * with a window on the stack.
 */
#include "XMessBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "XException.h"
#include "XMBAction.h"
#include "XModal.h"
#include "XUtf8.h"

XMessBox::XMessBox(const QString& title, Qt::WindowFlags flags) : QDialog(nullptr, flags)
{
    setWindowTitle(title);
    QFont f("宋体");
    f.setPointSize(10);
    setFont(f);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);

    m_browser = new QTextBrowser(this);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A hidden bar still keeps its range, which fitToContents reads to find the height of the
    // text.
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_layout->addWidget(m_browser);

    m_frame = new QFrame(this);
    m_layout->addWidget(m_frame);
    // The fixed height is known before the window is shown, so fitToContents can add it; the
    // 4-pixel margins leave 32 for the buttons.
    m_frame->setFixedHeight(40);

    m_frameLayout = new QHBoxLayout(m_frame);
    m_frameLayout->setContentsMargins(10, 4, 10, 4);
    m_frameLayout->setSpacing(4);
    // The stretchable space comes first, so buttons added later stand to its right.
    m_frameLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Expanding));
}

XMessBox::~XMessBox() = default;

XMessBox& XMessBox::insertHtml(const QString& html)
{
    m_browser->insertHtml(html);
    return *this;
}

XMessBox& XMessBox::appendText(const QString& text)
{
    m_browser->append(text);
    return *this;
}

XMessBox& XMessBox::appendLines(const QStringList& texts)
{
    for (const QString& t : texts)
        m_browser->append(t);
    return *this;
}

void XMessBox::attach(XMBAction* button, const Handler& handler, bool focused)
{
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    button->handler = handler;
    m_frameLayout->addWidget(button, 2);
    // When several buttons ask for the focus, the last one added gets it.
    if (focused)
        button->setFocus();
}

XMessBox& XMessBox::addButton(const QString& name, const QString& text, Handler handler)
{
    attach(new XMBAction(this, name, text, m_frame), handler, false);
    return *this;
}

XMessBox& XMessBox::addButton(const QString& name, const QIcon& icon, const QString& text, Handler handler)
{
    attach(new XMBAction(this, name, icon, text, m_frame), handler, false);
    return *this;
}

XMessBox& XMessBox::addFocusedButton(const QString& name, const QString& text, Handler handler)
{
    attach(new XMBAction(this, name, text, m_frame), handler, true);
    return *this;
}

XMessBox& XMessBox::addFocusedButton(const QString& name, const QIcon& icon, const QString& text, Handler handler)
{
    attach(new XMBAction(this, name, icon, text, m_frame), handler, true);
    return *this;
}

XMessBox& XMessBox::fitToContents()
{
    const QSize available = screen()->availableSize();
    resize(24, 24);
    m_browser->document()->adjustSize();
    m_browser->document()->setTextWidth(600);
    QScrollBar* bar = m_browser->verticalScrollBar();
    // The range is the part of the document that does not fit the browser, so it is read only
    // after the text was wrapped at 600. A range of 250 gives 280; a range of 60 gives 90, which
    // becomes 300.
    int h = bar->maximum() - bar->minimum() + 30;
    if (h < 100)
        h = 300;
    // Checked after the minimum, so a low screen also cuts the 300: 400 available pixels give 280.
    if (h > 0.7 * available.height())
        h = static_cast<int>(0.7 * available.height());
    const int frameHeight = m_frame->height();
    setGeometry((available.width() - 600) / 2, (available.height() - h - frameHeight) / 2, 600, h + frameHeight);
    // Inserting left the cursor behind the new text; going back to the start shows the first lines
    // when the text is taller than the window.
    m_browser->moveCursor(QTextCursor::Start);
    return *this;
}

QString XMessBox::run()
{
    XModal::exec(this);
    return m_result;
}

void XMessBox::showError(const QString& html, const QString& title)
{
    XMessBox box(title.isEmpty() ? QString("错误信息") : title);
    box.insertHtml(html).addButton("", "关闭").fitToContents().run();
}

QString XMessBox::showMessage(const QString& message, const QString& detail, const QString& title)
{
    XMessBox box(title.isEmpty() ? QString("消息窗口") : title);
    return box.insertHtml(messageTable(message, detail)).addButton("close", "关闭").fitToContents().run();
}

QString XMessBox::messageTable(const QString& message, const QString& detail)
{
    const xstd::XTextStyle messageStyle("", {{255, 0, 0, 255}}, 16, true, false, false);
    const xstd::XTextStyle detailStyle("", {{255, 0, 0, 255}}, 14, true, false, false);
    QString html = "<table>"
                   "<tr style=\"padding:0px;line-height:125%;border-width:0px;\"></div>"
                   "<td style=\"padding:0px;background-color:red;color:red;border-width:0px;width:5px;\">-</td>"
                   "<td style=\"padding:5px;line-height:125%;border-width:0px;\">";
    // spanText works on std::string, so the text crosses to UTF-8 and back; fromStdString reads
    // UTF-8.
    html += QString::fromStdString(xstd::spanText(utf8(message), messageStyle));
    html += "<hr style=\"height:1px;border:none;border-top:1px dotted #d0d0d0;\"/>"
            "<div style=\"margin-left:2em;line-height:150%;background-color:transparent;\">";
    html += QString::fromStdString(xstd::spanText(utf8(detail), detailStyle));
    html += "</td></tr></table>";
    return html;
}

// The top tool bar: file commands, help, undo and redo, the style-sheet
// reload and the switches between the two tool panels.

#include <QDesktopServices>
#include <QFileInfo>
#include <QStackedWidget>
#include <QToolBar>
#include <QUrl>

#include "XCommonToolButton.h"
#include "XSignalBlocker.h"
#include "norik.h"

namespace {

// A checked switch looks like a tab joined to the panel below it.
const char kPanelSwitchStyle[] = "QToolButton:checked{\n\t\t\tborder-left: 1px solid rgb(200,200,255);\n"
                                 "\t\t\tborder-top: 1px solid rgb(200,200,255);\n"
                                 "\t\t\tborder-right: 1px solid rgb(200,200,255);\n"
                                 "\t\t\tborder-bottom: none;\n\t\t\tbackground: rgb(255,255,255);\n\t\t}";

} // namespace

void norik::initToolBar()
{
    XSignalBlocker toolBarGuard(m_toolBar);
    using Handler = XCommonToolButton::Handler;
    auto add = [this](Handler handler, const char* text, const char* tip, const char* icon, Qt::ToolButtonStyle style) {
        auto* button = new XCommonToolButton(std::move(handler), QIcon(QPixmap(icon)), QString::fromUtf8(text),
                                             QString::fromUtf8(tip), style, m_toolBar);
        XSignalBlocker guard(button);
        // Every button has the tool bar's icon size, the panel switches too:
        // the bar is as tall as the switches' icon and label need.
        button->setIconSize(m_toolBar->iconSize());
        m_toolBar->addWidget(button);
        return button;
    };
    const auto iconOnly = Qt::ToolButtonIconOnly;
    add([this](QObject*) { newPage(currentIndex() + 1); }, "New", "新建( Ctrl + N )", "./icons/newfile.png", iconOnly);
    add([this](QObject*) { openFile(currentIndex() + 1); }, "Open", "打开( Ctrl + O )", "./icons/openfile.png", iconOnly);
    add([this](QObject*) { savePage(currentIndex()); }, "Save", "保存( Ctrl + S )", "./icons/save.png", iconOnly);
    add([this](QObject*) { saveAll(); }, "SaveAll", "保存全部", "./icons/saveall.png", iconOnly);
    add([this](QObject*) { savePageAs(currentIndex()); }, "SaveAs", "另存为...", "./icons/saveas.png", iconOnly);
    add([this](QObject*) { openHelp(); }, "OpenHelp", "显示帮助文件", "./icons/help.png", iconOnly);
    m_undoButton = add([this](QObject*) { undo(); }, "undo", "回退( Ctrl + Z )", "./icons/undo.png", iconOnly);
    showStep("重做( Ctrl + Y )");
    m_redoButton = add([this](QObject*) { redo(); }, "redo", "重做( Ctrl + Y )", "./icons/redo.png", iconOnly);
    add([this](QObject*) { loadStyleSheet(); }, "style", "刷新样式", "./icons/style2.png", iconOnly);

    auto* base = add([this](QObject* sender) { showBasePanel(sender); }, "基本", "基本功能", "./icons/panelBasic.png",
                     Qt::ToolButtonTextUnderIcon);
    auto* extra = add([this](QObject* sender) { showExtraPanel(sender); }, "附加", "附加功能", "./icons/panelExtra.png",
                      Qt::ToolButtonTextUnderIcon);
    for (QToolButton* b : {base, extra}) {
        b->setStyleSheet(b->styleSheet() + kPanelSwitchStyle);
        b->setCheckable(true);
    }
    base->setChecked(true);
    m_stackedWidget->setCurrentIndex(0);
    m_activePanelButton = base;
}

void norik::openHelp()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo("./doc/help.pdf").absoluteFilePath()));
}

namespace {

void switchPanel(QToolButton*& active, QObject* sender, QStackedWidget* stack, int page)
{
    auto* button = qobject_cast<QToolButton*>(sender);
    if (!button)
        return;
    if (button == active) {
        // The click toggled the checkable switch off; the active one stays checked.
        button->setChecked(true);
        return;
    }
    if (active)
        active->setChecked(false);
    active = button;
    active->setChecked(true);
    stack->setCurrentIndex(page);
}

} // namespace

void norik::showBasePanel(QObject* sender) { switchPanel(m_activePanelButton, sender, m_stackedWidget, 0); }

void norik::showExtraPanel(QObject* sender) { switchPanel(m_activePanelButton, sender, m_stackedWidget, 1); }

// The main window's form: tool bar, a fixed-height stack of two tool pages,
// and a vertical splitter with the page tabs above the log.
//
// The form also puts two design-time tabs into the tab widget, the first a
// mock-up of a page; the constructor deletes both before the first page is
// added. The mock-up uses plain Qt editors and a plain table view: the
// script editor and grid classes of the pages take their places in the
// real pages.

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "norik.h"

namespace {

QSizePolicy policy(QSizePolicy::Policy h, QSizePolicy::Policy v, int hStretch = 0, int vStretch = 0)
{
    QSizePolicy p(h, v);
    p.setHorizontalStretch(hStretch);
    p.setVerticalStretch(vStretch);
    return p;
}

QFont fontOf(const char* family, int points = -1, bool bold = false)
{
    QFont f;
    f.setFamily(family);
    if (points > 0)
        f.setPointSize(points);
    if (bold) {
        f.setBold(true);
        f.setWeight(75);
    }
    return f;
}

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

void noMargins(QLayout* l)
{
    l->setSpacing(0);
    l->setContentsMargins(0, 0, 0, 0);
}

QFrame* plainFrame(QWidget* parent, const char* name, QFrame::Shape shape = QFrame::NoFrame,
                   QFrame::Shadow shadow = QFrame::Plain)
{
    QFrame* f = named(new QFrame(parent), name);
    f->setFrameShape(shape);
    f->setFrameShadow(shadow);
    return f;
}

} // namespace

void norik::setupUi(QMainWindow* window)
{
    if (window->objectName().isEmpty())
        window->setObjectName("norikClass");
    window->resize(1114, 871);
    window->setFont(fontOf("微软雅黑 Light"));
    window->setIconSize(QSize(36, 36));

    m_centralWidget = named(new QWidget(window), "centralWidget");
    m_verticalLayout = named(new QVBoxLayout(m_centralWidget), "verticalLayout");
    noMargins(m_verticalLayout);

    m_stackedWidget = named(new QStackedWidget(m_centralWidget), "stackedWidget");
    m_stackedWidget->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Fixed));
    m_stackedWidget->setMinimumSize(QSize(0, 60));
    m_stackedWidget->setMaximumSize(QSize(16777215, 60));
    m_stackedWidgetPage1 = named(new QWidget(), "stackedWidgetPage1");
    m_gridLayout = named(new QGridLayout(m_stackedWidgetPage1), "gridLayout");
    noMargins(m_gridLayout);
    m_baseToolFrame = plainFrame(m_stackedWidgetPage1, "baseToolFrame", QFrame::NoFrame, QFrame::Raised);
    m_baseToolFrame->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Fixed));
    m_baseToolFrame->setMinimumSize(QSize(0, 60));
    m_gridLayout->addWidget(m_baseToolFrame, 0, 0, 1, 1);
    m_stackedWidget->addWidget(m_stackedWidgetPage1);
    m_stackedWidgetPage2 = named(new QWidget(), "stackedWidgetPage2");
    m_stackedWidget->addWidget(m_stackedWidgetPage2);
    m_verticalLayout->addWidget(m_stackedWidget);

    m_splitter2 = named(new QSplitter(m_centralWidget), "splitter_2");
    m_splitter2->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Expanding));
    m_splitter2->setLayoutDirection(Qt::LeftToRight);
    m_splitter2->setAutoFillBackground(true);
    m_splitter2->setOrientation(Qt::Vertical);
    m_splitter2->setHandleWidth(3);
    m_splitter2->setChildrenCollapsible(true);

    m_tabWidget = named(new QTabWidget(m_splitter2), "tabWidget");
    m_tabWidget->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding, 0, 1));
    m_tabWidget->setAutoFillBackground(true);
    m_tabWidget->setTabShape(QTabWidget::Rounded);
    m_tabWidget->setTabsClosable(true);
    m_tabWidget->setMovable(true);

    // The mock-up of a page in the first design-time tab.
    m_designTab = named(new QWidget(), "tab");
    QGridLayout* gridLayout2 = named(new QGridLayout(m_designTab), "gridLayout_2");
    noMargins(gridLayout2);
    QSplitter* splitter = named(new QSplitter(m_designTab), "splitter");
    splitter->setOrientation(Qt::Vertical);
    QFrame* frameScript = plainFrame(splitter, "frameScript");
    frameScript->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Minimum, 0, 1));
    frameScript->setMinimumSize(QSize(0, 60));
    frameScript->setMaximumSize(QSize(16777215, 16777215));
    frameScript->setBaseSize(QSize(0, 0));
    QGridLayout* gridLayout8 = named(new QGridLayout(frameScript), "gridLayout_8");
    noMargins(gridLayout8);
    QHBoxLayout* horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    horizontalLayout->setSpacing(0);
    QFrame* frameCellName = plainFrame(frameScript, "frameCellName");
    frameCellName->setSizePolicy(policy(QSizePolicy::Fixed, QSizePolicy::Expanding));
    frameCellName->setFont(window->font());
    frameCellName->setStyleSheet("QFrame{background:white;}");
    QGridLayout* gridLayout5 = named(new QGridLayout(frameCellName), "gridLayout_5");
    gridLayout5->setSpacing(0);
    gridLayout5->setContentsMargins(10, 0, 10, 0);
    m_designLabel = named(new QLabel(frameCellName), "label");
    m_designLabel->setSizePolicy(policy(QSizePolicy::Fixed, QSizePolicy::Preferred));
    m_designLabel->setFont(fontOf("微软雅黑 Light", 10));
    gridLayout5->addWidget(m_designLabel, 0, 0, 1, 1);
    m_designRangeName = named(new QLabel(frameCellName), "lrangeName");
    m_designRangeName->setSizePolicy(policy(QSizePolicy::Fixed, QSizePolicy::Preferred));
    m_designRangeName->setMinimumSize(QSize(40, 0));
    m_designRangeName->setMaximumSize(QSize(60, 16777215));
    m_designRangeName->setFont(fontOf("微软雅黑", 10, true));
    gridLayout5->addWidget(m_designRangeName, 0, 1, 1, 1);
    horizontalLayout->addWidget(frameCellName);
    QFrame* frameScriptRight = plainFrame(frameScript, "frameScriptRight");
    frameScriptRight->setSizePolicy(policy(QSizePolicy::Ignored, QSizePolicy::Preferred));
    frameScriptRight->setMinimumSize(QSize(0, 60));
    frameScriptRight->setStyleSheet("QFrame{background:white;}");
    QVBoxLayout* verticalLayout2 = named(new QVBoxLayout(frameScriptRight), "verticalLayout_2");
    noMargins(verticalLayout2);
    QFrame* frame2 = plainFrame(frameScriptRight, "frame_2", QFrame::StyledPanel, QFrame::Raised);
    frame2->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Fixed));
    frame2->setMinimumSize(QSize(30, 28));
    frame2->setMaximumSize(QSize(16777215, 28));
    QHBoxLayout* horizontalLayout2 = named(new QHBoxLayout(frame2), "horizontalLayout_2");
    noMargins(horizontalLayout2);
    QFrame* frameScriptTools = plainFrame(frame2, "frameScriptTools");
    frameScriptTools->setSizePolicy(policy(QSizePolicy::Maximum, QSizePolicy::Fixed));
    frameScriptTools->setMinimumSize(QSize(0, 28));
    frameScriptTools->setMaximumSize(QSize(16777215, 28));
    frameScriptTools->setStyleSheet("QFrame{background:white;}");
    horizontalLayout2->addWidget(frameScriptTools);
    m_designHintInfo = named(new QLabel(frame2), "lhintInfo");
    m_designHintInfo->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Fixed));
    m_designHintInfo->setMinimumSize(QSize(0, 28));
    m_designHintInfo->setMaximumSize(QSize(16777215, 28));
    horizontalLayout2->addWidget(m_designHintInfo);
    verticalLayout2->addWidget(frame2);
    QSplitter* splitter3 = named(new QSplitter(frameScriptRight), "splitter_3");
    splitter3->setOrientation(Qt::Horizontal);
    splitter3->setHandleWidth(3);
    QTextEdit* teCellScript = named(new QTextEdit(splitter3), "teCellScript");
    teCellScript->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Ignored, 70, 0));
    teCellScript->setFont(fontOf("Courier New", 11));
    teCellScript->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    teCellScript->setFrameShape(QFrame::Panel);
    teCellScript->setFrameShadow(QFrame::Plain);
    teCellScript->setLineWrapMode(QTextEdit::NoWrap);
    splitter3->addWidget(teCellScript);
    QTextBrowser* tbCellValue = named(new QTextBrowser(splitter3), "tbCellValue");
    tbCellValue->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding, 30, 0));
    tbCellValue->setFont(fontOf("Courier New", 11));
    tbCellValue->setFrameShape(QFrame::Panel);
    tbCellValue->setFrameShadow(QFrame::Plain);
    splitter3->addWidget(tbCellValue);
    verticalLayout2->addWidget(splitter3);
    horizontalLayout->addWidget(frameScriptRight);
    gridLayout8->addLayout(horizontalLayout, 0, 0, 1, 1);
    splitter->addWidget(frameScript);
    QTableView* tableView = named(new QTableView(splitter), "tableView");
    tableView->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Maximum, 0, 1));
    tableView->setFont(fontOf("Courier New", 10));
    tableView->setFrameShape(QFrame::NoFrame);
    tableView->setFrameShadow(QFrame::Plain);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView->setShowGrid(false);
    splitter->addWidget(tableView);
    gridLayout2->addWidget(splitter, 0, 0, 1, 1);
    m_tabWidget->addTab(m_designTab, QString());
    m_designTab2 = named(new QWidget(), "tab_2");
    m_tabWidget->addTab(m_designTab2, QString());
    m_splitter2->addWidget(m_tabWidget);

    m_tbSysInfo = named(new QTextBrowser(m_splitter2), "tbSysInfo");
    m_tbSysInfo->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding, 0, 1));
    m_tbSysInfo->setMinimumSize(QSize(0, 0));
    m_tbSysInfo->setFont(fontOf("Courier New"));
    m_tbSysInfo->setAutoFillBackground(true);
    m_tbSysInfo->setFrameShape(QFrame::NoFrame);
    m_tbSysInfo->setFrameShadow(QFrame::Plain);
    m_splitter2->addWidget(m_tbSysInfo);
    m_verticalLayout->addWidget(m_splitter2);
    window->setCentralWidget(m_centralWidget);

    m_statusBar = named(new QStatusBar(window), "statusBar");
    window->setStatusBar(m_statusBar);
    m_toolBar = named(new QToolBar(window), "toolBar");
    m_toolBar->setMinimumSize(QSize(0, 0));
    // No height limit: the panel switches show their labels under the
    // icons, and the bar takes the height they need.
    m_toolBar->setStyleSheet("QToolBar{border:0px;}");
    m_toolBar->setIconSize(QSize(24, 24));
    window->addToolBar(Qt::TopToolBarArea, m_toolBar);

    retranslateUi(window);
    m_stackedWidget->setCurrentIndex(0);
    m_tabWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(window);
}

void norik::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle(QCoreApplication::translate("norikClass", "norik"));
    if (m_designRangeName)
        m_designRangeName->setText(QString());
    if (m_designLabel)
        m_designLabel->setText(QCoreApplication::translate("norikClass", "单元:"));
    if (m_designHintInfo)
        m_designHintInfo->setText(QString());
    if (m_designTab)
        m_tabWidget->setTabText(m_tabWidget->indexOf(m_designTab), QCoreApplication::translate("norikClass", "NoName1"));
    if (m_designTab2)
        m_tabWidget->setTabText(m_tabWidget->indexOf(m_designTab2), QCoreApplication::translate("norikClass", "+"));
    m_toolBar->setWindowTitle(QCoreApplication::translate("norikClass", "toolBar"));
}

// The main window's form: tool bar, a fixed-height stack of two tool pages,
// and a vertical splitter with the page tabs above the log. The tab widget
// starts empty: every tab is a page, which builds its own widgets
// (XTablePage::setupUi).

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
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

QFont fontOf(const char* family)
{
    QFont f;
    f.setFamily(family);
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
    m_stackedWidget->setMaximumSize(QSize(QWIDGETSIZE_MAX, 60));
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
    QMetaObject::connectSlotsByName(window);
}

void norik::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle(QCoreApplication::translate("norikClass", "norik"));
    m_toolBar->setWindowTitle(QCoreApplication::translate("norikClass", "toolBar"));
}

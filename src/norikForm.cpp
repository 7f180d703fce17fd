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

#include "XFormParts.h"
#include "norik.h"

using F = XFormParts;

// Builds the window from the outside in: the central widget, its vertical layout, then what the
// layout stacks. Parents, or the containers that widgets are added to, own what is created here,
// so nothing needs deleting by hand. The closing calls rely on widgets that are already created
// and named.
void norik::setupUi(QMainWindow* window)
{
    // A name the caller set earlier is kept.
    if (window->objectName().isEmpty())
        window->setObjectName("norikClass");
    window->resize(1114, 871);
    window->setFont(F::font("微软雅黑 Light"));
    window->setIconSize(QSize(36, 36));

    m_centralWidget = F::named(new QWidget(window), "centralWidget");
    m_verticalLayout = F::named(new QVBoxLayout(m_centralWidget), "verticalLayout");
    F::noMargins(m_verticalLayout);

    m_stackedWidget = F::named(new QStackedWidget(m_centralWidget), "stackedWidget");
    F::setPolicy(m_stackedWidget, QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Equal minimum and maximum heights pin the stack at 60 pixels while its width stays free; the
    // splitter below takes the remaining height.
    m_stackedWidget->setMinimumSize(QSize(0, 60));
    m_stackedWidget->setMaximumSize(QSize(QWIDGETSIZE_MAX, 60));
    // Created without a parent: the stack takes ownership of both pages in addWidget.
    m_stackedWidgetPage1 = F::named(new QWidget(), "stackedWidgetPage1");
    m_gridLayout = F::named(new QGridLayout(m_stackedWidgetPage1), "gridLayout");
    F::noMargins(m_gridLayout);
    m_baseToolFrame = F::plainFrame(m_stackedWidgetPage1, "baseToolFrame", QFrame::NoFrame, QFrame::Raised);
    F::setPolicy(m_baseToolFrame, QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_baseToolFrame->setMinimumSize(QSize(0, 60));
    m_gridLayout->addWidget(m_baseToolFrame, 0, 0, 1, 1);
    m_stackedWidget->addWidget(m_stackedWidgetPage1);
    m_stackedWidgetPage2 = F::named(new QWidget(), "stackedWidgetPage2");
    m_stackedWidget->addWidget(m_stackedWidgetPage2);
    m_verticalLayout->addWidget(m_stackedWidget);

    m_splitter2 = F::named(new QSplitter(m_centralWidget), "splitter_2");
    F::setPolicy(m_splitter2, QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_splitter2->setLayoutDirection(Qt::LeftToRight);
    m_splitter2->setAutoFillBackground(true);
    m_splitter2->setOrientation(Qt::Vertical);
    m_splitter2->setHandleWidth(3);
    // Either pane can be dragged down to size 0. saveLayout stores that 0, and restLayout reads it
    // as not positive and uses its defaults for both.
    m_splitter2->setChildrenCollapsible(true);

    m_tabWidget = F::named(new QTabWidget(m_splitter2), "tabWidget");
    F::setPolicy(m_tabWidget, QSizePolicy::Expanding, QSizePolicy::Expanding, 0, 1);
    m_tabWidget->setAutoFillBackground(true);
    m_tabWidget->setTabShape(QTabWidget::Rounded);
    m_tabWidget->setTabsClosable(true);
    m_tabWidget->setMovable(true);
    // Being created as a child of the splitter has already inserted the tabs; this call moves them
    // to the end. Tabs first and log second is the order behind the two sizes in saveLayout and
    // restLayout.
    m_splitter2->addWidget(m_tabWidget);

    m_tbSysInfo = F::named(new QTextBrowser(m_splitter2), "tbSysInfo");
    F::setPolicy(m_tbSysInfo, QSizePolicy::Expanding, QSizePolicy::Expanding, 0, 1);
    m_tbSysInfo->setMinimumSize(QSize(0, 0));
    m_tbSysInfo->setFont(F::font("Courier New"));
    m_tbSysInfo->setAutoFillBackground(true);
    m_tbSysInfo->setFrameShape(QFrame::NoFrame);
    m_tbSysInfo->setFrameShadow(QFrame::Plain);
    m_splitter2->addWidget(m_tbSysInfo);
    m_verticalLayout->addWidget(m_splitter2);
    window->setCentralWidget(m_centralWidget);

    m_statusBar = F::named(new QStatusBar(window), "statusBar");
    window->setStatusBar(m_statusBar);
    m_toolBar = F::named(new QToolBar(window), "toolBar");
    m_toolBar->setMinimumSize(QSize(0, 0));
    // No height limit: the panel switches show their labels under the
    // icons, and the bar takes the height they need.
    m_toolBar->setStyleSheet("QToolBar{border:0px;}");
    m_toolBar->setIconSize(QSize(24, 24));
    window->addToolBar(Qt::TopToolBarArea, m_toolBar);

    // Needs m_toolBar, which it dereferences without a check.
    retranslateUi(window);
    m_stackedWidget->setCurrentIndex(0);
    // Qt pairs slots that follow the pattern on_object_signal with the window's children by object
    // name, so this has to follow the naming above.
    QMetaObject::connectSlotsByName(window);
}

// Sets the texts a translation can change. With no translation loaded, translate returns the
// source text; calling this again just sets the titles anew.
void norik::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle(QCoreApplication::translate("norikClass", "norik"));
    m_toolBar->setWindowTitle(QCoreApplication::translate("norikClass", "toolBar"));
}

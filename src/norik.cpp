// The main window: construction, accessors, the window's own keys and the
// confirmed close.

#include "norik.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QSplashScreen>
#include <QTabWidget>

#include "FrmExit.h"
#include "KeyWordHint.h"
#include "XPageCacheKeeper.h"
#include "XCalcState.h"
#include "XScriptEnv.h"
#include "XSystem.h"
#include "XTablePage.h"

norik* mainWindow = nullptr;
QSplashScreen* splashScreen = nullptr;

const char norik::kVersion[] = "1.0.2";

namespace {
const char kLayoutFile[] = "layout/norik.ini";
}

norik::norik(QWidget* parent) : QMainWindow(parent)
{
    setupUi(this);

    showStep("正在加载皮肤......");
    loadStyleSheet();

    showStep("正在初始化主界面initToolBar()......");
    initToolBar();

    showStep("正在初始化主界面initBaseTools()......");
    initBaseTools();

    // Each page makes its own script tools; the step only shows.
    showStep("正在初始化主界面initScriptTools()......");

    showStep("正在加载数据表loadTable()......");
    huge::XScriptEnv_base::initVars();
    registerPrintFunctions();

    m_keyWordHint = std::make_unique<KeyWordHint>();
    loadKeywords();

    connect(m_tabWidget, &QTabWidget::currentChanged, this, &norik::onPageBarChanged);
    connect(m_tabWidget, &QTabWidget::tabCloseRequested, this, &norik::tabCloseRequested);

    // Before the first page: a page reaches it to wait for its writes.
    m_cacheKeeper = std::make_unique<XPageCacheKeeper>(this);
    initCache();
    {
        // One calculation: a stop ends the start-up's calculations, every
        // page still comes with all its texts.
        XCalcState::Scope calculating;
        std::vector<std::string> listed;
        const bool loaded = cacheListExists() && loadPages(cacheListFile(), &listed);
        m_cacheKeeper->listRead(listed);
        // Pages whose files a kill left unlisted come back too.
        recoverOrphanCacheFiles(listed);
        // A list that cannot be read still leaves the user a page to work on.
        if (!loaded && m_tabWidget->count() == 0)
            addPage(0, newPageName());
    }
    startKeepingPages();

    showStep(QString("正在初始化主界面布局restLayout(\"%1\")......").arg(kLayoutFile));
    logText("\n欢迎使用norik!!!");
    logText(xstd::XString("\n版本：") + kVersion);
    logText("\n当前windows用户名：" + xstd::userName());
    logText("\n当前windows用户数据文件夹: " + userDataDir());
    restLayout(kLayoutFile);
}

norik::~norik()
{
    // No cache write may see the pages go (an empty list), and every write
    // given is made.
    m_cacheKeeper->stop();
    // The pages first: their edit controllers still point at the pop-up.
    closeAllPages();
    m_keyWordHint.reset();
    auto& vars = huge::XScriptEnv_base::vars;
    vars["print"] = m_savedPrint;
    vars["printline"] = m_savedPrintline;
}

void norik::showStep(const QString& text)
{
    if (splashScreen)
        splashScreen->showMessage(text, Qt::AlignCenter | Qt::AlignBottom, QColor(Qt::yellow));
}

// ---- accessors ----------------------------------------------------------------

int norik::currentIndex() const { return m_tabWidget->currentIndex(); }

int norik::currentPageIndex() const
{
    QWidget* w = m_tabWidget->currentWidget();
    return w ? indexOfPage(w) : -1;
}

XTablePage* norik::currentPage() const
{
    int i = currentPageIndex();
    return i < 0 ? nullptr : m_pages[static_cast<size_t>(i)].get();
}

xstd::XString norik::userDataDir() const { return xstd::userDataDir(); }

// ---- keys and close -------------------------------------------------------------

void norik::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_S:
            savePage(currentIndex());
            return;
        case Qt::Key_O:
            openFile(currentIndex() + 1);
            return;
        case Qt::Key_N:
            newPage(currentIndex() + 1);
            return;
        default:
            break;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void norik::closeEvent(QCloseEvent* event)
{
    std::string answer;
    {
        FrmExit dialog(nullptr);
        answer = dialog.setVersion(kVersion).run();
    }
    if (answer != "ok") {
        event->ignore();
        return;
    }
    // Unsaved edits that could not be cached are lost at the close: the user
    // hears of it first and may keep the window to save them as documents.
    QStringList failures;
    saveCacheListFile(true, &failures);
    if (!failures.isEmpty() && !confirmCacheFailures(failures)) {
        event->ignore();
        return;
    }
    // The list just written stays the last: no round may see the tabs go.
    m_cacheKeeper->stop();
    closeAllPages();
    saveLayout(kLayoutFile);
}

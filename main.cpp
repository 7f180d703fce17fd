// norik: arbitrary-precision calculation organised as a spreadsheet.
//
// Start-up: first of all a write past the file size limit is made to fail
// as one on a full disk does (see XApplication), then the program's folder
// becomes the working folder, the application object comes up and takes
// the lock of the per-user cache
// folder (a second program with the same data folder, or one that cannot
// lock it, says so and ends before it reads or writes the cache), the
// splash screen comes up, the locale codec becomes
// UTF-8 and the crash reporter is installed, the float tables are deferred
// (built at their first read, or at the loop's first idle moment), the main
// window is built and shown; then the event loop runs under a guard that
// shows any escaped error in the error window and enters the loop again.
// Only a normal return of the loop ends the program.

#include <QFont>
#include <QPixmap>
#include <QSplashScreen>
#include <QTextCodec>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "HugeFloat.h"
#include "XApplication.h"
#include "XCalcProgress.h"
#include "XCrashReport.h"
#include "XException.h"
#include "XFileLock.h"
#include "XMessBox.h"
#include "XSystem.h"
#include "norik.h"

namespace {

void splashMessage(const QString& text)
{
    splashScreen->showMessage(text, Qt::AlignCenter | Qt::AlignBottom, QColor(Qt::yellow));
}

// The in-process crash display after std::terminate: only on the UI thread
// of a running application.
bool showCrashInWindow(const std::string& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    XMessBox::showError(QString::fromUtf8(xstd::escapeHtml(text).c_str()), "");
    return true;
}

// The crash viewer: a fresh copy of the program that the crash reporter
// starts with the crash text; it shows the text as plain text and ends.
int showCrashReport(int argc, char* argv[], const char* text)
{
    std::string report = text;
    unsetenv(xstd::kCrashReportVariable);
    XApplication app(argc, argv);
    XMessBox::showError(QString::fromUtf8(xstd::escapeHtml(report).c_str()), "");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before anything can write: Qt warns on standard error while the
    // application object is made, and a log file over the limit would end
    // the program with SIGXFSZ before its window shows.
    xstd::ignoreFileSizeSignal();
    if (const char* crash = std::getenv(xstd::kCrashReportVariable))
        return showCrashReport(argc, argv, crash);

    try {
        xstd::setCurrentPath(xstd::appDir());
    } catch (...) {
        return XApplication::startupFailed(std::current_exception(), "working folder", XSOURCE_LOCATION);
    }
    // The program draws no OpenGL; probing for it on X costs about 100 ms of
    // start-up. A value set by the user is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    XApplication app(argc, argv);
    XApplication::setWindowIcon(QIcon("./icons/application.ico"));
    // The window speaks Chinese; Qt's own dialogs and buttons should too.
    app.loadQtTranslations();

    // Two programs on one cache would overwrite each other's list and pages;
    // a program that cannot lock the folder could not keep the user's pages
    // in it either. Either way it says so, naming the folder, and ends
    // before it reads or writes the cache.
    const std::unique_ptr<xstd::XFileLock> cacheLock = norik::lockCacheFolder();
    if (!cacheLock->isLocked()) {
        const std::string folder = xstd::escapeHtml(xstd::userDataDir());
        if (cacheLock->state() == xstd::XFileLock::State::heldElsewhere) {
            XMessBox::showMessage("norik已经在运行，正在使用这个数据文件夹：",
                                  QString::fromStdString(folder) + "<br>同一个数据文件夹只能由一个norik使用，本程序将退出。",
                                  "norik已在运行");
        } else {
            XMessBox::showMessage("无法锁定这个数据文件夹：",
                                  QString::fromStdString(xstd::escapeHtml(norik::cacheDir(false)) + "<br>(" +
                                                         xstd::escapeHtml(cacheLock->error()) + ")") +
                                      "<br>norik要在这里保存各页未保存的修改，请让它可以写入后再启动。本程序将退出。",
                                  "norik无法启动");
        }
        return 1;
    }

    std::unique_ptr<QSplashScreen> splash(new QSplashScreen(QPixmap()));
    splashScreen = splash.get();
    splash->setPixmap(QPixmap("./icons/main3.jpg"));
    splash->show();
    QFont splashFont;
    splashFont.setFamily("微软雅黑");
    splashFont.setPointSize(11);
    splash->setFont(splashFont);

    std::unique_ptr<norik> window;
    QString step;
    try {
        step = "正在启动主窗口......";
        splashMessage(step);
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        xstd::installCrashReporter(xstd::modulePath(), showCrashInWindow);

        step = "正在初始化基础数据......";
        splashMessage(step);
        // Built at their first read or when the loop is first idle, so the
        // window does not wait for them; the results are the same.
        huge::deferHugeTables(64);
        // The pages loaded with the window are the first calculation that
        // the user may want to stop.
        XCalcProgress::install();

        step = "正在初始化主窗口......";
        splashMessage(step);
        window.reset(new norik(nullptr));
        mainWindow = window.get();

        step = "正在显示主窗口......";
        splashMessage(step);
        window->show();
        splash->finish(window.get());
    } catch (...) {
        splashScreen = nullptr;
        splash.reset();
        return XApplication::startupFailed(std::current_exception(), step, XSOURCE_LOCATION);
    }
    splashScreen = nullptr;
    splash.reset();

    // Built at the first idle moment: a calculation turns the event loop now
    // and then, and such a turn is not one.
    XCalcProgress::whenIdle(huge::readyHugeTables);

    int rc = 0;
    for (;;) {
        try {
            rc = app.exec();
            break;
        } catch (...) {
            XApplication::showCaught(std::current_exception(), XSOURCE_LOCATION);
        }
    }
    window.reset();
    mainWindow = nullptr;
    XCalcProgress::uninstall();
    return rc;
}

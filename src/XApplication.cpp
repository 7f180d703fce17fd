/*
 * Turns exceptions that escape an event handler or a start-up step into an error report and brings
 * it to the user. The caught exception travels as a std::exception_ptr to reportOf, which rethrows
 * it to learn its type. From there showCaught shows the report at once or puts it off until a
 * running calculation ends. Standard error takes the text when no window can be used.
 */
#include "XApplication.h"

#include <QTranslator>
#include <cstdio>

#include "XCalcProgress.h"
#include "XCalcState.h"
#include "XMessBox.h"
#include "XSystem.h"
#include "XUtf8.h"

XApplication::XApplication(int& argc, char** argv) : QApplication(argc, argv) { xstd::ignoreFileSizeSignal(); }

XApplication::~XApplication() = default;

QTranslator* XApplication::loadQtTranslations(const QString& folder)
{
    auto* translator = new QTranslator(this);
    if (!translator->load("qtbase_zh_CN", folder)) {
        // The application is already its parent, so without this a failed load would keep the
        // object until exit.
        delete translator;
        return nullptr;
    }
    installTranslator(translator);
    return translator;
}

bool XApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCaught(std::current_exception(), XSOURCE_LOCATION);
    }
    return false;
}

xstd::XExceptionItems XApplication::reportOf(std::exception_ptr caught, const xstd::XSourceLocation& where)
{
    std::string text;
    try {
        // Needs a non-null pointer. The report's own handler comes first, so its items survive
        // even if the type is also a std::exception.
        std::rethrow_exception(caught);
    } catch (const xstd::XExceptionItems& report) {
        return report;
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "unknown exception (not a std::exception)";
    }
    xstd::XExceptionItems report;
    report.append(xstd::XExceptionItem(where, "main").setMess(text));
    return report;
}

int XApplication::startupFailed(std::exception_ptr caught, const QString& step, const xstd::XSourceLocation& where)
{
    xstd::XExceptionItems report = reportOf(caught, where);
    report.append(xstd::XExceptionItem(where, "main").setMess("start-up failed at: " + utf8(step)));
    if (QCoreApplication::instance())
        XMessBox::showError(QString::fromStdString(report.toHtml()), "");
    else
        std::fprintf(stderr, "norik: %s\n", report.toString().c_str());
    return 1;
}

void XApplication::showCaught(std::exception_ptr caught, const xstd::XSourceLocation& where)
{
    xstd::XExceptionItems report = reportOf(caught, where);
    if (XCalcState::running() && QApplication::instance()) {
        // The closure owns the report, because it runs after this function has returned.
        XCalcProgress::whenIdle([report = std::move(report)] { showReport(report); });
        return;
    }
    showReport(report);
}

void XApplication::showReport(const xstd::XExceptionItems& report)
{
    static bool showing = false; // the UI thread only
    if (showing || !QApplication::instance()) {
        std::fprintf(stderr, "%s\n", report.toString().c_str());
        return;
    }
    // Set before the window opens, since its event loop can deliver another failing event that
    // leads back here.
    showing = true;
    try {
        XMessBox::showError(QString::fromStdString(report.toHtml()), "");
    } catch (...) {
        // Nothing escapes from here, so the flag is always cleared below and later reports get
        // their window.
        std::fprintf(stderr, "%s\n", report.toString().c_str());
    }
    showing = false;
}

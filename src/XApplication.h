#pragma once
// The application object with the event-loop guard. An exception thrown
// through Qt's event dispatch is not reliable on Linux, so the guard sits in
// notify: whatever an event handler or slot lets escape is shown in the
// error window, the event counts as not handled, and the program carries on.
// The loop around exec() in main stays as the last guard.
//
// It also makes the process settings the window relies on, so that the
// program and the tests that run inside this application object share
// them: a write past the file size limit fails as one on a full disk does
// (xstd::ignoreFileSizeSignal), and the cache and the saves report it and
// try again instead of the program ending with the user's pages.

#include <QApplication>
#include <QLibraryInfo>
#include <exception>

#include "XException.h"

class XApplication : public QApplication
{
    Q_OBJECT
public:
    XApplication(int& argc, char** argv);
    ~XApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Installs Qt's own Chinese texts ("qtbase_zh_CN" in the folder), so that
    // the standard buttons and the file dialogs speak the window's language.
    // Answers the installed translator, owned by the application, or null
    // when the file is not there: Qt's English texts stay and nothing else
    // changes.
    QTranslator* loadQtTranslations(const QString& folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath));

    // The report of a caught exception: an error report as it is; any other
    // standard exception, or anything else, as a new report with one item of
    // category "main" at `where` whose message is its text.
    static xstd::XExceptionItems reportOf(std::exception_ptr caught, const xstd::XSourceLocation& where);
    // Shows the report of a caught exception in the error window. While one
    // error window is open, a further report goes to standard error instead,
    // so that a handler that keeps failing (a timer) cannot pile up windows.
    // During a calculation (caught in one of its turns of the event loop)
    // the window shows once the calculation is over: input meanwhile reaches
    // nothing but the progress window, so a window opened then could never
    // be answered, and the calculation would wait for it for good.
    static void showCaught(std::exception_ptr caught, const xstd::XSourceLocation& where);
    // A start-up step that failed with the caught exception: its report, with
    // an item "start-up failed at: <step>", in the error window when the
    // application object exists, else on standard error. Answers the exit code 1.
    static int startupFailed(std::exception_ptr caught, const QString& step, const xstd::XSourceLocation& where);

private:
    static void showReport(const xstd::XExceptionItems& report);
};

#pragma once
// The guard of the grid's commands: a failure is logged as one red line and
// the command goes on. A report goes to the log as it is; any other standard
// exception first becomes a report of one item of category "action" made
// at the command's own source location. No window opens.

#include <exception>

#include "XCancel.h"
#include "XException.h"
#include "norik.h"

inline void logViewReport(const xstd::XExceptionItems& report)
{
    // A stop the user asked for is logged once, where the calculation ends
    // (XCalcProgress).
    if (xstd::XCancel::isCancellation(report))
        return;
    if (mainWindow)
        mainWindow->logError(report.toHtml());
}

// Runs f; a calculation the user stopped ends it quietly (the cells show the
// stop and the log has its line), any other failure goes on to the caller.
template <class F>
void unlessStopped(F&& f)
{
    try {
        f();
    } catch (const xstd::XExceptionItems& report) {
        if (!xstd::XCancel::isCancellation(report))
            throw;
    }
}

// Runs f as one of the grid's commands: a report it raises is logged (a stop
// the user asked for quietly), any other standard exception first becomes a
// report of one item of category "action" made at `where`, the command's
// own source location (XSOURCE_LOCATION at the call). The command goes on.
template <class F>
void guarded(const xstd::XSourceLocation& where, F&& f)
{
    try {
        f();
    } catch (const xstd::XExceptionItems& report) {
        logViewReport(report);
    } catch (const std::exception& e) {
        xstd::XExceptionItems report;
        report.append(xstd::XExceptionItem(where, "action").setMess(e.what()));
        logViewReport(report);
    }
}

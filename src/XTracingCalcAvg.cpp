/*
 * Wraps the window in an XWindowPage and delegates to the page constructor.
 */
#include "XTracingCalcAvg.h"

#include "XWindowPage.h"

XTracingCalcAvg::XTracingCalcAvg(norik* window, const QCursor& cursor)
    : XTracingCalcAvg(std::make_shared<XWindowPage>(window), cursor)
{
}

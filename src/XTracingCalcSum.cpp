/*
 * Wraps the window in an XWindowPage and delegates to the page constructor.
 */
#include "XTracingCalcSum.h"

#include "XWindowPage.h"

XTracingCalcSum::XTracingCalcSum(norik* window, const QCursor& cursor)
    : XTracingCalcSum(std::make_shared<XWindowPage>(window), cursor)
{
}

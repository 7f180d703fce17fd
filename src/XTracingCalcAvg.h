#pragma once
// The average tool: "avg(<source>)" into the target cell.

#include "XTracingCalc.h"

class norik;

class XTracingCalcAvg : public XTracingCalc
{
public:
    XTracingCalcAvg(std::shared_ptr<XPageAccess> page, const QCursor& cursor) : XTracingCalc(std::move(page), cursor, "avg") {}
    // On the window's current page.
    XTracingCalcAvg(norik* window, const QCursor& cursor);
};

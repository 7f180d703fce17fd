#pragma once
// The sum tool: "sum(<source>)" into the target cell.

#include "XTracingCalc.h"

class norik;

class XTracingCalcSum : public XTracingCalc
{
public:
    XTracingCalcSum(std::shared_ptr<XPageAccess> page, const QCursor& cursor) : XTracingCalc(std::move(page), cursor, "sum") {}
    // On the window's current page.
    XTracingCalcSum(norik* window, const QCursor& cursor);
};

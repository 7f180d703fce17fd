#pragma once
// Takes the style record from every cell of the rectangles; a cell left
// with nothing (no script, no value, no record) leaves the table. Undo
// brings back every record, and with it every cell that was removed.

#include "XStyleAction.h"

class XActionClearStyle : public XStyleAction
{
public:
    XActionClearStyle(const XStyleTarget& target, const xstd::XMergedRects& rects);

    XActionClearStyle& do_() override;
};

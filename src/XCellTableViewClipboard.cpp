// XCellTableView: the clipboard and the style clipboard.

#include "XCell.h"
#include "XCellExtend.h"
#include "XCellTable.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"

void XCellTableView::copyStyle(const xstd::XMergedRects& rects)
{
    clearStyleClipboard();
    if (rects.empty())
        return;
    copiedStyleRects = rects;
    for (const xstd::XRect& r : rects)
        cellTable()->visitCells(r, [this](huge::XCell* cell) {
            if (cell->extend() && !copiedStyles.count(huge::XCellRef(cell->row(), cell->col())))
                copiedStyles[huge::XCellRef(cell->row(), cell->col())] = cell->extend()->clone();
        });
}

void XCellTableView::clearStyleClipboard()
{
    copiedStyleRects = xstd::XMergedRects();
    for (auto& entry : copiedStyles)
        delete entry.second;
    copiedStyles.clear();
}

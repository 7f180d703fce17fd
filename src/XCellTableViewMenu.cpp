// XCellTableView: the context menu.

#include <QMenu>

#include "XCellTableView.h"

void XCellTableView::initTableMenu()
{
    tableMenu = new QMenu(this);
    connect(tableMenu, &QMenu::aboutToShow, this, &XCellTableView::aboutTableMenuToShow);
}

void XCellTableView::aboutTableMenuToShow()
{
    const bool enable = cutRects.empty();
    for (QAction* a : {actPasteText, actPasteScript, actPasteStyle})
        if (a)
            a->setEnabled(enable);
}

#pragma once
// A page's grid built the way a page builds it: a cell table over rows 0 to
// 1024 and columns 0 to 256 with a style prototype, its model, its view and
// an undo stack of 50 steps, shown offscreen at a fixed size.

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <memory>

#include "XCalcCellExtend.h"
#include "XCell.h"
#include "XCellTable.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XUndoableAction.h"

class GridFixture
{
public:
    explicit GridFixture(const xstd::XRect& mainRect = xstd::XRect(0, 0, 1024, 256))
        : table(mainRect, 4), stack(50)
    {
        view.reset(new XCellTableView(nullptr));
        table.setExtend(new XCalcCellExtend(view->font()));
        model.reset(new XCellTableModel(&table, nullptr));
        view->setModel(model.get());
        view->setUndoableActions(&stack);
        view->resize(640, 420);
        view->horizontalHeader()->setDefaultSectionSize(80);
        view->verticalHeader()->setDefaultSectionSize(24);
        view->show();
        QApplication::processEvents();
    }
    ~GridFixture()
    {
        view.reset();
        model.reset();
    }

    // The cell's style record, made when missing.
    XCalcCellExtend& style(int row, int col)
    {
        return *static_cast<XCalcCellExtend*>(view->cellExtendAt(row, static_cast<short>(col)));
    }
    QString shown(int row, int col) const { return model->data(model->index(row, col), Qt::DisplayRole).toString(); }
    void setText(int row, int col, const char* text) { view->pushSetTextAction(row, col, text, false); }
    QModelIndex index(int row, int col) const { return model->index(row, col); }

    huge::XCellTable table;
    xstd::XUndoableActions stack;
    std::unique_ptr<XCellTableView> view;
    std::unique_ptr<XCellTableModel> model;
};

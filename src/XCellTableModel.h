#pragma once
// XCellTableModel: the item model that puts one page's cell table in front
// of its grid. It keeps no cache: every answer is read from the table at the
// time of the call, save the count of rows and columns, which it announces
// (a view lays out only what it was told of). An edit handed back by the
// in-cell editor becomes one undoable set-text action on the page's undo
// stack.

#include <QAbstractTableModel>
#include <exception>
#include <vector>

#include "XRect.h"
#include "XUndoableAction.h"

namespace huge {
class XCell;
class XCellAction;
class XCellTable;
class XCellExtend;
}
namespace xstd {
class XString;
}

class XCellTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The grid never shows fewer rows or columns than this.
    static constexpr int kMinCount = 100;

    XCellTableModel(huge::XCellTable* table, QObject* parent);
    ~XCellTableModel() override;

    // The rows and columns the views were told of: the table's area, at
    // least kMinCount each. The area grows by itself (a cell written beyond
    // it); followTable tells the views.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The cell's value text for the display and edit roles.
    QVariant data(const QModelIndex& index, int role) const override;
    // The cell's value as the window shows it (the grid, the value
    // browser): formatted to its end also after a stop was requested.
    static const xstd::XString& shownValue(const huge::XCell& cell);
    // Pushes a set-text action (the shared script reused unchanged) and
    // announces what it changed. Errors of the action reach the caller.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Pushes the action on the page's stack while the table calculates and
    // announces the cells it changed, a failing or stopped one's too (it
    // stays recorded); answers its failure, null when it succeeded.
    std::exception_ptr runAction(huge::XCellAction* action);
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    huge::XCellTable* table() const { return m_table; }
    // Announces a change of the table's area since the last announcement:
    // rows and columns inserted (or removed) at the end.
    void followTable();
    // Emits dataChanged over each rectangle (rows in x, columns in y), cut
    // to the model's rows and columns; a rectangle outside them announces
    // nothing. The area is followed first.
    void updateCells(const std::vector<xstd::XRect>& rects);
    void updateCells(const xstd::XMergedRects& rects) { updateCells(rects.rects); }
    // The style record at (row, col), or null.
    huge::XCellExtend* cellExtend(int row, short col) const;
    // The style record at (row, col); the cell and a clone of the table's
    // prototype record are made when missing.
    huge::XCellExtend* cellExtendOrCreate(int row, short col);

    // The page's undo stack, which the model hears: every step, a failing
    // one too, may have grown the table. Set by the view when the page
    // wires it; the stack must outlive the model or be set to another first.
    void setUndoableActions(xstd::XUndoableActions* stack);
    xstd::XUndoableActions* undoableActions() const { return m_undoableActions; }

    // While it lives the model is being reset: the table is replaced whole
    // (an open), and the views forget what they knew of it.
    class Reset
    {
    public:
        explicit Reset(XCellTableModel& model);
        ~Reset();
        Reset(const Reset&) = delete;
        Reset& operator=(const Reset&) = delete;

    private:
        XCellTableModel& m_model;
    };

private:
    int tableRows() const;
    int tableColumns() const;

    huge::XCellTable* const m_table;
    int m_rows;
    int m_columns;
    xstd::XUndoableActions* m_undoableActions = nullptr;
    xstd::XUndoableListener m_undoListener;
};

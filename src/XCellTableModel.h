#pragma once
// XCellTableModel: the item model that puts one page's cell table in front
// of its grid. It keeps no cache: every answer is read from the table at the
// time of the call. An edit handed back by the in-cell editor becomes one
// undoable set-text action on the page's undo stack.

#include <QAbstractTableModel>
#include <vector>

#include "XRect.h"

namespace huge {
class XCellTable;
class XCellExtend;
}
namespace xstd {
class XUndoableActions;
}

class XCellTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The grid never shows fewer rows or columns than this.
    static constexpr int kMinCount = 100;

    XCellTableModel(huge::XCellTable* table, QObject* parent);
    ~XCellTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The cell's value text for the display and edit roles.
    QVariant data(const QModelIndex& index, int role) const override;
    // Pushes a set-text action (the shared script reused unchanged) and
    // announces what it changed. Errors of the action reach the caller.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    huge::XCellTable* table() const { return m_table; }
    // Emits dataChanged over each rectangle (rows in x, columns in y), cut
    // to the model's rows and columns; a rectangle outside them announces
    // nothing.
    void updateCells(const std::vector<xstd::XRect>& rects);
    void updateCells(const xstd::XMergedRects& rects) { updateCells(rects.rects); }
    // The style record at (row, col), or null.
    huge::XCellExtend* cellExtend(int row, short col) const;
    // The style record at (row, col); the cell and a clone of the table's
    // prototype record are made when missing.
    huge::XCellExtend* cellExtendOrCreate(int row, short col);

    // The page's undo stack; set by the view when the page wires it.
    xstd::XUndoableActions* undoableActions = nullptr;

private:
    huge::XCellTable* const m_table;
};

/*
 * Answers a grid's questions straight from a cell table and turns typed text into an action on an
 * undo stack. An edit runs from setData through runAction, which pushes the action, to
 * updateCells, which calls followTable and then signals the changed cells. The table can grow
 * behind the model, so m_rows and m_columns hold the size last announced until followTable or a
 * Reset brings them up to date. The stack's listener calls followTable too. A stack must be set
 * before the first edit.
 */
#include "XCellTableModel.h"

#include <algorithm>

#include "XCalcState.h"
#include "XCancel.h"
#include "XCell.h"
#include "XCellActionSetText.h"
#include "XCellExtend.h"
#include "XCellRef.h"
#include "XCellTable.h"
#include "XUndoableAction.h"
#include "XUtf8.h"

// The counts can be read from the table here because m_table is declared before them and so is
// already set.
XCellTableModel::XCellTableModel(huge::XCellTable* table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_rows(tableRows()), m_columns(tableColumns())
{
    m_undoListener = [this](xstd::XUndoableActions&, xstd::XUndoableAction*, xstd::XUndoableActionType) {
        followTable();
    };
}

// Leaves the stack's listeners, which would otherwise keep a pointer to a member of a destroyed
// model.
XCellTableModel::~XCellTableModel() { setUndoableActions(nullptr); }

void XCellTableModel::setUndoableActions(xstd::XUndoableActions* stack)
{
    if (m_undoableActions)
        m_undoableActions->listeners().erase(&m_undoListener);
    m_undoableActions = stack;
    if (stack)
        stack->listeners().insert(&m_undoListener);
}

int XCellTableModel::tableRows() const
{
    // Rows lie in x and both ends are inclusive: x1 0 and x2 149 give 150 rows, while x2 41 gives
    // 42, raised to 100. An invalid rectangle also gives 100.
    const xstd::XRect& r = m_table->mainRect();
    return std::max(kMinCount, r.isValid() ? r.x2 - r.x1 + 1 : 0);
}

int XCellTableModel::tableColumns() const
{
    const xstd::XRect& r = m_table->mainRect();
    return std::max(kMinCount, r.isValid() ? r.y2 - r.y1 + 1 : 0);
}

int XCellTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int XCellTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

void XCellTableModel::followTable()
{
    const int rows = tableRows(), columns = tableColumns();
    // Growth from 100 to 150 rows announces 100 to 149 as inserted; shrinking back announces the
    // same span as removed. The count changes between the begin and end calls, as Qt requires.
    // Equal counts signal nothing.
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    if (columns > m_columns) {
        beginInsertColumns(QModelIndex(), m_columns, columns - 1);
        m_columns = columns;
        endInsertColumns();
    } else if (columns < m_columns) {
        beginRemoveColumns(QModelIndex(), columns, m_columns - 1);
        m_columns = columns;
        endRemoveColumns();
    }
}

XCellTableModel::Reset::Reset(XCellTableModel& model) : m_model(model) { m_model.beginResetModel(); }

XCellTableModel::Reset::~Reset()
{
    // The counts are read afresh before endResetModel, because views ask for them on that signal.
    m_model.m_rows = m_model.tableRows();
    m_model.m_columns = m_model.tableColumns();
    m_model.endResetModel();
}

QVariant XCellTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const huge::XCell* cell = m_table->getCell(index.row(), index.column());
    if (!cell)
        return QVariant();
    const xstd::XString& text = shownValue(*cell);
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

const xstd::XString& XCellTableModel::shownValue(const huge::XCell& cell)
{
    // Formatting a value counts its work as the engine's loops do. The
    // window shows values also while a calculation that was stopped still
    // runs (the start's pages read after the stop, an edit's page refreshed
    // before its report goes on); a tick there would raise the stop out of
    // the widget that asked, ending a start or a refresh halfway.
    const xstd::XCancel::Passing shown;
    return cell.valueText();
}

bool XCellTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    auto* action = new huge::XCellActionSetText(m_table, index.row(), index.column(), utf8(value.toString()), false);
    if (const std::exception_ptr failure = runAction(action))
        std::rethrow_exception(failure);
    return true;
}

std::exception_ptr XCellTableModel::runAction(huge::XCellAction* action)
{
    std::exception_ptr failure;
    {
        XCalcState::Scope calculating(m_table);
        try {
            // The failure is held until the calculation scope has closed and the changed cells are
            // announced; thrown at once, it would skip that refresh. The action is read again
            // after the push, so the stack must keep it alive.
            m_undoableActions->do_(action);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // A failing or stopped edit stays recorded with the cells it changed.
    updateCells(action->refreshRects(xstd::XUndoableActionType::done));
    return failure;
}

QVariant XCellTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return QString::fromStdString(huge::XCellRef::colName(section));
    if (orientation == Qt::Vertical)
        return QString::number(section + 1);
    return QVariant();
}

Qt::ItemFlags XCellTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsEnabled;
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

void XCellTableModel::updateCells(const std::vector<xstd::XRect>& rects)
{
    followTable();
    const xstd::XRect all(0, 0, rowCount() - 1, columnCount() - 1);
    for (const xstd::XRect& rect : rects) {
        // With 100 rows, a rectangle over rows 98 to 104 is cut to 98 to 99; one wholly outside
        // becomes invalid and is skipped.
        const xstd::XRect r = xstd::XRect(rect).normalize().intersected(all);
        if (r.isValid())
            Q_EMIT dataChanged(index(r.x1, r.y1), index(r.x2, r.y2));
    }
}

huge::XCellExtend* XCellTableModel::cellExtend(int row, short col) const
{
    const huge::XCell* cell = m_table->getCell(row, col);
    return cell ? cell->extend() : nullptr;
}

huge::XCellExtend* XCellTableModel::cellExtendOrCreate(int row, short col)
{
    huge::XCell* cell = m_table->getOrCreateCell(row, col);
    // The clone gives the cell a record of its own, so styling it leaves the prototype alone.
    // Without a prototype the result can be null.
    if (!cell->extend() && m_table->extend())
        cell->setExtend(m_table->extend()->clone());
    // Creating the cell may have enlarged the table.
    followTable();
    return cell->extend();
}

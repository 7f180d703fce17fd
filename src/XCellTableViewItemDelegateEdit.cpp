// XCellTableViewItemDelegate: the in-cell editor.

#include <exception>

#include "XCell.h"
#include "XCellEditor.h"
#include "XCellScriptEditor.h"
#include "XCellTable.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XCellTableViewItemDelegate.h"
#include "XException.h"
#include "XMessBox.h"

// Qt's editing cycle starts here: the view then fills the widget through setEditorData, places it
// through updateEditorGeometry and commits it through setModelData.
QWidget* XCellTableViewItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                  const QModelIndex&) const
{
    auto* editor = new XCellScriptEditor(parent);
    // The delegate can exist without a view, and a view without an edit controller; the editor is
    // then returned unattached.
    if (m_view && m_view->cellEditor)
        m_view->cellEditor->setCellEditor(editor);
    return editor;
}

QString XCellTableViewItemDelegate::cellEditText(const QModelIndex& index) const
{
    // Each link may be missing: a model of another class, no table, or no cell at that position.
    // All three end in a null QString, which Qt compares equal to an empty one, so an untouched
    // editor over an absent cell counts as unchanged in setModelData.
    const auto* model = qobject_cast<const XCellTableModel*>(index.model());
    const huge::XCellTable* table = model ? model->table() : nullptr;
    const huge::XCell* cell = table ? table->getCell(index.row(), index.column()) : nullptr;
    return cell ? QString::fromUtf8(cell->text(true).c_str()) : QString();
}

void XCellTableViewItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* e = qobject_cast<XCellScriptEditor*>(editor);
    if (!e || !index.isValid())
        return;
    // As plain text: a script such as "<b>1</b>" is not markup.
    e->setPlainText(cellEditText(index));
}

void XCellTableViewItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const
{
    if (index.isValid())
        editor->setGeometry(option.rect);
}

void XCellTableViewItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                              const QModelIndex& index) const
{
    auto* e = qobject_cast<XCellScriptEditor*>(editor);
    if (!e || !index.isValid())
        return;
    // Compared with the cell as it is now, not as the editor opened.
    const QString text = e->toPlainText();
    // An unchanged text never reaches the model, so merely opening and closing the editor writes
    // nothing.
    if (text == cellEditText(index))
        return;
    // Success returns from inside the try block, so the code after the handlers runs only on
    // failure.
    xstd::XExceptionItems report;
    try {
        model->setData(index, text, Qt::EditRole);
        return;
    } catch (const xstd::XExceptionItems& error) {
        report = error;
    } catch (const std::exception& error) {
        // A standard exception carries just a message; it is wrapped in one item so that both
        // kinds of failure are shown the same way.
        report.append(xstd::XExceptionItem(XSOURCE_LOCATION, "action").setMess(error.what()));
    }
    XMessBox::showError(QString::fromUtf8(report.toHtml().c_str()), QString());
}

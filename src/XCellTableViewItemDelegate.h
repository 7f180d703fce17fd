#pragma once
// XCellTableViewItemDelegate: paints every cell of the grid (fill, grey grid
// lines, borders, the selection outline and tint, the marks of cut cells,
// of the edited cell and of references, and the value text, a one-line
// value wider than its cell cut to its leading characters and "…") from the
// cell's style record. It never calls the base class's painting, so Qt draws no
// item background, highlight or focus frame of its own. It also supplies
// the in-cell script editor.

#include <QPoint>
#include <QRect>
#include <QStyledItemDelegate>

class QItemSelection;
class XCellTableView;

class XCellTableViewItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    XCellTableViewItemDelegate(QObject* parent, XCellTableView* view);
    ~XCellTableViewItemDelegate() override;

    // The in-cell editor: a script editor attached to the page's edit
    // controller, filled with the cell's script text ("#REF#" for a broken
    // reference) and covering the cell exactly.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    // Hands a changed text to the model; a failure is shown in the error
    // window and goes no further.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The four edge passes, top, left, right, bottom; each moves its side
    // of r inward by the width it drew, so later passes draw inside it.
    void paintEdges(XCellTableView* view, QPainter* painter, const QStyleOptionViewItem& option,
                    const QModelIndex& index, const QItemSelection& selection) const;
    void paintTopEdge(XCellTableView* view, QPainter* painter, const QStyleOptionViewItem& option,
                      const QModelIndex& index, const QItemSelection& selection, QRect& r) const;
    void paintLeftEdge(XCellTableView* view, QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index, const QItemSelection& selection, QRect& r) const;
    void paintRightEdge(XCellTableView* view, QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index, const QItemSelection& selection, QRect& r) const;
    void paintBottomEdge(XCellTableView* view, QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index, const QItemSelection& selection, QRect& r) const;

private:
    QPoint m_point;
    XCellTableView* m_view;
};

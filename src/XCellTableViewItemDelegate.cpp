/*
 * Draws the grid's cells and serves their in-place editor. A cell is painted in layers, each over
 * the one before: background, edges, cut and edit fills, reference marks, selection tint and last
 * the text. The four edge painters run in a fixed order and share one rectangle, which each
 * shrinks by what it drew so that the next starts inside it. For editing, the text loaded into the
 * editor and the text compared when it closes come from the same helper, so an untouched cell is
 * not written. What is drawn is read from the view, the model and the styles at each paint.
 */
#include "XCellTableViewItemDelegate.h"

#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QPainter>
#include <algorithm>

#include "XCalcCellExtend.h"
#include "XCancel.h"
#include "XCell.h"
#include "XCellEditor.h"
#include "XCellScriptEditor.h"
#include "XCellRanges.h"
#include "XCellTable.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XException.h"
#include "XMessBox.h"

namespace {

using Border = XCalcCellFlags::Border;

// Drops the alpha byte: a stored 0x00FF0000 would be fully transparent if its alpha were used, but
// comes out as solid red.
QColor opaque(QRgb v) { return QColor(qRed(v), qGreen(v), qBlue(v)); }

// The square cap makes a line cover its end points, so edges that meet in a corner leave no gap.
QPen linePen(const QColor& c, int width = 1, Qt::PenStyle style = Qt::SolidLine)
{
    return QPen(QBrush(c, Qt::SolidPattern), width, style, Qt::SquareCap, Qt::BevelJoin);
}

// The painter as it came, again when the cell is painted: the view paints
// every cell with one painter.
class PainterState
{
public:
    explicit PainterState(QPainter* painter) : m_painter(painter) { m_painter->save(); }
    ~PainterState() { m_painter->restore(); }
    // A copy would call restore() a second time and take a state off the painter's stack that
    // belongs to somebody else.
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    // Not owned; the painter must outlive this object, whose destructor still uses it.
    QPainter* m_painter;
};

// A code outside the three aligns as the record's defaults do.
int verticalAlignment(uint8_t code)
{
    return code == XCalcCellFlags::kTop ? Qt::AlignTop : code == XCalcCellFlags::kBottom ? Qt::AlignBottom : Qt::AlignVCenter;
}

int horizontalAlignment(uint8_t code)
{
    return code == XCalcCellFlags::kRight ? Qt::AlignRight : code == XCalcCellFlags::kHCentre ? Qt::AlignHCenter : Qt::AlignLeft;
}

const XCalcCellExtend* styleAt(const XCellTableView* view, int row, int col)
{
    // The edge painters ask for the neighbour above or to the left, so row 0 asks for row -1 and
    // column 0 for column -1.
    if (row < 0 || col < 0)
        return nullptr;
    // The cast is unchecked: it relies on the grid's styles being XCalcCellExtend records. Callers
    // test the result for null.
    return static_cast<const XCalcCellExtend*>(view->cellAt(row, static_cast<short>(col)));
}

// Both ends of the target are inclusive, with x for rows and y for columns; without a valid target
// no cell is inside.
bool inDragTarget(const XCellTableView* view, int row, int col)
{
    const xstd::XRect& t = view->dragTargetRect();
    return t.isValid() && row >= t.x1 && row <= t.x2 && col >= t.y1 && col <= t.y2;
}

bool refMarks(const XCellTableView* view) { return view->dragState() == XCellTableView::DragState::referenceEditing || view->currentRef() != nullptr; }

// An invalid index counts as not selected, so a selected cell in the first row or column differs
// from its absent neighbour and still gets its selection line.
bool inSelection(const QItemSelection& selection, const QModelIndex& index)
{
    return index.isValid() && selection.contains(index);
}

const QChar kEllipsis(0x2026);

// A one-line value as it fits the width: whole, or its leading characters
// and "…" at the end, so that a cut value shows its first digits and says
// that more follows (the value browser shows all of it). Line breaks count
// as spaces, as a one-line drawText draws them.
//
// Only a prefix is measured: every character is at least a pixel wide, save
// the rare zero-width one, so no more than twice the width in characters can
// be seen, and a value of a million digits costs no more than a short one.
QString elidedLine(const QString& text, const QFontMetrics& metrics, int width)
{
    // A width of 50 gives 108 characters. The clamp matters for a cell narrower than its padding,
    // whose text width is negative; the limit is then 8, and the index limit - 1 stays valid.
    const int limit = 2 * std::max(width, 0) + 8;
    const bool cut = text.size() > limit;
    // If the last character kept is the first half of a surrogate pair, it is dropped too, so that
    // no half character is drawn.
    QString line = cut ? text.left(text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit) : text;
    // `line` is a copy that detaches on the first write; the caller's text keeps its line breaks.
    for (QChar& c : line)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    // If the whole text was measured, this is the answer. If only a prefix was, a changed result
    // already ends in the ellipsis; an unchanged one would look complete and needs the step below.
    const QString elided = metrics.elidedText(line, Qt::ElideRight, width);
    if (!cut || elided != line)
        return elided;
    // The measured prefix fits (zero-width characters): it still goes on.
    const QString shorter = metrics.elidedText(line, Qt::ElideRight, width - metrics.horizontalAdvance(kEllipsis));
    // The second measurement left room for the ellipsis. If the line fits even so, the ellipsis is
    // appended; otherwise elidedText() has already put one in.
    return shorter == line ? line + kEllipsis : shorter;
}

// A wrapped value as much of it as the cell can show. As for one line, a
// line holds no more than about twice its width in characters, and every
// line takes at least one; a value taller than its cell shows its first
// lines (Qt puts it at the top whatever the alignment). So a value of a
// million digits is not laid out whole for the few lines a cell shows.
QString wrappedPart(const QString& text, const QFontMetrics& metrics, const QRect& rect)
{
    // The two extra lines allow for the division's remainder and a partly visible line. A height
    // of 40 with a line spacing of 15 gives 2 + 2 = 4 lines, and a width of 100 gives 208
    // characters for each, 832 in all.
    const qint64 lines = rect.height() / std::max(1, metrics.lineSpacing()) + 2;
    const qint64 limit = lines * (2 * std::max(rect.width(), 0) + 8);
    if (text.size() <= limit)
        return text;
    // The text is longer than the limit here, so position n - 1 exists; a split surrogate pair is
    // avoided as in elidedLine().
    const int n = static_cast<int>(limit);
    return text.left(text.at(n - 1).isHighSurrogate() ? n - 1 : n);
}

} // namespace

// The view is kept as a plain pointer and used without a null test, so it must be there for as
// long as the delegate paints or edits.
XCellTableViewItemDelegate::XCellTableViewItemDelegate(QObject* parent, XCellTableView* view)
    : QStyledItemDelegate(parent), m_point(0, 0), m_view(view)
{
}

XCellTableViewItemDelegate::~XCellTableViewItemDelegate() = default;

namespace {
// The text an editor shows for the cell: its plain text or its script with
// broken references as "#REF#"; empty where there is no cell.
QString editorText(const XCellTableView* view, const QModelIndex& index)
{
    // setEditorData() and setModelData() must both take the text from here: the test for an
    // unchanged text compares the two results.
    const huge::XCell* cell = view->cellTable()->getCell(index.row(), index.column());
    if (!cell)
        return QString();
    const xstd::XString text = cell->text(true);
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}
} // namespace

// Qt's parent owns the new editor. The view's separate cell editor, where there is one, is told of
// it so that the two can work together.
QWidget* XCellTableViewItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new XCellScriptEditor(parent);
    if (m_view->cellEditor())
        m_view->cellEditor()->setCellEditor(editor);
    return editor;
}

void XCellTableViewItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The cast relies on createEditor() making no other kind of editor.
    if (index.isValid())
        // As plain text: a script such as "<b>1</b>" is not markup.
        static_cast<XCellScriptEditor*>(editor)->setScriptText(editorText(m_view, index));
}

void XCellTableViewItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const
{
    if (index.isValid())
        editor->setGeometry(option.rect);
}

void XCellTableViewItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    const QString text = static_cast<XCellScriptEditor*>(editor)->script();
    // An editor closed without a change writes nothing. This also keeps a broken reference, shown
    // as "#REF#", from being stored in that form merely because the cell was opened.
    if (text == editorText(m_view, index))
        return;
    try {
        // Qt calls this from its own event handling, which exceptions must not cross, so failures
        // end here. Unlike guarded(), which logs them, the handlers below open a window for the
        // user who has just typed the text.
        model->setData(index, text, Qt::EditRole);
    } catch (const xstd::XExceptionItems& report) {
        // A stop the user asked for is no error to confirm: the cells show
        // it and the log has a line of it.
        if (xstd::XCancel::isCancellation(report))
            return;
        XMessBox::showError(QString::fromStdString(report.toHtml()), QString());
    } catch (const std::exception& e) {
        xstd::XExceptionItems report;
        report.append(xstd::XExceptionItem(XSOURCE_LOCATION, "action").setMess(e.what()));
        XMessBox::showError(QString::fromStdString(report.toHtml()), QString());
    }
}

void XCellTableViewItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    // Restores the painter on each way out, including the early return for an empty text.
    const PainterState state(painter);
    XCellTableView* view = m_view;
    const int row = index.row(), col = index.column();
    const QRect& rc = option.rect;
    const XCalcCellExtend* style = styleAt(view, row, col);
    QPen pen;
    QFont font;
    // A cell with no style keeps the default pen and font, and has no alignment bits, which Qt
    // draws at the top left.
    int flags = Qt::TextSingleLine;
    if (style) {
        pen.setColor(opaque(style->colors.fore));
        // The -1 values leave size and weight at Qt's defaults; a positive size from the style
        // replaces the first below, since Qt does not accept a point size of 0 or less.
        font = QFont(style->fontName, -1, -1, false);
        font.setBold(style->extFlags.bold);
        font.setItalic(style->extFlags.italic);
        font.setUnderline(style->extFlags.underLine);
        if (style->extFlags.fontSize > 0)
            font.setPointSize(style->extFlags.fontSize);
        // The word-wrap bit also decides at the end of paint() whether the text is cut by
        // wrappedPart() or by elidedLine().
        const int wrap = style->extFlags.multLine ? int(Qt::TextWordWrap | Qt::TextWrapAnywhere) : int(Qt::TextSingleLine);
        flags = wrap | verticalAlignment(style->extFlags.valign) | horizontalAlignment(style->extFlags.align);
        // The whole value is compared, alpha included: 0 means no background, while black stored
        // as 0xFF000000 is still filled.
        if (style->colors.background != 0)
            painter->fillRect(rc, opaque(style->colors.background));
    }
    // Edges follow the background, which would otherwise cover them. The selection is fetched once
    // and handed to all four sides.
    if (QItemSelectionModel* sm = view->selectionModel())
        paintEdges(view, painter, option, index, sm->selection());
    if (!view->cutRects().empty() && view->cutRects().contains(row, col))
        painter->fillRect(rc, view->cutColor());
    if (row == view->editRow() && col == view->editCol())
        painter->fillRect(rc, view->editColor());
    if (view->markReferences()) {
        const XCellEdges e = view->refEdges().edgesAt(row, col);
        if (e.count != 0) {
            painter->fillRect(rc, QColor(255, 240, 240, 80));
            painter->setPen(linePen(QColor(255, 0, 0, 255), 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            // Each side is drawn twice, the second time one pixel further in, so the dotted mark
            // is two pixels wide and stays inside the cell.
            if (e.onTop) {
                painter->drawLine(rc.left(), rc.top(), rc.right(), rc.top());
                painter->drawLine(rc.left(), rc.top() + 1, rc.right(), rc.top() + 1);
            }
            if (e.onLeft) {
                painter->drawLine(rc.left(), rc.top(), rc.left(), rc.bottom());
                painter->drawLine(rc.left() + 1, rc.top(), rc.left() + 1, rc.bottom());
            }
            if (e.onRight) {
                painter->drawLine(rc.right(), rc.top(), rc.right(), rc.bottom());
                painter->drawLine(rc.right() - 1, rc.top(), rc.right() - 1, rc.bottom());
            }
            if (e.onBottom) {
                painter->drawLine(rc.left(), rc.bottom(), rc.right(), rc.bottom());
                painter->drawLine(rc.left(), rc.bottom() - 1, rc.right(), rc.bottom() - 1);
            }
        }
        // A cell that itself holds cell references gets a 4 by 4 square near its top right corner:
        // with the right edge at 79 it covers columns 74 to 77.
        const huge::XCell* cell = view->cellTable()->getCell(row, col);
        if (cell && cell->ranges() && cell->ranges()->hasCellRefs())
            painter->fillRect(QRect(rc.right() - 5, rc.top() + 3, 4, 4), QColor(255, 200, 200, 255));
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->setFont(font);
    // The edges and marks above have changed the painter's pen, so the style's text colour has to
    // be set after them.
    painter->setPen(pen);
    // Three pixels of padding on each side: a cell 80 pixels wide leaves 74 for the text.
    const QRect textRect = rc.adjusted(3, 3, -3, -3);
    // The half-transparent tint goes under the text, so selected text keeps its own colour.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(rc, QColor(255, 255, 128, 128));
    if (text.isEmpty())
        return;
    // A wrapped value keeps its lines; a one-line value wider than the cell
    // is elided whatever its alignment.
    if (flags & Qt::TextWordWrap)
        painter->drawText(textRect, flags, wrappedPart(text, painter->fontMetrics(), textRect));
    else
        painter->drawText(textRect, flags, elidedLine(text, painter->fontMetrics(), textRect.width()));
}

void XCellTableViewItemDelegate::paintEdges(XCellTableView* view, QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index, const QItemSelection& selection) const
{
    // One pixel is added at the right and the bottom, so horizontal and vertical lines reach into
    // the next cell's first pixel and join up there. With the cell's right edge at 79, r.right()
    // is 80 and the right painter's r.right() - 1 is the cell's own last pixel.
    QRect r = option.rect.adjusted(0, 0, 1, 1);
    painter->setBrush(Qt::NoBrush);
    // The order counts: the top edge moves r down before the left edge is drawn, and both have
    // moved it before the right and bottom edges are.
    paintTopEdge(view, painter, option, index, selection, r);
    paintLeftEdge(view, painter, option, index, selection, r);
    paintRightEdge(view, painter, option, index, selection, r);
    paintBottomEdge(view, painter, option, index, selection, r);
}

void XCellTableViewItemDelegate::paintTopEdge(XCellTableView* view, QPainter* painter, const QStyleOptionViewItem&,
                                              const QModelIndex& index, const QItemSelection& selection, QRect& r) const
{
    const int row = index.row(), col = index.column();
    // The width to take off r: the widest line drawn, not the sum, because the lines lie over one
    // another. The pale grid line below does not count.
    int w = 0;
    painter->setPen(linePen(QColor(240, 240, 240, 255)));
    painter->drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());
    const XCalcCellExtend* own = styleAt(view, row, col);
    const XCalcCellExtend* above = styleAt(view, row - 1, col);
    // The line between two cells is drawn by the lower one. Its own top border wins; the bottom
    // border of the cell above shows only where it has none.
    if (own && own->extFlags.topBorder() != Border::none) {
        painter->setPen(linePen(opaque(own->colors.borderTop)));
        painter->drawLine(r.left(), r.top(), r.right(), r.top());
        if (own->extFlags.topBorder() == Border::thin) {
            w = std::max(w, 1);
        } else {
            painter->drawLine(r.left(), r.top() + 1, r.right(), r.top() + 1);
            w = std::max(w, 2);
        }
    } else if (above && above->extFlags.bottomBorder() != Border::none) {
        // One pixel is enough even for a thick border: paintBottomEdge() of the cell above draws
        // the other one on its own side.
        painter->setPen(linePen(opaque(above->colors.borderBottom)));
        painter->drawLine(r.left(), r.top(), r.right(), r.top());
        w = std::max(w, 1);
    }
    const QModelIndex up = index.sibling(row - 1, col);
    // A line belongs where exactly one of the two cells is selected, so the outline runs round the
    // selection and not between its cells.
    if (inSelection(selection, index) != inSelection(selection, up)) {
        painter->setPen(linePen(QColor(120, 120, 250, 128)));
        painter->drawLine(r.left(), r.top(), r.right(), r.top());
        w = std::max(w, 1);
    }
    if (refMarks(view)) {
        painter->setPen(linePen(QColor(255, 0, 0, 255)));
        // An active reference gets two pixels and hides a traced one. A traced range that ends in
        // the row above shares this line, hence the second test with row - 1.
        if (view->isActiveRefTopEdge(row, col)) {
            painter->drawLine(r.left(), r.top(), r.right(), r.top());
            painter->drawLine(r.left(), r.top() + 1, r.right(), r.top() + 1);
            w = std::max(w, 2);
        } else if (view->isTracedTopEdge(row, col) || view->isTracedBottomEdge(row - 1, col)) {
            painter->drawLine(r.left(), r.top(), r.right(), r.top());
            w = std::max(w, 1);
        }
    }
    if (inDragTarget(view, row, col) && row == view->dragTargetRect().x1) {
        painter->setPen(linePen(QColor(128, 0, 0, 255), 2, Qt::DotLine));
        painter->drawLine(r.left(), r.top(), r.right(), r.top());
        w = std::max(w, 1);
    }
    // With the top at 100 and a thick border, r now starts at 102, and the left edge begins below
    // that border.
    r.setTop(r.top() + w);
}

// The same layers as paintTopEdge(), turned to the column on the left, but starting from the top
// that paintTopEdge() has already moved down.
void XCellTableViewItemDelegate::paintLeftEdge(XCellTableView* view, QPainter* painter, const QStyleOptionViewItem&,
                                               const QModelIndex& index, const QItemSelection& selection, QRect& r) const
{
    const int row = index.row(), col = index.column();
    int w = 0;
    painter->setPen(linePen(QColor(245, 245, 245, 255)));
    painter->drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 1);
    const XCalcCellExtend* own = styleAt(view, row, col);
    const XCalcCellExtend* left = styleAt(view, row, col - 1);
    // As with the top edge, the cell's own border wins, and the left neighbour's right border
    // fills in where there is none.
    if (own && own->extFlags.leftBorder() != Border::none) {
        painter->setPen(linePen(opaque(own->colors.borderLeft)));
        painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
        if (own->extFlags.leftBorder() == Border::thin) {
            w = std::max(w, 1);
        } else {
            painter->drawLine(r.left() + 1, r.top(), r.left() + 1, r.bottom());
            w = std::max(w, 2);
        }
    } else if (left && left->extFlags.rightBorder() != Border::none) {
        painter->setPen(linePen(opaque(left->colors.borderRight)));
        painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
        w = std::max(w, 1);
    }
    const QModelIndex prev = index.sibling(row, col - 1);
    if (inSelection(selection, index) != inSelection(selection, prev)) {
        painter->setPen(linePen(QColor(120, 120, 250, 128)));
        painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
        w = std::max(w, 1);
    }
    if (refMarks(view)) {
        painter->setPen(linePen(QColor(255, 0, 0, 255)));
        if (view->isActiveRefLeftEdge(row, col)) {
            painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
            painter->drawLine(r.left() + 1, r.top(), r.left() + 1, r.bottom());
            // The line is shared with column - 1, so a traced range ending there is drawn by this
            // cell.
            w = std::max(w, 2);
        } else if (view->isTracedLeftEdge(row, col) || view->isTracedRightEdge(row, col - 1)) {
            painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
            w = std::max(w, 1);
        }
    }
    if (inDragTarget(view, row, col) && col == view->dragTargetRect().y1) {
        painter->setPen(linePen(QColor(128, 0, 0, 255), 2, Qt::DotLine));
        painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
        w = std::max(w, 1);
    }
    r.setLeft(r.left() + w);
}

void XCellTableViewItemDelegate::paintRightEdge(XCellTableView* view, QPainter* painter, const QStyleOptionViewItem&,
                                                const QModelIndex& index, const QItemSelection&, QRect& r) const
{
    const int row = index.row(), col = index.column();
    int w = 0;
    const XCalcCellExtend* own = styleAt(view, row, col);
    // Only a thick border draws here, as its inner pixel; the outer one, and the whole of a thin
    // border, come from paintLeftEdge() of the next cell.
    if (own && own->extFlags.rightBorder() == Border::thick) {
        painter->setPen(linePen(opaque(own->colors.borderRight)));
        painter->drawLine(r.right() - 1, r.top(), r.right() - 1, r.bottom());
        w = std::max(w, 1);
    }
    // Traced ranges are left out, because the next cell draws their right side. The active
    // reference is drawn here, since paintLeftEdge() asks only for its left side.
    if (refMarks(view) && view->isActiveRefRightEdge(row, col)) {
        painter->setPen(linePen(QColor(255, 0, 0, 255)));
        painter->drawLine(r.right() - 1, r.top(), r.right() - 1, r.bottom());
        w = std::max(w, 1);
    }
    // No neighbour draws the far side of the drag target, so its last column does it here.
    if (inDragTarget(view, row, col) && col == view->dragTargetRect().y2) {
        painter->setPen(linePen(QColor(128, 0, 0, 255), 2, Qt::DotLine));
        painter->drawLine(r.right() - 1, r.top(), r.right() - 1, r.bottom() - 1);
        w = std::max(w, 1);
    }
    r.setRight(r.right() - w);
}

void XCellTableViewItemDelegate::paintBottomEdge(XCellTableView* view, QPainter* painter, const QStyleOptionViewItem&,
                                                 const QModelIndex& index, const QItemSelection&, QRect& r) const
{
    const int row = index.row(), col = index.column();
    int w = 0;
    const XCalcCellExtend* own = styleAt(view, row, col);
    // The counterpart of the right edge: the cell below draws a thin border or the outer pixel of
    // a thick one in its paintTopEdge().
    if (own && own->extFlags.bottomBorder() == Border::thick) {
        painter->setPen(linePen(opaque(own->colors.borderBottom)));
        painter->drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
        w = std::max(w, 1);
    }
    if (refMarks(view) && view->isActiveRefBottomEdge(row, col)) {
        painter->setPen(linePen(QColor(255, 0, 0, 255)));
        painter->drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
        w = std::max(w, 1);
    }
    // x2 is the last row of the target, inclusive, so a target of rows 3 to 5 gets this line in
    // row 5.
    if (inDragTarget(view, row, col) && row == view->dragTargetRect().x2) {
        painter->setPen(linePen(QColor(128, 0, 0, 255), 2, Qt::DotLine));
        painter->drawLine(r.left(), r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        w = std::max(w, 1);
    }
    r.setBottom(r.bottom() - w);
}

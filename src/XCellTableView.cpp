/*
 * Sets up a table grid and keeps its selection, header sizes and reference marks in step with the
 * model beneath it. Selection changes arrive from Qt and go out again as dataChanged signals
 * through the model, widened so that neighbouring cells redraw shared edges. A change of the
 * current cell rebuilds m_refEdges. Header resizes spread to the selected rows or columns, with
 * m_syncSectionResize switched off meanwhile so that the view does not answer its own signals. The
 * model must be set before the undo stack is wired.
 */
#include "XCellTableView.h"

#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QPixmap>
#include <stdexcept>

#include "XCell.h"
#include "XCellExtend.h"
#include "XCellRanges.h"
#include "XCellTable.h"
#include "XCellTableModel.h"
#include "XCellTableViewItemDelegate.h"
#include "XDocumentForm.h"
#include "XTracingAction.h"

namespace {

const char* const kViewStyle = "XCellTableView{\n\t\tgridline-color: rgb(240,240,240);\n\t\tbackground-color: white;\n"
                               "\t\tselection-color: black;\n\t\tselection-background-color: rgba(210,210,250,128);\n"
                               "\t\tborder: none;\n\t\tpadding: 3px 3px;\n\t}";

// The last size the header slots propagated, shared by every grid.
int lastPropagatedWidth = 0;
int lastPropagatedHeight = 0;

// A missing image leaves the drags working with the default cursor.
QCursor loadCursor(const char* file)
{
    // The path is relative to the working directory of the process, and the hot spot lies 12
    // pixels in from the image's left and top.
    const QPixmap image(QDir::current().filePath(file));
    return image.isNull() ? QCursor() : QCursor(image, 12, 12);
}

// Rows go to x and columns to y: rows 2 to 4 of columns 1 to 3 become (2, 1, 4, 3).
xstd::XRect rangeRect(const QItemSelectionRange& r) { return xstd::XRect(r.top(), r.left(), r.bottom(), r.right()); }

} // namespace

XCellTableView::XCellTableView(QWidget* parent) : QTableView(parent)
{
    setMouseTracking(true);
    horizontalHeader()->setMouseTracking(true);
    m_delegate = new XCellTableViewItemDelegate(this, this);
    setShowGrid(false);
    setItemDelegate(m_delegate);
    setStyleSheet(kViewStyle);
    horizontalHeader()->setObjectName("horizontalHeader");
    verticalHeader()->setObjectName("verticalHeader");
    m_cutColor = QColor(150, 0, 0, 128);
    m_editColor = QColor(150, 0, 255, 128);
    m_cursors.copyCursor = loadCursor("icons/CellCopy.png");
    m_cursors.moveCursor = loadCursor("icons/CellMove.png");
    m_cursors.hResizeCursor = loadCursor("icons/hresize.png");
    m_cursors.vResizeCursor = loadCursor("icons/vresize.png");
    initTableMenu();
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &XCellTableView::hsectionResized);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &XCellTableView::vsectionResized);
    // The flag is false until here, so a resize signalled during construction spreads nowhere;
    // spreading reads model(), which is still null then.
    m_syncSectionResize = true;
}

XCellTableView::~XCellTableView()
{
    m_cellEditor = nullptr;
    // The stack holds the address of m_undoListener, so the view must leave it before that member
    // is destroyed. The stack itself must still be alive at this point.
    if (m_undoableActions)
        m_undoableActions->listeners().erase(&m_undoListener);
    m_tracing.reset();
    clearStyleClipboard();
}

// The cast is unchecked, so no other kind of model may be set on this view. With no model it gives
// null, which cellTable would dereference.
XCellTableModel* XCellTableView::cellModel() const { return static_cast<XCellTableModel*>(model()); }
huge::XCellTable* XCellTableView::cellTable() const { return cellModel()->table(); }

// ---- selection helpers ----

void XCellTableView::selectRect(const xstd::XRect& rect, bool clearFirst)
{
    selectRects(xstd::XMergedRects(std::vector<xstd::XRect>{rect}), clearFirst);
}

// The current cell stays whatever is selected: the formula bar edits it, so
// a grid without one would show no cell there and drop what is typed. A
// step that records no current cell (a delete, a paste of texts, a style)
// thus leaves it where it was.
void XCellTableView::selectRects(const xstd::XMergedRects& rects, bool clearFirst)
{
    QItemSelectionModel* sm = selectionModel();
    if (clearFirst)
        sm->clearSelection();
    QItemSelection sel;
    for (const xstd::XRect& r : rects)
        if (r.isValid())
            sel.select(model()->index(r.x1, r.y1), model()->index(r.x2, r.y2));
    // Without the Current flag the selection model leaves its current index alone. If no rectangle
    // was valid, sel is empty and nothing stays selected.
    sm->select(sel, QItemSelectionModel::ClearAndSelect);
}

// A rectangle's bottom and right edges are drawn by the cells below and to
// the right of it (as their top and left edges), so those repaint with it.
void XCellTableView::repaintRanges(const QItemSelection& ranges)
{
    // Rows 2 to 4 are announced as 2 to 5, and columns likewise. At the last row or column the
    // model cuts the extra line off again.
    for (const QItemSelectionRange& r : ranges)
        cellModel()->updateCells({xstd::XRect(r.top(), r.left(), r.bottom() + 1, r.right() + 1)});
}

void XCellTableView::repaintRects(const xstd::XMergedRects& rects)
{
    for (const xstd::XRect& r : rects)
        cellModel()->updateCells({xstd::XRect(r.x1, r.y1, r.x2 + 1, r.y2 + 1)});
}

xstd::XMergedRects XCellTableView::selectedRects() const
{
    xstd::XMergedRects out;
    if (!selectionModel())
        return out;
    for (const QItemSelectionRange& r : selectionModel()->selection())
        out.add(rangeRect(r), false);
    return out;
}

huge::XCell* XCellTableView::currentCell() const
{
    // This goes by the first selected range, not by the current index that currentCellPos reads,
    // so the two can name different cells.
    if (!selectionModel() || selectionModel()->selection().isEmpty())
        return nullptr;
    const QItemSelectionRange r = selectionModel()->selection().first();
    return cellTable()->getCell(r.top(), r.left());
}

bool XCellTableView::isIndexSelected(const QModelIndex& index) const
{
    return selectionModel() && selectionModel()->selection().contains(index);
}

bool XCellTableView::isCellSelected(int row, int col) const { return isIndexSelected(model()->index(row, col)); }

// Despite its name this answers the style record, and creates nothing; cellExtendAt makes a
// missing cell.
huge::XCellExtend* XCellTableView::cellAt(int row, short col) const { return cellModel()->cellExtend(row, col); }

huge::XCellExtend* XCellTableView::cellExtendAt(int row, short col) { return cellModel()->cellExtendOrCreate(row, col); }

xstd::XRect XCellTableView::currentCellPos() const
{
    // With no current index, row and column are both -1, so all four values are -1.
    const QModelIndex c = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    return xstd::XRect(c.row(), c.column(), c.row(), c.column());
}

void XCellTableView::setUndoableActions(xstd::XUndoableActions* stack)
{
    m_undoableActions = stack;
    // The listener is filled before it is inserted, since the stack may call it from then on. The
    // model joins the same stack with a listener of its own, so stack must not be null.
    m_undoListener = [this](xstd::XUndoableActions& s, xstd::XUndoableAction* a, xstd::XUndoableActionType t) {
        onUndoableAction(s, a, t);
    };
    stack->listeners().insert(&m_undoListener);
    cellModel()->setUndoableActions(stack);
}

// ---- reactions ----

void XCellTableView::paintEvent(QPaintEvent* e) { QTableView::paintEvent(e); }

void XCellTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    repaintRanges(selected);
    repaintRanges(deselected);
}

void XCellTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The answer is not needed here, because the whole viewport is repainted anyway.
    followCurrentRefs(current);
    viewport()->update();
}

bool XCellTableView::followCurrentRefs(const QModelIndex& current)
{
    const huge::XCell* cell = current.isValid() ? cellTable()->getCell(current.row(), current.column()) : nullptr;
    std::vector<xstd::XRect> rects;
    if (cell && cell->ranges() && cell->ranges()->hasCellRefs())
        for (const huge::XCellRange& r : *cell->ranges())
            if (r.ref.from.isCell())
                rects.push_back(r.ref.toRect());
    // An unchanged list returns early and leaves the edges as they are. An empty cell, or one
    // without such references, gives an empty list, which clears edges left by the previous cell.
    if (rects == m_refEdges.rects())
        return false;
    if (rects.empty())
        m_refEdges.clear();
    else
        m_refEdges.assign(rects);
    return true;
}

void XCellTableView::hsectionResized(int, int, int newSize)
{
    // resizeSelectedColumns resizes sections, and each of those signals this slot again. The flag
    // is off during that time, which keeps one resize by the user from recursing.
    if (m_syncSectionResize && newSize != lastPropagatedWidth) {
        lastPropagatedWidth = newSize;
        resizeSelectedColumns(newSize);
    }
}

void XCellTableView::vsectionResized(int, int, int newSize)
{
    if (m_syncSectionResize && newSize != lastPropagatedHeight) {
        lastPropagatedHeight = newSize;
        resizeSelectedRows(newSize);
    }
}

namespace {
// Gives the header's sections from first to last the size. A header that
// paints each resize finds the section's place among all the sections
// first, so a million rows selected whole (the whole sheet) would take a
// million times a million steps: the header paints once, at the end.
void resizeSections(QHeaderView* header, int first, int last, int size)
{
    // The former state is put back rather than plain true, so a header whose updates were already
    // off stays that way.
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    for (int i = first; i <= last; ++i)
        header->resizeSection(i, size);
    header->setUpdatesEnabled(updates);
}
} // namespace

void XCellTableView::resizeSelectedColumns(int width)
{
    m_syncSectionResize = false;
    // A range takes part when it reaches the last row: in a grid of 100 rows, one ending at row 99
    // resizes its columns, one ending at row 98 does not.
    const int lastRow = model()->rowCount() - 1;
    for (const xstd::XRect& r : selectedRects())
        if (r.x2 == lastRow)
            resizeSections(horizontalHeader(), r.y1, r.y2, width);
    m_syncSectionResize = true;
    viewport()->update();
}

void XCellTableView::resizeSelectedRows(int height)
{
    m_syncSectionResize = false;
    // The same test turned round: a range resizes its rows when it reaches the last column.
    const int lastCol = model()->columnCount() - 1;
    for (const xstd::XRect& r : selectedRects())
        if (r.y2 == lastCol)
            resizeSections(verticalHeader(), r.x1, r.x2, height);
    m_syncSectionResize = true;
    viewport()->update();
}

// ---- traced references: reference editing fills traceRefs and currentRef ----

namespace {
// The cell lies in the rectangle, on its side `edge`.
bool onEdge(const xstd::XRect& r, int row, int col, XCellTableView::Edge edge)
{
    using Edge = XCellTableView::Edge;
    // The cell must lie inside before its side is tested, or a cell far along the same row would
    // match. For (2, 1, 4, 3), cell (2, 1) is on the top and left sides and (3, 2) on none; a
    // rectangle of one cell has it on all four.
    if (row < r.x1 || row > r.x2 || col < r.y1 || col > r.y2)
        return false;
    switch (edge) {
    case Edge::top: return row == r.x1;
    case Edge::left: return col == r.y1;
    case Edge::bottom: return row == r.x2;
    case Edge::right: return col == r.y2;
    }
    return false;
}
} // namespace

bool XCellTableView::inTraced(int row, int col, Edge edge) const
{
    for (const huge::XCellRangeRef& ref : m_traceRefs)
        if (onEdge(ref.toRect(), row, col, edge))
            return true;
    return false;
}

bool XCellTableView::inActive(int row, int col, Edge edge) const
{
    // m_currentRef points into m_traceRefs, so code that replaces or reorders that list must set
    // the pointer anew before this is asked again.
    return m_currentRef && onEdge(m_currentRef->toRect(), row, col, edge);
}

bool XCellTableView::isTracedTopEdge(int row, int col) const { return inTraced(row, col, Edge::top); }
bool XCellTableView::isTracedLeftEdge(int row, int col) const { return inTraced(row, col, Edge::left); }
bool XCellTableView::isTracedBottomEdge(int row, int col) const { return inTraced(row, col, Edge::bottom); }
bool XCellTableView::isTracedRightEdge(int row, int col) const { return inTraced(row, col, Edge::right); }
bool XCellTableView::isActiveRefTopEdge(int row, int col) const { return inActive(row, col, Edge::top); }
bool XCellTableView::isActiveRefLeftEdge(int row, int col) const { return inActive(row, col, Edge::left); }
bool XCellTableView::isActiveRefBottomEdge(int row, int col) const { return inActive(row, col, Edge::bottom); }
bool XCellTableView::isActiveRefRightEdge(int row, int col) const { return inActive(row, col, Edge::right); }

// ---- header sizes ----

std::vector<uint8_t> XCellTableView::saveHeaderSizes() const
{
    // Sizes are stored by logical index, one for each section: 100 columns and 150 rows give 250
    // sizes.
    huge::XDocumentForm::HeaderSizes sizes;
    for (int i = 0; i < horizontalHeader()->count(); ++i)
        sizes.columns.push_back(horizontalHeader()->sectionSize(i));
    for (int i = 0; i < verticalHeader()->count(); ++i)
        sizes.rows.push_back(verticalHeader()->sectionSize(i));
    return huge::XDocumentForm::headerBlock(sizes);
}

void XCellTableView::restoreHeaderSizes(const std::vector<uint8_t>& data)
{
    // Read whole before any section changes: a damaged block changes nothing.
    const huge::XDocumentForm::HeaderSizes sizes = huge::XDocumentForm::headerSizes(data);
    // Switched off only after the block has been read, so an exception there cannot leave it off.
    // Left on, each stored size could spread over the selected rows or columns.
    m_syncSectionResize = false;
    for (auto [list, header] : {std::pair(&sizes.columns, horizontalHeader()), std::pair(&sizes.rows, verticalHeader())}) {
        // The shorter of list and header decides: 150 stored rows on a grid of 100 apply the first
        // 100, while 100 stored rows on a grid of 150 leave the last 50 as they are.
        const int apply = static_cast<int>(std::min<size_t>(list->size(), static_cast<size_t>(header->count())));
        for (int i = 0; i < apply; ++i)
            header->resizeSection(i, (*list)[static_cast<size_t>(i)]);
    }
    m_syncSectionResize = true;
}

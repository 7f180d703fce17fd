// XCellTableView: the mouse. A single selected range can be dragged by its
// bottom-right handle (copy) or its border (move); the right button opens
// the context menu or cancels a drag; a release applies the tracing tool.

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

#include "XCellEditor.h"
#include "XCellRef.h"
#include "XCellScriptEditor.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XTracingAction.h"

namespace {
// Takes y before x, because a pixel rect keeps its vertical range in x1 and x2. Both ends count as
// inside.
bool inside(const xstd::XRect& zone, int y, int x) { return y >= zone.x1 && y <= zone.x2 && x >= zone.y1 && x <= zone.y2; }

// A move by d of the span from first to last, held to the sheet's 0 to max:
// a reference moved by a corner stops at the sheet's edge (a whole column
// moves sideways only) instead of naming cells past it. A span already past
// an edge (a lost reference's) is not pushed back.
int sheetMove(int64_t d, int64_t first, int64_t last, int64_t max)
{
    // With a span of 3 to 5 and a max of 10, d is held between -3 and 5: -7 becomes -3 and 9
    // becomes 5. The lower bound is at most 0 and the upper at least 0, which keeps std::clamp's
    // requirement that they be in order, even for a span that starts at -1.
    return static_cast<int>(std::clamp(d, std::min<int64_t>(0, -first), std::max<int64_t>(0, max - last)));
}
} // namespace

// The result is in viewport coordinates and so changes with scrolling; it is computed anew for
// each hit test. QRect's bottom and right are the last pixels inside, so a cell at top 40 with a
// height of 20 gives x2 = 59.
xstd::XRect XCellTableView::pixelRect(const xstd::XRect& cells) const
{
    const QRect a = visualRect(model()->index(cells.x1, cells.y1));
    const QRect b = visualRect(model()->index(cells.x2, cells.y2));
    return xstd::XRect(a.top(), a.left(), b.bottom(), b.right());
}

// Pixel rects: top in x1, left in y1, bottom in x2, right in y2.
xstd::XRect XCellTableView::cornerZone(const xstd::XRect& p, Corner corner)
{
    // A square of 5 by 5 pixels centred on the corner: a corner at row 59, column 99 covers rows
    // 57 to 61 and columns 97 to 101.
    switch (corner) {
    case Corner::topLeft: return xstd::XRect(p.x1 - 2, p.y1 - 2, p.x1 + 2, p.y1 + 2);
    case Corner::topRight: return xstd::XRect(p.x1 - 2, p.y2 - 2, p.x1 + 2, p.y2 + 2);
    case Corner::bottomLeft: return xstd::XRect(p.x2 - 2, p.y1 - 2, p.x2 + 2, p.y1 + 2);
    case Corner::bottomRight: return xstd::XRect(p.x2 - 2, p.y2 - 2, p.x2 + 2, p.y2 + 2);
    }
    return xstd::XRect();
}

// A band 5 pixels thick along the edge, stopping 2 pixels short of both ends to leave room for the
// corners. It still shares its end pixels with the corner squares, so callers test corners first.
// On a cell too small, the band's start passes its end and nothing hits it.
xstd::XRect XCellTableView::edgeZone(const xstd::XRect& p, Edge edge)
{
    switch (edge) {
    case Edge::left: return xstd::XRect(p.x1 + 2, p.y1 - 2, p.x2 - 2, p.y1 + 2);
    case Edge::right: return xstd::XRect(p.x1 + 2, p.y2 - 2, p.x2 - 2, p.y2 + 2);
    case Edge::top: return xstd::XRect(p.x1 - 2, p.y1 + 2, p.x1 + 2, p.y2 - 2);
    case Edge::bottom: return xstd::XRect(p.x2 - 2, p.y1 + 2, p.x2 + 2, p.y2 - 2);
    }
    return xstd::XRect();
}

bool XCellTableView::onCopyHandle(int y, int x) const
{
    const xstd::XMergedRects sel = selectedRects();
    // The size test comes first and guards sel[0] against an empty selection.
    return sel.size() == 1 && inside(cornerZone(pixelRect(sel[0]), Corner::bottomRight), y, x);
}

// The bands touch the copy handle's square, so a caller that tells the two apart must ask
// onCopyHandle first, as mousePressEvent does.
bool XCellTableView::onMoveBorder(int y, int x) const
{
    const xstd::XMergedRects sel = selectedRects();
    if (sel.size() != 1)
        return false;
    const xstd::XRect p = pixelRect(sel[0]);
    for (Edge edge : {Edge::left, Edge::right, Edge::bottom, Edge::top})
        if (inside(edgeZone(p, edge), y, x))
            return true;
    return false;
}

QCursor XCellTableView::cursorAt(QMouseEvent* e)
{
    // An active tracing tool decides the cursor alone; reference editing comes next, and the
    // selection's handle and border last.
    if (m_tracing)
        return m_tracing->cursor(e);
    const int x = e->pos().x(), y = e->pos().y();
    if (x <= 0 || y <= 0)
        return QCursor(Qt::ArrowCursor);
    if (m_dragState == DragState::referenceEditing)
        return refCursorAt(e->pos());
    const xstd::XMergedRects sel = selectedRects();
    if (sel.size() != 1)
        return QCursor(Qt::ArrowCursor);
    const xstd::XRect p = pixelRect(sel[0]);
    const int L = p.y1, T = p.x1, R = p.y2, B = p.x2;
    auto in = [&](int x1, int x2, int y1, int y2) { return x >= x1 && x <= x2 && y >= y1 && y <= y2; };
    // The handle is tested before the borders because the bottom band reaches column R - 2, which
    // also belongs to the handle.
    if (in(R - 2, R + 1, B - 2, B + 1))
        return m_cursors.copyCursor;
    if (in(L - 1, L + 1, T + 2, B - 2) || in(R - 2, R + 1, T + 2, B - 3) || in(L + 2, R - 2, T - 2, T) ||
        in(L + 2, R - 2, B - 2, B))
        return m_cursors.moveCursor;
    return QCursor(Qt::ArrowCursor);
}

// More than a lookup: it records the reference under the pointer and the kind of drag on offer in
// m_currentRef and m_hoverRefMode, which pressReference reads when the button goes down.
QCursor XCellTableView::refCursorAt(const QPoint& pos)
{
    if (m_traceRefs.empty())
        return QCursor(Qt::ArrowCursor);
    const QModelIndex idx = indexAt(pos);
    const int r = idx.row(), c = idx.column();
    const QRect v = visualRect(idx);
    const xstd::XRect p(v.top(), v.left(), v.bottom(), v.right());
    // Beyond the last row or column the index is invalid; no reference is looked up and the zone
    // loop below is skipped.
    huge::XCellRangeRef* found = idx.isValid() ? refAt(r, c) : nullptr;
    // Each zone of the hovered cell names a border of a reference: the one
    // holding the cell, else the one holding the neighbour across the zone.
    struct Zone
    {
        xstd::XRect rect;
        // The neighbour's mode names the opposite side. With a reference starting at row 5 and the
        // pointer on the bottom edge of row 4, outside any reference, dr = 1 leads to row 5 and
        // the drag offered is topEdge.
        RefMode mode, neighbourMode;
        int dr, dc;
        const QCursor* cursor;
    };
    using M = RefMode;
    const QCursor* move = &m_cursors.moveCursor;
    const QCursor* hResize = &m_cursors.hResizeCursor;
    const QCursor* vResize = &m_cursors.vResizeCursor;
    // Corners stand before edges because the first zone hit ends the search, and the two kinds
    // share pixels.
    const Zone zones[] = {
        {cornerZone(p, Corner::bottomRight), M::moveBottomRight, M::moveTopLeft, 1, 1, move},
        {cornerZone(p, Corner::topRight), M::moveTopRight, M::moveBottomLeft, -1, 1, move},
        {cornerZone(p, Corner::bottomLeft), M::moveBottomLeft, M::moveTopRight, 1, -1, move},
        {cornerZone(p, Corner::topLeft), M::moveTopLeft, M::moveBottomRight, -1, -1, move},
        {edgeZone(p, Edge::bottom), M::bottomEdge, M::topEdge, 1, 0, vResize},
        {edgeZone(p, Edge::right), M::rightEdge, M::leftEdge, 0, 1, hResize},
        {edgeZone(p, Edge::left), M::leftEdge, M::rightEdge, 0, -1, hResize},
        {edgeZone(p, Edge::top), M::topEdge, M::bottomEdge, -1, 0, vResize},
    };
    if (idx.isValid()) {
        for (const Zone& z : zones) {
            if (!inside(z.rect, pos.y(), pos.x()))
                continue;
            huge::XCellRangeRef* ref = found ? found : refAt(r + z.dr, c + z.dc);
            // This happens only when neither the hovered cell nor the neighbour has a reference,
            // so control goes on to the clearing code below.
            if (!ref)
                break;
            return offerRef(ref, found ? z.mode : z.neighbourMode, *z.cursor);
        }
    }
    // Inside a reference but off its borders: it is marked in the editor, yet mode none keeps a
    // press from starting a drag on it.
    if (found)
        return offerRef(found, RefMode::none, QCursor(Qt::ArrowCursor));
    // Forgetting the last reference here keeps a press on empty cells from grabbing one the
    // pointer has already left.
    m_currentRef = nullptr;
    m_hoverRefMode = RefMode::none;
    if (m_cellEditor)
        m_cellEditor->clearReferenceMark();
    if (idx.isValid())
        repaintRects(xstd::XMergedRects(std::vector<xstd::XRect>{xstd::XRect(r, c, r, c)}));
    return QCursor(Qt::ArrowCursor);
}

// Makes ref the target of the next press, marks it in the editor and repaints its cells. The
// cursor is handed back unchanged so that callers can return the result directly.
QCursor XCellTableView::offerRef(huge::XCellRangeRef* ref, RefMode mode, const QCursor& cursor)
{
    m_currentRef = ref;
    if (m_cellEditor)
        m_cellEditor->markReference(ref);
    m_hoverRefMode = mode;
    xstd::XRect r = ref->toRect();
    repaintRects(xstd::XMergedRects(std::vector<xstd::XRect>{r.normalize()}));
    return cursor;
}

QModelIndex XCellTableView::clampedIndexAt(const QPoint& pos) const
{
    // A drag that leaves the grid stays on its nearest cell, so no row or
    // column -1 reaches a command.
    const int lastRow = model()->rowCount() - 1, lastCol = model()->columnCount() - 1;
    const QRect area = viewport()->rect();
    // An empty viewport has a right and bottom of -1; the inner max keeps the upper limit from
    // falling below 0.
    const QPoint p(std::min(std::max(pos.x(), 0), std::max(area.right(), 0)),
                   std::min(std::max(pos.y(), 0), std::max(area.bottom(), 0)));
    int row = rowAt(p.y()), col = columnAt(p.x());
    // rowAt gives -1 where no row is drawn. At the top edge the first visible row is taken,
    // otherwise the last one: with 10 rows ending at pixel 200 and the pointer at 350, the result
    // is row 9. Columns work the same way.
    if (row < 0)
        row = p.y() <= 0 ? std::max(verticalHeader()->visualIndexAt(0), 0) : lastRow;
    if (col < 0)
        col = p.x() <= 0 ? std::max(horizontalHeader()->visualIndexAt(0), 0) : lastCol;
    return model()->index(row, col);
}

// Returns whether the pointer has reached another cell. It only compares with m_dragIndex;
// mouseMoveEvent advances that afterwards.
bool XCellTableView::updateCopyTarget(const QPoint& pos)
{
    const QModelIndex idx = clampedIndexAt(pos);
    if (idx == m_dragIndex)
        return false;
    const int row = idx.row(), col = idx.column();
    const xstd::XRect s = m_dragSourceRect;
    // Back over the source there is nothing to fill, so the target is cleared and a release there
    // has no target range.
    if (row >= s.x1 && row <= s.x2 && col >= s.y1 && col <= s.y2) {
        m_dragTargetRect = xstd::XRect();
        return true;
    }
    // Distances in cells from the pointer to the source, 0 when it lies within the source's span
    // on that axis.
    const int dc = col > s.y2 ? col - s.y2 : col < s.y1 ? s.y1 - col : 0;
    const int dr = row > s.x2 ? row - s.x2 : row < s.x1 ? s.x1 - row : 0;
    xstd::XRect t;
    // The fill goes along the axis with the larger distance, rows winning a tie, and keeps the
    // source's extent on the other. For a source of rows 2 to 4 and columns 1 to 3, a pointer at
    // row 8, column 5 gives dr = 4 and dc = 2, so the target is rows 5 to 8, columns 1 to 3.
    if (dc <= dr)
        t = s.x1 <= row ? xstd::XRect(s.x2 + 1, s.y1, row, s.y2) : xstd::XRect(row, s.y1, s.x1 - 1, s.y2);
    else
        t = s.y1 <= col ? xstd::XRect(s.x1, s.y2 + 1, s.x2, col) : xstd::XRect(s.x1, col, s.x2, s.y1 - 1);
    if (t.x1 >= 0 && t.y1 >= 0)
        m_dragTargetRect = t;
    return true;
}

bool XCellTableView::updateMoveTarget(const QPoint& pos)
{
    const QModelIndex idx = clampedIndexAt(pos);
    if (idx == m_dragIndex)
        return false;
    // The old target is repainted before it is replaced below.
    if (m_dragTargetRect.isValid())
        repaintRects(xstd::XMergedRects(std::vector<xstd::XRect>{m_dragTargetRect}));
    // Back on the pressed cell the shift is zero, which counts as no move.
    if (idx == m_pressIndex) {
        m_dragTargetRect = xstd::XRect();
    } else {
        // The source is shifted by the pointer's travel since the press: from cell (4, 3) to (6,
        // 2) is 2 rows down and 1 column left. A shift past the top or left of the sheet is
        // ignored and the last valid target stays.
        const xstd::XRect t = m_dragSourceRect.translated(idx.row() - m_pressIndex.row(), idx.column() - m_pressIndex.column());
        if (t.x1 >= 0 && t.y1 >= 0)
            m_dragTargetRect = t;
    }
    return true;
}

void XCellTableView::mousePressEvent(QMouseEvent* e)
{
    if (m_cellEditor)
        m_cellEditor->hideKeyWordHint();
    if (m_dragState != DragState::referenceEditing && e->button() == Qt::LeftButton) {
        const int x = e->pos().x(), y = e->pos().y();
        const bool copy = onCopyHandle(y, x);
        if (copy || onMoveBorder(y, x)) {
            m_dragState = copy ? DragState::copyDrag : DragState::moveDrag;
            m_dragRange = selectionModel()->selection().first();
            m_dragSourceRect = xstd::XRect(m_dragRange.top(), m_dragRange.left(), m_dragRange.bottom(), m_dragRange.right());
            // A copy starts with an invalid index so that the first mouse move always computes a
            // target. A move starts on the pressed cell, which is also the anchor its shift is
            // measured from.
            m_dragIndex = copy ? QModelIndex() : clampedIndexAt(e->pos());
            if (!copy)
                m_pressIndex = m_dragIndex;
            // The base class does not see this press, as it would change the selection about to be
            // dragged.
            return;
        }
    }
    if (m_dragState == DragState::referenceEditing && e->button() == Qt::LeftButton && pressReference(e))
        return;
    QTableView::mousePressEvent(e);
}

bool XCellTableView::pressReference(QMouseEvent* e)
{
    // Relies on the last hover: refCursorAt has already chosen the reference and the side.
    if (m_currentRef && m_hoverRefMode != RefMode::none) {
        m_refMode = m_hoverRefMode;
        // A copy, because releaseReference needs the reference as it was at the press, to be
        // replaced by the moved one.
        m_editRef = *m_currentRef;
        m_dragSourceRect = m_editRef.toRect();
        m_dragTargetRect = xstd::XRect();
        // The anchor by its row and column: the reference's far corner may
        // lie past the rows and columns the grid has (a whole column's).
        const xstd::XRect s = m_dragSourceRect;
        // The anchor is the grabbed corner, not the pressed cell, since the pointer may be in the
        // neighbouring cell. For rows 2 to 4 and columns 1 to 3 held at the bottom right, the
        // anchor is (4, 3), and a pointer at (6, 4) moves the reference by 2 rows and 1 column.
        // Edge drags have no anchor and use -1.
        switch (m_refMode) {
        case RefMode::moveTopLeft: m_pressRow = s.x1, m_pressCol = s.y1; break;
        case RefMode::moveTopRight: m_pressRow = s.x1, m_pressCol = s.y2; break;
        case RefMode::moveBottomLeft: m_pressRow = s.x2, m_pressCol = s.y1; break;
        case RefMode::moveBottomRight: m_pressRow = s.x2, m_pressCol = s.y2; break;
        default: m_pressRow = m_pressCol = -1; break;
        }
        m_dragIndex = m_pressRow < 0 ? QModelIndex() : model()->index(m_pressRow, m_pressCol);
        m_pressIndex = m_dragIndex;
        return true;
    }
    if (canInsertReference()) {
        m_refMode = RefMode::newReference;
        m_pressIndex = clampedIndexAt(e->pos());
        m_dragIndex = m_pressIndex;
        m_pressRow = m_pressIndex.row();
        m_pressCol = m_pressIndex.column();
        // The target is one cell from the start, so a plain click without a drag already inserts a
        // reference. The cleared source rect keeps releaseReference from taking the new target for
        // an unchanged one.
        m_dragTargetRect = xstd::XRect(m_pressRow, m_pressCol, m_pressRow, m_pressCol);
        m_dragSourceRect = xstd::XRect();
        repaintRects(xstd::XMergedRects(std::vector<xstd::XRect>{m_dragTargetRect}));
        return true;
    }
    // Neither a reference's border nor a place for one: the click selects.
    m_refMode = RefMode::none;
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
    stopRefTracing(true);
    return false;
}

void XCellTableView::moveReferenceTarget(const QModelIndex& idx)
{
    if (idx == m_dragIndex || m_refMode == RefMode::none)
        return;
    const int row = idx.row(), col = idx.column();
    const xstd::XRect s = m_dragSourceRect;
    const xstd::XRect before = m_dragTargetRect;
    xstd::XRect t;
    switch (m_refMode) {
    case RefMode::newReference:
        // Ordered by min and max, so the drag may go in any direction: pressed at (5, 4) and
        // dragged to (2, 6) gives rows 2 to 5, columns 4 to 6.
        t = xstd::XRect(std::min(m_pressRow, row), std::min(m_pressCol, col), std::max(m_pressRow, row),
                        std::max(m_pressCol, col));
        break;
    case RefMode::moveTopLeft: case RefMode::moveTopRight: case RefMode::moveBottomLeft: case RefMode::moveBottomRight:
        // Subtracted in 64 bits and limited by the sheet's own maxima rather than the number of
        // rows and columns the grid shows.
        t = s.translated(sheetMove(int64_t(row) - m_pressRow, s.x1, s.x2, huge::XCellRef::kMaxRow),
                         sheetMove(int64_t(col) - m_pressCol, s.y1, s.y2, huge::XCellRef::kMaxCol));
        break;
    // A dragged edge stops at the opposite one, leaving at least one row or column. Past it, the
    // method returns before touching the target, which keeps its last valid shape.
    case RefMode::topEdge: if (row > s.x2) return; t = xstd::XRect(row, s.y1, s.x2, s.y2); break;
    case RefMode::bottomEdge: if (row < s.x1) return; t = xstd::XRect(s.x1, s.y1, row, s.y2); break;
    case RefMode::leftEdge: if (col > s.y2) return; t = xstd::XRect(s.x1, col, s.x2, s.y2); break;
    case RefMode::rightEdge: if (col < s.y1) return; t = xstd::XRect(s.x1, s.y1, s.x2, col); break;
    default: return;
    }
    m_dragTargetRect = t;
    m_dragIndex = idx;
    // Both the old and the new area are repainted, so cells just left lose their marks.
    xstd::XMergedRects repaint;
    if (before.isValid())
        repaint.add(before, false);
    repaint.add(t, false);
    repaintRects(repaint);
}

void XCellTableView::releaseReference()
{
    // Without a target, or with the reference back where it began, the script text is left alone
    // and only the marks are cleared.
    if (!m_dragTargetRect.isValid() || m_dragTargetRect == m_dragSourceRect) {
        clearCopyCutMarks();
        return;
    }
    const xstd::XRect t = m_dragTargetRect, s = m_dragSourceRect;
    // These comparisons depend on the order of RefMode: the four corner moves come first, from
    // moveTopLeft to moveBottomRight, then the edges up to rightEdge. Reordering the enumerators
    // would send a drag down the wrong branch.
    if (m_refMode >= RefMode::moveTopLeft && m_refMode <= RefMode::rightEdge) {
        huge::XCellRangeRef moved = m_editRef;
        if (m_refMode <= RefMode::moveBottomRight) {
            // Forced, so the "$" parts travel with the reference too.
            moved.offset(t.x1 - s.x1, t.y1 - s.y1, true);
        } else {
            // For a reference with errors, the three sides not being dragged are passed as -1
            // instead of coordinates taken from its rectangle.
            const bool broken = m_editRef.refErrors > 0;
            const int r0 = broken ? -1 : s.x1, c0 = broken ? -1 : s.y1;
            const int r1 = broken ? -1 : s.x2, c1 = broken ? -1 : s.y2;
            switch (m_refMode) {
            // Only the dragged side comes from the target; the others keep the values set above.
            case RefMode::topEdge: moved.setCorners(t.x1, c0, r1, c1); break;
            case RefMode::bottomEdge: moved.setCorners(r0, c0, t.x2, c1); break;
            case RefMode::leftEdge: moved.setCorners(r0, t.y1, r1, c1); break;
            default: moved.setCorners(r0, c0, r1, t.y2); break;
            }
        }
        if (m_cellEditor)
            m_cellEditor->replaceReference(m_editRef, moved);
    } else if (m_refMode == RefMode::newReference) {
        huge::XCellRangeRef added(huge::CRK_CELL);
        added.setCorners(t.x1, t.y1, t.x2, t.y2);
        if (m_cellEditor)
            m_cellEditor->insertReference(added);
    }
    clearCopyCutMarks();
}

void XCellTableView::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) {
        if (m_dragState == DragState::copyDrag || m_dragState == DragState::moveDrag) {
            // Saved first because the update below overwrites the target, and the old area must be
            // repainted too.
            const xstd::XRect before = m_dragTargetRect;
            const bool moved = m_dragState == DragState::copyDrag ? updateCopyTarget(e->pos()) : updateMoveTarget(e->pos());
            if (moved) {
                xstd::XMergedRects repaint;
                if (before.isValid())
                    repaint.add(before, false);
                if (m_dragTargetRect.isValid())
                    repaint.add(m_dragTargetRect, false);
                repaintRects(repaint);
                // Advanced only after the update, which compares the pointer's cell with the
                // previous m_dragIndex; set any earlier, every move would look like no move.
                m_dragIndex = clampedIndexAt(e->pos());
            }
            // Returning here keeps the base class from extending the selection during the drag.
            return;
        }
        if (m_dragState == DragState::referenceEditing) {
            // Clamped, so a drag beyond the grid keeps to its nearest cell.
            moveReferenceTarget(clampedIndexAt(e->pos()));
            return;
        }
        const QModelIndex idx = indexAt(e->pos());
        if (idx != m_dragIndex)
            m_dragIndex = idx;
    }
    // During reference editing this call also refreshes the hovered reference, so it matters
    // beyond the pointer's shape.
    setCursor(cursorAt(e));
    QTableView::mouseMoveEvent(e);
}

void XCellTableView::mouseReleaseEvent(QMouseEvent* e)
{
    // Tested before the drag states, so releasing the right button in the middle of a drag drops
    // it without copying or moving anything.
    if (e->button() == Qt::RightButton) {
        if (m_dragState == DragState::copyDrag || m_dragState == DragState::moveDrag)
            clearCopyCutMarks();
        else
            m_menu.tableMenu->popup(e->globalPos());
    } else if (m_dragState == DragState::copyDrag || m_dragState == DragState::moveDrag) {
        // Ctrl at the release, from the event itself: the contents without
        // their styles; otherwise whole cells.
        const xstd::XOptions options = (e->modifiers() & Qt::ControlModifier) ? xstd::XOptions(2) : xstd::XOptions(3);
        if (m_dragState == DragState::copyDrag)
            copySelectData(options);
        else
            moveSelectData(options);
        clearCopyCutMarks();
    } else if (m_dragState == DragState::referenceEditing) {
        releaseReference();
    }
    // The base class gets the release in every case, after the view's own drag handling.
    QTableView::mouseReleaseEvent(e);
    if (m_tracing) {
        // The tracing tool is applied last, once the base class has finished with the release.
        m_tracing->apply();
        clearCopyCutMarks();
    }
}

void XCellTableView::mouseDoubleClickEvent(QMouseEvent*)
{
    // A double click never opens the in-cell editor: it sends the user to
    // the end of the formula bar's text.
    if (m_cellEditor && m_cellEditor->mainEditor) {
        m_cellEditor->mainEditor->setFocus();
        m_cellEditor->mainEditor->moveToEnd();
    }
}

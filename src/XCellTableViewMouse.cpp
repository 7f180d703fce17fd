// XCellTableView: the mouse. A single selected range can be dragged by its
// bottom-right handle (copy) or its border (move); the right button opens
// the context menu or cancels a drag; a release applies the tracing tool.

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include "XCellEditor.h"
#include "XCellScriptEditor.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XTracingAction.h"

namespace {
bool inside(const xstd::XRect& zone, int y, int x) { return y >= zone.x1 && y <= zone.x2 && x >= zone.y1 && x <= zone.y2; }
} // namespace

xstd::XRect XCellTableView::pixelRect(const xstd::XRect& cells) const
{
    const QRect a = visualRect(model()->index(cells.x1, cells.y1));
    const QRect b = visualRect(model()->index(cells.x2, cells.y2));
    return xstd::XRect(a.top(), a.left(), b.bottom(), b.right());
}

xstd::XRect XCellTableView::cornerZone(const xstd::XRect& p, int8_t corner)
{
    switch (corner) {
    case 0: return xstd::XRect(p.x1 - 2, p.y1 - 2, p.x1 + 2, p.y1 + 2);
    case 1: return xstd::XRect(p.x1 - 2, p.y2 - 2, p.x1 + 2, p.y2 + 2);
    case 2: return xstd::XRect(p.x2 - 2, p.y1 - 2, p.x2 + 2, p.y1 + 2);
    case 3: return xstd::XRect(p.x2 - 2, p.y2 - 2, p.x2 + 2, p.y2 + 2);
    default: return xstd::XRect();
    }
}

xstd::XRect XCellTableView::edgeZone(const xstd::XRect& p, int8_t edge)
{
    switch (edge) {
    case 0: return xstd::XRect(p.x1 + 2, p.y1 - 2, p.x2 - 2, p.y1 + 2);
    case 1: return xstd::XRect(p.x1 + 2, p.y2 - 2, p.x2 - 2, p.y2 + 2);
    case 2: return xstd::XRect(p.x1 - 2, p.y1 + 2, p.x1 + 2, p.y2 - 2);
    case 3: return xstd::XRect(p.x2 - 2, p.y1 + 2, p.x2 + 2, p.y2 - 2);
    default: return xstd::XRect();
    }
}

bool XCellTableView::onCopyHandle(int y, int x) const
{
    const xstd::XMergedRects sel = selectedRects();
    return sel.size() == 1 && inside(cornerZone(pixelRect(sel[0]), 3), y, x);
}

bool XCellTableView::onMoveBorder(int y, int x) const
{
    const xstd::XMergedRects sel = selectedRects();
    if (sel.size() != 1)
        return false;
    const xstd::XRect p = pixelRect(sel[0]);
    for (int8_t edge : {0, 1, 3, 2})
        if (inside(edgeZone(p, edge), y, x))
            return true;
    return false;
}

QCursor XCellTableView::cursorAt(QMouseEvent* e)
{
    if (tracing)
        return tracing->cursor(e);
    const int x = e->pos().x(), y = e->pos().y();
    if (x <= 0 || y <= 0)
        return QCursor(Qt::ArrowCursor);
    if (dragState == 3)
        return refCursorAt(e->pos());
    const xstd::XMergedRects sel = selectedRects();
    if (sel.size() != 1)
        return QCursor(Qt::ArrowCursor);
    const xstd::XRect p = pixelRect(sel[0]);
    const int L = p.y1, T = p.x1, R = p.y2, B = p.x2;
    auto in = [&](int x1, int x2, int y1, int y2) { return x >= x1 && x <= x2 && y >= y1 && y <= y2; };
    if (in(R - 2, R + 1, B - 2, B + 1))
        return copyCursor;
    if (in(L - 1, L + 1, T + 2, B - 2) || in(R - 2, R + 1, T + 2, B - 3) || in(L + 2, R - 2, T - 2, T) ||
        in(L + 2, R - 2, B - 2, B))
        return moveCursor;
    return QCursor(Qt::ArrowCursor);
}

QCursor XCellTableView::refCursorAt(const QPoint& pos)
{
    if (traceRefs.empty())
        return QCursor(Qt::ArrowCursor);
    const QModelIndex idx = indexAt(pos);
    const int r = idx.row(), c = idx.column();
    const QRect v = visualRect(idx);
    const xstd::XRect p(v.top(), v.left(), v.bottom(), v.right());
    huge::XCellRangeRef* found = idx.isValid() ? refAt(r, c) : nullptr;
    // Each zone of the hovered cell names a border of a reference: the one
    // holding the cell, else the one holding the neighbour across the zone.
    struct Zone
    {
        xstd::XRect rect;
        uint8_t mode, neighbourMode;
        int dr, dc;
        const QCursor* cursor;
    };
    const Zone zones[] = {
        {cornerZone(p, 3), 5, 2, 1, 1, &moveCursor},   {cornerZone(p, 1), 3, 4, -1, 1, &moveCursor},
        {cornerZone(p, 2), 4, 3, 1, -1, &moveCursor},  {cornerZone(p, 0), 2, 5, -1, -1, &moveCursor},
        {edgeZone(p, 3), 7, 6, 1, 0, &vResizeCursor},  {edgeZone(p, 1), 9, 8, 0, 1, &hResizeCursor},
        {edgeZone(p, 0), 8, 9, 0, -1, &hResizeCursor}, {edgeZone(p, 2), 6, 7, -1, 0, &vResizeCursor},
    };
    if (idx.isValid()) {
        for (const Zone& z : zones) {
            if (!inside(z.rect, pos.y(), pos.x()))
                continue;
            huge::XCellRangeRef* ref = found ? found : refAt(r + z.dr, c + z.dc);
            if (!ref)
                break;
            return offerRef(ref, found ? z.mode : z.neighbourMode, *z.cursor);
        }
    }
    if (found)
        return offerRef(found, 0, QCursor(Qt::ArrowCursor));
    currentRef = nullptr;
    hoverRefMode = 0;
    if (cellEditor)
        cellEditor->clearReferenceMark();
    if (idx.isValid())
        repaintRects(xstd::XMergedRects(std::vector<xstd::XRect>{xstd::XRect(r, c, r, c)}));
    return QCursor(Qt::ArrowCursor);
}

QCursor XCellTableView::offerRef(huge::XCellRangeRef* ref, uint8_t mode, const QCursor& cursor)
{
    currentRef = ref;
    if (cellEditor)
        cellEditor->markReference(ref);
    hoverRefMode = mode;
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
    const QPoint p(std::min(std::max(pos.x(), 0), std::max(area.right(), 0)),
                   std::min(std::max(pos.y(), 0), std::max(area.bottom(), 0)));
    int row = rowAt(p.y()), col = columnAt(p.x());
    if (row < 0)
        row = p.y() <= 0 ? std::max(verticalHeader()->visualIndexAt(0), 0) : lastRow;
    if (col < 0)
        col = p.x() <= 0 ? std::max(horizontalHeader()->visualIndexAt(0), 0) : lastCol;
    return model()->index(row, col);
}

bool XCellTableView::updateCopyTarget(const QPoint& pos)
{
    const QModelIndex idx = clampedIndexAt(pos);
    if (idx == dragIndex)
        return false;
    const int row = idx.row(), col = idx.column();
    const xstd::XRect s = dragSourceRect;
    if (row >= s.x1 && row <= s.x2 && col >= s.y1 && col <= s.y2) {
        dragTargetRect = xstd::XRect();
        return true;
    }
    const int dc = col > s.y2 ? col - s.y2 : col < s.y1 ? s.y1 - col : 0;
    const int dr = row > s.x2 ? row - s.x2 : row < s.x1 ? s.x1 - row : 0;
    xstd::XRect t;
    if (dc <= dr)
        t = s.x1 <= row ? xstd::XRect(s.x2 + 1, s.y1, row, s.y2) : xstd::XRect(row, s.y1, s.x1 - 1, s.y2);
    else
        t = s.y1 <= col ? xstd::XRect(s.x1, s.y2 + 1, s.x2, col) : xstd::XRect(s.x1, col, s.x2, s.y1 - 1);
    if (t.x1 >= 0 && t.y1 >= 0)
        dragTargetRect = t;
    return true;
}

bool XCellTableView::updateMoveTarget(const QPoint& pos)
{
    const QModelIndex idx = clampedIndexAt(pos);
    if (idx == dragIndex)
        return false;
    if (dragTargetRect.isValid())
        repaintRects(xstd::XMergedRects(std::vector<xstd::XRect>{dragTargetRect}));
    if (idx == pressIndex) {
        dragTargetRect = xstd::XRect();
    } else {
        const xstd::XRect t = dragSourceRect.translated(idx.row() - pressIndex.row(), idx.column() - pressIndex.column());
        if (t.x1 >= 0 && t.y1 >= 0)
            dragTargetRect = t;
    }
    return true;
}

void XCellTableView::mousePressEvent(QMouseEvent* e)
{
    if (cellEditor)
        cellEditor->hideKeyWordHint();
    if (dragState != 3 && e->button() == Qt::LeftButton) {
        const int x = e->pos().x(), y = e->pos().y();
        const bool copy = onCopyHandle(y, x);
        if (copy || onMoveBorder(y, x)) {
            dragState = copy ? 1 : 2;
            dragRange = selectionModel()->selection().first();
            dragSourceRect = xstd::XRect(dragRange.top(), dragRange.left(), dragRange.bottom(), dragRange.right());
            dragIndex = copy ? QModelIndex() : clampedIndexAt(e->pos());
            if (!copy)
                pressIndex = dragIndex;
            return;
        }
    }
    if (dragState == 3 && e->button() == Qt::LeftButton && pressReference(e))
        return;
    QTableView::mousePressEvent(e);
}

bool XCellTableView::pressReference(QMouseEvent* e)
{
    if (currentRef && hoverRefMode != 0) {
        refMode = hoverRefMode;
        editRef = *currentRef;
        dragSourceRect = editRef.toRect();
        dragTargetRect = xstd::XRect();
        const xstd::XRect s = dragSourceRect;
        switch (refMode) {
        case 2: dragIndex = model()->index(s.x1, s.y1); break;
        case 3: dragIndex = model()->index(s.x1, s.y2); break;
        case 4: dragIndex = model()->index(s.x2, s.y1); break;
        case 5: dragIndex = model()->index(s.x2, s.y2); break;
        default: dragIndex = QModelIndex(); break;
        }
        pressIndex = dragIndex;
        return true;
    }
    if (canInsertReference()) {
        refMode = 1;
        pressIndex = clampedIndexAt(e->pos());
        dragIndex = pressIndex;
        pressRow = pressIndex.row();
        pressCol = pressIndex.column();
        dragTargetRect = xstd::XRect(pressRow, pressCol, pressRow, pressCol);
        dragSourceRect = xstd::XRect();
        repaintRects(xstd::XMergedRects(std::vector<xstd::XRect>{dragTargetRect}));
        return true;
    }
    // Neither a reference's border nor a place for one: the click selects.
    refMode = 0;
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
    stopRefTracing(true);
    return false;
}

void XCellTableView::moveReferenceTarget(const QModelIndex& idx)
{
    if (idx == dragIndex || refMode == 0)
        return;
    const int row = idx.row(), col = idx.column();
    const xstd::XRect s = dragSourceRect;
    const xstd::XRect before = dragTargetRect;
    xstd::XRect t;
    switch (refMode) {
    case 1:
        t = xstd::XRect(std::min(pressRow, row), std::min(pressCol, col), std::max(pressRow, row),
                        std::max(pressCol, col));
        break;
    case 2: case 3: case 4: case 5:
        t = s.translated(row - pressIndex.row(), col - pressIndex.column());
        break;
    case 6: if (row > s.x2) return; t = xstd::XRect(row, s.y1, s.x2, s.y2); break;
    case 7: if (row < s.x1) return; t = xstd::XRect(s.x1, s.y1, row, s.y2); break;
    case 8: if (col > s.y2) return; t = xstd::XRect(s.x1, col, s.x2, s.y2); break;
    case 9: if (col < s.y1) return; t = xstd::XRect(s.x1, s.y1, s.x2, col); break;
    default: return;
    }
    dragTargetRect = t;
    dragIndex = idx;
    xstd::XMergedRects repaint;
    if (before.isValid())
        repaint.add(before, false);
    repaint.add(t, false);
    repaintRects(repaint);
}

void XCellTableView::releaseReference()
{
    if (!dragTargetRect.isValid() || dragTargetRect == dragSourceRect) {
        clearCopyCutMarks();
        return;
    }
    const xstd::XRect t = dragTargetRect, s = dragSourceRect;
    if (refMode >= 2 && refMode <= 9) {
        huge::XCellRangeRef moved = editRef;
        if (refMode <= 5) {
            // Forced, so the "$" parts travel with the reference too.
            moved.offset(t.x1 - s.x1, t.y1 - s.y1, true);
        } else {
            const bool broken = editRef.refErrors > 0;
            const int r0 = broken ? -1 : s.x1, c0 = broken ? -1 : s.y1;
            const int r1 = broken ? -1 : s.x2, c1 = broken ? -1 : s.y2;
            switch (refMode) {
            case 6: moved.setCorners(t.x1, c0, r1, c1); break;
            case 7: moved.setCorners(r0, c0, t.x2, c1); break;
            case 8: moved.setCorners(r0, t.y1, r1, c1); break;
            default: moved.setCorners(r0, c0, r1, t.y2); break;
            }
        }
        if (cellEditor)
            cellEditor->replaceReference(editRef, moved);
    } else if (refMode == 1) {
        huge::XCellRangeRef added(huge::CRK_CELL);
        added.setCorners(t.x1, t.y1, t.x2, t.y2);
        if (cellEditor)
            cellEditor->insertReference(added);
    }
    clearCopyCutMarks();
}

void XCellTableView::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) {
        if (dragState == 1 || dragState == 2) {
            const xstd::XRect before = dragTargetRect;
            const bool moved = dragState == 1 ? updateCopyTarget(e->pos()) : updateMoveTarget(e->pos());
            if (moved) {
                xstd::XMergedRects repaint;
                if (before.isValid())
                    repaint.add(before, false);
                if (dragTargetRect.isValid())
                    repaint.add(dragTargetRect, false);
                repaintRects(repaint);
                dragIndex = clampedIndexAt(e->pos());
            }
            return;
        }
        if (dragState == 3) {
            // Clamped, so a drag beyond the grid keeps to its nearest cell.
            moveReferenceTarget(clampedIndexAt(e->pos()));
            return;
        }
        const QModelIndex idx = indexAt(e->pos());
        if (idx != dragIndex)
            dragIndex = idx;
    }
    setCursor(cursorAt(e));
    QTableView::mouseMoveEvent(e);
}

void XCellTableView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        if (dragState == 1 || dragState == 2)
            clearCopyCutMarks();
        else
            tableMenu->popup(e->globalPos());
    } else if (dragState == 1 || dragState == 2) {
        // Ctrl at the release, from the event itself: the contents without
        // their styles; otherwise whole cells.
        const xstd::XOptions options = (e->modifiers() & Qt::ControlModifier) ? xstd::XOptions(2) : xstd::XOptions(3);
        if (dragState == 1)
            copySelectData(options);
        else
            moveSelectData(options);
        clearCopyCutMarks();
    } else if (dragState == 3) {
        releaseReference();
    }
    QTableView::mouseReleaseEvent(e);
    if (tracing) {
        tracing->apply();
        clearCopyCutMarks();
    }
}

void XCellTableView::mouseDoubleClickEvent(QMouseEvent*)
{
    // A double click never opens the in-cell editor: it sends the user to
    // the end of the formula bar's text.
    if (cellEditor && cellEditor->mainEditor) {
        cellEditor->mainEditor->setFocus();
        cellEditor->mainEditor->moveCursor(QTextCursor::End, QTextCursor::MoveAnchor);
    }
}

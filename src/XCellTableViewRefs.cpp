// XCellTableView: the reference marks of the cell whose script is edited.

#include "XCellEditor.h"
#include "XCellTableView.h"

namespace {

// XRect takes the row before the column, and its bounds are inclusive (see the test in refAt), so
// equal corners cover exactly one cell.
xstd::XRect cellRect(int row, int col)
{
    return xstd::XRect(row, col, row, col);
}

xstd::XRect refRect(const huge::XCellRangeRef& ref)
{
    xstd::XRect r = ref.toRect();
    return r.normalize();
}

} // namespace

// The previous trace is ended first, so that its marks are repainted and its edited cell is reset
// before the new one is stored. refs must not be m_traceRefs itself, which that call empties.
void XCellTableView::startRefTracing(int row, int col, const std::vector<huge::XCellRangeRef>& refs)
{
    stopRefTracing(true);
    m_editRow = row;
    m_editCol = col;
    m_traceRefs = refs;
    m_dragState = DragState::referenceEditing;
    xstd::XMergedRects rects = traceRefsRects();
    if (row >= 0 && col >= 0)
        rects.add(cellRect(row, col)); // the edited cell takes its own fill
    repaintRects(rects);
}

void XCellTableView::stopRefTracing(bool clearRefs)
{
    // Collected before the list is cleared: afterwards nothing tells which cells still show marks.
    xstd::XMergedRects rects = traceRefsRects();
    if (m_editRow >= 0 && m_editCol >= 0)
        rects.add(cellRect(m_editRow, m_editCol));
    m_dragState = DragState::none;
    // Points into m_traceRefs, so it must not outlive a clear.
    m_currentRef = nullptr;
    if (clearRefs)
        m_traceRefs.clear();
    repaintRects(rects);
    m_editRow = -1;
    m_editCol = -1;
}

// Picks the smallest reference covering the cell: where a 2 by 2 range lies inside a 10 by 10 one,
// the small one wins. Of equal areas the earlier stays. The pointer holds only until the list is
// replaced or cleared; null means no hit.
huge::XCellRangeRef* XCellTableView::refAt(int row, int col)
{
    huge::XCellRangeRef* best = nullptr;
    int64_t bestArea = 0;
    for (huge::XCellRangeRef& ref : m_traceRefs) {
        const xstd::XRect r = ref.toRect();
        if (row < r.x1 || row > r.x2 || col < r.y1 || col > r.y2)
            continue;
        if (!best || r.area() < bestArea) {
            best = &ref;
            bestArea = r.area();
        }
    }
    return best;
}

void XCellTableView::setTraceRefs(const std::vector<huge::XCellRangeRef>& refs)
{
    // Old and new marks share one repaint, so the old ones are taken before the assignment.
    xstd::XMergedRects rects = traceRefsRects();
    m_currentRef = nullptr;
    m_traceRefs = refs;
    rects.add(traceRefsRects());
    repaintRects(rects);
}

void XCellTableView::setCurrentRef(const huge::XCellRangeRef& ref, bool moveToFront)
{
    xstd::XMergedRects rects;
    rects.add(refRect(ref));
    // The reference highlighted until now loses its highlight on the screen too.
    if (m_currentRef)
        rects.add(refRect(*m_currentRef));
    // Stays null when no entry equals ref; the areas are repainted even so.
    m_currentRef = nullptr;
    for (huge::XCellRangeRef& r : m_traceRefs) {
        if (!(r == ref))
            continue;
        if (moveToFront) {
            // A swap, not a rotation: picking C in A, B, C gives C, B, A. Being first also lets it
            // win ties in refAt.
            std::swap(r, m_traceRefs.front());
            m_currentRef = &m_traceRefs.front();
        } else {
            m_currentRef = &r;
        }
        break;
    }
    repaintRects(rects);
}

xstd::XMergedRects XCellTableView::traceRefsRects() const
{
    xstd::XMergedRects rects;
    for (const huge::XCellRangeRef& ref : m_traceRefs)
        rects.add(refRect(ref), false);
    rects.normalize();
    return rects;
}

void XCellTableView::repaintTraceRefs()
{
    const xstd::XMergedRects rects = traceRefsRects();
    if (!rects.empty())
        repaintRects(rects);
}

bool XCellTableView::canInsertReference() const
{
    return m_cellEditor && m_cellEditor->canInsertReference();
}

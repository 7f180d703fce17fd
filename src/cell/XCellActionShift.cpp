#include "XCellActionShift.h"

#include <algorithm>

#include "XCell.h"
#include "XException.h"

namespace huge {

namespace {

const xstd::XOptions kWhole{CO_WHOLE};
const xstd::XOptions kCopy{CO_COPY};
const xstd::XOptions kTake{CO_TAKE};

xstd::XRect wholeRows(const XCellTable* table, int32_t row, int32_t count)
{
    return xstd::XRect(row, 0, static_cast<int32_t>(std::min<int64_t>(int64_t(row) + count - 1, INT32_MAX)),
                       table->mainRect().y2);
}

xstd::XRect wholeCols(const XCellTable* table, int32_t col, int32_t count)
{
    return xstd::XRect(0, col, table->mainRect().x2,
                       static_cast<int32_t>(std::min<int64_t>(int64_t(col) + count - 1, INT32_MAX)));
}

}  // namespace

XCellActionShift::XCellActionShift(XCellTable* table, const xstd::XRect& band, bool rows, bool insert, bool whole,
                                   const char* name)
    : XCellAction(table), m_band(band), m_rows(rows), m_insert(insert), m_whole(whole), m_name(name)
{
    if (!XCellRef::onSheet(band)) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                        .setMess("The rows or columns lie outside the table")
                        .setExtend("action", name)
                        .setExtend("rect", band.toString()));
    }
    // The moved cells are listed with the areas (calcRects): a move of most
    // references may be kept as a shift.
    m_savedRanges.allowShift();
    prepare();
}

XCellActionShift::~XCellActionShift() { clearCells(m_savedCells); }

template <class F>
void XCellActionShift::forEachRewriter(F&& f) const
{
    for (const XCellSavedRanges::Owner& o : m_savedRanges.owners()) {
        if (!f(o.row, o.col))
            return;
    }
    for (const auto& place : m_savedRanges.shifted()) {
        if (!f(place.first, place.second))
            return;
    }
}

void XCellActionShift::prepare_()
{
    const bool uncompiled = m_table->hasUncompiled();
    XCellAction::prepare_();
    if (uncompiled)
        prepare();
}

int32_t XCellActionShift::count() const { return m_rows ? m_band.x2 - m_band.x1 + 1 : m_band.y2 - m_band.y1 + 1; }

void XCellActionShift::prepare()
{
    const int32_t bound = m_rows ? XCellRef::kMaxRow : XCellRef::kMaxCol;
    // The moving area starts at the band (insertion) or just past it
    // (removal) and runs to the table's end: the cells lie inside the main
    // rectangle, but references may name any place beyond it, and they
    // follow the edit wherever cells were placed before.
    const int32_t from = m_insert ? (m_rows ? m_band.x1 : m_band.y1) : (m_rows ? m_band.x2 : m_band.y2) + 1;
    xstd::XRect moved = m_rows ? xstd::XRect(from, m_band.y1, bound, m_band.y2)
                               : xstd::XRect(m_band.x1, from, m_band.x2, bound);
    const int32_t last = m_insert ? insertionLast(moved) : removalLast(moved);
    if (last < from) {
        m_movedRect = m_destRect = xstd::XRect();
        return;
    }
    (m_rows ? moved.x2 : moved.y2) = last;
    m_movedRect = moved;
    const int32_t sign = m_insert ? 1 : -1;
    // The moving area of an insertion may reach the sheet's edge (a range
    // down to the last row): what it carries past the edge holds nothing.
    m_destRect = moved.translated(sign * stepRows(), sign * stepCols())
                     .intersected(xstd::XRect(0, 0, XCellRef::kMaxRow, XCellRef::kMaxCol));
    if (m_destRect.isInvalid())
        m_destRect = xstd::XRect();
}

int32_t XCellActionShift::insertionLast(const xstd::XRect& moved)
{
    const int32_t n = count();
    const int32_t from = m_rows ? moved.x1 : moved.y1;
    const int32_t bound = m_rows ? XCellRef::kMaxRow : XCellRef::kMaxCol;
    const xstd::XMergedRects area = refArea(moved);
    const xstd::XRect asked = area.boundingRect();
    const int32_t cellsLast = m_rows ? m_table->lastUsedRow(asked) : m_table->lastUsedCol(asked);
    // The references the insertion rewrites move with the area; one it
    // would carry past the edge keeps its end there or breaks (moveRanges).
    // Only a cell holding something (a text, a value or a style) refuses
    // the insertion, since it would leave the sheet.
    const XCellTable::MoveReach reach = m_table->moveReach(area, stepRows(), stepCols());
    const int64_t refsLast = m_rows ? reach.lastRow : reach.lastCol;
    const bool cellsMove = cellsLast >= from;
    if (cellsMove && int64_t(cellsLast) + n > bound) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                        .setMess(m_rows ? "Inserting would move cells past the last row"
                                        : "Inserting would move cells past the last column")
                        .setExtend("action", m_name)
                        .setExtend("rect", m_band.toString()));
    }
    // The main rectangle grows to hold the cells that move; references
    // beyond them need no room in it.
    const xstd::XRect main = m_table->mainRect();
    const int32_t mainLast = m_rows ? main.x2 : main.y2;
    if (cellsMove && int64_t(cellsLast) + n > mainLast) {
        // Grow to a multiple of 16 so that a run of insertions rebuilds the index rarely.
        const int32_t grown = static_cast<int32_t>(std::min<int64_t>((int64_t(cellsLast) + n + 15) / 16 * 16, bound));
        xstd::XRect r = main;
        (m_rows ? r.x2 : r.y2) = grown;
        m_table->setMainRect(r);
    }
    return static_cast<int32_t>(std::max<int64_t>(cellsLast, refsLast));
}

int32_t XCellActionShift::removalLast(const xstd::XRect& moved)
{
    // The last row (column) in use there, cells and references reaching in.
    // A removal asks from the band on: a range across the band that ends
    // past it shrinks with the rows (columns) it loses.
    xstd::XRect asked = moved;
    (m_rows ? asked.x1 : asked.y1) = m_rows ? m_band.x1 : m_band.y1;
    asked = refArea(asked).boundingRect();
    return asked.isInvalid() ? 0 : m_rows ? lastRow(asked) : lastCol(asked);
}

xstd::XMergedRects XCellActionShift::refArea(const xstd::XRect& rect) const
{
    if (rect.isInvalid())
        return xstd::XMergedRects();
    if (!m_whole)
        return xstd::XMergedRects({rect});
    return xstd::XMergedRects({m_rows ? xstd::XRect(rect.x1, 0, rect.x2, XCellRef::kMaxCol)
                                      : xstd::XRect(0, rect.y1, XCellRef::kMaxRow, rect.y2)});
}

xstd::XRect XCellActionShift::currentBand() const
{
    if (!m_whole)
        return m_band;
    return m_rows ? wholeRows(m_table, m_band.x1, count()) : wholeCols(m_table, m_band.y1, count());
}

XCellActionShift& XCellActionShift::do_()
{
    // Made again right after its undo, the edit gives back the values it
    // calculated the first time.
    XCellTable::KeptValues kept;
    const bool keptFresh = m_redoing && m_table->takeKept(this, kept);
    announceHeld(touchedAreas());
    m_refused = false;
    m_savedRanges.clear();
    clearCells(m_savedCells);
    m_reshapedBefore.clear();
    m_reshapedAfter.clear();
    m_applied = true;
    const int32_t dRow = stepRows(), dCol = stepCols();
    const xstd::XMergedRects band({m_band});
    std::vector<XCell*> reshaped;
    if (m_insert) {
        if (m_movedRect.isInvalid())
            return *this;
        noteArrivals(reshaped);
        m_table->moveRanges(refArea(m_movedRect), dRow, dCol, m_savedRanges, &reshaped);
        noteReshaped(reshaped);
        // The inserted positions keep the styles they had: the formatting of
        // the area repeats instead of moving away with the cells.
        XCellExtendMap styles;
        m_table->getExtends(styles, band, kCopy);
        if (m_destRect.isValid())
            m_table->moveCells(xstd::XMergedRects({m_destRect.translated(-dRow, -dCol)}), dRow, dCol, kWhole);
        m_table->setExtends(styles, band, kTake);
        clearExtends(styles);
    } else {
        m_table->getCells(m_savedCells, band, kTake);
        const xstd::XMergedRects removed = refArea(m_band);
        m_table->invalidateRanges(removed, m_savedRanges, &reshaped);
        m_table->shrinkRanges(removed.boundingRect(), m_rows, m_savedRanges, &reshaped);
        if (m_movedRect.isValid())
            m_table->moveRanges(refArea(m_movedRect), -dRow, -dCol, m_savedRanges, &reshaped);
        noteReshaped(reshaped);
        if (m_movedRect.isValid()) {
            m_table->moveCells(xstd::XMergedRects({m_movedRect}), -dRow, -dCol, kWhole);
        }
    }
    if (!m_whole)
        refuseCycle();
    if (keptFresh)
        giveBackInto(kept, keptPlaces(), m_changedRects);
    else
        recalcInto(m_changedRects, xstd::XUndoableActionType::done, true);
    return *this;
}

void XCellActionShift::revert()
{
    const int32_t sign = m_insert ? -1 : 1;
    if (m_destRect.isValid())
        m_table->moveCells(xstd::XMergedRects({m_destRect}), sign * stepRows(), sign * stepCols(), kWhole);
    // The lists first: a kept shift moves back what every registered cell
    // holds, and the removed cells come back as they were taken.
    m_table->restoreRanges(m_savedRanges, xstd::XMergedRects());
    if (!m_insert)
        m_table->restoreCells(m_savedCells, xstd::XMergedRects({m_band}), kTake);
}

xstd::XMergedRects XCellActionShift::changedAreas()
{
    // The cells that moved and the owners of rewritten references, where
    // they stand now: a cycle the edit closed runs through one of them.
    std::vector<std::pair<int32_t, int32_t>> places;
    forEachRewriter([&](int32_t row, int32_t col) {
        const uint64_t key = placeAfter(XCellRef::positionKey(row, col));
        places.emplace_back(XCellRef::keyRow(key), XCellRef::keyCol(key));
        return true;
    });
    xstd::XMergedRects out = XCellSavedRanges::joined(std::move(places));
    if (m_destRect.isValid())
        out = out.united(m_destRect);
    return out;
}

void XCellActionShift::refuseCycle()
{
    const xstd::XString path = cycleText(changedAreas());
    if (path.empty())
        return;
    // Nothing was recalculated yet, so putting the cells and lists back
    // restores the table exactly.
    revert();
    m_applied = false;
    refuse(cycleReport(path, m_name)
               .setExtend("rect", m_band.toString()));
}

XCellActionShift& XCellActionShift::undo_()
{
    if (!m_applied)
        return *this;  // a refused edit left nothing to undo
    m_applied = false;
    XCellTable::KeptValues kept;
    const bool keptFresh = m_table->takeKept(this, kept);
    announceHeld(touchedAreas());
    revert();
    if (keptFresh)
        giveBackInto(kept, keptPlaces(), m_changedRects);
    else
        recalcInto(m_changedRects, xstd::XUndoableActionType::undone, true);
    return *this;
}

xstd::XMergedRects XCellActionShift::keptPlaces() const
{
    // The kept cells are those the last step calculated (m_changedRects,
    // where that step left them). Moved between the two areas, they lie in
    // the moving and the destination areas; the others have not moved.
    xstd::XMergedRects out = m_changedRects;
    for (const xstd::XRect& r : {m_movedRect, m_destRect}) {
        if (r.isValid())
            out.add(r, false);
    }
    out.normalize();
    return out;
}

xstd::XMergedRects XCellActionShift::selectRects(xstd::XUndoableActionType)
{
    return xstd::XMergedRects({currentBand()});
}

xstd::XMergedRects XCellActionShift::updateRects(xstd::XUndoableActionType)
{
    xstd::XMergedRects out = m_changedRects;
    for (const xstd::XRect& r : {currentBand(), m_movedRect, m_destRect}) {
        if (r.isValid())
            out.add(r, false);
    }
    out.normalize();
    return out;
}

void XCellActionShift::noteArrivals(std::vector<XCell*>& reshaped) const
{
    // The moving area ends with the last cell or rewritten reference; the
    // cells land up to the step's size beyond it, in ranges that stay.
    // Asked before the references move: after it, those that moved whole
    // with the cells they name reach there too, and their owners keep
    // their values.
    xstd::XRect past = m_destRect;
    if (m_rows)
        past.x1 = std::max(past.x1, m_movedRect.x2 + 1);
    else
        past.y1 = std::max(past.y1, m_movedRect.y2 + 1);
    std::vector<XCellRange*> refs;
    m_table->rangesTouching(refArea(past), refs);
    for (const XCellRange* r : refs) {
        if (!r->ref.isBroken())
            reshaped.push_back(r->owner);
    }
}

void XCellActionShift::noteReshaped(const std::vector<XCell*>& owners)
{
    // Called before the cells move: the owners still stand where they were.
    for (const XCell* cell : owners) {
        const uint64_t key = XCellRef::positionKey(cell->row(), cell->col());
        m_reshapedBefore.push_back(key);
        m_reshapedAfter.push_back(placeAfter(key));
    }
}

uint64_t XCellActionShift::placeAfter(uint64_t key) const
{
    const int32_t row = XCellRef::keyRow(key), col = XCellRef::keyCol(key);
    if (!m_movedRect.contains(xstd::XRect(row, col, row, col)))
        return key;
    const int32_t sign = m_insert ? 1 : -1;
    return XCellRef::positionKey(row + sign * stepRows(), col + sign * stepCols());
}

xstd::XMergedRects XCellActionShift::calcRects(xstd::XUndoableActionType kind)
{
    // Listed one by one while they are few; an edit that leaves many cells
    // to calculate (random numbers everywhere, say) takes whole areas.
    constexpr size_t kMaxListed = 4096;
    const bool done = kind == xstd::XUndoableActionType::done;
    std::vector<uint64_t> keys = done ? m_reshapedAfter : m_reshapedBefore;
    auto note = [&](const XCell* cell) {
        if ((!cell->isSteady() || cell->isCodeRead()) && (cell->script() || cell->plainText()))
            keys.push_back(XCellRef::positionKey(cell->row(), cell->col()));
    };
    // Each cell once: the moved and destination areas overlap along most of
    // their length, and on a large page they hold a million cells.
    const xstd::XMergedRects areas = touchedAreas();
    for (const xstd::XRect& r : areas) {
        if (keys.size() <= kMaxListed)
            m_table->visitCells(r, note);
    }
    forEachRewriter([&](int32_t savedRow, int32_t savedCol) {
        if (keys.size() > kMaxListed)
            return false;
        const uint64_t saved = XCellRef::positionKey(savedRow, savedCol);
        const uint64_t key = done ? placeAfter(saved) : saved;
        const int32_t row = XCellRef::keyRow(key), col = XCellRef::keyCol(key);
        if (areas.contains(row, col))
            return true;  // looked at with the areas' cells
        if (const XCell* cell = m_table->getCell(row, col))
            note(cell);
        return true;
    });
    if (keys.size() > kMaxListed)
        return allTouched();
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    xstd::XMergedRects out;
    for (uint64_t key : keys) {
        const int32_t row = XCellRef::keyRow(key), col = XCellRef::keyCol(key);
        out.add(xstd::XRect(row, col, row, col), false);
    }
    out.normalize();
    return out;
}

xstd::XMergedRects XCellActionShift::touchedAreas() const
{
    xstd::XMergedRects out;
    for (const xstd::XRect& r : {currentBand(), m_movedRect, m_destRect}) {
        if (r.isValid())
            out.add(r, false);
    }
    out.normalize();
    return out;
}

xstd::XMergedRects XCellActionShift::allTouched() const
{
    // The owners of rewritten references, unless the band or the moved
    // areas hold them already (a large edit saves many lists there).
    xstd::XMergedRects out;
    for (const xstd::XRect& r : {m_band, m_movedRect, m_destRect}) {
        if (r.isValid())
            out.add(r, false);
    }
    const xstd::XMergedRects areas = out;
    forEachRewriter([&](int32_t row, int32_t col) {
        if (!areas.contains(row, col))
            out.add(xstd::XRect(row, col, row, col), false);
        return true;
    });
    out.normalize();
    return out;
}

XCellActionInsertRow::XCellActionInsertRow(XCellTable* table, int32_t row, int32_t count)
    : XCellActionShift(table, wholeRows(table, row, count), true, true, true, "insertRow")
{
}

XCellActionInsertCol::XCellActionInsertCol(XCellTable* table, int32_t col, int32_t count)
    : XCellActionShift(table, wholeCols(table, col, count), false, true, true, "insertCol")
{
}

XCellActionRemoveRow::XCellActionRemoveRow(XCellTable* table, int32_t row, int32_t count)
    : XCellActionShift(table, wholeRows(table, row, count), true, false, true, "removeRow")
{
}

XCellActionRemoveCol::XCellActionRemoveCol(XCellTable* table, int32_t col, int32_t count)
    : XCellActionShift(table, wholeCols(table, col, count), false, false, true, "removeCol")
{
}

XCellActionInsertRowRect::XCellActionInsertRowRect(XCellTable* table, const xstd::XRect& rect)
    : XCellActionShift(table, rect, true, true, false, "insertRowRect")
{
}

XCellActionInsertColRect::XCellActionInsertColRect(XCellTable* table, const xstd::XRect& rect)
    : XCellActionShift(table, rect, false, true, false, "insertColRect")
{
}

XCellActionRemoveRowRect::XCellActionRemoveRowRect(XCellTable* table, const xstd::XRect& rect)
    : XCellActionShift(table, rect, true, false, false, "removeRowRect")
{
}

XCellActionRemoveColRect::XCellActionRemoveColRect(XCellTable* table, const xstd::XRect& rect)
    : XCellActionShift(table, rect, false, false, false, "removeColRect")
{
}

}  // namespace huge

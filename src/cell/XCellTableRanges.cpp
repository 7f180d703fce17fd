// XCellTable: rewriting the references that other cells hold when the cells
// they name move, disappear or are transposed. The edits call these before
// they move the cells themselves, and give the saved lists back on undo
// with restoreRanges.

#include "XCellTable.h"

#include <algorithm>
#include <cassert>

#include "XCell.h"
#include "XCellRangeTree.h"

namespace huge {

namespace {

// The normalised set covers the whole rect: the parts it shares with the
// set's (disjoint) members add up to the rect's area.
bool covers(const xstd::XMergedRects& area, const xstd::XRect& rect)
{
    if (area.size() == 1)
        return area[0].contains(rect);  // the structure edits' one area: no sums
    int64_t shared = 0;
    for (const xstd::XRect& r : area) {
        const xstd::XRect part = r.intersected(rect);
        if (part.isValid())
            shared += part.area();
    }
    return shared == rect.area();
}

bool liveCellRef(const XCellRange* r) { return r->ref.isCellRef() && !r->ref.isBroken(); }

// The record with new corners; the "$" flags and kinds stay with their ends.
XCellRangeRef withCorners(const XCellRangeRef& ref, int32_t r0, int32_t c0, int32_t r1, int32_t c1)
{
    XCellRangeRef out = ref;
    out.from.setRaw(r0, c0);
    out.to.setRaw(r1, c1);
    return out;
}

// What a move of the area by (dRow, dCol) does to a live cell reference
// whose rectangle is b: a reference the area covers moves whole, "$" parts
// included; on a move along one axis an edge whose two corners lie in the
// area moves, as long as the range does not turn inside out.
enum class Rewrite { none, whole, top, left, right, bottom };

Rewrite rewriteOf(const xstd::XMergedRects& rects, int32_t dRow, int32_t dCol, const xstd::XRect& b)
{
    if (covers(rects, b))
        return Rewrite::whole;
    if (rects.contains(b.x1, b.y1)) {
        if (rects.contains(b.x1, b.y2) && dCol == 0 && int64_t(b.x1) + dRow <= b.x2)
            return Rewrite::top;
        if (rects.contains(b.x2, b.y1) && dRow == 0 && int64_t(b.y1) + dCol <= b.y2)
            return Rewrite::left;
        return Rewrite::none;
    }
    if (rects.contains(b.x2, b.y2)) {
        if (rects.contains(b.x1, b.y2) && dRow == 0 && int64_t(b.y2) + dCol >= b.y1)
            return Rewrite::right;
        if (rects.contains(b.x2, b.y1) && dCol == 0 && int64_t(b.x2) + dRow >= b.x1)
            return Rewrite::bottom;
    }
    return Rewrite::none;
}

// Where a rewrite puts the corners of b, in 64 bits: an insertion may carry
// them past the sheet's last row or column.
struct Corners
{
    int64_t r0, c0, r1, c1;
};

Corners movedCorners(const xstd::XRect& b, Rewrite how, int32_t dRow, int32_t dCol)
{
    Corners c{b.x1, b.y1, b.x2, b.y2};
    switch (how) {
    case Rewrite::whole: c = {c.r0 + dRow, c.c0 + dCol, c.r1 + dRow, c.c1 + dCol}; break;
    case Rewrite::top: c.r0 += dRow; break;
    case Rewrite::left: c.c0 += dCol; break;
    case Rewrite::right: c.c1 += dCol; break;
    case Rewrite::bottom: c.r1 += dRow; break;
    case Rewrite::none: break;
    }
    return c;
}

// An insertion pushes the far end of a range past the sheet's edge only
// over places that hold nothing (it refuses to push a stored cell off), so
// the range keeps its end on the edge: a range down to the last row is how
// a user writes "the rest of the column", and it stays that. A reference
// whose first corner goes past names no cell of the sheet any more and
// breaks, as one whose cells are removed does. Answers false for that.
bool keepOnSheet(Corners& c)
{
    if (c.r0 > XCellRef::kMaxRow || c.c0 > XCellRef::kMaxCol)
        return false;
    c.r1 = std::min<int64_t>(c.r1, XCellRef::kMaxRow);
    c.c1 = std::min<int64_t>(c.c1, XCellRef::kMaxCol);
    return true;
}

}  // namespace

template <class F>
void XCellTable::visitTouching(const xstd::XMergedRects& rects, F&& f) const
{
    bool past = false;
    for (const xstd::XRect& rect : rects) {
        const xstd::XRect part = clipped(rect);
        if (part.isValid() && !m_rangeTree->root()->visitRanges(part, f))
            return;
        past = past || (rect.isValid() && !m_mainRect.contains(rect));
    }
    // Only an area reaching past the main rectangle can touch a far
    // reference where the index does not hold it.
    if (!past)
        return;
    for (XCellRange* r : m_far) {
        const xstd::XRect b = r->ref.toRect();
        if (std::any_of(rects.begin(), rects.end(), [&b](const xstd::XRect& rect) { return rect.intersects(b); }) &&
            !visitGoesOn(f, b, r))
            return;
    }
}

void XCellTable::rangesTouching(const xstd::XMergedRects& rects, std::vector<XCellRange*>& out) const
{
    visitTouching(rects, [&out](const xstd::XRect&, XCellRange* r) { out.push_back(r); });
}

int32_t XCellTable::lastRefEnd(const xstd::XRect& rect, bool rows) const
{
    // The index keeps each reference's rectangle beside it: only one that
    // ends past the answer so far is read. On a large page most are not,
    // and reading each would cost a miss of the cache.
    int32_t last = -1;
    visitTouching(xstd::XMergedRects({rect}), [&](const xstd::XRect& b, XCellRange* r) {
        const int32_t end = rows ? b.x2 : b.y2;
        assert((rows ? r->ref.to.row() : r->ref.to.col()) <= end);
        if (end > last)
            last = std::max<int32_t>(last, rows ? r->ref.to.row() : r->ref.to.col());
    });
    return last;
}

std::vector<XCellRange*> XCellTable::touchingRanges(const xstd::XMergedRects& rects) const
{
    std::vector<XCellRange*> found;
    rangesTouching(rects, found);
    // A reference touching several rects, or stored in several nodes, is
    // treated once; they come by their owners' positions, row by row, so
    // that the lists saved for undo come in their order.
    std::vector<std::pair<uint64_t, XCellRange*>> keyed;
    keyed.reserve(found.size());
    for (XCellRange* r : found)
        keyed.emplace_back((uint64_t(uint32_t(r->owner->row())) << 16) | uint16_t(r->owner->col()), r);
    std::sort(keyed.begin(), keyed.end());
    keyed.erase(std::unique(keyed.begin(), keyed.end()), keyed.end());
    found.clear();
    for (const auto& k : keyed)
        found.push_back(k.second);
    return found;
}

bool XCellTable::touchesArea(const xstd::XRect& b, const xstd::XMergedRects& rects) const
{
    // As rangesTouching finds it: its part inside the main rectangle in the
    // index, the rest among the far references when an area reaches past.
    const xstd::XRect part = b.intersected(m_mainRect);
    bool past = false;
    for (const xstd::XRect& rect : rects) {
        if (part.isValid() && clipped(rect).intersects(part))
            return true;
        past = past || (rect.isValid() && !m_mainRect.contains(rect));
    }
    return past && reachesPast(b) &&
           std::any_of(rects.begin(), rects.end(), [&b](const xstd::XRect& rect) { return rect.intersects(b); });
}

void XCellTable::replaceRange(XCellRange* range, const XCellRangeRef& ref)
{
    indexRange(*range, false);
    range->ref = ref;
    indexRange(*range, true);
}

bool XCellTable::worthReindexing(size_t changed) const
{
    // Building inserts every reference once; moving one costs a removal
    // and an insertion, each dearer than a plain insertion.
    return changed >= 1024 && changed * 3 >= m_indexed;
}

void XCellTable::replaceRanges(const std::vector<std::pair<XCellRange*, XCellRangeRef>>& changes)
{
    if (!worthReindexing(changes.size())) {
        for (const auto& change : changes)
            replaceRange(change.first, change.second);
        return;
    }
    for (const auto& change : changes)
        change.first->ref = change.second;
    resetRangeTree(m_mainRect, m_baseSize);
}

void XCellTable::moveRanges(const xstd::XMergedRects& rects, int32_t dRow, int32_t dCol, XCellSavedRanges& saved,
                            std::vector<XCell*>* reshaped)
{
    if (dRow == 0 && dCol == 0)
        return;
    // What a live cell reference r becomes: it stays, takes the record
    // next (shifts: moved whole by the step, its corners only changed), or
    // is pushed off the sheet whole and breaks in place (its rectangle, and
    // so its place in the index, stays).
    enum class Fate { stays, moves, shifts, breaks };
    auto rewrite = [&](const XCellRange* r, XCellRangeRef& next) {
        const xstd::XRect b = r->ref.toRect();
        const Rewrite how = rewriteOf(rects, dRow, dCol, b);
        if (how == Rewrite::none) {
            if (reshaped)
                reshaped->push_back(r->owner);  // its cells move under it
            return Fate::stays;
        }
        // An edge moves whatever its "$" marks say: the cells it names
        // moved, and a range keeps covering the cells the user chose.
        const Corners moved = movedCorners(b, how, dRow, dCol);
        Corners kept = moved;
        const bool onSheet = keepOnSheet(kept);
        const bool cut = kept.r1 != moved.r1 || kept.c1 != moved.c1;
        if (reshaped && (how != Rewrite::whole || !onSheet || cut))
            reshaped->push_back(r->owner);  // stretched, cut at the edge or broken
        if (!onSheet)
            return Fate::breaks;
        next = withCorners(r->ref, static_cast<int32_t>(kept.r0), static_cast<int32_t>(kept.c0),
                           static_cast<int32_t>(kept.r1), static_cast<int32_t>(kept.c1));
        // Moving the corners back gives the record back only when its ends
        // were its corners already.
        const bool ordered = r->ref.from.row() == b.x1 && r->ref.from.col() == b.y1 && r->ref.to.row() == b.x2 &&
                             r->ref.to.col() == b.y2;
        return how == Rewrite::whole && !cut && ordered ? Fate::shifts : Fate::moves;
    };
    // Counted without reading the references, up to as many as make a
    // rebuild worth it.
    size_t touching = 0;
    visitTouching(rects, [this, &touching](const xstd::XRect&, XCellRange*) { return !worthReindexing(++touching); });
    if (worthReindexing(touching)) {
        // Most of the index moves (a row inserted above every formula): the
        // lists are read cell by cell in position order and rewritten in
        // place as the index is built again. Finding each reference through
        // the index and sorting them by owner would cost more than the
        // rewriting.
        const bool shifting = saved.canShift();
        XCellSavedRanges::Shift shift;
        if (shifting) {
            shift.dest = rects.translated(dRow, dCol).intersected(xstd::XRect(0, 0, XCellRef::kMaxRow, XCellRef::kMaxCol));
            shift.dRow = dRow;
            shift.dCol = dCol;
            saved.setShift(shift);
        } else {
            saved.reserve(m_depends.size(), m_indexed);
        }
        struct Step
        {
            XCellRange* range;
            Fate fate;
            XCellRangeRef next;
        };
        std::vector<Step> steps;
        rebuildIndex([&](XCell* cell) {
            // The fates first: the list is saved before its first record
            // changes, and whether it must be depends on all of them.
            steps.clear();
            bool keep = false;
            for (XCellRange& r : *cell->ranges()) {
                if (!liveCellRef(&r))
                    continue;
                const xstd::XRect b = r.ref.toRect();
                Step step{&r, Fate::stays, XCellRangeRef()};
                if (touchesArea(b, rects))
                    step.fate = rewrite(&r, step.next);
                if (step.fate == Fate::stays) {
                    // Lying where the shift put references, the undo would
                    // move it back: its list is given back instead.
                    keep = keep || (shifting && covers(shift.dest, b));
                    continue;
                }
                assert(step.fate != Fate::shifts || !shifting || covers(shift.dest, step.next.toRect()));
                keep = keep || !shifting || step.fate != Fate::shifts;
                steps.push_back(step);
            }
            if (keep)
                saved.save(cell);
            else if (!steps.empty() && !rects.contains(cell->row(), cell->col()))
                saved.noteShifted(cell->row(), cell->col());
            for (const Step& step : steps) {
                if (step.fate == Fate::breaks)
                    step.range->ref.addRefError(true);
                else
                    step.range->ref = step.next;
            }
        });
        return;
    }
    std::vector<std::pair<XCellRange*, XCellRangeRef>> changes;
    for (XCellRange* r : touchingRanges(rects)) {
        XCellRangeRef next;
        if (!liveCellRef(r))
            continue;
        const Fate fate = rewrite(r, next);
        if (fate == Fate::stays)
            continue;
        saved.save(r->owner);
        if (fate == Fate::breaks)
            r->ref.addRefError(true);
        else
            changes.emplace_back(r, next);
    }
    replaceRanges(changes);
}

void XCellTable::unshiftRanges(const XCellSavedRanges& saved)
{
    const XCellSavedRanges::Shift& shift = *saved.shift();
    const std::vector<XCellSavedRanges::Owner>& owners = saved.owners();
    auto listed = [&owners, this](const XCell* cell) {
        const XCellSavedRanges::Owner at{cell->row(), cell->col(), 0, 0, 0};
        auto it = std::lower_bound(owners.begin(), owners.end(), at, [](const auto& a, const auto& b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        return it != owners.end() && it->row == at.row && it->col == at.col &&
               getCell(cell->row(), cell->col()) == cell;
    };
    // The lists saved have their records back already; every other list
    // is moved back as the index is built again.
    rebuildIndex([&](XCell* cell) {
        if (!owners.empty() && listed(cell))
            return;
        for (XCellRange& r : *cell->ranges()) {
            if (!liveCellRef(&r))
                continue;
            const xstd::XRect b = r.ref.toRect();
            if (covers(shift.dest, b))
                r.ref = withCorners(r.ref, b.x1 - shift.dRow, b.y1 - shift.dCol, b.x2 - shift.dRow, b.y2 - shift.dCol);
        }
    });
}

XCellTable::MoveReach XCellTable::moveReach(const xstd::XMergedRects& rects, int32_t dRow, int32_t dCol) const
{
    MoveReach reach;
    if (dRow == 0 && dCol == 0)
        return reach;
    // Repeats change no maximum: the references need not be sorted. Only
    // one whose rectangle (kept beside it in the index) would raise the
    // answer is read, to see whether it is live: on a large page most are
    // not, and reading each would cost a miss of the cache.
    visitTouching(rects, [&](const xstd::XRect& b, XCellRange* r) {
        if (b.x2 <= reach.lastRow && b.y2 <= reach.lastCol)
            return;
        if (rewriteOf(rects, dRow, dCol, b) == Rewrite::none || !liveCellRef(r))
            return;
        reach.lastRow = std::max<int64_t>(reach.lastRow, b.x2);
        reach.lastCol = std::max<int64_t>(reach.lastCol, b.y2);
    });
    return reach;
}

void XCellTable::invalidateRanges(const xstd::XMergedRects& removed, XCellSavedRanges& saved,
                                  std::vector<XCell*>* reshaped)
{
    for (XCellRange* r : touchingRanges(removed)) {
        if (!r->ref.isCellRef())
            continue;
        if (reshaped)
            reshaped->push_back(r->owner);  // it names removed cells, wholly or in part
        if (!covers(removed, r->ref.toRect()))
            continue;
        // The entry keeps its place in the index: its rectangle stays.
        saved.save(r->owner);
        r->ref.addRefError(true);
    }
}

void XCellTable::transposeRanges(const xstd::XRect& rect, XCellSavedRanges& saved)
{
    for (XCellRange* r : touchingRanges(xstd::XMergedRects({rect}))) {
        if (!liveCellRef(r) || !rect.contains(r->ref.toRect()))
            continue;
        saved.save(r->owner);
        replaceRange(r, r->ref.transposed(rect.x1, rect.y1));
    }
}

void XCellTable::shrinkRanges(const xstd::XRect& removed, bool rows, XCellSavedRanges& saved,
                              std::vector<XCell*>* reshaped)
{
    // Work along rows; a column removal reads every rect transposed.
    auto flip = [rows](const xstd::XRect& x) { return rows ? x : xstd::XRect(x.y1, x.x1, x.y2, x.x2); };
    const xstd::XRect band = flip(removed);
    for (XCellRange* r : touchingRanges(xstd::XMergedRects({removed}))) {
        if (!liveCellRef(r))
            continue;
        if (reshaped)
            reshaped->push_back(r->owner);
        const xstd::XRect b = flip(r->ref.toRect());
        if (b.y1 < band.y1 || b.y2 > band.y2)
            continue;  // reaches beyond the band: nothing it names moves as one
        const bool topGoes = band.x1 <= b.x1 && b.x1 <= band.x2;
        const bool bottomGoes = band.x1 <= b.x2 && b.x2 <= band.x2;
        if (topGoes == bottomGoes)
            continue;  // untouched ends, or wholly removed (left to invalidateRanges)
        xstd::XRect next = b;
        if (topGoes)
            next.x1 = band.x2 + 1;
        else
            next.x2 = band.x1 - 1;
        next = flip(next);
        saved.save(r->owner);
        replaceRange(r, withCorners(r->ref, next.x1, next.y1, next.x2, next.y2));
    }
}

}  // namespace huge

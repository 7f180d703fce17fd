/*
 * Queries and moves a formula's references as one list. The geometric queries turn each cell
 * reference into a rectangle. cells() and createCells() both start from rects() and reach the
 * table through the first element, so a list must hold references of one table. offset() changes
 * the elements in place, while offsetted() works on a copy. The two pools here supply the list
 * records and the arrays of one element.
 */
#include "XCellRanges.h"

#include <cassert>

#include "XBlockPool.h"
#include "XCellTable.h"

namespace huge {

namespace {

// Every table's reference lists (the engine runs on the user interface's
// thread).
xstd::XBlockPool listPool(sizeof(XCellRanges), size_t(1) << 16);
xstd::XBlockPool oneRangePool(sizeof(XCellRange), size_t(1) << 17);

}  // namespace

void* allocateOneRange() { return oneRangePool.allocate(); }

// Takes only blocks from allocateOneRange(). XCellRangeAllocator keeps the pairing by making the
// same n == 1 test when it allocates and when it frees.
void releaseOneRange(void* block) noexcept { oneRangePool.release(block); }

void* XCellRanges::operator new(size_t size)
{
    // The pool hands out blocks of a single size, so the request, rounded up to a multiple of 8
    // (33 would become 40), must match it exactly.
    assert((size + 7) / 8 * 8 == listPool.blockSize());
    (void)size;
    return listPool.allocate();
}

void XCellRanges::operator delete(void* list) noexcept { listPool.release(list); }

bool XCellRanges::hasCellRefs() const
{
    for (const XCellRange& r : list) {
        if (r.ref.isCellRef())
            return true;
    }
    return false;
}

bool XCellRanges::isValid() const
{
    for (const XCellRange& r : list) {
        if (r.ref.isBroken())
            return false;
    }
    return true;
}

std::vector<XCellRangeRef> XCellRanges::rangeRefs() const
{
    std::vector<XCellRangeRef> out;
    out.reserve(list.size());
    for (const XCellRange& r : list)
        out.push_back(r.ref);
    return out;
}

XCellRange* XCellRanges::find(uint32_t id)
{
    return const_cast<XCellRange*>(static_cast<const XCellRanges*>(this)->find(id));
}

const XCellRange* XCellRanges::find(uint32_t id) const { return find(list, id); }

const XCellRange* XCellRanges::find(const XCellRangeList& list, uint32_t id)
{
    // Lists are built in id order from 0, so the entry usually sits at its id.
    if (id < list.size() && list[id].ref.id == id)
        return &list[id];
    // Reached when ids and indexes differ: in a list with ids 0 and 2, id 2 sits at index 1, and
    // the shortcut fails because 2 is not below the size.
    for (const XCellRange& r : list) {
        if (r.ref.id == id)
            return &r;
    }
    return nullptr;
}

bool XCellRanges::contains(int32_t row, int32_t col) const
{
    for (const XCellRange& r : list) {
        if (r.ref.isCellRef() && r.ref.contains(row, col))
            return true;
    }
    return false;
}

bool XCellRanges::intersects(const xstd::XRect& rect) const
{
    for (const XCellRange& r : list) {
        if (r.ref.isCellRef() && r.ref.toRect().intersects(rect))
            return true;
    }
    return false;
}

std::vector<xstd::XRect> XCellRanges::rectList() const
{
    std::vector<xstd::XRect> out;
    for (const XCellRange& r : list) {
        const xstd::XRect rect = r.ref.toRect();
        if (r.ref.isCellRef() && rect.isValid())
            out.push_back(rect);
    }
    return out;
}

xstd::XMergedRects XCellRanges::rects(bool withBroken) const
{
    xstd::XMergedRects out;
    for (const XCellRange& r : list) {
        const xstd::XRect rect = r.ref.toRect();
        // Broken references are dropped before merging, because a merged rectangle no longer tells
        // which reference it came from.
        if (r.ref.isCellRef() && rect.isValid() && (withBroken || !r.ref.isBroken()))
            out.add(rect, false);
    }
    out.normalize();
    return out;
}

std::vector<XCell*> XCellRanges::cells(bool withBroken) const
{
    std::vector<XCell*> out;
    if (list.empty() || !list.front().table)
        return out;
    list.front().table->collectCells(out, rects(withBroken));
    return out;
}

std::vector<XCell*> XCellRanges::createCells(bool withBroken) const
{
    std::vector<XCell*> out;
    if (list.empty() || !list.front().table)
        return out;
    for (const xstd::XRect& rect : rects(withBroken)) {
        // A temporary range without an owner lends its createCells() to each merged rectangle. In
        // these rectangles x is the row and y the column, so (x1, y1) is the first corner.
        XCellRange whole(list.front().table, nullptr, XCellRangeRef());
        whole.ref.from = XCellRef(rect.x1, rect.y1);
        whole.ref.to = XCellRef(rect.x2, rect.y2);
        const std::vector<XCell*> part = whole.createCells();
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// For example, A1:$B$2 moved down 3 rows without force has its corners at A4 and $B$2; settling
// makes it span rows 2 to 4.
XCellRanges& XCellRanges::offset(int32_t dRow, int32_t dCol, bool force)
{
    // A formula copied so far that a reference leaves the table refers to
    // nothing: the reference is lost, instead of naming a position no edit
    // or walk can follow. One whose relative corner passed its "$" corner
    // spans the rectangle between them.
    for (XCellRange& r : list)
        r.ref.offset(dRow, dCol, force).settle();
    return *this;
}

XCellRanges XCellRanges::offsetted(int32_t dRow, int32_t dCol, bool force) const
{
    XCellRanges copy(*this);
    // The flag is reset because a new list starts with 0, whatever the source held.
    copy.flag = 0;
    return copy.offset(dRow, dCol, force);
}

XCellRanges& XCellRanges::setOwner(XCell* owner)
{
    for (XCellRange& r : list)
        r.owner = owner;
    return *this;
}

}  // namespace huge

#pragma once
// huge::XCellRanges: the reference list of one cell, one bound reference
// per reference of its script in id order.
//
// The range index holds pointers to the elements, so the vector is never
// resized while they are indexed: the table takes a cell's references out
// of the index before it changes or replaces the list.

#include <cstdint>
#include <vector>

#include "XCellRange.h"
#include "XRect.h"

namespace huge {

class XCellRanges
{
public:
    std::vector<XCellRange> list;
    uint8_t flag = 0;  // kept for the stored forms; every list has 0

    XCellRanges() = default;

    size_t size() const { return list.size(); }
    bool empty() const { return list.empty(); }
    std::vector<XCellRange>::iterator begin() { return list.begin(); }
    std::vector<XCellRange>::iterator end() { return list.end(); }
    std::vector<XCellRange>::const_iterator begin() const { return list.begin(); }
    std::vector<XCellRange>::const_iterator end() const { return list.end(); }

    bool hasCellRefs() const;
    // No reference is broken.
    bool isValid() const;
    std::vector<XCellRangeRef> rangeRefs() const;
    // The first element with that id, or null.
    XCellRange* find(uint32_t id);
    const XCellRange* find(uint32_t id) const;
    // The same in any list of bound references.
    static const XCellRange* find(const std::vector<XCellRange>& list, uint32_t id);
    // A cell reference contains the position / meets the rectangle.
    bool contains(int32_t row, int32_t col) const;
    bool intersects(const xstd::XRect& rect) const;
    // Rectangles of the cell references in list order, empty ones left out.
    std::vector<xstd::XRect> rectList() const;
    // The same (broken ones only with withBroken), normalised once.
    xstd::XMergedRects rects(bool withBroken) const;
    // Stored cells of rects(withBroken), rectangle by rectangle, row by row.
    std::vector<XCell*> cells(bool withBroken) const;
    // The same positions, cells created when missing.
    std::vector<XCell*> createCells(bool withBroken) const;

    // Moves every reference and settles it (XCellRangeRef::settle): a cell
    // reference that leaves the table's bounds is lost (it prints "#REF#"),
    // one turned inside out spans its corners' rectangle.
    XCellRanges& offset(int32_t dRow, int32_t dCol, bool force);
    XCellRanges offsetted(int32_t dRow, int32_t dCol, bool force) const;
    XCellRanges& setOwner(XCell* owner);
};

}  // namespace huge

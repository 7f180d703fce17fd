#pragma once
// huge::XCellRanges: the reference list of one cell, one bound reference
// per reference of its script in id order.
//
// The range index holds pointers to the elements, so the vector is never
// resized while they are indexed: the table takes a cell's references out
// of the index before it changes or replaces the list.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "XCellRange.h"
#include "XRect.h"

namespace huge {

// Blocks for a list of one reference, which most formulas have; see
// XCellRangeAllocator.
void* allocateOneRange();
void releaseOneRange(void* block) noexcept;

// A list's storage: a list of one reference takes a block of a pool of its
// own, so that the lists of a page lie together in the order they were made
// (as the cells and their list records do); longer ones come from the heap.
template <class T>
class XCellRangeAllocator
{
public:
    typedef T value_type;
    XCellRangeAllocator() noexcept = default;
    template <class U>
    XCellRangeAllocator(const XCellRangeAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        if (n == 1 && std::is_same<T, XCellRange>::value)
            return static_cast<T*>(allocateOneRange());
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (n == 1 && std::is_same<T, XCellRange>::value)
            releaseOneRange(p);
        else
            std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const XCellRangeAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const XCellRangeAllocator<U>&) const noexcept
    {
        return false;
    }
};

typedef std::vector<XCellRange, XCellRangeAllocator<XCellRange>> XCellRangeList;

class XCellRanges final
{
public:
    XCellRangeList list;
    uint8_t flag = 0;  // kept for the stored forms; every list has 0

    XCellRanges() = default;
    // From a pool of their own, as the cells are: a page's lists lie
    // together, in the order they were made.
    static void* operator new(size_t size);
    static void operator delete(void* list) noexcept;

    size_t size() const { return list.size(); }
    bool empty() const { return list.empty(); }
    XCellRangeList::iterator begin() { return list.begin(); }
    XCellRangeList::iterator end() { return list.end(); }
    XCellRangeList::const_iterator begin() const { return list.begin(); }
    XCellRangeList::const_iterator end() const { return list.end(); }

    bool hasCellRefs() const;
    // No reference is broken.
    bool isValid() const;
    std::vector<XCellRangeRef> rangeRefs() const;
    // The first element with that id, or null.
    XCellRange* find(uint32_t id);
    const XCellRange* find(uint32_t id) const;
    // The same in any list of bound references.
    static const XCellRange* find(const XCellRangeList& list, uint32_t id);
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

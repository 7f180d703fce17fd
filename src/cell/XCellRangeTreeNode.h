#pragma once
// huge::XCellRangeTreeNode: one node of the range index's quadtree.
//
// A node covers a rectangle of cells and splits it at (midRow, midCol) into
// four quadrants (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right),
// each a child node made when a reference is first stored below it. A node
// is a leaf when its row count or its column count is at most the base
// size. A reference is stored, clipped, in every node its rectangle covers
// exactly and in the leaves along its edges.
//
// Each node keeps its references in a set that stays a short vector while
// it is small and becomes a hash set when it grows, so that storing and
// removing a reference is O(1) even in a node that 100,000 formulas name.
// The node owns its children, never the references.

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "XRect.h"

namespace huge {

class XCellRange;

class XCellRangeTreeNode
{
public:
    XCellRangeTreeNode(const xstd::XRect& rect, int32_t baseSize);
    XCellRangeTreeNode(const XCellRangeTreeNode&) = delete;
    XCellRangeTreeNode& operator=(const XCellRangeTreeNode&) = delete;
    virtual ~XCellRangeTreeNode();

    const xstd::XRect& rect() const { return m_rect; }
    int32_t midRow() const { return m_midRow; }
    int32_t midCol() const { return m_midCol; }
    int32_t baseSize() const { return m_baseSize; }
    bool isLeaf() const { return m_isLeaf; }

    // Stores the reference for the part of `rect` inside the node.
    void insert(const xstd::XRect& rect, XCellRange* range);
    // Takes it out again; `rect` must be the rectangle it was inserted with.
    // Children that become empty are deleted.
    void remove(const xstd::XRect& rect, XCellRange* range);
    // Appends the references touching `rect` (some may repeat: a reference
    // is stored in several nodes). No bound check.
    void getRanges(const xstd::XRect& rect, std::vector<XCellRange*>& out) const;
    // Appends the references holding the cell.
    void getRanges(int32_t row, int32_t col, std::vector<XCellRange*>& out) const;
    // This node's references, then the children's, depth first.
    void collectAll(std::vector<XCellRange*>& out) const;

    // The quadrant's rectangle and child (made first when missing and asked).
    xstd::XRect quadrant(int q) const;
    XCellRangeTreeNode* child(int q, bool create);
    const XCellRangeTreeNode* child(int q) const { return m_children[q].get(); }

    bool isEmpty() const;
    // The references stored at this node itself.
    size_t rangeCount() const;
    bool holds(const XCellRange* range) const;

private:
    // Linear scans below this many entries, a hash set from there on.
    static constexpr size_t kSmall = 16;

    bool add(XCellRange* range);
    void erase(XCellRange* range);
    template <class F>
    void eachRange(F&& f) const;

    xstd::XRect m_rect;
    int32_t m_midRow;
    int32_t m_midCol;
    int32_t m_baseSize;
    bool m_isLeaf;
    std::vector<XCellRange*> m_small;
    std::unique_ptr<std::unordered_set<XCellRange*>> m_large;
    std::unique_ptr<XCellRangeTreeNode> m_children[4];
};

}  // namespace huge

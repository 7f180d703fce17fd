#pragma once
// huge::XCellRangeTree: the range index of one table.
//
// A region quadtree over the table's main rectangle that holds non-owning
// pointers to the cell references (XCellRange entries of the cells' lists)
// under the rectangles they cover, so that the references touching a
// rectangle are found without looking at every cell. The table keeps a
// reference's rectangle unchanged while the reference is indexed, and takes
// it out before the list that holds it changes.
//
// The tree's own queries check that the rectangle lies inside the root; the
// table inserts and removes through the root node, so the parts of a
// reference outside the main rectangle are dropped silently.

#include <cstdint>
#include <memory>
#include <vector>

#include "XCellRangeTreeNode.h"
#include "XRect.h"

namespace huge {

class XCell;

class XCellRangeTree
{
public:
    // A null rectangle fails with a "cellRangeTree" report.
    XCellRangeTree(const xstd::XRect& rect, int32_t baseSize);
    XCellRangeTree(const XCellRangeTree&) = delete;
    XCellRangeTree& operator=(const XCellRangeTree&) = delete;
    ~XCellRangeTree();

    XCellRangeTreeNode* root() const { return m_root.get(); }
    const xstd::XRect& rect() const { return m_root->rect(); }
    int32_t baseSize() const { return m_root->baseSize(); }

    // The references touching the rectangle (with repeats), appended; the
    // count appended. A rectangle not inside the root fails with the report
    // "Rect is out of bound".
    int getRanges(const xstd::XRect& rect, std::vector<XCellRange*>& out) const;
    std::vector<XCellRange*> getRanges(const xstd::XRect& rect) const;
    int getRanges(int32_t row, int32_t col, std::vector<XCellRange*>& out) const;
    std::vector<XCellRange*> getRanges(int32_t row, int32_t col) const;
    int getAllRanges(std::vector<XCellRange*>& out) const;
    std::vector<XCellRange*> getAllRanges() const;

    // Building the index again over the same rectangle: clearRanges() keeps
    // the nodes, insertNew() stores each reference (one the index holds
    // nowhere) as insert() would, and prune() drops the nodes left empty,
    // so that the tree ends as a fresh one holding the same references.
    // `hint` is the caller's cursor, null at first: references of
    // neighbouring cells go to the leaf of the last one without a descent.
    void clearRanges() { m_root->clearRanges(); }
    void insertNew(const xstd::XRect& rect, XCellRange* range, XCellRangeTreeNode*& hint);
    void prune() { m_root->prune(); }
    // The owner cells of the references in order, broken ones only when asked.
    void ownerCells(std::vector<XCell*>& out, const std::vector<XCellRange*>& ranges, bool withBroken) const;
    std::vector<XCell*> ownerCellSet(const std::vector<XCellRange*>& ranges) const;

private:
    void checkInside(const xstd::XRect& rect) const;

    std::unique_ptr<XCellRangeTreeNode> m_root;
};

}  // namespace huge

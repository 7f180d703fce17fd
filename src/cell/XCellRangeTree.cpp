/*
 * Puts a checked front on the root node of a quadtree of cell references. Queries for a rectangle
 * or a cell check it against the root's bounds, then append what the root finds to the caller's
 * vector; the overloads that return a vector go through the appending ones. Rebuilding skips that
 * check and uses a node pointer held by the caller to save descents. A reference stored in several
 * nodes can come back more than once.
 */
#include "XCellRangeTree.h"

#include "XCellRange.h"
#include "XException.h"

namespace huge {

XCellRangeTree::XCellRangeTree(const xstd::XRect& rect, int32_t baseSize)
{
    if (rect.isInvalid()) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "cellRangeTree")
                        .setMess("XCellRangeTree root node can't not be a null Rect")
                        .setExtend("rect", rect.toString()));
    }
    m_root.reset(new XCellRangeTreeNode(rect, baseSize));
}

XCellRangeTree::~XCellRangeTree() = default;

void XCellRangeTree::checkInside(const xstd::XRect& rect) const
{
    if (!rect.isValid() || !m_root->rect().contains(rect)) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "cellRangeTree")
                        .setMess("Rect is out of bound")
                        .setExtend("nodeRect", m_root->rect().toString())
                        .setExtend("rect", rect.toString()));
    }
}

// A one-cell rectangle must lie inside the root, since cellNode() picks quadrants by the midlines
// alone. The hint is usable while its node exists, so it has to go back to null after prune(),
// which may delete that node. A larger rectangle leaves the hint as it was.
void XCellRangeTree::insertNew(const xstd::XRect& rect, XCellRange* range, XCellRangeTreeNode*& hint)
{
    if (rect.x1 != rect.x2 || rect.y1 != rect.y2) {
        m_root->insertNew(rect, range);
        return;
    }
    // The leaf holding a cell is the one insert() reaches: the path down to
    // it goes through the nodes containing the cell.
    if (!hint || !hint->rect().contains(rect))
        hint = m_root->cellNode(rect.x1, rect.y1);
    hint->addNew(range);
}

int XCellRangeTree::getRanges(const xstd::XRect& rect, std::vector<XCellRange*>& out) const
{
    checkInside(rect);
    const size_t before = out.size();
    m_root->getRanges(rect, out);
    return static_cast<int>(out.size() - before);
}

std::vector<XCellRange*> XCellRangeTree::getRanges(const xstd::XRect& rect) const
{
    std::vector<XCellRange*> out;
    getRanges(rect, out);
    return out;
}

int XCellRangeTree::getRanges(int32_t row, int32_t col, std::vector<XCellRange*>& out) const
{
    const xstd::XRect& r = m_root->rect();
    // Bounds are inclusive, with rows along x and columns along y.
    if (row < r.x1 || row > r.x2 || col < r.y1 || col > r.y2) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "cellRangeTree")
                        .setMess("Rect is out of bound")
                        .setExtend("nodeRect", r.toString())
                        .setExtend("row", row)
                        .setExtend("col", col));
    }
    const size_t before = out.size();
    m_root->getRanges(row, col, out);
    return static_cast<int>(out.size() - before);
}

std::vector<XCellRange*> XCellRangeTree::getRanges(int32_t row, int32_t col) const
{
    std::vector<XCellRange*> out;
    getRanges(row, col, out);
    return out;
}

int XCellRangeTree::getAllRanges(std::vector<XCellRange*>& out) const
{
    // The count is of stored entries: a reference kept in three nodes adds three.
    const size_t before = out.size();
    m_root->collectAll(out);
    return static_cast<int>(out.size() - before);
}

std::vector<XCellRange*> XCellRangeTree::getAllRanges() const
{
    std::vector<XCellRange*> out;
    getAllRanges(out);
    return out;
}

void XCellRangeTree::ownerCells(std::vector<XCell*>& out, const std::vector<XCellRange*>& ranges, bool withBroken) const
{
    for (const XCellRange* r : ranges) {
        // An owner is appended once per listed reference, so a cell with two of them appears
        // twice.
        if (withBroken || !r->ref.isBroken())
            out.push_back(r->owner);
    }
}

std::vector<XCell*> XCellRangeTree::ownerCellSet(const std::vector<XCellRange*>& ranges) const
{
    std::vector<XCell*> out;
    ownerCells(out, ranges, true);
    return out;
}

}  // namespace huge

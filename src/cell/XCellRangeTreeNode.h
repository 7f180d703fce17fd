#pragma once
// huge::XCellRangeTreeNode: one node of the range index's quadtree.
//
// A node covers a rectangle of cells and splits it at (midRow, midCol) into
// four quadrants (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right),
// each a child node made when a reference is first stored below it. A node
// is a leaf when its row count or its column count is at most the base
// size, and it is no longer than kMaxLeafLength in the other direction: a
// narrow node that is longer is split along its length only (its other
// two quadrants are empty), so that a tall table does not make tall leaves
// that every query of one cell would search through. A reference is
// stored, clipped, in every node its rectangle covers exactly and in the
// leaves along its edges.
//
// Each node keeps its references in a set that stays a short vector while
// it is small and becomes hash sets, one per distinct rectangle, when it
// grows: storing and removing a reference is O(1) even in a node that
// 100,000 formulas name, and a query tests each rectangle once, not each
// reference. Where each reference stands in its rectangle's vector is
// looked up in a map made at the first removal from the node, so that
// building an index (opening a table, or rebuilding after an edit that
// moves most references) only appends. The table stores a reference in a
// node at most once. The node owns its children, never the references.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "XRect.h"

namespace huge {

class XCellRange;

class XCellRangeTreeNode
{
public:
    static constexpr int64_t kMaxLeafLength = 16;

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
    // ---- building the index again over the same rectangle ----
    // Drops every reference of the node and its children, keeping the
    // nodes and their storage: a rebuild that follows fills them again
    // without allocating (a row inserted above a million formulas).
    void clearRanges();
    // insert() for a reference the node holds nowhere yet: appended
    // without looking for it.
    void insertNew(const xstd::XRect& rect, XCellRange* range);
    // The node insert() stores a one-cell rect in (a leaf), made when missing.
    XCellRangeTreeNode* cellNode(int32_t row, int32_t col);
    // Stores a reference it does not hold yet at this node itself.
    void addNew(XCellRange* range) { add(range, false); }
    // Deletes the children left without references below them, as remove()
    // does; answers isEmpty().
    bool prune();
    // Appends the references touching `rect` (some may repeat: a reference
    // is stored in several nodes). No bound check.
    void getRanges(const xstd::XRect& rect, std::vector<XCellRange*>& out) const;
    // f(full rectangle, reference) for what getRanges(rect) appends, in the
    // same order: the rectangle is the one stored beside the reference, so
    // a caller that needs no more does not read the reference itself. An f
    // that answers a bool stops the visit with false (then so does this).
    template <class F>
    bool visitRanges(const xstd::XRect& rect, F&& f) const;
    // Appends the references holding the cell.
    void getRanges(int32_t row, int32_t col, std::vector<XCellRange*>& out) const;
    // Where the last point queries of a sequence ended, one path for each
    // leaf of a row of leaves, found by the columns it spans (taken round
    // kBands): the cells whose descent ends there too, the leaf (none where
    // a child was missing) and the references stored above it on the way.
    // A walk over a page row by row comes back to each leaf of a row once a
    // row, and finds it where it left it. (Leaves need not line up with any
    // fixed band of columns: halving a width of 257 makes leaves two, three
    // and four columns wide.) From the third query ending in a leaf, its
    // references are kept by cell too, so that the next queries do not scan
    // the whole leaf: those holding the k-th cell of `rect` (row by row) are
    // byCell[first[k]] up to byCell[first[k + 1]], in the order a scan
    // meets them (empty `first`: not made, or the leaf's ranges cover too
    // many of its cells for a table to pay). Valid while the index is
    // unchanged.
    struct PointPath
    {
        static constexpr size_t kBands = 256;
        struct Band
        {
            xstd::XRect rect = xstd::XRect(0, 0, -1, -1);
            const XCellRangeTreeNode* leaf = nullptr;
            std::vector<XCellRange*> above;
            std::vector<uint32_t> first;
            std::vector<XCellRange*> byCell;
            int leafQueries = 0;
        };
        std::vector<Band> bands;         // kBands, made at the first query
        std::vector<uint16_t> bandOf;    // by column: the band of the last path that spanned it
        std::vector<XCellRange*> scratch;
    };
    // getRanges(row, col, out) for cells asked one after another, starting
    // again from the root only when the cell lies outside its band's path:
    // a dependency walk asks for neighbouring cells, which share their path
    // down to the leaf.
    void getRanges(int32_t row, int32_t col, std::vector<XCellRange*>& out, PointPath& path) const;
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
    static constexpr size_t kSmall = 64;

    // Stores the reference; `checked`: unless it holds it already.
    bool add(XCellRange* range, bool checked = true);
    void erase(XCellRange* range);
    template <class F>
    void eachRange(F&& f) const;
    // f(r) for the references whose rectangle intersects rect.
    template <class F>
    void eachRangeMeeting(const xstd::XRect& rect, F&& f) const;

    xstd::XRect m_rect;
    int32_t m_midRow;
    int32_t m_midCol;
    int32_t m_baseSize;
    bool m_isLeaf;
    struct RectHash
    {
        size_t operator()(const xstd::XRect& r) const
        {
            const uint64_t a = (uint64_t(uint32_t(r.x1)) << 32) | uint32_t(r.y1);
            const uint64_t b = (uint64_t(uint32_t(r.x2)) << 32) | uint32_t(r.y2);
            return std::hash<uint64_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
        }
    };
    // A small set: each reference beside its rectangle, so that a scan
    // reads one contiguous vector.
    struct Entry
    {
        xstd::XRect rect;
        XCellRange* range;
    };
    // A large set: the references of each rectangle in a vector for the
    // queries to read, and each reference's place in its vector, so that a
    // removal is a swap with the last.
    struct Large
    {
        std::unordered_map<xstd::XRect, std::vector<XCellRange*>, RectHash> buckets;
        std::unordered_map<XCellRange*, uint32_t> place;  // filled while `placed`
        bool placed = false;
        size_t count = 0;
    };
    // Fills the place map from the buckets.
    void placeAll();
    // Makes the path's table of this leaf's references by cell, unless it
    // would hold many more entries than the leaf has references and cells.
    void tabulate(PointPath::Band& path) const;

    std::vector<Entry> m_small;
    std::unique_ptr<Large> m_large;
    std::unique_ptr<XCellRangeTreeNode> m_children[4];
};

// f's answer as a visit goes on: true for an f that answers nothing.
template <class F>
bool visitGoesOn(F& f, const xstd::XRect& rect, XCellRange* r)
{
    if constexpr (std::is_same_v<decltype(f(rect, r)), bool>)
        return f(rect, r);
    else {
        f(rect, r);
        return true;
    }
}

template <class F>
bool XCellRangeTreeNode::visitRanges(const xstd::XRect& rect, F&& f) const
{
    // As getRanges: a leaf's references meeting the rect, an inner node's
    // own ones all, then the children under the rect.
    const bool meeting = m_isLeaf;
    auto meets = [&rect](const xstd::XRect& b) {
        return std::max(b.x1, rect.x1) <= std::min(b.x2, rect.x2) && std::max(b.y1, rect.y1) <= std::min(b.y2, rect.y2);
    };
    if (m_large) {
        for (const auto& bucket : m_large->buckets) {
            if (meeting && !meets(bucket.first))
                continue;
            for (XCellRange* r : bucket.second) {
                if (!visitGoesOn(f, bucket.first, r))
                    return false;
            }
        }
    } else {
        for (const Entry& e : m_small) {
            if ((!meeting || meets(e.rect)) && !visitGoesOn(f, e.rect, e.range))
                return false;
        }
    }
    if (m_isLeaf)
        return true;
    for (int q = 0; q < 4; ++q) {
        const XCellRangeTreeNode* c = m_children[q].get();
        if (!c)
            continue;
        const xstd::XRect part = rect == m_rect ? c->m_rect : c->m_rect.intersected(rect);
        if (part.isValid() && !c->visitRanges(part, f))
            return false;
    }
    return true;
}

}  // namespace huge

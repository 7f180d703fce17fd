/*
 * Stores cell references in a quadtree by clipping each rectangle on its way down, stopping at a
 * node it covers exactly or at a leaf. Queries take the same route, so an inner node's own
 * references cover all of it and only leaves need a rectangle test. A node's references sit in a
 * small vector that turns into buckets by rectangle as it grows. Removal retraces the insertion,
 * so a reference's rectangle must not change while it is stored. Point queries asked in sequence
 * can keep their paths in a PointPath, valid until the tree changes.
 */
#include "XCellRangeTreeNode.h"

#include <algorithm>
#include <cassert>

#include "XCellRange.h"

namespace huge {

namespace {

// The rectangle tests of the index's hot paths, inline: every edit and every
// dependency walk makes them for each node it passes. They answer as
// XRect::intersects and XRect::intersected do (an invalid rectangle meets
// nothing and overlaps in an invalid one).
inline bool meets(const xstd::XRect& a, const xstd::XRect& b)
{
    return std::max(a.x1, b.x1) <= std::min(a.x2, b.x2) && std::max(a.y1, b.y1) <= std::min(a.y2, b.y2);
}

inline xstd::XRect overlap(const xstd::XRect& a, const xstd::XRect& b)
{
    // Disjoint inputs give crossed bounds, which callers detect with isValid(): rows 0..3 and 5..9
    // yield 5..3.
    return xstd::XRect(std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2));
}

}  // namespace

// The midpoints are summed in 64 bits so that large coordinates cannot overflow, and the shift
// rounds down: 0..31 splits after 15. baseSize must be at least 1, or a one-cell node would not
// count as a leaf and the descent in cellNode() would not end.
XCellRangeTreeNode::XCellRangeTreeNode(const xstd::XRect& rect, int32_t baseSize)
    : m_rect(rect), m_midRow(static_cast<int32_t>((int64_t(rect.x1) + rect.x2) >> 1)),
      m_midCol(static_cast<int32_t>((int64_t(rect.y1) + rect.y2) >> 1)), m_baseSize(baseSize)
{
    const int64_t rows = rect.isValid() ? int64_t(rect.x2) - rect.x1 + 1 : 0;
    const int64_t cols = rect.isValid() ? int64_t(rect.y2) - rect.y1 + 1 : 0;
    const bool narrow = cols <= baseSize || rows <= baseSize;
    m_isLeaf = narrow && rows <= std::max<int64_t>(kMaxLeafLength, baseSize) &&
               cols <= std::max<int64_t>(kMaxLeafLength, baseSize);
    // Just one side is within baseSize here, as a node with both sides within it is a leaf. With
    // baseSize 8, rows 1..1000 and columns 1..4 get m_midCol 4, so quadrants 1 and 3 would start
    // at column 5 and are invalid, while the rows still split after 500.
    if (narrow && !m_isLeaf) {
        if (cols <= baseSize)
            m_midCol = rect.y2;  // split the rows only
        else
            m_midRow = rect.x2;  // split the columns only
    }
}

XCellRangeTreeNode::~XCellRangeTreeNode() = default;

xstd::XRect XCellRangeTreeNode::quadrant(int q) const
{
    const xstd::XRect& r = m_rect;
    switch (q) {
    case 0: return xstd::XRect(r.x1, r.y1, m_midRow, m_midCol);
    case 1: return xstd::XRect(r.x1, m_midCol + 1, m_midRow, r.y2);
    case 2: return xstd::XRect(m_midRow + 1, r.y1, r.x2, m_midCol);
    default: return xstd::XRect(m_midRow + 1, m_midCol + 1, r.x2, r.y2);
    }
}

XCellRangeTreeNode* XCellRangeTreeNode::child(int q, bool create)
{
    if (!m_children[q] && create)
        m_children[q].reset(new XCellRangeTreeNode(quadrant(q), m_baseSize));
    return m_children[q].get();
}

// An existing child counts as content even if it holds nothing. That is right after remove(),
// which deletes emptied children from the bottom up; after clearRanges() the answer is false for a
// node with children until prune() has run.
bool XCellRangeTreeNode::isEmpty() const
{
    if (rangeCount() != 0)
        return false;
    for (const auto& c : m_children) {
        if (c)
            return false;
    }
    return true;
}

size_t XCellRangeTreeNode::rangeCount() const { return m_large ? m_large->count : m_small.size(); }

bool XCellRangeTreeNode::holds(const XCellRange* range) const
{
    XCellRange* r = const_cast<XCellRange*>(range);
    if (m_large && m_large->placed)
        return m_large->place.count(r) != 0;
    if (m_large) {
        // Finds the bucket by the reference's present rectangle, so it must equal the one it was
        // stored under.
        auto it = m_large->buckets.find(r->ref.toRect());
        return it != m_large->buckets.end() && std::find(it->second.begin(), it->second.end(), r) != it->second.end();
    }
    return std::any_of(m_small.begin(), m_small.end(), [r](const Entry& e) { return e.range == r; });
}

// Records each reference's index inside its own bucket, not a position in the whole node. From
// here on add() and erase() must keep the map in step with the buckets.
void XCellRangeTreeNode::placeAll()
{
    Large& large = *m_large;
    large.place.reserve(large.count);
    for (const auto& bucket : large.buckets) {
        for (uint32_t i = 0; i < bucket.second.size(); ++i)
            large.place.emplace(bucket.second[i], i);
    }
    large.placed = true;
}

bool XCellRangeTreeNode::add(XCellRange* range, bool checked)
{
    const xstd::XRect rect = range->ref.toRect();
    if (!m_large) {
        if (checked && holds(range))
            return false;
        m_small.push_back(Entry{rect, range});
        // The 65th entry triggers the move to buckets. m_large is set before the loop below, so
        // the nested add() calls take the bucket branch and do not come back here.
        if (m_small.size() <= kSmall)
            return true;
        std::vector<Entry> all;
        all.swap(m_small);
        m_large.reset(new Large);
        for (const Entry& e : all)
            add(e.range, false);
        return true;
    }
    std::vector<XCellRange*>& bucket = m_large->buckets[rect];
    // The index recorded is the bucket's size before the push, which is where the reference lands.
    // Without the place map no duplicate is looked for, so callers must not store a reference
    // twice in a node.
    if (m_large->placed && !m_large->place.emplace(range, static_cast<uint32_t>(bucket.size())).second)
        return false;
    bucket.push_back(range);
    ++m_large->count;
    return true;
}

void XCellRangeTreeNode::erase(XCellRange* range)
{
    if (!m_large) {
        auto it = std::find_if(m_small.begin(), m_small.end(), [range](const Entry& e) { return e.range == range; });
        if (it != m_small.end()) {
            *it = m_small.back();
            m_small.pop_back();
        }
        return;
    }
    if (!m_large->placed)
        placeAll();
    auto at = m_large->place.find(range);
    if (at == m_large->place.end())
        return;
    const uint32_t i = at->second;
    m_large->place.erase(at);
    --m_large->count;
    auto it = m_large->buckets.find(range->ref.toRect());
    std::vector<XCellRange*>& bucket = it->second;
    // The last reference moves into the gap and its recorded index follows. Erasing b from {a, b,
    // c, d} has i = 1: d goes to slot 1, its place becomes 1, and the vector shrinks to {a, d, c}.
    if (i + 1 != bucket.size()) {
        bucket[i] = bucket.back();
        m_large->place[bucket[i]] = i;
    }
    bucket.pop_back();
    // Empty buckets are dropped so that queries do not test rectangles nobody uses.
    if (bucket.empty())
        m_large->buckets.erase(it);
    // The node returns to the small vector only when it is empty, not when it falls below kSmall
    // again, so it does not switch back and forth around the limit.
    if (m_large->count == 0)
        m_large.reset();
}

template <class F>
void XCellRangeTreeNode::eachRange(F&& f) const
{
    if (m_large) {
        for (const auto& bucket : m_large->buckets) {
            for (XCellRange* r : bucket.second)
                f(r);
        }
    } else {
        for (const Entry& e : m_small)
            f(e.range);
    }
}

template <class F>
void XCellRangeTreeNode::eachRangeMeeting(const xstd::XRect& rect, F&& f) const
{
    if (m_large) {
        for (const auto& bucket : m_large->buckets) {
            // One test settles the whole bucket, however many references share the rectangle.
            if (meets(bucket.first, rect)) {
                for (XCellRange* r : bucket.second)
                    f(r);
            }
        }
    } else {
        for (const Entry& e : m_small) {
            if (meets(e.rect, rect))
                f(e.range);
        }
    }
}

void XCellRangeTreeNode::insert(const xstd::XRect& rect, XCellRange* range)
{
    if (rect == m_rect || m_isLeaf) {
        add(range);
        return;
    }
    if (rect.x1 == rect.x2 && rect.y1 == rect.y2) {
        // One cell lies in one quadrant (a narrow node's empty ones hold
        // none): the common reference goes straight down.
        const int q = (rect.x1 > m_midRow ? 2 : 0) + (rect.y1 > m_midCol ? 1 : 0);
        child(q, true)->insert(rect, range);
        return;
    }
    // Take a node of rows and columns 0..31 with baseSize 8 and the rectangle of rows 0..15,
    // columns 0..20. Quadrant 0 is covered exactly and stores the reference itself. Quadrant 1
    // gets columns 16..20, which do not fill it, and passes them on to two leaves, for rows 0..7
    // and 8..15. The reference thus ends in three nodes.
    for (int q = 0; q < 4; ++q) {
        const xstd::XRect part = overlap(quadrant(q), rect);
        if (part.isValid())
            child(q, true)->insert(part, range);
    }
}

void XCellRangeTreeNode::clearRanges()
{
    // clear() keeps the vector's capacity for the refill, whereas a large set is given up and the
    // node starts small again.
    m_small.clear();
    m_large.reset();
    for (auto& c : m_children) {
        if (c)
            c->clearRanges();
    }
}

void XCellRangeTreeNode::insertNew(const xstd::XRect& rect, XCellRange* range)
{
    if (rect == m_rect || m_isLeaf) {
        add(range, false);
        return;
    }
    if (rect.x1 == rect.x2 && rect.y1 == rect.y2) {
        cellNode(rect.x1, rect.y1)->add(range, false);
        return;
    }
    for (int q = 0; q < 4; ++q) {
        const xstd::XRect part = overlap(quadrant(q), rect);
        if (part.isValid())
            child(q, true)->insertNew(part, range);
    }
}

XCellRangeTreeNode* XCellRangeTreeNode::cellNode(int32_t row, int32_t col)
{
    // A node of one cell is a leaf, so the descent ends at a leaf.
    XCellRangeTreeNode* node = this;
    while (!node->m_isLeaf) {
        // The midlines belong to the upper and left quadrants, as in quadrant(): with m_midRow 15,
        // row 15 goes up and row 16 down.
        const int q = (row > node->m_midRow ? 2 : 0) + (col > node->m_midCol ? 1 : 0);
        node = node->child(q, true);
    }
    return node;
}

bool XCellRangeTreeNode::prune()
{
    for (auto& c : m_children) {
        // Each child prunes its own children before it answers, so a whole chain of empty nodes
        // goes in one pass. Pointers obtained from cellNode() may dangle afterwards.
        if (c && c->prune())
            c.reset();
    }
    return isEmpty();
}

void XCellRangeTreeNode::remove(const xstd::XRect& rect, XCellRange* range)
{
    // These stop conditions must match those of insert(), or the removal would look in other nodes
    // than the ones that store the reference.
    if (rect == m_rect || m_isLeaf) {
        erase(range);
        return;
    }
    if (rect.x1 == rect.x2 && rect.y1 == rect.y2) {
        const int q = (rect.x1 > m_midRow ? 2 : 0) + (rect.y1 > m_midCol ? 1 : 0);
        if (m_children[q]) {
            m_children[q]->remove(rect, range);
            if (m_children[q]->isEmpty())
                m_children[q].reset();
        }
        return;
    }
    for (int q = 0; q < 4; ++q) {
        if (!m_children[q])
            continue;
        const xstd::XRect part = overlap(quadrant(q), rect);
        if (!part.isValid())
            continue;
        m_children[q]->remove(part, range);
        if (m_children[q]->isEmpty())
            m_children[q].reset();
    }
}

void XCellRangeTreeNode::getRanges(const xstd::XRect& rect, std::vector<XCellRange*>& out) const
{
    if (m_isLeaf) {
        eachRangeMeeting(rect, [&](XCellRange* r) { out.push_back(r); });
        return;
    }
    eachRange([&](XCellRange* r) { out.push_back(r); });
    // Each reference below touches the node, so the whole subtree can be taken without further
    // tests.
    if (rect == m_rect) {
        for (const auto& c : m_children) {
            if (c)
                c->collectAll(out);
        }
        return;
    }
    for (int q = 0; q < 4; ++q) {
        if (!m_children[q])
            continue;
        const xstd::XRect part = overlap(quadrant(q), rect);
        if (part.isValid())
            m_children[q]->getRanges(part, out);
    }
}

void XCellRangeTreeNode::getRanges(int32_t row, int32_t col, std::vector<XCellRange*>& out) const
{
    if (m_isLeaf) {
        eachRangeMeeting(xstd::XRect(row, col, row, col), [&](XCellRange* r) { out.push_back(r); });
        return;
    }
    eachRange([&](XCellRange* r) { out.push_back(r); });
    // One quadrant holds the cell (a narrow node's empty ones never do).
    const int q = (row > m_midRow ? 2 : 0) + (col > m_midCol ? 1 : 0);
    if (m_children[q])
        m_children[q]->getRanges(row, col, out);
}

// Looks up a remembered path by column, descends only if the cell lies outside it, then appends
// the references above the leaf followed by the leaf's own, in the order the plain point query
// gives.
void XCellRangeTreeNode::getRanges(int32_t row, int32_t col, std::vector<XCellRange*>& out, PointPath& paths) const
{
    constexpr size_t kBands = PointPath::kBands;
    static_assert(kBands <= 65536, "a band's number fits bandOf");
    if (paths.bands.empty()) {
        paths.bands.resize(kBands);
        paths.bandOf.assign(kBands, 0);
    }
    // Columns 256 apart share a key, so the key only suggests a band; the rectangle test below
    // decides whether it fits. A new band's rectangle holds no cell, which forces a descent.
    const auto columnKey = [](int64_t c) { return static_cast<size_t>(std::max<int64_t>(c, 0)) % kBands; };
    PointPath::Band* band = &paths.bands[paths.bandOf[columnKey(col)]];
    const xstd::XRect* known = &band->rect;
    if (row < known->x1 || row > known->x2 || col < known->y1 || col > known->y2) {
        // Down from the root; the path is kept under its first column, and
        // each column it spans leads to it.
        std::vector<XCellRange*>& above = paths.scratch;
        above.clear();
        const XCellRangeTreeNode* node = this;
        xstd::XRect rect = m_rect;
        while (!node->m_isLeaf) {
            node->eachRange([&](XCellRange* r) { above.push_back(r); });
            const int q = (row > node->m_midRow ? 2 : 0) + (col > node->m_midCol ? 1 : 0);
            if (!node->m_children[q]) {
                // Nothing is stored below a missing child, so its whole quadrant can be answered
                // from the references above it.
                rect = node->quadrant(q);
                break;
            }
            node = node->m_children[q].get();
        }
        if (node->m_isLeaf)
            rect = node->m_rect;
        const size_t number = columnKey(rect.y1);
        band = &paths.bands[number];
        // The swap hands the band's old buffer to scratch for the next descent.
        band->above.swap(above);
        band->leaf = node->m_isLeaf ? node : nullptr;
        band->rect = rect;
        // An empty first marks the old leaf's table as unusable; byCell may keep stale pointers
        // because it is read only through first.
        band->first.clear();
        band->leafQueries = 0;
        // More than kBands columns would only wrap round onto the same keys. A leaf over columns
        // 300..303 has number 44 and fills bandOf[44] to bandOf[47].
        const int64_t last = std::min<int64_t>(rect.y2, int64_t(rect.y1) + int64_t(kBands) - 1);
        for (int64_t c = rect.y1; c <= last; ++c)
            paths.bandOf[columnKey(c)] = static_cast<uint16_t>(number);
    }
    PointPath::Band& path = *band;
    out.insert(out.end(), path.above.begin(), path.above.end());
    if (!path.leaf)
        return;
    // Testing for equality tries the table once per stored path: if tabulate() declines, later
    // queries keep scanning.
    if (++path.leafQueries == 3)
        path.leaf->tabulate(path);
    if (path.first.empty()) {
        path.leaf->eachRangeMeeting(xstd::XRect(row, col, row, col), [&](XCellRange* r) { out.push_back(r); });
        return;
    }
    const xstd::XRect& leaf = path.leaf->m_rect;
    // In a leaf of rows 16..23 and columns 8..11, cell (18, 9) gives k = 2 * 4 + 1 = 9.
    const size_t k = static_cast<size_t>(row - leaf.x1) * static_cast<size_t>(leaf.y2 - leaf.y1 + 1) +
                     static_cast<size_t>(col - leaf.y1);
    out.insert(out.end(), path.byCell.begin() + path.first[k], path.byCell.begin() + path.first[k + 1]);
}

// Builds the table as a counting sort: count the references per cell, sum the counts into start
// offsets, then place the references.
void XCellRangeTreeNode::tabulate(PointPath::Band& path) const
{
    assert(m_isLeaf && path.leaf == this && path.rect == m_rect);
    const size_t width = static_cast<size_t>(m_rect.y2 - m_rect.y1 + 1);
    const size_t area = static_cast<size_t>(m_rect.area());
    // The references' cells inside the leaf, counted first: a table far
    // larger than the leaf's lists costs more to make than scans save.
    size_t entries = 0, refs = 0;
    visitRanges(m_rect, [&](const xstd::XRect& b, XCellRange*) {
        const xstd::XRect part = overlap(b, m_rect);
        entries += part.isValid() ? static_cast<size_t>(part.area()) : 0;
        ++refs;
    });
    // Ten references that each cover a whole 8 by 8 leaf make 640 entries against a limit of 4 *
    // (10 + 64) = 296, so no table is made.
    if (area > 4096 || entries > 4 * (refs + area))
        return;
    std::vector<uint32_t>& first = path.first;
    first.assign(area + 1, 0);
    const auto eachCell = [&](const xstd::XRect& b, auto&& f) {
        const xstd::XRect part = overlap(b, m_rect);
        for (int32_t r = part.x1; r <= part.x2; ++r) {
            for (int32_t c = part.y1; c <= part.y2; ++c)
                f(static_cast<size_t>(r - m_rect.x1) * width + static_cast<size_t>(c - m_rect.y1));
        }
    };
    // Counts go one slot higher, so that the sums become starts: counts 2, 0, 1 are held as {0, 2,
    // 0, 1} and sum to {0, 2, 2, 3}.
    visitRanges(m_rect, [&](const xstd::XRect& b, XCellRange*) { eachCell(b, [&](size_t k) { ++first[k + 1]; }); });
    for (size_t k = 1; k <= area; ++k)
        first[k] += first[k - 1];
    // Filled in the scan's order, so each cell's references keep it;
    // first[k] runs as the k-th cell's cursor up to where the next cell's
    // start, and the starts are then moved back into place.
    path.byCell.resize(entries);
    visitRanges(m_rect, [&](const xstd::XRect& b, XCellRange* r) {
        eachCell(b, [&](size_t k) { path.byCell[first[k]++] = r; });
    });
    // Filling has moved each start to its cell's end, {2, 2, 3, 3} in that example. Shifting from
    // the top down, so no value is overwritten before it is copied, restores {0, 2, 2, 3}.
    for (size_t k = area; k > 0; --k)
        first[k] = first[k - 1];
    first[0] = 0;
    assert(first[area] == entries);
}

void XCellRangeTreeNode::collectAll(std::vector<XCellRange*>& out) const
{
    eachRange([&](XCellRange* r) { out.push_back(r); });
    for (const auto& c : m_children) {
        if (c)
            c->collectAll(out);
    }
}

}  // namespace huge

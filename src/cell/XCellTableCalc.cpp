// XCellTable: the dependency walk that orders recalculation into levels,
// the cycle search and the recalculation entry points.

#include "XCellTable.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "XCancel.h"
#include "XCell.h"
#include "XCellRange.h"
#include "XCellRangeTree.h"
#include "XCellRangeTreeNode.h"
#include "XException.h"

namespace huge {

xstd::XRect XCellTable::clipped(const xstd::XRect& rect) const { return rect.intersected(m_mainRect); }

XCellLevels XCellTable::getDependCells(const xstd::XMergedRects& rects, bool withOwn)
{
    const WalkScope walk(*this);
    XCellLevels out;
    for (const auto& entry : levelOrder(&rects, withOwn, {}))
        out[entry.first].push_back(entry.second);
    return out;
}

void XCellTable::getCalcLevels(XCellLevels& out, const std::vector<XCell*>& seeds)
{
    const WalkScope walk(*this);
    for (const auto& entry : levelOrder(nullptr, false, seeds))
        out[entry.first].push_back(entry.second);
}

namespace {

// How many steps of an order of cells lead to a cell that lies close in
// memory to the one before (within a page of it): the cells' addresses
// alone are compared, none is read.
template <class Order>
size_t nearSteps(const Order& order)
{
    constexpr uintptr_t kNear = 4096;
    size_t near = 0;
    for (size_t i = 1; i < order.size(); ++i) {
        const uintptr_t a = reinterpret_cast<uintptr_t>(order[i - 1].second);
        const uintptr_t b = reinterpret_cast<uintptr_t>(order[i].second);
        near += (a < b ? b - a : a - b) < kNear;
    }
    return near;
}

// Grows the box to take in the cell's place.
void takeIn(xstd::XRect& box, const XCell* cell)
{
    box.x1 = std::min(box.x1, cell->row());
    box.x2 = std::max(box.x2, cell->row());
    box.y1 = std::min<int32_t>(box.y1, cell->col());
    box.y2 = std::max<int32_t>(box.y2, cell->col());
}

// Whether the cells fill enough of their bounding box for the box to be
// read place by place (instead of the cells being sorted).
bool fillBox(const xstd::XRect& box, size_t cells) { return box.area() <= 4 * int64_t(cells) + 4096; }

}  // namespace

const std::vector<std::pair<int32_t, XCell*>>& XCellTable::levelOrder(const xstd::XMergedRects* rects, bool withOwn,
                                                                      const std::vector<XCell*>& seeds) const
{
    // A cell's level is the length of the longest path of references that
    // leads to it from a seed, so it comes after every cell it depends on.
    // The cells are found breadth first along the range index, each asked
    // once for the references touching it (the edges of the walk); then
    // they are placed in dependency order: a cell once every edge into it
    // comes from a placed cell. Each cell and each edge is handled once,
    // whatever the depth, and nothing is hashed or sorted.
    assert(m_walking && m_rangeTree);
    // What the index holds: cell references of registered cells.
    [[maybe_unused]] const auto indexedRight = [](const XCellRange* r) {
        return r->ref.isCellRef() && r->owner && r->owner->m_registered;
    };
    typedef WalkNode Node;
    std::vector<Node>& nodes = m_walkNodes;
    std::vector<uint32_t>& edges = m_walkEdges;  // the nodes owning the references that touch a node's cell
    nodes.clear();
    edges.clear();
    // A cell visited by this walk carries its mark and its node's index.
    const uint32_t walk = ++m_walk;
    xstd::XRect& box = m_walkBox;
    box = xstd::XRect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    auto enter = [&](XCell* cell) {
        if (cell->m_walk != walk) {
            takeIn(box, cell);
            cell->m_walk = walk;
            cell->m_walkIndex = static_cast<uint32_t>(nodes.size());
            nodes.push_back(Node{cell, 0, 0, 0, 0, 0, 0});
        }
        return cell->m_walkIndex;
    };
    std::vector<XCellRange*>& found = m_walkFound;
    if (rects) {
        for (const xstd::XRect& rect : *rects) {
            const xstd::XRect part = clipped(rect);
            if (part.isInvalid())
                continue;
            int64_t stored = 0;
            if (withOwn) {
                visitCells(part, [&](XCell* cell) {
                    assert(getCell(cell->row(), cell->col()) == cell);
                    enter(cell);
                    ++stored;
                });
            }
            // The references to positions without a cell find their owners
            // only here; those to stored cells are found from the cells. So
            // the index is asked for the empty places alone while they make
            // a few rectangles (the edge of a page): asking for the whole
            // area would meet every reference to its cells once more.
            std::vector<xstd::XRect>& places = m_walkPlaces;
            places.clear();
            if (stored < part.area() && (!withOwn || !emptyPlaces(part, places)))
                places.assign(1, part);
            for (const xstd::XRect& place : places) {
                found.clear();
                m_rangeTree->root()->getRanges(place, found);
                for (XCellRange* r : found) {
                    assert(indexedRight(r));
                    if (!r->ref.isBroken())
                        enter(r->owner);
                }
            }
        }
    } else if (seeds.empty()) {
        nodes.reserve(m_depends.size());
        for (XCell* cell : m_depends)
            enter(cell);
    } else {
        for (XCell* cell : seeds)
            enter(cell);
    }
    const XCellRangeTreeNode* root = m_rangeTree->root();
    XCellRangeTreeNode::PointPath path;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const XCell* cell = nodes[i].cell;
        found.clear();
        // A registered cell is stored, so it lies inside the main rectangle.
        assert(!cell->m_registered || getCell(cell->row(), cell->col()) == cell);
        if (m_mainRect.x1 <= cell->row() && cell->row() <= m_mainRect.x2 && m_mainRect.y1 <= cell->col() &&
            cell->col() <= m_mainRect.y2)
            root->getRanges(cell->row(), cell->col(), found, path);
        const size_t first = edges.size();
        for (XCellRange* r : found) {
            assert(indexedRight(r));
            if (!r->ref.isBroken())
                edges.push_back(enter(r->owner));
        }
        nodes[i].firstEdge = static_cast<uint32_t>(first);
        nodes[i].edgeCount = static_cast<uint32_t>(edges.size() - first);
    }
    for (uint32_t target : edges)
        ++nodes[target].waiting;

    // The cells are placed last ready, first placed: a placed cell's readers
    // come right after it when it was all they waited for (m_walkPlaced).
    // Each cell still comes after every cell it reads, so the levels are
    // the same in any such order.
    std::vector<uint32_t>& ready = m_walkReady;  // a stack
    std::vector<uint32_t>& placed = m_walkPlaced;
    placed.clear();
    placed.reserve(nodes.size());
    ready.clear();
    for (size_t i = nodes.size(); i-- > 0;) {
        if (nodes[i].waiting == 0)
            ready.push_back(static_cast<uint32_t>(i));  // the first found on top
    }
    int32_t top = 0;
    const auto place = [&] {
        while (!ready.empty()) {
            const uint32_t k = ready.back();
            ready.pop_back();
            placed.push_back(k);
            const Node& u = nodes[k];
            top = std::max(top, u.level);
            for (uint32_t e = u.firstEdge + u.edgeCount; e-- > u.firstEdge;) {
                Node& v = nodes[edges[e]];
                if (v.part != 0)
                    continue;  // on a cycle: placed already
                v.level = std::max(v.level, u.level + 1);
                if (--v.waiting == 0)
                    ready.push_back(edges[e]);
            }
        }
    };
    place();
    // Cells on a cycle (and those behind one) are not placed by that pass.
    // The cycles' cells come next, each once, at a level of their own: they
    // take the cycle's error. The cells reading them come after them, in
    // their own order.
    m_walkUnplaced = placed.size() < nodes.size();
    m_walkCycleLevel = -1;
    m_walkParts.clear();
    m_walkCycleTexts.clear();
    if (m_walkUnplaced) {
        markCycles();
        m_walkCycleLevel = top + 1;
        for (uint32_t i = static_cast<uint32_t>(nodes.size()); i-- > 0;) {
            if (nodes[i].part == 0)
                continue;
            nodes[i].level = m_walkCycleLevel;
            ready.push_back(i);
        }
        place();
        assert(placed.size() == nodes.size() && "every cell off a cycle is placed");
    }
    // By level; within a level in the order the walk found the cells, a
    // fixed order for the run.
    std::vector<uint32_t> start(static_cast<size_t>(top) + 3, 0);
    for (const Node& n : nodes)
        ++start[static_cast<size_t>(n.level) + 1];
    for (size_t l = 1; l < start.size(); ++l)
        start[l] += start[l - 1];
    std::vector<std::pair<int32_t, XCell*>>& order = m_walkOrder;
    order.resize(nodes.size());
    for (Node& n : nodes) {
        n.rank = start[static_cast<size_t>(n.level)]++;
        order[n.rank] = {n.level, n.cell};
    }
    return order;
}

bool XCellTable::emptyPlaces(const xstd::XRect& part, std::vector<xstd::XRect>& out) const
{
    // The runs along each row, a run joined to the one above it when they
    // span the same columns; the rows past the last stored one make one
    // rectangle.
    constexpr size_t kFew = 64;
    std::vector<size_t> above, here;  // the last row's runs and this row's, as places in `out`
    const auto addRun = [&](int32_t row, int64_t c1, int64_t c2, size_t& next) {
        while (next < above.size() && out[above[next]].y1 < c1)
            ++next;
        if (next < above.size() && out[above[next]].y1 == c1 && out[above[next]].y2 == c2) {
            out[above[next]].x2 = row;
            here.push_back(above[next]);
        } else {
            here.push_back(out.size());
            out.emplace_back(row, static_cast<int32_t>(c1), row, static_cast<int32_t>(c2));
        }
    };
    const int64_t lastStored = std::min<int64_t>(part.x2, int64_t(m_rows.size()) - 1);
    for (int64_t r = part.x1; r <= lastStored && out.size() <= kFew; ++r) {
        const std::vector<XCell*>& cells = m_rows[static_cast<size_t>(r)];
        const int64_t width = std::min<int64_t>(int64_t(cells.size()), int64_t(part.y2) + 1);
        here.clear();
        size_t next = 0;
        int64_t c = part.y1;
        while (c <= part.y2) {
            while (c < width && cells[static_cast<size_t>(c)])
                ++c;
            if (c > part.y2)
                break;
            const int64_t first = c;
            while (c < width && !cells[static_cast<size_t>(c)])
                ++c;
            const int64_t last = c < width ? c - 1 : int64_t(part.y2);
            addRun(static_cast<int32_t>(r), first, last, next);
            c = last + 1;
        }
        above.swap(here);
    }
    if (lastStored < part.x2)
        out.emplace_back(static_cast<int32_t>(std::max<int64_t>(part.x1, lastStored + 1)), part.y1, part.x2, part.y2);
    return out.size() <= kFew;
}

bool XCellTable::runNearer() const
{
    assert(m_walking && m_walkPlaced.size() == m_walkNodes.size());
    std::vector<std::pair<uint32_t, XCell*>>& run = m_walkRun;
    run.resize(m_walkPlaced.size());
    for (size_t k = 0; k < run.size(); ++k) {
        const WalkNode& n = m_walkNodes[m_walkPlaced[k]];
        run[k] = {n.rank, n.cell};
    }
    return nearSteps(run) >= nearSteps(m_walkOrder);
}

void XCellTable::referencedCells(const XCell* cell, std::vector<XCell*>& out) const
{
    if (cell->ranges())
        collectCells(out, cell->ranges()->rects(false));
}

namespace {

bool rowThenColumn(const XCell* a, const XCell* b)
{
    return a->row() != b->row() ? a->row() < b->row() : a->col() < b->col();
}

}  // namespace

void XCellTable::markCycles() const
{
    // A cell lies on a cycle when its strongly connected part of the walk's
    // graph has more than one cell or an edge to itself: Tarjan's search,
    // on a stack of its own, over the unplaced nodes (every edge from one of
    // them leads to another). Each such part gets a number from 1, and the
    // first of its cells by row, then column, stands for it.
    assert(m_walking);
    std::vector<WalkNode>& nodes = m_walkNodes;
    const std::vector<uint32_t>& edges = m_walkEdges;
    const uint32_t unset = UINT32_MAX;
    std::vector<uint32_t> index(nodes.size(), unset), low(nodes.size(), 0), open;
    std::vector<bool> isOpen(nodes.size(), false);
    std::vector<std::pair<uint32_t, uint32_t>> calls;  // node, its next edge
    uint32_t counter = 0;
    const auto visit = [&](uint32_t v) {
        index[v] = low[v] = counter++;
        open.push_back(v);
        isOpen[v] = true;
        calls.emplace_back(v, nodes[v].firstEdge);
    };
    for (uint32_t start = 0; start < nodes.size(); ++start) {
        if (nodes[start].waiting == 0 || index[start] != unset)
            continue;
        visit(start);
        while (!calls.empty()) {
            const uint32_t u = calls.back().first;
            if (calls.back().second < nodes[u].firstEdge + nodes[u].edgeCount) {
                const uint32_t v = edges[calls.back().second++];
                if (index[v] == unset)
                    visit(v);
                else if (isOpen[v])
                    low[u] = std::min(low[u], index[v]);
                continue;
            }
            calls.pop_back();
            if (!calls.empty())
                low[calls.back().first] = std::min(low[calls.back().first], low[u]);
            if (low[u] != index[u])
                continue;
            size_t first = open.size();
            while (open[--first] != u)
                ;
            bool cyclic = open.size() - first > 1;
            for (uint32_t e = nodes[u].firstEdge; !cyclic && e < nodes[u].firstEdge + nodes[u].edgeCount; ++e)
                cyclic = edges[e] == u;
            if (cyclic) {
                uint32_t rep = u;
                for (size_t k = first; k < open.size(); ++k) {
                    nodes[open[k]].part = static_cast<uint32_t>(m_walkParts.size()) + 1;
                    if (rowThenColumn(nodes[open[k]].cell, nodes[rep].cell))
                        rep = open[k];
                }
                m_walkParts.push_back(rep);
            }
            for (size_t k = first; k < open.size(); ++k)
                isOpen[open[k]] = false;
            open.resize(first);
        }
    }
    m_walkCycleTexts.assign(m_walkParts.size(), xstd::XString());
}

std::vector<XCell*> XCellTable::cyclePath(uint32_t node) const
{
    // A depth-first search along the references from the node's cell for an
    // edge back to it, entering only the cells of its part: a cell outside
    // the part never leads back, so the path is the one a search over every
    // cell would meet first. The path runs from the top of the search's
    // stack down to the node's cell: each cell is referred to by the next.
    assert(m_walking && m_walkNodes[node].part != 0);
    const std::vector<WalkNode>& nodes = m_walkNodes;
    const uint32_t part = nodes[node].part, walk = m_walk;
    const auto inPart = [&](const XCell* c) {
        return c->m_walk == walk && nodes[c->m_walkIndex].part == part && nodes[c->m_walkIndex].cell == c;
    };
    struct Frame
    {
        XCell* cell;
        std::vector<XCell*> children;
        size_t next;
    };
    XCell* const target = nodes[node].cell;
    std::vector<Frame> stack;
    std::unordered_set<const XCell*> entered;
    const auto enter = [&](XCell* cell) {
        entered.insert(cell);
        stack.push_back(Frame{cell, {}, 0});
        referencedCells(cell, stack.back().children);
        return std::find(stack.back().children.begin(), stack.back().children.end(), target) !=
               stack.back().children.end();
    };
    bool found = enter(target);
    while (!found && !stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.children.size()) {
            stack.pop_back();
            continue;
        }
        XCell* child = top.children[top.next++];
        if (inPart(child) && !entered.count(child))
            found = enter(child);
    }
    assert(found && "a cell of a cyclic part lies on a cycle");
    std::vector<XCell*> path;
    for (size_t i = stack.size(); i-- > 0;)
        path.push_back(stack[i].cell);
    return path;
}

const xstd::XString& XCellTable::cycleMessage(uint32_t part) const
{
    assert(part >= 1 && part <= m_walkParts.size());
    xstd::XString& text = m_walkCycleTexts[part - 1];
    if (text.empty())
        text = "There is cyclic dependence: " + cyclicText(cyclePath(m_walkParts[part - 1]));
    return text;
}

std::vector<XCell*> XCellTable::cycleThrough(XCell* cell) const
{
    if (!cell || !cell->m_registered)
        return {};
    const WalkScope walk(*this);
    levelOrder(nullptr, false, {cell});
    const uint32_t node = cell->m_walkIndex;
    assert(cell->m_walk == m_walk && m_walkNodes[node].cell == cell);
    return m_walkNodes[node].part != 0 ? cyclePath(node) : std::vector<XCell*>();
}

std::vector<XCell*> XCellTable::newCycle(const xstd::XMergedRects& rects) const
{
    const WalkScope walk(*this);
    levelOrder(&rects, true, {});
    if (!m_walkUnplaced)
        return {};
    uint32_t first = UINT32_MAX;
    for (uint32_t i = 0; i < m_walkNodes.size(); ++i) {
        const WalkNode& n = m_walkNodes[i];
        if (n.part != 0 && !n.cell->m_onCycle &&
            (first == UINT32_MAX || rowThenColumn(n.cell, m_walkNodes[first].cell)))
            first = i;
    }
    return first == UINT32_MAX ? std::vector<XCell*>() : cyclePath(first);
}

xstd::XString XCellTable::cyclicText(const std::vector<XCell*>& path)
{
    // A long cycle is named by its first cells and its length, so that its
    // text stays short however many cells it holds.
    std::string out;
    for (size_t i = 0; i < path.size() && i < kCycleNamed; ++i)
        out += path[i]->name() + "->";
    if (path.size() > kCycleNamed)
        out += "...->";
    if (!path.empty())
        out += path.front()->name();
    if (path.size() > kCycleNamed)
        out += " (" + std::to_string(path.size()) + " cells)";
    return out;
}

xstd::XMergedRects XCellTable::calcLevels(const XCellLevels& levels, xstd::XMergedRects* done)
{
    const WalkScope walk(*this);
    // Levels given from outside carry no cycle of a walk: every cell runs.
    m_walkCycleLevel = -1;
    std::vector<std::pair<int32_t, XCell*>> order;
    for (const auto& level : levels) {
        for (XCell* cell : level.second)
            order.emplace_back(level.first, cell);
    }
    return calcOrdered(order, done);
}

xstd::XMergedRects XCellTable::cellRects(const std::vector<std::pair<int32_t, XCell*>>& order, const xstd::XRect& box,
                                         const std::vector<uint64_t>* marks) const
{
    // Column runs of the cells first, so that the normalisation sees a few
    // strips instead of one rect per cell. Where the cells fill much of
    // their bounding rectangle, the runs are read off their marked places
    // or off the grid, which finds them without sorting the cells.
    assert(m_walking);
    if (order.empty())
        return xstd::XMergedRects();
    const size_t width = static_cast<size_t>(box.y2 - box.y1) + 1;
    // Row by row, as the grid and (mostly) the cells lie in memory; each
    // column keeps the index of its open run, if any.
    const auto runs = [&](auto present) {
        std::vector<size_t>& open = m_walkOpenRuns;
        const size_t none = SIZE_MAX;
        open.assign(width, none);
        xstd::XMergedRects rects;
        for (int32_t row = box.x1; row <= box.x2; ++row) {
            for (size_t k = 0; k < width; ++k) {
                const int32_t col = box.y1 + static_cast<int32_t>(k);
                if (!present(row, col)) {
                    open[k] = none;
                } else if (open[k] != none) {
                    rects.rects[open[k]].x2 = row;
                } else {
                    open[k] = rects.rects.size();
                    rects.rects.emplace_back(row, col, row, col);
                }
            }
        }
        rects.normalize();
        return rects;
    };
    if (marks) {
        return runs([&](int32_t row, int32_t col) {
            const size_t bit = static_cast<size_t>(row - box.x1) * width + static_cast<size_t>(col - box.y1);
            return ((*marks)[bit / 64] >> (bit % 64) & 1) != 0;
        });
    }
    // The cells of the walk's own order carry its mark; those of an order
    // given from outside are marked here. That pass meets the cells far
    // apart in memory, so the walk's order is spared it.
    uint32_t walk = m_walk;
    if (&order != &m_walkOrder) {
        walk = ++m_walk;
        for (const auto& entry : order)
            entry.second->m_walk = walk;
    }
    if (fillBox(box, order.size())) {
        size_t seen = 0;
        const std::vector<XCell*>* slots = nullptr;
        int32_t slotsRow = -1;
        xstd::XMergedRects rects = runs([&](int32_t row, int32_t col) {
            if (row != slotsRow) {
                slotsRow = row;
                slots = static_cast<size_t>(row) < m_rows.size() ? &m_rows[static_cast<size_t>(row)] : nullptr;
            }
            const XCell* c = slots && static_cast<size_t>(col) < slots->size() ? (*slots)[static_cast<size_t>(col)] : nullptr;
            const bool in = c && c->m_walk == walk;
            seen += in;
            return in;
        });
        // Every cell of the order sits in its slot; should one not, the
        // sorting road below counts it.
        if (seen == order.size())
            return rects;
    }
    std::vector<uint64_t>& keys = m_walkKeys;
    keys.clear();
    for (const auto& entry : order) {
        const XCell* c = entry.second;
        keys.push_back((uint64_t(uint32_t(c->col())) << 32) | uint32_t(c->row()));
    }
    std::sort(keys.begin(), keys.end());
    xstd::XMergedRects rects;
    for (size_t i = 0; i < keys.size();) {
        const int32_t col = static_cast<int32_t>(keys[i] >> 32);
        const int32_t row = static_cast<int32_t>(uint32_t(keys[i]));
        size_t j = i + 1;
        while (j < keys.size() && keys[j] == keys[j - 1] + 1)
            ++j;
        rects.rects.emplace_back(row, col, row + static_cast<int32_t>(j - i) - 1, col);
        i = j;
    }
    rects.normalize();
    return rects;
}

template <class Order>
void XCellTable::prefetchAhead(const Order& order, size_t i) const
{
    // A large walk meets its cells far apart in memory (a level runs down a
    // column of a page filled row by row), and waiting for each made most
    // of its time. So each cell is asked for well ahead of its turn, then
    // its references and value, then the cell its first reference names
    // and that cell's value, each stage reading what the one before
    // brought in.
    const auto at = [&](size_t d) -> const XCell* { return i + d < order.size() ? order[i + d].second : nullptr; };
    const auto named = [&](const XCell* c, int32_t& row, int32_t& col) {
        if (!c || !c->m_ranges || c->m_ranges->list.empty())
            return false;
        const XCellRangeRef& ref = c->m_ranges->list.front().ref;
        if (!ref.isCellRef() || ref.isBroken())
            return false;
        row = ref.from.row();
        col = ref.from.col();
        return row >= 0 && col >= 0 && static_cast<size_t>(row) < m_rows.size();
    };
    int32_t row, col;
    if (const XCell* c = at(16))
        __builtin_prefetch(c);
    if (const XCell* c = at(12)) {
        __builtin_prefetch(c->m_ranges.get());
        __builtin_prefetch(c->m_value.kind());
    }
    if (const XCell* c = at(9); c && c->m_ranges)
        __builtin_prefetch(c->m_ranges->list.data());
    if (named(at(7), row, col))
        __builtin_prefetch(&m_rows[static_cast<size_t>(row)]);
    if (named(at(5), row, col)) {
        if (XCell* const* s = storedSlot(row, col))
            __builtin_prefetch(s);
    }
    if (named(at(3), row, col))
        __builtin_prefetch(getCell(row, col));
    if (named(at(1), row, col)) {
        if (const XCell* target = getCell(row, col))
            __builtin_prefetch(target->m_value.kind());
    }
}

xstd::XMergedRects XCellTable::calcOrdered(const std::vector<std::pair<int32_t, XCell*>>& order,
                                           xstd::XMergedRects* done, CalcFailures* failures,
                                           KeptValues* keep)
{
    assert(m_walking);
    ++m_serial;
    std::unique_ptr<xstd::XExceptionItems> firstFailure;
    // The rank in the level order of the failure raised: a failure is
    // reported by the cell that comes first there, whatever order the cells
    // ran in (each cell's value is the same in any order that keeps every
    // cell after those it reads).
    size_t firstRank = SIZE_MAX;
    // The cells' bounding box: the walk took it for its own order; another
    // order's is taken while each cell is at hand. In the walk's order each
    // cell also marks its place, and the area calculated is read off the
    // marks instead of off the cells once more.
    const bool own = &order == &m_walkOrder;
    xstd::XRect box = own ? m_walkBox : xstd::XRect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    std::vector<uint64_t>* marks = nullptr;
    size_t markWidth = 0;
    if (own && !order.empty() && fillBox(box, order.size())) {
        markWidth = static_cast<size_t>(box.y2 - box.y1) + 1;
        m_walkMarks.assign(static_cast<size_t>(box.area() + 63) / 64, 0);
        marks = &m_walkMarks;
    }
    const auto calcOne = [&](XCell* cell, bool onCycle, size_t rank) {
        if (!own)
            takeIn(box, cell);
        if (marks) {
            assert(box.contains(xstd::XRect(cell->row(), cell->col(), cell->row(), cell->col())));
            const size_t bit =
                static_cast<size_t>(cell->row() - box.x1) * markWidth + static_cast<size_t>(cell->col() - box.y1);
            (*marks)[bit / 64] |= uint64_t(1) << (bit % 64);
        }
        if (keep)
            keepValue(cell, *keep);
        // A cell on a cycle takes the cycle's error: its script would read
        // the cycle it closes. The cells reading it come later.
        if (onCycle) {
            assert(cell->m_walk == m_walk && m_walkNodes[cell->m_walkIndex].cell == cell);
            const uint32_t part = m_walkNodes[cell->m_walkIndex].part;
            cell->storeCycle(cycleMessage(part));
            if (failures && m_walkParts[part - 1] == cell->m_walkIndex)
                failures->list.push_back({cell, cycleMessage(part)});
            return;
        }
        // Once a stop is requested, the cells left are not calculated: they
        // show so instead of a value that no longer follows from the others.
        if (xstd::XCancel::requested()) {
            // Marking a million cells takes long enough to be felt: the
            // window goes on answering meanwhile.
            xstd::XCancel::pass();
            cell->cancel_();
            return;
        }
        // A failing cell keeps its error value and the others go on, so
        // that no cell is left with a stale value; the report comes after.
        // It is handed back, not raised: raising cost more than the rest
        // of a failing cell's calculation.
        // The failure raised is reported whole, and listed with its message;
        // the others need their messages only when they are listed with
        // them (so a walk without a failure asks nothing).
        xstd::XExceptionItems report;
        const bool first = rank < firstRank;
        const bool described =
            first || (failures && (!failures->described || failures->described(cell, failures->list.size())));
        const XCell::Report kept = first ? XCell::Report::whole : described ? XCell::Report::runItems : XCell::Report::none;
        if (!cell->calcKeeping_(this, report, kept)) {
            if (failures)
                failures->list.push_back({cell, described ? report.mess() : std::string()});
            if (first) {
                firstFailure.reset(new xstd::XExceptionItems(std::move(report)));
                firstRank = rank;
            }
        }
    };
    // A listed failure keeps the level order, by which the list is read.
    if (&order == &m_walkOrder && !m_walkUnplaced && !failures && runNearer()) {
        const std::vector<std::pair<uint32_t, XCell*>>& run = m_walkRun;
        assert(run.size() == order.size());
        for (size_t i = 0; i < run.size(); ++i) {
            prefetchAhead(run, i);
            calcOne(run[i].second, false, run[i].first);
        }
    } else {
        for (size_t i = 0; i < order.size(); ++i) {
            prefetchAhead(order, i);
            calcOne(order[i].second, order[i].first == m_walkCycleLevel, i);
        }
    }
    xstd::XMergedRects rects = cellRects(order, box, marks);
    if (xstd::XCancel::requested()) {
        // Also when the stop came before this walk (a text of the edit was
        // stopped): the edit then fails like any other.
        if (done)
            *done = rects;
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "cellTable").setMess(xstd::XCancel::kMessage));
    }
    if (firstFailure) {
        if (done)
            *done = rects;
        throw *firstFailure;
    }
    return rects;
}

void XCellTable::compileBeforeCalc(xstd::XMergedRects* done)
{
    // The texts a stopped read kept are compiled before the walk, which
    // must see what they read; stopped, nothing is calculated.
    if (compileUncompiled())
        return;
    if (done)
        *done = xstd::XMergedRects();
    xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "cellTable").setMess(xstd::XCancel::kMessage));
}

xstd::XMergedRects XCellTable::calcRects(const xstd::XMergedRects& rects, xstd::XMergedRects* done,
                                         const void* keepFor)
{
    compileBeforeCalc(done);
    const WalkScope walk(*this);
    if (!keepFor)
        return calcOrdered(levelOrder(&rects, true, {}), done);
    dropKept();
    // Kept also when the walk fails or stops: the cells it left have
    // their values still, those it reached gave them here.
    const std::vector<std::pair<int32_t, XCell*>>& order = levelOrder(&rects, true, {});
    KeptValues kept;
    kept.reserve(order.size());
    const auto seal = [&] {
        m_kept.swap(kept);
        m_keptOwner = keepFor;
        m_keptSerial = m_serial;
    };
    try {
        const xstd::XMergedRects out = calcOrdered(order, done, nullptr, &kept);
        seal();
        return out;
    } catch (...) {
        seal();
        throw;
    }
}

void XCellTable::keepValue(XCell* cell, KeptValues& keep)
{
    // A cell of data alone keeps its value through the walk. A plain text
    // that fails on some roads keeps its old value too, so it is left
    // out: it is calculated again.
    if (!cell->m_script) {
        if (cell->m_text || cell->m_stored)
            keep.push_back({cell, HugeVariant(), false, false});
        return;
    }
    // Every road of a pooled script's calculation stores a new value, so
    // the old one may move out.
    if (cell->m_settled)
        keep.push_back({cell, std::move(cell->m_value), cell->m_steady, true});
    else
        keep.push_back({cell, HugeVariant(), false, false});
}

void XCellTable::dropKept()
{
    KeptValues().swap(m_kept);
    m_keptOwner = nullptr;
}

void XCellTable::dropKeptUnless(const void* owner)
{
    if (m_keptOwner != owner)
        dropKept();
}

bool XCellTable::takeKept(const void* owner, KeptValues& out)
{
    const bool fresh = owner && m_keptOwner == owner && m_keptSerial == m_serial;
    if (fresh)
        out.swap(m_kept);
    dropKept();
    return fresh;
}

void XCellTable::giveBack(const void* owner, KeptValues& kept, xstd::XMergedRects& rest)
{
    rest = xstd::XMergedRects();
    size_t held = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        // Asked for ahead, as in calcOrdered: the cell, then its value and
        // its slot.
        if (i + 16 < kept.size())
            __builtin_prefetch(kept[i + 16].cell);
        if (i + 8 < kept.size()) {
            const XCell* ahead = kept[i + 8].cell;
            __builtin_prefetch(ahead->m_value.kind());
            if (XCell* const* s = storedSlot(ahead->row(), ahead->col()))
                __builtin_prefetch(s);
        }
        KeptValue& k = kept[i];
        XCell* cell = k.cell;
        // A cell the step took out of the table (one of the rows a redo
        // removes again) goes with the value it has, and comes back with it.
        if (getCell(cell->row(), cell->col()) != cell)
            continue;
        // The entry moves down over those dropped; handles change hands by
        // swap alone (a handle's assignment would follow a reference).
        HugeVariant value;
        value.swap(k.value);
        const bool steady = k.steady, settled = k.settled;
        KeptValue& out = kept[held++];
        out.cell = cell;
        out.value.clear();  // a dropped entry's value, when out lies below
        out.steady = out.settled = false;
        if (!settled) {
            rest.add(xstd::XRect(cell->row(), cell->col(), cell->row(), cell->col()), false);
            continue;
        }
        // The values change places: the one the cell held is kept.
        cell->m_value.swap(value);
        out.steady = cell->m_steady;
        out.settled = cell->m_settled;
        if (out.settled)
            out.value.swap(value);
        cell->m_steady = steady;
        cell->m_settled = true;
        cell->m_onCycle = false;
        cell->m_valueText.reset();
    }
    kept.resize(held);
    rest.normalize();
    dropKept();
    m_kept.swap(kept);
    m_keptOwner = owner;
    m_keptSerial = m_serial;
}

xstd::XMergedRects XCellTable::calcAll(xstd::XMergedRects* done)
{
    // Every stored cell seeds the walk: those without references too, whose
    // texts the readers compile without running.
    compileBeforeCalc(done);
    std::vector<XCell*> cells;
    collectCells(cells, xstd::XMergedRects({storedRect()}));
    const WalkScope walk(*this);
    return calcOrdered(levelOrder(nullptr, false, cells), done);
}

}  // namespace huge

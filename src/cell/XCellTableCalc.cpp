// XCellTable: the dependency walk that orders recalculation into levels,
// the cycle search and the recalculation entry points.

#include "XCellTable.h"

#include <algorithm>
#include <unordered_set>

#include "XCancel.h"
#include "XCell.h"
#include "XCellRangeTree.h"
#include "XCellRangeTreeNode.h"
#include "XException.h"

namespace huge {

xstd::XRect XCellTable::clipped(const xstd::XRect& rect) const { return rect.intersected(m_mainRect); }

XCellLevels XCellTable::getDependCells(const xstd::XMergedRects& rects, bool withOwn)
{
    XCellLevels out;
    for (const auto& entry : levelOrder(&rects, withOwn, {}))
        out[entry.first].push_back(entry.second);
    return out;
}

void XCellTable::getCalcLevels(XCellLevels& out, const std::vector<XCell*>& seeds)
{
    for (const auto& entry : levelOrder(nullptr, false, seeds))
        out[entry.first].push_back(entry.second);
}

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
    typedef WalkNode Node;
    std::vector<Node>& nodes = m_walkNodes;
    std::vector<uint32_t>& edges = m_walkEdges;  // the nodes owning the references that touch a node's cell
    nodes.clear();
    edges.clear();
    // A cell visited by this walk carries its mark and its node's index.
    const uint32_t walk = ++m_walk;
    auto enter = [&](XCell* cell) {
        if (cell->m_walk != walk) {
            cell->m_walk = walk;
            cell->m_walkIndex = static_cast<uint32_t>(nodes.size());
            nodes.push_back(Node{cell, 0, 0, 0, 0});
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
                    enter(cell);
                    ++stored;
                });
            }
            // The references to positions without a cell find their owners
            // only here; those to stored cells are found from the cells.
            if (stored < part.area()) {
                found.clear();
                m_rangeTree->root()->getRanges(part, found);
                for (XCellRange* r : found) {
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
    for (size_t i = 0; i < nodes.size(); ++i) {
        const XCell* cell = nodes[i].cell;
        found.clear();
        if (m_mainRect.x1 <= cell->row() && cell->row() <= m_mainRect.x2 && m_mainRect.y1 <= cell->col() &&
            cell->col() <= m_mainRect.y2)
            root->getRanges(cell->row(), cell->col(), found);
        const size_t first = edges.size();
        for (XCellRange* r : found) {
            if (!r->ref.isBroken())
                edges.push_back(enter(r->owner));
        }
        nodes[i].firstEdge = static_cast<uint32_t>(first);
        nodes[i].edgeCount = static_cast<uint32_t>(edges.size() - first);
    }
    for (uint32_t target : edges)
        ++nodes[target].waiting;

    std::vector<uint32_t>& ready = m_walkReady;
    ready.clear();
    ready.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].waiting == 0)
            ready.push_back(static_cast<uint32_t>(i));
    }
    int32_t top = 0;
    for (size_t k = 0; k < ready.size(); ++k) {
        const Node& u = nodes[ready[k]];
        top = std::max(top, u.level);
        for (uint32_t e = u.firstEdge; e < u.firstEdge + u.edgeCount; ++e) {
            Node& v = nodes[edges[e]];
            v.level = std::max(v.level, u.level + 1);
            if (--v.waiting == 0)
                ready.push_back(edges[e]);
        }
    }
    // Cells on a cycle (and those behind one) are never placed: they come
    // last, each once.
    m_walkUnplaced = ready.size() < nodes.size();
    for (Node& n : nodes) {
        if (n.waiting > 0)
            n.level = top + 1;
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
    for (const Node& n : nodes)
        order[start[static_cast<size_t>(n.level)]++] = {n.level, n.cell};
    return order;
}

void XCellTable::referencedCells(const XCell* cell, std::vector<XCell*>& out) const
{
    if (cell->ranges())
        collectCells(out, cell->ranges()->rects(false));
}

std::vector<XCell*> XCellTable::findCycle(const std::vector<XCell*>& roots, XCell* target, bool liveOnly) const
{
    // An iterative depth-first walk along the references: a frame is a cell
    // and the cells it refers to. With a target the walk looks for an edge
    // back to it; without one, for an edge back to any cell on the stack.
    struct Frame
    {
        XCell* cell;
        std::vector<XCell*> children;
        size_t next;
    };
    // Each cell's walk mark says where it stands: 1 on the stack, 2 done.
    const uint32_t walk = ++m_walk;
    const auto state = [walk](const XCell* c) { return c->m_walk == walk ? c->m_walkIndex : 0u; };
    const auto mark = [walk](const XCell* c, uint32_t s) {
        c->m_walk = walk;
        c->m_walkIndex = s;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{nullptr, roots, 0});
    XCell* repeated = nullptr;
    while (!stack.empty() && !repeated) {
        Frame& top = stack.back();
        if (top.next >= top.children.size()) {
            if (top.cell)
                mark(top.cell, 2);
            stack.pop_back();
            continue;
        }
        XCell* child = top.children[top.next++];
        // Live only: a cell whose references left the index (a refused
        // cycle) refers to nothing that counts.
        if (!child->ranges() || (liveOnly && !child->m_registered) || state(child) != 0)
            continue;
        Frame frame{child, {}, 0};
        referencedCells(child, frame.children);
        mark(child, 1);
        stack.push_back(std::move(frame));
        for (XCell* c : stack.back().children) {
            if (target ? c == target : state(c) == 1) {
                repeated = c;
                break;
            }
        }
    }
    std::vector<XCell*> path;
    if (!repeated)
        return path;
    // From the top of the stack down to the repeated cell: each cell is
    // referred to by the one after it.
    for (size_t i = stack.size(); i-- > 1;) {
        path.push_back(stack[i].cell);
        if (stack[i].cell == repeated)
            break;
    }
    return path;
}

std::vector<XCell*> XCellTable::getCyclic(bool liveOnly) const
{
    std::vector<XCell*> roots(m_depends.begin(), m_depends.end());
    std::sort(roots.begin(), roots.end(), [](const XCell* a, const XCell* b) {
        return a->row() != b->row() ? a->row() < b->row() : a->col() < b->col();
    });
    return findCycle(roots, nullptr, liveOnly);
}

bool XCellTable::cyclicAround(const xstd::XMergedRects& rects) const
{
    levelOrder(&rects, true, {});
    return m_walkUnplaced;
}

std::vector<XCell*> XCellTable::getCyclicFrom(XCell* cell) const
{
    if (!cell || !cell->ranges())
        return {};
    return findCycle({cell}, cell, false);
}

xstd::XString XCellTable::cyclicText(const std::vector<XCell*>& path)
{
    std::string out;
    for (const XCell* cell : path)
        out += cell->name() + "->";
    if (!path.empty())
        out += path.front()->name();
    return out;
}

xstd::XMergedRects XCellTable::calcLevels(const XCellLevels& levels, xstd::XMergedRects* done)
{
    std::vector<std::pair<int32_t, XCell*>> order;
    for (const auto& level : levels) {
        for (XCell* cell : level.second)
            order.emplace_back(level.first, cell);
    }
    return calcOrdered(order, done);
}

xstd::XMergedRects XCellTable::cellRects(const std::vector<std::pair<int32_t, XCell*>>& order) const
{
    // Column runs of the cells first, so that the normalisation sees a few
    // strips instead of one rect per cell. Where the cells fill much of
    // their bounding rectangle, the runs are read off the grid column by
    // column, which finds them without sorting the cells.
    if (order.empty())
        return xstd::XMergedRects();
    xstd::XRect box(order.front().second->row(), order.front().second->col(), order.front().second->row(),
                    order.front().second->col());
    for (const auto& entry : order) {
        const XCell* c = entry.second;
        box.x1 = std::min(box.x1, c->row());
        box.x2 = std::max(box.x2, c->row());
        box.y1 = std::min<int32_t>(box.y1, c->col());
        box.y2 = std::max<int32_t>(box.y2, c->col());
    }
    if (box.area() <= 4 * int64_t(order.size()) + 4096) {
        const uint32_t walk = ++m_walk;
        for (const auto& entry : order)
            entry.second->m_walk = walk;
        xstd::XMergedRects rects;
        size_t seen = 0;
        for (int32_t col = box.y1; col <= box.y2; ++col) {
            bool open = false;
            for (int32_t row = box.x1; row <= box.x2; ++row) {
                const XCell* c = getCell(row, col);
                if (!c || c->m_walk != walk) {
                    open = false;
                    continue;
                }
                ++seen;
                if (open)
                    rects.rects.back().x2 = row;
                else
                    rects.rects.emplace_back(row, col, row, col);
                open = true;
            }
        }
        // Every cell of the order sits in its slot; should one not, the
        // sorting road below counts it.
        if (seen == order.size()) {
            rects.normalize();
            return rects;
        }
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

xstd::XMergedRects XCellTable::calcOrdered(const std::vector<std::pair<int32_t, XCell*>>& order,
                                           xstd::XMergedRects* done)
{
    std::unique_ptr<xstd::XExceptionItems> firstFailure;
    for (const auto& entry : order) {
        // Once a stop is requested, the cells left are not calculated: they
        // show so instead of a value that no longer follows from the others.
        // A plain text reads no cell: its value (or its own stopped run,
        // when the edit wrote it) is already what it shows.
        if (xstd::XCancel::requested()) {
            if (entry.second->script())
                entry.second->cancel_();
            continue;
        }
        // A failing cell keeps its error value and the others go on, so
        // that no cell is left with a stale value; the report comes after.
        try {
            entry.second->calc_(this);
        } catch (const xstd::XExceptionItems& report) {
            if (!firstFailure)
                firstFailure.reset(new xstd::XExceptionItems(report));
        }
    }
    xstd::XMergedRects rects = cellRects(order);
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

xstd::XMergedRects XCellTable::calcRects(const xstd::XMergedRects& rects, xstd::XMergedRects* done)
{
    return calcOrdered(levelOrder(&rects, true, {}), done);
}

xstd::XMergedRects XCellTable::calcAll(xstd::XMergedRects* done)
{
    if (m_depends.empty())
        return xstd::XMergedRects();
    return calcOrdered(levelOrder(nullptr, false, {}), done);
}

}  // namespace huge

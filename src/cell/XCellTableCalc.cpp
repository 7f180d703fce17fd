// XCellTable: the dependency walk that orders recalculation into levels,
// the cycle search and the recalculation entry points.

#include "XCellTable.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "XCell.h"
#include "XCellRangeTree.h"
#include "XException.h"

namespace huge {

namespace {

void sortUnique(std::vector<XCell*>& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

xstd::XRect XCellTable::clipped(const xstd::XRect& rect) const { return rect.intersected(m_mainRect); }

void XCellTable::dependentsOf(const xstd::XMergedRects& cover, std::vector<XCell*>& owners) const
{
    std::vector<XCellRange*> refs;
    refs.reserve(1024);
    for (const xstd::XRect& rect : cover) {
        const xstd::XRect part = clipped(rect);
        if (part.isValid())
            m_rangeTree->root()->getRanges(part, refs);
    }
    std::sort(refs.begin(), refs.end());
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    m_rangeTree->ownerCells(owners, refs, false);
}

XCellLevels XCellTable::getDependCells(const xstd::XMergedRects& rects, bool withOwn)
{
    std::vector<XCell*> seeds;
    seeds.reserve(1024);
    dependentsOf(rects, seeds);
    if (withOwn)
        collectCells(seeds, rects);
    XCellLevels out;
    if (seeds.empty())
        return out;
    sortUnique(seeds);
    getCalcLevels(out, seeds);
    return out;
}

void XCellTable::getCalcLevels(XCellLevels& out, const std::vector<XCell*>& seeds)
{
    std::unordered_map<XCell*, int32_t> level;
    std::vector<XCell*> frontier = seeds;
    if (seeds.empty())
        frontier.assign(m_depends.begin(), m_depends.end());
    level.reserve(frontier.size() * 2);
    for (XCell* cell : frontier)
        level[cell] = 0;
    std::vector<XCell*> next;
    xstd::XMergedRects cover;
    // A cell's level is the last step at which it is reached, so it comes
    // after every cell it depends on. On a cycle the cells are reached
    // again and again while their number stops growing: the step bound
    // ends the walk there.
    for (int64_t step = 1; !frontier.empty() && step < 2 * int64_t(level.size()); ++step) {
        cover.rects.clear();
        cover.rects.reserve(frontier.size());
        for (const XCell* cell : frontier)
            cover.rects.emplace_back(cell->row(), cell->col(), cell->row(), cell->col());
        cover.normalize();
        next.clear();
        dependentsOf(cover, next);
        sortUnique(next);
        for (XCell* cell : next)
            level[cell] = static_cast<int32_t>(step);
        frontier.swap(next);
    }
    // Within a level the cells follow identity order, a fixed order for the run.
    std::vector<std::pair<XCell*, int32_t>> sorted(level.begin(), level.end());
    std::sort(sorted.begin(), sorted.end());
    for (const auto& entry : sorted)
        out[entry.second].push_back(entry.first);
}

void XCellTable::referencedCells(const XCell* cell, std::vector<XCell*>& out) const
{
    if (cell->ranges())
        collectCells(out, cell->ranges()->rects(false));
}

std::vector<XCell*> XCellTable::findCycle(const std::vector<XCell*>& roots, XCell* target) const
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
    std::vector<Frame> stack;
    std::unordered_set<const XCell*> done;
    std::unordered_set<const XCell*> onStack;
    stack.push_back(Frame{nullptr, roots, 0});
    XCell* repeated = nullptr;
    while (!stack.empty() && !repeated) {
        Frame& top = stack.back();
        if (top.next >= top.children.size()) {
            done.insert(top.cell);
            onStack.erase(top.cell);
            stack.pop_back();
            continue;
        }
        XCell* child = top.children[top.next++];
        if (done.count(child) || !child->ranges() || onStack.count(child))
            continue;
        Frame frame{child, {}, 0};
        referencedCells(child, frame.children);
        onStack.insert(child);
        stack.push_back(std::move(frame));
        for (XCell* c : stack.back().children) {
            if (target ? c == target : onStack.count(c) != 0) {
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

std::vector<XCell*> XCellTable::getCyclic() const
{
    return findCycle(std::vector<XCell*>(m_depends.begin(), m_depends.end()), nullptr);
}

std::vector<XCell*> XCellTable::getCyclicFrom(XCell* cell) const
{
    if (!cell || !cell->ranges())
        return {};
    return findCycle({cell}, cell);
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
    xstd::XMergedRects rects;
    std::unique_ptr<xstd::XExceptionItems> firstFailure;
    for (const auto& level : levels) {
        for (XCell* cell : level.second) {
            // A failing cell keeps its error value and the others go on, so
            // that no cell is left with a stale value; the report comes after.
            try {
                cell->calc_(this);
            } catch (const xstd::XExceptionItems& report) {
                if (!firstFailure)
                    firstFailure.reset(new xstd::XExceptionItems(report));
            }
            rects.rects.emplace_back(cell->row(), cell->col(), cell->row(), cell->col());
        }
    }
    rects.normalize();
    if (firstFailure) {
        if (done)
            *done = rects;
        throw *firstFailure;
    }
    return rects;
}

xstd::XMergedRects XCellTable::calcRects(const xstd::XMergedRects& rects, xstd::XMergedRects* done)
{
    return calcLevels(getDependCells(rects, true), done);
}

xstd::XMergedRects XCellTable::calcAll(xstd::XMergedRects* done)
{
    XCellLevels levels;
    if (!m_depends.empty())
        getCalcLevels(levels, {});
    return calcLevels(levels, done);
}

}  // namespace huge

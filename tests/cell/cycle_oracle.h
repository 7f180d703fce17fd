#pragma once
// The tests' reference for cycle searches: depth-first searches along the
// references over the whole table, as plain as they can be, for the
// table's own searches (which look only where an edit changed something)
// to be held to. A search follows only registered cells' references
// unless told to follow every cell's.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "XCell.h"
#include "XCellTable.h"

namespace celltest {

using namespace huge;

// The first cycle a depth-first search from the roots (in their order)
// meets, as a path in which each cell is referred to by the next: with a
// target, an edge back to it; without, an edge back to any cell on the
// search's stack. Every cell reached is entered at most once.
inline std::vector<XCell*> searchCycle(const XCellTable& table, const std::vector<XCell*>& roots, XCell* target,
                                       bool registeredOnly = true)
{
    enum { onStack = 1, done = 2 };
    std::map<const XCell*, int> state;
    const auto follows = [&](const XCell* c) {
        return c->ranges() && (!registeredOnly || table.dependCells().count(const_cast<XCell*>(c)));
    };
    struct Frame
    {
        XCell* cell;
        std::vector<XCell*> reads;
        size_t next;
    };
    std::vector<Frame> stack;
    // Enters the cell; returns the cell it reads that closes a cycle, or null.
    const auto enter = [&](XCell* cell) -> XCell* {
        state[cell] = onStack;
        stack.push_back(Frame{cell, cell->ranges()->cells(false), 0});
        for (XCell* c : stack.back().reads) {
            if (target ? c == target : state.count(c) && state[c] == onStack)
                return c;
        }
        return nullptr;
    };
    for (XCell* root : roots) {
        if (!follows(root) || state.count(root))
            continue;
        XCell* repeated = enter(root);
        while (!repeated && !stack.empty()) {
            Frame& top = stack.back();
            if (top.next == top.reads.size()) {
                state[top.cell] = done;
                stack.pop_back();
                continue;
            }
            XCell* child = top.reads[top.next++];
            if (follows(child) && !state.count(child))
                repeated = enter(child);
        }
        if (!repeated)
            continue;
        std::vector<XCell*> path;
        for (size_t i = stack.size(); i-- > 0;) {
            path.push_back(stack[i].cell);
            if (stack[i].cell == repeated)
                break;
        }
        return path;
    }
    return {};
}

// The cycle met by the search from every registered cell in row-then-column order.
inline std::vector<XCell*> wholeTableCycle(const XCellTable& table)
{
    std::vector<XCell*> roots(table.dependCells().begin(), table.dependCells().end());
    std::sort(roots.begin(), roots.end(), [](const XCell* a, const XCell* b) {
        return a->row() != b->row() ? a->row() < b->row() : a->col() < b->col();
    });
    return searchCycle(table, roots, nullptr);
}

// The cycle through the cell met by the search from it.
inline std::vector<XCell*> cycleFromCell(const XCellTable& table, XCell* cell, bool registeredOnly = true)
{
    return searchCycle(table, {cell}, cell, registeredOnly);
}

inline std::string pathText(const std::vector<XCell*>& path) { return XCellTable::cyclicText(path); }

}  // namespace celltest

#include "XCellAction.h"

#include <algorithm>

#include "XCancel.h"
#include "XCell.h"
#include "XCellExtend.h"
#include "XCellRangeTree.h"
#include "XException.h"

namespace huge {

XCellAction::~XCellAction() = default;

void XCellAction::prepare_()
{
    // A style edit without a page has no table.
    if (m_table && !m_table->compileUncompiled())
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "action").setMess(xstd::XCancel::kMessage));
    // Values kept for another edit's undo go: this step changes the table.
    if (m_table)
        m_table->dropKeptUnless(this);
}

XCellAction& XCellAction::setRect(const xstd::XRect& rect)
{
    m_rect = rect;
    return *this;
}

xstd::XMergedRects XCellAction::recalc(xstd::XUndoableActionType kind, xstd::XMergedRects* done)
{
    return recalcKeeping(kind, done, nullptr);
}

xstd::XMergedRects XCellAction::recalcKeeping(xstd::XUndoableActionType kind, xstd::XMergedRects* done,
                                              const void* keepFor)
{
    m_table->checkInvariants();
    return m_table->calcRects(calcRects(kind), done, keepFor);
}

bool XCellAction::onSheet(const xstd::XMergedRects& set)
{
    for (const xstd::XRect& r : set) {
        if (!XCellRef::onSheet(r))
            return false;
    }
    return true;
}

void XCellAction::tooManyCells(int64_t cells, const std::string& action, const xstd::XMergedRects& rects)
{
    xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                    .setMess("Too many cells to write in one edit")
                    .setExtend("action", action)
                    .setExtend("cells", cells)
                    .setExtend("limit", kMaxWrittenCells)
                    .setExtend("rects", std::string(rects.toString(0))));
}

xstd::XString XCellAction::cycleText(const xstd::XMergedRects& changed) const
{
    const std::vector<XCell*> cycle = m_table->newCycle(changed);
    return cycle.empty() ? xstd::XString() : XCellTable::cyclicText(cycle);
}

void XCellAction::announceHeld(const xstd::XMergedRects& areas) const
{
    int64_t cells = 0;
    for (const xstd::XRect& r : areas)
        m_table->visitCells(r, [&cells](const XCell*) { ++cells; });
    xstd::XCancel::hold(2 * cells);
}

void XCellAction::refuse(const xstd::XExceptionItem& item)
{
    // The edit put cells, lists and index entries back by hand; no
    // recalculation follows to check them (recalc does).
    m_table->checkInvariants();
    m_refused = true;
    xstd::raise(item);
}

xstd::XExceptionItem XCellAction::cycleReport(const xstd::XString& path, const std::string& action)
{
    xstd::XExceptionItem item(XSOURCE_LOCATION, "action");
    item.setMess("There is cyclic dependence: " + path)
        .setExtend("action", action)
        .setExtend("cyclicPath", std::string(path));
    return item;
}

void XCellAction::recalcInto(xstd::XMergedRects& changed, xstd::XUndoableActionType kind, bool keep)
{
    xstd::XMergedRects done;
    try {
        changed = keep ? recalcKeeping(kind, &done, this) : recalc(kind, &done);
    } catch (const xstd::XExceptionItems&) {
        changed = done;
        // An undo (or a rollback) has put every cell back, and the cells
        // whose calculation failed or was stopped show it in their values:
        // an error value is a value, not a failure of the step. Raised, the
        // report would leave the history out of step with the cells.
        if (kind != xstd::XUndoableActionType::done || m_redoing)
            return;
        throw;
    }
}

void XCellAction::giveBackInto(XCellTable::KeptValues& kept, const xstd::XMergedRects& places,
                               xstd::XMergedRects& changed)
{
    xstd::XMergedRects rest;
    m_table->giveBack(this, kept, rest);
    changed = places;
    if (rest.empty())
        return;
    xstd::XMergedRects done;
    try {
        done = m_table->calcRects(rest, &done);
    } catch (const xstd::XExceptionItems&) {
    }
    changed = changed.united(done);
}

XCellAction& XCellAction::redo_()
{
    // The same for a redo: it makes the edit again as do_ made it, the
    // cells that fail holding their errors, and the step is taken. What do_
    // reported when it was first made (a text that closes a cycle or does
    // not compile) it would only report again.
    struct Redoing
    {
        bool& flag;
        explicit Redoing(bool& f) : flag(f) { flag = true; }
        ~Redoing() { flag = false; }
    } redoing(m_redoing);
    try {
        do_();
    } catch (const xstd::XExceptionItems&) {
    }
    return *this;
}

XCellAction& XCellAction::clearExtends(XCellExtendMap& map)
{
    for (auto& entry : map)
        delete entry.second;
    map.clear();
    return *this;
}

XCellAction& XCellAction::clearCells(XCellMap& map)
{
    for (auto& entry : map)
        delete entry.second;
    map.clear();
    return *this;
}

int32_t XCellAction::lastRow(const xstd::XRect& rect)
{
    return std::max(m_table->lastUsedRow(rect), m_table->lastRefEnd(rect, true));
}

int32_t XCellAction::lastCol(const xstd::XRect& rect)
{
    return std::max(m_table->lastUsedCol(rect), m_table->lastRefEnd(rect, false));
}

}  // namespace huge

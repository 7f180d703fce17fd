/*
 * Runs a style change over disjoint rectangles: do_ saves the records, then passes each position
 * through recordAt and apply, and undo_ hands the saved records back to the table. m_savedExtends
 * carries them between the two, so saveRecords must come before the first change.
 */
#include "XStyleAction.h"

#include <QFont>

#include "XCalcCellExtend.h"
#include "XCell.h"
#include "XCellTable.h"

XStyleAction::XStyleAction(const XStyleTarget& target, const xstd::XMergedRects& rects_, Walk walk)
    : huge::XCellAction(target.table), rects(disjoint(rects_)), m_window(target.window)
{
    if (walk == Walk::storedCells)
        return;
    // Counted on the merged rectangles, so a cell in two overlapping ranges counts once towards
    // the limit.
    int64_t positions = 0;
    for (const xstd::XRect& r : rects)
        positions += r.area();
    if (positions > kMaxWrittenCells)
        tooManyCells(positions, "style", rects);
}

XStyleAction::~XStyleAction() { clearExtends(m_savedExtends); }

xstd::XMergedRects XStyleAction::disjoint(const xstd::XMergedRects& rects)
{
    xstd::XMergedRects out;
    for (const xstd::XRect& r : rects)
        if (r.isValid())
            out.rects.push_back(r);
    out.normalize();
    return out;
}

void XStyleAction::saveRecords()
{
    // A redo runs do_ again, so what an earlier save left in the map is cleared first.
    clearExtends(m_savedExtends);
    m_table->getExtends(m_savedExtends, rects, xstd::XOptions(huge::CO_COPY));
}

XCalcCellExtend& XStyleAction::recordAt(int32_t row, int32_t col)
{
    huge::XCell* cell = m_table->getOrCreateCell(row, col);
    if (!cell->extend()) {
        // A table always gets its prototype from its page; a bare one gets
        // the default record.
        huge::XCellExtend* proto = m_table->extend();
        cell->setExtend(proto ? proto->clone() : new XCalcCellExtend(QFont()));
    }
    // The cached text goes before the caller changes the record, since it was made under the old
    // style.
    if (changesText())
        cell->clearValueText();
    return static_cast<XCalcCellExtend&>(*cell->extend());
}

XStyleAction& XStyleAction::do_()
{
    if (!m_table || rects.empty())
        return *this;
    saveRecords();
    rects.forEachCell([this](int row, int col) {
        apply(recordAt(row, col));
        return false;
    });
    return *this;
}

XStyleAction& XStyleAction::undo_()
{
    if (!m_table || rects.empty())
        return *this;
    m_table->setExtends(m_savedExtends, rects, xstd::XOptions(huge::CO_TAKE));
    return *this;
}

void XStyleAction::apply(XCalcCellExtend&) const {}

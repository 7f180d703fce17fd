#include "XCellActionSetText.h"

#include <cassert>
#include <memory>

#include "XCell.h"
#include "XException.h"
#include "XShownText.h"

namespace huge {

XCellActionSetText::XCellActionSetText(XCellTable* table, int32_t row, int32_t col, const xstd::XString& text,
                                       bool replaceShared)
    : XCellAction(table), m_row(row), m_col(col), m_text(text), m_replaceShared(replaceShared)
{
    // A position off the sheet is refused before the edit is recorded.
    XCellTable::checkPosition(m_row, m_col);
}

XCellActionSetText::~XCellActionSetText()
{
    clearCells(m_savedCells);
    m_text.clear();
}

XCellActionSetText& XCellActionSetText::do_()
{
    clearCells(m_savedCells);
    m_table->getCells(m_savedCells, xstd::XMergedRects({cellRect()}), xstd::XOptions(CO_COPY));
    // The cell and its readers are calculated whatever the text gave: a
    // text that does not compile, or one that closes a cycle, leaves the
    // cell with its error, which its readers must see.
    std::unique_ptr<xstd::XExceptionItems> failure;
    try {
        setText_();
    } catch (const xstd::XExceptionItems& report) {
        failure.reset(new xstd::XExceptionItems(report));
    }
    try {
        recalcInto(m_changedRects, xstd::XUndoableActionType::done);
    } catch (const xstd::XExceptionItems& report) {
        if (!failure)
            failure.reset(new xstd::XExceptionItems(report));
    }
    refuseCycle();
    if (failure)
        throw *failure;
    return *this;
}

void XCellActionSetText::setText_()
{
    if (m_text == "none")
        return;
    m_table->writeCellText(m_row, m_col, m_text, m_replaceShared);
}

void XCellActionSetText::refuseCycle() const
{
    // A cycle through the written cell is new: its text, which it keeps,
    // closed it. The calculation gave the cycle's cells its error.
    XCell* cell = m_table->getCell(m_row, m_col);
    if (!cell || !cell->isOnCycle())
        return;
    const std::vector<XCell*> cycle = m_table->cycleThrough(cell);
    assert(!cycle.empty());
    xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                    .setMess(xstd::format("There is a circular dependency: %s", XCellTable::cyclicText(cycle)))
                    .setExtend("action", "setText")
                    .setExtend("destRow", m_row)
                    .setExtend("destCol", m_col)
                    .setExtend("text", xstd::shownText(m_text)));
}

void XCellActionSetText::restore(xstd::XUndoableActionType kind)
{
    m_table->restoreCells(m_savedCells, xstd::XMergedRects({cellRect()}), xstd::XOptions(CO_TAKE));
    recalcInto(m_changedRects, kind);
}

XCellActionSetText& XCellActionSetText::undo_()
{
    restore(xstd::XUndoableActionType::undone);
    return *this;
}

XCellActionSetText& XCellActionSetText::rollback_()
{
    restore(xstd::XUndoableActionType::rolledBack);
    return *this;
}

xstd::XMergedRects XCellActionSetText::selectRects(xstd::XUndoableActionType)
{
    return xstd::XMergedRects({cellRect()});
}

xstd::XMergedRects XCellActionSetText::updateRects(xstd::XUndoableActionType)
{
    return m_changedRects.united(cellRect());
}

xstd::XMergedRects XCellActionSetText::calcRects(xstd::XUndoableActionType)
{
    return xstd::XMergedRects({cellRect()});
}

xstd::XRect XCellActionSetText::rect() const { return m_rect.isValid() ? m_rect : cellRect(); }

}  // namespace huge

#include "XCellActionSetTexts.h"

#include <algorithm>
#include <memory>

#include "XCell.h"
#include "XException.h"

namespace huge {

XCellActionSetTexts::XCellActionSetTexts(XCellTable* table, const xstd::XMergedRects& destRects, const Matrix& texts)
    : XCellAction(table), m_destRects(destRects), m_texts(texts)
{
    // A block that would run past the sheet's last row or column is refused
    // whole, before anything is written.
    if (!onSheet(m_destRects)) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                        .setMess("The pasted texts would lie outside the table")
                        .setExtend("action", "setTexts")
                        .setExtend("destRects", std::string(m_destRects.toString(0))));
    }
    // The matrix is laid over every position of the destination's bounding
    // rectangle.
    const int64_t positions = m_destRects.boundingRect().area();
    if (positions > kMaxWrittenCells)
        tooManyCells(positions, "setTexts", m_destRects);
}

XCellActionSetTexts::~XCellActionSetTexts()
{
    clearCells(m_savedCells);
    m_texts.clear();
}

XCellActionSetTexts& XCellActionSetTexts::do_()
{
    clearCells(m_savedCells);
    m_table->getCells(m_savedCells, m_destRects, xstd::XOptions(CO_COPY));
    // Every text is written, and every written cell is calculated with its
    // readers, whatever the others gave: a text that does not compile holds
    // its error, a cell on a cycle the cycle's.
    std::unique_ptr<xstd::XExceptionItems> failure;
    const std::vector<XCell*> written = setRectTexts_(failure);
    try {
        recalcInto(m_changedRects, xstd::XUndoableActionType::done);
    } catch (const xstd::XExceptionItems& report) {
        if (!failure)
            failure.reset(new xstd::XExceptionItems(report));
    }
    refuseCycles(written);
    if (failure)
        throw *failure;
    return *this;
}

std::vector<XCell*> XCellActionSetTexts::setRectTexts_(std::unique_ptr<xstd::XExceptionItems>& failure)
{
    std::vector<XCell*> written;
    size_t cols = 0;
    for (const auto& row : m_texts)
        cols = std::max(cols, row.size());
    const xstd::XRect b = m_destRects.boundingRect();
    if (m_texts.empty() || cols == 0 || b.isInvalid())
        return written;
    for (int64_t i = 0; i <= int64_t(b.x2) - b.x1; ++i) {
        const std::vector<xstd::XString>& source = m_texts[static_cast<size_t>(i) % m_texts.size()];
        for (int64_t j = 0; j <= int64_t(b.y2) - b.y1; ++j) {
            const int32_t row = static_cast<int32_t>(b.x1 + i), col = static_cast<int32_t>(b.y1 + j);
            const size_t k = static_cast<size_t>(j) % cols;
            if (!m_destRects.contains(row, col) || k >= source.size() || source[k] == "none")
                continue;
            try {
                if (XCell* cell = writeText(row, col, source[k]))
                    written.push_back(cell);
            } catch (const xstd::XExceptionItems& report) {
                if (!failure)
                    failure.reset(new xstd::XExceptionItems(report));
            }
        }
    }
    return written;
}

XCell* XCellActionSetTexts::writeText(int32_t row, int32_t col, const xstd::XString& text)
{
    XCell* cell = m_table->writeCellText(row, col, text, false);
    return cell && cell->ranges() ? cell : nullptr;
}

void XCellActionSetTexts::refuseCycles(const std::vector<XCell*>& written) const
{
    // A cycle through a written cell is new: the paste closed it. The
    // calculation gave its cells the cycle's error; the report names the
    // cycle through the first written cell on one.
    for (XCell* cell : written) {
        if (!cell->isOnCycle())
            continue;
        const xstd::XString path = XCellTable::cyclicText(m_table->cycleThrough(cell));
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                        .setMess(xstd::format("There is a circular dependency: %s", path))
                        .setExtend("cyclicPath", std::string(path))
                        .setExtend("action", "setTexts")
                        .setExtend("destRects", std::string(m_destRects.toString(0))));
    }
    // The matrix is laid over every position of the destination's bounding
    // rectangle.
    const int64_t positions = m_destRects.boundingRect().area();
    if (positions > kMaxWrittenCells)
        tooManyCells(positions, "setTexts", m_destRects);
}

void XCellActionSetTexts::restore(xstd::XUndoableActionType kind)
{
    m_table->restoreCells(m_savedCells, m_destRects, xstd::XOptions(CO_TAKE));
    recalcInto(m_changedRects, kind);
}

XCellActionSetTexts& XCellActionSetTexts::undo_()
{
    restore(xstd::XUndoableActionType::undone);
    return *this;
}

XCellActionSetTexts& XCellActionSetTexts::rollback_()
{
    restore(xstd::XUndoableActionType::rolledBack);
    return *this;
}

xstd::XMergedRects XCellActionSetTexts::selectRects(xstd::XUndoableActionType) { return m_destRects; }

xstd::XMergedRects XCellActionSetTexts::updateRects(xstd::XUndoableActionType)
{
    return m_changedRects.united(m_destRects);
}

xstd::XMergedRects XCellActionSetTexts::calcRects(xstd::XUndoableActionType) { return m_destRects; }

}  // namespace huge

#include "XCellActionSetTexts.h"

#include <algorithm>

#include "XCell.h"
#include "XException.h"

namespace huge {

XCellActionSetTexts::XCellActionSetTexts(XCellTable* table, const xstd::XMergedRects& destRects, const Matrix& texts)
    : XCellAction(table), m_destRects(destRects), m_texts(texts)
{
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
    setRectTexts_();
    recalcInto(m_changedRects, xstd::XUndoableActionType::done);
    return *this;
}

void XCellActionSetTexts::setRectTexts_()
{
    size_t cols = 0;
    for (const auto& row : m_texts)
        cols = std::max(cols, row.size());
    const xstd::XRect b = m_destRects.boundingRect();
    if (m_texts.empty() || cols == 0 || b.isInvalid())
        return;
    std::vector<XCell*> written;
    try {
        for (int64_t i = 0; i <= int64_t(b.x2) - b.x1; ++i) {
            const std::vector<xstd::XString>& source = m_texts[static_cast<size_t>(i) % m_texts.size()];
            for (int64_t j = 0; j <= int64_t(b.y2) - b.y1; ++j) {
                const int32_t row = static_cast<int32_t>(b.x1 + i), col = static_cast<int32_t>(b.y1 + j);
                const size_t k = static_cast<size_t>(j) % cols;
                if (!m_destRects.contains(row, col) || k >= source.size() || source[k] == "none")
                    continue;
                if (XCell* cell = writeText(row, col, source[k]))
                    written.push_back(cell);
            }
        }
    } catch (const xstd::XExceptionItems&) {
        // A text that fails ends the write; what was written before it must
        // still leave no live cycle behind.
        refuseCycles(written);
        throw;
    }
    const std::vector<XCell*> cycle = refuseCycles(written);
    if (cycle.empty())
        return;
    const xstd::XString path = XCellTable::cyclicText(cycle);
    xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                    .setMess(xstd::format("There is a circular dependency: %s", path))
                    .setExtend("cyclicPath", std::string(path))
                    .setExtend("action", "setTexts")
                    .setExtend("destRects", std::string(m_destRects.toString(0))));
}

XCell* XCellActionSetTexts::writeText(int32_t row, int32_t col, const xstd::XString& text)
{
    if (text.empty()) {
        if (XCell* cell = m_table->getCell(row, col)) {
            m_table->removeCellRanges(cell);
            cell->setText_(m_table, text);
        }
        return nullptr;
    }
    XCell* cell = m_table->getOrCreateCell(row, col);
    m_table->removeCellRanges(cell);
    cell->setText_(m_table, text);
    m_table->addCellRanges(cell);
    return cell->ranges() ? cell : nullptr;
}

std::vector<XCell*> XCellActionSetTexts::refuseCycles(const std::vector<XCell*>& written)
{
    // Only cycles through a written cell can be new. Every written cell on
    // one is held out of the index, so no cycle stays in it.
    std::vector<XCell*> refused;
    const std::vector<XCell*> first = m_table->cyclesThrough(written, refused);
    for (XCell* cell : refused)
        m_table->holdOut(cell);
    return first;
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

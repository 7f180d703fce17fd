#include "XCellActionSetDatas.h"

#include "XCell.h"
#include "XException.h"

namespace huge {

XCellActionSetDatas::XCellActionSetDatas(XCellTable* table, const xstd::XMergedRects& destRects,
                                         const xstd::XMergedRects& srcRects, const Datas& datas, uint32_t pasteMode)
    : XCellAction(table), m_destRects(destRects), m_srcRects(srcRects), m_datas(datas), m_pasteMode(pasteMode)
{
    prepare();
}

XCellActionSetDatas::~XCellActionSetDatas()
{
    clearCells(m_savedCells);
    m_datas.clear();
}

void XCellActionSetDatas::prepare()
{
    // One cell chosen: the block lands in its own shape with its top-left
    // corner there.
    if (m_destRects.size() != 1 || m_srcRects.empty())
        return;
    const xstd::XRect d = m_destRects[0];
    if (d.x1 != d.x2 || d.y1 != d.y2)
        return;
    m_rect = d;
    const xstd::XRect s = m_srcRects.boundingRect();
    m_destRects = m_srcRects.translated(d.x1 - s.x1, d.y1 - s.y1);
}

XCellActionSetDatas& XCellActionSetDatas::do_()
{
    // Whole cells are saved in every mode: a paste of styles also writes
    // the state flags and may create cells, which undo must take back too.
    clearCells(m_savedCells);
    m_table->getCells(m_savedCells, m_destRects, xstd::XOptions(CO_COPY));
    const std::vector<XCell*> linked = paste();
    // The table held no cycle before, so any cycle now runs through a
    // pasted cell: refuse the whole paste.
    if (!linked.empty()) {
        const std::vector<XCell*> cycle = m_table->getCyclic();
        if (!cycle.empty()) {
            const xstd::XString path = XCellTable::cyclicText(cycle);
            putBack(true);
            xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                            .setMess("There is cyclic dependence: " + path)
                            .setExtend("cyclic", std::string(path))
                            .setExtend("action", "setDatas")
                            .setExtend("destRects", std::string(m_destRects.toString(0))));
        }
    }
    recalcInto(m_changedRects, xstd::XUndoableActionType::done);
    return *this;
}

std::vector<XCell*> XCellActionSetDatas::paste()
{
    std::vector<XCell*> linked;
    const xstd::XRect s = m_srcRects.boundingRect();
    const xstd::XRect d = m_destRects.boundingRect();
    // No source block: nothing to tile (and nothing to divide by).
    if (s.isInvalid() || d.isInvalid())
        return linked;
    const int64_t sRows = int64_t(s.x2) - s.x1 + 1, sCols = int64_t(s.y2) - s.y1 + 1;
    for (const xstd::XRect& part : m_destRects) {
        for (int64_t row = part.x1; row <= part.x2; ++row) {
            for (int64_t col = part.y1; col <= part.y2; ++col) {
                const int32_t r = static_cast<int32_t>(row), c = static_cast<int32_t>(col);
                const int32_t sr = static_cast<int32_t>(s.x1 + (row - d.x1) % sRows);
                const int32_t sc = static_cast<int32_t>(s.y1 + (col - d.y1) % sCols);
                auto it = m_datas.find(XCellRef::positionKey(sr, sc));
                if (it == m_datas.end()) {
                    if (stylesOnly())
                        continue;
                    if (XCell* cell = m_table->getCell(r, c)) {
                        m_table->removeCellRanges(cell);
                        cell->clear();
                    }
                    continue;
                }
                XCell* cell = m_table->getOrCreateCell(r, c);
                m_table->removeCellRanges(cell);
                try {
                    cell->pasteFromVector(m_table, it->second, m_pasteMode, m_table->extend());
                } catch (const xstd::XExceptionItems&) {
                    // A text that fails leaves the cell its error value;
                    // the paste goes on with the other cells.
                }
                m_table->addCellRanges(cell);
                if (cell->ranges())
                    linked.push_back(cell);
            }
        }
    }
    return linked;
}

void XCellActionSetDatas::putBack(bool keepSaved)
{
    m_table->restoreCells(m_savedCells, m_destRects, xstd::XOptions(keepSaved ? CO_COPY : CO_TAKE));
}

void XCellActionSetDatas::restore(xstd::XUndoableActionType kind)
{
    putBack(false);
    recalcInto(m_changedRects, kind);
}

XCellActionSetDatas& XCellActionSetDatas::undo_()
{
    restore(xstd::XUndoableActionType::undone);
    return *this;
}

XCellActionSetDatas& XCellActionSetDatas::rollback_()
{
    restore(xstd::XUndoableActionType::rolledBack);
    return *this;
}

xstd::XMergedRects XCellActionSetDatas::selectRects(xstd::XUndoableActionType) { return m_destRects; }

xstd::XMergedRects XCellActionSetDatas::updateRects(xstd::XUndoableActionType)
{
    return m_changedRects.united(m_destRects);
}

xstd::XMergedRects XCellActionSetDatas::calcRects(xstd::XUndoableActionType) { return m_destRects; }

}  // namespace huge

#include "XCellActionSetDatas.h"

#include <memory>

#include "XCancel.h"
#include "XCell.h"
#include "XException.h"

namespace huge {

XCellActionSetDatas::XCellActionSetDatas(XCellTable* table, const xstd::XMergedRects& destRects,
                                         const xstd::XMergedRects& srcRects, Datas datas, uint32_t pasteMode)
    : XCellAction(table), m_destRects(destRects), m_srcRects(srcRects), m_datas(std::move(datas)),
      m_pasteMode(pasteMode)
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
    // A block that would run past the sheet's last row or column is refused
    // whole, before anything is written.
    const auto refuseUnlessOnSheet = [this] {
        if (!onSheet(m_srcRects) || !onSheet(m_destRects)) {
            xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                            .setMess("The pasted cells would lie outside the table")
                            .setExtend("action", "setDatas")
                            .setExtend("srcRects", std::string(m_srcRects.toString(0)))
                            .setExtend("destRects", std::string(m_destRects.toString(0))));
        }
    };
    refuseUnlessOnSheet();
    // One cell chosen: the block lands in its own shape with its top-left
    // corner there.
    const xstd::XRect d = m_destRects.size() == 1 ? m_destRects[0] : xstd::XRect();
    if (!m_srcRects.empty() && d.isValid() && d.x1 == d.x2 && d.y1 == d.y2) {
        m_rect = d;
        const xstd::XRect s = m_srcRects.boundingRect();
        m_destRects = m_srcRects.translated(d.x1 - s.x1, d.y1 - s.y1);
        refuseUnlessOnSheet();
    }
    const int64_t images = imageCount();
    if (images > kMaxWrittenCells)
        tooManyCells(images, "setDatas", m_destRects);
}

// Where each blob of the block lands as paste() tiles it over the
// destination's bounding rectangle, counted without walking the area; the
// count stops once it passes the limit.
int64_t XCellActionSetDatas::imageCount() const
{
    const xstd::XRect s = m_srcRects.boundingRect(), d = m_destRects.boundingRect();
    if (s.isInvalid() || d.isInvalid())
        return 0;
    const int64_t sRows = int64_t(s.x2) - s.x1 + 1, sCols = int64_t(s.y2) - s.y1 + 1;
    // The positions first + k * step within [first, last].
    const auto steps = [](int64_t first, int64_t last, int64_t step) {
        return first > last ? int64_t(0) : (last - first) / step + 1;
    };
    int64_t n = 0;
    for (const auto& entry : m_datas) {
        const int64_t sr = XCellRef::keyRow(entry.first), sc = XCellRef::keyCol(entry.first);
        if (sr < s.x1 || sr > s.x2 || sc < s.y1 || sc > s.y2)
            continue;
        n += steps(d.x1 + (sr - s.x1), d.x2, sRows) * steps(d.y1 + (sc - s.y1), d.y2, sCols);
        if (n > kMaxWrittenCells)
            break;
    }
    return n;
}

XCellActionSetDatas& XCellActionSetDatas::do_()
{
    // Whole cells are saved in every mode: a paste of styles also writes
    // the state flags and may create cells, which undo must take back too.
    m_refused = false;
    clearCells(m_savedCells);
    m_table->getCells(m_savedCells, m_destRects, xstd::XOptions(CO_COPY));
    std::vector<XCell*> linked;
    try {
        // A redo makes again what was made: its writes run to the end.
        std::unique_ptr<xstd::XCancel::Whole> whole(m_redoing ? new xstd::XCancel::Whole : nullptr);
        linked = paste();
    } catch (const std::exception& e) {
        if (!xstd::XCancel::isCancellation(e))
            throw;
        // Stopped before the calculation: the cells as they were, no step.
        putBack(true);
        refuse(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                   .setMess(xstd::XCancel::kMessage)
                   .setExtend("action", "setDatas")
                   .setExtend("destRects", std::string(m_destRects.toString(0))));
    }
    // A new cycle runs through a pasted cell (a pasted cell is a new
    // formula, without the cycle mark): refuse the whole paste.
    if (!linked.empty()) {
        const xstd::XString path = cycleText(m_destRects);
        if (!path.empty()) {
            putBack(true);
            refuse(cycleReport(path, "setDatas")
                       .setExtend("destRects", std::string(m_destRects.toString(0))));
        }
    }
    recalcInto(m_changedRects, xstd::XUndoableActionType::done);
    return *this;
}

std::vector<XCell*> XCellActionSetDatas::paste()
{
    // The block repeats over the destination from its bounding rect's
    // corner: destination (d.x1 + i, d.y1 + j) takes the source position
    // (s.x1 + i mod rows, s.y1 + j mod cols). The work follows what is
    // there, the stored destination cells and the images of each blob, not
    // the area: a clipboard naming a huge rectangle with a few cells pastes
    // as fast as a small one.
    std::vector<XCell*> linked;
    const xstd::XRect s = m_srcRects.boundingRect();
    const xstd::XRect d = m_destRects.boundingRect();
    // No source block: nothing to tile (and nothing to divide by).
    if (s.isInvalid() || d.isInvalid())
        return linked;
    const int64_t sRows = int64_t(s.x2) - s.x1 + 1, sCols = int64_t(s.y2) - s.y1 + 1;
    const auto sourceOf = [&](int64_t row, int64_t col) {
        return XCellRef::positionKey(static_cast<int32_t>(s.x1 + (row - d.x1) % sRows),
                                     static_cast<int32_t>(s.y1 + (col - d.y1) % sCols));
    };
    // Where the block has no cell, a destination cell loses its contents
    // (not in a paste of styles).
    if (!stylesOnly()) {
        std::vector<XCell*> present;
        m_table->collectCells(present, m_destRects);
        for (XCell* cell : present) {
            xstd::XCancel::tick();
            if (m_datas.count(sourceOf(cell->row(), cell->col())))
                continue;
            m_table->removeCellRanges(cell);
            cell->clear();
        }
    }
    for (const auto& entry : m_datas) {
        const int64_t sr = XCellRef::keyRow(entry.first), sc = XCellRef::keyCol(entry.first);
        if (sr < s.x1 || sr > s.x2 || sc < s.y1 || sc > s.y2)
            continue;
        for (int64_t row = d.x1 + (sr - s.x1); row <= d.x2; row += sRows) {
            for (int64_t col = d.y1 + (sc - s.y1); col <= d.y2; col += sCols) {
                const int32_t r = static_cast<int32_t>(row), c = static_cast<int32_t>(col);
                xstd::XCancel::tick();
                if (!m_destRects.contains(r, c))
                    continue;
                if (XCell* cell = pasteOne(r, c, entry.second))
                    linked.push_back(cell);
            }
        }
    }
    return linked;
}

XCell* XCellActionSetDatas::pasteOne(int32_t row, int32_t col, const std::vector<uint8_t>& blob)
{
    XCell* cell = m_table->getOrCreateCell(row, col);
    m_table->removeCellRanges(cell);
    try {
        cell->pasteFromVector(m_table, blob, m_pasteMode, m_table->extend());
    } catch (const xstd::XExceptionItems&) {
        // A text that fails leaves the cell its error value; the paste goes
        // on with the other cells.
    }
    m_table->addCellRanges(cell);
    return cell->ranges() ? cell : nullptr;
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

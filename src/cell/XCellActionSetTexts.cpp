#include "XCellActionSetTexts.h"

#include <algorithm>
#include <memory>

#include "XCancel.h"
#include "XCell.h"
#include "XCellScript.h"
#include "XCellScriptItem.h"
#include "XCellTable.h"
#include "XException.h"

namespace huge {

XCellActionSetTexts::XCellActionSetTexts(XCellTable* table, const xstd::XMergedRects& destRects, const Matrix& texts)
    : XCellAction(table), m_destRects(destRects)
{
    checkDestination(m_destRects);
    m_texts = XTextMatrix(texts);
}

XCellActionSetTexts::XCellActionSetTexts(XCellTable* table, XTextMatrix&& texts, const xstd::XMergedRects& destRects)
    : XCellAction(table), m_destRects(destRects), m_texts(std::move(texts))
{
    checkDestination(m_destRects);
}

void XCellActionSetTexts::checkDestination(const xstd::XMergedRects& destRects)
{
    // A block that would run past the sheet's last row or column is refused
    // whole, before anything is written.
    if (!onSheet(destRects)) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                        .setMess("The pasted texts would lie outside the table")
                        .setExtend("action", "setTexts")
                        .setExtend("destRects", std::string(destRects.toString(0))));
    }
    // The matrix is laid over every position of the destination's bounding
    // rectangle.
    const int64_t positions = destRects.boundingRect().area();
    if (positions > kMaxWrittenCells)
        tooManyCells(positions, "setTexts", destRects);
}

XCellActionSetTexts::~XCellActionSetTexts()
{
    clearCells(m_savedCells);
}

XCellActionSetTexts& XCellActionSetTexts::do_()
{
    m_refused = false;
    clearCells(m_savedCells);
    m_table->getCells(m_savedCells, m_destRects, xstd::XOptions(CO_COPY));
    // Every text is written, and every written cell is calculated with its
    // readers, whatever the others gave: a text that does not compile holds
    // its error, a cell on a cycle the cycle's.
    std::unique_ptr<xstd::XExceptionItems> failure;
    std::vector<XCell*> written;
    try {
        // A redo makes again what was made: its write runs to the end.
        std::unique_ptr<xstd::XCancel::Whole> whole(m_redoing ? new xstd::XCancel::Whole : nullptr);
        written = setRectTexts_(failure);
    } catch (const std::exception& e) {
        if (!xstd::XCancel::isCancellation(e))
            throw;
        // Stopped before the calculation: the cells as they were, no step.
        m_table->restoreCells(m_savedCells, m_destRects, xstd::XOptions(CO_COPY));
        refuse(xstd::XExceptionItem(XSOURCE_LOCATION, "action")
                   .setMess(xstd::XCancel::kMessage)
                   .setExtend("action", "setTexts")
                   .setExtend("destRects", std::string(m_destRects.toString(0))));
    }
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
    const size_t rows = m_texts.rows(), cols = m_texts.cols();
    const xstd::XRect b = m_destRects.boundingRect();
    if (rows == 0 || cols == 0 || b.isInvalid())
        return written;
    const int64_t height = int64_t(b.x2) - b.x1 + 1, width = int64_t(b.y2) - b.y1 + 1;
    // Fields laid over more than one position each are compiled once; the
    // others are written as typed texts are.
    const bool repeats = height > int64_t(rows) || width > int64_t(cols);
    std::vector<Field> fields(repeats ? rows * cols : 0);
    for (int64_t i = 0; i < height; ++i) {
        const size_t r = static_cast<size_t>(i) % rows;
        for (int64_t j = 0; j < width; ++j) {
            xstd::XCancel::tick();
            const int32_t row = static_cast<int32_t>(b.x1 + i), col = static_cast<int32_t>(b.y1 + j);
            const size_t k = static_cast<size_t>(j) % cols;
            if (!m_destRects.contains(row, col) || k >= m_texts.rowSize(r))
                continue;
            const std::string_view text = m_texts.at(r, k);
            if (text == "none")
                continue;
            try {
                if (XCell* cell = writeText(row, col, text, repeats ? &fields[r * cols + k] : nullptr))
                    written.push_back(cell);
            } catch (const xstd::XExceptionItems& report) {
                if (xstd::XCancel::isCancellation(report))
                    throw;
                if (!failure)
                    failure.reset(new xstd::XExceptionItems(report));
            }
        }
    }
    return written;
}

bool XCellActionSetTexts::compile(XCellScript& script)
{
    script.setStopCheck(true);
    try {
        script.compile();
    } catch (const std::exception& e) {
        if (xstd::XCancel::isCancellation(e))
            throw;
        return false;
    }
    return true;
}

XCell* XCellActionSetTexts::writeText(int32_t row, int32_t col, std::string_view field, Field* shared)
{
    const auto linked = [](XCell* cell) { return cell && cell->ranges() ? cell : nullptr; };
    if (shared && shared->state == Field::pooled)
        return linked(m_table->writeCellItem(row, col, shared->item.item()));
    const xstd::XString text{std::string(field)};
    const xstd::XString source = !field.empty() && field[0] == '=' ? xstd::XString(std::string(field.substr(1))) : text;
    // An empty text, a script the pool already holds for this cell, and a
    // field whose every cell is written on its own go the typed text's way.
    if (source.empty() || (shared && shared->state == Field::each) ||
        m_table->scriptPool().findCompiled(source, row, col))
        return linked(m_table->writeCellText(row, col, text, false));
    XCellScript script(source, row, col);
    if (!compile(script)) {
        // The cell's own write compiles it again and keeps the text with its report.
        if (shared)
            shared->state = Field::each;
        return linked(m_table->writeCellText(row, col, text, false));
    }
    if (!shared || !script.ranges().empty()) {
        // References placed at this cell: each further cell compiles its own
        // (or finds it in the pool).
        if (shared)
            shared->state = Field::each;
        return linked(m_table->writeCellScript(row, col, source, script));
    }
    m_table->shareScript(shared->item, row, col, script);
    // The pool kept the text of an item of the same program written
    // otherwise: the cells must show their own text.
    if (shared->item->text != source) {
        shared->item.release();
        shared->state = Field::each;
        return linked(m_table->writeCellText(row, col, text, false));
    }
    shared->state = Field::pooled;
    return linked(m_table->writeCellItem(row, col, shared->item.item()));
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

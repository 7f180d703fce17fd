// XCellTable: the edit primitives. They copy, move, delete and clear cells,
// save the cells, styles and reference lists an edit will change into maps
// and give them back, tile one block over another, transpose a block and
// grow the main rectangle. None of them is undoable by itself; the cell
// actions build on them.

#include "XCellTable.h"

#include <algorithm>
#include <cassert>

#include "XCell.h"
#include "XCellExtend.h"
#include "XCellRangeTree.h"
#include "XException.h"

namespace huge {

namespace {

bool valueOrContent(const xstd::XOptions& o) { return o.has(CO_VALUE) || o.has(CO_CONTENT); }

}  // namespace

void XCellTable::deleteSlotCell(int32_t row, int32_t col)
{
    XCell* cell = setCell(row, col, nullptr);
    removeCellRanges(cell);
    delete cell;
    ++m_serial;
}

void XCellTable::emptyPosition(int32_t row, int32_t col, bool partial)
{
    XCell* target = getCell(row, col);
    if (!target)
        return;
    removeCellRanges(target);
    if (partial)
        target->clear();
    else
        deleteSlotCell(row, col);
}

XCell* XCellTable::copyCell(const XCell* src, int32_t row, int32_t col, xstd::XOptions options)
{
    if (!src) {
        emptyPosition(row, col, valueOrContent(options));
        return nullptr;
    }
    XCell*& s = slot(row, col);
    XCell* target = s;
    if (!target) {
        raiseMax(row, col);
        if (valueOrContent(options)) {
            target = new XCell(row, col);
            s = target;
        }
    } else {
        removeCellRanges(target);
    }
    if (options.has(CO_VALUE)) {
        target->clear();
        target->setValue(src->value());
    } else if (options.has(CO_CONTENT)) {
        target->setData(src, true);
    } else {
        XCell* copy = new XCell(*src, row, col);
        s = copy;
        delete target;
        target = copy;
    }
    addCellRanges(target);
    return target;
}

XCell* XCellTable::moveCell(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol, xstd::XOptions options)
{
    const bool partial = valueOrContent(options);
    XCell* carrier = nullptr;
    if (partial) {
        if (XCell* source = getCell(fromRow, fromCol)) {
            removeCellRanges(source);
            carrier = new XCell(*source);
            source->clear();
        }
    } else {
        // The cell itself travels; its references stay registered, since
        // they do not change with its place.
        carrier = setCell(fromRow, fromCol, nullptr);
    }
    if (!carrier) {
        emptyPosition(toRow, toCol, partial);
        return nullptr;
    }
    XCell*& s = slot(toRow, toCol);
    XCell* target = s;
    if (target)
        removeCellRanges(target);
    else
        raiseMax(toRow, toCol);
    if (!partial) {
        delete target;
        s = carrier;
        carrier->setPosition(toRow, toCol);
        addCellRanges(carrier);
        return carrier;
    }
    if (!target) {
        target = new XCell(toRow, toCol);
        s = target;
    }
    if (options.has(CO_VALUE))
        target->setValue(carrier->value());
    else
        target->setData(carrier, false);
    delete carrier;
    addCellRanges(target);
    return target;
}

void XCellTable::removeCell(int32_t row, int32_t col)
{
    if (getCell(row, col))
        deleteSlotCell(row, col);
}

void XCellTable::deleteCells(const xstd::XMergedRects& rects)
{
    std::vector<XCell*> cells;
    collectCells(cells, rects);
    for (XCell* cell : cells)
        deleteSlotCell(cell->row(), cell->col());
}

void XCellTable::clearCells(const xstd::XMergedRects& rects)
{
    std::vector<XCell*> cells;
    collectCells(cells, rects);
    for (XCell* cell : cells) {
        removeCellRanges(cell);
        cell->clear();
    }
}

void XCellTable::moveCells(const xstd::XMergedRects& rects, int32_t dRow, int32_t dCol, xstd::XOptions options)
{
    const xstd::XRect b = rects.boundingRect();
    if (b.isInvalid() || (dRow == 0 && dCol == 0))
        return;
    // A column inserted or removed moves one rectangle along its rows: each
    // row's slots shift as a block, without a look-up per position.
    if (dRow == 0 && rects.size() == 1 && !valueOrContent(options) && int64_t(b.y1) + dCol >= 0 &&
        int64_t(b.y2) + dCol <= XCellRef::kMaxCol) {
        const int64_t lastRow = std::min<int64_t>(b.x2, int64_t(m_rows.size()) - 1);
        for (int64_t row = b.x1; row <= lastRow; ++row)
            shiftRow(static_cast<int32_t>(row), b.y1, b.y2, dCol);
        return;
    }
    auto stored = [this](int64_t row) -> int64_t {
        return row >= 0 && row < int64_t(m_rows.size()) ? int64_t(m_rows[static_cast<size_t>(row)].size()) : 0;
    };
    auto move = [&](int32_t row, int32_t col) {
        // A position whose source and destination are both empty has nothing to do.
        if (rects.contains(row, col) && (getCell(row, col) || getCell(row + dRow, col + dCol)))
            moveCell(row, col, row + dRow, col + dCol, options);
    };
    // Visit the positions so that no cell is overwritten before it moved:
    // rows against a vertical move; a horizontal move keeps each cell in its
    // row, so there the columns of each row go against the move. Only the
    // stored part of a row and of its destination row is walked, so a wide
    // band over a narrow table costs what the table holds.
    for (int64_t i = 0; i <= int64_t(b.x2) - b.x1; ++i) {
        const int32_t row = static_cast<int32_t>(dRow > 0 ? b.x2 - i : b.x1 + i);
        const int64_t last =
            std::min<int64_t>(b.y2, std::max(stored(row) - 1, stored(int64_t(row) + dRow) - 1 - dCol));
        if (last < b.y1)
            continue;
        if (dRow == 0 && dCol > 0) {
            for (int64_t col = last; col >= b.y1; --col)
                move(row, static_cast<int32_t>(col));
        } else {
            for (int64_t col = b.y1; col <= last; ++col)
                move(row, static_cast<int32_t>(col));
        }
    }
}

void XCellTable::shiftRow(int32_t row, int32_t c1, int32_t c2, int32_t dCol)
{
    assert(dCol != 0 && int64_t(c1) + dCol >= 0 && int64_t(c2) + dCol <= XCellRef::kMaxCol);
    const int64_t size = int64_t(m_rows[static_cast<size_t>(row)].size());
    // The positions whose source or destination is stored.
    const int64_t last = std::min<int64_t>(c2, std::max(size - 1, size - 1 - dCol));
    if (last < c1)
        return;
    // The row reaches the farthest destination of a cell before the move,
    // growing the main rectangle as moveCell would.
    for (int64_t col = std::min<int64_t>(c2, size - 1); col >= c1; --col) {
        if (m_rows[static_cast<size_t>(row)][static_cast<size_t>(col)]) {
            if (col + dCol >= size || col + dCol > m_mainRect.y2)
                slot(row, static_cast<int32_t>(col + dCol));
            break;
        }
    }
    std::vector<XCell*>& cells = m_rows[static_cast<size_t>(row)];
    const int64_t grown = int64_t(cells.size());
    // Against the move, so that no cell is overwritten before it moved.
    const int64_t first = dCol < 0 ? c1 : last, step = dCol < 0 ? 1 : -1;
    for (int64_t col = first; dCol < 0 ? col <= last : col >= c1; col += step) {
        const int64_t to = col + dCol;
        XCell* cell = col < grown ? cells[static_cast<size_t>(col)] : nullptr;
        XCell* target = to < grown ? cells[static_cast<size_t>(to)] : nullptr;
        if (!cell) {
            if (target)
                emptyPosition(row, static_cast<int32_t>(to), false);
            continue;
        }
        cells[static_cast<size_t>(col)] = nullptr;
        if (target) {
            removeCellRanges(target);
            delete target;
        } else {
            raiseMax(row, static_cast<int32_t>(to));
        }
        cells[static_cast<size_t>(to)] = cell;
        cell->setPosition(row, static_cast<int32_t>(to));
        addCellRanges(cell);
    }
}

void XCellTable::tile(const xstd::XMergedRects& dest, const xstd::XMergedRects& src,
                      const std::function<void(int32_t, int32_t, int32_t, int32_t)>& f) const
{
    const xstd::XRect d = dest.boundingRect();
    const xstd::XRect s = src.boundingRect();
    // An empty source tiles nothing (and there is nothing to divide by).
    if (d.isInvalid() || s.isInvalid())
        return;
    const int64_t sRows = int64_t(s.x2) - s.x1 + 1, sCols = int64_t(s.y2) - s.y1 + 1;
    for (int64_t i = 0; i <= int64_t(d.x2) - d.x1; ++i) {
        for (int64_t j = 0; j <= int64_t(d.y2) - d.y1; ++j) {
            const int32_t pr = static_cast<int32_t>(d.x1 + i), pc = static_cast<int32_t>(d.y1 + j);
            if (dest.contains(pr, pc))
                f(pr, pc, static_cast<int32_t>(s.x1 + i % sRows), static_cast<int32_t>(s.y1 + j % sCols));
        }
    }
}

void XCellTable::copyRects(const xstd::XMergedRects& dest, const xstd::XMergedRects& src, xstd::XOptions options)
{
    if (dest.intersects(src)) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "cellTable")
                        .setMess("The target and source regions cannot overlap")
                        .setExtend("srcRect", std::string(src.toString(0)))
                        .setExtend("destRect", std::string(dest.toString(0))));
    }
    tile(dest, src, [&](int32_t pr, int32_t pc, int32_t qr, int32_t qc) {
        if (src.contains(qr, qc))
            copyCell(getCell(qr, qc), pr, pc, options);
    });
}

void XCellTable::transposeCells(const xstd::XRect& rect, xstd::XOptions)
{
    XCellMap taken;
    getCells(taken, xstd::XMergedRects({rect}), xstd::XOptions(CO_TAKE));
    const int32_t r0 = rect.x1, c0 = rect.y1;
    for (auto& entry : taken) {
        XCell* cell = entry.second;
        const int32_t row = r0 + (cell->col() - c0);
        const int32_t col = c0 + (cell->row() - r0);
        // Cell references were rewritten with the block beforehand; the
        // numbers of r: and c: swap here.
        if (XCellRanges* list = cell->ranges()) {
            for (XCellRange& r : *list) {
                if (!r.ref.isCellRef())
                    r.ref.transpose(r0, c0);
            }
        }
        if (XCellExtend* style = cell->extend())
            style->transpose();
        XCell* old = setCell(row, col, cell);
        removeCellRanges(old);
        delete old;
        entry.second = nullptr;
    }
}

void XCellTable::setMainRect(const xstd::XRect& rect)
{
    if (rect != m_mainRect)
        resetRangeTree(rect, m_rangeTree ? m_rangeTree->baseSize() : 1);
}

void XCellTable::getCells(XCellMap& out, const xstd::XMergedRects& rects, xstd::XOptions options)
{
    std::vector<XCell*> cells;
    collectCells(cells, rects);
    for (XCell* cell : cells) {
        const uint64_t key = XCellRef::positionKey(cell->row(), cell->col());
        if (options.has(CO_COPY)) {
            out[key] = new XCell(*cell);
        } else if (options.has(CO_TAKE)) {
            if (options.has(CO_CONTENT) && !cell->ranges())
                continue;
            setCell(cell->row(), cell->col(), nullptr);
            removeCellRanges(cell);
            out[key] = cell;
        } else if (options.has(CO_BORROW)) {
            if (options.has(CO_CONTENT) && !cell->ranges())
                continue;
            out[key] = cell;
        }
    }
}

void XCellTable::getExtends(XCellExtendMap& out, const xstd::XMergedRects& rects, xstd::XOptions options)
{
    std::vector<XCell*> cells;
    collectCells(cells, rects);
    for (XCell* cell : cells) {
        if (!cell->extend())
            continue;
        cell->clearValueText();
        const uint64_t key = XCellRef::positionKey(cell->row(), cell->col());
        if (options.has(CO_COPY))
            out[key] = cell->extend()->clone();
        else if (options.has(CO_TAKE))
            out[key] = cell->takeExtend();
        else if (options.has(CO_BORROW))
            out[key] = cell->extend();
    }
}

void XCellTable::restoreCells(XCellMap& saved, const xstd::XMergedRects& rects, xstd::XOptions options)
{
    // Positions without a saved cell are emptied; only stored cells are looked at.
    std::vector<XCell*> present;
    collectCells(present, rects);
    for (XCell* cell : present) {
        if (!saved.count(XCellRef::positionKey(cell->row(), cell->col())))
            deleteSlotCell(cell->row(), cell->col());
    }
    for (auto& entry : saved) {
        const int32_t row = XCellRef::keyRow(entry.first), col = XCellRef::keyCol(entry.first);
        if (!entry.second || !rects.contains(row, col))
            continue;
        if (options.has(CO_COPY)) {
            // The copy goes back where it was taken, its cycle mark with it.
            copyCell(entry.second, row, col, xstd::XOptions(CO_WHOLE));
        } else {
            XCell* old = setCell(row, col, entry.second);
            removeCellRanges(old);
            delete old;
            entry.second = nullptr;
        }
    }
}

void XCellTable::setExtends(XCellExtendMap& saved, const xstd::XMergedRects& rects, xstd::XOptions options)
{
    std::vector<XCell*> present;
    collectCells(present, rects);
    for (XCell* cell : present) {
        if (!saved.count(XCellRef::positionKey(cell->row(), cell->col())))
            cell->setExtend(nullptr);
    }
    for (auto& entry : saved) {
        const int32_t row = XCellRef::keyRow(entry.first), col = XCellRef::keyCol(entry.first);
        if (!entry.second || !rects.contains(row, col))
            continue;
        XCell* cell = getOrCreateCell(row, col);
        if (options.has(CO_COPY)) {
            cell->setExtend(entry.second->clone());
        } else {
            cell->setExtend(entry.second);
            entry.second = nullptr;
        }
    }
}

void XCellTable::restoreRanges(const XCellSavedRanges& saved, const xstd::XMergedRects& limit)
{
    const XCellSavedRanges::Shift* shift = saved.shift();
    assert(!shift || limit.empty());
    auto within = [&limit](const XCellSavedRanges::Owner& o) { return limit.empty() || limit.contains(o.row, o.col); };
    // Many lists at once (the undo of a row inserted above every formula):
    // their records are put back outside the index, which is then built
    // again. A shift moved most of the index: the saved lists go back
    // first, and the others are moved back as it is built.
    size_t changed = 0;
    for (const XCellSavedRanges::Owner& o : saved.owners()) {
        if (shift)
            break;
        if (!within(o))
            continue;
        if (const XCell* cell = getCell(o.row, o.col))
            changed += (cell->ranges() ? cell->ranges()->size() : 0) + o.count;
    }
    const bool reindex = shift || worthReindexing(changed / 2);
    for (const XCellSavedRanges::Owner& o : saved.owners()) {
        if (!within(o))
            continue;
        XCell* cell = getCell(o.row, o.col);
        if (!cell)
            continue;
        const XCellRangeRef* records = saved.records(o);
        XCellRanges* live = cell->ranges();
        if (!live || live->size() != o.count) {
            // Another list than the one saved: the cell takes a new one,
            // registered afresh (the index is left alone while it is to be
            // built again: its entries of the cell may be out of step).
            if (reindex)
                unregisterStale(cell);
            else
                removeCellRanges(cell);
            XCellRanges* list = new XCellRanges;
            list->flag = o.flag;
            list->list.reserve(o.count);
            for (uint32_t i = 0; i < o.count; ++i)
                list->list.emplace_back(this, cell, records[i]);
            delete cell->swapRanges(list);
            addCellRanges(cell);
            continue;
        }
        // The records go back into the cell's own list, which stays where
        // it is in memory (a run of edits and undos does not scatter the
        // lists), and the cell stays in the set: only its entries in the
        // index change.
        const bool registered = cell->m_registered;
        if (registered && !reindex)
            removeRanges(live);
        for (uint32_t i = 0; i < o.count; ++i)
            live->list[i].ref = records[i];
        live->flag = o.flag;
        if (!registered)
            addCellRanges(cell);
        else if (!reindex)
            addRanges(live);
    }
    if (shift)
        unshiftRanges(saved);
    else if (reindex)
        resetRangeTree(m_mainRect, m_baseSize);
}

void XCellTable::unregisterStale(XCell* cell)
{
    if (!cell || !cell->m_registered)
        return;
    m_depends.erase(cell);
    cell->m_registered = false;
}

void XCellTable::pasteExtends(const xstd::XMergedRects& dest, XCellExtendMap& styles, const xstd::XMergedRects& src,
                              xstd::XOptions options)
{
    tile(dest, src, [&](int32_t pr, int32_t pc, int32_t qr, int32_t qc) {
        auto it = styles.find(XCellRef::positionKey(qr, qc));
        if (it == styles.end() || !it->second) {
            if (XCell* cell = getCell(pr, pc))
                cell->setExtend(nullptr);
            return;
        }
        XCell* cell = getOrCreateCell(pr, pc);
        if (options.has(CO_TAKE)) {
            cell->setExtend(it->second);
            it->second = nullptr;
        } else {
            cell->setExtend(it->second->clone());
        }
    });
}

}  // namespace huge

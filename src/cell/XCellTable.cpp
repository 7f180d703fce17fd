#include "XCellTable.h"

#include <algorithm>

#include "XCell.h"
#include "XCellRange.h"
#include "XCellRanges.h"
#include "XCellExtend.h"
#include "XCellRangeTree.h"
#include "XCellScript.h"
#include "XException.h"

namespace huge {

XCellTable::XCellTable(const xstd::XRect& mainRect, int32_t baseSize) : m_mainRect(mainRect)
{
    resetRangeTree(mainRect, baseSize);
}

XCellTable::~XCellTable()
{
    clear();
    m_prototype.reset();
}

void XCellTable::checkPosition(int64_t row, int64_t col)
{
    if (row < 0 || row > XCellRef::kMaxRow || col < 0 || col > XCellRef::kMaxCol) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "cellTable")
                        .setMess(xstd::format("A cell position must lie in rows 1 to %d and columns A to %s",
                                              int(XCellRef::kMaxRow) + 1, XCellRef::colName(XCellRef::kMaxCol)))
                        .setExtend("row", static_cast<int64_t>(row))
                        .setExtend("col", static_cast<int64_t>(col)));
    }
}

void XCellTable::resetRangeTree(const xstd::XRect& mainRect, int32_t baseSize)
{
    if (m_rangeTree && mainRect == m_mainRect && baseSize == m_baseSize) {
        rebuildIndex(nullptr);
        return;
    }
    m_rangeTree.reset();
    m_rangeTree.reset(new XCellRangeTree(mainRect, baseSize));
    m_mainRect = mainRect;
    m_baseSize = baseSize;
    rebuildIndex(nullptr);
}

void XCellTable::rebuildIndex(const std::function<void(XCell*)>& first)
{
    // The nodes stay and are filled again: a rebuild after an edit that
    // moved most references allocates nothing and touches memory the index
    // had already.
    m_rangeTree->clearRanges();
    m_indexed = 0;
    m_far.clear();
    if (m_depends.size() < kCheckedCells) {
        // A small set is read as it is.
        for (XCell* cell : m_depends) {
            if (first)
                first(cell);
            addRanges(cell->ranges());
        }
        m_rangeTree->prune();
        return;
    }
    // By position, not in the set's order: neighbouring cells name
    // neighbouring places, so the insertions stay in the same few nodes
    // (the last one without a descent) instead of jumping across the tree
    // for each cell (rebuilding after a row inserted above a million
    // formulas). Every reference goes in once, so none is looked for first.
    // A row of cells names a row of leaves, met again a row later: the last
    // leaf is kept per column its references start in (taken round
    // kColumns). Leaves need not line up with fixed bands of columns, so a
    // band wider than one column would flip between two leaves.
    constexpr size_t kColumns = 256;
    std::vector<XCellRangeTreeNode*> hints(kColumns, nullptr);
    forEachRegistered([this, &hints, &first](XCell* cell) {
        if (first)
            first(cell);
        for (XCellRange& r : *cell->ranges()) {
            if (!r.ref.isCellRef())
                continue;
            const xstd::XRect rect = r.ref.toRect();
            const xstd::XRect part = rect.intersected(m_mainRect);
            if (part.isValid()) {
                XCellRangeTreeNode*& hint = hints[static_cast<size_t>(part.y1) % kColumns];
                m_rangeTree->insertNew(part, &r, hint);
                ++m_indexed;
            }
            if (reachesPast(rect))
                m_far.insert(&r);
        }
    });
    m_rangeTree->prune();
}

void XCellTable::forEachRegistered(const std::function<void(XCell*)>& f) const
{
    size_t placed = 0;
    for (const std::vector<XCell*>& row : m_rows) {
        for (XCell* cell : row) {
            if (cell && cell->m_registered) {
                f(cell);
                ++placed;
            }
        }
    }
    // A registered cell out of its slot (one whose move grows the main
    // rectangle) is visited all the same.
    if (placed == m_depends.size())
        return;
    for (XCell* cell : m_depends) {
        if (getCell(cell->row(), cell->col()) != cell)
            f(cell);
    }
}

void XCellTable::clear()
{
    // The cells go with their registration: nothing is left pointing into
    // the index, which goes too. Values kept for them go first.
    ++m_serial;
    dropKept();
    for (XCell* cell : m_depends)
        cell->m_registered = false;
    for (auto& row : m_rows) {
        for (XCell*& cell : row) {
            delete cell;
            cell = nullptr;
        }
    }
    m_rows.clear();
    m_depends.clear();
    m_pool.clear();
    // An empty index over the same rectangle: the table stays usable.
    m_rangeTree.reset(new XCellRangeTree(m_mainRect, m_baseSize));
    m_indexed = 0;
    m_far.clear();
    m_uncompiled = false;
    m_cyclesUnmarked = false;
}

XCell* XCellTable::getCell(int32_t row, int32_t col) const
{
    XCell* const* s = storedSlot(row, col);
    return s ? *s : nullptr;
}

void XCellTable::raiseMax(int32_t row, int32_t col)
{
    if (row > m_maxRow)
        m_maxRow = row;
    if (col > m_maxCol)
        m_maxCol = static_cast<int16_t>(col);
}

void XCellTable::coverPosition(int32_t row, int32_t col)
{
    if (row <= m_mainRect.x2 && col <= m_mainRect.y2)
        return;
    // Grow by doubling, so that filling a long column rebuilds the index
    // only a few times.
    xstd::XRect r = m_mainRect;
    while (r.x2 < row)
        r.x2 = static_cast<int32_t>(std::min<int64_t>(XCellRef::kMaxRow, 2 * int64_t(r.x2) + 1));
    while (r.y2 < col)
        r.y2 = static_cast<int32_t>(std::min<int64_t>(XCellRef::kMaxCol, 2 * int64_t(r.y2) + 1));
    setMainRect(r);
}

XCell*& XCellTable::slot(int32_t row, int32_t col)
{
    checkPosition(row, col);
    coverPosition(row, col);
    if (m_rows.size() <= static_cast<size_t>(row))
        m_rows.resize(static_cast<size_t>(row) + 1);
    std::vector<XCell*>& r = m_rows[static_cast<size_t>(row)];
    if (r.size() <= static_cast<size_t>(col))
        r.resize(static_cast<size_t>(col) + 1, nullptr);
    assert(m_mainRect.contains(xstd::XRect(row, col, row, col)) && "every stored cell lies inside the main rectangle");
    return r[static_cast<size_t>(col)];
}

XCell* XCellTable::getOrCreateCell(int32_t row, int32_t col)
{
    if (XCell* cell = getCell(row, col))
        return cell;
    XCell*& s = slot(row, col);
    raiseMax(row, col);
    s = new XCell(row, col);
    return s;
}

XCell* XCellTable::setCell(int32_t row, int32_t col, XCell* cell)
{
    if (!cell) {
        if (row < 0 || col < 0 || static_cast<size_t>(row) >= m_rows.size() ||
            static_cast<size_t>(col) >= m_rows[static_cast<size_t>(row)].size())
            return nullptr;
        XCell*& s = m_rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
        XCell* old = s;
        s = nullptr;
        return old;
    }
    XCell*& s = slot(row, col);
    raiseMax(row, col);
    XCell* old = s;
    if (old == cell)
        return nullptr;
    removeCellRanges(old);
    s = cell;
    // A cell's references are absolute: they stay as they are when the
    // cell changes place (a moved cell may still be registered).
    cell->setPosition(row, col);
    addCellRanges(cell);
    return old;
}

XCell* XCellTable::newCell(int32_t row, int32_t col)
{
    XCell* old = getCell(row, col);
    if (!old)
        return nullptr;
    removeCellRanges(old);
    XCell* fresh = new XCell(row, col);
    if (old->extend())
        fresh->setExtend(old->extend()->clone());
    m_rows[static_cast<size_t>(row)][static_cast<size_t>(col)] = fresh;
    return old;
}

void XCellTable::collectCells(std::vector<XCell*>& out, const xstd::XMergedRects& rects, xstd::XOptions options) const
{
    const bool withRefsOnly = options.has(CO_CONTENT);
    for (const xstd::XRect& rect : rects) {
        visitCells(rect, [&](XCell* cell) {
            if (!withRefsOnly || cell->ranges())
                out.push_back(cell);
        });
    }
}

void XCellTable::setExtend(XCellExtend* prototype) { m_prototype.reset(prototype); }

int32_t XCellTable::lastUsedRow(const xstd::XRect& rect) const
{
    if (rect.isInvalid())
        return 0;
    const int64_t last = std::min<int64_t>(rect.x2, int64_t(m_rows.size()) - 1);
    for (int64_t r = last; r >= std::max(rect.x1, 0); --r) {
        bool used = false;
        visitCells(xstd::XRect(static_cast<int32_t>(r), rect.y1, static_cast<int32_t>(r), rect.y2),
                   [&](XCell* cell) { used = used || !cell->isEmpty(); });
        if (used)
            return static_cast<int32_t>(r);
    }
    return 0;
}

int32_t XCellTable::lastUsedCol(const xstd::XRect& rect) const
{
    if (rect.isInvalid())
        return 0;
    // Each row from its right end, down to the best found so far: a row
    // filled to its end is answered by its last cell.
    int32_t best = -1;
    const int64_t lastRow = std::min<int64_t>(rect.x2, int64_t(m_rows.size()) - 1);
    for (int64_t r = std::max(rect.x1, 0); r <= lastRow; ++r) {
        const std::vector<XCell*>& row = m_rows[static_cast<size_t>(r)];
        const int64_t low = std::max({int64_t(rect.y1), int64_t(best) + 1, int64_t(0)});
        for (int64_t c = std::min<int64_t>(rect.y2, int64_t(row.size()) - 1); c >= low; --c) {
            const XCell* cell = row[static_cast<size_t>(c)];
            if (cell && !cell->isEmpty()) {
                assert(cell->col() == c);
                best = static_cast<int32_t>(c);
                break;
            }
        }
    }
    return best < 0 ? 0 : best;
}

void XCellTable::shareScript(XCellScriptRef& out, int32_t row, int32_t col, XCellScript& script)
{
    m_pool.share(out, row, col, script.text(), std::move(script.program()), script.takeRanges());
}

void XCellTable::acquireScript(XCellScriptRef& out, int32_t row, int32_t col, XCellScript& script)
{
    m_pool.acquire(out, row, col, script.text(), std::move(script.program()), script.takeRanges());
}

bool XCellTable::reachesPast(const xstd::XRect& rect) const
{
    // The main rectangle starts at A1: a rectangle off the table's top or
    // left (a lost reference's) names nothing an edit could reach.
    return rect.isValid() && rect.x1 >= 0 && rect.y1 >= 0 && !m_mainRect.contains(rect);
}

void XCellTable::indexRange(XCellRange& r, bool add)
{
    assert(r.ref.isCellRef());
    const xstd::XRect rect = r.ref.toRect();
    const xstd::XRect part = rect.intersected(m_mainRect);
    if (part.isValid()) {
        if (add) {
            m_rangeTree->root()->insert(part, &r);
            ++m_indexed;
        } else {
            assert(m_indexed > 0);
            m_rangeTree->root()->remove(part, &r);
            --m_indexed;
        }
    }
    if (reachesPast(rect)) {
        if (add)
            m_far.insert(&r);
        else
            m_far.erase(&r);
    }
}

void XCellTable::indexRanges(XCellRanges* list, bool add)
{
    if (!list)
        return;
    assert(m_rangeTree && "the range index always exists");
    for (XCellRange& r : *list) {
        if (r.ref.isCellRef())
            indexRange(r, add);
    }
}

void XCellTable::addRanges(XCellRanges* list) { indexRanges(list, true); }
void XCellTable::removeRanges(XCellRanges* list) { indexRanges(list, false); }

XCell* XCellTable::writeCellText(int32_t row, int32_t col, const xstd::XString& text, bool replaceShared)
{
    XCell* cell = text.empty() ? getCell(row, col) : getOrCreateCell(row, col);
    if (!cell)
        return nullptr;
    removeCellRanges(cell);
    try {
        cell->compileText_(this, text, -1, -1, replaceShared);
    } catch (const xstd::XExceptionItems&) {
        addCellRanges(cell);
        throw;
    }
    addCellRanges(cell);
    return cell;
}

XCell* XCellTable::writeCellScript(int32_t row, int32_t col, const xstd::XString& source, XCellScript& script)
{
    XCell* cell = getOrCreateCell(row, col);
    removeCellRanges(cell);
    cell->takeCompiled_(this, source, script);
    addCellRanges(cell);
    return cell;
}

XCell* XCellTable::writeCellItem(int32_t row, int32_t col, XCellScriptItem* item)
{
    XCell* cell = getOrCreateCell(row, col);
    removeCellRanges(cell);
    cell->holdScript_(this, item);
    addCellRanges(cell);
    return cell;
}

void XCellTable::addCellRanges(XCell* cell)
{
    // The mark answers for the set without a look-up: a cell moved whole
    // across a large table stays registered, and the set is a hash of a
    // million entries there.
    if (!cell || !cell->ranges() || cell->m_registered)
        return;
    assert(!m_depends.count(cell));
    m_depends.insert(cell);
    cell->m_registered = true;
    addRanges(cell->ranges());
}

void XCellTable::removeCellRanges(XCell* cell)
{
    if (!cell || !cell->ranges() || !cell->m_registered)
        return;
    m_depends.erase(cell);
    cell->m_registered = false;
    removeRanges(cell->ranges());
}

#ifndef NDEBUG
void XCellTable::checkInvariants() const
{
    if (m_depends.size() > kCheckedCells || m_rows.size() > kCheckedCells)
        return;
    assert(m_rangeTree && m_rangeTree->rect() == m_mainRect);
    size_t stored = 0, registered = 0;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        for (size_t col = 0; col < m_rows[row].size(); ++col) {
            const XCell* cell = m_rows[row][col];
            if (!cell)
                continue;
            if (++stored > kCheckedCells)
                return;
            assert(size_t(cell->row()) == row && size_t(cell->col()) == col);
            assert(m_mainRect.contains(xstd::XRect(cell->row(), cell->col(), cell->row(), cell->col())));
            assert(cell->m_registered == (m_depends.count(const_cast<XCell*>(cell)) == 1));
            // Every cell with a list is registered, on a cycle or not.
            assert(cell->m_registered == (cell->ranges() != nullptr));
            registered += cell->m_registered;
        }
    }
    // Every registered cell is stored, and the index holds exactly the parts
    // of their cell references inside the main rectangle.
    assert(registered == m_depends.size());
    size_t expected = 0, far = 0;
    for (const XCell* cell : m_depends) {
        assert(cell->ranges());
        for (const XCellRange& r : *cell->ranges()) {
            if (r.ref.isCellRef() && r.ref.toRect().intersected(m_mainRect).isValid())
                ++expected;
            if (r.ref.isCellRef() && reachesPast(r.ref.toRect())) {
                assert(m_far.count(const_cast<XCellRange*>(&r)) == 1);
                ++far;
            }
        }
    }
    assert(m_far.size() == far);
    std::vector<XCellRange*> all = m_rangeTree->getAllRanges();
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    assert(all.size() == expected && m_indexed == expected);
    for (const XCellRange* r : all)
        assert(r->ref.isCellRef() && r->owner && r->owner->m_registered);
}
#endif

}  // namespace huge

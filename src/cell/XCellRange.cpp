/*
 * Turns a bound reference into cells and values by asking its table for them. Finding and creating
 * cells goes by the coordinates alone, while the value readers test for a broken reference first
 * and answer with an error value or -1. Single values go through valueRef, and the sums, counts
 * and extremes share one walk over the stored cells, eachValue.
 */
#include "XCellRange.h"

#include "XCell.h"
#include "XCellTable.h"
#include "XCellVarError.h"
#include "XException.h"

namespace huge {

const char* const XCellRange::kInvalidText = "range is invalied";

XCell* XCellRange::cell() const
{
    // A broken reference passes this test, which looks at the table and the kind only; validCell
    // adds the missing condition.
    if (!table || !ref.isCellRef())
        return nullptr;
    return table->getCell(ref.from.row(), ref.from.col());
}

XCell* XCellRange::lastCell() const
{
    if (!table || !ref.isCellRef())
        return nullptr;
    return table->getCell(ref.to.row(), ref.to.col());
}

XCell* XCellRange::createCell() const
{
    if (!table || !ref.isCellRef())
        return nullptr;
    return table->getOrCreateCell(ref.from.row(), ref.from.col());
}

XCell* XCellRange::createLastCell() const
{
    if (!table || !ref.isCellRef())
        return nullptr;
    return table->getOrCreateCell(ref.to.row(), ref.to.col());
}

XCell* XCellRange::validCell() const { return ref.isBroken() ? nullptr : cell(); }

std::vector<XCell*> XCellRange::cells() const
{
    std::vector<XCell*> out;
    if (table && ref.isCellRef())
        table->visitCells(ref.toRect(), [&](XCell* c) { out.push_back(c); });
    return out;
}

std::vector<XCell*> XCellRange::createCells() const
{
    std::vector<XCell*> out;
    if (!table || !ref.isCellRef())
        return out;
    const xstd::XRect r = ref.toRect();
    if (r.isInvalid())
        return out;
    // Tested before the first cell is made, so a refused range creates nothing. The limit itself
    // passes: 1024 rows by 1024 columns are exactly 1048576 cells.
    if (r.area() > kMaxCreatedCells) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "cell")
                        .setMess("Too many cells to create in one range")
                        .setExtend("rect", r.toString())
                        .setExtend("limit", kMaxCreatedCells));
    }
    out.reserve(static_cast<size_t>(r.area()));
    for (int32_t row = r.x1; row <= r.x2; ++row) {
        for (int32_t col = r.y1; col <= r.y2; ++col)
            out.push_back(table->getOrCreateCell(row, col));
    }
    return out;
}

void XCellRange::forEach(const std::function<void(int row, int col)>& f) const
{
    const xstd::XRect r = ref.toRect();
    // The 64-bit counters can step past a bound at the top of the 32-bit range without
    // overflowing. No table is needed, as only positions are passed on.
    for (int64_t row = r.x1; row <= r.x2; ++row) {
        for (int64_t col = r.y1; col <= r.y2; ++col)
            f(static_cast<int>(row), static_cast<int>(col));
    }
}

// The result refers either to the cell's own value or to scratch, so the caller must keep both in
// place while using it. When a cell is found, scratch is not touched.
const HugeVariant& XCellRange::valueRef(HugeVariant& scratch) const
{
    if (ref.isBroken()) {
        scratch = XCellVarError::make(refError, kInvalidText);
        return scratch;
    }
    if (ref.isCellRef()) {
        if (const XCell* c = cell())
            return c->value();
        scratch.clear();
        return scratch;
    }
    scratch = HugeVariant(static_cast<int>(ref.number()));
    return scratch;
}

void XCellRange::value(HugeVariant& out) const
{
    HugeVariant scratch;
    const HugeVariant& v = valueRef(scratch);
    out.clear();
    // The address tells who owns the value: one built in scratch is moved out, one that belongs to
    // a cell is copied so that the cell keeps it.
    out = &v == &scratch ? std::move(scratch) : HugeVariant(v);
}

void XCellRange::valueAt(HugeVariant& out, int64_t i, int64_t j) const
{
    out.clear();
    // Both ends count, so rows 2 to 4 give 4 - 2 + 1 = 3 and i may be 0 to 2.
    const int64_t height = int64_t(ref.to.row()) - ref.from.row() + 1;
    const int64_t width = int64_t(ref.to.col()) - ref.from.col() + 1;
    if (ref.isBroken() || !table || i < 0 || i >= height || j < 0 || j >= width) {
        out = XCellVarError::make(refError, kInvalidText);
        return;
    }
    if (const XCell* c = table->getCell(static_cast<int32_t>(ref.from.row() + i),
                                        static_cast<int32_t>(ref.from.col() + j)))
        out = HugeVariant(c->value());
}

template <class F>
void XCellRange::eachValue(F&& f) const
{
    if (!table || !ref.isCellRef())
        return;
    table->visitCells(ref.toRect(), [&](XCell* c) {
        if (!c->value().isNull())
            f(c->value());
    });
}

void XCellRange::sumValues(HugeVariant& out, uint32_t* count) const
{
    if (ref.isBroken()) {
        out = XCellVarError::make(refError, kInvalidText);
        return;
    }
    // Built apart and moved to out at the end, so out is not written while the cells are read.
    HugeVariant total(0);
    uint32_t n = 0;
    eachValue([&](const HugeVariant& v) {
        total += v;
        ++n;
    });
    out = std::move(total);
    if (count)
        *count = n;
}

int32_t XCellRange::countValues() const
{
    if (ref.isBroken())
        return -1;
    int32_t n = 0;
    eachValue([&](const HugeVariant&) { ++n; });
    return n;
}

void XCellRange::extreme(HugeVariant& out, bool largest) const
{
    if (ref.isBroken()) {
        out = XCellVarError::make(refError, kInvalidText);
        return;
    }
    HugeVariant best;
    eachValue([&](const HugeVariant& v) {
        // A null best takes the first value whatever it is. The strict comparison then keeps the
        // earlier of equals: from 3, 7, 7 the largest is the first 7.
        if (best.isNull() || (largest ? best < v : best > v))
            best = HugeVariant(v);
    });
    out = std::move(best);
}

void XCellRange::maxValue(HugeVariant& out) const { extreme(out, true); }
void XCellRange::minValue(HugeVariant& out) const { extreme(out, false); }

}  // namespace huge

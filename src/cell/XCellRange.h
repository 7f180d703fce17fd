#pragma once
// huge::XCellRange: a reference occurrence bound to its table and to the
// cell whose script holds it. It reads the cells the reference names.
//
// The entries of a cell's own list (XCellRanges) are what the range index
// points at; a range value (XCellVarRange) holds a copy of one, so a value
// that outlives the run, or the cell, that made it never points into a
// list that is gone. `table` is not owned and must outlive every reading.
//
// The walkers visit only the cells the table stores inside the rectangle,
// so a reference to a huge rectangle over a small table costs what the
// table holds, not what the rectangle covers.

#include <cstdint>
#include <functional>
#include <vector>

#include "HugeVariant.h"
#include "XCellRangeRef.h"

namespace huge {

class XCell;
class XCellTable;

class XCellRange
{
public:
    XCellTable* table = nullptr;
    XCell* owner = nullptr;
    XCellRangeRef ref;

    XCellRange() = default;
    XCellRange(XCellTable* t, XCell* o, const XCellRangeRef& r) : table(t), owner(o), ref(r) {}

    // The existing cell at the first (second) end; null without a table,
    // for a number reference, or when there is none.
    XCell* cell() const;
    XCell* lastCell() const;
    // The same, created when missing (null without a table or for a number reference).
    XCell* createCell() const;
    XCell* createLastCell() const;
    // Null when broken, else cell().
    XCell* validCell() const;
    // The stored cells of the rectangle, rows top to bottom, each row left to right.
    std::vector<XCell*> cells() const;
    // Every cell of the rectangle, created when missing. A rectangle of more
    // than kMaxCreatedCells cells is refused with an error report.
    std::vector<XCell*> createCells() const;
    static constexpr int64_t kMaxCreatedCells = 1 << 20;
    // Every position of the rectangle, bounds included, in the same order.
    void forEach(const std::function<void(int row, int col)>& f) const;

    // The value the reference stands for: a copy of the first-end cell's
    // value (null when there is no cell), the number of an r:, c: or n:
    // reference, or the cell error refError "range is invalied" when broken.
    void value(HugeVariant& out) const;
    // The same without a copy where there is a cell: the cell's own value,
    // else `scratch` filled as value() fills it.
    const HugeVariant& valueRef(HugeVariant& scratch) const;
    // The value of the cell i rows below and j columns right of the first
    // end; refError "range is invalied" outside the rectangle, when broken
    // or without a table.
    void valueAt(HugeVariant& out, int64_t i, int64_t j) const;

    // ---- walkers of the aggregate built-ins: stored cells whose value is
    // not null, in rectangle order ----
    // out := their sum (starting from the integer 0); *count := how many.
    void sumValues(HugeVariant& out, uint32_t* count) const;
    // How many; -1 when broken.
    int32_t countValues() const;
    // The largest (smallest) of them, the first of equal ones; null when none.
    void maxValue(HugeVariant& out) const;
    void minValue(HugeVariant& out) const;

    static const char* const kInvalidText;  // "range is invalied"

private:
    // f(value) for each non-null stored value of the rectangle.
    template <class F>
    void eachValue(F&& f) const;
    void extreme(HugeVariant& out, bool largest) const;
};

}  // namespace huge

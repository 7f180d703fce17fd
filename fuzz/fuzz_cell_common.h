#pragma once
// Shared by the cell harnesses: a page's table with a stored style
// prototype, the stop of a calculation that runs too long, and a stop for
// findings that are no crash.

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "XCancel.h"
#include "XCell.h"
#include "XCellExtend.h"
#include "XCellTable.h"
#include "XException.h"
#include "fuzz_bounds.h"

namespace fuzzcell {

// A style record that reads its first four bytes, when there are, and
// refuses bytes that begin with 0xEE as the window's record refuses a
// damaged one: the cell is then read with the default style.
struct Style : huge::XCellExtend
{
    std::vector<unsigned char> bytes;
    huge::XCellExtend* clone() const override { return new Style(*this); }
    huge::XCellExtend& assign(const huge::XCellExtend& other) override
    {
        *this = static_cast<const Style&>(other);
        return *this;
    }
    std::vector<unsigned char> toVector() const override { return bytes; }
    huge::XCellExtend& fromVector(const std::vector<unsigned char>& data) override
    {
        if (!data.empty() && data[0] == 0xEE)
            throw std::runtime_error("style record is damaged");
        bytes.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(4, data.size())));
        return *this;
    }
};

// A report of damaged data (the forms' and the blob's own), told apart by
// its message: the words may also stand in a cell text a report quotes.
inline bool isDamage(const xstd::XExceptionItems& e)
{
    const std::string m = e.mess();
    return m.rfind("The table data is damaged", 0) == 0 || m.rfind("The cell data is damaged", 0) == 0;
}

// Sets a cell's text as the readers do, registering its references.
inline void putText(huge::XCellTable& t, int row, int col, const std::string& text)
{
    huge::XCell* cell = t.getOrCreateCell(row, col);
    t.removeCellRanges(cell);
    try {
        cell->setText_(&t, text);
    } catch (const std::exception&) {
    }
    t.addCellRanges(cell);
}

// Every stored cell: its name, text and value.
inline std::string look(const huge::XCellTable& t)
{
    std::vector<huge::XCell*> cells;
    t.collectCells(cells, xstd::XMergedRects({xstd::XRect(0, 0, huge::XCellRef::kMaxRow, huge::XCellRef::kMaxCol)}));
    std::string out;
    for (const huge::XCell* c : cells)
        out += std::string(c->name()) + "=" + std::string(c->text(true)) + "|" + std::string(c->valueText()) + ";";
    return out;
}

// A cell text may loop for ever, which is no fault: the user stops such a
// calculation (Escape), and so does the harness (fuzzbounds::StopAfter).
using fuzzbounds::StopAfter;

inline void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "finding: %s\n", what);
        std::abort();
    }
}

// A page's table as the form harnesses read into: A1 = 5, A2 = A1*2.
inline void fillPage(huge::XCellTable& t)
{
    t.setExtend(new Style);
    putText(t, 0, 0, "5");
    putText(t, 1, 0, "A1*2");
    t.calcAll();
}

// What every table form's reader keeps: a form refused as damaged leaves
// the table it was read into as it was; a table that read writes its form
// again, and that form reads into a fresh table without a report of damage.
// read(table, form) and write(table) are the form's own pair.
template <class Form, class Read, class Write>
void checkReadWriteRead(const Form& form, Read read, Write write, StopAfter& stop)
{
    huge::XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    fillPage(table);
    const std::string before = look(table);
    try {
        read(table, form);
    } catch (const xstd::XExceptionItems& e) {
        if (isDamage(e)) {
            check(look(table) == before, "a refused form changed the table");
            return;
        }
    }
    Form written;
    try {
        written = write(table);
    } catch (const xstd::XExceptionItems&) {
        check(false, "a table read from a form does not write it");
    }
    huge::XCellTable again(xstd::XRect(0, 0, 9, 9), 1);
    again.setExtend(new Style);
    stop.arm();
    try {
        read(again, written);
    } catch (const xstd::XExceptionItems& e) {
        check(!isDamage(e), "a written form reads as damaged");
    }
}

}  // namespace fuzzcell

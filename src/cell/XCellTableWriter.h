#pragma once
// huge::XCellTableWriter: the document form of a table (see
// XCellTable::toVector) written a few cells at a time, for the page cache:
// its caller must not hold the thread for as long as a large table takes,
// so it writes in steps between the window's events.
//
// The form differs from toVector's in two ways its reader does not mind:
// the cells come row by row rather than in calculation order (the reader
// orders them itself), and without their value texts (the reader
// calculates every value again). So a step reads only what an edit settles
// before the table calculates (positions, texts, states, references,
// styles), never a value and never a walk, and may run while a calculation
// of the same table turns the event loop.
//
// The form is kept in pieces of about kPieceBytes, one after the other:
// a form of a hundred megabytes never moves whole to grow (which would hold
// the thread as long as a step must not).
//
// The table must not change between the steps except by calculating: the
// caller starts a new writer when an edit came in between.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "XRect.h"

namespace huge {

class XCellTable;

class XCellTableWriter
{
public:
    static constexpr size_t kPieceBytes = size_t(1) << 20;

    // Writes the header: the stored rectangle, maxRow, maxCol and base size.
    explicit XCellTableWriter(const XCellTable& table);

    // Writes the rows that follow, stopping once at least `cells` cells (an
    // empty row counts as one) were written; true when the table is done.
    bool step(size_t cells);
    bool done() const { return m_row > m_stored.x2; }
    // The form written so far, in pieces to be joined in order; whole once
    // done. The writer is spent afterwards.
    std::vector<std::vector<uint8_t>> take() { return std::move(m_pieces); }
    // Bytes written so far.
    size_t size() const { return m_size; }

private:
    const XCellTable& m_table;
    xstd::XRect m_stored;
    int32_t m_row;
    std::vector<std::vector<uint8_t>> m_pieces;
    size_t m_size = 0;
};

} // namespace huge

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
// The rows are made in bands of about kBandCells cells, each band its own
// piece of bytes: a form of a hundred megabytes never moves whole to grow
// (which would hold the thread as long as a step must not), and an edit
// between two steps costs only the bands of the rows it changed. The
// caller tells the writer which rows changed (changed, changedAll); the
// next steps make those bands again, and take() joins the bands with a
// header made then. So the form is the table as it stands when take() is
// called, provided every change was told.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "XRect.h"

namespace huge {

class XCellTable;

class XCellTableWriter
{
public:
    static constexpr size_t kPieceBytes = size_t(1) << 20;
    // A band ends after this many cells (an empty row counts as one) or
    // kPieceBytes bytes: making one again costs well under a millisecond.
    static constexpr size_t kBandCells = 512;

    explicit XCellTableWriter(const XCellTable& table);

    // The rows firstRow..lastRow changed since they were made: their bands
    // are made again.
    void changed(int32_t firstRow, int32_t lastRow);
    // Every row may have changed (a structure edit): all is made again.
    void changedAll();

    // Makes the rows not yet made, stopping once at least `cells` cells (an
    // empty row counts as one) or `bytes` bytes were made, inside a row if
    // need be (a row of long texts takes tens of megabytes); true when
    // every row is made.
    bool step(size_t cells, size_t bytes = kPieceBytes);
    bool done() const;
    // The form: a header made now, then the bands in order, in pieces to be
    // joined in order; whole once done. The writer is spent afterwards.
    std::vector<std::vector<uint8_t>> take();
    // Bytes made so far, the header included.
    size_t size() const { return m_size; }
    // Cells made (an empty row counts as one) that the form still holds,
    // and those made and then dropped again by changes: a caller whose
    // changes throw away more than is kept sees that it may never finish.
    size_t kept() const { return m_kept; }
    size_t wasted() const { return m_made - m_kept; }

private:
    struct Band
    {
        int32_t last; // the band covers the rows from its key to last
        size_t cells;
        std::vector<uint8_t> bytes;
    };

    // The first row from m_row on that no band covers, or past the stored rows.
    void skipMade();
    // Makes one band from m_row (or goes on with the open one), cut short
    // inside a row once `bytes` bytes were made; answers the cells it made.
    size_t makeBand(size_t bytes);
    void drop(std::map<int32_t, Band>::iterator band);
    // Drops the band a step cut short: its rows are made again.
    void dropOpen();

    const XCellTable& m_table;
    // The stored area, found again by done() after changes (it walks every
    // row: once for a whole batch of them, not once each).
    mutable xstd::XRect m_stored;
    mutable bool m_storedStale = false;
    // No row before this one lacks its band.
    int32_t m_row = 0;
    std::map<int32_t, Band> m_bands;
    // The band a step cut short inside row m_row, from its first row; the
    // row goes on at column m_col. It joins m_bands once its last row is made.
    std::optional<Band> m_open;
    int32_t m_openFirst = 0;
    int32_t m_col = 0;
    size_t m_headerSize = 0;
    size_t m_size = 0;
    size_t m_kept = 0;
    size_t m_made = 0;
};

} // namespace huge

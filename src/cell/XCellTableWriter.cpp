#include "XCellTableWriter.h"

#include <cassert>
#include <iterator>

#include "XByteStream.h"
#include "XCell.h"
#include "XCellRef.h"
#include "XCellTable.h"

namespace huge {

namespace {

std::vector<uint8_t> headerOf(const XCellTable& table, xstd::XRect& stored)
{
    std::vector<uint8_t> header;
    XByteStream w(header);
    stored = table.writeFormHeader(w);
    return header;
}

} // namespace

XCellTableWriter::XCellTableWriter(const XCellTable& table) : m_table(table)
{
    m_headerSize = headerOf(table, m_stored).size();
    m_row = m_stored.x1;
    m_size = m_headerSize;
}

void XCellTableWriter::drop(std::map<int32_t, Band>::iterator band)
{
    m_size -= band->second.bytes.size();
    m_kept -= band->second.cells;
    m_row = std::min(m_row, band->first);
    m_bands.erase(band);
}

void XCellTableWriter::dropOpen()
{
    if (!m_open)
        return;
    m_size -= m_open->bytes.size();
    m_kept -= m_open->cells;
    m_row = std::min(m_row, m_openFirst);
    m_col = 0;
    m_open.reset();
}

void XCellTableWriter::changed(int32_t firstRow, int32_t lastRow)
{
    // The open band is made again whatever rows changed: it is one band.
    dropOpen();
    // The stored area may have grown or shrunk: rows past its end are made
    // when it reaches them, bands past it are left out of the form. Finding
    // it walks every row, and one catch-up tells thousands of changes: it
    // is found again once, when next asked for.
    m_storedStale = true;
    m_row = std::min(m_row, std::max(firstRow, 0));
    auto band = m_bands.upper_bound(firstRow);
    if (band != m_bands.begin() && std::prev(band)->second.last >= firstRow)
        --band;
    while (band != m_bands.end() && band->first <= lastRow)
        drop(band++);
}

void XCellTableWriter::changedAll()
{
    m_open.reset();
    m_col = 0;
    m_bands.clear();
    m_kept = 0;
    m_stored = m_table.storedRect();
    m_storedStale = false;
    m_row = m_stored.x1;
    m_size = m_headerSize;
}

bool XCellTableWriter::done() const
{
    if (m_storedStale) {
        m_stored = m_table.storedRect();
        m_storedStale = false;
    }
    return m_row > m_stored.x2;
}

void XCellTableWriter::skipMade()
{
    auto band = m_bands.find(m_row);
    while (band != m_bands.end() && band->first == m_row) {
        m_row = band->second.last + 1;
        ++band;
    }
}

size_t XCellTableWriter::makeBand(size_t bytes)
{
    const auto next = m_bands.lower_bound(m_row);
    const int32_t end = next == m_bands.end() ? m_stored.x2 : std::min(m_stored.x2, next->first - 1);
    assert(m_row <= end);
    const int32_t first = m_open ? m_openFirst : m_row;
    Band band = m_open ? std::move(*m_open) : Band{m_row, 0, {}};
    m_open.reset();
    const size_t before = band.bytes.size();
    size_t made = 0;
    bool cut = false;
    // A row begun is finished in its band, whatever the band's size.
    while (m_row <= end && (m_col > 0 || (band.cells < kBandCells && band.bytes.size() < kPieceBytes))) {
        m_table.visitCells(xstd::XRect(m_row, m_col, m_row, XCellRef::kMaxCol), [&](const XCell* cell) {
            // At least one cell a step, so that every step goes forward.
            if (cut || (made > 0 && band.bytes.size() - before >= bytes)) {
                if (!cut)
                    m_col = cell->col();
                cut = true;
                return;
            }
            cell->toBlob(false).appendField(band.bytes);
            ++band.cells;
            ++made;
        });
        if (cut)
            break;
        m_col = 0;
        ++band.cells; // the row itself: a long run of empty rows ends a band too
        ++made;
        band.last = m_row++;
    }
    m_size += band.bytes.size() - before;
    m_kept += made;
    m_made += made;
    if (cut) {
        m_open = std::move(band);
        m_openFirst = first;
    } else {
        m_bands.emplace_hint(next, first, std::move(band));
    }
    return made;
}

bool XCellTableWriter::step(size_t cells, size_t bytes)
{
    size_t made = 0;
    const size_t before = m_size;
    for (skipMade(); !done() && made < cells && m_size - before < bytes; skipMade())
        made += makeBand(bytes - (m_size - before));
    return done();
}

std::vector<std::vector<uint8_t>> XCellTableWriter::take()
{
    assert(done() && !m_open);
    std::vector<std::vector<uint8_t>> pieces;
    pieces.reserve(m_bands.size() + 1);
    pieces.push_back(headerOf(m_table, m_stored));
    m_storedStale = false;
    for (auto& [first, band] : m_bands) {
        // Rows past the stored area hold no cell: their bands are empty.
        if (first <= m_stored.x2 && !band.bytes.empty())
            pieces.push_back(std::move(band.bytes));
    }
    m_bands.clear();
    return pieces;
}

} // namespace huge

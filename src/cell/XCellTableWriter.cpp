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

void XCellTableWriter::changed(int32_t firstRow, int32_t lastRow)
{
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

size_t XCellTableWriter::makeBand()
{
    const auto next = m_bands.lower_bound(m_row);
    const int32_t end = next == m_bands.end() ? m_stored.x2 : std::min(m_stored.x2, next->first - 1);
    assert(m_row <= end);
    Band band{m_row, 0, {}};
    size_t made = 0;
    const int32_t first = m_row;
    while (m_row <= end && made < kBandCells && band.bytes.size() < kPieceBytes) {
        m_table.visitCells(xstd::XRect(m_row, 0, m_row, XCellRef::kMaxCol), [&](const XCell* cell) {
            cell->toBlob(false).appendField(band.bytes);
            ++made;
        });
        ++made; // the row itself: a long run of empty rows ends a band too
        band.last = m_row++;
    }
    m_size += band.bytes.size();
    band.cells = made;
    m_kept += made;
    m_made += made;
    m_bands.emplace_hint(next, first, std::move(band));
    return made;
}

bool XCellTableWriter::step(size_t cells)
{
    size_t made = 0;
    for (skipMade(); !done() && made < cells; skipMade())
        made += makeBand();
    return done();
}

std::vector<std::vector<uint8_t>> XCellTableWriter::take()
{
    assert(done());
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

#include "XCellTableWriter.h"

#include "XByteStream.h"
#include "XCell.h"
#include "XCellRef.h"
#include "XCellTable.h"

namespace huge {

XCellTableWriter::XCellTableWriter(const XCellTable& table) : m_table(table)
{
    m_pieces.emplace_back();
    XByteStream w(m_pieces.back());
    m_stored = table.writeFormHeader(w);
    m_row = m_stored.x1;
    m_size = m_pieces.back().size();
}

bool XCellTableWriter::step(size_t cells)
{
    size_t written = 0;
    while (!done() && written < cells) {
        m_table.visitCells(xstd::XRect(m_row, 0, m_row, XCellRef::kMaxCol), [&](const XCell* cell) {
            std::vector<uint8_t>* piece = &m_pieces.back();
            if (piece->size() >= kPieceBytes) {
                m_pieces.emplace_back();
                piece = &m_pieces.back();
                piece->reserve(kPieceBytes + kPieceBytes / 4);
            }
            const size_t before = piece->size();
            cell->toBlob(false).appendField(*piece);
            m_size += piece->size() - before;
            ++written;
        });
        ++written; // the row itself: a long run of empty rows ends a step too
        ++m_row;
    }
    return done();
}

} // namespace huge

#pragma once
// huge::XTextMatrix: plain clipboard text read as rows of fields, split at
// line breaks (LF, CR LF or CR) and tabs (empty parts kept), each field
// unescaped and its quotes dropped (XCellTable::textToMatrix's rows).
//
// A text from another program may be large and mostly breaks: the fields
// are kept end to end in one buffer, each known by where it ends, so a
// line costs a few bytes beside its text instead of a vector and a string.
// Only the rows and fields a paste can reach are kept (the matrix is laid
// over the destination from its top-left corner, repeating): the caller
// measures the text first (one pass, nothing built) and builds the part it
// needs once the destination is known to be acceptable.
//
// Both passes count their work for the stop request (xstd::XCancel::tick),
// by bytes as well as by lines: a stop raises xstd::XCancelled.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "XString.h"

namespace huge {

class XTextMatrix
{
public:
    struct Size
    {
        size_t rows = 0;
        // The most fields of any row.
        size_t cols = 0;
    };
    // The rows and the widest row of the text, without building anything.
    static Size measure(std::string_view text);

    XTextMatrix() = default;
    // The first maxRows rows of the text, each cut to its first maxCols fields.
    XTextMatrix(std::string_view text, size_t maxRows, size_t maxCols);
    explicit XTextMatrix(const std::vector<std::vector<xstd::XString>>& rows);

    size_t rows() const { return m_rowStarts.size(); }
    // The most fields of any kept row.
    size_t cols() const { return m_cols; }
    size_t rowSize(size_t row) const;
    std::string_view at(size_t row, size_t col) const;
    std::vector<std::vector<xstd::XString>> toRows() const;
    // The bytes held, buffer and indexes.
    size_t heldBytes() const;

private:
    void startRow();
    void addField(std::string_view escaped);

    std::string m_bytes;
    // The end of each field in m_bytes, row after row.
    std::vector<size_t> m_ends;
    // The index in m_ends of each row's first field.
    std::vector<size_t> m_rowStarts;
    size_t m_cols = 0;
};

}  // namespace huge

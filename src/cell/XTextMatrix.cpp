#include "XTextMatrix.h"

#include <algorithm>
#include <cassert>

#include "XCancel.h"

namespace huge {

namespace {

// Bytes between two counts of a long line: a line of a million digits is
// as long to split as a million empty ones.
constexpr size_t kBytesPerTick = 4096;

bool endsLine(char c) { return c == '\n' || c == '\r'; }

// Walks the text field by field: field(start, end) for each, line() after
// each line's last field but the text's last; stops early when line()
// answers false. CR LF and a lone CR end a line as LF does (a CR inside a
// field is written escaped, so a raw one is a line end).
template <class Field, class Line>
void walk(std::string_view text, Field field, Line line)
{
    const size_t n = text.size();
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i % kBytesPerTick == 0)
            xstd::XCancel::tick();
        const char c = text[i];
        if (c == '\t') {
            field(start, i);
            start = i + 1;
        } else if (endsLine(c)) {
            field(start, i);
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            start = i + 1;
            xstd::XCancel::tick();
            if (!line())
                return;
        }
    }
    field(start, n);
}

}  // namespace

XTextMatrix::Size XTextMatrix::measure(std::string_view text)
{
    Size size{1, 0};
    size_t fields = 0;
    walk(
        text, [&](size_t, size_t) { ++fields; },
        [&] {
            size.cols = std::max(size.cols, fields);
            fields = 0;
            ++size.rows;
            return true;
        });
    size.cols = std::max(size.cols, fields);
    return size;
}

XTextMatrix::XTextMatrix(std::string_view text, size_t maxRows, size_t maxCols)
{
    if (maxRows == 0 || maxCols == 0)
        return;
    startRow();
    walk(
        text,
        [&](size_t from, size_t to) {
            if (rowSize(rows() - 1) < maxCols)
                addField(text.substr(from, to - from));
        },
        [&] {
            if (rows() == maxRows)
                return false;
            startRow();
            return true;
        });
}

XTextMatrix::XTextMatrix(const std::vector<std::vector<xstd::XString>>& rows)
{
    for (const auto& row : rows) {
        startRow();
        for (const xstd::XString& field : row) {
            m_bytes += field;
            m_ends.push_back(m_bytes.size());
        }
        m_cols = std::max(m_cols, row.size());
    }
}

void XTextMatrix::startRow() { m_rowStarts.push_back(m_ends.size()); }

void XTextMatrix::addField(std::string_view escaped)
{
    // Most fields (numbers, formulas) hold neither a backslash nor a quote:
    // they go in as they are, without a string of their own on the way.
    if (escaped.find_first_of("\\\"") == std::string_view::npos)
        m_bytes.append(escaped);
    else
        m_bytes += xstd::unescape(std::string(escaped));
    m_ends.push_back(m_bytes.size());
    m_cols = std::max(m_cols, rowSize(rows() - 1));
}

size_t XTextMatrix::rowSize(size_t row) const
{
    assert(row < rows());
    const size_t next = row + 1 < rows() ? m_rowStarts[row + 1] : m_ends.size();
    return next - m_rowStarts[row];
}

std::string_view XTextMatrix::at(size_t row, size_t col) const
{
    assert(col < rowSize(row));
    const size_t k = m_rowStarts[row] + col;
    const size_t from = k == 0 ? 0 : m_ends[k - 1];
    return std::string_view(m_bytes).substr(from, m_ends[k] - from);
}

std::vector<std::vector<xstd::XString>> XTextMatrix::toRows() const
{
    std::vector<std::vector<xstd::XString>> out(rows());
    for (size_t r = 0; r < rows(); ++r)
        for (size_t c = 0; c < rowSize(r); ++c)
            out[r].emplace_back(std::string(at(r, c)));
    return out;
}

size_t XTextMatrix::heldBytes() const
{
    return m_bytes.capacity() + (m_ends.capacity() + m_rowStarts.capacity()) * sizeof(size_t);
}

}  // namespace huge

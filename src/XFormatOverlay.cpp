#include "XFormatOverlay.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace {

int endOf(const QTextLayout::FormatRange& r) { return r.start + r.length; }

} // namespace

// The ranges are sorted and disjoint, so their ends are sorted too: the
// first range that ends after p is found by a binary search.
size_t XFormatOverlay::firstEndingAfter(int p) const
{
    return static_cast<size_t>(
        std::upper_bound(m_ranges.begin(), m_ranges.end(), p,
                         [](int x, const QTextLayout::FormatRange& r) { return x < endOf(r); }) -
        m_ranges.begin());
}

size_t XFormatOverlay::splitAt(int p)
{
    const size_t i = firstEndingAfter(p);
    if (i < m_ranges.size() && m_ranges[i].start < p) {
        QTextLayout::FormatRange tail = m_ranges[i];
        tail.start = p;
        tail.length = endOf(m_ranges[i]) - p;
        m_ranges[i].length = p - m_ranges[i].start;
        m_ranges.insert(m_ranges.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
        return i + 1;
    }
    return i;
}

void XFormatOverlay::set(int start, int length, const QTextCharFormat& format)
{
    if (length <= 0)
        return;
    const int end = start + length;
    QTextLayout::FormatRange r;
    r.start = start;
    r.length = length;
    r.format = format;
    // The colouring sets its ranges from left to right: each one goes at the end.
    if (m_ranges.empty() || endOf(m_ranges.back()) <= start) {
        m_ranges.push_back(r);
        return;
    }
    const size_t from = splitAt(start);
    const size_t to = splitAt(end);
    m_ranges.erase(m_ranges.begin() + static_cast<std::ptrdiff_t>(from),
                   m_ranges.begin() + static_cast<std::ptrdiff_t>(to));
    m_ranges.insert(m_ranges.begin() + static_cast<std::ptrdiff_t>(from), r);
}

void XFormatOverlay::merge(int start, int length, const QTextCharFormat& format)
{
    if (length <= 0)
        return;
    const int end = start + length;
    const size_t from = splitAt(start);
    const size_t to = splitAt(end);
    // Merge into the ranges inside, and fill the holes between them.
    std::vector<QTextLayout::FormatRange> merged;
    int p = start;
    for (size_t i = from; i < to; ++i) {
        QTextLayout::FormatRange r = m_ranges[i];
        if (r.start > p)
            merged.push_back({p, r.start - p, format});
        r.format.merge(format);
        merged.push_back(r);
        p = endOf(r);
    }
    if (p < end)
        merged.push_back({p, end - p, format});
    m_ranges.erase(m_ranges.begin() + static_cast<std::ptrdiff_t>(from),
                   m_ranges.begin() + static_cast<std::ptrdiff_t>(to));
    m_ranges.insert(m_ranges.begin() + static_cast<std::ptrdiff_t>(from), merged.begin(), merged.end());
}

QTextCharFormat XFormatOverlay::formatAt(int p) const
{
    const size_t i = firstEndingAfter(p);
    if (i < m_ranges.size() && m_ranges[i].start <= p)
        return m_ranges[i].format;
    return QTextCharFormat();
}

void XFormatOverlay::apply(QTextDocument* document) const
{
    // One pass over the blocks and the ranges together; a range across a
    // block boundary goes into each block it covers. The blocks whose
    // formats changed are laid out again in one go at the end: the layout
    // walks every block of the document at each dirty mark, so a mark per
    // block would cost the square of a window of many short lines.
    size_t i = 0;
    int dirtyFrom = -1, dirtyTo = -1;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const int from = block.position(), to = from + block.length();
        QVector<QTextLayout::FormatRange> inBlock;
        while (i < m_ranges.size() && endOf(m_ranges[i]) <= from)
            ++i;
        for (size_t k = i; k < m_ranges.size() && m_ranges[k].start < to; ++k) {
            const QTextLayout::FormatRange& r = m_ranges[k];
            const int a = std::max(r.start, from), b = std::min(endOf(r), to);
            if (a < b)
                inBlock.push_back({a - from, b - a, r.format});
        }
        // A block layout drops its glyphs after each layout and each
        // painting unless it keeps them: every later caret, paint and
        // measure would itemize, resolve the formats and shape the block
        // again, which with a format per token costs more than the layout.
        block.layout()->setCacheEnabled(true);
        if (block.layout()->formats() != inBlock) {
            block.layout()->setFormats(inBlock);
            if (dirtyFrom < 0)
                dirtyFrom = from;
            dirtyTo = to;
        }
    }
    if (dirtyFrom >= 0)
        document->markContentsDirty(dirtyFrom, dirtyTo - dirtyFrom);
}

#include "XFormatOverlay.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

void XFormatOverlay::splitAt(int p)
{
    for (size_t i = 0; i < m_ranges.size(); ++i) {
        QTextLayout::FormatRange& r = m_ranges[i];
        if (r.start < p && p < r.start + r.length) {
            QTextLayout::FormatRange tail = r;
            tail.start = p;
            tail.length = r.start + r.length - p;
            r.length = p - r.start;
            m_ranges.insert(m_ranges.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return;
        }
    }
}

void XFormatOverlay::set(int start, int length, const QTextCharFormat& format)
{
    if (length <= 0)
        return;
    const int end = start + length;
    splitAt(start);
    splitAt(end);
    m_ranges.erase(std::remove_if(m_ranges.begin(), m_ranges.end(),
                                  [&](const QTextLayout::FormatRange& r) { return r.start >= start && r.start < end; }),
                   m_ranges.end());
    QTextLayout::FormatRange r;
    r.start = start;
    r.length = length;
    r.format = format;
    const auto at = std::lower_bound(m_ranges.begin(), m_ranges.end(), start,
                                     [](const QTextLayout::FormatRange& x, int s) { return x.start < s; });
    m_ranges.insert(at, r);
}

void XFormatOverlay::merge(int start, int length, const QTextCharFormat& format)
{
    if (length <= 0)
        return;
    const int end = start + length;
    splitAt(start);
    splitAt(end);
    // Merge into the ranges inside, and fill the holes between them.
    std::vector<QTextLayout::FormatRange> holes;
    int p = start;
    for (QTextLayout::FormatRange& r : m_ranges) {
        if (r.start + r.length <= start || r.start >= end)
            continue;
        if (r.start > p)
            holes.push_back({p, r.start - p, format});
        r.format.merge(format);
        p = r.start + r.length;
    }
    if (p < end)
        holes.push_back({p, end - p, format});
    for (const QTextLayout::FormatRange& h : holes)
        set(h.start, h.length, h.format);
}

QTextCharFormat XFormatOverlay::formatAt(int p) const
{
    for (const QTextLayout::FormatRange& r : m_ranges)
        if (r.start <= p && p < r.start + r.length)
            return r.format;
    return QTextCharFormat();
}

void XFormatOverlay::apply(QTextDocument* document) const
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const int from = block.position(), to = from + block.length();
        QVector<QTextLayout::FormatRange> inBlock;
        for (const QTextLayout::FormatRange& r : m_ranges) {
            const int a = std::max(r.start, from), b = std::min(r.start + r.length, to);
            if (a < b)
                inBlock.push_back({a - from, b - a, r.format});
        }
        if (block.layout()->formats() != inBlock) {
            block.layout()->setFormats(inBlock);
            document->markContentsDirty(from, block.length());
        }
    }
}

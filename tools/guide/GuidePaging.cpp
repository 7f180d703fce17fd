/*
 * Chooses the pages in two steps, both run by the constructor. collect() walks the laid out text
 * and lists the heights where it may be cut; paginate() then goes down the text, asks next() for
 * the end of each page and records slices. place() and draw() read those slices, so page numbers,
 * links and painting agree. The text must keep its layout as long as the object is used, because
 * draw() goes back to it.
 */
#include "GuidePaging.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <cassert>
#include <limits>

namespace {

// HTML lengths count in pixels of 96 to the inch.
constexpr double kCssDpi = 96;
// A line ends this far (in device units) above a cut: a line that touches
// the cut from either side is drawn on one page only.
constexpr double kEdge = 0.5;

bool hasImage(const QTextBlock& b)
{
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            return true;
    return false;
}

bool hasAnchor(const QTextBlock& b, const QString& name)
{
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().anchorNames().contains(name))
            return true;
    return false;
}

// The top of each line of the block after its first.
std::vector<double> lineTops(QAbstractTextDocumentLayout* layout, const QTextBlock& b)
{
    // A line's y counts from its own text layout. Adding the block's top and taking off the top of
    // the layout's rectangle turns it into a height of the whole text.
    const QRectF r = layout->blockBoundingRect(b);
    const QTextLayout* lines = b.layout();
    std::vector<double> tops;
    for (int k = 1; k < lines->lineCount(); ++k)
        tops.push_back(r.top() - lines->boundingRect().top() + lines->lineAt(k).y());
    return tops;
}

} // namespace

GuidePaging::GuidePaging(QTextDocument& text, double pageHeight)
    : m_text(text), m_height(pageHeight), m_width(text.textWidth())
{
    assert(text.pageSize().height() < 0 && pageHeight > 0);
    collect();
    paginate();
}

void GuidePaging::collect()
{
    bool keep = false; // the block above is a heading, kept with what follows
    QTextFrame* root = m_text.rootFrame();
    for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame())
            addTable(frame, keep);
        else
            addBlock(it.currentBlock(), keep);
    }
    m_end = m_text.documentLayout()->documentSize().height();
    // next() stops at the first cut past its limit, so the cuts must be in order of height.
    std::stable_sort(m_cuts.begin(), m_cuts.end(), [](const Cut& a, const Cut& b) { return a.y < b.y; });
}

void GuidePaging::addBlock(const QTextBlock& b, bool& keep)
{
    // A block that asks for a page break yields a forced cut even when it is empty, so this is
    // read before the test for empty blocks.
    const bool forced = b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    // The empty block that follows each table holds nothing to keep.
    if (b.length() <= 1 && !forced)
        return;
    QAbstractTextDocumentLayout* layout = m_text.documentLayout();
    // After a heading, keep is true and the cut above this block is not allowed, which holds the
    // two together. A forced cut ends the page all the same.
    m_cuts.push_back({layout->blockBoundingRect(b).top(), !keep, forced, -1});
    keep = b.blockFormat().headingLevel() > 0;
    // Headings and paragraphs with a picture get no cuts between their lines.
    if (keep || hasImage(b))
        return;
    // Two lines at least on each side: no line alone at a page's foot or head.
    const std::vector<double> tops = lineTops(layout, b);
    const size_t lines = tops.size() + 1;
    // Of 5 lines, the cuts after the second and third are allowed, those after the first and
    // fourth are a last resort. A paragraph of 3 lines has no allowed cut.
    for (size_t k = 1; k < lines; ++k)
        m_cuts.push_back({tops[k - 1], k >= 2 && lines - k >= 2, false, -1, b.blockNumber()});
}

// Adds a cut at the table's top and then treats it in one of three ways: the index collects its
// row cuts apart, a single cell is cut between its blocks like code, and other tables are cut
// between rows. A frame that is no table gets the cut at its top alone.
void GuidePaging::addTable(QTextFrame* frame, bool& keep)
{
    QAbstractTextDocumentLayout* layout = m_text.documentLayout();
    const QTextTable* table = qobject_cast<QTextTable*>(frame);
    if (!table) {
        m_cuts.push_back({layout->frameBoundingRect(frame).top(), !keep, false, -1});
        keep = false;
        return;
    }
    // Each row's text from its highest top to its lowest bottom, and the
    // blocks of a table of one cell.
    const int rows = table->rows(), columns = table->columns();
    std::vector<double> tops(size_t(rows), std::numeric_limits<double>::max()), bottoms(size_t(rows), 0);
    std::vector<QTextBlock> blocks;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                const QTextBlock b = it.currentBlock();
                if (!b.isValid())
                    continue;
                const QRectF box = layout->blockBoundingRect(b);
                tops[size_t(r)] = std::min(tops[size_t(r)], box.top());
                bottoms[size_t(r)] = std::max(bottoms[size_t(r)], box.bottom());
                blocks.push_back(b);
            }
        }
    }
    const QTextTableFormat format = table->format();
    // Padding and border are in CSS pixels, the layout in device units: at 1200 dpi, 4 pixels of
    // padding and 1 of border make 62.5 units.
    const double scale = layout->paintDevice()->logicalDpiY() / kCssDpi;
    const double top = tops.front() - (format.cellPadding() + format.border()) * scale;
    const double bottom = bottoms.back() + (format.cellPadding() + format.border()) * scale;
    // The cut lies midway between two rows' texts: a row ending at 1000 and one starting at 1040
    // are parted at 1020.
    const auto between = [&](int r) { return (bottoms[size_t(r - 1)] + tops[size_t(r)]) / 2; };
    m_cuts.push_back({top, !keep, false, -1});
    keep = false;

    // The index rows stay out of m_cuts, so next() cannot end a page inside the index. The bottom
    // is the last index cut, which lets fillIndex() finish exactly there.
    if (!blocks.empty() && hasAnchor(blocks.front(), "index")) {
        m_index = {top, bottom};
        for (int r = 1; r < rows; ++r)
            m_indexCuts.push_back(between(r));
        m_indexCuts.push_back(bottom);
        return;
    }
    if (rows == 1 && columns == 1) {
        // A code block: its lines, two at least on each side of a cut.
        for (size_t k = 1; k < blocks.size(); ++k)
            m_cuts.push_back({layout->blockBoundingRect(blocks[k]).top(), k >= 2 && blocks.size() - k >= 2, false, -1});
        return;
    }
    const int header = format.headerRowCount();
    int band = -1;
    // A table made up of header rows alone has nothing to repeat them for, so it gets no band.
    if (header > 0 && header < rows) {
        band = int(m_headers.size());
        m_headers.push_back({top, between(header)});
    }
    // The first row stays with the header; a row is never cut.
    for (int r = 1; r < rows; ++r)
        m_cuts.push_back({between(r), r > header, false, r > header ? band : -1});
}

// Picks a page's end in this order: the first forced cut in reach, the end of the text, the lowest
// allowed cut, the lowest other cut, the bare limit. From 5000 with room for 3000, an allowed cut
// at 7600 wins over a disallowed one at 7900.
GuidePaging::Cut GuidePaging::next(double from, double room) const
{
    const double limit = from + room;
    const Cut* allowed = nullptr;
    const Cut* any = nullptr;
    for (const Cut& c : m_cuts) {
        // Passes over the cut the page started at; taking it again would leave the paging standing
        // still.
        if (c.y <= from + kEdge)
            continue;
        if (c.y > limit)
            break;
        if (c.forced)
            return c;
        if (c.allowed)
            allowed = &c;
        any = &c;
    }
    if (m_end <= limit)
        return {m_end, true, false, -1};
    if (allowed)
        return *allowed;
    // Something taller than a page: cut where it must be.
    return any ? *any : Cut{limit, false, false, -1};
}

void GuidePaging::paginate()
{
    Cut from{0, true, false, -1};
    int page = 0;
    while (from.y < m_end - 1) {
        double y = 0;
        // The cut that ended the last page lies in a table with a header. The header is drawn
        // first and its height comes off the room: 300 units of a 12000 page leave 11700 for rows.
        if (from.header >= 0) {
            const Band& h = m_headers[size_t(from.header)];
            m_slices.push_back({page, h.top, h.bottom, 0, 0, m_width, true});
            y = h.bottom - h.top;
        }
        assert(y < m_height && "a table's header fits a page");
        Cut to = next(from.y, m_height - y);
        // True when the index starts on this page. Without an index its top stays at -1, which is
        // below -kEdge, so the test fails even on the first page.
        const bool index = m_index.top >= from.y - kEdge && m_index.top <= to.y;
        if (index)
            to = {m_index.top, true, false, -1};
        if (to.y > from.y)
            m_slices.push_back({page, from.y, to.y, 0, y, m_width, false, from.block});
        if (index) {
            // The index starts right under the text above it. What follows the index begins on a
            // new page, since the page is counted up after the last one it used.
            page = fillIndex(page, y + to.y - from.y);
            to = {m_index.bottom, true, false, -1};
        }
        from = to;
        ++page;
    }
}

// Fills columns of half the width, left then right. On the first page both start at y, below the
// text before the index; on later pages they start at the top.
int GuidePaging::fillIndex(int page, double y)
{
    double from = m_index.top;
    int column = 0;
    while (from < m_index.bottom - kEdge) {
        double to = from;
        for (double c : m_indexCuts)
            if (c <= from + (m_height - y))
                to = c;
        // Even an empty column cannot hold this row, so it is taken whole to get ahead. With y
        // above 0 the row waits for a later column instead. A cut is sure to be found, as the last
        // one is the index's bottom.
        if (to <= from && y == 0)
            to = *std::upper_bound(m_indexCuts.begin(), m_indexCuts.end(), from + kEdge);
        if (to > from)
            m_slices.push_back({page, from, to, column * m_width / 2, y, m_width / 2, false});
        from = to;
        if (++column == 2) {
            column = 0;
            ++page;
            y = 0;
        }
    }
    // With column back at 0 the page has already been counted up past the last one filled.
    return column == 0 ? page - 1 : page;
}

// A slice from 5000 drawn at 300 puts height 5200 at 500. Repeated headers are passed over, so a
// header's anchor stays on its first page. A height on a cut belongs to the slice below it; one in
// no slice gets the start of the last slice.
std::pair<int, double> GuidePaging::place(double y) const
{
    for (const Slice& s : m_slices)
        if (!s.repeated && y >= s.top && y < s.bottom)
            return {s.page, s.y + y - s.top};
    assert(!m_slices.empty());
    return {m_slices.back().page, m_slices.back().y};
}

void GuidePaging::draw(QPainter& painter, int page) const
{
    for (const Slice& s : m_slices) {
        if (s.page != page)
            continue;
        const QRectF band(0, s.top, s.width, s.bottom - s.top);
        painter.save();
        // Shifts the painter so that the slice's top in the long text falls on its place on the
        // page.
        painter.translate(s.x, s.y - s.top);
        painter.setClipRect(band);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = band.adjusted(0, kEdge, 0, -kEdge);
        context.palette.setColor(QPalette::Text, Qt::black);
        if (s.block >= 0) {
            // The layout draws a block's line above the clip too: the lines
            // of a paragraph cut at the page's top are drawn one by one.
            const QTextBlock b = m_text.findBlockByNumber(s.block);
            const QRectF r = m_text.documentLayout()->blockBoundingRect(b);
            const QPointF origin = r.topLeft() - b.layout()->boundingRect().topLeft();
            painter.setPen(Qt::black);
            for (int k = 0; k < b.layout()->lineCount(); ++k) {
                const QTextLine line = b.layout()->lineAt(k);
                // Draws just the lines that lie inside the slice; those above its top were drawn
                // on the page before.
                if (origin.y() + line.y() > s.top - kEdge && origin.y() + line.y() + line.height() < s.bottom)
                    line.draw(&painter, origin);
            }
            // The rest is drawn from below this paragraph, so its lines do not come twice. If the
            // paragraph fills the slice, the clip has no height left and the layout is not drawn.
            context.clip.setTop(r.bottom() + kEdge);
        }
        if (context.clip.height() > 0)
            m_text.documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

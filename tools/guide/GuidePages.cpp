/*
 * Turns the guide's HTML into a finished PDF held in memory, then saves it. The constructor opens
 * a PDF writer on a buffer. write() lays the text out until its page numbers agree with
 * themselves, paints the pages through GuidePaging, and passes the finished bytes to GuidePdfLinks
 * before the file is written. The writer also serves as the paint device of the layout, so heights
 * and widths here are in its device units unless converted.
 */
#include "GuidePages.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>
#include <algorithm>
#include <stdexcept>

#include "GuidePaging.h"
#include "GuidePdfLinks.h"

namespace {

// HTML and pictures count in pixels of 96 to the inch.
constexpr double kCssDpi = 96;
constexpr double kMarginMm = 18;
// The foot of each page, below the text, holds its number.
constexpr double kFootMm = 9;
// The most layouts it takes for the contents' and index's page numbers to
// hold still; they change no line breaks, so two are the rule.
constexpr int kMaxPasses = 6;

QFont bodyFont()
{
    QFont font("WenQuanYi Micro Hei");
    font.setPointSizeF(10);
    return font;
}

} // namespace

GuidePages::GuidePages() : m_buffer(std::make_unique<QBuffer>())
{
    m_buffer->open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(m_buffer.get());
    m_writer->setTitle("norik 用户指南");
    m_writer->setCreator("norik");
    m_writer->setPageSize(QPageSize(QPageSize::A4));
    m_writer->setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

// Defined here since the header knows QBuffer and QPdfWriter by name alone, and unique_ptr needs
// the whole types to delete them. Members are destroyed in reverse order, so the writer goes
// before the buffer it writes into.
GuidePages::~GuidePages() = default;

GuideDocument::Measures GuidePages::measures() const
{
    // Pixels per device unit: at 1200 dpi this is 0.08. The 174 mm between the side margins of A4
    // then come to about 658 pixels.
    const double toCss = kCssDpi / m_writer->resolution();
    QFont mono("DejaVu Sans Mono");
    mono.setPointSizeF(9);
    GuideDocument::Measures m;
    m.textWidth = m_writer->width() * toCss;
    m.monoAdvance = QFontMetricsF(mono, m_writer.get()).horizontalAdvance('0') * toCss;
    return m;
}

// Visits the blocks in text order, those in table cells included. An anchor's height is that of
// the line holding it, not of its block, so a long paragraph cut between pages still gives the
// right page. When a name occurs twice, insert() keeps the first place.
std::map<std::string, std::pair<int, double>> GuidePages::anchors(QTextDocument& text, const GuidePaging& paging)
{
    std::map<std::string, std::pair<int, double>> at;
    for (QTextBlock b = text.begin(); b.isValid(); b = b.next()) {
        const QRectF r = text.documentLayout()->blockBoundingRect(b);
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            for (const QString& name : f.charFormat().anchorNames()) {
                const QTextLine line = b.layout()->lineForTextPosition(f.position() - b.position());
                const double y = r.top() - b.layout()->boundingRect().top() + (line.isValid() ? line.y() : 0);
                const std::pair<int, double> place = paging.place(y);
                at.insert({name.toStdString(), {place.first + 1, place.second}});
            }
        }
    }
    return at;
}

void GuidePages::write(const GuideDocument& document, const QString& file)
{
    const double dpi = m_writer->resolution();
    const QSizeF body(m_writer->width(), m_writer->height() - kFootMm / 25.4 * dpi);
    QTextDocument text;
    // Set before the text is laid out, so that fonts and line breaks are measured in the writer's
    // units and match what is painted later.
    text.documentLayout()->setPaintDevice(m_writer.get());
    text.setDefaultFont(bodyFont());
    text.setDocumentMargin(0);
    // Giving a width alone leaves the page height at -1, which GuidePaging asserts: the text stays
    // one long page.
    text.setTextWidth(body.width());
    for (const auto& image : document.images())
        text.addResource(QTextDocument::ImageResource, QUrl(image.first), image.second);

    // The contents and the index name pages; laid out again until those
    // pages hold still.
    std::map<std::string, int> pages;
    std::map<std::string, std::pair<int, double>> at;
    std::unique_ptr<GuidePaging> paging;
    for (int pass = 0;; ++pass) {
        if (pass == kMaxPasses)
            throw std::runtime_error("the contents' page numbers do not settle");
        text.setHtml(document.html(pages));
        // The paging refers to the text's layout, which setHtml() has just replaced, so it is made
        // anew in each pass.
        paging = std::make_unique<GuidePaging>(text, body.height());
        at = anchors(text, *paging);
        std::map<std::string, int> now;
        for (const auto& a : at)
            now[a.first] = a.second.first;
        // On a match the text, the paging and the anchors all come from the layout that shows
        // these very numbers. The map starts empty, so a text with anchors needs at least two
        // passes.
        if (now == pages)
            break;
        pages = now;
    }

    QPainter painter(m_writer.get());
    QFont foot = bodyFont();
    foot.setPointSizeF(9);
    for (int p = 0; p < paging->pageCount(); ++p) {
        if (p > 0)
            m_writer->newPage();
        paging->draw(painter, p);
        painter.setFont(foot);
        painter.setPen(QColor(0x60, 0x60, 0x60));
        painter.drawText(QRectF(0, body.height(), body.width(), m_writer->height() - body.height()),
                         Qt::AlignHCenter | Qt::AlignBottom, QString::number(p + 1));
    }
    // Ending the painter completes the PDF. The buffer has no cross reference table before that,
    // and GuidePdfLinks::update() needs one.
    painter.end();

    // Places in PDF points from the page's foot, a little above the line.
    const QPageLayout layout = m_writer->pageLayout();
    // PDF heights grow upwards from the foot. With a page of 842 points and a margin of 51, top is
    // 791; an anchor 600 units down at 1200 dpi is 36 points lower, and 6 more for air give 761.
    const double top = layout.fullRectPoints().height() - layout.marginsPoints().top();
    const auto place = [&](const std::pair<int, double>& a) {
        return GuidePdfLinks::Place{a.first - 1, std::min(double(layout.fullRectPoints().height()),
                                                          top - a.second * 72 / dpi + 6)};
    };
    std::map<std::string, GuidePdfLinks::Place> targets;
    for (const auto& a : at)
        targets[a.first] = place(a.second);
    std::vector<GuidePdfLinks::Bookmark> bookmarks;
    for (const GuideDocument::Section& s : document.sections()) {
        const auto a = at.find(s.anchor);
        if (a == at.end())
            throw std::runtime_error("the section " + s.title.toStdString() + " has no place");
        bookmarks.push_back({s.title, s.level, place(a->second)});
    }
    const QByteArray pdf = GuidePdfLinks::update(m_buffer->data(), bookmarks, targets);
    QFile out(file);
    // Opening, the full length and the flush are each checked, so a full disk ends in an exception
    // and not in a silent short file.
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size() || !out.flush())
        throw std::runtime_error("cannot write " + file.toStdString());
}

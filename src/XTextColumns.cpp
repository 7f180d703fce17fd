#include "XTextColumns.h"

#include <QSet>
#include <QTextLayout>
#include <algorithm>
#include <iterator>
#include <vector>
#include <cmath>

namespace {

// Qt lays text out in fixed point of 1/64 pixel; a length given as a real
// number is cut to it, not rounded.
int64_t fixedOf(qreal r) { return static_cast<int64_t>(r * 64); }

} // namespace

XTextColumns::XTextColumns(const QFont& font, qreal tabStopDistance, QPaintDevice* device)
    : m_font(font), m_tabStopDistance(tabStopDistance), m_metrics(font, device), m_primary(QRawFont::fromFont(font)),
      m_device(device), m_tab(fixedOf(tabStopDistance))
{
    std::fill(std::begin(m_latin1), std::end(m_latin1), -1);
    if (m_tab <= 0)
        m_tab = 80 * 64; // the layout's own default
}

int64_t XTextColumns::advance(QStringView line, int i, int64_t at, int* units) const
{
    const QChar c = line[i];
    *units = c.isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate() ? 2 : 1;
    if (c == QLatin1Char('\t')) {
        // The next stop: the layout divides with rounding to 1/64, so an x
        // a hair short of a stop counts as on it.
        const int64_t stops = ((at * 64 + m_tab / 2) / m_tab) >> 6;
        return (stops + 1) * m_tab - at;
    }
    const char32_t code = *units == 2 ? QChar::surrogateToUcs4(c, line[i + 1]) : c.unicode();
    if (code < 256 && m_latin1[code] >= 0)
        return m_latin1[code];
    const auto known = m_advances.find(code);
    if (known != m_advances.end())
        return known->second;
    const QString one = line.mid(i, *units).toString();
    const int64_t a = std::llround(m_metrics.horizontalAdvance(one) * 64);
    if (code < 256)
        m_latin1[code] = a;
    else
        m_advances.emplace(code, a);
    return a;
}

qreal XTextColumns::x(QStringView line, int to) const
{
    int64_t at = 0;
    int units = 1;
    for (int i = 0; i < to && i < line.size(); i += units)
        at += advance(line, i, at, &units);
    return at / 64.0;
}

int XTextColumns::position(QStringView line, qreal x) const
{
    const int64_t want = fixedOf(x);
    if (want <= 0)
        return 0;
    int64_t at = 0;
    int units = 1;
    for (int i = 0; i < line.size(); i += units) {
        const int64_t w = advance(line, i, at, &units);
        const int64_t next = at + w;
        if (next >= want) {
            if (line[i] == QLatin1Char('\t'))
                return want - at < w / 2 ? i : i + units;
            return next - want < want - at ? i + units : i;
        }
        at = next;
    }
    return static_cast<int>(line.size());
}

int XTextColumns::tabStopNear(QStringView line, int to, int reach) const
{
    // The x of each character's start within reach before, then the last
    // of them on a stop.
    std::vector<std::pair<int, int64_t>> near;
    int64_t at = 0;
    int units = 1;
    int i = 0;
    for (; i < to; i += units) {
        if (i >= to - reach)
            near.emplace_back(i, at);
        at += advance(line, i, at, &units);
    }
    near.emplace_back(i, at);
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        const int q = it->first;
        if (it->second % m_tab == 0 || (q > 0 && line[q - 1] == QLatin1Char('\t')))
            return q;
    }
    const int tab = static_cast<int>(line.mid(to, reach).indexOf(QLatin1Char('\t')));
    return tab < 0 ? to : to + tab + 1;
}

QList<qreal> XTextColumns::tabStopsFrom(QStringView part, qreal from) const
{
    QList<qreal> stops;
    const int64_t start = fixedOf(from);
    if (start % m_tab == 0)
        return stops;
    int64_t at = start;
    int units = 1;
    for (int i = 0; i < part.size(); i += units) {
        at += advance(part, i, at, &units);
        if (part[i] == QLatin1Char('\t'))
            stops.append((at - start) / 64.0);
    }
    return stops;
}

qreal XTextColumns::lineHeight(QStringView line) const
{
    // One of each character stands for the line: the height is the tallest
    // font among them.
    QString sample;
    QSet<char32_t> seen;
    bool plain = true;
    for (int i = 0; i < line.size(); ++i) {
        char32_t code = line[i].unicode();
        if (line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(line[i], line[i + 1]);
        if (code > 0xFFFF)
            ++i;
        if (seen.contains(code))
            continue;
        seen.insert(code);
        plain = plain && m_primary.supportsCharacter(code);
        sample += QString::fromUcs4(&code, 1);
    }
    if (plain && m_plainHeight >= 0)
        return m_plainHeight;
    QTextLayout layout(plain ? QStringLiteral("0") : sample, m_font, m_device);
    layout.beginLayout();
    QTextLine l = layout.createLine();
    l.setLeadingIncluded(true);
    layout.endLayout();
    // A line of its own block: the block is as high as the line with its
    // leading (none when the font's is negative).
    const qreal h = l.height();
    if (plain)
        m_plainHeight = h;
    return h;
}

#pragma once
// The columns and the height of one line of a text edit that does not wrap,
// measured without laying the line out: a line longer than the window of a
// long text (XTextWindow) lies partly outside the document, and laying out a
// line of a million characters takes the window for seconds. Up and Down
// keep a column across such lines as the edit's own layout does.
//
// x is the distance from the line's start in the layout's units (1/64 of a
// pixel, as Qt lays text out): the sum of the characters' advances in the
// edit's font, a tab reaching the next multiple of the tab stop distance. It
// is the layout's own x for a font without kerning (a monospaced font, as
// the script editors use); a character the font lacks takes the advance of
// the font Qt falls back to.

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QRawFont>
#include <QStringView>
#include <cstdint>
#include <unordered_map>

class QPaintDevice;

class XTextColumns
{
public:
    // The font and the tab stop distance of the edit, for its paint device
    // (the viewport), whose resolution the layout takes.
    XTextColumns(const QFont& font, qreal tabStopDistance, QPaintDevice* device);

    // Whether it measures in this font with this tab stop distance.
    bool measures(const QFont& font, qreal tabStopDistance) const
    {
        return font == m_font && tabStopDistance == m_tabStopDistance;
    }

    // The x of position `to` of the line.
    qreal x(QStringView line, int to) const;
    // The position of the line nearest x, as QTextLine::xToCursor picks it:
    // the nearer edge of the character x falls in (the left one when both
    // are as near; the right one in the second half of a tab); the line's
    // start left of it, its end right of it.
    int position(QStringView line, qreal x) const;
    // A position of the line near `to` where x stands on a tab stop (at a
    // multiple of the tab stop distance, or after a tab): the last such at
    // most `reach` before it, else the position after the first tab at
    // most `reach` after it; `to` when there is none. The layout takes
    // tabs from its line's start: a line shown from such a position has
    // its tabs where the whole line has them.
    int tabStopNear(QStringView line, int to, int reach) const;
    // The tab stops a layout of the line's part from x `from` (a value x
    // answers) on needs to put its tabs where the whole line's layout puts
    // them: the x's, from the part's start, at which its tabs end. None
    // when `from` stands on a stop: the layout's own stops, taken from the
    // part's start, are then the line's.
    QList<qreal> tabStopsFrom(QStringView part, qreal from) const;
    // The height the layout gives the line: it depends on the fonts its
    // characters take only.
    qreal lineHeight(QStringView line) const;

private:
    // The advance of the character (a surrogate pair is one) at i, in 1/64
    // pixel; `at` is the x before it (a tab's advance depends on it).
    int64_t advance(QStringView line, int i, int64_t at, int* units) const;

    QFont m_font;
    qreal m_tabStopDistance;
    QFontMetricsF m_metrics;
    QRawFont m_primary; // the font itself, without the fonts Qt falls back to
    QPaintDevice* m_device;
    int64_t m_tab;
    // Advances in 1/64 pixel of the characters met: Latin-1 in a table
    // (-1: not yet measured), the others in a map.
    mutable int64_t m_latin1[256];
    mutable std::unordered_map<char32_t, int64_t> m_advances;
    mutable qreal m_plainHeight = -1;
};

// The grid's drag cursors and the icons of its context menu. Cursors are
// 24 x 24 with their hot spot at the centre (12, 12); menu icons are drawn
// on the 64 x 64 grid and shown at 24 pixels.

#include <QFont>
#include <QPainterPath>
#include <cmath>

#include "ArtRegistry.h"

namespace {

// The width is in grid units, so on a 48 pixel picture it comes out as 3 * 48 / 64 = 2.25 pixels.
// This runs during static initialization, so art::ink() must not depend on globals of another
// source file.
const QPen kInk(art::ink(), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

// Scales so that drawing code can use 0 to 64 in both directions; a 48 pixel picture gets a factor
// of 0.75. Call it once per picture, because scales multiply, and note that it does not move the
// origin to r.
void grid64(QPainter& p, const QRectF& r) { p.scale(r.width() / 64, r.height() / 64); }

// A small table of cells; the cell (hr, hc) is filled with the highlight.
void cells(QPainter& p, const QRectF& r, int rows, int cols, int hr = -1, int hc = -1, QColor hl = art::accent())
{
    // Cells divide r evenly, so callers that paint over a row or column must work out the same
    // fractions.
    const qreal w = r.width() / cols, h = r.height() / rows;
    p.setPen(QPen(art::ink(), 2));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // The defaults of -1 match no cell, which leaves the table without a highlight.
            p.setBrush(i == hr && j == hc ? hl : art::paper());
            p.drawRect(QRectF(r.left() + j * w, r.top() + i * h, w, h));
        }
}

// An arrow from a to b with a filled head.
void arrow(QPainter& p, QPointF a, QPointF b, QColor c = art::warm())
{
    p.setPen(QPen(c, 5, Qt::SolidLine, Qt::RoundCap));
    const QPointF d = b - a;
    const qreal len = std::sqrt(d.x() * d.x() + d.y() * d.y());
    // u is the unit direction and n its perpendicular. The points a and b must differ, as the
    // length is a divisor.
    const QPointF u = d / len, n(-u.y(), u.x());
    // The shaft ends 8 short of b, inside the head, whose base lies 12 back; otherwise its thick
    // round cap would blunt the tip. From (48, 10) to (48, 56) the shaft stops at y 48 and the
    // head spans x 40 to 56 at y 44.
    p.drawLine(a, b - u * 8);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPolygonF head;
    head << b << b - u * 12 + n * 8 << b - u * 12 - n * 8;
    p.drawPolygon(head);
}

// ---- cursors ----

void crossArrows(QPainter& p, bool horizontal, bool vertical)
{
    // Coordinates are plain pixels of a 24 x 24 picture, as the cursors do not call grid64.
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = Qt::black;
    auto tip = [&](QPointF a, QPointF b) {
        // The wider white stroke goes first and leaves a 1 pixel rim around the black one, so the
        // cursor shows on dark and light cells.
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, b);
        p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, b);
        // d is a third of the arm, so the head grows with it. For the left arm, 8 long, d is about
        // 2.67: the tip reaches x 2.4 and the base is about 2.1 wide on each side.
        const QPointF d = (b - a) / 3.0, n(-d.y(), d.x());
        QPolygonF head;
        head << b + d * 0.6 << b - d * 0.2 + n * 0.8 << b - d * 0.2 - n * 0.8;
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(c);
        p.drawPolygon(head);
    };
    if (horizontal) {
        tip(QPointF(12, 12), QPointF(4, 12));
        tip(QPointF(12, 12), QPointF(20, 12));
    }
    if (vertical) {
        tip(QPointF(12, 12), QPointF(12, 4));
        tip(QPointF(12, 12), QPointF(12, 20));
    }
}

void drawMoveCursor(QPainter& p, const QRectF&) { crossArrows(p, true, true); }
void drawHResize(QPainter& p, const QRectF&) { crossArrows(p, true, false); }
void drawVResize(QPainter& p, const QRectF&) { crossArrows(p, false, true); }

void drawCopyCursor(QPainter& p, const QRectF&)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Both white bars are drawn before both black ones, so no white cuts through the crossing.
    // Square caps extend each end by half the pen width, which keeps the 2 pixel rim at the ends
    // too.
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
}

void drawCalcCursor(QPainter& p, const QRectF&)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF pointer;
    pointer << QPointF(1, 1) << QPointF(1, 16) << QPointF(5, 12) << QPointF(8, 18) << QPointF(10, 17)
            << QPointF(7, 11) << QPointF(12, 11);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    // drawPolygon closes the outline itself, from the last point back to the tip at (1, 1).
    p.drawPolygon(pointer);
    p.setPen(QPen(art::accent(), 2));
    p.setFont(QFont("Sans", 9, QFont::Bold));
    // The character is given as UTF-8 bytes in hex escapes, so the source file stays plain ASCII.
    p.drawText(QRectF(11, 11, 13, 13), Qt::AlignCenter, QString::fromUtf8("\xce\xa3"));
}

// ---- menu icons ----

void drawCopy(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    art::sheet(p, QRectF(8, 6, 30, 38));
    // Drawn second so that it covers the corner of the first sheet.
    art::sheet(p, QRectF(24, 20, 30, 38));
}

void drawCut(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kInk);
    // The blades mirror each other about x = 32 and cross near y = 26.
    p.drawLine(QPointF(20, 6), QPointF(40, 40));
    p.drawLine(QPointF(44, 6), QPointF(24, 40));
    // The rings sit just below the blade ends: (24, 40) is 10 from the centre (18, 48) of a ring
    // of radius 9, and the pen width closes the gap.
    p.setBrush(art::warm());
    p.drawEllipse(QPointF(18, 48), 9, 9);
    p.drawEllipse(QPointF(46, 48), 9, 9);
}

void clipboard(QPainter& p)
{
    // Relies on the caller having called grid64; scaling here as well would shrink the board
    // twice.
    p.setPen(kInk);
    p.setBrush(QColor(205, 160, 100));
    p.drawRoundedRect(QRectF(8, 8, 40, 50), 4, 4);
    p.setBrush(art::paper());
    p.drawRect(QRectF(18, 4, 20, 9));
}

void pasteBadge(QPainter& p, QColor c, const QString& letter)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The badge overhangs the board, which ends at x 48 and y 58, and so stays readable as a
    // separate mark.
    p.drawRoundedRect(QRectF(30, 30, 30, 30), 5, 5);
    p.setPen(Qt::white);
    QFont f("Sans");
    // A pixel size is independent of the device's resolution and scales with the grid: 22 units
    // become 16.5 pixels at 48 x 48.
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(30, 30, 30, 30), Qt::AlignCenter, letter);
}

void drawPaste(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    clipboard(p);
    art::sheet(p, QRectF(26, 24, 30, 36));
}

void drawPasteText(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    clipboard(p);
    pasteBadge(p, art::accent(), "T");
}

void drawPasteScript(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    clipboard(p);
    pasteBadge(p, QColor(60, 160, 90), "=");
}

void drawPasteStyle(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    clipboard(p);
    pasteBadge(p, art::warm(), "A");
}

void drawRefresh(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 160, 90), 7, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // runs from 60 to 340 degrees and leaves an 80 degree gap at the right.
    p.drawArc(QRectF(12, 12, 40, 40), 60 * 16, 280 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 160, 90));
    QPolygonF head;
    // The head surrounds the arc's 60 degree end, at about (42, 14.7).
    head << QPointF(42, 4) << QPointF(56, 18) << QPointF(38, 22);
    p.drawPolygon(head);
}

void symbol(QPainter& p, const QRectF& r, const QString& text)
{
    // Scaling happens here, so drawSum and drawAvg pass r on unscaled.
    grid64(p, r);
    p.setPen(kInk);
    p.setBrush(art::paper());
    p.drawRoundedRect(QRectF(6, 6, 52, 52), 8, 8);
    // drawText takes its colour from the pen, so the pen changes once the box has its outline.
    p.setPen(art::accent());
    QFont f("Sans");
    f.setPixelSize(36);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(6, 6, 52, 52), Qt::AlignCenter, text);
}

void drawSum(QPainter& p, const QRectF& r) { symbol(p, r, QString::fromUtf8("\xce\xa3")); }
void drawAvg(QPainter& p, const QRectF& r) { symbol(p, r, QString::fromUtf8("x\xcc\x84")); }

void drawInsert(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    cells(p, QRectF(6, 10, 40, 40), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 160, 90));
    // The badge overlaps the table's lower right corner and must follow the cells, whose fill
    // would hide it.
    p.drawEllipse(QPointF(46, 46), 13, 13);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(39, 46), QPointF(53, 46));
    p.drawLine(QPointF(46, 39), QPointF(46, 53));
}

void drawRemove(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    cells(p, QRectF(6, 10, 40, 40), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 60, 60));
    p.drawEllipse(QPointF(46, 46), 13, 13);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(39, 46), QPointF(53, 46));
}

// Shared by the row, column and move icons below. The functions above spell out the same colours,
// so a change here does not reach them.
const QColor kAdd(60, 160, 90), kDrop(210, 60, 60);

void drawInsertRow(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    cells(p, QRectF(8, 6, 48, 52), 3, 3, 1, 0, kAdd);
    p.setPen(Qt::NoPen);
    p.setBrush(kAdd);
    // Covers the middle row: 52 / 3 is 17.3 high and starts at 6 + 17.3 = 23.3. Painted after the
    // cells, it hides their dividing lines and reads as one bar.
    p.drawRect(QRectF(8, 23.3, 48, 17.3));
}

void drawInsertCol(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    cells(p, QRectF(6, 8, 52, 48), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kAdd);
    // The same thirds sideways: the middle column starts at 6 + 52 / 3 = 23.3.
    p.drawRect(QRectF(23.3, 8, 17.3, 48));
}

void drawRemoveRow(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    cells(p, QRectF(8, 6, 48, 52), 3, 3);
    p.setPen(QPen(kDrop, 6, Qt::SolidLine, Qt::RoundCap));
    // y = 32 is the middle of the table, 6 + 52 / 2, and the stroke runs past both sides to look
    // like a strike-through.
    p.drawLine(QPointF(4, 32), QPointF(60, 32));
}

void drawRemoveCol(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    cells(p, QRectF(6, 8, 52, 48), 3, 3);
    p.setPen(QPen(kDrop, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 4), QPointF(32, 60));
}

void drawMoveRectDown(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    // Two stacked cells with the upper one filled; the table ends at x 36, which leaves room for
    // the arrow at x 48.
    cells(p, QRectF(6, 6, 30, 52), 2, 1, 0, 0, kAdd);
    arrow(p, QPointF(48, 10), QPointF(48, 56));
}

void drawMoveRectRight(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    cells(p, QRectF(6, 6, 52, 30), 1, 2, 0, 0, kAdd);
    arrow(p, QPointF(10, 48), QPointF(56, 48));
}

void drawMoveRectUp(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    cells(p, QRectF(6, 6, 30, 52), 2, 1, 0, 0, kDrop);
    // The same arrow as in drawMoveRectDown with its ends swapped, since the head is drawn at the
    // second point.
    arrow(p, QPointF(48, 56), QPointF(48, 10));
}

void drawMoveRectLeft(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    cells(p, QRectF(6, 6, 52, 30), 1, 2, 0, 0, kDrop);
    arrow(p, QPointF(56, 48), QPointF(10, 48));
}

void drawTranspose(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    cells(p, QRectF(6, 6, 36, 36), 2, 2, 0, 1);
    p.setRenderHint(QPainter::Antialiasing);
    arrow(p, QPointF(36, 52), QPointF(56, 30));
    p.setPen(QPen(art::ink(), 2, Qt::DashLine));
    // The dashed line is the diagonal of the 36 unit table, the mirror axis of a transposition,
    // and goes on last so that the cell fills do not cover it.
    p.drawLine(QPointF(6, 6), QPointF(42, 42));
}

} // namespace

// The macro builds each variable's name from the line number, so put only one registration on a
// line. Cursor sizes must stay 24 x 24, because their drawing code does not scale.
NORIK_ART("icons/CellCopy.png", 24, 24, drawCopyCursor);
NORIK_ART("icons/CellMove.png", 24, 24, drawMoveCursor);
NORIK_ART("icons/hresize.png", 24, 24, drawHResize);
NORIK_ART("icons/vresize.png", 24, 24, drawVResize);
NORIK_ART("icons/calc_cursor.png", 24, 24, drawCalcCursor);
// From here on the functions scale through grid64, so the registered size can change without
// touching the drawing code.
NORIK_ART("icons/copy.png", 48, 48, drawCopy);
NORIK_ART("icons/cut.png", 48, 48, drawCut);
NORIK_ART("icons/paste.png", 48, 48, drawPaste);
NORIK_ART("icons/pasteText.png", 48, 48, drawPasteText);
NORIK_ART("icons/pasteScript.png", 48, 48, drawPasteScript);
NORIK_ART("icons/pasteStyle.png", 48, 48, drawPasteStyle);
NORIK_ART("icons/refresh.png", 48, 48, drawRefresh);
NORIK_ART("icons/sum.png", 48, 48, drawSum);
NORIK_ART("icons/avg.png", 48, 48, drawAvg);
NORIK_ART("icons/insert.png", 48, 48, drawInsert);
NORIK_ART("icons/insertRow.png", 48, 48, drawInsertRow);
NORIK_ART("icons/insertCol.png", 48, 48, drawInsertCol);
NORIK_ART("icons/moveRectDown.png", 48, 48, drawMoveRectDown);
NORIK_ART("icons/moveRectRight.png", 48, 48, drawMoveRectRight);
NORIK_ART("icons/remove.png", 48, 48, drawRemove);
NORIK_ART("icons/removeRow.png", 48, 48, drawRemoveRow);
NORIK_ART("icons/removeCol.png", 48, 48, drawRemoveCol);
NORIK_ART("icons/moveRectUp.png", 48, 48, drawMoveRectUp);
NORIK_ART("icons/moveRectLeft.png", 48, 48, drawMoveRectLeft);
NORIK_ART("icons/transpose.png", 48, 48, drawTranspose);

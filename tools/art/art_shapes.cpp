// Shapes shared by the icon set. Icons are drawn on a 64 x 64 grid that the
// caller scales to the picture's size.

#include <QPainterPath>

#include "ArtRegistry.h"

namespace art {

// Supplies the palette and the larger shapes that the icon files build on. The colours are
// functions, not global objects, because other files use them to initialise their own file-scope
// pens before main, when the order between files is not fixed. The shapes take their place from r,
// but their pen widths are fixed in grid units; sheet and disk leave pen and brush changed.
QColor ink() { return QColor(52, 64, 84); }
QColor paper() { return QColor(250, 251, 253); }
QColor accent() { return QColor(40, 120, 220); }
QColor warm() { return QColor(240, 150, 40); }

void sheet(QPainter& p, const QRectF& r)
{
    // A sheet 36 wide gets a fold of 10.8.
    const qreal fold = r.width() * 0.3;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(ink(), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(paper());
    p.drawPath(path);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(Qt::NoBrush);
    p.drawPath(corner);
}

void disk(QPainter& p, const QRectF& r)
{
    // Everything is measured in tenths of the width, also downwards: the label ends at 5.5 + 4.5 =
    // 10 units, so it meets the bottom edge only when r is square.
    const qreal u = r.width() / 10;
    QPainterPath body;
    body.moveTo(r.left(), r.top());
    body.lineTo(r.right() - 2 * u, r.top());
    body.lineTo(r.right(), r.top() + 2 * u);
    body.lineTo(r.right(), r.bottom());
    body.lineTo(r.left(), r.bottom());
    body.closeSubpath();
    p.setPen(QPen(ink(), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(accent());
    p.drawPath(body);
    p.setBrush(paper());
    p.drawRect(QRectF(r.left() + 2 * u, r.top(), 5 * u, 3 * u));
    p.drawRect(QRectF(r.left() + 1.5 * u, r.top() + 5.5 * u, 7 * u, 4.5 * u));
}

void turnArrow(QPainter& p, const QRectF& r, bool mirrored)
{
    p.save();
    if (mirrored) {
        // Together the two calls map x to 2 * centre - x: with r from 0 to 64, 5 becomes 59.
        p.translate(r.center().x() * 2, 0);
        p.scale(-1, 1);
    }
    QPen pen(accent(), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QRectF arc(r.left() + r.width() * 0.2, r.top() + r.height() * 0.25, r.width() * 0.65, r.height() * 0.55);
    QPainterPath path;
    path.moveTo(arc.left() + arc.width() * 0.1, arc.top());
    path.lineTo(arc.center().x(), arc.top());
    path.arcTo(arc.adjusted(arc.width() * 0.2, 0, 0, 0), 90, -180);
    path.lineTo(arc.left() + arc.width() * 0.3, arc.bottom());
    p.drawPath(path);
    QPainterPath head;
    QPointF tip(r.left() + r.width() * 0.08, arc.top());
    head.moveTo(tip);
    head.lineTo(tip.x() + r.width() * 0.22, arc.top() - r.height() * 0.16);
    head.lineTo(tip.x() + r.width() * 0.22, arc.top() + r.height() * 0.16);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(accent());
    // The head goes on last and hides the round start of the line.
    p.drawPath(head);
    p.restore();
}

} // namespace art

// The two buttons beside a page's formula bar: confirm the edit and cancel it.

#include "ArtRegistry.h"

namespace {

// A green tick: the edit is taken.
void drawOk(QPainter& p, const QRectF&)
{
    p.setPen(QPen(QColor(40, 150, 60), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF tick[] = {QPointF(4, 13), QPointF(10, 19), QPointF(20, 5)};
    p.drawPolyline(tick, 3);
}

// A red cross: the edit is dropped.
void drawCancel(QPainter& p, const QRectF&)
{
    p.setPen(QPen(QColor(200, 50, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(19, 19));
    p.drawLine(QPointF(19, 5), QPointF(5, 19));
}

} // namespace

NORIK_ART("icons/ok.png", 24, 24, drawOk);
NORIK_ART("icons/cancel.png", 24, 24, drawCancel);

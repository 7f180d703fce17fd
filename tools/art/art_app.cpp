// The application icon and the start-up splash picture.

#include <QFont>
#include <QLinearGradient>

#include "ArtRegistry.h"

namespace {

// A small grid of cells with a summing sign on the top-left cell.
void drawApplication(QPainter& p, const QRectF& r)
{
    p.scale(r.width() / 64, r.height() / 64);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(60, 140, 235));
    g.setColorAt(1, QColor(30, 90, 190));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(QColor(255, 255, 255, 235));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRoundedRect(QRectF(10 + col * 15.5, 10 + row * 15.5, 13, 13), 2.5, 2.5);
    p.setPen(QPen(art::warm(), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(20, 13), QPointF(13, 13), QPointF(17.5, 16.5), QPointF(13, 20), QPointF(20, 20)}));
}

// The splash: a quiet gradient, the grid mark and the program's name; the
// start-up messages are drawn over its bottom edge in yellow.
void drawSplash(QPainter& p, const QRectF& r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(24, 44, 80));
    g.setColorAt(1, QColor(40, 90, 150));
    p.fillRect(r, g);
    p.save();
    p.translate(40, 50);
    drawApplication(p, QRectF(0, 0, 120, 120));
    p.restore();
    p.setPen(Qt::white);
    QFont title("DejaVu Sans", 40, QFont::Bold);
    p.setFont(title);
    p.drawText(QRectF(185, 45, r.width() - 200, 70), Qt::AlignLeft | Qt::AlignVCenter, "norik");
    QFont sub("DejaVu Sans", 12);
    p.setFont(sub);
    p.setPen(QColor(200, 215, 235));
    p.drawText(QRectF(188, 112, r.width() - 210, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               "arbitrary-precision calculation in a spreadsheet");
}

} // namespace

NORIK_ART("icons/application.ico", 64, 64, drawApplication);
NORIK_ART("icons/main3.jpg", 560, 300, drawSplash);

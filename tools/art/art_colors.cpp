// The pictures of the colour buttons and combo boxes. The colour buttons draw
// a bar of their colour under the picture, so the pictures keep their
// lowest rows free (8 of 24, 9 of 32).

#include <QFont>
#include <QPainterPath>

#include "ArtRegistry.h"

namespace {

// A paint bucket tipping paint: the background colour.
void drawBackground(QPainter& p, const QRectF&)
{
    p.setPen(QPen(art::ink(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(art::paper());
    QPainterPath bucket;
    bucket.moveTo(4, 8);
    bucket.lineTo(11, 2);
    bucket.lineTo(18, 9);
    bucket.lineTo(11, 15);
    bucket.closeSubpath();
    p.drawPath(bucket);
    p.setPen(Qt::NoPen);
    p.setBrush(art::accent());
    p.drawEllipse(QRectF(18, 9, 4, 6));
}

// A square of thin and thick lines: the border colour.
void drawBorderColor(QPainter& p, const QRectF&)
{
    p.setPen(QPen(art::ink(), 1, Qt::DotLine));
    p.drawLine(QPointF(16, 5), QPointF(16, 21));
    p.drawLine(QPointF(6, 13), QPointF(26, 13));
    p.setPen(QPen(art::ink(), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 5, 20, 16));
}

// A letter A: the text colour.
void drawFontColor(QPainter& p, const QRectF&)
{
    QFont f;
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(art::ink());
    p.drawText(QRectF(2, 0, 20, 17), Qt::AlignCenter, "A");
}

// A small downward triangle: the combo boxes' arrow.
void drawComboArrow(QPainter& p, const QRectF& r)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(art::ink());
    const qreal w = r.width(), h = r.height();
    QPainterPath tri;
    tri.moveTo(w * 0.2, h * 0.35);
    tri.lineTo(w * 0.8, h * 0.35);
    tri.lineTo(w * 0.5, h * 0.7);
    tri.closeSubpath();
    p.drawPath(tri);
}

// A serif T on a sheet: the entries of the font-family list.
void drawFontIcon(QPainter& p, const QRectF& r)
{
    p.scale(r.width() / 64, r.height() / 64);
    art::sheet(p, QRectF(10, 6, 44, 52));
    QFont f("Serif");
    f.setPixelSize(34);
    p.setFont(f);
    p.setPen(art::accent());
    p.drawText(QRectF(10, 14, 44, 40), Qt::AlignCenter, "T");
}

} // namespace

NORIK_ART("icons/background.png", 24, 24, drawBackground);
NORIK_ART("icons/borderColor.png", 32, 32, drawBorderColor);
NORIK_ART("icons/setfont_color.png", 24, 24, drawFontColor);
NORIK_ART("icons/combobox_down_arrow.png", 12, 12, drawComboArrow);
NORIK_ART("icons/fonticon.png", 64, 64, drawFontIcon);

// The tool bar's icons.

#include <QFont>
#include <QPainterPath>

#include "ArtRegistry.h"

namespace {

// Draws the tool bar's pictures and registers them at the end by file name, size and function.
// Each function scales the painter once with grid64 and then places shapes in grid units, back to
// front, since later ones cover earlier ones. Documents, disks and turning arrows come from the
// shared shapes in art, while the plus badge is local and serves two icons.
const QPen kInk(art::ink(), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

// Meant to be called once, at the start of a picture, because scales multiply.
void grid64(QPainter& p, const QRectF& r) { p.scale(r.width() / 64, r.height() / 64); }

void plusBadge(QPainter& p, QPointF c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(art::warm());
    p.drawEllipse(c, 11, 11);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    // Each arm reaches 5.5 plus a cap of 2, that is 7.5 from the centre, and stays inside the disc
    // of radius 11.
    p.drawLine(c + QPointF(-5.5, 0), c + QPointF(5.5, 0));
    p.drawLine(c + QPointF(0, -5.5), c + QPointF(0, 5.5));
}

void drawNewFile(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    art::sheet(p, QRectF(12, 6, 36, 50));
    // Sits on the sheet's lower right corner and so has to follow the sheet.
    plusBadge(p, QPointF(46, 46));
}

void drawOpenFile(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    p.setPen(kInk);
    p.setBrush(QColor(250, 205, 110));
    QPainterPath back;
    back.moveTo(6, 52);
    back.lineTo(6, 12);
    back.lineTo(24, 12);
    back.lineTo(29, 18);
    back.lineTo(52, 18);
    back.lineTo(52, 52);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(252, 225, 150));
    QPainterPath front;
    // The front shares the bottom edge from (6, 52) to (52, 52) with the back but leans to the
    // right, which makes the folder look open.
    front.moveTo(6, 52);
    front.lineTo(15, 28);
    front.lineTo(60, 28);
    front.lineTo(52, 52);
    front.closeSubpath();
    p.drawPath(front);
}

void drawSave(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    art::disk(p, QRectF(8, 8, 48, 48));
}

void drawSaveAll(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    // The rear disk first; the front one hides part of it.
    art::disk(p, QRectF(18, 4, 40, 40));
    art::disk(p, QRectF(6, 20, 40, 40));
}

void drawSaveAs(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    art::disk(p, QRectF(6, 6, 44, 44));
    // A pencil across the corner.
    p.save();
    p.translate(46, 46);
    // After this turn the local x axis points up and to the right, so the tip at (17, 0) lands
    // near (58, 34).
    p.rotate(-45);
    p.setPen(QPen(art::ink(), 2));
    p.setBrush(art::warm());
    p.drawRect(QRectF(-16, -5, 24, 10));
    QPainterPath tip;
    tip.moveTo(8, -5);
    tip.lineTo(17, 0);
    tip.lineTo(8, 5);
    tip.closeSubpath();
    p.setBrush(art::paper());
    p.drawPath(tip);
    p.restore();
}

void drawHelp(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    p.setPen(QPen(art::accent(), 4));
    p.setBrush(art::paper());
    p.drawEllipse(QPointF(32, 32), 26, 26);
    p.setPen(QPen(art::accent(), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath q;
    q.moveTo(23, 25);
    // The first curve arches from (23, 25) over to (41, 25), the second leads down to the stem's
    // end at (32, 39). With its cap the stroke ends at 42, which leaves 2.5 units to the dot's top
    // at 44.5.
    q.cubicTo(23, 14, 41, 14, 41, 25);
    q.cubicTo(41, 32, 32, 32, 32, 39);
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(art::accent());
    p.drawEllipse(QPointF(32, 48), 3.5, 3.5);
}

void drawUndo(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    art::turnArrow(p, QRectF(0, 0, 64, 64), false);
}

void drawRedo(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    // The same arrow as undo, mirrored about x 32, so its head points right.
    art::turnArrow(p, QRectF(0, 0, 64, 64), true);
}

// A brush over a colour swatch: reload the style sheet.
void drawStyle(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    const QColor swatch[] = {QColor(230, 80, 70), QColor(250, 190, 50), QColor(70, 170, 100), art::accent()};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(swatch[i]);
        // A step of 13 for a width of 12 leaves 1 unit between swatches; the last one ends at 57.
        p.drawRoundedRect(QRectF(6 + i * 13, 40, 12, 18), 2, 2);
    }
    p.save();
    p.translate(40, 24);
    // Turned by 45 degrees, the bristle tip at (0, 20) comes to about (26, 38), just above the
    // swatches at y 40.
    p.rotate(45);
    p.setPen(QPen(art::ink(), 2));
    p.setBrush(QColor(160, 110, 70));
    p.drawRoundedRect(QRectF(-4, -26, 8, 26), 3, 3);
    p.setBrush(art::ink());
    p.drawRect(QRectF(-5, 0, 10, 6));
    p.setBrush(art::warm());
    QPainterPath bristles;
    bristles.moveTo(-5, 6);
    bristles.lineTo(5, 6);
    bristles.quadTo(4, 16, 0, 20);
    bristles.quadTo(-4, 16, -5, 6);
    p.drawPath(bristles);
    p.restore();
}

// The switch to the basic panel: a panel whose tool row holds a bold
// letter, a colour swatch and alignment lines, the everyday cell styles.
void drawPanelBasic(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    p.setPen(kInk);
    p.setBrush(art::paper());
    p.drawRoundedRect(QRectF(4, 8, 56, 48), 5, 5);
    p.setBrush(art::accent());
    p.drawRoundedRect(QRectF(4, 8, 56, 11), 5, 5);
    QFont bold("DejaVu Sans", 18, QFont::Bold);
    // Replaces the 18 points given above: a size in pixels follows the grid's scale and not the
    // device's resolution.
    bold.setPixelSize(24);
    p.setFont(bold);
    p.setPen(art::ink());
    p.drawText(QRectF(8, 22, 22, 30), Qt::AlignCenter, "A");
    p.setPen(Qt::NoPen);
    p.setBrush(art::warm());
    p.drawRect(QRectF(10, 49, 18, 4));
    p.setPen(QPen(art::ink(), 3, Qt::SolidLine, Qt::RoundCap));
    // Rows at y 28, 37 and 46; the middle one stops at 48 instead of 54, like ragged text.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(35, 28 + i * 9), QPointF(i == 1 ? 48 : 54, 28 + i * 9));
}

// The switch to the extra panel: a panel with a plus badge, more tools.
void drawPanelExtra(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    p.setPen(kInk);
    p.setBrush(art::paper());
    p.drawRoundedRect(QRectF(4, 8, 50, 44), 5, 5);
    p.setBrush(QColor(90, 160, 110));
    p.drawRoundedRect(QRectF(4, 8, 50, 11), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(180, 195, 215));
    // Tiles span 10 to 21 and 25 to 36, so they end before the badge, whose left edge is at 37.
    for (int i = 0; i < 2; ++i)
        p.drawRoundedRect(QRectF(10 + i * 15, 26, 11, 16), 2, 2);
    plusBadge(p, QPointF(48, 48));
}

} // namespace

NORIK_ART("icons/newfile.png", 64, 64, drawNewFile);
NORIK_ART("icons/openfile.png", 64, 64, drawOpenFile);
NORIK_ART("icons/save.png", 64, 64, drawSave);
NORIK_ART("icons/saveall.png", 64, 64, drawSaveAll);
NORIK_ART("icons/saveas.png", 64, 64, drawSaveAs);
NORIK_ART("icons/help.png", 64, 64, drawHelp);
NORIK_ART("icons/undo.png", 64, 64, drawUndo);
NORIK_ART("icons/redo.png", 64, 64, drawRedo);
NORIK_ART("icons/style2.png", 64, 64, drawStyle);
NORIK_ART("icons/panelBasic.png", 64, 64, drawPanelBasic);
NORIK_ART("icons/panelExtra.png", 64, 64, drawPanelExtra);

// The basic tool panel's icons: style brush and style clipboard, font,
// borders, reference marks, wrapping, alignment and the number format.
// Drawn on the 64 x 64 grid; the panel shows them at 24 or 32 pixels.

#include <QFont>
#include <QPainterPath>

#include "ArtRegistry.h"

namespace {

// Draws the panel's icons with QPainter from fixed coordinates and registers them at the end by
// file name, pixel size and draw function. A draw function first calls grid64, directly or through
// a shared helper such as borderIcon or tag, and from then on works in grid units, not in the
// pixels of r. The helpers leave their pen and brush set in the painter, so each step picks its
// own before drawing, and later shapes cover earlier ones.
const QPen kInk(art::ink(), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
const QColor kFaint(190, 198, 210);

void grid64(QPainter& p, const QRectF& r) { p.scale(r.width() / 64, r.height() / 64); }

// Text centred in box, in a sans font of the pixel size.
void label(QPainter& p, const QRectF& box, const QString& text, int pixels, QColor color = art::ink(),
           bool bold = true, bool italic = false, bool underline = false)
{
    QFont f("DejaVu Sans");
    // The size is in grid units, since the painter's scale applies to text as well: 40 comes out
    // as 30 pixels in a 48 pixel picture. Nothing here measures the text, so the caller picks a
    // size that fits the box.
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
}

// A small filled arrow head pointing up (dir -1) or down (dir 1) at tip.
void head(QPainter& p, QPointF tip, int dir, QColor c = art::warm())
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPolygonF h;
    // y grows downwards, so the base lies at tip.y - dir * 12. Tip (52, 10) with dir -1 has its
    // base at y 22, below the tip, and points up; tip (52, 54) with dir 1 has it at y 42.
    h << tip << tip + QPointF(-9, -dir * 12) << tip + QPointF(9, -dir * 12);
    p.drawPolygon(h);
}

// The point at is where the handle meets the metal band: the handle runs 30 units up from it, the
// bristles end 25 units below it. A positive angle turns the brush clockwise, which swings the
// bristles to the left.
void brush(QPainter& p, QPointF at, qreal angle)
{
    // The move and the turn must not reach what the caller draws next, so the state is put back at
    // the end.
    p.save();
    p.translate(at);
    p.rotate(angle);
    p.setPen(QPen(art::ink(), 2));
    p.setBrush(QColor(160, 110, 70));
    p.drawRoundedRect(QRectF(-5, -30, 10, 30), 3, 3);
    p.setBrush(art::ink());
    p.drawRect(QRectF(-7, 0, 14, 7));
    p.setBrush(art::warm());
    QPainterPath bristles;
    bristles.moveTo(-7, 7);
    bristles.lineTo(7, 7);
    // Two curves meet in a point at (0, 25), and the second one returns to the start, which closes
    // the shape.
    bristles.quadTo(6, 20, 0, 25);
    bristles.quadTo(-6, 20, -7, 7);
    p.drawPath(bristles);
    p.restore();
}

// Three coloured stripes: a style.
void stripes(QPainter& p, const QRectF& r)
{
    const QColor c[] = {QColor(230, 80, 70), QColor(250, 190, 50), art::accent()};
    const qreal h = r.height() / 3;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(c[i]);
        // One unit is left free above and below each stripe, so neighbours stand 2 apart. For r at
        // top 22 and 27 high, h is 9 and the stripes are 7 high at y 23, 32 and 41. r must be more
        // than 6 high, or nothing is left of a stripe.
        p.drawRect(QRectF(r.left(), r.top() + i * h + 1, r.width(), h - 2));
    }
}

void drawStyleBrush(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 190, 50));
    p.drawRoundedRect(QRectF(6, 46, 40, 12), 3, 3);
    // At 30 degrees the bristle tip lands near (25.5, 45.7), right at the upper edge of the yellow
    // stroke, which begins at y 46. Moving the brush or changing its angle means moving the stroke
    // too.
    brush(p, QPointF(38, 24), 30);
}

void drawClearStyle(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    label(p, QRectF(2, 2, 40, 44), "A", 40);
    p.save();
    // The eraser is drawn around its own origin and laid over the letter's lower right corner. Its
    // two parts share the edge at x 4, the pink one to the left and the paper-coloured one to the
    // right.
    p.translate(42, 44);
    p.rotate(-40);
    p.setPen(QPen(art::ink(), 2.5));
    p.setBrush(QColor(240, 120, 150));
    p.drawRoundedRect(QRectF(-16, -9, 20, 18), 3, 3);
    p.setBrush(art::paper());
    p.drawRoundedRect(QRectF(4, -9, 12, 18), 3, 3);
    p.restore();
}

void drawStyleCopy(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    // The rear sheet comes first so that the front one hides its overlap.
    art::sheet(p, QRectF(22, 4, 34, 42));
    art::sheet(p, QRectF(8, 18, 34, 42));
    // The front sheet's fold is 0.3 * 34 = 10.2 deep and ends near y 28, so the stripes starting
    // at 34 stay clear of it.
    stripes(p, QRectF(14, 34, 22, 20));
}

void drawStylePaste(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    p.setPen(kInk);
    p.setBrush(QColor(200, 160, 110));
    p.drawRoundedRect(QRectF(8, 8, 48, 52), 4, 4);
    p.setBrush(art::paper());
    p.drawRect(QRectF(14, 16, 36, 38));
    // The clip goes on last of the three, as it straddles the board's top edge at y 8. All three
    // share the ink outline, while stripes switches the pen off and so has to follow them.
    p.setBrush(art::ink());
    p.drawRoundedRect(QRectF(22, 4, 20, 9), 2, 2);
    stripes(p, QRectF(19, 22, 26, 27));
}

// A negative dir gives the large letter with an arrow up, any other value the small letter with an
// arrow down. The shaft stops about where the head's base lies (y 22 going up, 40 against 42 going
// down), so its round cap disappears inside the head.
void fontStep(QPainter& p, const QRectF& r, int dir)
{
    grid64(p, r);
    label(p, QRectF(0, 10, 42, 50), "A", dir < 0 ? 46 : 30);
    p.setPen(QPen(art::warm(), 5, Qt::SolidLine, Qt::RoundCap));
    if (dir < 0) {
        p.drawLine(QPointF(52, 50), QPointF(52, 22));
        head(p, QPointF(52, 10), -1);
    } else {
        p.drawLine(QPointF(52, 12), QPointF(52, 40));
        head(p, QPointF(52, 54), 1);
    }
}

void drawExpand(QPainter& p, const QRectF& r) { fontStep(p, r, -1); }
void drawReduce(QPainter& p, const QRectF& r) { fontStep(p, r, 1); }

void drawBold(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    label(p, QRectF(0, 0, 64, 64), "B", 50);
}

void drawItalic(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    // Bold is switched off here, so the slant alone sets this icon apart from the upright bold
    // one.
    label(p, QRectF(0, 0, 64, 64), "I", 50, art::ink(), false, true);
}

void drawUnderline(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    // The line is drawn by hand instead of with the font's underline, which fixes its place and
    // thickness. The text box ends at y 54, just where the 4 wide line around y 56 begins.
    label(p, QRectF(0, 0, 64, 54), "U", 44, art::ink(), false);
    p.setPen(QPen(art::ink(), 4));
    p.drawLine(QPointF(14, 56), QPointF(50, 56));
}

// ---- borders: a 2 x 2 block of cells, the kind's lines in ink ----

enum Edge { Outer = 1, Inner = 2, Left = 4, Top = 8, Right = 16, Bottom = 32, Thick = 64 };

// edges is a sum of Edge bits. Outer stands for all four sides, while Left, Top, Right and Bottom
// ask for one each. Thick draws nothing alone: it only widens the outer lines. Outer | Thick |
// Inner is 1 + 64 + 2 = 67, and 0 leaves just the faint guides.
void borderIcon(QPainter& p, const QRectF& r, int edges)
{
    grid64(p, r);
    const qreal a = 8, b = 56, m = 32;
    // The dashed guides come first so that ink lines cover them where the border is set. No brush
    // is set, so the frame stays unfilled as long as the painter arrives with its default brush.
    p.setPen(QPen(kFaint, 2, Qt::DashLine));
    p.drawRect(QRectF(a, a, b - a, b - a));
    p.drawLine(QPointF(m, a), QPointF(m, b));
    p.drawLine(QPointF(a, m), QPointF(b, m));
    const qreal outer = edges & Thick ? 6 : 3;
    p.setPen(QPen(art::ink(), 3, Qt::SolidLine, Qt::SquareCap));
    // Inner lines keep width 3 even with Thick, and are drawn before the outer ones, which then
    // cover their ends.
    if (edges & Inner) {
        p.drawLine(QPointF(m, a), QPointF(m, b));
        p.drawLine(QPointF(a, m), QPointF(b, m));
    }
    // Square caps run half the pen's width past each end, which fills the corners where two sides
    // meet. With width 6 the lines reach from 5 to 59, still inside the grid.
    p.setPen(QPen(art::ink(), outer, Qt::SolidLine, Qt::SquareCap));
    if (edges & (Outer | Left))
        p.drawLine(QPointF(a, a), QPointF(a, b));
    if (edges & (Outer | Top))
        p.drawLine(QPointF(a, a), QPointF(b, a));
    if (edges & (Outer | Right))
        p.drawLine(QPointF(b, a), QPointF(b, b));
    if (edges & (Outer | Bottom))
        p.drawLine(QPointF(a, b), QPointF(b, b));
}

void drawNullLine(QPainter& p, const QRectF& r) { borderIcon(p, r, 0); }
void drawThickBorder(QPainter& p, const QRectF& r) { borderIcon(p, r, Outer | Thick); }
void drawThickBorderInner(QPainter& p, const QRectF& r) { borderIcon(p, r, Outer | Thick | Inner); }
void drawThinBorder(QPainter& p, const QRectF& r) { borderIcon(p, r, Outer); }
void drawThinBorderInner(QPainter& p, const QRectF& r) { borderIcon(p, r, Outer | Inner); }
void drawInnerLine(QPainter& p, const QRectF& r) { borderIcon(p, r, Inner); }
void drawLeftLine(QPainter& p, const QRectF& r) { borderIcon(p, r, Left); }
void drawTopLine(QPainter& p, const QRectF& r) { borderIcon(p, r, Top); }
void drawRightLine(QPainter& p, const QRectF& r) { borderIcon(p, r, Right); }
void drawBottomLine(QPainter& p, const QRectF& r) { borderIcon(p, r, Bottom); }

// Two cells, the one referring to the other marked by an arrow.
void drawReferences(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    p.setPen(QPen(art::ink(), 2));
    p.setBrush(QColor(200, 225, 250));
    p.drawRect(QRectF(4, 6, 24, 18));
    p.setBrush(QColor(255, 230, 190));
    p.drawRect(QRectF(36, 40, 24, 18));
    p.setPen(QPen(art::accent(), 4, Qt::SolidLine, Qt::RoundCap));
    // Without this the open curve would be filled, as a painter closes a path for filling.
    p.setBrush(Qt::NoBrush);
    QPainterPath link;
    link.moveTo(16, 26);
    link.quadTo(16, 49, 30, 49);
    p.drawPath(link);
    p.setPen(Qt::NoPen);
    p.setBrush(art::accent());
    QPolygonF h;
    // The tip touches the second cell's left edge at x 36, halfway down its height (40 + 18 / 2 =
    // 49). The base at x 27 covers the end of the curve at x 30.
    h << QPointF(36, 49) << QPointF(27, 42) << QPointF(27, 56);
    p.drawPolygon(h);
}

void drawWrap(QPainter& p, const QRectF& r)
{
    grid64(p, r);
    p.setPen(QPen(art::ink(), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 12), QPointF(56, 12));
    p.drawLine(QPointF(8, 52), QPointF(28, 52));
    p.setPen(QPen(art::accent(), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath turn;
    turn.moveTo(8, 28);
    turn.lineTo(46, 28);
    // The arc's box spans 38 to 54 by 28 to 44. Starting at 90 degrees, its top, and sweeping -180
    // runs clockwise round the right side to the bottom at (46, 44), so it joins the lines before
    // and after without a gap.
    turn.arcTo(QRectF(38, 28, 16, 16), 90, -180);
    turn.lineTo(38, 44);
    p.drawPath(turn);
    p.setPen(Qt::NoPen);
    p.setBrush(art::accent());
    QPolygonF h;
    // The arrow points back to the left, and its base at x 40 covers the path's end at x 38.
    h << QPointF(30, 44) << QPointF(40, 37) << QPointF(40, 51);
    p.drawPolygon(h);
}

// ---- alignment ----

// A cell with a bar at the top (0), middle (1) or bottom (2).
void verticalAlign(QPainter& p, const QRectF& r, int where)
{
    grid64(p, r);
    p.setPen(QPen(kFaint, 2));
    p.setBrush(art::paper());
    p.drawRect(QRectF(8, 6, 48, 52));
    // Tops of a bar 12 high, paired with the entries of line: at the top the line is at 8 and the
    // bar spans 12 to 24; in the middle the bar spans 26 to 38, centred on 32; at the bottom it
    // spans 40 to 52 above the line at 56.
    const qreal y[] = {12, 26, 40};
    p.setPen(Qt::NoPen);
    p.setBrush(art::accent());
    p.drawRect(QRectF(18, y[where], 28, 12));
    // The edge or the middle it keeps to.
    p.setPen(QPen(art::ink(), 4, Qt::SolidLine, Qt::RoundCap));
    const qreal line[] = {8, 32, 56};
    p.drawLine(QPointF(4, line[where]), QPointF(60, line[where]));
}

// Lines of text pushed to the left (0), centre (1) or right (2).
void horizontalAlign(QPainter& p, const QRectF& r, int where)
{
    grid64(p, r);
    p.setPen(QPen(art::ink(), 5, Qt::SolidLine, Qt::RoundCap));
    const qreal widths[] = {48, 32, 42, 26};
    for (int i = 0; i < 4; ++i) {
        const qreal w = widths[i];
        // The text area runs from 8 to 56 with its centre at 32. The third line, 42 wide, spans 8
        // to 50 on the left, 11 to 53 centred and 14 to 56 on the right. Any where other than 0 or
        // 1 counts as right.
        const qreal x = where == 0 ? 8 : where == 1 ? 32 - w / 2 : 56 - w;
        const qreal y = 12 + i * 13;
        p.drawLine(QPointF(x, y), QPointF(x + w, y));
    }
}

void drawAlignTop(QPainter& p, const QRectF& r) { verticalAlign(p, r, 0); }
void drawAlignVCenter(QPainter& p, const QRectF& r) { verticalAlign(p, r, 1); }
void drawAlignBottom(QPainter& p, const QRectF& r) { verticalAlign(p, r, 2); }
void drawAlignLeft(QPainter& p, const QRectF& r) { horizontalAlign(p, r, 0); }
void drawAlignCenter(QPainter& p, const QRectF& r) { horizontalAlign(p, r, 1); }
void drawAlignRight(QPainter& p, const QRectF& r) { horizontalAlign(p, r, 2); }

// ---- number format ----

// A rounded tag with its text: the radix and format buttons.
void tag(QPainter& p, const QRectF& r, const QString& text, int pixels, QColor fill)
{
    grid64(p, r);
    p.setPen(QPen(art::ink(), 2));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(3, 10, 58, 44), 8, 8);
    label(p, QRectF(3, 10, 58, 44), text, pixels);
}

// Two fills set the radix buttons apart from the other format buttons.
const QColor kRadixFill(225, 236, 250);
const QColor kFormatFill(255, 240, 215);

void drawRadix2(QPainter& p, const QRectF& r) { tag(p, r, "2", 34, kRadixFill); }
void drawRadix8(QPainter& p, const QRectF& r) { tag(p, r, "8", 34, kRadixFill); }
void drawRadix10(QPainter& p, const QRectF& r) { tag(p, r, "10", 30, kRadixFill); }
void drawRadix16(QPainter& p, const QRectF& r) { tag(p, r, "16", 30, kRadixFill); }
void drawRadix58(QPainter& p, const QRectF& r) { tag(p, r, "58", 30, kRadixFill); }
void drawRadix64(QPainter& p, const QRectF& r) { tag(p, r, "64", 30, kRadixFill); }
void drawPercent(QPainter& p, const QRectF& r) { tag(p, r, "%", 34, kFormatFill); }
void drawMod(QPainter& p, const QRectF& r) { tag(p, r, "mod", 22, kFormatFill); }
void drawSign(QPainter& p, const QRectF& r) { tag(p, r, "+/-", 24, kFormatFill); }
void drawComma(QPainter& p, const QRectF& r) { tag(p, r, "1,000", 17, kFormatFill); }
void drawQuote(QPainter& p, const QRectF& r) { tag(p, r, "1'000", 17, kFormatFill); }

// A separator between two digit groups that move apart or closer.
void separatorStep(QPainter& p, const QRectF& r, bool wider)
{
    grid64(p, r);
    label(p, QRectF(0, 0, 64, 40), "0,0", 28);
    p.setPen(QPen(art::warm(), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 50), QPointF(50, 50));
    p.setPen(Qt::NoPen);
    p.setBrush(art::warm());
    QPolygonF left, right;
    // The bases sit on the ends of the bar at x 14 and 50 with the tips outside, at 4 and 60.
    // Otherwise the heads lie on the bar and point at each other, with tips at 28 and 36.
    if (wider) {
        left << QPointF(4, 50) << QPointF(14, 43) << QPointF(14, 57);
        right << QPointF(60, 50) << QPointF(50, 43) << QPointF(50, 57);
    } else {
        left << QPointF(28, 50) << QPointF(18, 43) << QPointF(18, 57);
        right << QPointF(36, 50) << QPointF(46, 43) << QPointF(46, 57);
    }
    p.drawPolygon(left);
    p.drawPolygon(right);
}

void drawSeparatorAdd(QPainter& p, const QRectF& r) { separatorStep(p, r, true); }
void drawSeparatorDec(QPainter& p, const QRectF& r) { separatorStep(p, r, false); }

// ".0" over ".00" with an arrow: one more or one fewer fraction digit.
void decimalStep(QPainter& p, const QRectF& r, bool more)
{
    grid64(p, r);
    // The upper text is the state before the step, the lower one, in the accent colour, the state
    // after. The arrow points down in both icons; only the texts change places.
    label(p, QRectF(0, 2, 64, 28), more ? ".0" : ".00", 24);
    label(p, QRectF(0, 34, 64, 28), more ? ".00" : ".0", 24, art::accent());
    p.setPen(QPen(art::warm(), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 14), QPointF(6, 44));
    head(p, QPointF(6, 54), 1);
}

void drawMoreDecimals(QPainter& p, const QRectF& r) { decimalStep(p, r, true); }
void drawFewerDecimals(QPainter& p, const QRectF& r) { decimalStep(p, r, false); }

} // namespace

// The 48 pixel icons scale the grid by 0.75, so a pen of 3 becomes 2.25 pixels wide.
NORIK_ART("icons/stylebrush.png", 64, 64, drawStyleBrush);
NORIK_ART("icons/clearStyle.png", 64, 64, drawClearStyle);
NORIK_ART("icons/stylecopy.png", 48, 48, drawStyleCopy);
NORIK_ART("icons/stylepaste.png", 48, 48, drawStylePaste);
NORIK_ART("icons/expand.png", 48, 48, drawExpand);
NORIK_ART("icons/reduce.png", 48, 48, drawReduce);
NORIK_ART("icons/Blod.png", 48, 48, drawBold);
NORIK_ART("icons/italic.png", 48, 48, drawItalic);
NORIK_ART("icons/underline.png", 48, 48, drawUnderline);
NORIK_ART("icons/nullline.png", 48, 48, drawNullLine);
NORIK_ART("icons/blodborder.png", 48, 48, drawThickBorder);
NORIK_ART("icons/blodborder2.png", 48, 48, drawThickBorderInner);
NORIK_ART("icons/border.png", 48, 48, drawThinBorder);
NORIK_ART("icons/border2.png", 48, 48, drawThinBorderInner);
NORIK_ART("icons/innerline.png", 48, 48, drawInnerLine);
NORIK_ART("icons/leftline.png", 48, 48, drawLeftLine);
NORIK_ART("icons/topline.png", 48, 48, drawTopLine);
NORIK_ART("icons/rightline.png", 48, 48, drawRightLine);
NORIK_ART("icons/bottomline.png", 48, 48, drawBottomLine);
NORIK_ART("icons/ref.png", 64, 64, drawReferences);
NORIK_ART("icons/multline.png", 64, 64, drawWrap);
NORIK_ART("icons/alignVTop.png", 48, 48, drawAlignTop);
NORIK_ART("icons/alignVCenter.png", 48, 48, drawAlignVCenter);
NORIK_ART("icons/alignVBottom.png", 48, 48, drawAlignBottom);
NORIK_ART("icons/alignLeft.png", 48, 48, drawAlignLeft);
NORIK_ART("icons/alignCenter.png", 48, 48, drawAlignCenter);
NORIK_ART("icons/alignRight.png", 48, 48, drawAlignRight);
NORIK_ART("icons/numbersperate.png", 48, 48, drawComma);
NORIK_ART("icons/numbersperate2.png", 48, 48, drawQuote);
NORIK_ART("icons/numbersperate_add.png", 48, 48, drawSeparatorAdd);
NORIK_ART("icons/numbersperate_dec.png", 48, 48, drawSeparatorDec);
// The digit in the name matches the lower text: dec2 ends on .00, dec1 on .0.
NORIK_ART("icons/dec2.png", 48, 48, drawMoreDecimals);
NORIK_ART("icons/dec1.png", 48, 48, drawFewerDecimals);
NORIK_ART("icons/percent.png", 48, 48, drawPercent);
NORIK_ART("icons/mod2.png", 48, 48, drawMod);
NORIK_ART("icons/radix10.png", 48, 48, drawRadix10);
NORIK_ART("icons/sign.png", 48, 48, drawSign);
NORIK_ART("icons/radix2.png", 48, 48, drawRadix2);
NORIK_ART("icons/radix8.png", 48, 48, drawRadix8);
NORIK_ART("icons/radix16.png", 48, 48, drawRadix16);
NORIK_ART("icons/radix58.png", 48, 48, drawRadix58);
NORIK_ART("icons/radix64.png", 48, 48, drawRadix64);

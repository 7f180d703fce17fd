/*
 * Divides one widget into two hover and click areas computed from style, icon size, margin and
 * text. Mouse moves turn the pointer's place into two flags, and painting, press and release read
 * those flags, so they must be current before a click acts on them. The geometry methods depend on
 * one another: the arrow hangs on the text rectangle and sizeHint adds up the same parts, so a
 * change to one has to be carried through the others. A colour set or picked rebuilds the icon
 * through the virtual makeIcon.
 */
#include "XToolColorButton.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

#include "FrmSelectColor.h"
#include "XModal.h"

namespace {

const char kStyle[] = "XToolColorButton{ \tbackground:transparent; \tborder-style:none;"
                      "\tqproperty-actColor:rgb(150,200,230);}"
                      "XToolColorButton:hover{\tborder: 1px solid rgb(150,200,230);\tbackground: rgb(250,250,255);}";

// The numbers match Qt::ToolButtonStyle, since the style arrives as a plain int. A value outside
// these four takes the default branches below and is laid out as TextBesideIcon.
enum Style { IconOnly = 0, TextOnly = 1, TextBesideIcon = 2, TextUnderIcon = 3 };

} // namespace

XToolColorButton::XToolColorButton(int style, QWidget* parent)
    : QWidget(parent), m_color(Qt::black), m_style(style)
{
    // The constructor runs the base version: a derived button sets its own icon.
    m_icon = XToolColorButton::makeIcon(m_color);
    // Without tracking, moves arrive only while a button is held, and the part under a hovering
    // mouse would not light up.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStyleSheet(kStyle);
}

XToolColorButton::~XToolColorButton() = default;

FrmSelectColor* XToolColorButton::ensurePopup()
{
    // The pop-up holds over a thousand buttons: made at the first press of
    // the arrow, not with the tool bar, it keeps them out of the start-up.
    if (!m_popup) {
        m_popup = new FrmSelectColor(this);
        // Connected inside the null check, so once per pop-up: a second connection would emit each
        // pick twice.
        connect(m_popup, &FrmSelectColor::onColorSelected, this, &XToolColorButton::__onColorSelected);
    }
    return m_popup;
}

void XToolColorButton::setColor(const QColor& color)
{
    m_color = color;
    m_icon = makeIcon(color);
    update();
}

void XToolColorButton::setToolButtonStyle(int style)
{
    m_style = style;
    update();
}

void XToolColorButton::setIconSize(int size)
{
    m_iconSize = size;
    update();
}

void XToolColorButton::setText(const QString& text)
{
    m_text = text;
    update();
}

void XToolColorButton::__onColorSelected(const QColor& color)
{
    m_color = color;
    m_icon = makeIcon(color);
    update();
    // Emitted last, so that a receiver asking for color() or icon() already gets the new ones.
    Q_EMIT onColorSelected(color, DropDownPart);
}

QIcon XToolColorButton::makeIcon(const QColor& color)
{
    return FrmSelectColor::colorIcon(color, 24);
}

void XToolColorButton::setIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

QIcon XToolColorButton::barIcon(const QImage& image, const QColor& color) const
{
    const int s = m_iconSize;
    QPixmap pix(s, s);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.drawImage(0, 0, image);
    // With an icon size of 24 the bar covers columns 4 to 19, and rows 18 to 21, or 17 to 20 under
    // text.
    const int top = m_style == TextUnderIcon ? s - 7 : s - 6;
    p.fillRect(QRect(4, top, s - 8, 4), color);
    p.end();
    return QIcon(pix);
}

// ---- geometry -------------------------------------------------------------------

QRect XToolColorButton::textBounds() const { return QFontMetrics(font()).boundingRect(m_text); }

QRect XToolColorButton::iconRect() const
{
    const int s = m_iconSize, m = m_margin;
    switch (m_style) {
    case TextOnly:
        return QRect(m, m, 0, 0);
    case TextUnderIcon:
        return QRect((width() - s) / 2, m, s, s);
    default:
        return QRect(m, (height() - s) / 2, s, s);
    }
}

// The two parts tile the widget: dropDownRect begins where this one ends. At icon size 24 and
// margin 2 the main part is 26 pixels wide. TextOnly gives it no width, so it contains no point
// and the whole button acts as the drop-down part.
QRect XToolColorButton::mainRect() const
{
    const int s = m_iconSize, m = m_margin;
    switch (m_style) {
    case TextOnly:
        return QRect(0, 0, 0, height());
    case TextUnderIcon:
        return QRect(0, 0, width(), s + m);
    default:
        return QRect(0, 0, s + m, height());
    }
}

QRect XToolColorButton::dropDownRect() const
{
    const int s = m_iconSize, m = m_margin;
    switch (m_style) {
    case TextOnly:
        return QRect(0, 0, width(), height());
    case TextUnderIcon:
        return QRect(0, s + m, width(), height() - s - m);
    default:
        return QRect(s + m, 0, width() - s - m, height());
    }
}

QRect XToolColorButton::textRect() const
{
    const int s = m_iconSize, m = m_margin, a = m_arrowWidth;
    const int tw = textBounds().width();
    switch (m_style) {
    // No text is drawn in this style; the strip one margin wide just places the arrow, which
    // arrowRect puts to its right.
    case IconOnly:
        return QRect(s + m, m, m, height() - 2 * m);
    case TextOnly:
        return QRect(m, m, tw + 2 * m, height() - 2 * m);
    case TextUnderIcon: {
        // Text and arrow are centred as one group, at least as wide as the icon. For a text 30
        // wide the group is 30 + 4 + 12 = 46; in the hinted width of 50 it starts at 2.
        const int p = s > tw + 2 * m + a ? s : tw + 2 * m + a;
        return QRect((width() - p) / 2, s + m, tw + 2 * m, height() - 2 * m - s);
    }
    default:
        return QRect(s + m, m, tw + 2 * m, height() - 2 * m);
    }
}

QRect XToolColorButton::arrowRect() const
{
    const QRect t = textRect();
    // QRect::right() is the last column inside the rectangle, hence the + 1 for the next free one.
    return QRect(t.right() + 1, t.top(), m_arrowWidth + m_margin, t.height());
}

// Leaves room for the arrow to end at the widget's last column. IconOnly with size 24, margin 2
// and arrow 12 gives 42: the strip takes columns 26 and 27, the arrow rectangle 28 to 41.
QSize XToolColorButton::sizeHint() const
{
    const int s = m_iconSize, m = m_margin, a = m_arrowWidth;
    const QRect t = textBounds();
    switch (m_style) {
    case IconOnly:
        return QSize(s + 3 * m + a, s + 2 * m);
    case TextOnly:
        return QSize(t.width() + 4 * m + a, t.height() + 2 * m);
    case TextUnderIcon: {
        const int q = s > t.width() + 2 * m ? s : t.width() + 2 * m;
        return QSize(q + 2 * m + a, s + t.height() + 2 * m);
    }
    default:
        return QSize(s + t.width() + 4 * m + a, s + 2 * m);
    }
}

// ---- painting -------------------------------------------------------------------

void XToolColorButton::drawArrow(QPainter& p, const QRect& r, const QColor& color) const
{
    // A width of 14 gives w = 7 and h = 4: lines spanning 7, 5, 3 and 1, each a row lower and a
    // pixel in from both sides. An odd w makes the spans end at 1; a rectangle narrower than 10
    // gets no arrow.
    int w = r.width() - 7;
    if (w % 2 == 0)
        w -= 1;
    if (w < 3)
        return;
    const int h = (w - 1) / 2 + 1;
    p.setPen(QPen(color, 1, Qt::SolidLine));
    const int x0 = r.left() + (r.width() - w) / 2;
    const int y0 = r.top() + (r.height() - h) / 2;
    for (int i = 0; i < h; ++i)
        p.drawLine(x0 + i, y0 + i, x0 + w - i, y0 + i);
}

void XToolColorButton::paintEvent(QPaintEvent*)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    // A QWidget subclass with its own paintEvent has to draw this primitive itself, or the style
    // sheet's background and border do not appear.
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    // Everything after the frame is drawn one pixel inside it.
    p.setViewport(1, 1, width() - 2, height() - 2);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The rectangles stay in widget coordinates, which the viewport scales to fit inside the
    // frame. A transparent fill leaves the background as it was.
    p.fillRect(mainRect(), m_overMain ? actColor : QColor(Qt::transparent));
    m_icon.paint(&p, iconRect(), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    p.fillRect(dropDownRect(), m_overDropDown ? actColor : QColor(Qt::transparent));
    if (m_style != IconOnly)
        p.drawText(textRect(), Qt::AlignCenter, m_text);
    drawArrow(p, arrowRect(), m_overDropDown ? QColor(100, 100, 255) : QColor(Qt::black));
}

// ---- mouse ----------------------------------------------------------------------

void XToolColorButton::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const bool overMain = mainRect().contains(event->pos());
    // Whatever is not the main part counts as drop-down, including points outside the widget,
    // which arrive while a button is held.
    const bool overDrop = !overMain;
    if (overMain != m_overMain || overDrop != m_overDropDown) {
        m_overMain = overMain;
        m_overDropDown = overDrop;
        update();
    }
}

void XToolColorButton::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    update();
}

void XToolColorButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Both flags must go: a move sets exactly one of them, so without this the last hovered part
    // would stay filled.
    m_overMain = false;
    m_overDropDown = false;
    update();
}

void XToolColorButton::mousePressEvent(QMouseEvent* event)
{
    // Brings the flags up to date with the press itself, which may come without a move before it.
    mouseMoveEvent(event);
    if (!m_overDropDown)
        return;
    FrmSelectColor* popup = ensurePopup();
    const QRect a = arrowRect();
    const QPoint p = mapToGlobal(QPoint(a.right(), a.bottom()));
    // Lines the pop-up's right side up with the arrow's: an arrow ending at 500 and a pop-up 200
    // wide give 300. An arrow ending at 150 would give -50, which becomes 0.
    int x = p.x() - popup->width();
    if (x < 0)
        x = 0;
    popup->setGeometry(x, p.y(), popup->width(), popup->height());
    XModal::exec(popup);
}

void XToolColorButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag follows moves made with the button held, so dragging off the main part before
    // letting go emits nothing.
    if (m_overMain)
        Q_EMIT onColorSelected(m_color, MainPart);
    QWidget::mouseReleaseEvent(event);
}

#pragma once
// A split tool button for choosing a colour. Its main part shows an icon in
// the current colour: releasing the mouse over it hands that colour on
// again. Its drop-down part shows an optional text and an arrow: pressing it
// opens the colour pop-up under the arrow, and a colour picked there becomes
// the current colour and is handed on at once. Both emit onColorSelected.

#include <QColor>
#include <QIcon>
#include <QRect>
#include <QWidget>

class FrmSelectColor;

class XToolColorButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor actColor MEMBER actColor)
public:
    // How a colour was chosen.
    enum Position : quint8 { MainPart = 0, DropDownPart = 1 };
    Q_ENUM(Position)

    // style: a Qt::ToolButtonStyle value (0 icon only, 1 text only, 2 text
    // beside icon, 3 text under icon).
    XToolColorButton(int style, QWidget* parent);
    ~XToolColorButton() override;

    QSize sizeHint() const override;
    // The colour changes the icon; nothing is emitted.
    void setColor(const QColor& color);
    // These repaint but keep the icon until the next setColor or pick.
    void setToolButtonStyle(int style);
    void setIconSize(int size);
    void setText(const QString& text);

    QColor color() const { return m_color; }
    QIcon icon() const { return m_icon; }
    QString text() const { return m_text; }
    // The colour pop-up, or null until the arrow is first pressed.
    FrmSelectColor* popup() const { return m_popup; }

    // The geometry in widget coordinates, for the painting, the mouse and tests.
    QRect iconRect() const;
    QRect mainRect() const;
    QRect dropDownRect() const;
    QRect textRect() const;
    QRect arrowRect() const;

    // The hovered part's fill, set by the style sheet.
    QColor actColor;

Q_SIGNALS:
    void onColorSelected(const QColor& color, XToolColorButton::Position pos);

public Q_SLOTS:
    void __onColorSelected(const QColor& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    virtual QIcon makeIcon(const QColor& color);

    int iconSize() const { return m_iconSize; }
    int toolButtonStyle() const { return m_style; }
    // The icon alone, the current colour unchanged.
    void setIcon(const QIcon& icon);
    // The picture of the derived buttons: an icon-size square, the image at
    // its own size at the top left, a bar of the colour 4 pixels high and 4
    // in from each side just above the bottom (a row higher under text).
    QIcon barIcon(const QImage& image, const QColor& color) const;

private:
    FrmSelectColor* ensurePopup();
    QRect textBounds() const;
    void drawArrow(QPainter& p, const QRect& r, const QColor& color) const;

    QIcon m_icon;
    FrmSelectColor* m_popup = nullptr;
    QString m_text;
    int m_arrowWidth = 12;
    int m_margin = 2;
    int m_iconSize = 24;
    bool m_overDropDown = false;
    bool m_overMain = false;
    QColor m_color;
    int m_style;
};
